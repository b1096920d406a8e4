#include "explain/figures/trait_spread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lp/test_candidates.h"

namespace dgsel {
namespace {

TEST(TraitSpreads, EachGroupsStandardDeviationAveragedAsTheResponsesAre) {
  // Trait 1: males 1, 3 (sd 1), females 2, 2, 8 (sd sqrt(8)). Trait 2: 0.1 everywhere, whose
  // sums of squares would leave a rounding residue.
  const testing::Candidates two_groups{
      0, {1, 0}, 1, {2, 3}, {1, 1}, {{1, 0.1}, {3, 0.1}, {2, 0.1}, {2, 0.1}, {8, 0.1}}};
  std::vector<double> flat;
  std::vector<int32_t> ids;
  const TraitSpreads two = trait_spreads(two_groups.input(flat, ids));
  EXPECT_DOUBLE_EQ(two[0], (1.0 + std::sqrt(8.0)) / 2.0);
  EXPECT_EQ(two[1], 0.0);

  // One group: the group's own; equal EBVs in one group only still give the other's half.
  const testing::Candidates one_group{1,      {1, 1}, 1,
                                      {4, 0}, {2, 0}, {{2, 5}, {4, 5}, {-1, 5}, {1, 5}}};
  const TraitSpreads one = trait_spreads(one_group.input(flat, ids));
  EXPECT_DOUBLE_EQ(one[0], std::sqrt(3.25));
  EXPECT_EQ(one[1], 0.0);
  const testing::Candidates half_equal{0,      {1, 1}, 1,
                                       {2, 2}, {1, 1}, {{4, 1}, {4, 1}, {0, 1}, {2, 1}}};
  EXPECT_DOUBLE_EQ(trait_spreads(half_equal.input(flat, ids))[0], 0.5);
}

TEST(TraitSpreads, DeviationsOfATraitWithoutSpreadCountAsTheyStand) {
  EXPECT_EQ(deviation_unit(2.5), 2.5);
  EXPECT_EQ(deviation_unit(0.0), 1.0);
}

}  // namespace
}  // namespace dgsel
