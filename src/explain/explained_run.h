// A run as dgsel-explain explains it, in two steps: the data file read and solved exactly as
// dgsel does it (the solve carrying on past a failure), then the run's figures found. The
// program and its tests take these steps, so that both explain a run the same way.
#ifndef DGSEL_EXPLAIN_EXPLAINED_RUN_H_
#define DGSEL_EXPLAIN_EXPLAINED_RUN_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "driver/selection.h"
#include "explain/explanation.h"
#include "textio/console.h"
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

// Reads and checks the data file (a failed check prints dgsel's message on `console` and stops
// the run) and solves its LP; the outcome goes into the explanation, and what the solver
// prints (Shift-JIS, as dgsel's console) onto `console`.
void read_and_solve(LineSource& data, ExplainedRun& run, Console& console, Diagnostics& diag);

// The run's figures once it is solved: the lists chosen when the solve is optimal, the
// responses and validity, the implied index, and for an infeasible run the diagnosis (whose
// auxiliary solves print onto `console`, which nobody shows).
void find_figures(ExplainedRun& run, Console& console, Diagnostics& diag);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_EXPLAINED_RUN_H_
