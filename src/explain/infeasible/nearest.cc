#include "explain/infeasible/nearest.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dgsel {
namespace {

// The auxiliary LP. Its variables: the selection LP's shares in its column order; m, the
// multiple as a part of its bound K (Bounds), so that m's column keeps the scale of the
// responses' whatever the scale of the gains (the solver takes a small enough coefficient
// for 0); then for each trait its deviation above the multiple of its desired gain, and the
// complement D(t) - below(t) of its deviation below, both in units of the trait
// (TraitReach::unit) and bounded by D(t) (Bounds). Its rows: the share rows, then one row per
// trait,
//   sum_j x(j) ebv(j,t) / (groups x unit(t)) - m K dgain(t) / unit(t) - above(t)
//     - (D(t) - below(t)) = -D(t),
// and it minimises the sum of above(t) + below(t). The solver starts every variable on its
// bound nearer 0: taking the complement starts each trait's deviation below at D(t), off its
// row's target. Started on it, every trait row is degenerate from the first pivot, and the
// solver, which has no rule against cycling, cycled in phase 1 on about 1 in 100 random runs.
// Every row is an equality, so the solver adds no slack: ncol + 1 + 2 ntrait columns and
// share rows + ntrait rows, 22 at most, which the solver's general sweep serves.
struct Layout {
  int32_t nshare;
  int32_t ntrait;
  int32_t ncol;  // the selection LP's

  int32_t nrow() const { return nshare + ntrait; }
  int32_t multiple() const { return ncol; }
  int32_t above(int32_t t) const { return ncol + 1 + 2 * t; }
  int32_t below_complement(int32_t t) const { return above(t) + 1; }
  int32_t nvar() const { return ncol + 1 + 2 * ntrait; }
};

// Upper bounds of the multiple and of each trait's deviations (all lower bounds are 0) that no
// optimum reaches. With M(t) = TraitReach::magnitude(), which no response exceeds in size, and
// u(t) = TraitReach::unit():
//
// (1) The multiple 0 with any shares costs at most F = sum over traits of M(t) / u(t), so at an
//     optimum every trait's term |response(t) - k dgain(t)| / u(t) is at most F, and each trait
//     with a non-zero desired gain has k |dgain(t)| <= M(t) + F u(t). Every optimum has k at
//     most K0, the least of (M(t) + F u(t)) / |dgain(t)| over those traits, strictly below the
//     bound K = 2 K0 (1 when K0 = 0): m < 1. The least, not the largest: the trait that pins
//     the multiple down in its own unit sets its scale, so that in every trait's row the
//     multiple's coefficient, K |dgain(t)| / u(t) <= 2 (M(t) / u(t) + F), stays on the scale of
//     the shares' and the deviations'. Taken from the trait that lets the multiple go farthest,
//     it outgrew them by the ratio of the traits' units (1e7 and more in real data), and the
//     solver, which counts a scaled coefficient within its tolerance as 0, found no solution.
// (2) At an optimum at most one of a trait's two deviations is above 0: lowering both by the
//     smaller keeps the row and lowers the objective. The other equals
//     |response(t) - k dgain(t)| / u(t) <= (M(t) + K |dgain(t)|) / u(t) for every k up to the
//     bound K of (1), strictly below the bound of twice that (1 when that is 0).
//
// Every optimum of the LP without these bounds lies strictly within them, so the bounded LP has
// the same optimum, and no bound binds. The factor 2 leaves room far beyond the rounding of
// M(t) and of the solve.
struct Bounds {
  double multiple = 0.0;
  std::array<double, kMaxTraits> deviation{};

  bool finite(int32_t ntrait) const {
    return std::isfinite(multiple) && std::all_of(deviation.begin(), deviation.begin() + ntrait,
                                                  [](double d) { return std::isfinite(d); });
  }
};

// Twice a bound, or 1 for a variable that can only be 0.
double doubled_or_one(double bound) { return bound > 0.0 ? 2.0 * bound : 1.0; }

Bounds bounds_that_never_bind(const SelectionInput& input, const TraitReaches& reaches) {
  double cost_at_zero = 0.0;
  for (int32_t t = 0; t < input.ntrait; ++t) {
    cost_at_zero += reaches[t].magnitude() / reaches[t].unit();
  }
  double least = INFINITY;
  for (int32_t t = 0; t < input.ntrait; ++t) {
    if (input.dgain[t] != 0.0) {
      const double most = reaches[t].magnitude() + cost_at_zero * reaches[t].unit();
      least = std::min(least, most / std::fabs(input.dgain[t]));
    }
  }
  Bounds bounds;
  bounds.multiple = doubled_or_one(least);
  for (int32_t t = 0; t < input.ntrait; ++t) {
    const double most =
        (reaches[t].magnitude() + bounds.multiple * std::fabs(input.dgain[t])) / reaches[t].unit();
    bounds.deviation[t] = doubled_or_one(most);
  }
  return bounds;
}

// The solver's arrays at the capacities it asks for.
struct AuxiliaryLp {
  explicit AuxiliaryLp(const Layout& layout)
      : amat(static_cast<std::size_t>(layout.nrow()) * layout.nvar()),
        rhs(layout.nrow()),
        ctype(layout.nrow()),
        cost(layout.nvar()),
        xlow(layout.nvar() + layout.nrow()),
        xupp(layout.nvar() + layout.nrow()),
        xsol(layout.nvar() + 1) {}

