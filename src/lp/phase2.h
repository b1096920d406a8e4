// Phase 2: minimising the objective from the feasible basis that phase 1 left.
#ifndef DGSEL_LP_PHASE2_H_
#define DGSEL_LP_PHASE2_H_

#include <cstdint>

#include "lp/tableau.h"

namespace dgsel {

class SweepTeam;

// Works on the tableau that phase 1 left (tab.ntc = nnb positions). cost holds the objective
// coefficients by variable, in minimisation form; from the start of the iterations
// cost[0..nnb-1] is the reduced-cost row by position, while cost[nnb..] keeps its coefficients.
// w is scratch for nnb doubles. objval ends as the objective at the final basis, iter2 as the
// number of iterations; itlim = 1 when more than iterations_per_row x nrow were needed. The
// team's threads share the sweeps.
void phase2(Tableau& tab, double* cost, double& objval, int32_t& iter2, int32_t& itlim, double tol,
            int32_t iterations_per_row, double* w, SweepTeam& team);

}  // namespace dgsel

#endif  // DGSEL_LP_PHASE2_H_
