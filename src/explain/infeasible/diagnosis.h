// Why a selection LP has no feasible shares, and what to ask for instead: the figures of the
// diagnosis (console/diagnosis_text.h renders them for the summary).
#ifndef DGSEL_EXPLAIN_INFEASIBLE_DIAGNOSIS_H_
#define DGSEL_EXPLAIN_INFEASIBLE_DIAGNOSIS_H_

#include "driver/selection.h"
#include "explain/figures/explanation.h"
#include "explain/figures/trait_spread.h"
#include "textio/diag.h"

namespace dgsel {

// For a run whose LP is infeasible: each trait's reachable range of responses and where the
// candidates' mean lies (into the trait figures), and the nearest reachable direction from an
// auxiliary LP solved by the program's own solver, and the gains to try instead; deviations
// count in `spreads`, the run's (trait_spreads), and those solves run as `solver` says.
// Returns the fatal diagnostic of memory that cannot be had, the figures then found as far as
// it got.
[[nodiscard]] MaybeFatal diagnose_infeasible(const RunTables& tables, const TraitSpreads& spreads,
                                             Explanation& explanation, Diagnostics& diag,
                                             const SolverContext& solver);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_INFEASIBLE_DIAGNOSIS_H_
