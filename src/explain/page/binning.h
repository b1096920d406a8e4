// Candidates counted into bins, so that a chart of 100000 candidates draws a few hundred
// shapes: one trait's values per group, and pairs of values on a grid.
#ifndef DGSEL_EXPLAIN_PAGE_BINNING_H_
#define DGSEL_EXPLAIN_PAGE_BINNING_H_

#include <cstdint>
#include <span>
#include <vector>

namespace dgsel {

// `count` equal bins over [low, high].
struct Bins {
  double low = 0.0;
  double high = 1.0;
  int32_t count = 1;

  // The bin of a value: high itself falls in the last bin, a value outside (or NaN) in the
  // nearer end one.
  int32_t of(double value) const;
  // The lower edge of bin k; edge(count) is high.
  double edge(int32_t k) const;
};

// How many bins show `n` values: about the square root of n, between 5 and 40.
int32_t bin_count(int64_t n);

// The least and the largest of the values (0 and 0 for none).
struct Extent {
  double least = 0.0;
  double largest = 0.0;
};
Extent extent_of(std::span<const double> values);

// One trait's values in one group, the first `marked` of them the marked animals'.
struct Histogram {
  Bins bins;
  std::vector<int32_t> all;     // per bin: every candidate
  std::vector<int32_t> marked;  // per bin: the marked ones
  double mean_all = 0.0;
  double mean_marked = 0.0;  // 0 when none is marked
};
Histogram histogram_of(std::span<const double> values, int32_t marked, Bins bins);

// Pairs (x[i], y[i]) on a grid of x.count by y.count cells, the first `marked` pairs the
// marked animals'. Cell (i, j) of x bin i and y bin j is at j * x.count + i.
struct Density {
  Bins x;
  Bins y;
  std::vector<int32_t> all;
  std::vector<int32_t> marked;
};
Density density_of(std::span<const double> x, std::span<const double> y, int32_t marked,
                   Bins x_bins, Bins y_bins);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PAGE_BINNING_H_
