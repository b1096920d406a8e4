// Test helpers: the console texts as UTF-8 for readable expectations, and in-memory consoles.
#ifndef DGSEL_TESTS_TEST_CONSOLE_H_
#define DGSEL_TESTS_TEST_CONSOLE_H_

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <stdexcept>
#include <string>
#include <string_view>

namespace dgsel::testing {

// Converts UTF-8 text to the program's Shift-JIS (code page 932) bytes.
#ifdef _WIN32
inline std::string sjis(std::string_view utf8) {
  // MultiByteToWideChar reports failure for a length of zero, so without this return an empty text
  // would end in the exception below.
  if (utf8.empty()) return std::string();
  const int size = static_cast<int>(utf8.size());
  // No UTF-8 sequence yields more UTF-16 units than it has bytes, so one unit per input byte is
  // enough room.
  std::wstring wide(utf8.size(), L'\0');
  const int wide_length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), size);
  if (wide_length <= 0) throw std::runtime_error("MultiByteToWideChar: not UTF-8 text");
  std::string out(utf8.size() * 2, '\0');
  // Set when a character has no counterpart and a default character takes its place; the length
  // alone would not show that.
  BOOL lossy = FALSE;
  const int length = WideCharToMultiByte(932, 0, wide.data(), wide_length, out.data(),
                                         static_cast<int>(out.size()), nullptr, &lossy);
  if (length <= 0 || lossy) throw std::runtime_error("WideCharToMultiByte: not Shift-JIS text");
  out.resize(static_cast<size_t>(length));
  return out;
}
#else
inline std::string sjis(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open CP932");
  std::string out(utf8.size() * 2 + 16, '\0');
  // iconv takes a pointer to non-const but only reads the input.
  char* in_ptr = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  const size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  // Closed before the result is looked at, so the descriptor is released on the throwing path too.
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv: not Shift-JIS text");
  // iconv lowers out_left by the bytes it writes, so the difference is the length of the converted
  // text.
  out.resize(out.size() - out_left);
  return out;
}
#endif

}  // namespace dgsel::testing

#endif  // DGSEL_TESTS_TEST_CONSOLE_H_
