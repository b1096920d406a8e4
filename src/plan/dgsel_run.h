// Everything dgsel-plan takes from dgsel itself, in one place: the data file read and checked
// exactly as dgsel reads it, and dgsel's own selection of it (the LP's shares and the animals
// its report marks S), which the plan is measured against, through the core's calls
// (driver/selection.h). The rest of dgsel-plan sees only what this file hands out.
#ifndef DGSEL_PLAN_DGSEL_RUN_H_
#define DGSEL_PLAN_DGSEL_RUN_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/outcome.h"
#include "driver/tables.h"
#include "plan/model/plan_problem.h"
#include "textio/diag.h"
#include "textio/source.h"

namespace dgsel {

struct RunTables;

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

  // dgsel's selection, once solved: how the solve ended (kDone: optimal shares, the animals
  // marked), and for kDone the shares and the marks by column.
  OutcomeKind selection = OutcomeKind::kDone;
  std::vector<double> share;
  std::vector<char> marked;
};

// Reads and checks the data file as dgsel does: kDone, kDataCheck (the first check that
// failed) or kFatal (printed on `diag`).
Outcome read_dgsel_data(const std::string& data_file, DgselRun& run, Diagnostics& diag);
// The same from a source the caller opened (a test's text).
Outcome read_dgsel_data(LineSource& data, DgselRun& run, Diagnostics& diag);

// Solves dgsel's selection LP of the file read and marks the animals its report marks: the
// core's outcome of the solve (kFatal only when memory ran out).
Outcome solve_dgsel_selection(DgselRun& run, Diagnostics& diag);

// What dgsel prints on its console for an outcome that ends its run, as UTF-8 lines ended by
// LF (nothing for kDone and kFatal).
std::string dgsel_message(const Outcome& outcome);

// The plan problem of the file read: its parameters and EBVs as dgsel read them, each trait's
// spread, no rules.
PlanProblem plan_problem(const DgselRun& run);

}  // namespace dgsel

#endif  // DGSEL_PLAN_DGSEL_RUN_H_
