/*
 * Runs the iterations of one simplex phase on a tableau changed in place. Each round takes an
 * entering position from the pricing table, brings that column up to date, finds the blocking row
 * or bound flip, then moves the values and exchanges the basis. The position, row, step and bound
 * case pass between the steps as plain arguments, so they must come from the same tableau state.
 */
#include "lp/kernels.h"

#include <cmath>
#include <utility>

#include "lp/deferred.h"
#include "lp/pricing.h"
#include "lp/sweep.h"
#include "lp/team.h"

namespace dgsel {

void chkopt(int32_t ntc, const double* dj, const int32_t* iatub, int32_t& iopt, int32_t& kin,
            double tol) {
  const PricingPick pick = price_positions(dj, iatub, 0, ntc);
  if (pick.kin >= 0) kin = pick.kin;
  // A zero reduced cost at a lower bound can set kin and still give iopt = 1, so callers test iopt
  // first.
  iopt = std::fabs(pick.best) < tol ? 1 : 0;
}

void rtest(const Tableau& tab, int32_t kin, int32_t& irow, double& theta, int32_t& lcase,
           double tol) {
  const int32_t v = tab.inonb[kin];
  // The entering variable's own range is the starting limit; with range 1 and row ratios 0.5 then
  // 0.25, theta ends at 0.25 in the second row.
  theta = tab.xupp[v] - tab.xlow[v];
  irow = kBoundFlip;
  if (tab.iatub[kin] == 0) {
    // The entering variable rises: the basic variable of row i changes by -a * t.
    for (int32_t i = 0; i < tab.nrow; ++i) {
      const double a = tab.at(i, kin);
      const int32_t b = tab.ibasis[i];
      if (a > tol) {
        const double ratio = (tab.rhs[i] - tab.xlow[b]) / a;
        if (ratio < theta) {
          theta = ratio;
          irow = i;
          lcase = 0;
        }
      } else if (a < -tol) {
        // Numerator and entry are both negative for a value inside its bounds: (0.25 - 0.75) / -1
        // gives a step of 0.5.
        const double ratio = (tab.rhs[i] - tab.xupp[b]) / a;
        if (ratio < theta) {
          theta = ratio;
          irow = i;
          lcase = 1;
        }
      }
    }
    return;
  }
  // The entering variable falls: the basic variable of row i changes by +a * t.
  for (int32_t i = 0; i < tab.nrow; ++i) {
    const double a = tab.at(i, kin);
    const int32_t b = tab.ibasis[i];
    if (a < -tol) {
      const double ratio = (tab.xlow[b] - tab.rhs[i]) / a;
      if (ratio <= theta) {
        theta = ratio;
        irow = i;
        lcase = 0;
      }
    } else if (a > tol) {
      const double ratio = (tab.xupp[b] - tab.rhs[i]) / a;
      if (ratio <= theta) {
        theta = ratio;
        irow = i;
        lcase = 1;
      }
    }
  }
}

void update(Tableau& tab, double* dj, double& zval, int32_t irow, int32_t kin, double theta,
            int32_t lcase, DeferredPivots* pending, PricingTable* pricing) {
  const bool falls = tab.iatub[kin] == 1;
  for (int32_t i = 0; i < tab.nrow; ++i) {
    // The leaving row is skipped because its value is replaced below by the entering variable's.
    if (i == irow) continue;
    const double a = tab.at(i, kin);
    tab.rhs[i] = falls ? tab.rhs[i] + theta * a : tab.rhs[i] - theta * a;
  }
  // Uses dj[kin] before the exchange overwrites it.
  zval = falls ? zval - theta * dj[kin] : zval + theta * dj[kin];
  if (irow == kBoundFlip) {
    tab.iatub[kin] = falls ? 0 : 1;
    if (pending != nullptr) pending->bound_flipped(kin);
    // Only this position's flag changed: every other segment keeps its pick.
    if (pricing != nullptr) pricing->price_again(dj, tab.iatub, kin);
    return;
  }
  // Read before the swap, which puts the leaving variable in this slot.
  const int32_t v = tab.inonb[kin];
  tab.rhs[irow] = falls ? tab.xupp[v] - theta : tab.xlow[v] + theta;
  std::swap(tab.ibasis[irow], tab.inonb[kin]);
  tab.iatub[kin] = lcase;
  if (pending != nullptr) {
    pending->exchange(dj, irow, kin, pricing);
  } else {
    pivot(tab, dj, irow, kin);
  }
}

void pivot(Tableau& tab, double* dj, int32_t r, int32_t k, SweepTeam* team, PricingTable* pricing) {
  // A pass of one pivot leaves no row updates deferred.
  DeferredPivots(tab, 1, team).exchange(dj, r, k, pricing);
}

bool iterate(Tableau& tab, double* dj, double& zval, int64_t limit, int32_t& iter, double tol,
             SweepTeam& team, DeferredCounts* counts) {
  PricingTable pricing(tab.ntc, chunk_segments(tab.ntc, team.size()));
  pricing.price_all(dj, tab.iatub);
  DeferredPivots pending(tab, team.pivots_per_pass(), &team, counts);
  int32_t kin = 0;
  for (;;) {
    int32_t iopt = 0;
    pricing.choose(iopt, kin, tol);
    if (iopt == 1) {
      pending.flush();
      return true;
    }
    ++iter;
    int32_t irow = kBoundFlip;
    int32_t lcase = 0;
    double theta = 0.0;
    // Both rtest and update read this whole column, which earlier deferred pivots may have left
    // stale.
    pending.bring_up_to_date(kin);
    rtest(tab, kin, irow, theta, lcase, tol);
    update(tab, dj, zval, irow, kin, theta, lcase, &pending, &pricing);
    // Tested after the step: from iter 0 with limit 5, a sixth step is still carried out before
    // stopping.
    if (iter > limit) {
      pending.flush();
      return false;
    }
  }
}

}  // namespace dgsel
