#include "textio/console.h"

#include <cerrno>
#include <cstring>

#include "textio/freefmt.h"

namespace dgsel {

void write_console_line(Console& console, std::string_view line) {
  console.out << line << kConsoleEol;
  flush_console(console);
}

void flush_console(Console& console) {
  errno = 0;
  console.out.flush();
  if (console.out.good() || console.diag == nullptr) return;
  const int error = errno;
  fatal(*console.diag, DiagKind::kWriteFailed, "standard output",
        error != 0 ? std::strerror(error) : std::string_view());
}

void write_console_items(Console& console, std::span<const OutItem> items) {
  write_console_line(console, free_format_line(items));
}

}  // namespace dgsel
