#include "lp/phase2.h"

#include "lp/kernels.h"

namespace dgsel {

void phase2(Tableau& tab, double* cost, double& objval, int32_t& iter2, int32_t& itlim, double tol,
            int32_t iterations_per_row, double* w, SweepTeam& team) {
  const int32_t nnb = tab.ntc;
  const int32_t nrow = tab.nrow;
  const double* rhs = tab.rhs;
  const double* xlow = tab.xlow;
  const double* xupp = tab.xupp;
  const int32_t* ibasis = tab.ibasis;
  const int32_t* inonb = tab.inonb;
  const int32_t* iatub = tab.iatub;
  for (int32_t k = 0; k < nnb; ++k) {
    double s = 0.0;
    for (int32_t i = 0; i < nrow; ++i) s += tab.at(i, k) * cost[ibasis[i]];
    w[k] = cost[inonb[k]] - s;
  }
  double basic_part = 0.0;
  for (int32_t i = 0; i < nrow; ++i) basic_part += rhs[i] * cost[ibasis[i]];
  double nonbasic_part = 0.0;
  for (int32_t k = 0; k < nnb; ++k) {
    const int32_t v = inonb[k];
    nonbasic_part += cost[v] * (iatub[k] == 1 ? xupp[v] : xlow[v]);
  }
  objval = basic_part + nonbasic_part;
  // Positions and variable indices share the same numbers, so the reduced costs may replace
  // the coefficients only once all of them are computed.
  for (int32_t k = 0; k < nnb; ++k) cost[k] = w[k];

  iter2 = 0;
  itlim = 0;
  const int64_t limit = static_cast<int64_t>(iterations_per_row) * nrow;
  if (!iterate(tab, cost, objval, limit, iter2, tol, team)) itlim = 1;
}

}  // namespace dgsel
