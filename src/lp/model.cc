#include "lp/model.h"

#include <algorithm>
#include <cmath>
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

namespace {

// Row r of candidate j's column: trait t's proportionality coefficient, which holds
// dgain(t) x S(iref) = dgain(iref) x S(t) once summed over the shares.
double proportionality_coefficient(const SelectionInput& input, const double* e, int32_t t) {
  const int32_t ref = input.iref - 1;
  return input.dgain[t] * e[ref] - input.dgain[ref] * e[t];
}

const double* ebv_row(const SelectionInput& input, int32_t j) {
  return input.ebv + static_cast<std::ptrdiff_t>(j) * input.ebv_stride;
}

}  // namespace

void selection_column(const SelectionInput& input, int32_t j, double* column, double& cost) {
  const int32_t nshare = input.share_rows();
  const int32_t group = input.group_of(j);
  const int32_t ref = input.iref - 1;
  const double* e = ebv_row(input, j);
  for (int32_t s = 0; s < nshare; ++s) column[s] = s == group ? 1.0 : 0.0;
  int32_t r = nshare;
  for (int32_t t = 0; t < input.ntrait; ++t) {
    if (t != ref) column[r++] = proportionality_coefficient(input, e, t);
  }
  // LP type 0 maximises the mean of the two groups' responses. The objective is the common
  // multiple of the desired gains times dgain(iref); with a negative reference gain it is
  // turned round, so that the responses follow the gains.
  const double c = e[ref] / (input.lptype == 0 ? 2.0 : 1.0);
  cost = input.dgain[ref] < 0.0 ? -c : c;
}

SelectionShape build_selection_lp(const SelectionInput& input, LpArrays& lp) {
  const int32_t nshare = input.share_rows();
  const int32_t ncol = input.ncol();
  const int32_t nrow = input.rows();
  const double bound[2] = {input.share_bound(0), input.lptype == 0 ? input.share_bound(1) : 0.0};
  for (int32_t i = 0; i < nrow; ++i) {
    lp.rhs[i] = i < nshare ? 1.0 : 0.0;
    lp.ctype[i] = 0;
  }
  // Every entry of the nrow x ncol block is written, the share rows' zeros included, so
  // nothing depends on what the arrays held before.
  for (int32_t j = 0; j < ncol; ++j) {
    selection_column(input, j, lp.amat.data() + static_cast<std::ptrdiff_t>(j) * nrow, lp.cost[j]);
    lp.xlow[j] = 0.0;
    lp.xupp[j] = bound[input.group_of(j)];
  }
  return {nrow, ncol};
}

int32_t first_overflowing_column(const SelectionInput& input, const LpArrays& lp,
                                 SelectionShape shape) {
  const int32_t nshare = input.share_rows();
  for (int32_t j = 0; j < shape.ncol; ++j) {
    const double* col = lp.amat.data() + static_cast<std::ptrdiff_t>(j) * shape.nrow;
    for (int32_t r = nshare; r < shape.nrow; ++r) {
      if (!std::isfinite(col[r])) return j;
    }
  }
  return -1;
}

bool SolutionCheck::holds() const {
  if (!bounds_hold) return false;
  for (int32_t r = 0; r < rows; ++r) {
    if (!row_holds(r)) return false;
  }
  return true;
}

bool SolutionCheck::row_holds(int32_t row) const {
  // Written so that a NaN sum fails too.
  return share_row[row] ? std::fabs(row_sum[row] - 1.0) <= kTolerance
                        : std::fabs(row_sum[row]) <= kTolerance * row_measure(row);
}

double SolutionCheck::row_measure(int32_t row) const {
  return std::max(row_terms[row], row_median[row]);
}

double SolutionCheck::residual(int32_t row) const {
  if (share_row[row]) return std::fabs(row_sum[row] - 1.0);
  const double measure = row_measure(row);
  return measure > 0.0 ? std::fabs(row_sum[row]) / measure : std::fabs(row_sum[row]);
}

