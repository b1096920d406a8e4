#include "textio/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "textio/platform.h"

namespace dgsel {
namespace {

constexpr size_t kReadBlock = 1 << 20;

}  // namespace

std::string_view file_name(std::string_view field) {
  const size_t last = field.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : field.substr(0, last + 1);
}

bool file_exists(std::string_view field) { return path_exists(std::string(file_name(field))); }

FileLineSource::FileLineSource(std::string_view field, Diagnostics& diag)
    : name_(file_name(field)), diag_(diag) {
  std::string reason;
  fd_ = open_for_reading(name_, reason);
  if (fd_ < 0) report(diag_, DiagKind::kOpenFailed, name_, reason);
  buffer_.resize(kReadBlock);
}

FileLineSource::~FileLineSource() {
  if (fd_ >= 0) ::close(fd_);
}

void FileLineSource::close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0)
    report(diag_, DiagKind::kCloseFailed, name_, std::strerror(errno));
}

bool FileLineSource::fill() {
  if (at_end_) return false;
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) report(diag_, DiagKind::kReadFailed, name_, std::strerror(errno));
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
      line = carry_;  // a last line without LF keeps a CR it ends with
      return true;
    }
    const char* start = buffer_.data() + begin_;
    const void* lf = std::memchr(start, '\n', end_ - begin_);
    if (lf == nullptr) {
      carry_.append(start, end_ - begin_);
      begin_ = end_;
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
    return true;
  }
}

void write_report_file(std::string_view field, std::string_view content, Diagnostics& diag) {
  const std::string name(file_name(field));
  std::string reason;
  const int fd = open_for_writing(name, reason);
  if (fd < 0) report(diag, DiagKind::kOpenFailed, name, reason);
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int error = put < 0 ? errno : ENOSPC;
      ::close(fd);
      report(diag, DiagKind::kWriteFailed, name, std::strerror(error));
    }
    done += static_cast<size_t>(put);
  }
  if (::close(fd) != 0) report(diag, DiagKind::kCloseFailed, name, std::strerror(errno));
}

}  // namespace dgsel
