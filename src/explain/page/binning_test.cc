/*
 * Checks binning on small inputs whose bins can be worked out by hand: edges and out-of-range
 * values, the limits on the bin count, and the split between all and marked candidates.
 */
#include "explain/page/binning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dgsel {
namespace {

// A value on an inner edge belongs to the bin above it, so -0.5 is in bin 1, while -1e-9 stays
// just below the edge at 0.
TEST(Binning, ValuesFallInTheirBins) {
  const Bins bins{-1.0, 1.0, 4};  // edges -1, -0.5, 0, 0.5, 1
  const struct {
    double value;
    int32_t bin;
  } cases[] = {
      {-1.0, 0}, {-0.75, 0}, {-0.5, 1}, {-1e-9, 1}, {0.0, 2},          {0.49, 2},
      {0.5, 3},  {1.0, 3},   {7.0, 3},  {-7.0, 0},  {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(bins.of(c.value), c.bin) << c.value;
  // Exact comparison works because these edges are exact in binary: -1 + 2 * 1 / 4 = -0.5.
  EXPECT_EQ(bins.edge(0), -1.0);
  EXPECT_EQ(bins.edge(1), -0.5);
  EXPECT_EQ(bins.edge(4), 1.0);
  EXPECT_EQ((Bins{2.0, 2.0, 3}).of(2.0), 0);  // no width: the first bin
}

TEST(Binning, BinCountGrowsWithTheRootOfTheCandidates) {
  const struct {
    int64_t n;
    // The root is rounded up before clamping: 401 gives 20.02 and so 21, while 6 gives 3, raised
    // to 5.
    int32_t bins;
  } cases[] = {{0, 5}, {6, 5}, {30, 6}, {400, 20}, {401, 21}, {1600, 40}, {100000, 40}};
  for (const auto& c : cases) EXPECT_EQ(bin_count(c.n), c.bins) << c.n;
}

TEST(Binning, HistogramCountsEveryAndTheMarkedCandidates) {
  // The first two values are the marked animals'.
  const std::vector<double> values = {0.9, 0.6, 0.1, 0.2, 0.6, 1.0};
  const Extent extent = extent_of(values);
  EXPECT_EQ(extent.least, 0.1);
  EXPECT_EQ(extent.largest, 1.0);
  const Histogram h = histogram_of(values, 2, Bins{0.0, 1.0, 2});
  // Only 0.1 and 0.2 lie below 0.5; 1.0 equals the upper end and counts in the last bin.
  EXPECT_EQ(h.all, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(h.marked, (std::vector<int32_t>{0, 2}));
  EXPECT_DOUBLE_EQ(h.mean_all, 3.4 / 6);
  EXPECT_DOUBLE_EQ(h.mean_marked, 0.75);
  const Histogram none = histogram_of(values, 0, Bins{0.0, 1.0, 2});
  EXPECT_EQ(none.marked, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(none.mean_marked, 0.0);
}

TEST(Binning, DensityCountsPairsOnTheGrid) {
  const std::vector<double> x = {0.9, 0.1, 0.1, 0.6};
  const std::vector<double> y = {5.0, 1.0, 1.5, 3.0};
  const Density d = density_of(x, y, 1, Bins{0.0, 1.0, 2}, Bins{0.0, 6.0, 3});
  // Rows from the lowest y: cell (x bin, y bin) at y bin * 2 + x bin.
  EXPECT_EQ(d.all, (std::vector<int32_t>{2, 0, 0, 1, 0, 1}));
  // The one marked pair, (0.9, 5.0), has x bin 1 and y bin 2, hence cell 2 * 2 + 1 = 5.
  EXPECT_EQ(d.marked, (std::vector<int32_t>{0, 0, 0, 0, 0, 1}));
}

}  // namespace
}  // namespace dgsel
