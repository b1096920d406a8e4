// How far each trait's response can move on its own: the extremes of the selection shares'
// responses, trait by trait, with the spread that deviations from the desired gains count in.
#ifndef DGSEL_EXPLAIN_INFEASIBLE_REACH_H_
#define DGSEL_EXPLAIN_INFEASIBLE_REACH_H_

#include <array>

#include "driver/tables.h"
#include "explain/figures/trait_spread.h"
#include "lp/model.h"

namespace dgsel {

// One trait's reach. Responses as the selection LP's (the groups' weighted mean EBVs, averaged
// for two groups), so relative to the base of the EBVs.
struct TraitReach {
  double low = 0.0;     // the least response any shares give: each group's nsel lowest EBVs
  double high = 0.0;    // the largest: each group's nsel highest EBVs
  double spread = 0.0;  // the trait's spread (trait_spreads)

  // The largest magnitude any shares give the response.
  double magnitude() const;
  double unit() const { return deviation_unit(spread); }
};

using TraitReaches = std::array<TraitReach, kMaxTraits>;

// Every trait's reach in the run. A group's weighted mean with shares capped at 1/nsel is
// greatest when its nsel highest EBVs take the cap, least with its nsel lowest; the groups'
// shares are independent, so their extremes add up. `spreads` are the run's (trait_spreads).
TraitReaches reach_of_traits(const SelectionInput& input, const TraitSpreads& spreads);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_INFEASIBLE_REACH_H_
