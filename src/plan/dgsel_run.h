// Everything dgsel-plan takes from dgsel itself, in one place: the data file read and checked
// exactly as dgsel reads it, and dgsel's own selection of it (the LP's shares and the animals
// its report marks S), which the plan is measured against. The rest of dgsel-plan sees only
// what this file hands out.
#ifndef DGSEL_PLAN_DGSEL_RUN_H_
#define DGSEL_PLAN_DGSEL_RUN_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/tables.h"
#include "plan/model/plan_problem.h"
#include "textio/diag.h"

namespace dgsel {

struct RunTables;

// How dgsel's selection of the file ended.
enum class DgselOutcome {
  kSelected,        // optimal shares, the animals marked
  kInfeasible,      // no shares keep the desired ratio ("NO FEASIBLE SOLUTION")
  kIterationLimit,  // the solver stopped at its iteration limit
  kOverflow,        // a coefficient of the LP is not finite: the values are too large
  kBroken,          // the shares returned break the LP
};

struct DgselRun {
  DgselRun();
  ~DgselRun();
  DgselRun(DgselRun&&) noexcept;
  DgselRun& operator=(DgselRun&&) noexcept;

  std::unique_ptr<RunTables> tables;

  // The data file, once read: its parameters, and every candidate by column (group 1's in
  // file order, then group 2's), the column also being its EBV row.
  const RunParams& params() const;
  const double* ebv(int32_t column) const;  // traits 1..ntrait
  int32_t id(int32_t column) const;
  int32_t columns() const;

  // dgsel's selection, once solved.
  DgselOutcome outcome = DgselOutcome::kSelected;
  std::string solver_message;  // what dgsel prints for an outcome other than kSelected (UTF-8)
  std::vector<double> share;   // per column: the LP's share (kSelected only)
  std::vector<char> marked;    // per column: marked S in dgsel's report (kSelected only)
};

// Reads and checks the data file as dgsel does. True when every check passed. A failed check
// leaves its message (as dgsel prints it, in UTF-8) in `message` and returns false; a file
// that cannot be read is a fatal diagnostic on `diag` (stops the run).
bool read_dgsel_data(const std::string& data_file, DgselRun& run, std::string& message,
                     Diagnostics& diag);

// Solves dgsel's selection LP of the file read and marks the animals its report marks. The
// outcome says whether there are shares and marks; nothing stops the run but a fatal
// diagnostic (memory).
void solve_dgsel_selection(DgselRun& run, Diagnostics& diag);

// The plan problem of the file read: its parameters and EBVs as dgsel read them, each trait's
// spread, no rules.
PlanProblem plan_problem(const DgselRun& run);

}  // namespace dgsel

#endif  // DGSEL_PLAN_DGSEL_RUN_H_
