// The selection index that a solved selection LP implies: the duals of its final basis.
#ifndef DGSEL_EXPLAIN_FIGURES_SELECTION_INDEX_H_
#define DGSEL_EXPLAIN_FIGURES_SELECTION_INDEX_H_

#include <cstdint>
#include <vector>

#include "driver/selection.h"
#include "explain/figures/explanation.h"
#include "explain/figures/trait_spread.h"

namespace dgsel {

// From the final basis of an optimal solve (the variable basic in each row left after the
// drive-out), on the LP rebuilt from the data: the weight of every trait (the reference
// trait's 1 or -1, so that the upper shares lie above the threshold), every group's threshold,
// every candidate's index value by list position, and the check that every share agrees with
// its side of the threshold. The lists are chosen;
// `spreads` are the run's (trait_spreads), which weigh the traits' parts of the index.
SelectionIndex selection_index(const RunTables& tables, const std::vector<int32_t>& final_basis,
                               const TraitSpreads& spreads);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_FIGURES_SELECTION_INDEX_H_
