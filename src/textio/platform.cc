#include "textio/platform.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include <cstdio>
#endif

namespace dgsel {
namespace {

constexpr char kNulInName[] = "the name holds a NUL byte";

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

int open_for_reading(const std::string& name, std::string& reason) {
  return open_file(name, _O_RDONLY, reason);
}

int open_for_writing(const std::string& name, std::string& reason) {
  return open_file(name, _O_WRONLY | _O_CREAT | _O_TRUNC, reason);
}

#else

void use_binary_console() {}

bool path_exists(const std::string& name) {
  std::string reason;
  if (name.empty() || !usable_name(name, reason)) return false;
  struct stat info;
  return ::stat(name.c_str(), &info) == 0;
}

int open_for_reading(const std::string& name, std::string& reason) {
  return open_file(name, O_RDONLY, reason);
}

int open_for_writing(const std::string& name, std::string& reason) {
  return open_file(name, O_WRONLY | O_CREAT | O_TRUNC, reason);
}

#endif

}  // namespace dgsel
