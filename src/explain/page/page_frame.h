// What every self-contained page of the programs shares: its head, a style sheet for a wide
// screen, a phone and A4 paper, the line that says which run it shows, tables that scroll in
// their own box, and charts kept with their legends.
#ifndef DGSEL_EXPLAIN_PAGE_PAGE_FRAME_H_
#define DGSEL_EXPLAIN_PAGE_PAGE_FRAME_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "textio/clock.h"

namespace dgsel {

// Starts the page: the head, the title (escaped), the shared style sheet followed by
// `page_style` (the page's own classes, CSS as it is), and <body>.
void open_page(std::string& out, std::string_view title_utf8, std::string_view page_style);

// Which run a page shows: the program and its version, the data file, a plan file when one
// was read, and the local date and time of the run (page_date).
struct PageStamp {
  std::string_view program;
  std::string_view version;
  std::string data_file_utf8;
  std::string plan_file_utf8;  // empty: none
  std::string date;
};

// The page's heading and the stamp under it, in a <header>.
void append_page_header(std::string& out, std::string_view heading_utf8, const PageStamp& stamp);

// "2026-04-01 09:30": the date and the minute of the clock's reading.
std::string page_date(const LocalTime& time);

// A table too wide for a phone scrolls sideways in this box, never the page.
inline constexpr std::string_view kWideOpen = "<div class=\"wide\">";
inline constexpr std::string_view kWideClose = "</div>\n";

// A chart's legend: a filled swatch or a line of the class, and its label.
struct LegendEntry {
  std::string_view css_class;
  std::string_view label_utf8;
  bool line = false;
};

// One chart, or several in a row, in a <figure> that is kept on one sheet of paper with the
// legend under it.
void append_figure(std::string& out, std::string_view charts,
                   std::initializer_list<LegendEntry> legend);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PAGE_PAGE_FRAME_H_
