// Cross-check of simplx against an independent LP solver on seeded random LPs of the solver's
// shape: equality, at-most and at-least rows, two finite bounds on every variable.
#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "lp/simplx.h"
#include "lp/test_lp.h"

namespace dgsel {
namespace {

using RandomLp = testing::TestLp;

// Feasible by construction: the right-hand sides come from a point inside the bounds, with
// room added on the open side of an inequality. Some rows repeat an earlier one scaled, some
// coefficients are 0 and some variables are fixed, so the drive-out and degenerate steps see
// work too. No row is all zero: a problem whose every row the drive-out deletes is left with an
// iteration limit of 0 in phase 2.
RandomLp random_lp(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int32_t> rows(1, 7);
  std::uniform_int_distribution<int32_t> cols(1, 12);
  RandomLp lp;
  lp.maxflg = unit(rng) < 0.5 ? 1 : 0;
  lp.nrow = rows(rng);
  lp.ncol = cols(rng);
  lp.a.assign(static_cast<std::size_t>(lp.nrow) * lp.ncol, 0.0);
  std::vector<double> point(lp.ncol);
  for (int32_t j = 0; j < lp.ncol; ++j) {
    const double low = -3.0 + 6.0 * unit(rng);
    const double width = unit(rng) < 0.1 ? 0.0 : 4.0 * unit(rng);
    lp.xlow.push_back(low);
    lp.xupp.push_back(low + width);
    lp.cost.push_back(-5.0 + 10.0 * unit(rng));
    point[j] = low + width * unit(rng);
  }
  for (int32_t i = 0; i < lp.nrow; ++i) {
    const bool repeat = i > 0 && unit(rng) < 0.15;
    const int32_t source = repeat ? static_cast<int32_t>(unit(rng) * i) : 0;
    const double factor = 0.5 + 3.0 * unit(rng);
    for (int32_t j = 0; j < lp.ncol; ++j) {
      double& v = lp.a[j * lp.nrow + i];
      if (repeat) {
        v = factor * lp.coef(source, j);
      } else if (j == i % lp.ncol || unit(rng) >= 0.2) {
        v = -5.0 + 10.0 * unit(rng);
      }
    }
    double value = 0.0;
    for (int32_t j = 0; j < lp.ncol; ++j) value += lp.coef(i, j) * point[j];
    const double pick = unit(rng);
    const int32_t type = repeat ? 0 : (pick < 0.4 ? 0 : (pick < 0.7 ? 1 : -1));
    lp.ctype.push_back(type);
    lp.rhs.push_back(type == 0 ? value : value + type * 2.0 * unit(rng));
  }
  return lp;
}

struct Reference {
  int status;
  double objective;  // in the LP's own direction
};

Reference solve_with_glpk(const RandomLp& lp) {
  glp_prob* prob = glp_create_prob();
  glp_set_obj_dir(prob, lp.maxflg == 1 ? GLP_MAX : GLP_MIN);
  glp_add_rows(prob, lp.nrow);
  for (int32_t i = 0; i < lp.nrow; ++i) {
    const int kind = lp.ctype[i] == 0 ? GLP_FX : (lp.ctype[i] == 1 ? GLP_UP : GLP_LO);
    glp_set_row_bnds(prob, i + 1, kind, lp.rhs[i], lp.rhs[i]);
  }
  glp_add_cols(prob, lp.ncol);
  std::vector<int> ia = {0};
  std::vector<int> ja = {0};
  std::vector<double> ar = {0.0};
  for (int32_t j = 0; j < lp.ncol; ++j) {
    const int kind = lp.xlow[j] == lp.xupp[j] ? GLP_FX : GLP_DB;
    glp_set_col_bnds(prob, j + 1, kind, lp.xlow[j], lp.xupp[j]);
    glp_set_obj_coef(prob, j + 1, lp.cost[j]);
    for (int32_t i = 0; i < lp.nrow; ++i) {
      if (lp.coef(i, j) == 0.0) continue;
      ia.push_back(i + 1);
      ja.push_back(j + 1);
      ar.push_back(lp.coef(i, j));
    }
  }
  glp_load_matrix(prob, static_cast<int>(ar.size()) - 1, ia.data(), ja.data(), ar.data());
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  const int rc = glp_simplex(prob, &parm);
  const Reference ref{rc == 0 ? glp_get_status(prob) : -rc, glp_get_obj_val(prob)};
  glp_delete_prob(prob);
  return ref;
}

TEST(GlpkCheck, RandomFeasibleLpsAgreeOnTheOptimum) {
  constexpr double kTolerance = 1e-7;
  constexpr int kCases = 500;
  for (int seed = 1; seed <= kCases; ++seed) {
    std::mt19937_64 rng(seed);
    const RandomLp lp = random_lp(rng);
    const Reference ref = solve_with_glpk(lp);
    ASSERT_EQ(ref.status, GLP_OPT) << "seed " << seed << ": the reference found no optimum";
    const testing::TestOutcome s = testing::solve_copy(lp);
    ASSERT_EQ(s.outcome, SolveOutcome::kOptimal) << "seed " << seed;

    const double objective = lp.maxflg == 1 ? -s.objval : s.objval;
    EXPECT_LE(std::fabs(objective - ref.objective),
              kTolerance * std::max(1.0, std::fabs(ref.objective)))
        << "seed " << seed << std::hexfloat << ": simplx " << objective << ", reference "
        << ref.objective;

    double computed = 0.0;
    for (int32_t j = 0; j < lp.ncol; ++j) {
      computed += lp.cost[j] * s.xsol[j];
      EXPECT_GE(s.xsol[j], lp.xlow[j] - kTolerance) << "seed " << seed << ", variable " << j;
      EXPECT_LE(s.xsol[j], lp.xupp[j] + kTolerance) << "seed " << seed << ", variable " << j;
    }
    EXPECT_NEAR(computed, objective, kTolerance * std::max(1.0, std::fabs(objective)))
        << "seed " << seed << ": objective of the returned point";
    for (int32_t i = 0; i < lp.nrow; ++i) {
      double value = 0.0;
      for (int32_t j = 0; j < lp.ncol; ++j) value += lp.coef(i, j) * s.xsol[j];
      const double excess = value - lp.rhs[i];
      if (lp.ctype[i] == 0) {
        EXPECT_LE(std::fabs(excess), kTolerance) << "seed " << seed << ", row " << i;
      } else if (lp.ctype[i] == 1) {
        EXPECT_LE(excess, kTolerance) << "seed " << seed << ", row " << i;
      } else {
        EXPECT_GE(excess, -kTolerance) << "seed " << seed << ", row " << i;
      }
    }
  }
}

}  // namespace
}  // namespace dgsel
