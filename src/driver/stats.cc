/*
 * Accumulates each group's EBV sums in place, then reduces them to standard deviations:
 * clear_stats comes before a group's first add_candidate, finish_group after its last.
 */
#include "driver/stats.h"

#include <cmath>

namespace dgsel {

void clear_stats(TraitStats& stats) {
  for (int g = 0; g < 2; ++g) {
    for (int t = 0; t < kMaxTraits; ++t) {
      stats.ebvsum[g][t] = 0.0;
      stats.ebvssq[g][t] = 0.0;
    }
  }
}

void add_candidate(TraitStats& stats, const CandidateTable& candidates, int ntrait, int group,
                   int row) {
  const double* ebv = &candidates.ebv[static_cast<size_t>(row) * kMaxTraits];
  for (int t = 0; t < ntrait; ++t) {
    stats.ebvsum[group][t] += ebv[t];
    stats.ebvssq[group][t] += ebv[t] * ebv[t];
  }
}

void finish_group(TraitStats& stats, int ntrait, int group, int32_t ncand) {
  const double n = static_cast<double>(ncand);
  for (int t = 0; t < ntrait; ++t) {
    // EBVs 1 and 3 give q = 16 / 2 = 8, then v = (10 - 8) / 2 = 1.
    const double q = stats.ebvsum[group][t] * stats.ebvsum[group][t] / n;
    const double v = (stats.ebvssq[group][t] - q) / n;
    stats.ebvsd[group][t] = std::sqrt(v);
  }
}

}  // namespace dgsel
