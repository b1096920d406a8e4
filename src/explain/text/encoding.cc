/*
 * Converts between UTF-8 and code page 932, with one set of functions compiled for each platform.
 * On Windows a conversion passes through UTF-16, to_wide and then from_wide; elsewhere iconv
 * converts directly, and text already in the console's encoding is only copied.
 * console_lines_to_utf8 is shared and builds on whichever sjis_to_utf8 was compiled.
 */
#include "explain/text/encoding.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>

namespace dgsel {
namespace {

#ifdef _WIN32

constexpr UINT kShiftJis = 932;

// The first call only measures and the second fills. Empty text returns early because the API
// takes a size of 0 as an error. Passing the size also means that no terminator is counted or
// written.
std::wstring to_wide(UINT code_page, std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string from_wide(UINT code_page, const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

#else

// Converts with iconv; a byte sequence it cannot take is replaced by `replacement` and
// skipped one byte at a time.
std::string convert(const char* to, const char* from, std::string_view text,
                    std::string_view replacement) {
  const iconv_t cd = iconv_open(to, from);
  // Without a converter the text is returned unconverted.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  char* in_ptr = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    const size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<size_t>(out_ptr - buffer));
    // E2BIG only means the buffer is full: its bytes are already appended and the loop goes on
    // from in_ptr. Other failures stop at in_ptr, so stepping over one byte guarantees progress. A
    // lead byte cut off at the end also lands here and gives one replacement.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      out += replacement;
      ++in_ptr;
      --in_left;
      // Puts the converter back in its initial state before the next byte.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

#endif

}  // namespace

#ifdef _WIN32

std::string utf8_for_console(std::string_view utf8) {
  std::string text;
  // The CR is added after conversion, byte by byte, which works because LF is never the second
  // byte of a code page 932 character. Text that already has CR LF would gain a second CR.
  for (const char c : from_wide(kShiftJis, to_wide(CP_UTF8, utf8))) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

std::string sjis_to_utf8(std::string_view sjis) {
  return from_wide(CP_UTF8, to_wide(kShiftJis, sjis));
}

std::string sjis_for_console(std::string_view sjis) { return std::string(sjis); }

std::string file_name_utf8(std::string_view name) { return sjis_to_utf8(name); }

#else

std::string utf8_for_console(std::string_view utf8) { return std::string(utf8); }

std::string sjis_to_utf8(std::string_view sjis) {
  return convert("UTF-8", "CP932", sjis, "\xef\xbf\xbd");
}

std::string sjis_for_console(std::string_view sjis) { return sjis_to_utf8(sjis); }

std::string file_name_utf8(std::string_view name) { return std::string(name); }

#endif

std::string console_lines_to_utf8(std::string_view sjis) {
  std::string text;
  for (const char c : sjis_to_utf8(sjis)) {
    // Removes one CR for each LF, so "\r\r\n" becomes "\r\n"; a CR elsewhere stays.
    if (c == '\n' && !text.empty() && text.back() == '\r') text.pop_back();
    text += c;
  }
  return text;
}

}  // namespace dgsel
