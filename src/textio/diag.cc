/*
 * Each diagnostic goes through a table giving its level and text: it is counted in the caller's
 * Diagnostics, raises the exit status there, and is printed as one flushed line. Fatal kinds, and
 * the tenth error of a kind, come back as a value for the caller to pass on. Warnings beyond the
 * print limit leave only a count, which finish_diagnostics turns into a closing line, so it must
 * run last.
 */
#include "textio/diag.h"

namespace dgsel {
namespace {

struct KindInfo {
  int level;
  std::string_view what;
};

// Indexed by the value of DiagKind, so the rows must keep the order of that enum. A row left out
// would still compile and leave the last entry zeroed.
constexpr KindInfo kKinds[kDiagKindCount] = {
    {kWarning, "a byte that cannot belong to a number is read as the digit 0"},
    {kWarning, "a quoted value given for a number is ignored"},
    {kWarning, "the report is written in place"},
    {kError, "an integer beyond 32 bits is replaced by the nearest 32-bit value"},
    {kError, "a real beyond the double range is replaced by the largest double"},
    {kError, "a non-zero real too small for a double is replaced by zero"},
    {kFatal, "the input ended before the read had all its values"},
    {kFatal, "the file cannot be opened"},
    {kFatal, "the file cannot be read"},
    {kFatal, "the file cannot be written"},
    {kFatal, "the file cannot be closed"},
    {kFatal, "a line is longer than 16 MiB (16777216 bytes)"},
    {kFatal, "memory cannot be obtained"},
};
static_assert(kMaxLineBytes == 16777216, "the line-length diagnostic names the limit");

constexpr long long kWarningPrintLimit = 5;
constexpr long long kErrorStopCount = 10;

std::string_view level_word(int level) {
  if (level == kWarning) return "warning";
  if (level == kError) return "error";
  return "fatal";
}

void print_line(Diagnostics& diag, int level, std::string_view what, std::string_view file,
                std::string_view reason) {
  std::ostream& err = *diag.err;
  err << "dgsel: " << level_word(level) << " (" << level << "): " << what;
  // A reason without a file still prints the empty file field, so the reason keeps its place:
  // "what: : reason".
  if (!file.empty() || !reason.empty()) {
    err << ": " << shown_name(file);
  }
  if (!reason.empty()) err << ": " << reason;
  err << '\n';
  err.flush();
}

void raise_status(Diagnostics& diag, int level) {
  if (level > diag.exit_status) diag.exit_status = level;
}

}  // namespace

std::string shown_name(std::string_view name) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : name) {
    // Unsigned, because where char is signed a byte from 0x80 up would be negative and be escaped
    // as a control byte.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      shown += c;
    } else {
      // Byte 0x1B splits into 1 and 11, giving \x1B. The array has no terminating zero, so its
      // size is passed along.
      const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
      shown.append(escaped, sizeof escaped);
    }
  }
  return shown;
}

MaybeFatal report(Diagnostics& diag, DiagKind kind, std::string_view file,
                  std::string_view reason) {
  const int index = static_cast<int>(kind);
  const KindInfo& info = kKinds[index];
  // Leaves before the count below, since fatal() counts for itself.
  if (info.level == kFatal) return fatal(diag, kind, file, reason);
  const long long count = ++diag.counts[index];
  raise_status(diag, info.level);
  if (info.level != kWarning || count <= kWarningPrintLimit) {
    print_line(diag, info.level, info.what, file, reason);
  }
  // The tenth error has already printed its own line; the stop line follows it, with the kind's
  // text in the file's place.
  if (info.level == kError && count >= kErrorStopCount) {
    raise_status(diag, kFatal);
    print_line(diag, kFatal, "ten errors of one kind stop the run", info.what, {});
    return Fatal{kind, std::string(file), {}};
  }
  return std::nullopt;
}

Fatal fatal(Diagnostics& diag, DiagKind kind, std::string_view file, std::string_view reason) {
  const int index = static_cast<int>(kind);
  ++diag.counts[index];
  raise_status(diag, kFatal);
  print_line(diag, kFatal, kKinds[index].what, file, reason);
  return Fatal{kind, std::string(file), std::string(reason)};
}

MaybeFatal report_many(Diagnostics& diag, DiagKind kind, long long times, std::string_view file) {
  const int index = static_cast<int>(kind);
  if (kKinds[index].level == kWarning) {
    for (; times > 0 && diag.counts[index] < kWarningPrintLimit; --times) {
      (void)report(diag, kind, file);  // a warning is never fatal
    }
    // The status needs no raising here: the reports that brought the count to the limit did that.
    // From a count of 0, 12 warnings print five and add 7.
    if (times > 0) diag.counts[index] += times;  // beyond the print limit: only counted
    return std::nullopt;
  }
  // An error kind is fatal at its tenth, a fatal one at once.
  for (; times > 0; --times) {
    if (MaybeFatal stop = report(diag, kind, file)) return stop;
  }
  return std::nullopt;
}

// Changes neither counts nor status, so a second call would print the same lines again.
void finish_diagnostics(Diagnostics& diag) {
  for (int index = 0; index < kDiagKindCount; ++index) {
    const KindInfo& info = kKinds[index];
    const long long count = diag.counts[index];
    if (info.level == kWarning && count > kWarningPrintLimit) {
      std::ostream& err = *diag.err;
      err << "dgsel: " << level_word(info.level) << " (" << info.level
          << "): " << (count - kWarningPrintLimit) << " more not printed: " << info.what << '\n';
      err.flush();
    }
  }
}

}  // namespace dgsel
