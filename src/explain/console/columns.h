// Console tables and their numbers: columns aligned by display width, where a Japanese
// (full-width) character takes two columns.
#ifndef DGSEL_EXPLAIN_CONSOLE_COLUMNS_H_
#define DGSEL_EXPLAIN_CONSOLE_COLUMNS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dgsel {

// The columns a console gives UTF-8 text: two for each East Asian wide or full-width
// character, one for every other character.
int32_t display_width(std::string_view utf8);

struct TextColumn {
  std::string header;
  std::vector<std::string> cells;  // one per row
};

// The header line and one line per row, every text right-aligned to the widest of its column,
// each line starting with a blank, columns two blanks apart, lines ended by LF.
std::string render_columns(const std::vector<TextColumn>& columns);

// Decimals that keep `digits` significant digits of `largest` (at most 15; 0 for 0 and for a
// value that is not finite).
int32_t decimals_for(double largest, int32_t digits);

// `value` with `decimals` decimals; a value that rounds to zero shows no sign.
std::string fixed_text(double value, int32_t decimals);
// The same with a sign, + for a value above zero.
std::string signed_text(double value, int32_t decimals);
// The shortest text that reads back to the same double.
std::string shortest_text(double value);
// The same, appended to `out`.
void append_shortest_text(std::string& out, double value);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_CONSOLE_COLUMNS_H_
