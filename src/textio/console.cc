/*
 * Sends each console line through one flush, where a failed write is detected and reported.
 */
#include "textio/console.h"

#include <cerrno>
#include <cstring>

#include "textio/freefmt.h"

namespace dgsel {

MaybeFatal write_console_line(Console& console, std::string_view line) {
  console.out << line << kConsoleEol;
  return flush_console(console);
}

MaybeFatal flush_console(Console& console) {
  // Cleared so that an older error is not given as the reason; if errno stays 0, the diagnostic
  // carries an empty reason.
  errno = 0;
  console.out.flush();
  if (console.out.good() || console.diag == nullptr) return std::nullopt;
  const int error = errno;
  return fatal(*console.diag, DiagKind::kWriteFailed, "standard output",
               error != 0 ? std::strerror(error) : std::string_view());
}

MaybeFatal write_console_items(Console& console, std::span<const OutItem> items) {
  return write_console_line(console, free_format_line(items));
}

}  // namespace dgsel
