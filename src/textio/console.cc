#include "textio/console.h"

#include "textio/freefmt.h"

namespace dgsel {

void write_console_line(Console& console, std::string_view line) {
  console.out << line << kConsoleEol;
  console.out.flush();
}

void write_console_items(Console& console, std::span<const OutItem> items) {
  write_console_line(console, free_format_line(items));
}

}  // namespace dgsel
