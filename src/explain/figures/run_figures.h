// The figures of a run once it is read and solved: the responses of the LP and of the marked
// animals, trait by trait, the fractional shares, and whether the shares meet the LP.
#ifndef DGSEL_EXPLAIN_FIGURES_RUN_FIGURES_H_
#define DGSEL_EXPLAIN_FIGURES_RUN_FIGURES_H_

#include "driver/selection.h"
#include "explain/figures/explanation.h"
#include "explain/figures/trait_spread.h"

namespace dgsel {

// Fills the run's parameters, the desired gains and ratios, the traits' spreads (`spreads`,
// the run's), the group counts and the identification numbers that the report cannot show. For a
// run whose solve returned shares (optimal or broken), also the validity and, with the lists chosen
// (choose_all_selected has run), the LP's and the marked animals' responses and the fractional
// shares.
void find_run_figures(const RunTables& tables, const TraitSpreads& spreads,
                      Explanation& explanation);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_FIGURES_RUN_FIGURES_H_
