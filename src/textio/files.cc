#include "textio/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dgsel {
namespace {

constexpr size_t kReadBlock = 1 << 20;

// A name with a NUL byte in it cannot be handed to the file system without naming a
// different path, so it names nothing.
bool usable_name(const std::string& name) { return name.find('\0') == std::string::npos; }

std::string reason_for(int error) {
  return error == 0 ? std::string("the name holds a NUL byte") : std::strerror(error);
}

}  // namespace

std::string_view file_name(std::string_view field) {
  const size_t last = field.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : field.substr(0, last + 1);
}

bool file_exists(std::string_view field) {
  const std::string name(file_name(field));
  if (name.empty() || !usable_name(name)) return false;
  struct stat info;
  return ::stat(name.c_str(), &info) == 0;
}

FileLineSource::FileLineSource(std::string_view field, Diagnostics& diag)
    : name_(file_name(field)), diag_(diag) {
  if (usable_name(name_)) {
    fd_ = ::open(name_.c_str(), O_RDONLY);
    if (fd_ < 0) report(diag_, DiagKind::kOpenFailed, name_, reason_for(errno));
  } else {
    report(diag_, DiagKind::kOpenFailed, name_, reason_for(0));
  }
  buffer_.resize(kReadBlock);
}

FileLineSource::~FileLineSource() {
  if (fd_ >= 0) ::close(fd_);
}

void FileLineSource::close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) report(diag_, DiagKind::kCloseFailed, name_, reason_for(errno));
}

bool FileLineSource::fill() {
  if (at_end_) return false;
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) report(diag_, DiagKind::kReadFailed, name_, reason_for(errno));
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
  if (!usable_name(name)) report(diag, DiagKind::kOpenFailed, name, reason_for(0));
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) report(diag, DiagKind::kOpenFailed, name, reason_for(errno));
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int error = put < 0 ? errno : ENOSPC;
      ::close(fd);
      report(diag, DiagKind::kWriteFailed, name, reason_for(error));
    }
    done += static_cast<size_t>(put);
  }
  if (::close(fd) != 0) report(diag, DiagKind::kCloseFailed, name, reason_for(errno));
}

}  // namespace dgsel
