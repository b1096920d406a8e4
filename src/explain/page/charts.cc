#include "explain/page/charts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "explain/page/svg.h"
#include "explain/text/labels.h"

namespace dgsel {
namespace {

// The size of the charts' text (the page's style sheet sets it) and of their titles.
constexpr double kTextPx = 12.0;
constexpr double kTitlePx = 13.0;
// The charts of every trait in rows: at 440 px on a phone of 390 px, text of 12 px shows at
// 10 px.
constexpr int kRowChartWidth = 440;
// The widest trait label the rows give room for.
constexpr double kWidestLabel = 140.0;

std::string trait_label(const Explanation& explanation, int32_t t) {
  std::string label = trait_name(explanation.trait_labels[t], t);
  if (t + 1 == explanation.iref) label += " (基準)";
  return fitted_text(label, kTextPx, kWidestLabel);
}

// Rows of horizontal bars on one axis, one row per trait, `bars` bars a row.
struct RowChart {
  static constexpr double kBarHeight = 7.0;
  static constexpr double kRowGap = 8.0;

  SvgChart svg;
  Area area;
  Scale x;
  int bars;

  double row_top(int32_t t) const { return area.top + t * (bars * kBarHeight + kRowGap) + 4; }
  double row_bottom(int32_t t) const { return row_top(t) + bars * kBarHeight; }
  double bar_top(int32_t t, int b) const { return row_top(t) + b * kBarHeight; }

  // Bar b of trait t's row, from 0 to the value.
  void bar(Bars& into, int32_t t, int b, double value) const {
    into.add(x(0.0), x(value), bar_top(t, b), bar_top(t, b) + kBarHeight - 1);
  }
};

// The frame of a row chart over values from `least` to `largest` (0 always inside): trait
// labels as wide as the widest needs, the axis in standard deviations and the zero line.
RowChart row_chart(std::string_view name, const Explanation& explanation, int bars, Extent values) {
  const int32_t ntrait = explanation.ntrait;
  double labels = 0.0;
  for (int32_t t = 0; t < ntrait; ++t) {
    labels = std::max(labels, text_width(trait_label(explanation, t), kTextPx));
  }
  const double row = bars * RowChart::kBarHeight + RowChart::kRowGap;
  const double left = std::ceil(labels) + 14.0;
  const Area area{left, 36.0, kRowChartWidth - left - 18.0, ntrait * row + 4};
  const Span span = round_span(std::min(values.least, 0.0), std::max(values.largest, 0.0), 5);
  RowChart chart{SvgChart(fitted_text(name, kTitlePx, kRowChartWidth - 16), kRowChartWidth,
                          static_cast<int>(area.bottom() + 40)),
                 area, Scale{span.low, span.high, area.left, area.right()}, bars};
  chart.svg.x_axis(area, chart.x, round_ticks(span.low, span.high, 5),
                   "選抜反応 ÷ 形質の EBV の標準偏差 (SD)");
  for (int32_t t = 0; t < ntrait; ++t) {
    chart.svg.text(area.left - 6, (chart.row_top(t) + chart.row_bottom(t)) / 2 + 4,
                   trait_label(explanation, t), "e");
  }
  chart.svg.line(chart.x(0.0), area.top, chart.x(0.0), area.bottom(), "zero");
  return chart;
}

// Each value divided by its trait's standard deviation (1 for a trait whose EBVs are all
// the same).
double standardized(double value, std::span<const double> sd, int32_t t) {
  const double s = sd[t];
  return s > 0.0 && std::isfinite(s) ? value / s : value;
}

Extent extent_of_values(std::initializer_list<double> values, Extent so_far) {
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    so_far.least = std::min(so_far.least, v);
    so_far.largest = std::max(so_far.largest, v);
  }
  return so_far;
}

// A share of a total, in per cent (0 of nothing).
double percent(int32_t count, int64_t total) {
  return total > 0 ? 100.0 * count / static_cast<double>(total) : 0.0;
}

int64_t sum_of(const std::vector<int32_t>& counts) {
  int64_t sum = 0;
  for (const int32_t c : counts) sum += c;
  return sum;
}

// Grid cells shaded in `kLevels` steps by their count's share of the largest, the square
// root of it so that thin cells still show; one path per step, classes prefix + step.
constexpr int kLevels = 6;

void shaded_cells(SvgChart& svg, const Density& density, const std::vector<int32_t>& counts,
                  const Scale& x, const Scale& y, std::string_view prefix) {
  const int32_t most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  if (most == 0) return;
  std::array<Bars, kLevels> levels;
  for (int32_t j = 0; j < density.y.count; ++j) {
    for (int32_t i = 0; i < density.x.count; ++i) {
      const int32_t count = counts[static_cast<size_t>(j) * density.x.count + i];
      if (count == 0) continue;
      const double share = std::sqrt(static_cast<double>(count) / most);
      const int level = std::clamp(static_cast<int>(std::ceil(share * kLevels)), 1, kLevels);
      levels[level - 1].add(x(density.x.edge(i)), x(density.x.edge(i + 1)), y(density.y.edge(j)),
                            y(density.y.edge(j + 1)));
    }
  }
  for (int level = 1; level <= kLevels; ++level) {
    svg.bars(levels[level - 1], std::string(prefix) + std::to_string(level));
  }
}

}  // namespace

