// Fuzz target: the whole run in-process on an arbitrary data file: reading and checks, the
// selection LP and its solution, the choice of the selected individuals and the report,
// with the console, the diagnostics and the report in memory.
//
// Besides crashes, sanitizer reports and slow inputs the target checks how a run may end:
// with a report (no fatal status), with a check's or the solver's outcome, whose message is
// of one or two lines (no fatal status), or with a fatal outcome and the fatal status; and
// that the shares of a run that ends with a report meet their LP.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/messages.h"
#include "driver/selection.h"
#include "fresh_tables.h"
#include "textio/diag.h"
#include "textio/source.h"

namespace {

// The solver's iteration limit, lowered from the program's 100000 per row. A degenerate LP can
// cycle until the limit; the program gets there in well under a second, but these
// instrumented builds run some 20 times slower, and it is the message at the limit that
// matters here, not how long the cycle ran. Honest LPs of inputs this small need far fewer.
constexpr int32_t kFuzzIterationsPerRow = 1000;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "run_fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

long count_lines(std::string_view text, std::string_view eol) {
  long lines = 0;
  for (size_t at = text.find(eol); at != std::string_view::npos; at = text.find(eol, at + 1)) {
    ++lines;
  }
  return lines;
}

// Every report line ends in CR LF, and no LF stands without its CR.
void check_report(const std::string& report) {
  if (report.size() < 2 || report.compare(report.size() - 2, 2, "\r\n") != 0) {
    fail("the report does not end with CR LF", report);
  }
  if (count_lines(report, "\n") != count_lines(report, "\r\n")) {
    fail("a report line ends without CR LF", report);
  }
}

// A run that ends with a report chose shares that meet their LP: every share within its
// bounds and every group's shares adding up to 1, within the tolerance of the program's own
// check of the solution.
void check_shares(const dgsel::RunTables& tables) {
  using namespace dgsel;
  constexpr double kTolerance = 1.0e-6;
  const RunParams& p = tables.params;
  for (int g = 0; g < p.groups(); ++g) {
    const double bound = 1.0 / p.nsel[g];
    double sum = 0.0;
    for (int32_t i = 0; i < p.ncand[g]; ++i) {
      const double x = tables.lp.lpval[g][i];
      if (!(x >= -kTolerance && x <= bound + kTolerance)) {
        fail("a share lies outside its bounds", "group " + std::to_string(g + 1) + ", position " +
                                                    std::to_string(i + 1) + ": " +
                                                    std::to_string(x));
      }
      sum += x;
    }
    if (!(std::fabs(sum - 1.0) <= kTolerance)) {
      fail("a group's shares do not add up to 1", std::to_string(sum));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dgsel;
  std::istringstream file{std::string(reinterpret_cast<const char*>(data), size)};
  std::ostringstream err;
  Diagnostics diag(err);
  SolverContext solver;
  solver.iterations_per_row = kFuzzIterationsPerRow;
  StreamLineSource source(file, "data.txt", diag);
  static RunTables* const tables = new RunTables();

  std::string report;
  const Outcome outcome = select_and_report(source, *tables, diag, report, solver);
  if (outcome.ok()) check_shares(*tables);
  fuzz::clear_after_run(*tables);

  const bool fatal_status = diag.exit_status >= kFatal;
  const size_t message = message_lines(outcome).size();
  if (outcome.ok()) {
    if (fatal_status) fail("a fatal status without a fatal outcome", err.str());
    check_report(report);
  } else if (outcome.kind == OutcomeKind::kFatal) {
    if (!fatal_status) fail("a fatal outcome without the fatal status", err.str());
    if (message != 0) fail("a fatal outcome with a console message", err.str());
  } else {
    if (fatal_status) fail("a fatal status without a fatal outcome", err.str());
    if (message < 1 || message > 2) fail("an outcome without a message of one or two lines", "");
  }
  return 0;
}
