#include "textio/platform.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifndef _WIN32
#include <dirent.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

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

// A temporary file's name is the report's name, then kTemporaryTag, the process number and a
// tag in lower-case hexadecimal with a hyphen between, then kTemporaryEnd.
constexpr std::string_view kTemporaryTag = ".dgsel-";
constexpr std::string_view kTemporaryEnd = ".tmp";

// A temporary name beside `name`: the name itself with a suffix, so that it lies in the same
// folder (and file system) without the folder being taken apart, which on Windows would need
// the Shift-JIS characters whose second byte is a backslash told apart from separators.
std::string temporary_name(const std::string& name, unsigned attempt) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  const unsigned long long tag = static_cast<unsigned long long>(now) * 1000003ull + attempt;
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, "%.*s%lx-%llx%.*s", static_cast<int>(kTemporaryTag.size()),
                kTemporaryTag.data(), static_cast<unsigned long>(process_id()), tag,
                static_cast<int>(kTemporaryEnd.size()), kTemporaryEnd.data());
  return name + suffix;
}

// Takes `ascii` off the front of `text` when `text` begins with it.
template <typename Char>
bool take_text(std::basic_string_view<Char>& text, std::string_view ascii) {
  if (text.size() < ascii.size()) return false;
  for (size_t i = 0; i < ascii.size(); ++i) {
    if (text[i] != static_cast<Char>(ascii[i])) return false;
  }
  text.remove_prefix(ascii.size());
  return true;
}

