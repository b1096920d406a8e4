/*
 * Sorts values into equal-width bins and counts them, singly for histograms and in pairs for
 * density grids. Both counters place values through Bins::of, which returns a valid bin for any
 * double when count is at least 1, so the counts are indexed without further checks. Animals are
 * told apart by position alone: the marked ones must come first.
 */
#include "explain/page/binning.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dgsel {

int32_t Bins::of(double value) const {
  // The negated comparison also catches NaN, which must not reach the integer cast below.
  if (!(value > low) || !(high > low)) return 0;
  if (!(value < high)) return count - 1;
  // With bins -1 to 1 and count 4, 0.49 gives 1.49 / 2 * 4 = 2.98, so bin 2.
  const auto bin = static_cast<int32_t>((value - low) / (high - low) * count);
  // Rounding just below `high` could otherwise yield `count`, one past the end.
  return std::min(bin, count - 1);
}

double Bins::edge(int32_t k) const {
  if (k == count) return high;
  return low + (high - low) * k / count;
}

int32_t bin_count(int64_t n) {
  const auto root = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  return std::clamp(root, 5, 40);
}

Extent extent_of(std::span<const double> values) {
  if (values.empty()) return {};
  const auto [least, largest] = std::minmax_element(values.begin(), values.end());
  return {*least, *largest};
}

Histogram histogram_of(std::span<const double> values, int32_t marked, Bins bins) {
  Histogram h;
  h.bins = bins;
  h.all.assign(static_cast<size_t>(bins.count), 0);
  h.marked.assign(static_cast<size_t>(bins.count), 0);
  double sum_all = 0.0;
  double sum_marked = 0.0;
  for (size_t i = 0; i < values.size(); ++i) {
    const int32_t bin = bins.of(values[i]);
    ++h.all[bin];
    sum_all += values[i];
    if (static_cast<int64_t>(i) < marked) {
      ++h.marked[bin];
      sum_marked += values[i];
    }
  }
  if (!values.empty()) h.mean_all = sum_all / static_cast<double>(values.size());
  // Divides by `marked` itself, so `marked` must not exceed the number of values.
  if (marked > 0) h.mean_marked = sum_marked / marked;
  return h;
}

Density density_of(std::span<const double> x, std::span<const double> y, int32_t marked,
                   Bins x_bins, Bins y_bins) {
  Density d{x_bins, y_bins, {}, {}};
  const size_t cells = static_cast<size_t>(x_bins.count) * static_cast<size_t>(y_bins.count);
  d.all.assign(cells, 0);
  d.marked.assign(cells, 0);
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    const int32_t cell = y_bins.of(y[i]) * x_bins.count + x_bins.of(x[i]);
    ++d.all[cell];
    if (static_cast<int64_t>(i) < marked) ++d.marked[cell];
  }
  return d;
}

}  // namespace dgsel
