// The console: answers come from standard input, prompts and messages go to standard output.
#ifndef DGSEL_TEXTIO_CONSOLE_H_
#define DGSEL_TEXTIO_CONSOLE_H_

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "textio/diag.h"
#include "textio/items.h"

namespace dgsel {

// The program writes every console line end itself: LF here, CR LF on Windows.
#ifdef _WIN32
inline constexpr std::string_view kConsoleEol = "\r\n";
#else
inline constexpr std::string_view kConsoleEol = "\n";
#endif

// With `diag` set, a console line that cannot be written (a full disk, a closed descriptor
// behind standard output) is a fatal diagnostic naming standard output, returned, so that a
// caller who redirected the console learns that the run failed. Without it a failed write
// passes unnoticed.
struct Console {
  std::istream& in;
  std::ostream& out;
  Diagnostics* diag = nullptr;
};

// Writes `line` and the console line end, and flushes so that a prompt shows before the
// program waits for its answer.
[[nodiscard]] MaybeFatal write_console_line(Console& console, std::string_view line);

// Flushes what was written to the console, reporting a failure as write_console_line does.
[[nodiscard]] MaybeFatal flush_console(Console& console);

// Writes one free-format line of `items` to the console.
[[nodiscard]] MaybeFatal write_console_items(Console& console, std::span<const OutItem> items);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_CONSOLE_H_
