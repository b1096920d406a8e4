/*
 * Measures how far a selection strays from the desired gains: drift_units gives the divisor for
 * each trait and drift_of divides by it, so no unit in use may be 0.
 */
#include "drift/drift.h"

#include <cmath>
#include <cstddef>

namespace dgsel {

TraitValues drift_units(const double* ebv, int32_t stride, int32_t candidates, int32_t ntrait) {
  TraitValues sd{};
  const auto value = [&](int32_t c, int32_t t) {
    return ebv[static_cast<size_t>(c) * static_cast<size_t>(stride) + static_cast<size_t>(t)];
  };
  for (int32_t t = 0; t < ntrait; ++t) {
    double sum = 0.0;
    for (int32_t c = 0; c < candidates; ++c) sum += value(c, t);
    const double mean = sum / candidates;
    double squares = 0.0;
    for (int32_t c = 0; c < candidates; ++c) {
      const double deviation = value(c, t) - mean;
      squares += deviation * deviation;
    }
    sd[t] = std::sqrt(squares / candidates);
    // An exact 0 arises when the trait's EBVs are all equal; entries past ntrait stay 0.
    if (sd[t] == 0.0) sd[t] = 1.0;
  }
  return sd;
}

Drift drift_of(const TraitValues& response, const TraitValues& dgain, const TraitValues& unit,
               int32_t ntrait, int32_t iref) {
  Drift d;
  d.k = response[iref] / dgain[iref];
  // With responses 2, 3, gains 1, 2, units 1 and iref 0, k = 2 and trait 2 drifts 3 - 2 * 2 = -1.
  for (int32_t t = 0; t < ntrait; ++t) d.drift[t] = (response[t] - d.k * dgain[t]) / unit[t];
  return d;
}

}  // namespace dgsel
