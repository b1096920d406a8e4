/*
 * Checks scale_rows on tiny systems stored by columns, comparing doubles exactly instead of within
 * a tolerance. That works because every finite quotient is exact: the divisor is 1, the dividend
 * is 0, or the two differ by a power of two, as in 0.002 / 0.001 = 2. A table varies row 1 beside
 * a fixed row 0, and a one-row system covers the case where no maximum is taken.
 */
#include "lp/scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace dgsel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ScaleCase {
  std::string name;
  std::vector<double> row;  // coefficients of row 1 (0-based), two columns
  double rhs;
  double scale;
  std::vector<double> scaled_row;
  double scaled_rhs;
};

TEST(ScaleRows, DividesEveryRowButTheFirstByItsLargestMagnitude) {
  const std::vector<ScaleCase> cases = {
      {"largest magnitude 0.001 multiplies the row by 1000",
       {0.001, -0.0005},
       0.002,
       0.001,
       {1.0, -0.5},
       2.0},
      {"a negative coefficient can be the largest", {-0.004, 0.002}, 0.0, 0.004, {-1.0, 0.5}, 0.0},
      {"an all-zero row keeps factor 1", {0.0, 0.0}, 0.0, 1.0, {0.0, 0.0}, 0.0},
      {"an all-zero row keeps its right-hand side", {0.0, -0.0}, 3.0, 1.0, {0.0, -0.0}, 3.0},
      {"a NaN before the largest does not count", {kNaN, 0.5}, 1.0, 0.5, {kNaN, 1.0}, 2.0},
      {"a NaN after the largest does not count", {0.5, kNaN}, 1.0, 0.5, {1.0, kNaN}, 2.0},
  };
  for (const ScaleCase& c : cases) {
    // Row 0 has coefficients 5 and -5 and stays as it is.
    std::vector<double> amat = {5.0, c.row[0], -5.0, c.row[1]};
    std::vector<double> rhs = {5.0, c.rhs};
    std::vector<double> scale(2);
    scale_rows(2, 2, amat.data(), rhs.data(), scale.data());
    EXPECT_EQ(scale[0], 1.0) << c.name;
    EXPECT_EQ(scale[1], c.scale) << c.name;
    EXPECT_EQ(amat[0], 5.0) << c.name;
    EXPECT_EQ(amat[2], -5.0) << c.name;
    EXPECT_EQ(rhs[0], 5.0) << c.name;
    EXPECT_EQ(rhs[1], c.scaled_rhs) << c.name;
    // Row 1 is the odd entries, since column j fills indices 2j and 2j + 1.
    for (int j = 0; j < 2; ++j) {
      const double got = amat[2 * j + 1];
      // NaN compares unequal even to itself, so it needs its own check.
      if (std::isnan(c.scaled_row[j])) {
        EXPECT_TRUE(std::isnan(got)) << c.name;
      } else {
        EXPECT_EQ(got, c.scaled_row[j]) << c.name << ", column " << j;
        // 0.0 equals -0.0, so only the sign bit shows that a zero kept its sign.
        EXPECT_EQ(std::signbit(got), std::signbit(c.scaled_row[j])) << c.name;
      }
    }
  }
}

// With one row the loops from row 1 never run; dividing by the row's maximum would have turned
// 0.003 into 1.
TEST(ScaleRows, FirstRowIsNeverScaledEvenWhenTiny) {
  std::vector<double> amat = {0.001, 0.003};
  std::vector<double> rhs = {0.002};
  std::vector<double> scale(1);
  scale_rows(2, 1, amat.data(), rhs.data(), scale.data());
  EXPECT_EQ(amat, (std::vector<double>{0.001, 0.003}));
  EXPECT_EQ(rhs[0], 0.002);
}

}  // namespace
}  // namespace dgsel
