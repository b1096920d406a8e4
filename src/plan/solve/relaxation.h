// The MILP's LP relaxation (every binary between 0 and 1), solved by CLP's dual simplex: the
// bound a plan cannot pass, the fractional optimum that the search starts from, and the prices
// (reduced costs and row duals) that tell which candidates are near their threshold.
#ifndef DGSEL_PLAN_SOLVE_RELAXATION_H_
#define DGSEL_PLAN_SOLVE_RELAXATION_H_

#include <memory>
#include <optional>
#include <vector>

#include "plan/model/milp.h"
#include "plan/solve/deadline.h"

namespace dgsel {

struct Relaxation {
  enum class Status {
    kOptimal,
    kInfeasible,  // no fractional plan either: no plan at all
    kStopped,     // the time ran out first: no bound and no fractional optimum
    kFailed,      // the solver stopped without an answer (numerical trouble)
  };
  Status status = Status::kFailed;
  double objective = 0.0;  // the maximised objective
  std::vector<double> x;   // per column
  // Per column: how much the objective would change per unit increase of the column, at the
  // optimum (maximisation: > 0 for a column at its upper bound that pays, < 0 at its lower).
  std::vector<double> reduced;
  std::vector<double> dual;  // per row
};

// Solves relaxations one after another; a MILP with the same matrix as the one before (only its
// bounds or objective differ, as along a ladder of drift limits) starts from the last optimal
// basis. With a deadline, a solve that has not ended by it stops (CLP measures the time in
// processor seconds, so on a loaded machine a stop comes later on the clock).
class RelaxationSolver {
 public:
  RelaxationSolver();
  explicit RelaxationSolver(const Deadline& deadline);
  ~RelaxationSolver();
  RelaxationSolver(const RelaxationSolver&) = delete;
  RelaxationSolver& operator=(const RelaxationSolver&) = delete;

  Relaxation solve(const Milp& milp);

 private:
  struct Model;
  std::unique_ptr<Model> model_;
  std::optional<Deadline> deadline_;
};

}  // namespace dgsel

#endif  // DGSEL_PLAN_SOLVE_RELAXATION_H_
