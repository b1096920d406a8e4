#include "lp/model.h"

#include <algorithm>
#include <cstddef>

namespace dgsel {

LpArrays::LpArrays()
    : amat(static_cast<std::size_t>(kLpMaxRows) * kLpMaxColumns),
      rhs(kLpMaxRows),
      ctype(kLpMaxRows),
      cost(kLpVarCapacity),
      xlow(kLpVarCapacity),
      xupp(kLpVarCapacity),
      lpval{std::vector<double>(kLpVarCapacity), std::vector<double>(kLpVarCapacity)} {}

SelectionShape build_selection_lp(const SelectionInput& input, LpArrays& lp) {
  const bool two_groups = input.lptype == 0;
  const int32_t nshare = two_groups ? 2 : 1;
  const int32_t ncol = two_groups ? input.ncand[0] + input.ncand[1] : input.ncand[0];
  const int32_t nrow = nshare + input.ntrait - 1;
  const int32_t ref = input.iref - 1;
  const double dgain_ref = input.dgain[ref];
  // LP type 0 maximises the mean of the two groups' responses.
  const double objective_divisor = two_groups ? 2.0 : 1.0;
  // The objective is the common multiple of the desired gains times dgain(iref); with a
  // negative reference gain it is turned round, so that the responses follow the gains.
  const bool turn_objective = dgain_ref < 0.0;
  const double bound[2] = {1.0 / input.nsel[0], two_groups ? 1.0 / input.nsel[1] : 0.0};

  for (int32_t i = 0; i < nrow; ++i) {
    lp.rhs[i] = i < nshare ? 1.0 : 0.0;
    lp.ctype[i] = 0;
  }
  // Every entry of the nrow x ncol block is written, the share rows' zeros included, so
  // nothing depends on what the arrays held before.
  for (int32_t j = 0; j < ncol; ++j) {
    const int32_t group = j < input.ncand[0] ? 0 : 1;
    const double* e = input.ebv + static_cast<std::ptrdiff_t>(j) * input.ebv_stride;
    double* col = lp.amat.data() + static_cast<std::ptrdiff_t>(j) * nrow;
    for (int32_t s = 0; s < nshare; ++s) col[s] = s == group ? 1.0 : 0.0;
    int32_t r = nshare;
    for (int32_t t = 0; t < input.ntrait; ++t) {
      if (t == ref) continue;
      col[r++] = input.dgain[t] * e[ref] - dgain_ref * e[t];
    }
    lp.xlow[j] = 0.0;
    lp.xupp[j] = bound[group];
    const double c = e[ref] / objective_divisor;
    lp.cost[j] = turn_objective ? -c : c;
  }
  return {nrow, ncol};
}

void solve_selection(const SelectionInput& input, LpArrays& lp, SolverContext& context) {
  const SelectionShape shape = build_selection_lp(input, lp);
  int32_t nrow = shape.nrow;
  double objval = 0.0;
  std::vector<double>& xsol = lp.lpval[0];
  simplx(1, shape.ncol, nrow, lp.amat.data(), lp.rhs.data(), lp.ctype.data(), lp.cost.data(),
         lp.xlow.data(), lp.xupp.data(), xsol.data(), objval, context);
  if (input.lptype != 0) return;
  // Group 2's values move to their own column; group 1's column keeps group 1's only.
  const int32_t n1 = input.ncand[0];
  std::copy(xsol.begin() + n1, xsol.begin() + n1 + input.ncand[1], lp.lpval[1].begin());
  std::fill(xsol.begin() + n1, xsol.end(), 0.0);
}

}  // namespace dgsel