std::string response_chart(const Explanation& explanation, std::span<const double> sd) {
  const int32_t ntrait = explanation.ntrait;
  const double reference = explanation.traits[explanation.iref - 1].lp_response;
  Extent values;
  for (int32_t t = 0; t < ntrait; ++t) {
    const TraitFigures& f = explanation.traits[t];
    values =
        extent_of_values({standardized(reference * f.desired_ratio, sd, t),
                          standardized(f.lp_response, sd, t), standardized(f.marked_mean, sd, t)},
                         values);
  }
  RowChart chart = row_chart("形質ごとの選抜反応: 希望・LP・S印の個体", explanation, 3, values);
  Bars desired, lp, marked;
  for (int32_t t = 0; t < ntrait; ++t) {
    const TraitFigures& f = explanation.traits[t];
    chart.bar(desired, t, 0, standardized(reference * f.desired_ratio, sd, t));
    chart.bar(lp, t, 1, standardized(f.lp_response, sd, t));
    chart.bar(marked, t, 2, standardized(f.marked_mean, sd, t));
  }
  chart.svg.bars(desired, "des");
  chart.svg.bars(lp, "lp");
  chart.svg.bars(marked, "mk");
  return chart.svg.finish();
}

std::string reach_chart(const Explanation& explanation, std::span<const double> sd) {
  const int32_t ntrait = explanation.ntrait;
  const bool nearest = explanation.diagnosis.found;
  const double multiple = explanation.diagnosis.multiple;
  Extent values;
  for (int32_t t = 0; t < ntrait; ++t) {
    const TraitFigures& f = explanation.traits[t];
    values = extent_of_values(
        {standardized(f.reachable_low, sd, t), standardized(f.reachable_high, sd, t),
         standardized(f.candidate_mean, sd, t)},
        values);
    if (nearest) {
      values = extent_of_values(
          {standardized(multiple * f.dgain, sd, t), standardized(f.nearest, sd, t)}, values);
    }
  }
  RowChart chart = row_chart("到達できる範囲と最も近い到達可能点", explanation, 2, values);
  Bars ranges, desired, found;
  for (int32_t t = 0; t < ntrait; ++t) {
    const TraitFigures& f = explanation.traits[t];
    ranges.add(chart.x(standardized(f.reachable_low, sd, t)),
               chart.x(standardized(f.reachable_high, sd, t)), chart.row_top(t) - 2,
               chart.row_bottom(t) + 1);
    if (nearest) {
      chart.bar(desired, t, 0, standardized(multiple * f.dgain, sd, t));
      chart.bar(found, t, 1, standardized(f.nearest, sd, t));
    }
  }
  chart.svg.bars(ranges, "rng");
  chart.svg.bars(desired, "des");
  chart.svg.bars(found, "lp");
  for (int32_t t = 0; t < ntrait; ++t) {
    const double mean = chart.x(standardized(explanation.traits[t].candidate_mean, sd, t));
    chart.svg.line(mean, chart.row_top(t) - 3, mean, chart.row_bottom(t) + 2, "mean");
  }
  return chart.svg.finish();
}

