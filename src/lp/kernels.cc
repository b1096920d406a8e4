#include "lp/kernels.h"

#include <cmath>
#include <utility>

#include "lp/pricing.h"
#include "lp/sweep.h"
#include "lp/team.h"

namespace dgsel {

void chkopt(int32_t ntc, const double* dj, const int32_t* iatub, int32_t& iopt, int32_t& kin,
            double tol) {
  const PricingPick pick = price_positions(dj, iatub, 0, ntc);
  if (pick.kin >= 0) kin = pick.kin;
  iopt = std::fabs(pick.best) < tol ? 1 : 0;
}

void rtest(const Tableau& tab, int32_t kin, int32_t& irow, double& theta, int32_t& lcase,
           double tol) {
  const int32_t v = tab.inonb[kin];
  const double* col = tab.column(kin);
  theta = tab.xupp[v] - tab.xlow[v];
  irow = kBoundFlip;
  if (tab.iatub[kin] == 0) {
    // The entering variable rises: the basic variable of row i changes by -a * t.
    for (int32_t i = 0; i < tab.nrow; ++i) {
      const double a = col[i];
      const int32_t b = tab.ibasis[i];
      if (a > tol) {
        const double ratio = (tab.rhs[i] - tab.xlow[b]) / a;
        if (ratio < theta) {
          theta = ratio;
          irow = i;
          lcase = 0;
        }
      } else if (a < -tol) {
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
    const double a = col[i];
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
            int32_t lcase, SweepTeam* team, PricingTable* pricing) {
  const double* col = tab.column(kin);
  const bool falls = tab.iatub[kin] == 1;
  for (int32_t i = 0; i < tab.nrow; ++i) {
    if (i == irow) continue;
    tab.rhs[i] = falls ? tab.rhs[i] + theta * col[i] : tab.rhs[i] - theta * col[i];
  }
  zval = falls ? zval - theta * dj[kin] : zval + theta * dj[kin];
  if (irow == kBoundFlip) {
    tab.iatub[kin] = falls ? 0 : 1;
    // Only this position's flag changed: every other segment keeps its pick.
    if (pricing != nullptr) pricing->price_again(dj, tab.iatub, kin);
    return;
  }
  const int32_t v = tab.inonb[kin];
  tab.rhs[irow] = falls ? tab.xupp[v] - theta : tab.xlow[v] + theta;
  std::swap(tab.ibasis[irow], tab.inonb[kin]);
  tab.iatub[kin] = lcase;
  pivot(tab, dj, irow, kin, team, pricing);
}

void pivot(Tableau& tab, double* dj, int32_t r, int32_t k, SweepTeam* team, PricingTable* pricing) {
  const bool wide = team != nullptr ? team->wide_vectors() : wide_vectors_supported();
  const int32_t chunk = pricing != nullptr
                            ? pricing->chunk_segments()
                            : chunk_segments(tab.ntc, team != nullptr ? team->size() : 1);
  const SweepTask task =
      exchange_task(tab.amat, tab.ld, tab.nrow, tab.ntc, dj, tab.iatub, r, k,
                    pricing != nullptr ? pricing->segment_picks() : nullptr, chunk, wide);
  if (team != nullptr) {
    team->sweep(task, pricing);
  } else {
    sweep_alone(task, pricing);
  }
  finish_exchange(task);
}

bool iterate(Tableau& tab, double* dj, double& zval, int64_t limit, int32_t& iter, double tol,
             SweepTeam& team) {
  PricingTable pricing(tab.ntc, chunk_segments(tab.ntc, team.size()));
  pricing.price_all(dj, tab.iatub);
  int32_t kin = 0;
  for (;;) {
    int32_t iopt = 0;
    pricing.choose(iopt, kin, tol);
    if (iopt == 1) return true;
    ++iter;
    int32_t irow = kBoundFlip;
    int32_t lcase = 0;
    double theta = 0.0;
    rtest(tab, kin, irow, theta, lcase, tol);
    update(tab, dj, zval, irow, kin, theta, lcase, &team, &pricing);
    if (iter > limit) return false;
  }
}

}  // namespace dgsel