// Takes a number off the front of `text` as temporary_name writes it: 1 to `most` lower-case
// hexadecimal digits, without a leading 0 (but the number 0).
template <typename Char>
bool take_hex(std::basic_string_view<Char>& text, size_t most, unsigned long long& value) {
  size_t digits = 0;
  value = 0;
  for (; digits < text.size() && digits <= most; ++digits) {
    const Char c = text[digits];
    const int digit = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
    if (digit < 0) break;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  if (digits == 0 || digits > most || (digits > 1 && text[0] == '0')) return false;
  text.remove_prefix(digits);
  return true;
}

// The process number in the name of a temporary file of `base` (a file name without its
// folder), or 0 when `entry` is not exactly such a name.
template <typename Char>
unsigned long temporary_file_process(std::basic_string_view<Char> entry,
                                     std::basic_string_view<Char> base) {
  if (entry.substr(0, base.size()) != base) return 0;
  entry.remove_prefix(base.size());
  unsigned long long process = 0;
  unsigned long long tag = 0;
  // A process number fits 32 bits on both systems, a tag 64.
  if (!take_text(entry, kTemporaryTag) || !take_hex(entry, 8, process) || !take_text(entry, "-") ||
      !take_hex(entry, 16, tag) || !take_text(entry, kTemporaryEnd) || !entry.empty()) {
    return 0;
  }
  return static_cast<unsigned long>(process);
}

// Creating a file (or renaming one) refused for permission, or on a read-only file system.
bool refused_error(int error) { return error == EACCES || error == EPERM || error == EROFS; }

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

// Where a name leads, for telling whether two names lead to one file: an existing file on a
// disk by its volume and file index, or a name of nothing yet by its folder's and its last
// part; `kind` kNowhere for anything else.
struct Place {
  enum Kind { kNowhere, kFile, kNewName } kind = kNowhere;
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  std::wstring last;  // kNewName: the last part of the full name
};

// The identity of an existing path on a disk (a file or a folder), links followed.
bool disk_identity(const std::wstring& wide, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE handle =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known =
      GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  return known;
}

Place place_of(const std::string& name) {
  std::wstring wide;
  std::string reason;
  if (name.empty() || !wide_name(name, wide, reason)) return {};
  BY_HANDLE_FILE_INFORMATION info;
  if (disk_identity(wide, info)) {
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
    return {Place::kFile, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, {}};
  }
  if (path_exists(name)) return {};  // a device
  // The full name settles the folder of a relative name (also one like C:x, relative to the
  // current folder of drive C) and drops what Windows drops (trailing dots and blanks).
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  const size_t separator = full.find_last_of(L"\\/");
  if (separator == std::wstring::npos || separator + 1 == full.size()) return {};
  if (!disk_identity(full.substr(0, separator + 1), info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return {};
  }
  return {Place::kNewName, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
          full.substr(separator + 1)};
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  const Place one = place_of(a);
  const Place other = place_of(b);
  if (one.kind == Place::kNowhere || one.kind != other.kind || one.volume != other.volume ||
      one.index_high != other.index_high || one.index_low != other.index_low) {
    return false;
  }
  return one.kind == Place::kFile ||
         CompareStringOrdinal(one.last.data(), static_cast<int>(one.last.size()), other.last.data(),
                              static_cast<int>(other.last.size()), TRUE) == CSTR_EQUAL;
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

int open_replacement(const std::string& name, std::string& temp, std::string& reason,
                     bool& refused) {
  refused = false;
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
      refused = refused_error(errno);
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

bool rename_over(const std::string& temp, const std::string& name, std::string& reason,
                 bool& refused) {
  refused = false;
  std::wstring wide_temp;
  std::wstring wide;
  if (!wide_name(temp, wide_temp, reason) || !wide_name(name, wide, reason)) return false;
  if (MoveFileExW(wide_temp.c_str(), wide.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  const DWORD error = GetLastError();
  reason = system_reason(error);
  refused = error == ERROR_ACCESS_DENIED;
  return false;
}

void remove_file(const std::string& name) {
  std::wstring wide;
  std::string reason;
  if (wide_name(name, wide, reason)) DeleteFileW(wide.c_str());
}

namespace {

// True when no process of that number exists: opening it says the number is not a process's
// (a process of another user, which cannot be opened, is still running).
bool process_gone(unsigned long process) {
  const HANDLE handle =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
  if (handle != nullptr) {
    CloseHandle(handle);
    return false;
  }
  return GetLastError() == ERROR_INVALID_PARAMETER;
}

}  // namespace

void remove_stale_temporaries(const std::string& name) {
  std::wstring wide;
  std::string reason;
  if (!wide_name(name, wide, reason) || wide.empty()) return;
  // As UTF-16 the folder is told apart from the name without mistaking a Shift-JIS byte.
  const size_t separator = wide.find_last_of(L"\\/:");
  const std::wstring folder = separator == std::wstring::npos ? L"" : wide.substr(0, separator + 1);
  const std::wstring base = wide.substr(folder.size());
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((wide + L".dgsel-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const unsigned long process =
        temporary_file_process(std::wstring_view(found.cFileName), std::wstring_view(base));
    const bool plain_file =
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (process != 0 && plain_file && process_gone(process)) {
      DeleteFileW((folder + found.cFileName).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

#else

void use_binary_console() {}

bool path_exists(const std::string& name) {
  std::string reason;
  if (name.empty() || !usable_name(name, reason)) return false;
  struct stat info;
  return ::stat(name.c_str(), &info) == 0;
}

namespace {

// Where a name leads, for telling whether two names lead to one file: an existing regular file
// by its device and inode, or a name of nothing yet by its folder's and its last part; `kind`
// kNowhere for anything else.
struct Place {
  enum Kind { kNowhere, kFile, kNewName } kind = kNowhere;
  dev_t device = 0;
  ino_t inode = 0;
  std::string last;  // kNewName: the name's last part
};

Place place_of(const std::string& name) {
  std::string reason;
  if (name.empty() || !usable_name(name, reason)) return {};
  struct stat info;
  if (::stat(name.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return {};
    return {Place::kFile, info.st_dev, info.st_ino, {}};
  }
  if (errno != ENOENT) return {};
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) {
    if (::stat(".", &info) != 0) return {};
    return {Place::kNewName, info.st_dev, info.st_ino, name};
  }
  if (slash + 1 == name.size()) return {};  // a folder's name, and no such folder
  const std::string folder = slash == 0 ? "/" : name.substr(0, slash);
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  return {Place::kNewName, info.st_dev, info.st_ino, name.substr(slash + 1)};
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  const Place one = place_of(a);
  const Place other = place_of(b);
  return one.kind != Place::kNowhere && one.kind == other.kind && one.device == other.device &&
         one.inode == other.inode && one.last == other.last;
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

int open_replacement(const std::string& name, std::string& temp, std::string& reason,
                     bool& refused) {
  refused = false;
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
      refused = refused_error(errno);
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

bool rename_over(const std::string& temp, const std::string& name, std::string& reason,
                 bool& refused) {
  refused = false;
  if (::rename(temp.c_str(), name.c_str()) != 0) {
    reason = std::strerror(errno);
    refused = errno == EACCES || errno == EPERM;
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

void remove_stale_temporaries(const std::string& name) {
  const size_t slash = name.rfind('/');
  const std::string prefix = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string base = name.substr(prefix.size());
  DIR* const folder = ::opendir(prefix.empty() ? "." : prefix.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    const unsigned long process =
        temporary_file_process(std::string_view(entry->d_name), std::string_view(base));
    // Beyond the largest process number kill() would take the number for a process group.
    if (process == 0 || process > static_cast<unsigned long>(INT_MAX)) continue;
    const std::string path = prefix + entry->d_name;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // A process of another user that still runs answers EPERM: only ESRCH says it is gone.
    if (::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH) ::unlink(path.c_str());
  }
  ::closedir(folder);
}

#endif

}  // namespace dgsel
