// The four kernels of the bounded-variable primal simplex method on the condensed tableau
// (tableau.h): pricing (chkopt), the ratio test (rtest), the move to the next vertex (update)
// and the exchange step (pivot), and the iterations of a phase that run them.
//
// The problem is always a minimisation. Variables are identified by their 0-based index:
// structural and slack variables 0..nvar-1, then the artificial variable of row i at nvar+i.
// Rows and column positions are 0-based as well.
#ifndef DGSEL_LP_KERNELS_H_
#define DGSEL_LP_KERNELS_H_

#include <cstddef>
#include <cstdint>

#include "lp/constants.h"
#include "lp/tableau.h"

namespace dgsel {

class DeferredPivots;
struct DeferredCounts;
class PricingTable;
class SweepTeam;

// irow value of a ratio test whose entering variable reaches its own opposite bound first.
inline constexpr int32_t kBoundFlip = -1;

// Pricing by the largest improving reduced cost. A position at its lower bound improves when
// dj < 0 and replaces an earlier candidate of equal magnitude; one at its upper bound improves
// when dj > 0 and needs a strictly larger magnitude. iopt = 1 (optimal) when the best
// magnitude is below tol; kin is then meaningless, and is left unchanged when no position
// qualified at all.
void chkopt(int32_t ntc, const double* dj, const int32_t* iatub, int32_t& iopt, int32_t& kin,
            double tol);

// Ratio test for the entering position kin. theta is the step, counted from the entering
// variable's current bound; irow is the leaving row, or kBoundFlip when the entering variable
// reaches its opposite bound first; lcase (set only with a row) is the bound the leaving
// variable arrives at, 0 lower, 1 upper. A rising variable keeps the first row of smallest
// ratio and prefers the flip on equality; a falling one keeps the last row and prefers the row.
// Entries within tol never block; ratios are not clamped at zero.
void rtest(const Tableau& tab, int32_t kin, int32_t& irow, double& theta, int32_t& lcase,
           double tol);

// Moves the solution by theta along position kin, keeps zval (the objective) current, and on
// a pivot exchanges the basis bookkeeping and pivots the tableau and dj: at once, or through
// `pending`, which may defer the other rows' updates (position kin must then be up to date).
// With `pricing` set it is left holding chkopt's picks for the next iteration.
void update(Tableau& tab, double* dj, double& zval, int32_t irow, int32_t kin, double theta,
            int32_t lcase, DeferredPivots* pending = nullptr, PricingTable* pricing = nullptr);

// The exchange step on row r and position k: afterwards position k describes the variable that
// was basic in row r. dj (ntc entries) is pivoted with the tableau. No test on the pivot entry.
// The sweep is shared among the team's threads (the calling thread alone without a team); with
// `pricing` set, the sweep prices the next iteration on the way.
// The results are the same bits whichever team and instruction path ran it.
void pivot(Tableau& tab, double* dj, int32_t r, int32_t k, SweepTeam* team = nullptr,
           PricingTable* pricing = nullptr);

// One phase's iterations: chkopt; if optimal, stop; else count the iteration, rtest, update,
// and stop once the count exceeds `limit`. Returns true when pricing found the basis optimal,
// false when the limit stopped it. `iter` counts from its value on entry. Pricing is done by
// segments (the phase's first scan, then by every pivot's sweep and after every bound flip);
// it picks the position that chkopt over the whole row would pick. The team's passes defer
// the row updates of its pivots_per_pass() - 1 steps out of each pivots_per_pass()
// (deferred.h); the tableau is up to date on return. With `counts` set, the passes are counted
// into it.
bool iterate(Tableau& tab, double* dj, double& zval, int64_t limit, int32_t& iter, double tol,
             SweepTeam& team, DeferredCounts* counts = nullptr);

}  // namespace dgsel

#endif  // DGSEL_LP_KERNELS_H_
