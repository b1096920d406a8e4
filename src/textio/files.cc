#include "textio/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "textio/platform.h"

namespace dgsel {
namespace {

constexpr size_t kReadBlock = 1 << 20;

}  // namespace

bool file_exists(std::string_view name) { return path_exists(std::string(name)); }

FileLineSource::FileLineSource(std::string_view name, Diagnostics& diag)
    : name_(name), diag_(diag), buffer_(kReadBlock) {}

FileLineSource::~FileLineSource() {
  if (fd_ >= 0) ::close(fd_);
}

MaybeFatal FileLineSource::open() {
  std::string reason;
  fd_ = open_for_reading(name_, reason);
  if (fd_ >= 0) return std::nullopt;
  at_end_ = true;
  return fatal(diag_, DiagKind::kOpenFailed, name_, reason);
}

MaybeFatal FileLineSource::close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) {
    return fatal(diag_, DiagKind::kCloseFailed, name_, std::strerror(errno));
  }
  return std::nullopt;
}

bool FileLineSource::fill() {
  if (at_end_ || fd_ < 0) return false;
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) throw ReadStopped{fatal(diag_, DiagKind::kReadFailed, name_, std::strerror(errno))};
  begin_ = 0;
  end_ = static_cast<size_t>(got);
  at_end_ = got == 0;
  return got > 0;
}

bool FileLineSource::next_line(std::string_view& line) {
  carry_.clear();
  for (;;) {
    if (begin_ == end_ && !fill()) {
      if (carry_.empty()) return false;
      // A last line without LF keeps a CR it ends with, and the CR counts toward its length.
      if (carry_.size() > kMaxLineBytes) too_long();
      ++lines_;
      line = carry_;
      return true;
    }
    const char* start = buffer_.data() + begin_;
    const void* lf = std::memchr(start, '\n', end_ - begin_);
    if (lf == nullptr) {
      carry_.append(start, end_ - begin_);
      begin_ = end_;
      // The line is too long once it holds more than the limit and a CR, which may still turn
      // out to be part of its line end.
      const bool cr_last = carry_.back() == '\r';
      if (carry_.size() > kMaxLineBytes + (cr_last ? 1 : 0)) too_long();
      continue;
    }
    const size_t length = static_cast<const char*>(lf) - start;
    begin_ += length + 1;
    if (carry_.empty()) {
      line = strip_line_end(std::string_view(start, length + 1));
    } else {
      carry_.append(start, length + 1);
      line = strip_line_end(carry_);
    }
    if (line.size() > kMaxLineBytes) too_long();
    ++lines_;
    return true;
  }
}

void FileLineSource::too_long() {
  throw ReadStopped{fatal(diag_, DiagKind::kLineTooLong, name_, line_number_text(lines_ + 1))};
}

namespace {

// Writes all of `content` to `fd`; false with `error` set to the errno of the failure (a
// write that takes nothing counts as a full disk).
bool write_all(int fd, std::string_view content, int& error) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error = put < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// The old way, cutting the file and writing into it: for a device, a FIFO or a link, and for a
// file whose folder takes no temporary file.
MaybeFatal write_in_place(const std::string& name, std::string_view content, Diagnostics& diag) {
  std::string reason;
  const int fd = open_for_writing(name, reason);
  if (fd < 0) return fatal(diag, DiagKind::kOpenFailed, name, reason);
  int error = 0;
  if (!write_all(fd, content, error)) {
    ::close(fd);
    return fatal(diag, DiagKind::kWriteFailed, name, std::strerror(error));
  }
  if (::close(fd) != 0) return fatal(diag, DiagKind::kCloseFailed, name, std::strerror(errno));
  return std::nullopt;
}

// A folder that the user may write to but not create or rename files in (read-only, or a
// sticky shared folder holding another user's report): the report goes in place, as it did
// before reports were replaced whole, after a warning that says why.
MaybeFatal write_in_place_instead(const std::string& name, std::string_view content,
                                  std::string_view reason, Diagnostics& diag) {
  if (MaybeFatal stop = report(diag, DiagKind::kWrittenInPlace, name, reason)) return stop;
  return write_in_place(name, content, diag);
}

MaybeFatal replace_whole(const std::string& name, std::string_view content, Diagnostics& diag) {
  std::string temp;
  std::string reason;
  bool refused = false;
  const int fd = open_replacement(name, temp, reason, refused);
  if (fd < 0) {
    if (!refused) return fatal(diag, DiagKind::kOpenFailed, name, reason);
    return write_in_place_instead(name, content, reason, diag);
  }
  // Every failure from here on removes the temporary file: the old report stays as it was,
  // and nothing else is left behind.
  int error = 0;
  if (!write_all(fd, content, error)) {
    ::close(fd);
    remove_file(temp);
    return fatal(diag, DiagKind::kWriteFailed, name, std::strerror(error));
  }
  if (!sync_to_disk(fd, reason)) {
    ::close(fd);
    remove_file(temp);
    return fatal(diag, DiagKind::kWriteFailed, name, reason);
  }
  if (::close(fd) != 0) {
    const int close_error = errno;
    remove_file(temp);
    return fatal(diag, DiagKind::kCloseFailed, name, std::strerror(close_error));
  }
  if (!rename_over(temp, name, reason, refused)) {
    remove_file(temp);
    if (!refused) return fatal(diag, DiagKind::kWriteFailed, name, reason);
    return write_in_place_instead(name, content, reason, diag);
  }
  return std::nullopt;
}

}  // namespace

MaybeFatal write_report_file(std::string_view report_name, std::string_view content,
                             Diagnostics& diag) {
  const std::string name(report_name);
  if (!replaced_whole(name)) return write_in_place(name, content, diag);
  if (MaybeFatal stop = replace_whole(name, content, diag)) return stop;
  // Runs killed while they wrote a report of this name left their temporary files beside it.
  remove_stale_temporaries(name);
  return std::nullopt;
}

}  // namespace dgsel
