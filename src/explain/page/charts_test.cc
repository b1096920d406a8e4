#include "explain/page/charts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace dgsel {
namespace {

struct Rect {
  double x, y, width, height;
};

// The rectangles of the chart's path of the class (as Bars writes them: M x y h w v h h-w z).
std::vector<Rect> rects_of(const std::string& svg, const std::string& css_class) {
  std::vector<Rect> rects;
  const std::string key = "<path class=\"" + css_class + "\" d=\"";
  const size_t at = svg.find(key);
  if (at == std::string::npos) return rects;
  const char* p = svg.c_str() + at + key.size();
  Rect r{};
  int used = 0;
  while (std::sscanf(p, "M%lf %lfh%lfv%lfh-%*fz%n", &r.x, &r.y, &r.width, &r.height, &used) == 4) {
    rects.push_back(r);
    p += used;
  }
  return rects;
}

// The y pixel of the chart's first line of the class.
double line_y(const std::string& svg, const std::string& css_class) {
  const size_t at = svg.find("<line class=\"" + css_class + "\"");
  double x1 = 0.0, y1 = -1.0;
  if (at != std::string::npos)
    std::sscanf(svg.c_str() + svg.find(" x1=", at), " x1=\"%lf\" y1=\"%lf\"", &x1, &y1);
  return y1;
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

Explanation three_traits() {
  Explanation e;
  e.ntrait = 3;
  e.iref = 1;
  const double dgain[] = {1.0, 0.5, -1.0};
  for (int t = 0; t < 3; ++t) {
    e.traits[t].dgain = dgain[t];
    e.traits[t].desired_ratio = dgain[t];
  }
  return e;
}

// The LP's responses keep the desired ratios exactly, so its bars are the desired gains'
// bars; the marked animals' drift shows; each trait is measured in its own standard deviation.
TEST(Charts, ResponseBarsInStandardDeviations) {
  Explanation e = three_traits();
  const double lp[] = {4.0, 2.0, -4.0};
  const double marked[] = {4.5, 1.0, -4.0};
  for (int t = 0; t < 3; ++t) {
    e.traits[t].lp_response = lp[t];
    e.traits[t].marked_mean = marked[t];
  }
  const double sd[] = {1.0, 2.0, 1.0};
  const std::string svg = response_chart(e, sd);
  const auto desired = rects_of(svg, "des");
  const auto lp_bars = rects_of(svg, "lp");
  const auto marked_bars = rects_of(svg, "mk");
  ASSERT_EQ(desired.size(), 3u) << svg;
  ASSERT_EQ(lp_bars.size(), 3u);
  ASSERT_EQ(marked_bars.size(), 3u);
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(lp_bars[t].x, desired[t].x) << t;
    EXPECT_EQ(lp_bars[t].width, desired[t].width) << t;
  }
  const double per_sd = lp_bars[0].width / 4.0;
  EXPECT_NEAR(lp_bars[1].width, per_sd * 1.0, 0.1);  // 2 over a standard deviation of 2
  EXPECT_NEAR(marked_bars[0].width, per_sd * 4.5, 0.1);
  EXPECT_NEAR(marked_bars[1].width, per_sd * 0.5, 0.1);
  EXPECT_LT(lp_bars[2].x, lp_bars[0].x);  // a negative response extends to the left
  EXPECT_NE(svg.find(">形質1 (基準)</text>"), std::string::npos);
}

TEST(Charts, ReachShowsTheNearestDirectionOnlyOnceFound) {
  Explanation e = three_traits();
  for (int t = 0; t < 3; ++t) {
    e.traits[t].reachable_low = 1.0 + t;
    e.traits[t].reachable_high = 3.0 + t;
    e.traits[t].candidate_mean = 2.0 + t;
    e.traits[t].nearest = 1.5 + t;
  }
  const double sd[] = {1.0, 1.0, 1.0};
  const std::string unsolved = reach_chart(e, sd);
  EXPECT_EQ(rects_of(unsolved, "rng").size(), 3u);
  EXPECT_EQ(count_of(unsolved, "<line class=\"mean\""), 3u);
  EXPECT_TRUE(rects_of(unsolved, "lp").empty());
  e.diagnosis.found = true;
  e.diagnosis.multiple = 2.0;
  const std::string solved = reach_chart(e, sd);
  const auto ranges = rects_of(solved, "rng");
  const auto nearest = rects_of(solved, "lp");
  ASSERT_EQ(nearest.size(), 3u);
  EXPECT_EQ(rects_of(solved, "des").size(), 3u);
  // The nearest response lies within its trait's reachable range: its bar ends inside it.
  for (int t = 0; t < 3; ++t) {
    const double end = nearest[t].x + nearest[t].width;
    EXPECT_GT(end, ranges[t].x) << t;
    EXPECT_LT(end, ranges[t].x + ranges[t].width) << t;
  }
}

TEST(Charts, HistogramBarsAreSharesOfTheirGroup) {
  Histogram h;
  h.bins = Bins{0.0, 4.0, 4};
  h.all = {10, 30, 0, 60};
  h.marked = {0, 1, 0, 3};
  h.mean_all = 2.0;
  h.mean_marked = 3.0;
  const std::string svg = histogram_chart("形質1の分布 (雄)", "形質1の EBV", h);
  const auto all = rects_of(svg, "all");
  const auto marked = rects_of(svg, "mk");
  ASSERT_EQ(all.size(), 3u) << svg;  // no bar for an empty bin
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_NEAR(all[1].height / all[0].height, 3.0, 0.02);
  // Marked: 25 % and 75 % of the marked, against 30 % and 60 % of all.
  EXPECT_NEAR(marked[0].height / all[1].height, 25.0 / 30.0, 0.02);
  EXPECT_NEAR(marked[1].height / all[2].height, 75.0 / 60.0, 0.02);
  // Each marked bar stands inside its bin's bar, on the same base line.
  EXPECT_GT(marked[1].x, all[2].x);
  EXPECT_LT(marked[1].x + marked[1].width, all[2].x + all[2].width);
  EXPECT_EQ(marked[1].y + marked[1].height, all[2].y + all[2].height);
  EXPECT_EQ(count_of(svg, "<line class=\"mall\""), 1u);
  EXPECT_EQ(count_of(svg, "<line class=\"mmk\""), 1u);
  EXPECT_NE(svg.find(">形質1の EBV</text>"), std::string::npos);  // the axis names the trait
}

TEST(Charts, IndexThresholdSeparatesTheMarkedCells) {
  // Index values (y) 0..4 in four rows; the marked animals' lie above 2, the threshold.
  const std::vector<double> x = {0.5, 1.5, 0.5, 1.5, 1.0};
  const std::vector<double> y = {3.5, 2.5, 1.5, 0.5, 0.2};
  const Density d = density_of(x, y, 2, Bins{0.0, 2.0, 2}, Bins{0.0, 4.0, 4});
  const std::string svg = index_chart("選抜指数と形質1の EBV (雄)", "形質1の EBV", d, 2.0);
  const double threshold = line_y(svg, "thr");
  std::vector<Rect> marked, all;
  for (const char level : {'1', '2', '3', '4', '5', '6'}) {
    for (const Rect& r : rects_of(svg, std::string{'m', level})) marked.push_back(r);
    for (const Rect& r : rects_of(svg, std::string{'a', level})) all.push_back(r);
  }
  ASSERT_EQ(marked.size(), 2u) << svg;
  EXPECT_EQ(all.size(), 4u);  // (1.5, 0.5) and (1.0, 0.2) share a cell
  for (const Rect& r : marked) EXPECT_LE(r.y + r.height, threshold + 0.05);
  EXPECT_NE(svg.find(">閾値</text>"), std::string::npos);
  EXPECT_NE(svg.find(">形質1の EBV</text>"), std::string::npos);
  EXPECT_NE(svg.find(">選抜指数</text>"), std::string::npos);
}

}  // namespace
}  // namespace dgsel
