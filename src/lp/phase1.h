// Phase 1: a feasible basis from a start of artificial variables, then the drive-out of the
// artificial variables that are still basic.
#ifndef DGSEL_LP_PHASE1_H_
#define DGSEL_LP_PHASE1_H_

#include <cstdint>

#include "lp/tableau.h"

namespace dgsel {

class SweepTeam;

// Minimises the sum of the absolute values of the artificial variables, one per row (variable
// nvar+i belongs to row i; its column is never stored, its bounds are written into xlow/xupp
// behind nvar, which tab's bounds point to). tab holds the nvar positions of the standard form
// in its order; dj, inonb and iatub have nvar entries, ibasis nrow.
//
// Ends with one of: ifeas = 1 (feasible; drvout has run, tab.nrow may be lower, and tab holds
// the nvar - nrow positions left), ifeas = 0 (the minimum is above tol: infeasible), or
// itlim = 1 (more than iterations_per_row x nrow iterations; ifeas untouched). iter1 is the
// number of iterations done. The team's threads share the sweeps.
void phase1(int32_t nvar, Tableau& tab, double* dj, double* xlow, double* xupp, int32_t& ifeas,
            int32_t& iter1, int32_t& itlim, double tol, int32_t iterations_per_row,
            SweepTeam& team);

// Replaces every artificial variable still basic by a non-artificial one with a usable entry
// in its row, deletes the rows that have none (lowering tab.nrow), and drops the artificial
// positions, keeping the others in order. Entered with the phase-1 tableau of nvar positions.
// The pivots' sweeps are shared among the team's threads, or done by the calling thread
// without a team.
void drvout(int32_t nvar, Tableau& tab, double* dj, double tol, SweepTeam* team = nullptr);

}  // namespace dgsel

#endif  // DGSEL_LP_PHASE1_H_
