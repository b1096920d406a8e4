// How far each trait's response can move on its own: the extremes of the selection shares'
// responses, trait by trait, and the spread that deviations from the desired gains count in.
#ifndef DGSEL_EXPLAIN_INFEASIBLE_REACH_H_
#define DGSEL_EXPLAIN_INFEASIBLE_REACH_H_

#include <array>

#include "driver/tables.h"
#include "lp/model.h"

namespace dgsel {

// What one unit of a trait's deviation from the desired gains is worth: the spread of its
// EBVs, so that traits on different scales compare. A trait whose EBVs are all equal has a
// response that no shares move, and no spread to measure by: its deviation counts as it
// stands. Only the multiple of the desired gains changes that deviation, so this unit decides
// no more than how far the multiple defers to that trait.
inline double deviation_unit(double spread) { return spread > 0.0 ? spread : 1.0; }

// One trait's reach. Responses as the selection LP's (the groups' weighted mean EBVs, averaged
// for two groups), so relative to the base of the EBVs.
struct TraitReach {
  double low = 0.0;     // the least response any shares give: each group's nsel lowest EBVs
  double high = 0.0;    // the largest: each group's nsel highest EBVs
  double spread = 0.0;  // the EBVs' standard deviation (divisor n), groups averaged

  // The largest magnitude any shares give the response.
  double magnitude() const;
  double unit() const { return deviation_unit(spread); }
};

using TraitReaches = std::array<TraitReach, kMaxTraits>;

// Every trait's reach in the run. A group's weighted mean with shares capped at 1/nsel is
// greatest when its nsel highest EBVs take the cap, least with its nsel lowest; the groups'
// shares are independent, so their extremes add up.
TraitReaches reach_of_traits(const SelectionInput& input);

// The average of the groups' figures, the way every response here is shown.
double groups_average(const SelectionInput& input, const std::array<double, 2>& figure);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_INFEASIBLE_REACH_H_
