/*
 * Finds, trait by trait, the lowest and highest response that shares can give. One group's EBVs at
 * a time are copied into a buffer and partly sorted for that group's two extremes, which
 * groups_average then combines across groups.
 */
#include "explain/infeasible/reach.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numeric>
#include <vector>

namespace dgsel {
namespace {

// One group's extremes for one trait, from its EBVs (reordered here).
struct GroupReach {
  double low;
  double high;
};

double mean_of_first(const std::vector<double>& values, int32_t count) {
  return std::accumulate(values.begin(), values.begin() + count, 0.0) / count;
}

// Needs 1 <= nsel <= ebv.size(), as nsel is both an offset and a divisor. EBVs 5, 1, 3, 2 with
// nsel 2 give high (5 + 3) / 2 = 4 and low (1 + 2) / 2 = 1.5.
GroupReach group_reach(std::vector<double>& ebv, int32_t nsel) {
  const auto nth = ebv.begin() + (nsel - 1);
  std::nth_element(ebv.begin(), nth, ebv.end(), std::greater<>());
  const double high = mean_of_first(ebv, nsel);
  std::nth_element(ebv.begin(), nth, ebv.end());
  const double low = mean_of_first(ebv, nsel);
  return {low, high};
}

}  // namespace

double TraitReach::magnitude() const { return std::max(std::fabs(low), std::fabs(high)); }

TraitReaches reach_of_traits(const SelectionInput& input, const TraitSpreads& spreads) {
  TraitReaches reaches{};
  std::vector<double> ebv;
  for (int32_t t = 0; t < input.ntrait; ++t) {
    std::array<GroupReach, 2> groups{};
    // Runs on across the groups, whose rows follow one another in input.ebv, and restarts for each
    // trait.
    int32_t row = 0;
    for (int32_t g = 0; g < input.groups(); ++g) {
      ebv.resize(static_cast<std::size_t>(input.ncand[g]));
      for (double& e : ebv)
        e = input.ebv[static_cast<std::ptrdiff_t>(row++) * input.ebv_stride + t];
      groups[g] = group_reach(ebv, input.nsel[g]);
    }
    reaches[t] = {groups_average(input, {groups[0].low, groups[1].low}),
                  groups_average(input, {groups[0].high, groups[1].high}), spreads[t]};
  }
  return reaches;
}

}  // namespace dgsel
