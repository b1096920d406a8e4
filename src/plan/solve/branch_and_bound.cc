#include "plan/solve/branch_and_bound.h"

#include <Cbc_C_Interface.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <string>

namespace dgsel {
namespace {

constexpr double kMaximise = -1.0;
constexpr double kCbcInfinity = 1.0e30;
// The start's objective less this (relative) is the cutoff: a plan CBC finds must be better
// than the start, and rounding cannot cut the start itself off.
constexpr double kCutoffMargin = 1.0e-9;

std::string text(double value) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// Owns the model.
struct CbcModel {
  Cbc_Model* model = Cbc_newModel();
  ~CbcModel() { Cbc_deleteModel(model); }
};

std::vector<double> cbc_bounds(const std::vector<double>& bounds) {
  std::vector<double> out(bounds);
  for (double& b : out) b = std::clamp(b, -kCbcInfinity, kCbcInfinity);
  return out;
}

}  // namespace

BranchAndBound branch_and_bound(const Milp& milp, const std::vector<double>& start,
                                const BranchAndBoundLimits& limits) {
  CbcModel owner;
  Cbc_Model* model = owner.model;
  const std::vector<double> col_lower = cbc_bounds(milp.col_lower);
  const std::vector<double> col_upper = cbc_bounds(milp.col_upper);
  const std::vector<double> row_lower = cbc_bounds(milp.row_lower);
  const std::vector<double> row_upper = cbc_bounds(milp.row_upper);
  Cbc_loadProblem(model, milp.ncol, milp.nrow, milp.start.data(), milp.row.data(),
                  milp.value.data(), col_lower.data(), col_upper.data(), milp.objective.data(),
                  row_lower.data(), row_upper.data());
  for (int32_t c = 0; c < milp.binaries(); ++c) Cbc_setInteger(model, c);
  Cbc_setObjSense(model, kMaximise);

  Cbc_setParameter(model, "log", "0");
  Cbc_setParameter(model, "slog", "0");
  // Fixed seeds, and CBC's default of no threads of its own (the Windows build has none to
  // ask for, and an option it does not know goes to standard output): the same MILP gives the
  // same search on every machine.
  Cbc_setParameter(model, "randomSeed", "1");
  Cbc_setParameter(model, "randomCbcSeed", "1");
  Cbc_setParameter(model, "timeMode", "elapsed");
  Cbc_setParameter(model, "sec", text(std::max(limits.seconds, 0.0)).c_str());
  Cbc_setParameter(model, "ratioGap", text(limits.gap).c_str());
  Cbc_setParameter(model, "allowableGap", "0");

  const bool started = !start.empty();
  double start_objective = 0.0;
  if (started) {
    std::vector<int> columns(static_cast<size_t>(milp.ncol));
    std::iota(columns.begin(), columns.end(), 0);
    Cbc_setMIPStartI(model, milp.ncol, columns.data(), start.data());
    for (int32_t c = 0; c < milp.ncol; ++c) start_objective += milp.objective[c] * start[c];
    const double cutoff =
        start_objective - kCutoffMargin * std::max(1.0, std::fabs(start_objective));
    Cbc_setParameter(model, "cutoff", text(cutoff).c_str());
  }

  Cbc_solve(model);
  BranchAndBound result;
  result.bound = Cbc_getBestPossibleObjValue(model);
  const double* x = Cbc_bestSolution(model);
  if (x != nullptr) {
    result.x.assign(x, x + milp.ncol);
    result.objective = Cbc_getObjValue(model);
    result.found = true;
  }
  if (Cbc_isAbandoned(model)) {
    result.status = BranchAndBound::Status::kFailed;
  } else if (Cbc_isProvenOptimal(model)) {
    result.status = BranchAndBound::Status::kProven;
  } else if (Cbc_isProvenInfeasible(model)) {
    result.status =
        started ? BranchAndBound::Status::kNoBetter : BranchAndBound::Status::kInfeasible;
  } else {
    result.status = BranchAndBound::Status::kStopped;
  }
  if (result.status == BranchAndBound::Status::kNoBetter ||
      (started && !result.found && result.status == BranchAndBound::Status::kProven)) {
    // Nothing above the cutoff: the start is the best there is.
    result.status = BranchAndBound::Status::kNoBetter;
    result.bound = start_objective;
  }
  return result;
}

}  // namespace dgsel
