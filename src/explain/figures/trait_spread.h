// Each trait's spread: the standard deviation of its EBVs, which every figure that counts in
// standard deviations divides by (the infeasibility diagnosis, the page's charts, the index's
// choice of its unit trait). Found once per run.
#ifndef DGSEL_EXPLAIN_FIGURES_TRAIT_SPREAD_H_
#define DGSEL_EXPLAIN_FIGURES_TRAIT_SPREAD_H_

#include <array>

#include "driver/tables.h"
#include "lp/model.h"

namespace dgsel {

using TraitSpreads = std::array<double, kMaxTraits>;

// Per trait: the standard deviation (divisor n) of each group's EBVs, from their differences
// from the group's mean, the groups averaged as their responses are (groups_average). A group
// whose EBVs are all equal has no spread at all: exactly 0, not the rounding left of one.
TraitSpreads trait_spreads(const SelectionInput& input);

// The average of the groups' figures, the way every response and spread is shown: the mean of
// the two groups' for LP type 0, the one group's for LP type 1.
double groups_average(const SelectionInput& input, const std::array<double, 2>& figure);

// What one unit of a trait's deviation from the desired gains is worth: the spread of its
// EBVs, so that traits on different scales compare. A trait whose EBVs are all equal has a
// response that no shares move, and no spread to measure by: its deviation counts as it
// stands. Only the multiple of the desired gains changes that deviation, so this unit decides
// no more than how far the multiple defers to that trait.
inline double deviation_unit(double spread) { return spread > 0.0 ? spread : 1.0; }

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_FIGURES_TRAIT_SPREAD_H_
