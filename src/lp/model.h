// The selection LP: selection shares of the candidates whose responses keep the ratio of the
// desired gains, moved as far as the candidates allow in the desired direction.
#ifndef DGSEL_LP_MODEL_H_
#define DGSEL_LP_MODEL_H_

#include <cstdint>
#include <vector>

#include "lp/simplx.h"

namespace dgsel {

inline constexpr int kLpMaxRows = 21;
inline constexpr int kLpMaxColumns = 100000;
inline constexpr int kLpVarCapacity = kLpMaxColumns + kLpMaxRows;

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

// What the model reads of the run: parameters and the EBV table (rows in data-file order,
// group 1's rows first, then group 2's; traits 1..ntrait at ebv[row * ebv_stride + t - 1]).
struct SelectionInput {
  int32_t lptype;  // 0: two groups, 1: one group
  int32_t ntrait;
  const double* dgain;  // ntrait entries
  int32_t iref;         // 1-based reference trait
  int32_t ncand[2];
  int32_t nsel[2];
  const double* ebv;
  int32_t ebv_stride;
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

// Builds the LP for the run's type, solves it, and leaves lpval[g][i] = the LP value of
// group g's (i+1)-th candidate in file order. A solver failure stops the run.
void solve_selection(const SelectionInput& input, LpArrays& lp, SolverContext& context);

}  // namespace dgsel

#endif  // DGSEL_LP_MODEL_H_
