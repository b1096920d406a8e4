#include "explain/text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace dgsel {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::nan("");

TEST(NumberText, DecimalsKeepTheSignificantDigitsOfTheLargest) {
  EXPECT_EQ(decimals_for(25.1, 4), 2);
  EXPECT_EQ(decimals_for(0.05, 4), 5);
  EXPECT_EQ(decimals_for(1500.0, 4), 0);
  EXPECT_EQ(decimals_for(0.0, 4), 0);
  EXPECT_EQ(decimals_for(1.0e-30, 4), 15);
  EXPECT_EQ(decimals_for(kInf, 4), 0);
}

TEST(NumberText, FixedAndShortestFormsShowTheirDigitsWithoutANegativeZero) {
  EXPECT_EQ(fixed_text(-0.0004, 3), "0.000");
  EXPECT_EQ(fixed_text(-0.0, 2), "0.00");
  EXPECT_EQ(fixed_text(-1.25, 1), "-1.2");  // an exact tie goes to the even digit
  EXPECT_EQ(fixed_text(2.5, 0), "2");
  EXPECT_EQ(fixed_text(0.15, 1), "0.1");  // the double just below 0.15
  EXPECT_EQ(fixed_text(1e300, 0).size(), 301u);
  EXPECT_EQ(fixed_text(-kInf, 2), "inf");  // no digit 1 to 9: no sign
  EXPECT_EQ(signed_text(1.0144, 3), "+1.014");
  EXPECT_EQ(signed_text(-1.0144, 3), "-1.014");
  EXPECT_EQ(signed_text(1.0e-9, 3), "0.000");
  EXPECT_EQ(shortest_text(0.53), "0.53");
  EXPECT_EQ(shortest_text(20.0), "20");
  EXPECT_EQ(shortest_text(-0.0), "-0");
  EXPECT_EQ(shortest_text(0.1 + 0.2), "0.30000000000000004");
}

// The summary's columns give up decimals, then the fixed form, to fit; the exponent form
// keeps the sign of a zero, as the measures do.
TEST(NumberText, ColumnsAndMeasuresFitTheirWidth) {
  const struct {
    double value;
    int width;
    int decimals;
    std::string text;
  } cases[] = {
      {1.0 / 3.0, 10, 5, "0.33333"},
      {-12345.678901, 10, 5, "-12345.679"},
      {123456789.5, 10, 5, "123456790"},  // a tie between 123456789 and ...90: the even one
      {12345678901.0, 10, 5, "1.23e+10"},
      {-0.0, 10, 5, "0.00000"},
      {0.0125, 12, 3, "0.013"},  // the double above 0.0125
      {kNan, 10, 5, "-"},
      {-kInf, 10, 5, "-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(column_text(c.value, c.width, c.decimals), c.text) << c.value;
  }
  EXPECT_EQ(measure_text(1.1102230246251565e-16), "1.1e-16");
  EXPECT_EQ(measure_text(1.0e-6), "1.0e-06");
  EXPECT_EQ(measure_text(-0.0), "-0.0e+00");
  EXPECT_EQ(measure_text(kInf), "-");
}

// The page's figures spell out what is not finite and never show a negative zero.
TEST(NumberText, PageFiguresTakeTheShorterForm) {
  const struct {
    double value;
    int digits;
    std::string general;
  } cases[] = {
      {0.299370370370370, 6, "0.29937"},
      {1.0 / 3.0, 6, "0.333333"},
      {-0.0, 6, "0"},
      {1234567.0, 6, "1.23457e+06"},
      {1e-7, 3, "1e-07"},
      {-1e-300, 6, "-1e-300"},
      {-2.5, 6, "-2.5"},
      {kInf, 6, "Inf"},
      {-kInf, 6, "-Inf"},
      {kNan, 6, "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(figure(c.value, c.digits), c.general) << c.value;
  EXPECT_EQ(fixed_figure(0.30000000000000004, 1), "0.3");
  EXPECT_EQ(fixed_figure(-0.04, 1), "0.0");  // rounds to zero: no sign
  EXPECT_EQ(fixed_figure(-20.0, 0), "-20");
  EXPECT_EQ(fixed_figure(-kInf, 1), "-Inf");
  EXPECT_EQ(fixed_figure(1e308, 320).size(), 309u + 1 + 320);  // room for any decimals
}

// The page's tables: five significant digits of the size of what a figure stands beside, and
// 0 for what is within rounding of 0 there, whatever its sign.
TEST(NumberText, PageFiguresRoundAtTheirScaleAndShowZeroAsZero) {
  const struct {
    double value;
    double scale;
    std::string text;
  } cases[] = {
      {0.29937037037037073, 1.0 / 3.0, "0.29937"},  // a share, as the report shows it
      {0.5, 1.0 / 3.0, "0.50000"},
      {1.1102230246251565e-16, 1.0 / 3.0, "0"},  // the solver's rounding of a 0
      {-4e-6, 0.5, "0"},                         // within rounding, below 0
      {6e-6, 0.5, "0.00001"},
      {0.0005, 0.0005, "0.00050000"},  // 2000 selected: the digits stay
      {1.66533e-15, 6.7, "0"},         // the cancellation left in a sum
      {-0.0208333, 6.7, "-0.0208"},
      {6.73767, 0.0, "6.7377"},      // its own size
      {-123456.7, 10.0, "-123457"},  // larger than the scale: its own digits, no decimals
      {0.0, 0.0, "0"},
      {-0.0, 1.0, "0"},
      {2.5e20, 1.0, "2.5000e+20"},
      {1.0e14, 1.0e14, "100000000000000"},
      {3e-12, 1e-11, "3.0000e-12"},
      {3e-17, 1e-11, "0"},
      {kNan, 1.0, "NaN"},
      {-kInf, 1.0, "-Inf"},
      {2.0, kInf, "2.0000"},  // a scale that is not finite: the value's own size
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_figure(c.value, c.scale), c.text) << c.value << " at " << c.scale;
  }
  EXPECT_EQ(page_decimals(1.0 / 3.0), 5);
  EXPECT_EQ(page_decimals(13.0), 3);
  EXPECT_EQ(page_decimals(2e7), 0);
  EXPECT_EQ(page_decimals(1e-30), 15);
  EXPECT_EQ(page_decimals(0.0), 0);
  // In a column: its decimals, but 0 where the figure is within rounding at its own scale.
  EXPECT_EQ(page_figure(0.3248, 1.2, 5), "0.32480");
  EXPECT_EQ(page_figure(-0.9, 0.45, given_decimals(-0.45)), "-0.90");  // as the data gave it
  EXPECT_EQ(page_figure(3e-6, 30.0, 6), "0");  // within rounding of a spread of 30
  EXPECT_EQ(page_figure(4e-6, 0.45, 2), "0");
  EXPECT_EQ(page_figure(2.5e20, 1.0, 4), "2.5000e+20");
  EXPECT_EQ(page_figure(kNan, 1.0, 4), "NaN");
  EXPECT_EQ(given_decimals(20.93), 2);
  EXPECT_EQ(given_decimals(12.0), 0);
  EXPECT_EQ(given_decimals(0.1 + 0.2), 17);
  EXPECT_EQ(given_decimals(1e-7), 15);
  EXPECT_EQ(given_decimals(kNan), 0);
}

}  // namespace
}  // namespace dgsel
