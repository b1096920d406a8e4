#include "lp/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lp/test_candidates.h"

namespace dgsel {
namespace {

using testing::Candidates;

struct LayoutCase {
  std::string name;
  Candidates cand;
  int32_t nrow;
  std::vector<std::vector<double>> columns;  // expected amat column of every variable
  std::vector<double> rhs;
  std::vector<double> xupp;
  std::vector<double> cost;
};

TEST(BuildSelectionLp, RowsBoundsAndObjective) {
  const std::vector<LayoutCase> cases = {
      // iref = 2: trait 1's row holds its response at zero (0 e2 - 2 e1), trait 3's row is
      // 1 e2 - 2 e3; one share row; objective not halved.
      {"type 1, desired gains 0 2 1",
       {1, {0, 2, 1}, 2, {3, 0}, {2, 0}, {{1, 2, 3}, {4, 5, 6}, {-1, 0.5, 2}}},
       3,
       {{1, -2, -4}, {1, -8, -7}, {1, 2, -3.5}},
       {1, 0, 0},
       {0.5, 0.5, 0.5},
       {2, 5, 0.5}},
      // Two share rows; male bounds 1/5, female bounds 1/10; objective halved. Trait 2 has
      // desired gain 0 after iref: its row is 0 e1 - 1 e2.
      {"type 0, males then females",
       {0, {1, 0, 0.5}, 1, {2, 1}, {5, 10}, {{2, 3, 4}, {-6, 1, 0}, {8, -2, 10}}},
       4,
       {{1, 0, -3, 1 - 4}, {1, 0, -1, -3}, {0, 1, 2, 4 - 10}},
       {1, 1, 0, 0},
       {0.2, 0.2, 0.1},
       {1, -3, 4}},
      // A negative reference gain turns the objective round, in both types.
      {"type 1, negative reference gain",
       {1, {-1, 0.5}, 1, {2, 0}, {1, 0}, {{2, 4}, {-3, 1}}},
       2,
       {{1, 1 + 4}, {1, -1.5 + 1}},
       {1, 0},
       {1, 1},
       {-2, 3}},
      {"type 0, negative reference gain",
       {0, {0, -2}, 2, {1, 1}, {1, 1}, {{2, 4}, {-3, 1}}},
       3,
       {{1, 0, 4}, {0, 1, -6}},
       {1, 1, 0},
       {1, 1},
       {-2, -0.5}},
  };
  for (const LayoutCase& c : cases) {
    LpArrays lp;
    std::vector<double> flat;
    std::vector<int32_t> ids;
    // Stale values from an earlier use must not leak into the share rows.
    std::fill(lp.amat.begin(), lp.amat.begin() + 1000, 7.0);
    const SelectionShape shape = build_selection_lp(c.cand.input(flat, ids), lp);
    ASSERT_EQ(shape.nrow, c.nrow) << c.name;
    ASSERT_EQ(shape.ncol, static_cast<int32_t>(c.columns.size())) << c.name;
    for (int32_t j = 0; j < shape.ncol; ++j) {
      const std::vector<double> column(lp.amat.begin() + j * shape.nrow,
                                       lp.amat.begin() + (j + 1) * shape.nrow);
      EXPECT_EQ(column, c.columns[j]) << c.name << ", variable " << j;
      EXPECT_EQ(lp.xlow[j], 0.0) << c.name << ", variable " << j;
      EXPECT_EQ(lp.xupp[j], c.xupp[j]) << c.name << ", variable " << j;
      EXPECT_EQ(lp.cost[j], c.cost[j]) << c.name << ", variable " << j;
    }
    for (int32_t i = 0; i < shape.nrow; ++i) {
      EXPECT_EQ(lp.rhs[i], c.rhs[i]) << c.name << ", row " << i;
      EXPECT_EQ(lp.ctype[i], 0) << c.name << ", row " << i;
    }
  }
}

TEST(BuildSelectionLp, TwentyTraitsOfTwoGroupsFillEveryRow) {
  Candidates cand{0, {}, 1, {1, 1}, {1, 1}, {{}, {}}};
  for (int t = 1; t <= 20; ++t) {
    cand.dgain.push_back(t);
    cand.ebv[0].push_back(t);
    cand.ebv[1].push_back(-1);
  }
  LpArrays lp;
  std::vector<double> flat;
  std::vector<int32_t> ids;
  const SelectionShape shape = build_selection_lp(cand.input(flat, ids), lp);
  ASSERT_EQ(shape.nrow, kLpMaxRows);
  // Trait t (1-based) takes 0-based row t, the last one row 20: t e1 - 1 et is t - t for the
  // first candidate and -t + 1 for the second.
  for (int32_t t = 2; t <= 20; ++t) {
    EXPECT_EQ(lp.amat[t], 0.0) << "trait " << t;
    EXPECT_EQ(lp.amat[shape.nrow + t], -t + 1.0) << "trait " << t;
  }
}

SelectionSolve solve(const Candidates& cand, LpArrays& lp) {
  std::vector<double> flat;
  std::vector<int32_t> ids;
  return solve_selection(cand.input(flat, ids), lp, SolverContext{});
}

TEST(SolveSelection, GroupTwoValuesMoveToTheirOwnColumn) {
  // Two males (one to select) and three females (one to select), one trait besides the
  // reference: each group's best candidate in trait 1 with trait 2 held at zero.
  const Candidates cand{0, {1, 0}, 1, {2, 3}, {1, 1}, {{1, 0}, {-1, 0}, {0, 0}, {2, 0}, {-2, 0}}};
  LpArrays lp;
  ASSERT_EQ(solve(cand, lp).outcome, SolveOutcome::kOptimal);
  EXPECT_EQ(lp.lpval[0][0], 1.0);
  EXPECT_EQ(lp.lpval[0][1], 0.0);
  EXPECT_EQ(lp.lpval[0][2], 0.0);
  EXPECT_EQ(lp.lpval[1][0], 0.0);
  EXPECT_EQ(lp.lpval[1][1], 1.0);
  EXPECT_EQ(lp.lpval[1][2], 0.0);
}

// Gains and EBVs near the top of the double range are finite, but the products of the
// proportionality rows are not: the solve ends before the solver runs, naming the first such
// candidate in column order (group 1, then group 2, each in file order).
TEST(SolveSelection, OverflowingCoefficientsNameTheFirstCandidate) {
  const struct {
    const char* name;
    Candidates cand;
    int32_t group;
    int32_t id;
  } cases[] = {
      {"1e200 x 1e200 in group 1's second candidate",
       {1, {1e200, 1}, 1, {3, 0}, {1, 0}, {{1, 1}, {1, 1e200}, {2, 1}}},
       0,
       102},
      {"1e308 x 2 in both groups: group 1 first",
       {0, {1e308, 1e308}, 1, {2, 2}, {1, 1}, {{1, 1}, {2, 1}, {2, 1}, {1, 1}}},
       0,
       102},
      {"inf - inf (NaN) in group 2 only",
       {0, {1e308, 1e308}, 1, {2, 2}, {1, 1}, {{1, 0.5}, {1, 0.5}, {2, 2}, {1, 0.5}}},
       1,
       201},
  };
  for (const auto& c : cases) {
    auto lp = std::make_unique<LpArrays>();
    const SelectionSolve out = solve(c.cand, *lp);
    EXPECT_EQ(out.outcome, SolveOutcome::kOverflow) << c.name;
    EXPECT_EQ(out.overflow_group, c.group) << c.name;
    EXPECT_EQ(out.overflow_id, c.id) << c.name;
    EXPECT_EQ(out.stats.iter1, 0) << c.name;
  }
}

// One EBV of -9200890 among values near 1 (LP type 0, 3 + 3 candidates, 2 to select in
// each group, so every share lies in [0, 0.5]). The solver's fixed tolerance lets this LP end
// "optimal" with the male shares 0.5, -0.0196 and 0.5196.
const Candidates kBrokenBySpread{0,
                                 {1, 1},
                                 1,
                                 {3, 3},
                                 {2, 2},  // type, gains, iref, counts
                                 {{1.1, 1.04},
                                  {0.64, 0.78},
                                  {0.6, 1.25},  // males
                                  {-9200890, 0.7},
                                  {1.16, 0.61},
                                  {0.81, 0.75}}};

// With -1e8 the shares keep their bounds (within 3.5e-9), but the outlier's share, a few
// times 1e-9 below 0, is what balances the proportionality row: at shares within their bounds
// the row is off by 0.85 of its terms.
const Candidates kCancelledByAnOutlier{0,
                                       {-1, -1},
                                       1,
                                       {3, 3},
                                       {1, 2},  // type, gains, iref, counts
                                       {{0.58, 1.1},
                                        {0.53, 0.7},
                                        {0.91, 1.11},  // males
                                        {0.66, -1e8},
                                        {1.37, 0.81},
                                        {1.46, 1.4}}};

// A missing-value code in one EBV: trait 2, held at 0, is above 0 in every candidate, so no
// shares meet the LP; the solver's answer balances 1 against 1e-9 of the code.
const Candidates kInfeasibleWithACode{1,      {1, 0}, 1,
                                      {3, 0}, {1, 0}, {{1, 1}, {2, 1}, {0, 999999999}}};

// The broken shares are still returned, in their groups' columns, with the check that fails.
TEST(SolveSelection, SharesThatBreakTheirLpEndTheSolveWithTheCheck) {
  const struct {
    const char* name;
    const Candidates& cand;
  } cases[] = {
      {"a share far outside its bounds", kBrokenBySpread},
      {"a share below 0 cancelling the row", kCancelledByAnOutlier},
      {"an infeasible LP balanced by a missing-value code", kInfeasibleWithACode},
  };
  for (const auto& c : cases) {
    auto lp = std::make_unique<LpArrays>();
    const SelectionSolve out = solve(c.cand, *lp);
    EXPECT_EQ(out.outcome, SolveOutcome::kBrokenSolution) << c.name;
    EXPECT_FALSE(out.check.holds()) << c.name;
  }
  auto lp = std::make_unique<LpArrays>();
  const SelectionSolve out = solve(kBrokenBySpread, *lp);
  EXPECT_FALSE(out.check.bounds_hold);
  EXPECT_NEAR(out.check.below_bound, 0.0196, 1e-4);
  EXPECT_NEAR(lp->lpval[0][1], -0.0196, 1e-4);
  EXPECT_EQ(lp->lpval[0][3], 0.0);
}

// With -1e8 in the row of trait 2, which is held at 0, the solver's shares miss the exact ones
// by 2e-8, and the row by 2.3e-8 of its terms: within what the check allows.
const Candidates kHeldDespiteSpread{0,
                                    {1, 0},
                                    1,
                                    {4, 3},
                                    {1, 1},  // type, gains, iref, counts
                                    {{-0.44, 0.71},
                                     {0.03, 0.5},
                                     {-0.4, -1e8},
                                     {1.43, -0.38},  // males
                                     {0.62, -1.13},
                                     {0.48, 0.13},
                                     {-0.03, -1.1}}};

TEST(SolveSelection, SharesWithinTheCheckGoOn) {
  auto lp = std::make_unique<LpArrays>();
  const SelectionSolve out = solve(kHeldDespiteSpread, *lp);
  EXPECT_EQ(out.outcome, SolveOutcome::kOptimal);
  EXPECT_TRUE(out.check.holds());
  std::vector<double> flat;
  std::vector<int32_t> ids;
  std::vector<double> x(lp->lpval[0].begin(), lp->lpval[0].begin() + 4);
  x.insert(x.end(), lp->lpval[1].begin(), lp->lpval[1].begin() + 3);
  const SolutionCheck check = check_solution(kHeldDespiteSpread.input(flat, ids), x.data());
  EXPECT_TRUE(check.holds());
  EXPECT_GT(check.residual(2), 1e-10);  // well beyond the rounding of a sum of seven terms
  EXPECT_LT(check.residual(2), 1e-7);
}

// The check's limits, on an LP type 1 of four candidates with EBVs (1, 1), (1, 1), (2, 4) and
// (3, 1), nsel 2 (bounds 0.5), desired gains 1 and 1: the proportionality row is e1 - e2 =
// (0, 0, -2, 2), its median coefficient 0, and its terms' sizes add up to 1 at the shares
// below, so it may be off by 1e-6. Each case moves the shares past or within one limit while
// keeping the others.
TEST(CheckSolution, ToleranceOfBoundsAndRows) {
  const Candidates cand{1, {1, 1}, 1, {4, 0}, {2, 0}, {{1, 1}, {1, 1}, {2, 4}, {3, 1}}};
  const double nan = std::nan("");
  const struct {
    const char* name;
    std::vector<double> x;
    bool holds;
  } cases[] = {
      {"exact", {0.25, 0.25, 0.25, 0.25}, true},
      {"a share 0.5e-6 below 0", {-0.5e-6, 0.5 + 0.5e-6, 0.25, 0.25}, true},
      {"a share 2e-6 below 0", {-2e-6, 0.5, 0.25 + 1e-6, 0.25 + 1e-6}, false},
      {"a share 0.5e-6 above its bound", {0.5 + 0.5e-6, 0.5 - 0.5e-6, 0, 0}, true},
      {"a share 2e-6 above its bound", {0.5 + 2e-6, 0.5 - 2e-6, 0, 0}, false},
      {"shares summing to 1 + 0.5e-6", {0.25 + 0.5e-6, 0.25, 0.25, 0.25}, true},
      {"shares summing to 1 + 2e-6", {0.25 + 2e-6, 0.25, 0.25, 0.25}, false},
      {"the row off by 0.5e-6", {0.25, 0.25, 0.25 - 0.125e-6, 0.25 + 0.125e-6}, true},
      {"the row off by 6e-6", {0.25, 0.25, 0.25 - 1.5e-6, 0.25 + 1.5e-6}, false},
      {"a NaN share", {nan, 0.25, 0.25, 0.25}, false},
  };
  for (const auto& c : cases) {
    std::vector<double> flat;
    std::vector<int32_t> ids;
    EXPECT_EQ(check_solution(cand.input(flat, ids), c.x.data()).holds(), c.holds) << c.name;
  }
}

// A proportionality row's limit is 1e-6 of the larger of the sum of its terms' sizes and its
// lower-median coefficient. Each case is one row a(j) over candidates of one group, nsel 2
// (bounds 0.5), with shares x(j) that meet the share row; desired gains 1 and 0 make the row
// -e2, so the EBVs (1, -a(j)) give it exactly.
TEST(CheckSolution, ProportionalityRowsAreJudgedByTheirTerms) {
  const double limit = SolutionCheck::kTolerance;
  const double past = std::nextafter(8 * limit, 1.0);
  const struct {
    const char* name;
    std::vector<double> a;
    std::vector<double> x;
    bool holds;
  } cases[] = {
      // The median (the third smallest of five |a|) is 4: the row may be off by 4e-6.
      {"at the median's limit", {0, 8 * limit, 4, 4, 4}, {0.5, 0.5, 0, 0, 0}, true},
      {"just past the median's limit", {0, past, 4, 4, 4}, {0.5, 0.5, 0, 0, 0}, false},
      // The only term left is a rounding residue: the median coefficient, 1, measures it.
      {"a residue of 1e-16", {1, 1, 1, 2e-16, 0}, {0, 0, 0, 0.5, 0.5}, true},
      // Terms of size 1 and a median of 1 allow 1e-6, whatever the largest coefficient.
      {"within the terms beside 1e8",
       {1e8, 1, -1, 1, 1},
       {0, 0.5, 0.5 - 0.49e-6, 0.49e-6, 0},
       true},
      {"past the terms beside 1e8", {1e8, 1, -1, 1, 1}, {0, 0.5, 0.5 - 0.51e-6, 0.51e-6, 0}, false},
      // Terms of size 4 against a median of 1 allow 4e-6.
      {"within terms larger than the median",
       {4, -4, 1, 1, 1},
       {0.5, 0.5 - 0.79e-6, 0.79e-6, 0, 0},
       true},
      {"past terms larger than the median",
       {4, -4, 1, 1, 1},
       {0.5, 0.5 - 0.81e-6, 0.81e-6, 0, 0},
       false},
      // A share below 0 counts as 0 in the row: the outlier's term cannot cancel the rest.
      {"an outlier's share below 0 cancelling the rest",
       {-1e8, 0.74, 0, 0},
       {-3.7e-9, 0.5, 0.5, 3.7e-9},
       false},
      {"an outlier's share above 0 balancing the rest",
       {1e8, -0.74, 0, 0},
       {3.7e-9, 0.5, 0.5 - 3.7e-9, 0},
       true},
      {"a row of zeros", {0, 0, 0}, {0.5, 0.5, 0}, true},
  };
  for (const auto& c : cases) {
    Candidates cand{1, {1, 0}, 1, {static_cast<int32_t>(c.a.size()), 0}, {2, 0}, {}};
    for (const double a : c.a) cand.ebv.push_back({1, -a});
    std::vector<double> flat;
    std::vector<int32_t> ids;
    const SolutionCheck check = check_solution(cand.input(flat, ids), c.x.data());
    EXPECT_TRUE(check.bounds_hold) << c.name;
    EXPECT_TRUE(check.row_holds(0)) << c.name;
    EXPECT_EQ(check.row_holds(1), c.holds) << c.name << ": residual " << check.residual(1);
  }
}

}  // namespace
}  // namespace dgsel
