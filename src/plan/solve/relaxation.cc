#include "plan/solve/relaxation.h"

#include <Clp_C_Interface.h>

#include <algorithm>

namespace dgsel {
namespace {

constexpr double kMaximise = -1.0;
// CLP's own value for an infinite bound.
constexpr double kClpInfinity = 1.0e30;

std::vector<double> clp_bounds(const std::vector<double>& bounds) {
  std::vector<double> out(bounds);
  for (double& b : out) b = std::clamp(b, -kClpInfinity, kClpInfinity);
  return out;
}

}  // namespace

struct RelaxationSolver::Model {
  Clp_Simplex* clp = nullptr;
  bool solved = false;  // an optimal basis is loaded
  // The matrix loaded.
  std::vector<int32_t> start;
  std::vector<int32_t> row;
  std::vector<double> value;
  int32_t nrow = 0;

  bool holds(const Milp& milp) const {
    return milp.nrow == nrow && milp.start == start && milp.row == row && milp.value == value;
  }

  Model() : clp(Clp_newModel()) {}
  ~Model() { Clp_deleteModel(clp); }
};

RelaxationSolver::RelaxationSolver() : model_(std::make_unique<Model>()) {}
RelaxationSolver::RelaxationSolver(const Deadline& deadline)
    : model_(std::make_unique<Model>()), deadline_(deadline) {}
RelaxationSolver::~RelaxationSolver() = default;

Relaxation RelaxationSolver::solve(const Milp& milp) {
  Clp_Simplex* clp = model_->clp;
  const std::vector<double> col_lower = clp_bounds(milp.col_lower);
  const std::vector<double> col_upper = clp_bounds(milp.col_upper);
  const std::vector<double> row_lower = clp_bounds(milp.row_lower);
  const std::vector<double> row_upper = clp_bounds(milp.row_upper);
  const bool warm = model_->solved && model_->holds(milp);
  if (warm) {
    Clp_chgRowLower(clp, row_lower.data());
    Clp_chgRowUpper(clp, row_upper.data());
    Clp_chgColumnLower(clp, col_lower.data());
    Clp_chgColumnUpper(clp, col_upper.data());
    Clp_chgObjCoefficients(clp, milp.objective.data());
  } else {
    Clp_loadProblem(clp, milp.ncol, milp.nrow, milp.start.data(), milp.row.data(),
                    milp.value.data(), col_lower.data(), col_upper.data(), milp.objective.data(),
                    row_lower.data(), row_upper.data());
    model_->start = milp.start;
    model_->row = milp.row;
    model_->value = milp.value;
    model_->nrow = milp.nrow;
  }
  Clp_setLogLevel(clp, 0);
  Clp_setOptimizationDirection(clp, kMaximise);
  // The rows are in standard deviations already; CLP's own scaling makes the dual simplex
  // several times slower on these LPs.
  Clp_scaling(clp, 0);
  // CLP counts its seconds from here; a negative value sets no limit.
  Clp_setMaximumSeconds(clp, deadline_ ? deadline_->remaining() : -1.0);
  if (warm) {
    Clp_dual(clp, 0);
  } else {
    Clp_initialDualSolve(clp);
  }

  Relaxation r;
  const int status = Clp_status(clp);
  model_->solved = status == 0;
  if (status == 1) {
    r.status = Relaxation::Status::kInfeasible;
    return r;
  }
  // CLP's status 3: stopped by its limit of iterations or seconds (only seconds are set).
  constexpr int kClpStoppedByLimit = 3;
  if (status == kClpStoppedByLimit) {
    r.status = Relaxation::Status::kStopped;
    return r;
  }
  if (status != 0) return r;
  r.status = Relaxation::Status::kOptimal;
  r.objective = Clp_objectiveValue(clp);
  const double* x = Clp_primalColumnSolution(clp);
  const double* reduced = Clp_dualColumnSolution(clp);
  const double* dual = Clp_dualRowSolution(clp);
  r.x.assign(x, x + milp.ncol);
  r.reduced.assign(reduced, reduced + milp.ncol);
  r.dual.assign(dual, dual + milp.nrow);
  return r;
}

}  // namespace dgsel
