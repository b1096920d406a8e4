#include "explain/explained_run.h"

#include "explain/analysis.h"
#include "explain/diagnosis.h"
#include "explain/index.h"

namespace dgsel {

void read_and_solve(LineSource& data, ExplainedRun& run, Console& console, Diagnostics& diag) {
  if (run.tables == nullptr) {
    run.tables =
        needing_memory(diag, "the run's tables", [] { return std::make_unique<RunTables>(); });
  }
  read_selection_data(data, *run.tables, console, diag);
  Explanation& e = run.explanation;
  SolverContext solver{console, diag, run.iterations_per_row};
  solver.stats = &e.stats;
  solver.stop_on_failure = false;
  solver.final_basis = &run.final_basis;
  solve_selection_lp(*run.tables, solver);
  e.outcome = e.stats.outcome;
}

void find_figures(ExplainedRun& run, Console& console, Diagnostics& diag) {
  Explanation& e = run.explanation;
  RunTables& tables = *run.tables;
  const bool optimal = e.outcome == SolveOutcome::kOptimal;
  if (optimal) choose_all_selected(tables);
  analyse_run(tables, e);
  if (optimal) e.index = selection_index(tables, run.final_basis);
  if (e.outcome == SolveOutcome::kInfeasible) {
    SolverContext solver{console, diag, run.iterations_per_row};
    diagnose_infeasible(tables, e, solver);
  }
}

}  // namespace dgsel
