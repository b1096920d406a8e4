#include "explain/infeasible/nearest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "explain/infeasible/reach.h"
#include "lp/test_candidates.h"

namespace dgsel {
namespace {

using testing::Candidates;

struct Solved {
  TraitReaches reaches;
  NearestPoint point;
};

Solved solve(const Candidates& cand, int32_t iterations_per_row = 100000) {
  std::vector<double> flat;
  std::vector<int32_t> ids;
  const SelectionInput input = cand.input(flat, ids);
  SolverContext context;
  context.iterations_per_row = iterations_per_row;
  Solved solved;
  solved.reaches = reach_of_traits(input, trait_spreads(input));
  solved.point = nearest_point(input, solved.reaches, context);
  return solved;
}

// One group of four, two to select: one trait's EBVs as given, the other's 0, 1, 2, 3.
Candidates one_trait(const std::vector<double>& values) {
  Candidates cand{1, {1, 0}, 1, {4, 0}, {2, 0}, {}};
  for (size_t i = 0; i < values.size(); ++i) cand.ebv.push_back({values[i], double(i)});
  return cand;
}

TEST(Reach, ExtremesOfTheSharesAndSpreadByHand) {
  const struct {
    std::vector<double> values;
    double low, high, spread;
  } cases[] = {
      {{2, 4, -1, 1}, 0.0, 3.0, std::sqrt(3.25)},
      {{1, 1, 1, 5}, 1.0, 3.0, std::sqrt(3.0)},  // ties with the cut: any of them
      {{0.1, 0.1, 0.1, 0.1}, 0.1, 0.1, 0.0},     // all equal: no spread, not its rounding
      {{-3, -2, -5, -4}, -4.5, -2.5, std::sqrt(1.25)},
  };
  for (const auto& c : cases) {
    const TraitReach reach = solve(one_trait(c.values)).reaches[0];
    EXPECT_DOUBLE_EQ(reach.low, c.low) << c.values[0];
    EXPECT_DOUBLE_EQ(reach.high, c.high) << c.values[0];
    EXPECT_DOUBLE_EQ(reach.spread, c.spread) << c.values[0];
    EXPECT_EQ(reach.unit(), c.spread > 0.0 ? c.spread : 1.0);
  }
}

// Two groups and 20 traits: 22 rows, one more than any selection LP has. Desired gains
// (1, 0, ..., 0); trait t >= 2 is t times trait 2, whose EBVs are all above the base. Every
// response of trait 1 at the lowest trait-2 shares is >= 0, so k = response(1) zeroes its
// term, and each trait t >= 2 adds t response(2) / (t sd2) = response(2) / sd2: the nearest
// point takes each group's lowest trait-2 EBVs.
TEST(Nearest, TwentyTraitsOfTwoGroupsInTwentyTwoRows) {
  Candidates cand{0, std::vector<double>(20, 0.0), 1, {6, 8}, {2, 3}, {}};
  cand.dgain[0] = 1.0;
  const double trait1[] = {2, 1, -1, 0, 3, -2, 1, 2, 3, -1, 0, 4, -3, 1};
  const double trait2[] = {1, 2, 3, 4, 5, 6, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5};
  for (int i = 0; i < 14; ++i) {
    std::vector<double> row = {trait1[i]};
    for (int t = 2; t <= 20; ++t) row.push_back(t * trait2[i]);
    cand.ebv.push_back(row);
  }
  const Solved s = solve(cand);
  ASSERT_TRUE(s.point.solved);
  const double response2 = ((1.0 + 2.0) / 2 + (0.5 + 1.5 + 2.5) / 3) / 2;
  const double response1 = ((2.0 + 1.0) / 2 + (1.0 + 2.0 + 3.0) / 3) / 2;
  EXPECT_NEAR(s.point.response[0], response1, 1e-12);
  EXPECT_NEAR(s.point.multiple, response1, 1e-12);
  for (int t = 2; t <= 20; ++t) {
    EXPECT_NEAR(s.point.response[t - 1], t * response2, 1e-11) << t;
  }
}

// The bounds of the multiple and the deviations follow the gains' scale: gains 1e12 times
// smaller or larger reach the same responses, with the multiple scaled back.
TEST(Nearest, SameResponsesWhateverTheScaleOfTheGains) {
  for (const double scale : {1.0e-12, 1.0, 1.0e12}) {
    Candidates cand = one_trait({2, 4, -1, 1});
    for (auto& row : cand.ebv) row[1] += 1.0;
    cand.dgain = {scale, 0.0};
    const Solved s = solve(cand);
    ASSERT_TRUE(s.point.solved) << scale;
    // Every trait-1 response is >= 0, so k = response(1) / scale zeroes trait 1's term, and
    // the least trait-2 response, 1.5, takes the first two candidates (trait 2: 1 and 2):
    // responses (3, 1.5).
    EXPECT_NEAR(s.point.response[0], 3.0, 1e-12) << scale;
    EXPECT_NEAR(s.point.response[1], 1.5, 1e-12) << scale;
    EXPECT_NEAR(s.point.multiple * scale, 3.0, 1e-12) << scale;
    ASSERT_EQ(s.point.shares.size(), 4u);
    EXPECT_NEAR(s.point.shares[0], 0.5, 1e-12);
    EXPECT_NEAR(s.point.shares[1], 0.5, 1e-12);
  }
}

// Gains 1e600 apart: trait 2's term alone pins the multiple down to k = 1 / 1e300 (its EBVs
// are all 1), where trait 1's target k x 1e-300 is 0 to any precision; the nearest point holds
// trait 1 at 0 with its EBVs -1 and 1. Scaled by the trait that lets the multiple go farthest,
// trait 1, the multiple's coefficient in trait 2's row overflowed.
TEST(Nearest, GainsFarApartTakeTheMultipleFromTheTraitThatPinsItDown) {
  Candidates cand = one_trait({2, 4, -1, 1});
  for (auto& row : cand.ebv) row[1] = 1.0;
  cand.dgain = {1e-300, 1e300};
  const Solved s = solve(cand);
  ASSERT_TRUE(s.point.solved);
  EXPECT_NEAR(s.point.multiple * 1e300, 1.0, 1e-12);
  EXPECT_NEAR(s.point.response[0], 0.0, 1e-12);
  EXPECT_NEAR(s.point.response[1], 1.0, 1e-12);
  ASSERT_EQ(s.point.shares.size(), 4u);
  EXPECT_NEAR(s.point.shares[2], 0.5, 1e-12);
  EXPECT_NEAR(s.point.shares[3], 0.5, 1e-12);
}

// What the LP cannot be built for, and a solve that fails, leave no point.
TEST(Nearest, NoPointWithoutFiniteBoundsOrWhenTheSolverFails) {
  const struct {
    const char* what;
    std::vector<double> dgain;
    double trait2;  // every candidate's EBV
    int32_t iterations_per_row;
  } cases[] = {
      {"a gain so small that the multiple's bound overflows", {1.0e-310, 0}, 1, 100000},
      {"a trait without spread so far out that its deviation's bound overflows",
       {1, 0},
       1e308,
       100000},
      {"an iteration limit", {1, 0}, 1, 0},
  };
  for (const auto& c : cases) {
    Candidates cand = one_trait({2, 4, -1, 1});
    for (auto& row : cand.ebv) row[1] = c.trait2;
    cand.dgain = c.dgain;
    const Solved s = solve(cand, c.iterations_per_row);
    EXPECT_FALSE(s.point.solved) << c.what;
  }
}

}  // namespace
}  // namespace dgsel
