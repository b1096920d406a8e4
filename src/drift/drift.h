// The drift of a selection from the desired gains, as both companions measure it. With R(i)
// the selection's response of trait i (its animals' mean EBV, for LP type 0 the two groups'
// means averaged), k = R(iref) / dgain(iref) is the multiple of the desired gains that the
// reference trait reaches, and the drift D(i) = (R(i) - k dgain(i)) / sd(i) says how far
// trait i strays from the desired ratio in units of sd(i), the population standard deviation
// of its EBVs over every candidate of the file.
#ifndef DGSEL_DRIFT_DRIFT_H_
#define DGSEL_DRIFT_DRIFT_H_

#include <array>
#include <cstdint>

#include "driver/tables.h"

namespace dgsel {

using TraitValues = std::array<double, kMaxTraits>;

// Per trait, sd(i): the standard deviation (divisor N) of the EBVs of every candidate, both
// groups together, candidate c's EBVs at ebv[c * stride] (two passes: the mean, then the
// squared deviations, in candidate order); 1 where it is 0, so that the drift of a trait
// whose EBVs are all equal counts in its own units. EBVs so large that their squares
// overflow give a spread that is not finite.
TraitValues drift_units(const double* ebv, int32_t stride, int32_t candidates, int32_t ntrait);

struct Drift {
  double k = 0.0;
  TraitValues drift{};
};

// k and D(i) of the responses; `iref` 0-based, its desired gain not 0.
Drift drift_of(const TraitValues& response, const TraitValues& dgain, const TraitValues& unit,
               int32_t ntrait, int32_t iref);

// A drift beyond this many standard deviations on any trait is worth a warning: the
// selection's ratio is visibly not the one asked for.
inline constexpr double kDriftWarning = 0.05;

}  // namespace dgsel

#endif  // DGSEL_DRIFT_DRIFT_H_
