#include "lp/simplx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lp/test_lp.h"

namespace dgsel {
namespace {

// A small LP given row by row, as a caller of simplx writes it.
struct TinyLp {
  std::string name;
  int32_t maxflg;
  std::vector<std::vector<double>> rows;
  std::vector<int32_t> ctype;
  std::vector<double> rhs;
  std::vector<double> cost;
  std::vector<double> xlow;
  std::vector<double> xupp;
};

using Solved = testing::TestOutcome;

// Solves the LP as simplx's caller would: its rows laid out by columns.
Solved solve(const TinyLp& lp, int32_t iterations_per_row = kIterationsPerRow) {
  testing::TestLp columns;
  columns.maxflg = lp.maxflg;
  columns.nrow = static_cast<int32_t>(lp.rows.size());
  columns.ncol = static_cast<int32_t>(lp.cost.size());
  columns.a.assign(static_cast<std::size_t>(columns.nrow) * columns.ncol, 0.0);
  for (int32_t i = 0; i < columns.nrow; ++i) {
    for (int32_t j = 0; j < columns.ncol; ++j) columns.a[j * columns.nrow + i] = lp.rows[i][j];
  }
  columns.ctype = lp.ctype;
  columns.rhs = lp.rhs;
  columns.cost = lp.cost;
  columns.xlow = lp.xlow;
  columns.xupp = lp.xupp;
  columns.iterations_per_row = iterations_per_row;
  return testing::solve_copy(columns);
}

// One structural variable range for every column.
std::vector<double> all(int n, double v) { return std::vector<double>(n, v); }

struct CatalogueCase {
  TinyLp lp;
  std::vector<double> xsol;  // including the sum behind the variables
  double objval;
  int32_t nrow;
  int32_t iter1;  // -1: not checked
  int32_t iter2;
  bool exact;  // traced by hand step by step; otherwise compared within 1e-12
};

// Each case's outcome was worked out by hand; the iteration counts only where the pivots
// were traced.
const std::vector<CatalogueCase>& catalogue() {
  static const std::vector<CatalogueCase> cases = {
      // The worked maximisation: phase 1 flips x2 to 1 and makes x1 basic at 0 (degenerate);
      // phase 2 finds x2's reduced cost -1 at its upper bound not improving.
      {{"maximise x1 + 2 x2 over x1 + x2 = 1", 1, {{1, 1}}, {0}, {1}, {1, 2}, all(2, 0), all(2, 1)},
       {0, 1, 1},
       -2,
       1,
       2,
       0,
       true},
      {{"minimise -x1 - 2 x2: phase 2 starts optimal",
        0,
        {{1, 1}},
        {0},
        {1},
        {-1, -2},
        all(2, 0),
        all(2, 1)},
       {0, 1, 1},
       -2,
       1,
       2,
       0,
       true},
      // Only maxflg 1 maximises: x2 at its upper bound falls, x1 rises to its upper bound.
      {{"maxflg 0 minimises x1 + 2 x2", 0, {{1, 1}}, {0}, {1}, {1, 2}, all(2, 0), all(2, 1)},
       {1, 0, 1},
       1,
       1,
       2,
       1,
       true},
      {{"maxflg 2 minimises x1 + 2 x2", 2, {{1, 1}}, {0}, {1}, {1, 2}, all(2, 0), all(2, 1)},
       {1, 0, 1},
       1,
       1,
       2,
       1,
       true},
      {{"an optimum with a variable at its upper bound",
        1,
        {{1, 1, 1}},
        {0},
        {1.5},
        {3, 2, 1},
        all(3, 0),
        all(3, 1)},
       {1, 0.5, 0, 1.5},
       -4,
       1,
       -1,
       -1,
       false},
      // x1 = x3 = t, x2 = 2 - 2t <= 1, objective 2 - 1.5 t: t = 0.5. Row 2 is row 1 doubled.
      {{"redundant middle row",
        1,
        {{1, 1, 1}, {2, 2, 2}, {1, 0, -1}},
        {0, 0, 0},
        {2, 4, 0},
        {0.5, 1, 0},
        all(3, 0),
        all(3, 1)},
       {0.5, 1, 0.5, 2},
       -1.25,
       2,
       -1,
       -1,
       false},
      {{"redundant last row",
        1,
        {{1, 0, -1}, {1, 1, 1}, {3, 3, 3}},
        {0, 0, 0},
        {0, 2, 6},
        {0.5, 1, 0},
        all(3, 0),
        all(3, 1)},
       {0.5, 1, 0.5, 2},
       -1.25,
       2,
       -1,
       -1,
       false},
      {{"an all-zero row is deleted",
        1,
        {{1, 1}, {0, 0}},
        {0, 0},
        {1, 0},
        {1, 0},
        all(2, 0),
        all(2, 1)},
       {1, 0, 1},
       -1,
       1,
       -1,
       -1,
       false},
      // x1 - (1 - x1) <= 0.5: x1 <= 0.75, the slack (variable 3) ends at 0.
      {{"binding at-most row",
        1,
        {{1, 1}, {1, -1}},
        {0, 1},
        {1, 0.5},
        {1, 0},
        all(2, 0),
        all(2, 1)},
       {0.75, 0.25, 0, 1},
       -0.75,
       2,
       -1,
       -1,
       false},
      {{"binding at-least row", 0, {{1, 1}}, {-1}, {1.5}, {1, 0}, all(2, 0), all(2, 1)},
       {0.5, 1, 0, 1.5},
       0.5,
       1,
       -1,
       -1,
       false},
      // x2 = x1 + 3, x1 in [-2, 1]; objective 2 x1 + 3. Only x2 counts toward the sum.
      {{"negative right-hand side and bounds", 0, {{1, -1}}, {0}, {-3}, {1, 1}, {-2, 0}, {2, 4}},
       {-2, 1, 1},
       -1,
       1,
       -1,
       -1,
       false},
      {{"a fixed variable", 1, {{1, 1, 1}}, {0}, {2}, {2, 1, 5}, {0, 0, 0.5}, {1, 1, 0.5}},
       {1, 0.5, 0.5, 2},
       -5,
       1,
       -1,
       -1,
       false},
  };
  return cases;
}

TEST(Simplx, CatalogueOfTinyLps) {
  for (const CatalogueCase& c : catalogue()) {
    const Solved s = solve(c.lp);
    ASSERT_EQ(s.outcome, SolveOutcome::kOptimal) << c.lp.name;
    EXPECT_EQ(s.nrow, c.nrow) << c.lp.name;
    EXPECT_EQ(s.stats.nrow_phase2, c.nrow) << c.lp.name;
    ASSERT_EQ(s.xsol.size(), c.xsol.size()) << c.lp.name;
    for (std::size_t j = 0; j < c.xsol.size(); ++j) {
      if (c.exact) {
        EXPECT_EQ(s.xsol[j], c.xsol[j]) << c.lp.name << ", xsol " << j;
      } else {
        EXPECT_NEAR(s.xsol[j], c.xsol[j], 1e-12) << c.lp.name << ", xsol " << j;
      }
    }
    if (c.exact) {
      EXPECT_EQ(s.objval, c.objval) << c.lp.name;
    } else {
      EXPECT_NEAR(s.objval, c.objval, 1e-12) << c.lp.name;
    }
    EXPECT_EQ(s.stats.objval, s.objval) << c.lp.name;
    if (c.iter1 >= 0) {
      EXPECT_EQ(s.stats.iter1, c.iter1) << c.lp.name;
    }
    if (c.iter2 >= 0) {
      EXPECT_EQ(s.stats.iter2, c.iter2) << c.lp.name;
    }
  }
}

TEST(Simplx, SumBehindTheSolutionCountsComponentsAbove1e8Only) {
  // x1 = v with x1 in [low, 1], and x2 fixed at 1 with coefficient 0.
  const struct {
    double v;
    double low;
    double sum;
  } cases[] = {{1.0e-8, 0, 1.0}, {1.1e-8, 0, 1.0 + 1.1e-8}, {-0.5, -1, 1.0}};
  for (const auto& c : cases) {
    const Solved s = solve({"", 0, {{1, 0}}, {0}, {c.v}, {0, 0}, {c.low, 1}, {1, 1}});
    ASSERT_EQ(s.outcome, SolveOutcome::kOptimal) << c.v;
    EXPECT_EQ(s.xsol[0], c.v) << c.v;
    EXPECT_EQ(s.xsol[1], 1.0) << c.v;
    EXPECT_EQ(s.xsol[2], c.sum) << c.v;
  }
}

struct FailureCase {
  std::string name;
  TinyLp lp;
  int32_t iterations_per_row;
  SolveOutcome outcome;
  int32_t iter1;  // phase-1 iterations counted; -1: not checked
};

TEST(Simplx, FailuresEndTheSolveWithTheirOutcomeAndNoSolution) {
  const std::vector<FailureCase> cases = {
      // Two flips bring the sum of x1 and x2 to 2, still 1 short.
      {"sum beyond the bounds",
       {"", 1, {{1, 1}}, {0}, {3}, {1, 1}, all(2, 0), all(2, 1)},
       100000,
       SolveOutcome::kInfeasible,
       2},
      // The first pricing finds no improving column.
      {"negative right-hand side out of reach",
       {"", 1, {{1}}, {0}, {-1}, {1}, {0}, {1}},
       100000,
       SolveOutcome::kInfeasible,
       0},
      {"infeasibility 1.1e-8 left",
       {"", 1, {{1}}, {0}, {1.1e-8}, {1}, {0}, {0}},
       100000,
       SolveOutcome::kInfeasible,
       1},
      // Phase 1 needs two iterations; one per row is allowed.
      {"phase-1 limit",
       {"", 1, {{1, 1}}, {0}, {1}, {1, 2}, all(2, 0), all(2, 1)},
       1,
       SolveOutcome::kPhase1Limit,
       -1},
      // -x1 - x2 = 0 holds at the start and nothing improves in phase 1; phase 2 wants to
      // raise x2, which a limit of 0 stops.
      {"phase-2 limit",
       {"", 0, {{-1, -1}}, {0}, {0}, {0, -1}, all(2, 0), all(2, 1)},
       0,
       SolveOutcome::kPhase2Limit,
       0},
      // The only row is all zero: the drive-out deletes it, leaving a phase-2 limit of 0.
      {"every row deleted",
       {"", 0, {{0}}, {0}, {0}, {-1}, {0}, {1}},
       100000,
       SolveOutcome::kPhase2Limit,
       -1},
  };
  for (const FailureCase& c : cases) {
    const Solved s = solve(c.lp, c.iterations_per_row);
    EXPECT_EQ(s.outcome, c.outcome) << c.name;
    if (c.iter1 >= 0) {
      EXPECT_EQ(s.stats.iter1, c.iter1) << c.name;
    }
    for (std::size_t j = 0; j < s.xsol.size(); ++j)
      EXPECT_EQ(s.xsol[j], 0.0) << c.name << ", " << j;
  }
}

TEST(Simplx, DeletedRowLeavesPhase2OneRowLess) {
  // Rows 0 and 1 are the same after row 1 is scaled by 1/1000.
  const Solved s = solve({"",
                          1,
                          {{1, 1, 1}, {1000, 1000, 1000}},
                          {0, 0},
                          {1, 1000},
                          {1, 2, 3},
                          all(3, 0),
                          all(3, 0.5)});
  ASSERT_EQ(s.outcome, SolveOutcome::kOptimal);
  EXPECT_EQ(s.nrow, 1);
  EXPECT_NEAR(s.xsol[0], 0.0, 1e-15);
  EXPECT_NEAR(s.xsol[1], 0.5, 1e-15);
  EXPECT_NEAR(s.xsol[2], 0.5, 1e-15);
  EXPECT_NEAR(s.objval, -2.5, 1e-15);
}

}  // namespace
}  // namespace dgsel
