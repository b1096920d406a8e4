// The nearest reachable direction: the selection shares whose responses come nearest to a
// non-negative multiple of the desired gains, from an auxiliary LP on the program's own solver.
#ifndef DGSEL_EXPLAIN_INFEASIBLE_NEAREST_H_
#define DGSEL_EXPLAIN_INFEASIBLE_NEAREST_H_

#include <array>
#include <vector>

#include "driver/tables.h"
#include "explain/infeasible/reach.h"
#include "lp/model.h"
#include "lp/simplx.h"

namespace dgsel {

struct NearestPoint {
  bool solved = false;  // false: the LP could not be set up, or the solver failed
  double multiple = 0.0;
  std::array<double, kMaxTraits> response{};  // groups averaged
  std::vector<double> shares;                 // per column of the selection LP
};

// Minimises sum over traits of |response(t) - multiple x dgain(t)| / unit(t) over the shares
// of the selection LP (the same bounds, each group's shares summing to 1) and multiple >= 0.
// `reaches` are the run's (reach_of_traits). The solver runs as `context` says, but leaves no
// final basis. Memory it cannot obtain ends the call with std::bad_alloc.
NearestPoint nearest_point(const SelectionInput& input, const TraitReaches& reaches,
                           const SolverContext& context);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_INFEASIBLE_NEAREST_H_
