// A run as dgsel-explain explains it, in two steps: the data file read and solved exactly as
// dgsel does it (the explanation going on past a solve that fails), then the run's figures
// found. The program and its tests take these steps, so that both explain a run the same way.
#ifndef DGSEL_EXPLAIN_EXPLAINED_RUN_H_
#define DGSEL_EXPLAIN_EXPLAINED_RUN_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/selection.h"
#include "explain/figures/explanation.h"
#include "textio/diag.h"
#include "textio/source.h"

namespace dgsel {

struct ExplainedRun {
  std::unique_ptr<RunTables> tables;
  std::vector<int32_t> final_basis;
  Explanation explanation;
  // Every solve's iteration limit: the program's own, lowered only where a cycle that runs to
  // it costs too much (the instrumented builds of fuzzing).
  int32_t iterations_per_row = kIterationsPerRow;
};

// Reads and checks the data file (by name, or from an open source) into the run's tables (new
// ones when it has none; tables it has must be as new, every entry zero) and solves its LP as
// dgsel does. Returns the outcome: after kDataCheck and kFatal nothing is solved and there is
// nothing to explain; after any other (the solve's) the explanation holds how the solve ended,
// what the solver counted and dgsel's message for the outcome.
Outcome read_and_solve(std::string_view file_name, ExplainedRun& run, Diagnostics& diag);
Outcome read_and_solve(LineSource& data, ExplainedRun& run, Diagnostics& diag);

// The run's figures once it is solved: the lists chosen when the solve is optimal, the
// responses and validity, the implied index, and for an infeasible run the diagnosis.
// Returns the fatal diagnostic of memory that cannot be had.
[[nodiscard]] MaybeFatal find_figures(ExplainedRun& run, Diagnostics& diag);

// dgsel's console message for the outcome, Shift-JIS, every line ended as dgsel's console
// ends it (empty for an outcome without one).
std::string dgsel_console_text(const Outcome& outcome);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_EXPLAINED_RUN_H_
