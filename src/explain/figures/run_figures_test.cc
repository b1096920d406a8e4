#include "explain/figures/run_figures.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "explain/test_run.h"
#include "test_console.h"

namespace dgsel {
namespace {

using testing::explain_generated;
using testing::explain_text;

TEST(RunFigures, RunParametersDesiredRatiosAndSpreads) {
  auto tables = std::make_unique<RunTables>();
  RunParams& p = tables->params;
  p.lptype = 1;
  p.ntrait = 3;
  p.dgain = {0, 2, 1};
  p.iref = 2;
  p.ncand = {5, 0};
  p.nsel = {2, 0};
  Explanation explanation;
  explanation.outcome = SolveOutcome::kInfeasible;
  TraitSpreads spreads{};
  spreads[1] = 2.5;
  find_run_figures(*tables, spreads, explanation);
  EXPECT_EQ(explanation.iref, 2);
  EXPECT_EQ(explanation.traits[0].spread, 0.0);
  EXPECT_EQ(explanation.traits[1].spread, 2.5);
  EXPECT_EQ(explanation.traits[0].desired_ratio, 0.0);
  EXPECT_EQ(explanation.traits[1].desired_ratio, 1.0);
  EXPECT_EQ(explanation.traits[2].desired_ratio, 0.5);
  EXPECT_EQ(explanation.groups[0].ncand, 5);
  EXPECT_EQ(explanation.groups[0].nsel, 2);
  EXPECT_FALSE(explanation.validity.checked);
}

// LP type 0, desired gains 1, 1, 0, two of four to select in each group (upper share 0.5).
// On the index e1 + e2 - e3 the candidates 101 and 201 lie above their groups' thresholds 2
// and 1, 104 and 204 below, and the others on them; S1 = S2 and S3 = 0 then give the shares
// 101 0.5, 102 0.1, 103 0.4 and 201 0.5, 202 0.4, 203 0.1, and that is the optimum (see the
// index tests). Marked: 101 and 103, 201 and 202.
constexpr const char* kKnownOptimum =
    "0\n3\n1 1 0\n4 4 2 2\n"
    "101 3 1 0\n102 2 1 1\n103 0 1 -1\n104 0 0 0\n"
    "201 1 2 0\n202 0 2 1\n203 3 -3 -1\n204 -1 0 0\n";

TEST(RunFigures, ResponsesOfAKnownOptimum) {
  const ExplainedRun run = explain_text(kKnownOptimum);
  const Explanation& e = run.explanation;
  ASSERT_EQ(e.outcome, SolveOutcome::kOptimal);
  // Group 1: 1.5 + 0.2 = 1.7, 0.5 + 0.1 + 0.4 = 1, 0.1 - 0.4 = -0.3; group 2: 0.5 + 0.3 = 0.8,
  // 1 + 0.8 - 0.3 = 1.5, 0.4 - 0.1 = 0.3; averaged.
  const struct {
    double lp_response, lp_ratio, marked_mean, marked_ratio, direction_error, candidate_mean,
        selection_differential;
  } expected[] = {
      // Marked means: (1.5 + 0.5) / 2, (1 + 2) / 2, (-0.5 + 0.5) / 2; candidates' means
      // (1.25 + 0.75) / 2, (0.75 + 0.25) / 2, 0.
      {1.25, 1.0, 1.0, 1.0, 0.0, 1.0, 0.0},
      {1.25, 1.0, 1.5, 1.5, 0.5, 0.5, 1.0},
      {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
  };
  for (int t = 0; t < 3; ++t) {
    const TraitFigures& f = e.traits[t];
    EXPECT_NEAR(f.lp_response, expected[t].lp_response, 1e-12) << "trait " << t + 1;
    EXPECT_NEAR(f.lp_ratio, expected[t].lp_ratio, 1e-12) << "trait " << t + 1;
    // Sums of halves of small integers: exact.
    EXPECT_EQ(f.marked_mean, expected[t].marked_mean) << "trait " << t + 1;
    EXPECT_EQ(f.marked_ratio, expected[t].marked_ratio) << "trait " << t + 1;
    EXPECT_EQ(f.direction_error, expected[t].direction_error) << "trait " << t + 1;
    EXPECT_EQ(f.candidate_mean, expected[t].candidate_mean) << "trait " << t + 1;
    EXPECT_EQ(f.selection_differential, expected[t].selection_differential) << "trait " << t + 1;
  }
  // The drift counts in the standard deviation of every candidate's EBVs: trait 2's eight
  // (1, 1, 1, 0, 2, 2, -3, 0) have the mean 0.5 and the variance 18 / 8, sd 1.5; k = 1, so
  // its drift is (1.5 - 1) / 1.5.
  EXPECT_EQ(e.traits[1].drift_unit, 1.5);
  EXPECT_DOUBLE_EQ(e.traits[1].drift, 1.0 / 3.0);
  EXPECT_EQ(e.traits[0].drift, 0.0);
  EXPECT_EQ(e.traits[2].drift, 0.0);
  for (int g = 0; g < 2; ++g) {
    EXPECT_EQ(e.groups[g].at_upper, 1) << "group " << g + 1;
    EXPECT_EQ(e.groups[g].fractional, 2) << "group " << g + 1;
  }
  ASSERT_TRUE(e.validity.checked);
  EXPECT_TRUE(e.validity.check.holds());
  for (int32_t r = 0; r < e.validity.check.rows; ++r) {
    EXPECT_LT(e.validity.check.residual(r), 1e-15) << "row " << r;
  }
  EXPECT_EQ(e.validity.out_of_bounds, 0);
}

// Fractional shares and shares at the upper one are counted exactly: LP type 1, one of three
// to select (upper share 1) with desired gains 1 and 0 holds trait 2 at 0, so 1 and 3 share
// the selection half and half (EBVs (2, 1) and (2, -1)); with two of four (upper share 0.5),
// 11 takes the upper share, and 12 and 13 the rest, 0.25 each, to hold trait 2.
TEST(RunFigures, SharesCountedAsFractionalOrAtTheUpperShare) {
  const struct {
    const char* name;
    const char* data;
    int32_t at_upper;
    int32_t fractional;
  } cases[] = {
      {"halves", "1\n2\n1 0\n3 1\n1 2 1\n2 0 0\n3 2 -1\n", 0, 2},
      {"one at the upper share", "1\n2\n1 0\n4 2\n11 3 0\n12 1 1\n13 1 -1\n14 0 0\n", 1, 2},
  };
  for (const auto& c : cases) {
    const ExplainedRun run = explain_text(c.data);
    ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal) << c.name;
    EXPECT_EQ(run.explanation.groups[0].at_upper, c.at_upper) << c.name;
    EXPECT_EQ(run.explanation.groups[0].fractional, c.fractional) << c.name;
  }
}

// A variable that stays basic at a bound carries the rounding of the solver's updates: in
// this generated run one of group 2's shares is 1.1e-16 rather than 0. It counts as 0, not as
// fractional.
TEST(RunFigures, ShareOnABoundWithRoundingIsNotFractional) {
  const ExplainedRun run = explain_generated(0, 2, {50, 70}, {5, 12}, 3, 6);
  ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal);
  const RunTables& tables = *run.tables;
  int32_t rounded = 0;
  int32_t fractional = 0;
  for (int32_t i = 0; i < tables.params.ncand[1]; ++i) {
    const double share = tables.lp.lpval[1][i];
    if (share > 0.0 && share < 1e-12) ++rounded;
    if (share > 1e-12 && share < 1.0 / 12 - 1e-12) ++fractional;
  }
  ASSERT_EQ(rounded, 1) << "the run no longer shows the case";
  EXPECT_EQ(run.explanation.groups[1].fractional, fractional);
  EXPECT_EQ(run.explanation.groups[1].at_upper, 12);
}

// One EBV of -9200890 among values near 1 lets the solver end "optimal" with male shares
// 0.5, -0.0196 and 0.5196: the check names both shares outside [0, 0.5] and the EBV.
TEST(RunFigures, BrokenSharesNameTheSharesAndTheAbsurdEbv) {
  const ExplainedRun run = explain_text(
      "0\n2\n1 1\n3 3 2 2\n"
      "101 1.1 1.04\n102 0.64 0.78\n103 0.6 1.25\n"
      "201 -9200890 0.7\n202 1.16 0.61\n203 0.81 0.75\n");
  const Explanation& e = run.explanation;
  ASSERT_EQ(e.outcome, SolveOutcome::kBrokenSolution);
  const Validity& v = e.validity;
  ASSERT_TRUE(v.checked);
  EXPECT_FALSE(v.check.holds());
  EXPECT_EQ(v.out_of_bounds, 2);
  EXPECT_EQ(v.worst_share.group, 0);
  EXPECT_NEAR(std::fabs(v.worst_share.value - 0.25) - 0.25, 0.0196, 1e-4);
  EXPECT_EQ(v.farthest_ebv.group, 1);
  EXPECT_EQ(v.farthest_ebv.id, 201);
  EXPECT_EQ(v.farthest_ebv.trait, 1);
  EXPECT_EQ(v.farthest_ebv.value, -9200890.0);
  // From the median 0.81, in the median absolute deviation 0.35.
  EXPECT_NEAR(v.farthest_deviations, (9200890.0 + 0.81) / 0.35, 1.0);
}

// The numbers of one figure's average line in the report's block under `heading`.
std::vector<std::string> report_average_line(const std::string& report, const char* heading) {
  const size_t block = report.find(testing::sjis(heading));
  EXPECT_NE(block, std::string::npos) << heading;
  const std::string label = testing::sjis("平均   =");
  const size_t at = report.find(label, block);
  const size_t end = report.find("\r\n", at);
  std::istringstream numbers(report.substr(at + label.size(), end - at - label.size()));
  std::vector<std::string> tokens;
  for (std::string token; numbers >> token;) tokens.push_back(token);
  return tokens;
}

std::string five_decimals(double value) {
  char digits[32];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 5);
  return std::string(digits, result.ptr);
}