std::string histogram_chart(std::string_view name, std::string_view x_label,
                            const Histogram& histogram) {
  constexpr int kWidth = 280;
  const Area area{46.0, 40.0, 220.0, 110.0};
  SvgChart svg(fitted_text(name, kTitlePx, kWidth - 16), kWidth, 192);
  const Bins& bins = histogram.bins;
  const int64_t all = sum_of(histogram.all);
  const int64_t marked = sum_of(histogram.marked);
  double highest = 0.0;
  for (int32_t k = 0; k < bins.count; ++k) {
    highest =
        std::max({highest, percent(histogram.all[k], all), percent(histogram.marked[k], marked)});
  }
  const Span y_span = round_span(0.0, highest, 4);
  const Scale x{bins.low, bins.high, area.left, area.right()};
  const Scale y{0.0, y_span.high, area.bottom(), area.top};
  svg.y_axis(area, y, round_ticks(0.0, y_span.high, 4), "割合 (%)");
  svg.x_axis(area, x, round_ticks(bins.low, bins.high, 4),
             fitted_text(x_label, kTextPx, kWidth - 16));
  Bars all_bars, marked_bars;
  for (int32_t k = 0; k < bins.count; ++k) {
    const double left = x(bins.edge(k));
    const double right = x(bins.edge(k + 1));
    if (histogram.all[k] > 0) {
      all_bars.add(left, right, y(0.0), y(percent(histogram.all[k], all)));
    }
    // Narrower, so that every candidates' bar still shows around the marked one.
    const double inset = (right - left) * 0.2;
    if (histogram.marked[k] > 0) {
      marked_bars.add(left + inset, right - inset, y(0.0), y(percent(histogram.marked[k], marked)));
    }
  }
  svg.bars(all_bars, "all");
  svg.bars(marked_bars, "mk");
  svg.line(x(histogram.mean_all), area.top, x(histogram.mean_all), area.bottom(), "mall");
  if (marked > 0) {
    svg.line(x(histogram.mean_marked), area.top, x(histogram.mean_marked), area.bottom(), "mmk");
  }
  return svg.finish();
}

std::string index_chart(std::string_view name, std::string_view x_label, const Density& density,
                        double threshold) {
  // Two of them side by side on A4, one unscaled on a phone.
  constexpr int kWidth = 340;
  const Area area{56.0, 40.0, 268.0, 200.0};
  SvgChart svg(fitted_text(name, kTitlePx, kWidth - 16), kWidth, 286);
  const Scale x{density.x.low, density.x.high, area.left, area.right()};
  const Scale y{density.y.low, density.y.high, area.bottom(), area.top};
  svg.y_axis(area, y, round_ticks(density.y.low, density.y.high, 5), "選抜指数");
  svg.x_axis(area, x, round_ticks(density.x.low, density.x.high, 5),
             fitted_text(x_label, kTextPx, kWidth - 16));
  shaded_cells(svg, density, density.all, x, y, "a");
  shaded_cells(svg, density, density.marked, x, y, "m");
  svg.line(area.left, y(threshold), area.right(), y(threshold), "thr");
  svg.text(area.left + 4, y(threshold) - 4, "閾値");
  return svg.finish();
}

}  // namespace dgsel
