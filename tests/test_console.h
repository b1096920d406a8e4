// Test helpers: the console texts as UTF-8 for readable expectations, and in-memory consoles.
#ifndef DGSEL_TESTS_TEST_CONSOLE_H_
#define DGSEL_TESTS_TEST_CONSOLE_H_

#include <iconv.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace dgsel::testing {

// Converts UTF-8 text to the program's Shift-JIS (code page 932) bytes.
inline std::string sjis(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open CP932");
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in_ptr = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  const size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv: not Shift-JIS text");
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace dgsel::testing

#endif  // DGSEL_TESTS_TEST_CONSOLE_H_