namespace {

// The share clamped into [0, upper]; a NaN share stays NaN, so that it fails the rows it enters.
double clamped_share(double x, double upper) { return x < 0.0 ? 0.0 : (x > upper ? upper : x); }

// The lower median of `values`: the floor((n - 1) / 2)-th smallest, counted from 0. Reorders
// them.
double lower_median(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

SolutionCheck check_solution(const SelectionInput& input, const double* x) {
  SolutionCheck check;
  const int32_t nshare = input.share_rows();
  const int32_t ncol = input.ncol();
  check.rows = input.rows();
  for (int32_t r = 0; r < nshare; ++r) check.share_row[r] = true;
  for (int32_t j = 0; j < ncol; ++j) {
    const int32_t group = input.group_of(j);
    const double xj = x[j];
    const double upper = input.share_bound(group);
    // A NaN share fails through the sums it enters.
    if (xj < -SolutionCheck::kTolerance || xj > upper + SolutionCheck::kTolerance) {
      check.bounds_hold = false;
    }
    check.below_bound = std::max(check.below_bound, -xj);
    check.above_bound = std::max(check.above_bound, xj - upper);
    check.row_sum[group] += xj;
  }
  // One pass over the columns for each proportionality row: its median needs all of its
  // coefficients at once, and one row's worth of them is all that is kept.
  std::vector<double> magnitude(static_cast<std::size_t>(ncol));
  const int32_t ref = input.iref - 1;
  int32_t r = nshare;
  for (int32_t t = 0; t < input.ntrait; ++t) {
    if (t == ref) continue;
    double sum = 0.0;
    double terms = 0.0;
    // Group 1's columns, then group 2's: column order.
    for (int32_t j = 0, group = 0; group < input.groups(); ++group) {
      const double upper = input.share_bound(group);
      for (const int32_t end = j + input.ncand[group]; j < end; ++j) {
        const double a = proportionality_coefficient(input, ebv_row(input, j), t);
        const double term = a * clamped_share(x[j], upper);
        sum += term;
        terms += std::fabs(term);
        magnitude[j] = std::fabs(a);
      }
    }
    check.row_sum[r] = sum;
    check.row_terms[r] = terms;
    check.row_median[r] = lower_median(magnitude);
    ++r;
  }
  return check;
}

SelectionSolve solve_selection(const SelectionInput& input, LpArrays& lp,
                               const SolverContext& context) {
  SelectionSolve solve;
  const SelectionShape shape = build_selection_lp(input, lp);
  const int32_t overflowing = first_overflowing_column(input, lp, shape);
  if (overflowing >= 0) {
    const int32_t group = input.group_of(overflowing);
    const int32_t position = overflowing - (group == 0 ? 0 : input.ncand[0]);
    solve.outcome = SolveOutcome::kOverflow;
    solve.overflow_group = group;
    solve.overflow_id = input.idno[group][position];
    return solve;
  }
  int32_t nrow = shape.nrow;
  double objval = 0.0;
  std::vector<double>& xsol = lp.lpval[0];
  solve.outcome =
      simplx(1, shape.ncol, nrow, lp.amat.data(), lp.rhs.data(), lp.ctype.data(), lp.cost.data(),
             lp.xlow.data(), lp.xupp.data(), xsol.data(), objval, solve.stats, context);
  if (solve.outcome != SolveOutcome::kOptimal) return solve;
  solve.check = check_solution(input, xsol.data());
  if (!solve.check.holds()) solve.outcome = SolveOutcome::kBrokenSolution;
  if (input.lptype != 0) return solve;
  // Group 2's values move to their own column; group 1's column keeps group 1's only.
  const int32_t n1 = input.ncand[0];
  std::copy(xsol.begin() + n1, xsol.begin() + n1 + input.ncand[1], lp.lpval[1].begin());
  std::fill(xsol.begin() + n1, xsol.end(), 0.0);
  return solve;
}

}  // namespace dgsel
