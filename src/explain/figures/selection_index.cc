#include "explain/figures/selection_index.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "explain/figures/candidates.h"
#include "lp/constants.h"

namespace dgsel {
namespace {

// The solver stops once no reduced cost passes kLpTol the wrong way, so a candidate whose
// index lies within that of its threshold may sit on either bound. Beyond it, this share of
// the largest sum of an index's terms covers the rounding of the duals and of the sums.
constexpr double kRoundingShare = 1.0e-9;

// The reference trait's weight is negligible when its part of the index (weight x the trait's
// standard deviation) is below this share of the largest trait's part.
constexpr double kNegligiblePart = 1.0e-9;

using Weights = std::array<double, kMaxTraits>;

// Each row's largest coefficient over all candidates (1 for a row without any), as the solver
// scales its rows: the dual solve then sees rows of one size and judges rank on them.
std::vector<double> row_scales(const SelectionInput& input) {
  std::vector<double> scale(static_cast<size_t>(input.rows()), 0.0);
  double column[kLpMaxRows];
  double cost = 0.0;
  for (int32_t j = 0; j < input.ncol(); ++j) {
    selection_column(input, j, column, cost);
    for (size_t r = 0; r < scale.size(); ++r) scale[r] = std::max(scale[r], std::fabs(column[r]));
  }
  for (double& s : scale) {
    if (s == 0.0) s = 1.0;
  }
  return scale;
}

struct Duals {
  std::vector<double> y;  // one per row of the LP rebuilt from the data
  bool unique = false;
};

// B^T y = c_B over the basic columns rebuilt from the data, every row of the LP included.
// When the drive-out deleted redundant rows there are fewer basic columns than rows, and y is
// the least-norm solution in the scaled rows: y^T A_j is the same for every solution, since
// the deleted rows depend on the others, but y itself is not. Nothing when the basis names a
// column that is not a candidate's or its columns are dependent.
std::optional<Duals> basis_duals(const SelectionInput& input, const std::vector<int32_t>& basis,
                                 const std::vector<double>& scale) {
  const int32_t nrow = static_cast<int32_t>(scale.size());
  const int32_t nbasic = static_cast<int32_t>(basis.size());
  if (nbasic == 0 || nbasic > nrow) return std::nullopt;
  Eigen::MatrixXd bt(nbasic, nrow);
  Eigen::VectorXd cb(nbasic);
  double column[kLpMaxRows];
  for (int32_t i = 0; i < nbasic; ++i) {
    if (basis[i] < 0 || basis[i] >= input.ncol()) return std::nullopt;
    selection_column(input, basis[i], column, cb(i));
    for (int32_t r = 0; r < nrow; ++r) bt(i, r) = column[r] / scale[r];
  }
  const Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> decomposition(bt);
  if (decomposition.rank() < nbasic) return std::nullopt;
  const Eigen::VectorXd scaled_y = decomposition.solve(cb);
  Duals duals{std::vector<double>(static_cast<size_t>(nrow)), nbasic == nrow};
  for (int32_t r = 0; r < nrow; ++r) duals.y[r] = scaled_y(r) / scale[r];
  return duals;
}

// The index c_j - sum over the proportionality rows of y_r a_rj is linear in the EBVs, so its
// weight on trait t is the index of a candidate whose EBVs are the t-th unit vector.
Weights raw_weights(const SelectionInput& input, const std::vector<double>& y) {
  const int32_t ntrait = input.ntrait;
  std::vector<double> unit_vectors(static_cast<size_t>(ntrait) * ntrait, 0.0);
  for (int32_t t = 0; t < ntrait; ++t) unit_vectors[static_cast<size_t>(t) * ntrait + t] = 1.0;
  SelectionInput units = input;
  units.ebv = unit_vectors.data();
  units.ebv_stride = ntrait;
  units.ncand[0] = ntrait;
  units.ncand[1] = 0;
  Weights w{};
  double column[kLpMaxRows];
  for (int32_t t = 0; t < ntrait; ++t) {
    double weight = 0.0;
    selection_column(units, t, column, weight);
    for (int32_t r = input.share_rows(); r < input.rows(); ++r) weight -= y[r] * column[r];
    w[t] = weight;
  }
  return w;
}

// 0-based: the reference trait, unless its part of the index is negligible; then the trait
// whose part is largest.
int32_t unit_trait(const RunTables& tables, const TraitSpreads& spreads, const Weights& w) {
  const RunParams& p = tables.params;
  std::array<double, kMaxTraits> part{};
  for (int32_t t = 0; t < p.ntrait; ++t) part[t] = std::fabs(w[t]) * spreads[t];
  const int32_t ref = p.iref - 1;
  const int32_t largest =
      static_cast<int32_t>(std::max_element(part.begin(), part.begin() + p.ntrait) - part.begin());
  return part[ref] < kNegligiblePart * part[largest] ? largest : ref;
}

// Every candidate's index by list position, the largest sum of an index's absolute terms
// returned.
double fill_values(const RunTables& tables, SelectionIndex& index) {
  const RunParams& p = tables.params;
  double largest = std::max(std::fabs(index.threshold[0]), std::fabs(index.threshold[1]));
  for (int g = 0; g < p.groups(); ++g) {
    index.value[g].resize(static_cast<size_t>(p.ncand[g]));
    for (int32_t i = 0; i < p.ncand[g]; ++i) {
      const double* ebv = candidate_ebv(tables, true, g, i);
      double value = 0.0;
      double size = 0.0;
      for (int32_t t = 0; t < p.ntrait; ++t) {
        const double term = index.weight[t] * ebv[t];
        value += term;
        size += std::fabs(term);
      }
      index.value[g][i] = value;
      largest = std::max(largest, size);
    }
  }
  return largest;
}

// Candidates whose share contradicts their side of the threshold: above it a share other
// than the upper one, below it a share other than 0.
// Both bounds are exact: the solver sets a variable that leaves the basis to its bound.
int32_t count_disagreements(const RunTables& tables, const SelectionIndex& index) {
  const RunParams& p = tables.params;
  int32_t count = 0;
  for (int g = 0; g < p.groups(); ++g) {
    const double upper = 1.0 / p.nsel[g];
    for (int32_t i = 0; i < p.ncand[g]; ++i) {
      const double beyond = index.value[g][i] - index.threshold[g];
      const double share = tables.lp.lpval[g][i];
      if (beyond > index.tolerance && share != upper) ++count;
      if (beyond < -index.tolerance && share != 0.0) ++count;
    }
  }
  return count;
}

}  // namespace

SelectionIndex selection_index(const RunTables& tables, const std::vector<int32_t>& final_basis,
                               const TraitSpreads& spreads) {
  const SelectionInput input = selection_input(tables);
  const std::optional<Duals> duals = basis_duals(input, final_basis, row_scales(input));
  SelectionIndex index;
  if (!duals) return index;
  const Weights w = raw_weights(input, duals->y);
  const int32_t unit = unit_trait(tables, spreads, w);
  // The raw index less its threshold is a candidate's reduced cost, positive for an upper share
  // of this maximisation: divided by a magnitude, a higher index still means selected, and the
  // unit trait's weight is 1 or -1.
  const double divisor = std::fabs(w[unit]);
  const RunParams& p = tables.params;
  for (int32_t t = 0; t < p.ntrait; ++t) index.weight[t] = w[t] / divisor;
  for (int g = 0; g < p.groups(); ++g) index.threshold[g] = duals->y[g] / divisor;
  const bool finite = std::all_of(index.weight.begin(), index.weight.begin() + p.ntrait,
                                  [](double v) { return std::isfinite(v); }) &&
                      std::isfinite(index.threshold[0]) && std::isfinite(index.threshold[1]);
  if (!finite) return {};
  index.found = true;
  index.unique = duals->unique;
  index.unit_trait = unit + 1;
  index.tolerance = kLpTol / divisor + kRoundingShare * fill_values(tables, index);
  index.disagreements = count_disagreements(tables, index);
  return index;
}

}  // namespace dgsel
