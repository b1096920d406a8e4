#include "explain/figures/share_bound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dgsel {
namespace {

// Shares at the edges of both bounds, for groups of one and of ten selected: the solver's
// residues count as the bound, a share just beyond the rounding as fractional.
TEST(ShareBound, RoundingOfABoundCountsAsTheBound) {
  const struct {
    double share;
    int32_t nsel;
    ShareBound bound;
  } cases[] = {
      {0.0, 10, ShareBound::kZero},
      {-0.0, 10, ShareBound::kZero},
      {-1e-7, 10, ShareBound::kZero},  // outside its bounds: the check's business, not this
      {2.706168622523819e-16, 30, ShareBound::kZero},
      {0.5e-10, 10, ShareBound::kZero},
      {2e-10, 10, ShareBound::kFractional},
      {1e-6, 10, ShareBound::kFractional},
      {0.05, 10, ShareBound::kFractional},
      {0.1 - 2e-10, 10, ShareBound::kFractional},
      {0.1 - 0.5e-10, 10, ShareBound::kUpper},
      {0.0999999999999996, 10, ShareBound::kUpper},
      {0.03333333333333328, 30, ShareBound::kUpper},
      {0.1, 10, ShareBound::kUpper},
      {0.1 + 1e-7, 10, ShareBound::kUpper},
      {0.5e-9, 1, ShareBound::kZero},
      {2e-9, 1, ShareBound::kFractional},
      {1.0 - 2e-9, 1, ShareBound::kFractional},
      {1.0 - 0.5e-9, 1, ShareBound::kUpper},
      {std::numeric_limits<double>::quiet_NaN(), 10, ShareBound::kZero},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(share_bound(c.share, c.nsel), c.bound) << c.share << " of 1/" << c.nsel;
    EXPECT_EQ(is_fractional(c.share, c.nsel), c.bound == ShareBound::kFractional) << c.share;
  }
}

}  // namespace
}  // namespace dgsel
