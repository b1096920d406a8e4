// Desired gains to try instead of ones that no selection reaches.
#ifndef DGSEL_EXPLAIN_INFEASIBLE_SUGGESTION_H_
#define DGSEL_EXPLAIN_INFEASIBLE_SUGGESTION_H_

#include <array>

#include "driver/tables.h"
#include "lp/model.h"

namespace dgsel {

struct SuggestedGains {
  bool found = false;           // dgsel's own solve of the run with these gains is feasible
  bool reference_kept = false;  // the reference trait keeps the breeder's desired gain
  // As printed: the shortest text that reads back to each is what the breeder types.
  std::array<double, kMaxTraits> gain{};
};

// Gains along the nearest reachable responses (groups averaged), moved a little toward
// `centre`, the candidates' mean: the response of equal shares, inside what the shares reach.
// They are scaled to keep the reference trait's desired gain where that keeps every gain
// within a hundred times the breeder's largest (else to the breeder's largest gain), rounded
// to a few digits, and returned only once dgsel's own solve of the run with them, as the data
// file's reader reads their printed text, finds feasible shares. Those solves run as `context`
// says, but keep no final basis. Memory that they cannot obtain ends the call with
// std::bad_alloc.
SuggestedGains suggest_gains(const SelectionInput& input,
                             const std::array<double, kMaxTraits>& nearest,
                             const std::array<double, kMaxTraits>& centre,
                             const SolverContext& context);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_INFEASIBLE_SUGGESTION_H_
