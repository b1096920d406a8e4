/*
 * Builds table HTML by appending to the caller's string, in the order open_table, append_row for
 * each row, close_table; nothing checks that order. Text is escaped once, when a text cell is made
 * or a heading is appended, so append_row copies a cell's html as it stands. The number flag
 * travels with the cell until append_row turns it into a class.
 */
#include "explain/page/table_markup.h"

#include "explain/page/html.h"
#include "explain/page/page_frame.h"
#include "explain/text/number_text.h"

namespace dgsel {

Cell text_cell(std::string_view utf8) { return {html_text(utf8), false}; }
Cell figure_cell(double value, double scale) { return {page_figure(value, scale), true}; }
Cell figure_cell(double value, double scale, int32_t decimals) {
  return {page_figure(value, scale, decimals), true};
}
// Bypasses page_figure, which would give a count decimals: 12 at its own scale reads "12.000".
Cell count_cell(int64_t count) { return {std::to_string(count), true}; }
Cell given_cell(double value) { return {shortest_text(value), true}; }
Cell no_cell() { return {"—", false}; }

void open_table(std::string& out, std::string_view caption_utf8,
                const std::vector<std::string>& headings_utf8) {
  out += kWideOpen;
  out += "<table><caption>";
  append_html_text(out, caption_utf8);
  out += "</caption><thead><tr>";
  for (const std::string& heading : headings_utf8) {
    out += "<th scope=\"col\">";
    append_html_text(out, heading);
    out += "</th>";
  }
  out += "</tr></thead><tbody>\n";
}

void open_table(std::string& out, std::string_view caption_utf8,
                std::initializer_list<std::string_view> headings_utf8) {
  // The named vector type selects the other overload; a braced list here would call this one
  // again.
  open_table(out, caption_utf8,
             std::vector<std::string>(headings_utf8.begin(), headings_utf8.end()));
}

void append_row(std::string& out, std::string_view heading_utf8, const std::vector<Cell>& cells) {
  out += "<tr><th scope=\"row\">";
  append_html_text(out, heading_utf8);
  out += "</th>";
  for (const Cell& cell : cells) {
    out += cell.number ? "<td class=\"n\">" : "<td>";
    out += cell.html;
    out += "</td>";
  }
  out += "</tr>\n";
}

void close_table(std::string& out) {
  out += "</tbody></table>";
  out += kWideClose;
}

}  // namespace dgsel
