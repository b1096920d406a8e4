#include "plan/dgsel_run.h"

#include <sstream>

#include "driver/selection.h"
#include "explain/text.h"
#include "textio/files.h"

namespace dgsel {
namespace {

// dgsel's shared code prints its messages (Shift-JIS) on a console of its own; here they are
// caught and handed on as text.
struct CaughtMessages {
  std::istringstream no_input;
  std::ostringstream lines;
  Console console;

  explicit CaughtMessages(Diagnostics& diag) : console{no_input, lines, &diag} {}

  std::string utf8() const { return console_lines_to_utf8(lines.str()); }
};

DgselOutcome outcome_of(SolveOutcome outcome) {
  switch (outcome) {
    case SolveOutcome::kOptimal:
      return DgselOutcome::kSelected;
    case SolveOutcome::kInfeasible:
      return DgselOutcome::kInfeasible;
    case SolveOutcome::kPhase1Limit:
    case SolveOutcome::kPhase2Limit:
      return DgselOutcome::kIterationLimit;
    case SolveOutcome::kOverflow:
      return DgselOutcome::kOverflow;
    case SolveOutcome::kBrokenSolution:
      break;
  }
  return DgselOutcome::kBroken;
}

}  // namespace

DgselRun::DgselRun() = default;
DgselRun::~DgselRun() = default;
DgselRun::DgselRun(DgselRun&&) noexcept = default;
DgselRun& DgselRun::operator=(DgselRun&&) noexcept = default;

const RunParams& DgselRun::params() const { return tables->params; }

const double* DgselRun::ebv(int32_t column) const {
  return &tables->candidates.ebv[static_cast<size_t>(column) * kMaxTraits];
}

int32_t DgselRun::id(int32_t column) const {
  const int32_t first = tables->params.ncand[0];
  return column < first ? tables->candidates.idorg[0][column]
                        : tables->candidates.idorg[1][column - first];
}

int32_t DgselRun::columns() const {
  const RunParams& p = tables->params;
  return p.ncand[0] + (p.lptype == 0 ? p.ncand[1] : 0);
}

bool read_dgsel_data(const std::string& data_file, DgselRun& run, std::string& message,
                     Diagnostics& diag) {
  run.tables =
      needing_memory(diag, "the run's tables", [] { return std::make_unique<RunTables>(); });
  const auto data = needing_memory(diag, "the data file's lines", [&] {
    return std::make_unique<FileLineSource>(data_file, diag);
  });
  CaughtMessages caught(diag);
  try {
    read_selection_data(*data, *run.tables, caught.console, diag);
  } catch (const RunStopped&) {
    // A failed check prints its message; a fatal diagnostic prints nothing here.
    if (diag.exit_status >= kFatal || caught.lines.str().empty()) throw;
    message = caught.utf8();
    return false;
  }
  return true;
}

void solve_dgsel_selection(DgselRun& run, Diagnostics& diag) {
  CaughtMessages caught(diag);
  SolverStats stats;
  SolverContext solver{caught.console, diag};
  solver.stats = &stats;
  solver.stop_on_failure = false;
  solve_selection_lp(*run.tables, solver);
  run.outcome = outcome_of(stats.outcome);
  run.solver_message = caught.utf8();
  if (run.outcome != DgselOutcome::kSelected) return;

  RunTables& tables = *run.tables;
  const RunParams& p = tables.params;
  const int32_t columns = run.columns();
  run.share.assign(static_cast<size_t>(columns), 0.0);
  run.marked.assign(static_cast<size_t>(columns), 0);
  for (int g = 0; g < p.groups(); ++g) {
    const int32_t first = g == 0 ? 0 : p.ncand[0];
    for (int32_t i = 0; i < p.ncand[g]; ++i) run.share[first + i] = tables.lp.lpval[g][i];
  }
  choose_all_selected(tables);
  for (int g = 0; g < p.groups(); ++g) {
    for (int32_t i = 0; i < p.nsel[g]; ++i) run.marked[tables.candidates.ebvrow[g][i]] = 1;
  }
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
  problem.ebv = run.tables->candidates.ebv.data();
  problem.ebv_stride = kMaxTraits;
  problem.sd = trait_spreads(problem);
  return problem;
}

}  // namespace dgsel
