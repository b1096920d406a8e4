// Run-time diagnostics on standard error and the run's exit status. A diagnostic is printed
// when it occurs; a fatal one also comes back to the caller of the step that met it, which
// ends there.
#ifndef DGSEL_TEXTIO_DIAG_H_
#define DGSEL_TEXTIO_DIAG_H_

#include <array>
#include <cstddef>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace dgsel {

// Diagnostic levels; the exit status of a run is the highest level reported.
inline constexpr int kWarning = 4;
inline constexpr int kError = 8;
inline constexpr int kFatal = 16;

// Every kind of diagnostic the program reports. Each kind has its own count.
enum class DiagKind {
  kBadByte,         // warning: a byte that cannot belong to a number, read as the digit 0
  kQuotedNumber,    // warning: a quoted value given for a number; the item keeps its value
  kWrittenInPlace,  // warning: the report's folder takes no temporary file (or no rename)
  kIntegerRange,    // error: an integer beyond 32 bits, replaced by the nearest limit
  kRealRange,       // error: a real beyond the double range, replaced by the largest double
  kRealUnderflow,   // error: a non-zero real that converts to zero
  kEndOfInput,      // fatal: the input ended before a read had all its values
  kOpenFailed,      // fatal: a file cannot be opened
  kReadFailed,      // fatal: a file cannot be read
  kWriteFailed,     // fatal: a file cannot be written
  kCloseFailed,     // fatal: a file cannot be closed
  kLineTooLong,     // fatal: a line of the data file or the console is beyond kMaxLineBytes
  kNoMemory,        // fatal: memory cannot be obtained (the "file" names what for)
};
inline constexpr int kDiagKindCount = 13;

// The longest line a source hands out, its line end not counted. A read needs at most one
// candidate record's worth of values and ignores the rest of its last line, so no valid data
// file or answer comes near it; a source without line ends (/dev/zero) ends here instead of
// filling the memory.
inline constexpr size_t kMaxLineBytes = size_t{16} << 20;

// A fatal diagnostic as the step that met it returns it, already printed.
struct Fatal {
  // A fatal kind, or the error kind of which a tenth stopped the run.
  DiagKind kind = DiagKind::kNoMemory;
  std::string file;    // the file it names; for kNoMemory what the memory was for
  std::string reason;  // the platform's reason, a line number, or empty
};

// What a step that can meet a fatal diagnostic returns: empty when it did its work.
using MaybeFatal = std::optional<Fatal>;

// Counts and exit status of one run, and where diagnostics are printed.
struct Diagnostics {
  explicit Diagnostics(std::ostream& err_stream) : err(&err_stream) {}

  std::ostream* err;
  int exit_status = 0;
  std::array<long long, kDiagKindCount> counts{};
};

// Reports one diagnostic of a warning or error kind: counts it, raises the exit status, and
// prints it as
//   dgsel: <warning|error|fatal> (<level>): <what happened>[: <file>[: <reason>]]
// unless the kind's print limit is reached (five per warning kind). Bytes of `file` below
// 0x20 and 0x7F show as \xNN, so that a file name cannot send control sequences to the
// user's terminal; every other byte (Shift-JIS included) passes unchanged. The tenth error of
// one kind is fatal: a line says so (status 16), and the Fatal returned names that kind and
// `file`; the caller's step ends there. Given a fatal kind, report() is fatal().
[[nodiscard]] MaybeFatal report(Diagnostics& diag, DiagKind kind, std::string_view file = {},
                                std::string_view reason = {});

// A file name as a diagnostic shows it: bytes below 0x20 and 0x7F as \xNN, so that the name
// cannot send control sequences to the user's terminal; every other byte as it is.
std::string shown_name(std::string_view name);

// Reports a diagnostic of a fatal kind: counts it, raises the exit status to 16, prints it,
// and returns it for the caller to hand back from the step it ends.
[[nodiscard]] Fatal fatal(Diagnostics& diag, DiagKind kind, std::string_view file = {},
                          std::string_view reason = {});

// Reports `times` diagnostics of one kind, exactly as that many calls of report() would (the
// first fatal one ends them and is returned); for a warning kind the cost follows the lines
// printed, not `times`.
[[nodiscard]] MaybeFatal report_many(Diagnostics& diag, DiagKind kind, long long times,
                                     std::string_view file = {});

// Prints, per kind, how many diagnostics were counted but not printed. A program calls it
// once, as its run ends, however it ends.
void finish_diagnostics(Diagnostics& diag);

// Runs `step` (a callable without arguments); memory it cannot obtain (std::bad_alloc) is a
// fatal diagnostic naming `what` the memory was for, returned. What `step` did before the
// allocation failed stays done.
template <typename Step>
MaybeFatal with_memory(Diagnostics& diag, std::string_view what, Step&& step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    return fatal(diag, DiagKind::kNoMemory, what);
  }
  return std::nullopt;
}

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_DIAG_H_
