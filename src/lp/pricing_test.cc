/*
 * Checks that pricing by pieces picks the same position as one scan of the whole row. Hand-written
 * rows pin down the tie rules at every split point, then random rows full of ties compare
 * PricingTable with chkopt, both after a full pricing and after a long run of single flag changes.
 * The last tests cover the arithmetic that sizes chunks and divides items among parts.
 */
#include "lp/pricing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lp/kernels.h"

namespace dgsel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct SplitCase {
  std::string name;
  std::vector<double> dj;
  std::vector<int32_t> iatub;
  int32_t kin;  // -1: no position qualifies
};

// Each row is scanned in two pieces, split before every position in turn: the split must
// never move the pick away from the one the rules give for the whole row.
TEST(PricingPieces, EverySplitKeepsTheTieRules) {
  // Flag 1 means at the upper bound. In the third row, 2 at an upper bound is taken first, 1 at a
  // lower bound has the wrong sign, and -2 at a lower bound replaces the pick because an equal
  // magnitude is enough there, so kin is 2.
  const std::vector<SplitCase> cases = {
      {"equal magnitudes at lower bounds: the last wins", {-2, -2, -1}, {0, 0, 0}, 1},
      {"equal magnitudes at upper bounds: the first wins", {1, 2, 2}, {1, 1, 1}, 1},
      {"upper then lower of equal magnitude: the lower one", {2, 1, -2}, {1, 0, 0}, 2},
      {"lower then upper of equal magnitude: the lower one", {-2, 2, 1}, {0, 1, 1}, 0},
      {"a larger upper after lower ones", {-2, -2, 3}, {0, 0, 1}, 2},
      {"zero dj at lower bounds: the last zero", {0, 1, -0.0}, {0, 0, 0}, 2},
      {"zeros at lower bounds before an improving one", {0, -0.0, -1}, {0, 0, 0}, 2},
      {"zero dj at an upper bound never qualifies", {0, 0, 1}, {1, 1, 0}, -1},
      {"NaN never wins, wherever it stands", {kNaN, -1, kNaN, -1, kNaN}, {0, 0, 1, 0, 0}, 3},
      {"infinite magnitudes tie like finite ones", {kInf, -kInf, kInf}, {1, 0, 1}, 1},
      {"an infinite upper first, then none as large", {kInf, -5, kInf}, {1, 0, 1}, 0},
      {"wrong-signed dj never qualify", {4, -4, kNaN}, {0, 1, 0}, -1},
  };
  for (const SplitCase& c : cases) {
    const int32_t n = static_cast<int32_t>(c.dj.size());
    // Splits 0 and n leave one piece empty. Its pick keeps kin -1, which combine must ignore.
    for (int32_t split = 0; split <= n; ++split) {
      PricingPick pick = price_positions(c.dj.data(), c.iatub.data(), 0, split);
      combine(pick, price_positions(c.dj.data(), c.iatub.data(), split, n));
      EXPECT_EQ(pick.kin, c.kin) << c.name << ", split before " << split;
    }
  }
}

// Values drawn from a few magnitudes, so that ties are everywhere, with signed zeros,
// infinities and NaNs among them.
std::vector<double> tied_reduced_costs(std::mt19937_64& rng, int32_t n) {
  // Listing -2 and 2 twice makes them twice as likely as the other values, which adds ties at a
  // magnitude below the largest.
  static const double kValues[] = {-3, -2, -2, -1, -1e-8, -0.9e-8, -0.0, 0.0,
                                   1,  2,  2,  3,  kNaN,  -kInf,   kInf};
  // The distribution includes both of its ends, hence the - 1.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kValues)) - 1);
  std::vector<double> dj(n);
  for (double& d : dj) d = kValues[pick(rng)];
  return dj;
}

std::vector<int32_t> random_flags(std::mt19937_64& rng, int32_t n) {
  std::bernoulli_distribution upper(0.4);
  std::vector<int32_t> iatub(n);
  for (int32_t& f : iatub) f = upper(rng) ? 1 : 0;
  return iatub;
}

