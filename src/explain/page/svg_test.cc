#include "explain/page/svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace dgsel {
namespace {

TEST(Svg, RoundTicksCoverTheRange) {
  const struct {
    double low, high;
    int count;
    std::vector<double> ticks;
    int decimals;
  } cases[] = {
      {0.0, 100.0, 4, {0, 20, 40, 60, 80, 100}, 0},
      {-15.2, 25.1, 4, {-10, 0, 10, 20}, 0},
      {0.0, 1.0, 5, {0, 0.2, 0.4, 0.6, 0.8, 1.0}, 1},
      {-0.9, 0.6, 4, {-0.5, 0, 0.5}, 1},
      {5.0, 5.0, 4, {4.6, 4.8, 5.0, 5.2, 5.4}, 1},  // one value: a tenth on each side
      {0.0, 0.0, 2, {-1, 0, 1}, 0},
  };
  for (const auto& c : cases) {
    const Ticks ticks = round_ticks(c.low, c.high, c.count);
    ASSERT_EQ(ticks.values.size(), c.ticks.size()) << c.low << ' ' << c.high;
    for (size_t k = 0; k < c.ticks.size(); ++k) {
      EXPECT_NEAR(ticks.values[k], c.ticks[k], 1e-12) << c.low << ' ' << c.high << ' ' << k;
    }
    EXPECT_EQ(ticks.decimals, c.decimals) << c.low << ' ' << c.high;
  }
}

// Where no round step serves the range the axis shows its two ends: a width beyond the
// doubles, one that rounds to a step of 0, EBVs near 1e18 that differ in their last places
// (multiples of the step no longer an integer apart), more ticks than any axis has room for.
// Large values that a step still counts keep their round ticks.
TEST(Svg, RoundTicksFallBackToTheEndsWhereNoStepServes) {
  const double most = std::numeric_limits<double>::max();
  const double least = std::numeric_limits<double>::denorm_min();
  const struct {
    double low, high;
    int count;
    std::vector<double> ticks;
    int decimals;
  } cases[] = {
      {1e18, 1e18 + 256, 4, {1e18, 1e18 + 256}, 0},
      {-1e18 - 512, -1e18, 6, {-1e18 - 512, -1e18}, 0},
      {1e300, 1e300 * (1 + 4e-16), 5, {1e300, 1e300 * (1 + 4e-16)}, 0},
      {-most, most, 4, {-most, most}, 0},
      {0.0, least, 6, {0.0, least}, 324},
      {0.0, 1.0, 100000, {0.0, 1.0}, 0},
      {0x1p60, 0x1p60, 4, {1.05e18, 1.1e18, 1.15e18, 1.2e18, 1.25e18}, 0},  // a tenth on each side
      {1e18, 1e18 + 1e4, 4, {1e18, 1e18 + 2e3, 1e18 + 4e3, 1e18 + 6e3, 1e18 + 8e3, 1e18 + 1e4}, 0},
  };
  for (const auto& c : cases) {
    const Ticks ticks = round_ticks(c.low, c.high, c.count);
    ASSERT_EQ(ticks.values.size(), c.ticks.size()) << c.low << ' ' << c.high << ' ' << c.count;
    for (size_t k = 0; k < c.ticks.size(); ++k) {
      EXPECT_NEAR(ticks.values[k], c.ticks[k], 1e-15 * std::fabs(c.ticks[k]))
          << c.low << ' ' << c.high << ' ' << k;
    }
    EXPECT_EQ(ticks.decimals, c.decimals) << c.low << ' ' << c.high;
    const Span span = round_span(c.low, c.high, c.count);
    EXPECT_LE(span.low, ticks.values.front()) << c.low << ' ' << c.high;
    EXPECT_GE(span.high, ticks.values.back()) << c.low << ' ' << c.high;
  }
}

TEST(Svg, RoundSpanHoldsTheValues) {
  const Span span = round_span(-0.37, 2.61, 6);  // step 0.5
  EXPECT_DOUBLE_EQ(span.low, -0.5);
  EXPECT_DOUBLE_EQ(span.high, 3.0);
  const Span nothing = round_span(NAN, 1.0, 4);
  EXPECT_EQ(nothing.low, 0.0);
  EXPECT_EQ(nothing.high, 1.0);
}

TEST(Svg, ScaleMapsOntoPixels) {
  const Scale down{0.0, 50.0, 150.0, 40.0};  // a y axis: larger values higher up
  EXPECT_DOUBLE_EQ(down(0.0), 150.0);
  EXPECT_DOUBLE_EQ(down(50.0), 40.0);
  EXPECT_DOUBLE_EQ(down(25.0), 95.0);
  const Scale flat{3.0, 3.0, 10.0, 20.0};
  EXPECT_DOUBLE_EQ(flat(3.0), 15.0);
}

TEST(Svg, CoordinatesAndBars) {
  std::string out;
  for (const double v : {12.34, 12.0, -0.04, 0.05, 99.96}) {
    append_coordinate(out, v);
    out += ' ';
  }
  EXPECT_EQ(out, "12.3 12 0 0.1 100 ");
  // Far off the chart, where a fixed form would not fit any buffer (and once appended one whole,
  // with bytes that were never written), and SVG has no infinities.
  out.clear();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double v : {1e40, -1e300, inf, -inf, std::nan(""), 999999.96}) {
    append_coordinate(out, v);
    out += ' ';
  }
  EXPECT_EQ(out, "1000000 -1000000 1000000 -1000000 0 1000000 ");
  Bars bars;
  EXPECT_TRUE(bars.empty());
  bars.add(30.0, 10.0, 5.0, 25.5);  // corners in either order
  EXPECT_EQ(bars.data(), "M10 5h20v20.5h-20z");
}

TEST(Svg, ChartCarriesItsNameForEveryReader) {
  SvgChart chart("形質1 <♂>", 300, 190);
  chart.text(10, 20, "a&b", "e");
  const std::string svg = chart.finish();
  EXPECT_EQ(svg.rfind("<svg class=\"chart\" role=\"img\" aria-label=\"形質1 &lt;♂&gt;\"", 0), 0u)
      << svg;
  EXPECT_NE(svg.find("viewBox=\"0 0 300 190\""), std::string::npos);
  EXPECT_NE(svg.find("<title>形質1 &lt;♂&gt;</title>"), std::string::npos);
  EXPECT_NE(svg.find(">形質1 &lt;♂&gt;</text>"), std::string::npos);  // shown at the top
  EXPECT_NE(svg.find("<text x=\"10\" y=\"20\" class=\"e\">a&amp;b</text>"), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 6), "</svg>");
}

// A label that does not fit its room is cut after a whole character and ends with "…":
// never inside a character's bytes.
TEST(Svg, LabelsAreCutToTheirRoom) {
  EXPECT_DOUBLE_EQ(text_width("形質1", 12.0), 12.0 + 12.0 + 7.2);
  EXPECT_EQ(fitted_text("形質1 (基準)", 12.0, 200.0), "形質1 (基準)");
  EXPECT_EQ(fitted_text("ロース芯面積の標準化育種価", 12.0, 60.0), "ロース芯…");
  EXPECT_EQ(fitted_text("abcdefghij", 10.0, 40.0), "abcde…");
  EXPECT_LE(text_width(fitted_text("体重体重体重体重", 12.0, 50.0), 12.0), 50.0);
}

}  // namespace
}  // namespace dgsel
