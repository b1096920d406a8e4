/*
 * Takes a run from its data to its figures, with ExplainedRun carrying the state between the two
 * steps. read_and_solve obtains tables, reads the data and solves, each only if the step before
 * succeeded. The solve leaves its outcome and final basis in the run, and find_figures branches on
 * that outcome, so it must come second.
 */
#include "explain/explained_run.h"

#include "driver/messages.h"
#include "explain/figures/run_figures.h"
#include "explain/figures/selection_index.h"
#include "explain/figures/trait_spread.h"
#include "explain/infeasible/diagnosis.h"
#include "explain/text/encoding.h"
#include "textio/console.h"

namespace dgsel {
namespace {

// The run's own tables, new ones when it has none.
Outcome tables_of(ExplainedRun& run, Diagnostics& diag) {
  return run.tables != nullptr ? Outcome{} : new_run_tables(run.tables, diag);
}

// Solves the read run's LP and notes how the solve ended.
Outcome solve(ExplainedRun& run, Diagnostics& diag) {
  Explanation& e = run.explanation;
  SolverContext solver;
  solver.iterations_per_row = run.iterations_per_row;
  // Kept in the run because selection_index needs the basis later.
  solver.final_basis = &run.final_basis;
  const Outcome outcome = solve_selection_lp(*run.tables, diag, solver, &e.stats);
  // A fatal end leaves e.outcome at its default, kOptimal, so callers must test the returned
  // outcome before going on to find_figures.
  if (outcome.kind == OutcomeKind::kFatal) return outcome;
  e.outcome = solve_outcome(outcome);
  e.solver_message = console_lines_to_utf8(dgsel_console_text(outcome));
  return outcome;
}

}  // namespace

std::string dgsel_console_text(const Outcome& outcome) {
  std::string text;
  for (const std::string& line : message_lines(outcome)) {
    text += line;
    text += kConsoleEol;
  }
  return text;
}

Outcome read_and_solve(std::string_view file_name, ExplainedRun& run, Diagnostics& diag) {
  Outcome outcome = tables_of(run, diag);
  if (outcome.ok()) outcome = read_data(file_name, *run.tables, diag);
  // A failed read is returned as it stands, and no solve is tried on its tables.
  return outcome.ok() ? solve(run, diag) : outcome;
}

Outcome read_and_solve(LineSource& data, ExplainedRun& run, Diagnostics& diag) {
  Outcome outcome = tables_of(run, diag);
  if (outcome.ok()) outcome = read_data(data, *run.tables, diag);
  return outcome.ok() ? solve(run, diag) : outcome;
}

MaybeFatal find_figures(ExplainedRun& run, Diagnostics& diag) {
  Explanation& e = run.explanation;
  RunTables& tables = *run.tables;
  const bool optimal = e.outcome == SolveOutcome::kOptimal;
  // Choosing comes before the figures: candidate_row looks up a chosen list through ebvrow, but an
  // unchosen one by data-file position.
  if (optimal) choose_all_selected(tables);
  const TraitSpreads spreads = trait_spreads(selection_input(tables));
  find_run_figures(tables, spreads, e);
  if (optimal) e.index = selection_index(tables, run.final_basis, spreads);
  if (e.outcome == SolveOutcome::kInfeasible) {
    // The diagnosis gets a context of its own with the same iteration limit; run.final_basis is
    // not handed to it.
    SolverContext solver;
    solver.iterations_per_row = run.iterations_per_row;
    return diagnose_infeasible(tables, spreads, e, diag, solver);
  }
  return std::nullopt;
}

}  // namespace dgsel
