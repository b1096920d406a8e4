#include "explain/infeasible/reach.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numeric>
#include <vector>

namespace dgsel {
namespace {

// One group's figures for one trait, from its EBVs (reordered here).
struct GroupReach {
  double low;
  double high;
  double spread;
};

double mean_of_first(const std::vector<double>& values, int32_t count) {
  return std::accumulate(values.begin(), values.begin() + count, 0.0) / count;
}

GroupReach group_reach(std::vector<double>& ebv, int32_t nsel) {
  const auto [least, most] = std::minmax_element(ebv.begin(), ebv.end());
  double spread = 0.0;
  // Equal EBVs have no spread at all, not the rounding left of one.
  if (*least < *most) {
    const double mean = mean_of_first(ebv, static_cast<int32_t>(ebv.size()));
    double squares = 0.0;
    for (const double e : ebv) squares += (e - mean) * (e - mean);
    spread = std::sqrt(squares / static_cast<double>(ebv.size()));
  }
  const auto nth = ebv.begin() + (nsel - 1);
  std::nth_element(ebv.begin(), nth, ebv.end(), std::greater<>());
  const double high = mean_of_first(ebv, nsel);
  std::nth_element(ebv.begin(), nth, ebv.end());
  const double low = mean_of_first(ebv, nsel);
  return {low, high, spread};
}

}  // namespace

double TraitReach::magnitude() const { return std::max(std::fabs(low), std::fabs(high)); }

double groups_average(const SelectionInput& input, const std::array<double, 2>& figure) {
  return input.lptype == 0 ? (figure[1] + figure[0]) / 2.0 : figure[0];
}

TraitReaches reach_of_traits(const SelectionInput& input) {
  TraitReaches reaches{};
  std::vector<double> ebv;
  for (int32_t t = 0; t < input.ntrait; ++t) {
    std::array<GroupReach, 2> groups{};
    int32_t row = 0;
    for (int32_t g = 0; g < input.groups(); ++g) {
      ebv.resize(static_cast<std::size_t>(input.ncand[g]));
      for (double& e : ebv)
        e = input.ebv[static_cast<std::ptrdiff_t>(row++) * input.ebv_stride + t];
      groups[g] = group_reach(ebv, input.nsel[g]);
    }
    reaches[t] = {groups_average(input, {groups[0].low, groups[1].low}),
                  groups_average(input, {groups[0].high, groups[1].high}),
                  groups_average(input, {groups[0].spread, groups[1].spread})};
  }
  return reaches;
}

}  // namespace dgsel
