// The selection LP: selection shares of the candidates whose responses keep the ratio of the
// desired gains, moved as far as the candidates allow in the desired direction.
#ifndef DGSEL_LP_MODEL_H_
#define DGSEL_LP_MODEL_H_

#include <cstdint>
#include <vector>

#include "lp/constants.h"
#include "lp/simplx.h"

namespace dgsel {

// The LP arrays, at their fixed capacities. Owned by the run driver for the whole run.
struct LpArrays {
  LpArrays();

  std::vector<double> amat;  // kLpMaxRows x kLpMaxColumns, by columns
  std::vector<double> rhs;   // kLpMaxRows
  std::vector<int32_t> ctype;
  std::vector<double> cost;  // kLpVarCapacity each
  std::vector<double> xlow;
  std::vector<double> xupp;
  std::vector<double> lpval[2];  // per group: LP value by position in data-file order
};

// What the model reads of the run: parameters, the EBV table (rows in data-file order,
// group 1's rows first, then group 2's; traits 1..ntrait at ebv[row * ebv_stride + t - 1])
// and each group's identification numbers in data-file order, which its messages name.
struct SelectionInput {
  int32_t lptype;  // 0: two groups, 1: one group
  int32_t ntrait;
  const double* dgain;  // ntrait entries
  int32_t iref;         // 1-based reference trait
  int32_t ncand[2];
  int32_t nsel[2];
  const double* ebv;
  int32_t ebv_stride;
  const int32_t* idno[2];

  int32_t groups() const { return lptype == 0 ? 2 : 1; }
  int32_t ncol() const { return lptype == 0 ? ncand[0] + ncand[1] : ncand[0]; }
  // The share rows, one per group, come first; then the proportionality rows.
  int32_t share_rows() const { return groups(); }
  // The selection LP's rows: the share rows and one proportionality row per trait but iref.
  int32_t rows() const { return share_rows() + ntrait - 1; }
  // The group of column j (EBV row j): group 2's columns follow group 1's.
  int32_t group_of(int32_t j) const { return j < ncand[0] ? 0 : 1; }
  // A group's share bound, the double nearest 1 / nsel.
  double share_bound(int32_t group) const { return 1.0 / nsel[group]; }
};

// The size of a built selection LP.
struct SelectionShape {
  int32_t nrow;
  int32_t ncol;
};

// Fills the LP arrays for the run's type: share rows (one per group), then one proportionality
// row per trait other than iref, in trait order; every row an equality. Variable j is EBV row
// j. Entry (i, j) of amat is at amat[j * nrow + i]: columns nrow apart, as simplx reads it.
SelectionShape build_selection_lp(const SelectionInput& input, LpArrays& lp);

// Column j (0-based, EBV row j) of the selection LP as build_selection_lp builds it: its
// coefficients in rows 0..nrow-1 (the share rows first, then one proportionality row per
// trait other than iref, in trait order) and its objective coefficient. Every part of the
// program that needs a coefficient rebuilds it here, with the same operations.
void selection_column(const SelectionInput& input, int32_t j, double* column, double& cost);

// The 0-based column of the first candidate, in column order, with a proportionality
// coefficient that is not finite (gains and EBVs whose products overflow), or -1 when every
// coefficient of the built LP is finite.
int32_t first_overflowing_column(const SelectionInput& input, const LpArrays& lp,
                                 SelectionShape shape);

// How far the shares x (one per column, 0-based) are from meeting the selection LP rebuilt
// from the EBVs and desired gains exactly as build_selection_lp builds it: each sum is taken
// over the columns in order with a fresh accumulator, one rounded product per term.
//
// A proportionality row is judged by the terms present: its shares clamped into their bounds
// (the bound test judges how far they lie outside), its sum p and the sum t of its terms' sizes
// |a(j) x(j)|, and its typical coefficient, the lower median of its |a(j)|. It holds when |p| is
// within kTolerance of the larger of t and that median: a row whose terms cancel is measured by
// the terms themselves, not by one huge coefficient (a missing-value code among the EBVs) whose
// share is near zero, and a row whose terms are all tiny (rounding residues) by the size of its
// coefficients.
struct SolutionCheck {
  static constexpr double kTolerance = kSolutionCheckTolerance;

  bool bounds_hold = true;   // no share below -kTolerance or above its bound + kTolerance
  double below_bound = 0.0;  // the most a share lies below 0 (0 when none does)
  double above_bound = 0.0;  // the most a share lies above its upper bound (0 when none does)
  int32_t rows = 0;          // the LP's rows, share rows first
  // A share row's sum of its shares; a proportionality row's sum p of its coefficients times
  // the clamped shares.
  double row_sum[kLpMaxRows] = {};
  double row_terms[kLpMaxRows] = {};   // a proportionality row's t: the sum of |a(j) x(j)|
  double row_median[kLpMaxRows] = {};  // a proportionality row's lower median of |a(j)|
  bool share_row[kLpMaxRows] = {};     // a share row (right-hand side 1), else proportionality (0)

  // Every share within its bounds and every row holding; a NaN sum never holds.
  bool holds() const;
  // The row's part of holds(): |s - 1| within kTolerance for a share row, |p| within
  // kTolerance of row_measure() for a proportionality row. A row without a non-zero
  // coefficient holds with a zero sum.
  bool row_holds(int32_t row) const;
  // What a proportionality row's |p| is measured against: the larger of t and the median.
  double row_measure(int32_t row) const;
  // The row's residual: |s - 1|, or |p| / row_measure() (|p| itself where the measure is 0;
  // NaN stays NaN).
  double residual(int32_t row) const;
};

SolutionCheck check_solution(const SelectionInput& input, const double* x);

// How a solve of the selection LP ended, with what each failure names.
struct SelectionSolve {
  // kOptimal, kInfeasible, kPhase1Limit, kPhase2Limit (the solver's), kOverflow (not solved)
  // or kBrokenSolution.
  SolveOutcome outcome = SolveOutcome::kOptimal;
  SolverStats stats;  // what the solver counted (all 0 after kOverflow: it did not run)
  // kOverflow: the first candidate, in column order, with a coefficient that is not finite
  // (0-based group, its identification number).
  int32_t overflow_group = 0;
  int32_t overflow_id = 0;
  // kOptimal and kBrokenSolution: the check of the shares returned against the LP rebuilt
  // from the data (it holds after kOptimal).
  SolutionCheck check;
};

// Builds the LP for the run's type and solves it. When the solver returns shares (kOptimal,
// and kBrokenSolution: shares that do not meet the LP rebuilt from the data) lpval[g][i] is
// the LP value of group g's (i+1)-th candidate in file order. After the solver's own failures
// group 1's lpval holds zeros over the LP's columns and group 2's is as it was; a coefficient
// that overflows ends the solve before the solver runs (kOverflow), lpval as it was. The LP arrays
// are overwritten either way. Memory that the solver cannot obtain ends the solve with
// std::bad_alloc.
SelectionSolve solve_selection(const SelectionInput& input, LpArrays& lp,
                               const SolverContext& context);

}  // namespace dgsel

#endif  // DGSEL_LP_MODEL_H_