  double* column(const Layout& layout, int32_t j) {
    return amat.data() + static_cast<std::ptrdiff_t>(j) * layout.nrow();
  }

  std::vector<double> amat;
  std::vector<double> rhs;
  std::vector<int32_t> ctype;
  std::vector<double> cost;
  std::vector<double> xlow;
  std::vector<double> xupp;
  std::vector<double> xsol;
};

// Fills the LP; false when a coefficient is not finite (a spread too small for its EBVs).
bool build(const SelectionInput& input, const TraitReaches& reaches, const Bounds& bounds,
           const Layout& layout, AuxiliaryLp& lp) {
  const double groups = input.groups();
  for (int32_t i = 0; i < layout.nrow(); ++i) lp.rhs[i] = i < layout.nshare ? 1.0 : 0.0;
  bool finite = true;
  for (int32_t j = 0; j < layout.ncol; ++j) {
    const int32_t group = input.group_of(j);
    const double* e = input.ebv + static_cast<std::ptrdiff_t>(j) * input.ebv_stride;
    double* col = lp.column(layout, j);
    col[group] = 1.0;
    for (int32_t t = 0; t < layout.ntrait; ++t) {
      col[layout.nshare + t] = e[t] / (groups * reaches[t].unit());
      finite = finite && std::isfinite(col[layout.nshare + t]);
    }
    lp.xupp[j] = input.share_bound(group);
  }
  double* multiple = lp.column(layout, layout.multiple());
  lp.xupp[layout.multiple()] = 1.0;
  for (int32_t t = 0; t < layout.ntrait; ++t) {
    multiple[layout.nshare + t] = -input.dgain[t] * bounds.multiple / reaches[t].unit();
    finite = finite && std::isfinite(multiple[layout.nshare + t]);
    lp.rhs[layout.nshare + t] = -bounds.deviation[t];
    // The complement of the deviation below costs -1: its sum with the deviation above,
    // minimised, is the objective less the constant sum of the D(t).
    for (const int32_t v : {layout.above(t), layout.below_complement(t)}) {
      lp.column(layout, v)[layout.nshare + t] = -1.0;
      lp.cost[v] = v == layout.above(t) ? 1.0 : -1.0;
      lp.xupp[v] = bounds.deviation[t];
    }
  }
  return finite;
}

}  // namespace

NearestPoint nearest_point(const SelectionInput& input, const TraitReaches& reaches,
                           const SolverContext& context) {
  const Layout layout{input.share_rows(), input.ntrait, input.ncol()};
  const Bounds bounds = bounds_that_never_bind(input, reaches);
  if (!bounds.finite(input.ntrait)) return {};
  AuxiliaryLp lp(layout);
  if (!build(input, reaches, bounds, layout, lp)) return {};

  SolverStats stats;
  SolverContext solver = context;
  solver.final_basis = nullptr;
  int32_t nrow = layout.nrow();
  double objval = 0.0;
  const SolveOutcome outcome =
      simplx(0, layout.nvar(), nrow, lp.amat.data(), lp.rhs.data(), lp.ctype.data(), lp.cost.data(),
             lp.xlow.data(), lp.xupp.data(), lp.xsol.data(), objval, stats, solver);
  if (outcome != SolveOutcome::kOptimal) return {};

  NearestPoint point;
  point.solved = true;
  point.multiple = lp.xsol[layout.multiple()] * bounds.multiple;
  point.shares.assign(lp.xsol.begin(), lp.xsol.begin() + layout.ncol);
  std::array<std::array<double, 2>, kMaxTraits> sums{};
  for (int32_t j = 0; j < layout.ncol; ++j) {
    const int32_t group = input.group_of(j);
    const double* e = input.ebv + static_cast<std::ptrdiff_t>(j) * input.ebv_stride;
    for (int32_t t = 0; t < input.ntrait; ++t) sums[t][group] += point.shares[j] * e[t];
  }
  for (int32_t t = 0; t < input.ntrait; ++t) point.response[t] = groups_average(input, sums[t]);
  return point;
}

}  // namespace dgsel
