/*
 * Looks first for a character that forces quoting; only then is a"b rewritten, as "a""b".
 */
#include "explain/text/csv_field.h"

namespace dgsel {

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace dgsel
