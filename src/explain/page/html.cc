/*
 * Turns arbitrary bytes into HTML text by walking them one UTF-8 character at a time: markup
 * characters become references, valid characters are copied whole and the rest is replaced byte by
 * byte. Both html_text and append_element go through append_html_text. append_element escapes its
 * text alone, so the tag and the class must already be fit for markup.
 */
#include "explain/page/html.h"

#include <cstdint>

namespace dgsel {
namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

// The length of the UTF-8 character that starts `text` (1..4), or 0 when its bytes are not
// one: a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a code
// point past U+10FFFF.
size_t utf8_length(std::string_view text) {
  // The text must not be empty, since the first byte is read unchecked. The cast keeps bytes from
  // 0x80 up from comparing as negative where char is signed.
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint32_t code = 0;
  // The smallest code point that needs this length. C0 BC decodes to 0x3c, below the 0x80 of two
  // bytes, and is refused.
  uint32_t least = 0;
  if ((lead & 0xe0) == 0xc0) {
    length = 2, code = lead & 0x1f, least = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3, code = lead & 0x0f, least = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3f);
  }
  const bool surrogate = code >= 0xd800 && code <= 0xdfff;
  return code < least || surrogate || code > 0x10ffff ? 0 : length;
}

bool is_control(char c) {
  const auto byte = static_cast<uint8_t>(c);
  return (byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7f;
}

}  // namespace

void append_html_text(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const size_t length = utf8_length(text);
    if (length == 0 || is_control(text[0])) {
      out += kReplacement;
      // One byte goes even when a longer sequence failed, so a character right behind a bad lead
      // byte survives: 8C 60 gives U+FFFD, then a backquote.
      text.remove_prefix(1);
      continue;
    }
    switch (text[0]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
}

std::string html_text(std::string_view text) {
  std::string out;
  append_html_text(out, text);
  return out;
}

void append_element(std::string& out, std::string_view tag, std::string_view utf8,
                    std::string_view css_class) {
  out += '<';
  out += tag;
  if (!css_class.empty()) {
    out += " class=\"";
    out += css_class;
    out += '"';
  }
  out += '>';
  append_html_text(out, utf8);
  out += "</";
  out += tag;
  out += ">\n";
}

}  // namespace dgsel
