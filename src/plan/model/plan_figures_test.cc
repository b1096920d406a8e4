#include "plan/model/plan_figures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace dgsel {
namespace {

// Two groups of three candidates with two traits, desired gains 2 and 1 (trait 1 the
// reference), the spreads given.
struct Fixture {
  std::vector<double> ebv = {
      // group 1
      4.0,
      1.0,  //
      2.0,
      3.0,  //
      0.0,
      0.0,  //
      // group 2
      6.0,
      2.0,  //
      -2.0,
      1.0,  //
      1.0,
      5.0,
  };
  PlanProblem problem;

  Fixture() {
    problem.lptype = 0;
    problem.ntrait = 2;
    problem.iref = 0;
    problem.dgain[0] = 2.0;
    problem.dgain[1] = 1.0;
    problem.ncand = {3, 3};
    problem.nsel = {2, 1};
    problem.ebv = ebv.data();
    problem.ebv_stride = 2;
    problem.sd[0] = 2.0;
    problem.sd[1] = 0.5;
  }
};

TEST(PlanFigures, ResponsesAreTheGroupsMeansAveraged) {
  Fixture f;
  // Group 1: candidates 0 and 1 (means 3, 2); group 2: candidate 3 (6, 2).
  const PlanFigures figures = plan_figures(f.problem, {1, 1, 0, 1, 0, 0});
  EXPECT_DOUBLE_EQ(figures.response[0], 4.5);
  EXPECT_DOUBLE_EQ(figures.response[1], 2.0);
  EXPECT_DOUBLE_EQ(figures.k, 2.25);
  // Trait 2 should respond k x 1 = 2.25: it falls 0.25 short, half its spread.
  EXPECT_DOUBLE_EQ(figures.drift[1], -0.5);
  EXPECT_DOUBLE_EQ(figures.drift[0], 0.0);
  EXPECT_DOUBLE_EQ(figures.max_drift, 0.5);
}

TEST(PlanFigures, SpreadsOverEveryCandidateAndOneWhereAllAreEqual) {
  std::vector<double> ebv = {1.0, 7.0, 3.0, 7.0, 5.0, 7.0, 7.0, 7.0};
  PlanProblem p;
  p.lptype = 0;
  p.ntrait = 2;
  p.ncand = {2, 2};
  p.ebv = ebv.data();
  p.ebv_stride = 2;
  const std::array<double, kMaxTraits> sd = trait_spreads(p);
  EXPECT_DOUBLE_EQ(sd[0], std::sqrt(5.0));  // 1, 3, 5, 7 about their mean 4
  EXPECT_DOUBLE_EQ(sd[1], 1.0);
}

TEST(PlanFigures, RuleExcessInStandardDeviations) {
  struct Row {
    std::string name;
    double limit;
    TraitRule rule;  // of trait 2
    double drift_excess;
    double bound_excess;
    bool holds;
  };
  TraitRule own;
  own.own_limit = 0.6;
  TraitRule at_least;
  at_least.follows_ratio = false;
  at_least.lower = 2.5;
  TraitRule banded;
  banded.lower = 1.0;
  banded.upper = 1.9;
  const Row rows[] = {
      {"within the run's limit", 0.5, {}, 0.0, 0.0, true},
      {"beyond the run's limit", 0.3, {}, 0.2, 0.0, false},
      {"within its own limit", 0.1, own, 0.0, 0.0, true},
      {"a bound instead of the ratio", 0.1, at_least, 0.0, 1.0, false},
      {"a band and the ratio", 0.5, banded, 0.0, 0.2, false},
      {"free of the run's limit", kNoBound, {}, 0.0, 0.0, true},
  };
  for (const Row& row : rows) {
    Fixture f;
    f.problem.rules[1] = row.rule;
    const PlanFigures figures = plan_figures(f.problem, {1, 1, 0, 1, 0, 0});
    const RuleExcess excess = rule_excess(f.problem, row.limit, figures);
    EXPECT_NEAR(excess.drift[1], row.drift_excess, 1e-12) << row.name;
    EXPECT_NEAR(excess.bound[1], row.bound_excess, 1e-12) << row.name;
    EXPECT_EQ(meets_rules(f.problem, row.limit, figures), row.holds) << row.name;
  }
}

// A plan whose figures are not numbers breaks every rule: nothing NaN passes as a plan.
TEST(PlanFigures, NotANumberNeverHolds) {
  Fixture f;
  f.ebv[0] = std::numeric_limits<double>::quiet_NaN();
  const PlanFigures figures = plan_figures(f.problem, {1, 1, 0, 1, 0, 0});
  EXPECT_FALSE(meets_rules(f.problem, kNoBound, figures));
}

// A plan that moves the reference trait the wrong way (k below the least move) does not hold.
TEST(PlanFigures, APlanMustMoveTheDesiredWay) {
  Fixture f;
  const PlanFigures figures = plan_figures(f.problem, {0, 1, 1, 0, 1, 0});
  EXPECT_LT(figures.k, 0.0);
  EXPECT_FALSE(meets_rules(f.problem, kNoBound, figures));
  EXPECT_GT(rule_excess(f.problem, kNoBound, figures).move, 0.0);
}

}  // namespace
}  // namespace dgsel
