/*
 * Computes each trait's standard deviation group by group, then folds the groups into one figure
 * per trait. The EBVs lie in one flat array, a row per candidate, with the second group's rows
 * straight after the first's, so a running first row locates each group.
 */
#include "explain/figures/trait_spread.h"

#include <cmath>
#include <cstddef>

namespace dgsel {
namespace {

// Group g's spread of trait t; its candidates' EBV rows start at `first_row`.
double group_spread(const SelectionInput& input, int32_t g, int32_t first_row, int32_t t) {
  const int32_t n = input.ncand[g];
  const auto ebv = [&](int32_t i) {
    return input.ebv[static_cast<std::ptrdiff_t>(first_row + i) * input.ebv_stride + t];
  };
  // Row 0 is read before the loop, so a group needs at least one candidate.
  double least = ebv(0);
  double most = ebv(0);
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    least = std::fmin(least, ebv(i));
    most = std::fmax(most, ebv(i));
    sum += ebv(i);
  }
  // The negated test also returns 0 when both bounds are NaN, which fmin and fmax leave only if
  // all the EBVs are NaN.
  if (!(least < most)) return 0.0;
  const double mean = sum / n;
  double squares = 0.0;
  for (int32_t i = 0; i < n; ++i) squares += (ebv(i) - mean) * (ebv(i) - mean);
  return std::sqrt(squares / static_cast<double>(n));
}

}  // namespace

double groups_average(const SelectionInput& input, const std::array<double, 2>& figure) {
  return input.lptype == 0 ? (figure[1] + figure[0]) / 2.0 : figure[0];
}

TraitSpreads trait_spreads(const SelectionInput& input) {
  TraitSpreads spreads{};
  for (int32_t t = 0; t < input.ntrait; ++t) {
    std::array<double, 2> groups{};
    int32_t first_row = 0;
    for (int32_t g = 0; g < input.groups(); ++g) {
      groups[g] = group_spread(input, g, first_row, t);
      first_row += input.ncand[g];
    }
    spreads[t] = groups_average(input, groups);
  }
  return spreads;
}

}  // namespace dgsel
