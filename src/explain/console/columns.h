// Console tables: columns aligned by display width, where a Japanese (full-width) character
// takes two columns.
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
  std::string header;              // '\n' between the lines of a header of more than one line
  std::vector<std::string> cells;  // one per row
};

// The header lines and one line per row, every text right-aligned to the widest of its column
// (a header of fewer lines than another's at the bottom), each line starting with a blank,
// columns two blanks apart, lines ended by LF.
std::string render_columns(const std::vector<TextColumn>& columns);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_CONSOLE_COLUMNS_H_
