/*
 * Loads a data file into freshly made tables, solves the selection LP on them and turns the result
 * into per-column arrays and a plan problem. Reading comes first, since the accessors, the solve
 * and the plan problem all dereference the tables it creates. Columns number group 1's candidates
 * and then group 2's, and the shares, marks and EBV rows share that numbering.
 */
#include "plan/dgsel_run.h"

#include "driver/messages.h"
#include "driver/selection.h"
#include "explain/text/encoding.h"

namespace dgsel {

DgselRun::DgselRun() = default;
DgselRun::~DgselRun() = default;
DgselRun::DgselRun(DgselRun&&) noexcept = default;
DgselRun& DgselRun::operator=(DgselRun&&) noexcept = default;

const RunParams& DgselRun::params() const { return tables->params; }

const double* DgselRun::ebv(int32_t column) const {
  return &tables->candidates.ebv[static_cast<size_t>(column) * kMaxTraits];
}

// With ncand[0] = 5, column 7 is entry 2 of group 2.
int32_t DgselRun::id(int32_t column) const {
  const int32_t first = tables->params.ncand[0];
  return column < first ? tables->candidates.idorg[0][column]
                        : tables->candidates.idorg[1][column - first];
}

// A nonzero lptype leaves group 2 out of the count.
int32_t DgselRun::columns() const {
  const RunParams& p = tables->params;
  return p.ncand[0] + (p.lptype == 0 ? p.ncand[1] : 0);
}

Outcome read_dgsel_data(const std::string& data_file, DgselRun& run, Diagnostics& diag) {
  const Outcome outcome = new_run_tables(run.tables, diag);
  return outcome.ok() ? read_data(data_file, *run.tables, diag) : outcome;
}

Outcome read_dgsel_data(LineSource& data, DgselRun& run, Diagnostics& diag) {
  const Outcome outcome = new_run_tables(run.tables, diag);
  return outcome.ok() ? read_data(data, *run.tables, diag) : outcome;
}

Outcome solve_dgsel_selection(DgselRun& run, Diagnostics& diag) {
  const Outcome outcome = solve_selection_lp(*run.tables, diag);
  // A fatal outcome returns before run.selection is set; another failure is recorded there but
  // leaves share and marked as they were.
  if (outcome.kind == OutcomeKind::kFatal) return outcome;
  run.selection = outcome.kind;
  if (!outcome.ok()) return outcome;

  RunTables& tables = *run.tables;
  const RunParams& p = tables.params;
  const int32_t columns = run.columns();
  const MaybeFatal no_memory = with_memory(diag, "dgsel's selection", [&] {
    run.share.assign(static_cast<size_t>(columns), 0.0);
    run.marked.assign(static_cast<size_t>(columns), 0);
  });
  if (no_memory) return fatal_outcome(*no_memory);
  for (int g = 0; g < p.groups(); ++g) {
    const int32_t first = g == 0 ? 0 : p.ncand[0];
    for (int32_t i = 0; i < p.ncand[g]; ++i) run.share[first + i] = tables.lp.lpval[g][i];
  }
  choose_all_selected(tables);
  for (int g = 0; g < p.groups(); ++g) {
    // ebvrow already holds whole-run columns, so no group offset is added as for the shares.
    for (int32_t i = 0; i < p.nsel[g]; ++i) run.marked[tables.candidates.ebvrow[g][i]] = 1;
  }
  return outcome;
}

std::string dgsel_message(const Outcome& outcome) {
  std::string text;
  for (const std::string& line : message_lines(outcome)) {
    text += sjis_to_utf8(line);
    text += '\n';
  }
  return text;
}

PlanProblem plan_problem(const DgselRun& run) {
  const RunParams& p = run.params();
  PlanProblem problem;
  problem.lptype = p.lptype;
  problem.ntrait = p.ntrait;
  problem.iref = p.iref - 1;
  problem.dgain = p.dgain;
  for (int g = 0; g < p.groups(); ++g) {
    problem.ncand[g] = p.ncand[g];
    problem.nsel[g] = p.nsel[g];
  }
  // Points into the run's tables, which must therefore outlive the problem.
  problem.ebv = run.tables->candidates.ebv.data();
  problem.ebv_stride = kMaxTraits;
  // Takes the problem itself, so the counts, EBV pointer and stride are filled in first.
  problem.sd = trait_spreads(problem);
  return problem;
}

}  // namespace dgsel
