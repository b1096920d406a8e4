#include "textio/platform.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <process.h>
#include <windows.h>
#endif

namespace dgsel {
namespace {

#ifdef _WIN32
unsigned long process_id() { return GetCurrentProcessId(); }
#else
unsigned long process_id() { return static_cast<unsigned long>(::getpid()); }
#endif

constexpr char kNulInName[] = "the name holds a NUL byte";

// Attempts at a free temporary name before giving up; the names differ by process and time,
// so a second attempt is already rare.
constexpr unsigned kTemporaryNameAttempts = 100;

// A temporary name beside `name`: the name itself with a suffix, so that it lies in the same
// folder (and file system) without the folder being taken apart, which on Windows would need
// the Shift-JIS characters whose second byte is a backslash told apart from separators.
std::string temporary_name(const std::string& name, unsigned attempt) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  const unsigned long long tag = static_cast<unsigned long long>(now) * 1000003ull + attempt;
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".dgsel-%lx-%llx.tmp",
                static_cast<unsigned long>(process_id()), tag);
  return name + suffix;
}

#ifdef _WIN32

constexpr UINT kShiftJis = 932;

// The name as UTF-16, or false with `reason` set. Without MB_ERR_INVALID_CHARS a byte that is
// not Shift-JIS would turn into a replacement character, and so into some other name.
bool wide_name(const std::string& name, std::wstring& wide, std::string& reason) {
  wide.clear();
  if (name.empty()) return true;
  const int size = static_cast<int>(name.size());
  const int length =
      MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
  if (length <= 0) {
    reason = "the name is not Shift-JIS text";
    return false;
  }
  wide.resize(static_cast<size_t>(length));
  MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length);
  if (wide.find(L'\0') != std::wstring::npos) {
    reason = kNulInName;
    return false;
  }
  return true;
}

// Binary, so that the C library passes the file's bytes unchanged.
int open_file(const std::string& name, int flags, std::string& reason) {
  std::wstring wide;
  if (!wide_name(name, wide, reason)) return -1;
  const int fd = _wopen(wide.c_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) reason = std::strerror(errno);
  return fd;
}

#else

bool usable_name(const std::string& name, std::string& reason) {
  if (name.find('\0') == std::string::npos) return true;
  reason = kNulInName;
  return false;
}

int open_file(const std::string& name, int flags, std::string& reason) {
  if (!usable_name(name, reason)) return -1;
  const int fd = ::open(name.c_str(), flags, 0666);
  if (fd < 0) reason = std::strerror(errno);
  return fd;
}

#endif

}  // namespace

#ifdef _WIN32

void use_binary_console() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool path_exists(const std::string& name) {
  std::wstring wide;
  std::string reason;
  if (name.empty() || !wide_name(name, wide, reason)) return false;
  if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  // Devices have no attributes to show, but open for a query like any file; the backup flag
  // lets a directory open too.
  const HANDLE handle =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

namespace {

// The file's volume and index, when it exists and opens for a query.
bool file_identity(const std::wstring& wide, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE handle =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  return known;
}

std::wstring full_path(const std::wstring& wide) {
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return wide;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  full.resize(written);
  return full;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  std::wstring wide_a;
  std::wstring wide_b;
  std::string reason;
  if (a.empty() || b.empty() || !wide_name(a, wide_a, reason) || !wide_name(b, wide_b, reason)) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info_a;
  BY_HANDLE_FILE_INFORMATION info_b;
  if (file_identity(wide_a, info_a) && file_identity(wide_b, info_b)) {
    return info_a.dwVolumeSerialNumber == info_b.dwVolumeSerialNumber &&
           info_a.nFileIndexHigh == info_b.nFileIndexHigh &&
           info_a.nFileIndexLow == info_b.nFileIndexLow;
  }
  const std::wstring full_a = full_path(wide_a);
  const std::wstring full_b = full_path(wide_b);
  return CompareStringOrdinal(full_a.c_str(), static_cast<int>(full_a.size()), full_b.c_str(),
                              static_cast<int>(full_b.size()), TRUE) == CSTR_EQUAL;
}

int open_for_reading(const std::string& name, std::string& reason) {
  return open_file(name, _O_RDONLY, reason);
}

int open_for_writing(const std::string& name, std::string& reason) {
  return open_file(name, _O_WRONLY | _O_CREAT | _O_TRUNC, reason);
}

namespace {

// The system's text for an error of the Windows API, without its line end.
std::string system_reason(DWORD error) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                        text[length - 1] == ' ' || text[length - 1] == '.')) {
    --length;
  }
  if (length == 0) return "error " + std::to_string(error);
  return std::string(text, length);
}

