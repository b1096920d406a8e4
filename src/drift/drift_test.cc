#include "drift/drift.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dgsel {
namespace {

// Three candidates of two traits, worked by hand: trait 1's EBVs 1, 2, 6 have the mean 3 and
// the squared deviations 4 + 1 + 9 = 14, so sd = sqrt(14 / 3); trait 2's are all 5, which
// leaves it no spread, and its drift counts in its own units.
TEST(DriftTest, UnitsAreEachTraitsPopulationSpreadOverEveryCandidate) {
  const double ebv[] = {1.0, 5.0, 2.0, 5.0, 6.0, 5.0};
  const TraitValues sd = drift_units(ebv, 2, 3, 2);
  EXPECT_DOUBLE_EQ(sd[0], std::sqrt(14.0 / 3.0));
  EXPECT_EQ(sd[1], 1.0);
}

// Responses 2, 3, -1 against desired gains 0 (not the reference), 1, 2: the reference is
// trait 2 (the first gain that is not 0), k = 3 / 1 = 3, and the drifts are
// (2 - 0) / 2 = 1, 0 and (-1 - 6) / 0.5 = -14.
TEST(DriftTest, DriftIsTheResponseBesideKTimesTheDesiredGainInStandardDeviations) {
  const TraitValues response = {2.0, 3.0, -1.0};
  const TraitValues dgain = {0.0, 1.0, 2.0};
  const TraitValues unit = {2.0, 4.0, 0.5};
  const Drift d = drift_of(response, dgain, unit, 3, 1);
  EXPECT_EQ(d.k, 3.0);
  EXPECT_EQ(d.drift[0], 1.0);
  EXPECT_EQ(d.drift[1], 0.0);
  EXPECT_EQ(d.drift[2], -14.0);
}

}  // namespace
}  // namespace dgsel