// The case: on a 2000-candidate file the LP holds the trait whose desired gain is 0
// at 0, but the marked animals (the top nsel of each list, fractional shares rounded up or
// down to a mark) move it, and the other traits off their ratio. The marked figures are the
// report's, to its printed digits.
TEST(RunFigures, MarkedAnimalsDriftFromTheDesiredGainsWhereTheLpDoesNot) {
  ExplainedRun run = explain_generated(0, 3, {1000, 1000}, {50, 200}, 7);
  const Explanation& e = run.explanation;
  ASSERT_EQ(e.outcome, SolveOutcome::kOptimal);
  ASSERT_EQ(e.traits[2].dgain, 0.0);
  EXPECT_LT(std::fabs(e.traits[2].lp_response), 1e-12);
  EXPECT_GT(std::fabs(e.traits[2].marked_mean), 1e-4);
  EXPECT_EQ(e.traits[2].direction_error, e.traits[2].marked_mean);
  EXPECT_NEAR(e.traits[1].lp_ratio, 0.5, 1e-12);
  EXPECT_GT(std::fabs(e.traits[1].direction_error), 1e-4);
  EXPECT_EQ(e.traits[0].direction_error, 0.0);

  const std::string report = render_report(report_input(*run.tables));
  const struct {
    const char* heading;
    double TraitFigures::*figure;
  } blocks[] = {
      {"選抜個体の推定育種価の平均", &TraitFigures::marked_mean},
      {"全選抜候補個体の推定育種価の平均", &TraitFigures::candidate_mean},
      {"形質毎の選抜差", &TraitFigures::selection_differential},
  };
  for (const auto& b : blocks) {
    const std::vector<std::string> printed = report_average_line(report, b.heading);
    ASSERT_EQ(printed.size(), 3u) << b.heading;
    for (int t = 0; t < 3; ++t) {
      EXPECT_EQ(five_decimals(e.traits[t].*b.figure), printed[t]) << b.heading << ", " << t + 1;
    }
  }
}

}  // namespace
}  // namespace dgsel
