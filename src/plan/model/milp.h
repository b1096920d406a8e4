// The plan as a mixed-integer linear program, in the column form that the solvers load. One
// binary column per candidate that the plan file leaves free (a kept or excluded candidate is
// a constant of the rows, not a column), and a continuous column for k:
//
//   share row of group g:   sum of x(j) over g's free candidates = nsel(g) - kept(g)
//   reference row:          R(iref) / sd(iref) - (dgain(iref) / sd(iref)) k = 0
//   drift row of trait i:   -limit <= R(i) / sd(i) - (dgain(i) / sd(i)) k <= limit
//   bound row of trait i:   lower / sd(i) <= R(i) / sd(i) <= upper / sd(i)
//
// where R(i) = the sum of w(g) x(j) EBV(j, i), w(g) = 1 / (groups x nsel(g)). Every row is in
// standard deviations of its trait, so that the solvers' absolute tolerances mean the same for
// every trait. k >= problem.least_k(): a plan must move the desired way. To maximise k
// (kMostGain), the objective is k. To find the smallest limit at which a plan exists
// (kLeastDrift), a column t replaces the run's limit in its traits' drift rows, each then two
// rows (R(i)/sd - (dgain/sd) k - t <= 0, R(i)/sd - (dgain/sd) k + t >= 0), and the objective
// is -t.
#ifndef DGSEL_PLAN_MODEL_MILP_H_
#define DGSEL_PLAN_MODEL_MILP_H_

#include <cstdint>
#include <span>
#include <vector>

#include "plan/model/plan_problem.h"

namespace dgsel {

enum class PlanGoal {
  kMostGain,    // the largest k within the drift limit
  kLeastDrift,  // the smallest drift limit at which a plan exists
};

// What a row of the MILP holds.
enum class RowKind : int8_t { kShare, kReference, kDrift, kDriftBelow, kDriftAbove, kBound };

struct RowRole {
  RowKind kind;
  int32_t index;  // the group of a share row, else the trait (0-based)
};

// A candidate's state in a MILP: free (a column), or fixed out of it, chosen or not.
enum class Fixed : int8_t { kFree = -1, kOut = 0, kIn = 1 };

struct Milp {
  int32_t nrow = 0;
  int32_t ncol = 0;
  // Columns: start[c]..start[c+1]-1 index `row` and `value`.
  std::vector<int32_t> start;
  std::vector<int32_t> row;
  std::vector<double> value;
  std::vector<double> col_lower;
  std::vector<double> col_upper;
  std::vector<double> objective;  // maximised
  std::vector<double> row_lower;
  std::vector<double> row_upper;
  std::vector<RowRole> roles;      // per row
  std::vector<int32_t> candidate;  // per binary column (the first ones): its candidate
  int32_t k_column = -1;
  int32_t t_column = -1;  // kLeastDrift only

  int32_t binaries() const { return static_cast<int32_t>(candidate.size()); }
};

// The MILP of `goal` at drift limit `limit` (kMostGain) with every candidate as `fixed` says
// (one entry per candidate; the plan file's pins must agree with it).
Milp build_milp(const PlanProblem& problem, PlanGoal goal, double limit,
                std::span<const Fixed> fixed);

// The candidates' states the plan file's pins alone give.
std::vector<Fixed> pinned_states(const PlanProblem& problem);

}  // namespace dgsel

#endif  // DGSEL_PLAN_MODEL_MILP_H_
