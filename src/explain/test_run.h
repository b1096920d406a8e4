// Tests' runs of dgsel-explain's figures: a data file's text read, solved and chosen as the
// program does it, then analysed, with the index of an optimal solve.
#ifndef DGSEL_EXPLAIN_TEST_RUN_H_
#define DGSEL_EXPLAIN_TEST_RUN_H_

#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/selection.h"
#include "explain/analysis.h"
#include "explain/explanation.h"
#include "explain/index.h"
#include "explain/text.h"
#include "tools/datagen.h"

namespace dgsel::testing {

struct ExplainedRun {
  std::unique_ptr<RunTables> tables = std::make_unique<RunTables>();
  std::vector<int32_t> final_basis;
  Explanation explanation;
};

// A console and diagnostics in memory: what a run prints stays in `printed`.
struct QuietConsole {
  std::istringstream no_input;
  std::ostringstream printed;
  std::ostringstream diagnostics;
  Diagnostics diag{diagnostics};
  Console console{no_input, printed};
};

// Stops the test's run (RunStopped) when the data fail a check.
inline ExplainedRun explain_text(const std::string& data_file) {
  ExplainedRun run;
  QuietConsole quiet;
  std::istringstream file(data_file);
  StreamLineSource data(file, "data.txt", quiet.diag);
  read_selection_data(data, *run.tables, quiet.console, quiet.diag);
  Explanation& e = run.explanation;
  SolverContext solver{quiet.console, quiet.diag};
  solver.stats = &e.stats;
  solver.stop_on_failure = false;
  solver.final_basis = &run.final_basis;
  solve_selection_lp(*run.tables, solver);
  e.outcome = e.stats.outcome;
  e.solver_message = sjis_to_utf8(quiet.printed.str());
  const bool optimal = e.outcome == SolveOutcome::kOptimal;
  if (optimal) choose_all_selected(*run.tables);
  analyse_run(*run.tables, e);
  if (optimal) e.index = selection_index(*run.tables, run.final_basis);
  return run;
}

// A generated file of either LP type: `ncand` and `nsel` per group (group 2's ignored for LP
// type 1), EBVs with `decimals` decimals (few decimals make ties).
inline ExplainedRun explain_generated(int32_t lptype, int32_t ntrait, std::array<int32_t, 2> ncand,
                                      std::array<int32_t, 2> nsel, uint64_t seed,
                                      int32_t decimals = 3) {
  DataFileOptions options;
  options.lptype = lptype;
  options.ntrait = ntrait;
  options.ncand[0] = ncand[0];
  options.ncand[1] = ncand[1];
  options.nsel[0] = nsel[0];
  options.nsel[1] = nsel[1];
  options.decimals = decimals;
  options.seed = seed;
  return explain_text(generate_data_file(options));
}

}  // namespace dgsel::testing

#endif  // DGSEL_EXPLAIN_TEST_RUN_H_
