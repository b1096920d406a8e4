#include "lp/kernels.h"

#include <cmath>
#include <utility>

namespace dgsel {
namespace {

// col(j) -= o * pcol(j) over every row, the pivot row included: that row gets a throwaway
// value that the caller overwrites, which keeps the loop branch-free over contiguous rows so
// that it can run in SIMD lanes with every element seeing the same two operations.
void eliminate(double* __restrict col, const double* __restrict pcol, int32_t nrow, double o) {
  for (int32_t j = 0; j < nrow; ++j) col[j] = col[j] - o * pcol[j];
}

// Step 1 of the exchange for the positions first..last-1 (k excluded). Each position depends
// only on its own column and the unchanged pivot column, so the range can be split freely.
void pivot_columns(const Tableau& tab, double* dj, int32_t r, int32_t k, int32_t first,
                   int32_t last) {
  const double* pcol = tab.column(k);
  const double p = pcol[r];
  const double djk = dj[k];
  for (int32_t i = first; i < last; ++i) {
    if (i == k) continue;
    double* col = tab.column(i);
    const double o = col[r] / p;
    dj[i] = dj[i] - o * djk;
    eliminate(col, pcol, tab.nrow, o);
    col[r] = o;
  }
}

}  // namespace

void chkopt(int32_t ntc, const double* dj, const int32_t* iatub, int32_t& iopt, int32_t& kin,
            double tol) {
  double best = 0.0;
  for (int32_t k = 0; k < ntc; ++k) {
    if (iatub[k] == 1) {
      // The variable can only fall, which lowers the objective when dj > 0.
      if (dj[k] > std::fabs(best)) {
        best = dj[k];
        kin = k;
      }
    } else if (dj[k] <= -std::fabs(best)) {
      best = dj[k];
      kin = k;
    }
  }
  iopt = std::fabs(best) < tol ? 1 : 0;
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
            int32_t lcase) {
  const double* col = tab.column(kin);
  const bool falls = tab.iatub[kin] == 1;
  for (int32_t i = 0; i < tab.nrow; ++i) {
    if (i == irow) continue;
    tab.rhs[i] = falls ? tab.rhs[i] + theta * col[i] : tab.rhs[i] - theta * col[i];
  }
  zval = falls ? zval - theta * dj[kin] : zval + theta * dj[kin];
  if (irow == kBoundFlip) {
    tab.iatub[kin] = falls ? 0 : 1;
    return;
  }
  const int32_t v = tab.inonb[kin];
  tab.rhs[irow] = falls ? tab.xupp[v] - theta : tab.xlow[v] + theta;
  std::swap(tab.ibasis[irow], tab.inonb[kin]);
  tab.iatub[kin] = lcase;
  pivot(tab, dj, irow, kin);
}

void pivot(const Tableau& tab, double* dj, int32_t r, int32_t k) {
  pivot_columns(tab, dj, r, k, 0, tab.ntc);
  double* pcol = tab.column(k);
  const double p = pcol[r];
  dj[k] = -dj[k] / p;
  for (int32_t j = 0; j < tab.nrow; ++j) pcol[j] = -pcol[j] / p;
  pcol[r] = 1.0 / p;
}

bool iterate(Tableau& tab, double* dj, double& zval, int64_t limit, int32_t& iter, double tol) {
  int32_t kin = 0;
  for (;;) {
    int32_t iopt = 0;
    chkopt(tab.ntc, dj, tab.iatub, iopt, kin, tol);
    if (iopt == 1) return true;
    ++iter;
    int32_t irow = kBoundFlip;
    int32_t lcase = 0;
    double theta = 0.0;
    rtest(tab, kin, irow, theta, lcase, tol);
    update(tab, dj, zval, irow, kin, theta, lcase);
    if (iter > limit) return false;
  }
}

}  // namespace dgsel
