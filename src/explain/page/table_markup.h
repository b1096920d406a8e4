// The page's tables: a caption, headed columns, rows headed by their first cell, each table in
// a box that scrolls sideways on a narrow screen.
#ifndef DGSEL_EXPLAIN_PAGE_TABLE_MARKUP_H_
#define DGSEL_EXPLAIN_PAGE_TABLE_MARKUP_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace dgsel {

// A place in a heading where a narrow column may break it; headings break nowhere else.
inline constexpr std::string_view kHeadingBreak = "\u200b";

// A table cell: HTML already escaped; a number is set right.
struct Cell {
  std::string html;
  bool number = false;
};

Cell text_cell(std::string_view utf8);
// A figure rounded at `scale` (page_figure), in a column of `decimals` when one is given.
Cell figure_cell(double value, double scale);
Cell figure_cell(double value, double scale, int32_t decimals);
Cell count_cell(int64_t count);
// A value the data gave, as it reads back (shortest_text): a desired gain.
Cell given_cell(double value);
// No figure: "—".
Cell no_cell();

// Opens the box and the table, with its caption and one row of column headings.
void open_table(std::string& out, std::string_view caption_utf8,
                const std::vector<std::string>& headings_utf8);
void open_table(std::string& out, std::string_view caption_utf8,
                std::initializer_list<std::string_view> headings_utf8);
// A row headed by its first cell.
void append_row(std::string& out, std::string_view heading_utf8, const std::vector<Cell>& cells);
void close_table(std::string& out);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PAGE_TABLE_MARKUP_H_