// True for a file on a disk, not a device, directory or link.
bool disk_file(const std::wstring& wide) {
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes &
       (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return false;
  }
  const HANDLE handle = CreateFileW(
      wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  return disk;
}

}  // namespace

bool replaced_whole(const std::string& name) {
  std::wstring wide;
  std::string reason;
  if (name.empty() || !wide_name(name, wide, reason) || wide.empty() || wide.back() == L'\\' ||
      wide.back() == L'/') {
    return false;
  }
  if (disk_file(wide)) return true;
  // Nothing of that name yet (devices have no attributes, but open).
  return GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES && !path_exists(name);
}

int open_replacement(const std::string& name, std::string& temp, std::string& reason) {
  if (path_exists(name)) {
    // Opened without cutting it, only to learn that it may be written.
    const int probe = open_file(name, _O_WRONLY, reason);
    if (probe < 0) return -1;
    _close(probe);
  }
  for (unsigned attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temp = temporary_name(name, attempt);
    std::wstring wide;
    if (!wide_name(temp, wide, reason)) return -1;
    const int fd =
        _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      reason = std::strerror(errno);
      return -1;
    }
  }
  reason = "no temporary name is free";
  return -1;
}

bool sync_to_disk(int fd, std::string& reason) {
  if (_commit(fd) == 0) return true;
  reason = std::strerror(errno);
  return false;
}

bool rename_over(const std::string& temp, const std::string& name, std::string& reason) {
  std::wstring wide_temp;
  std::wstring wide;
  if (!wide_name(temp, wide_temp, reason) || !wide_name(name, wide, reason)) return false;
  if (MoveFileExW(wide_temp.c_str(), wide.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  reason = system_reason(GetLastError());
  return false;
}

void remove_file(const std::string& name) {
  std::wstring wide;
  std::string reason;
  if (wide_name(name, wide, reason)) DeleteFileW(wide.c_str());
}

#else

void use_binary_console() {}

bool path_exists(const std::string& name) {
  std::string reason;
  if (name.empty() || !usable_name(name, reason)) return false;
  struct stat info;
  return ::stat(name.c_str(), &info) == 0;
}

bool same_file(const std::string& a, const std::string& b) {
  std::string reason;
  if (a.empty() || b.empty() || !usable_name(a, reason) || !usable_name(b, reason)) return false;
  struct stat info_a;
  struct stat info_b;
  if (::stat(a.c_str(), &info_a) == 0 && ::stat(b.c_str(), &info_b) == 0) {
    return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
  }
  // The folders that exist resolved, links and all; what follows them taken as it reads.
  auto resolved = [](const std::string& name, std::error_code& error) {
    return std::filesystem::weakly_canonical(std::filesystem::absolute(name, error), error)
        .lexically_normal();
  };
  std::error_code error;
  const std::filesystem::path path_a = resolved(a, error);
  if (error) return false;
  const std::filesystem::path path_b = resolved(b, error);
  return !error && path_a == path_b;
}

int open_for_reading(const std::string& name, std::string& reason) {
  return open_file(name, O_RDONLY, reason);
}

int open_for_writing(const std::string& name, std::string& reason) {
  return open_file(name, O_WRONLY | O_CREAT | O_TRUNC, reason);
}

bool replaced_whole(const std::string& name) {
  std::string reason;
  if (name.empty() || name.back() == '/' || !usable_name(name, reason)) return false;
  struct stat info;
  if (::lstat(name.c_str(), &info) == 0) return S_ISREG(info.st_mode);
  // Nothing of that name yet; a missing folder fails when the temporary file is created, as
  // it did when the file itself was.
  return errno == ENOENT;
}

int open_replacement(const std::string& name, std::string& temp, std::string& reason) {
  struct stat old;
  const bool exists = ::stat(name.c_str(), &old) == 0;
  if (exists) {
    // Opened without cutting it, only to learn that it may be written.
    const int probe = open_file(name, O_WRONLY, reason);
    if (probe < 0) return -1;
    ::close(probe);
  }
  for (unsigned attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temp = temporary_name(name, attempt);
    // The mode is that of any new file (the umask applies); an old file's bits replace it.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      reason = std::strerror(errno);
      return -1;
    }
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
      reason = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return -1;
    }
    return fd;
  }
  reason = "no temporary name is free";
  return -1;
}

bool sync_to_disk(int fd, std::string& reason) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  reason = std::strerror(errno);
  return false;
}

bool rename_over(const std::string& temp, const std::string& name, std::string& reason) {
  if (::rename(temp.c_str(), name.c_str()) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  // The rename itself is made permanent by syncing the folder that holds the name. The new
  // report is in place already, so a folder that cannot be synced changes nothing.
  const size_t slash = name.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void remove_file(const std::string& name) { ::unlink(name.c_str()); }

#endif

}  // namespace dgsel
