/*
 * Checks the summary figures on small groups whose means and deviations can be worked out by hand.
 * The TwoGroups fixture takes the same path as the report, add_selected and then form_means, and
 * the tests read its means through group_figure and average_figure. Ordinary figures are compared
 * as printed fields; the rounding and non-finite cases fill ResponseMeans directly and look at the
 * raw doubles.
 */
#include "report/response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "textio/layout.h"

namespace dgsel {
namespace {

// As a report field prints it.
std::string printed(double value) {
  std::string out;
  append_fixed_field(out, value, 10, 5);
  return out;
}

// Group 1: EBVs 1..5 (trait 2 their negatives), the candidates with 4 and 5 selected.
// Group 2: EBVs 2, 4, 6, 8 (trait 2 their negatives), the one with 8 selected.
struct TwoGroups {
  ResponseMeans means;
  // Sums over all candidates: 1 + 2 + 3 + 4 + 5 = 15 and 2 + 4 + 6 + 8 = 20. The squared
  // deviations add up to 10 over 5 and 20 over 4, hence variances of 2 and 5.
  double ebvsum[2][kReportTraits] = {{15, -15}, {20, -20}};
  double ebvsd[2][kReportTraits] = {{std::sqrt(2.0), std::sqrt(2.0)},
                                    {std::sqrt(5.0), std::sqrt(5.0)}};

  TwoGroups() {
    // Two values per entry are enough, because add_selected reads no further than the `ntrait` of
    // 2 passed to it.
    const double selected1[][2] = {{5, -5}, {4, -4}};
    for (const auto& ebv : selected1) add_selected(means.smean[0], ebv, 2);
    const double selected2[] = {8, -8};
    add_selected(means.smean[1], selected2, 2);
    form_means(means, 0, ebvsum[0], 5, 2, 2);
    form_means(means, 1, ebvsum[1], 4, 1, 2);
  }
};

TEST(ResponseTest, TwoGroupFigures) {
  const TwoGroups run;
  struct Case {
    const char* name;
    Figure figure;
    const char* male;
    const char* female;
    const char* average;
  };
  // Standardized: 1.5 / 1.41421 = 1.06066 and 3 / 2.23607 = 1.34164; their average is 1.20115.
  const Case cases[] = {
      {"selected", Figure::kSelectedMean, "   4.50000", "   8.00000", "   6.25000"},
      // The plain mean of the two groups, not (15 + 20) / 9.
      {"all candidates", Figure::kCandidateMean, "   3.00000", "   5.00000", "   4.00000"},
      {"differential", Figure::kDifferential, "   1.50000", "   3.00000", "   2.25000"},
      {"standardized", Figure::kStandardized, "   1.06066", "   1.34164", "   1.20115"},
  };
  for (const Case& c : cases) {
    double male[2], female[2], average[2];
    group_figure(c.figure, run.means, 0, run.ebvsd[0], 2, male);
    group_figure(c.figure, run.means, 1, run.ebvsd[1], 2, female);
    average_figure(c.figure, run.means, run.ebvsd, 2, average);
    EXPECT_EQ(printed(male[0]), c.male) << c.name;
    EXPECT_EQ(printed(female[0]), c.female) << c.name;
    EXPECT_EQ(printed(average[0]), c.average) << c.name;
    // Trait 2 mirrors trait 1.
    EXPECT_EQ(male[1], -male[0]) << c.name;
    EXPECT_EQ(female[1], -female[0]) << c.name;
    EXPECT_EQ(average[1], -average[0]) << c.name;
  }
}

TEST(ResponseTest, OneGroupFigures) {
  const TwoGroups run;
  struct Case {
    Figure figure;
    const char* value;
  };
  // Group 1 alone, adding the standard deviation itself, sqrt(2) = 1.41421, which the two-group
  // cases leave out.
  const Case cases[] = {
      {Figure::kSelectedMean, "   4.50000"}, {Figure::kCandidateMean, "   3.00000"},
      {Figure::kDifferential, "   1.50000"}, {Figure::kStandardDeviation, "   1.41421"},
      {Figure::kStandardized, "   1.06066"},
  };
  for (const Case& c : cases) {
    double values[2];
    group_figure(c.figure, run.means, 0, run.ebvsd[0], 2, values);
    EXPECT_EQ(printed(values[0]), c.value) << static_cast<int>(c.figure);
  }
}

TEST(ResponseTest, AverageDifferentialDifferencesTheSums) {
  // (1e-16 + 1) rounds to 1, so the sums' difference is 0; the mean of the two
  // differentials would be 5e-17.
  ResponseMeans means;
  means.smean[0][0] = 1.0;
  means.smean[1][0] = 1e-16;
  means.amean[0][0] = 1.0;
  means.amean[1][0] = 0.0;
  const double ebvsd[2][kReportTraits] = {{1.0}, {1.0}};
  double average;
  // With one trait, a single double is room enough for the output.
  average_figure(Figure::kDifferential, means, ebvsd, 1, &average);
  EXPECT_EQ(average, 0.0);
}

TEST(ResponseTest, ZeroStandardDeviationGivesNonFiniteFigures) {
  // Trait 1: all EBVs of group 1 equal (differential 0); trait 2: a differential over 0.
  ResponseMeans means;
  means.smean[0][0] = 2.0;
  means.amean[0][0] = 2.0;
  means.smean[0][1] = 3.0;
  means.amean[0][1] = 1.0;
  // Group 2's candidate means stay 0 and its deviations are 1, so both its standardized figures
  // are 1. The averages are then (NaN + 1) / 2 and (infinity + 1) / 2, and group 1's non-finite
  // values carry through.
  means.smean[1][0] = means.smean[1][1] = 1.0;
  const double ebvsd[2][kReportTraits] = {{0.0, 0.0}, {1.0, 1.0}};
  double male[2], average[2];
  group_figure(Figure::kStandardized, means, 0, ebvsd[0], 2, male);
  average_figure(Figure::kStandardized, means, ebvsd, 2, average);
  EXPECT_TRUE(std::isnan(male[0]));
  EXPECT_TRUE(std::isinf(male[1]));
  EXPECT_TRUE(std::isnan(average[0]));
  EXPECT_TRUE(std::isinf(average[1]));
}

}  // namespace
}  // namespace dgsel
