// The MILP solved by COIN-OR CBC's branch and bound, through its C interface: from a plan
// found before (a MIP start), which also sets the cutoff, for at most a given time, until the
// proven gap is within the one asked for.
#ifndef DGSEL_PLAN_SOLVE_BRANCH_AND_BOUND_H_
#define DGSEL_PLAN_SOLVE_BRANCH_AND_BOUND_H_

#include <vector>

#include "plan/model/milp.h"

namespace dgsel {

struct BranchAndBoundLimits {
  double seconds = 60.0;  // wall-clock time
  double gap = 0.0;       // stop once (bound - best) / |bound| is proven within it
};

struct BranchAndBound {
  enum class Status {
    kProven,      // the best plan is optimal within the gap asked for
    kNoBetter,    // no plan better than the start: the start is optimal (within the cutoff)
    kInfeasible,  // no plan at all (without a start)
    kStopped,     // the time ran out: the best plan found, the bound proven so far
    kFailed,      // the solver gave up
  };
  Status status = Status::kFailed;
  bool found = false;      // `x` holds a plan CBC found
  std::vector<double> x;   // per column
  double objective = 0.0;  // of x
  double bound = 0.0;      // proven: no plan's objective is above it
};

// `start`: a plan (per column) that meets the rows, or empty. CBC runs on the calling thread
// alone, with fixed seeds, so that the same MILP and start give the same search.
BranchAndBound branch_and_bound(const Milp& milp, const std::vector<double>& start,
                                const BranchAndBoundLimits& limits);

}  // namespace dgsel

#endif  // DGSEL_PLAN_SOLVE_BRANCH_AND_BOUND_H_