TEST(PricingTable, SegmentsAndChunksChooseWhatChkoptChooses) {
  std::mt19937_64 rng(11);
  // Sizes are mostly no multiple of the segment length, so the shorter last segment is exercised
  // too.
  std::uniform_int_distribution<int32_t> size(1, 50 * kPricingSegment);
  std::uniform_int_distribution<int32_t> chunk(1, 16);
  for (int trial = 0; trial < 400; ++trial) {
    const int32_t n = size(rng);
    const std::vector<double> dj = tied_reduced_costs(rng, n);
    const std::vector<int32_t> iatub = random_flags(rng, n);
    int32_t iopt = -1;
    // Both kin variables start from the same odd value, so a row where nothing qualifies also
    // shows that neither way writes to kin.
    int32_t kin = 7777;
    chkopt(n, dj.data(), iatub.data(), iopt, kin, kLpTol);
    const int32_t segments = chunk(rng);
    PricingTable table(n, segments);
    table.price_all(dj.data(), iatub.data());
    int32_t table_iopt = -1;
    int32_t table_kin = 7777;
    table.choose(table_iopt, table_kin, kLpTol);
    const std::string where = "trial " + std::to_string(trial) + ", " + std::to_string(n) +
                              " positions, chunks of " + std::to_string(segments) + " segments";
    EXPECT_EQ(table_kin, kin) << where;
    EXPECT_EQ(table_iopt, iopt) << where;
  }
}

TEST(PricingTable, APricedAgainSegmentFollowsABoundFlip) {
  std::mt19937_64 rng(12);
  // Gives 38 segments, the last with 7 positions. In chunks of 5 that makes 8 chunks, the last
  // with 3 segments, so flips also reach a short segment and a short chunk.
  const int32_t n = 37 * kPricingSegment + 7;
  const std::vector<double> dj = tied_reduced_costs(rng, n);
  std::vector<int32_t> iatub = random_flags(rng, n);
  PricingTable table(n, 5);
  table.price_all(dj.data(), iatub.data());
  std::uniform_int_distribution<int32_t> position(0, n - 1);
  for (int flip = 0; flip < 300; ++flip) {
    const int32_t k = position(rng);
    // The table keeps picks but no flags, so the flag has to change before price_again reads it.
    iatub[k] = 1 - iatub[k];
    table.price_again(dj.data(), iatub.data(), k);
    int32_t iopt = -1;
    int32_t kin = -1;
    chkopt(n, dj.data(), iatub.data(), iopt, kin, kLpTol);
    int32_t table_iopt = -1;
    int32_t table_kin = -1;
    table.choose(table_iopt, table_kin, kLpTol);
    // The table is carried from flip to flip, so a wrong pick could spoil later rounds; ASSERT
    // stops at the first mismatch.
    ASSERT_EQ(table_kin, kin) << "after flip " << flip << " at " << k;
    ASSERT_EQ(table_iopt, iopt) << "after flip " << flip << " at " << k;
  }
}

TEST(ChunkSegments, FullChunksForLargeRowsAndFourChunksPerThreadOtherwise) {
  EXPECT_EQ(chunk_segments(100000, 8), 16);
  EXPECT_EQ(chunk_segments(100000, 1), 16);
  // 20 segments, 2 threads: 8 chunks of 2 segments; with 8 threads one segment each.
  EXPECT_EQ(chunk_segments(20 * kPricingSegment, 2), 2);
  // 20 segments over 4 x 8 wanted chunks divide to 0, which is raised to 1.
  EXPECT_EQ(chunk_segments(20 * kPricingSegment, 8), 1);
  EXPECT_EQ(chunk_segments(1, 3), 1);
}

TEST(PartOf, PartsCoverTheItemsInOrder) {
  // With fewer items than parts some ranges are empty, such as 1 item in 8 parts, and 0 items
  // leave every range empty.
  for (int32_t n : {0, 1, 2, 7, 100}) {
    for (int32_t parts : {1, 2, 3, 8}) {
      int32_t next = 0;
      for (int32_t p = 0; p < parts; ++p) {
        const ItemRange range = part_of(n, parts, p);
        EXPECT_EQ(range.first, next) << n << " items, part " << p << " of " << parts;
        EXPECT_LE(range.first, range.last) << n << " items, part " << p << " of " << parts;
        // Rounding down may add at most one item to a part: 7 items in 3 parts come out as 2, 2
        // and 3.
        EXPECT_LE(range.last - range.first, n / parts + 1) << n << " items in " << parts;
        next = range.last;
      }
      EXPECT_EQ(next, n) << n << " items in " << parts << " parts";
    }
  }
}

}  // namespace
}  // namespace dgsel
