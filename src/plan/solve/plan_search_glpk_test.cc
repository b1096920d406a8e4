// The plan's k against GLPK's MIP on files too large to enumerate: the same problem written
// out afresh from the EBVs, solved by an independent branch and bound.
#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plan/solve/plan_search.h"
#include "plan/test_plans.h"

namespace dgsel::testing {
namespace {

struct GlpkAnswer {
  bool found = false;
  double k = 0.0;
};

// Binary x(j), k >= the least move; rows: nsel(g) per group, and for every trait but the
// reference -limit x sd <= R(i) - k dgain(i) <= limit x sd, where R(i) - k dgain(i) is
// written as the sum of x(j) EBV(j, i) / (groups nsel(g)) less k dgain(i). k is R(iref) /
// dgain(iref) by a row of its own.
GlpkAnswer glpk_most_gain(const PlanProblem& p, double limit) {
  const std::array<double, kMaxTraits> sd = own_spreads(p);
  glp_prob* prob = glp_create_prob();
  glp_set_obj_dir(prob, GLP_MAX);
  const int n = p.columns();
  glp_add_cols(prob, n + 1);
  for (int j = 1; j <= n; ++j) glp_set_col_kind(prob, j, GLP_BV);
  const int k = n + 1;
  glp_set_col_bnds(prob, k, GLP_LO, 1.0e-6 * sd[p.iref] / std::fabs(p.dgain[p.iref]), 0.0);
  glp_set_obj_coef(prob, k, 1.0);
  std::vector<int> ia{0};
  std::vector<int> ja{0};
  std::vector<double> ar{0.0};
  int row = 0;
  for (int g = 0; g < p.groups(); ++g) {
    row = glp_add_rows(prob, 1);
    glp_set_row_bnds(prob, row, GLP_FX, p.nsel[g], p.nsel[g]);
    for (int j = 0; j < n; ++j) {
      if (p.group_of(j) != g) continue;
      ia.push_back(row);
      ja.push_back(j + 1);
      ar.push_back(1.0);
    }
  }
  for (int t = 0; t < p.ntrait; ++t) {
    row = glp_add_rows(prob, 1);
    if (t == p.iref) {
      glp_set_row_bnds(prob, row, GLP_FX, 0.0, 0.0);
    } else {
      glp_set_row_bnds(prob, row, GLP_DB, -limit * sd[t], limit * sd[t]);
    }
    for (int j = 0; j < n; ++j) {
      ia.push_back(row);
      ja.push_back(j + 1);
      ar.push_back(p.ebv_of(j)[t] / (p.groups() * p.nsel[p.group_of(j)]));
    }
    ia.push_back(row);
    ja.push_back(k);
    ar.push_back(-p.dgain[t]);
  }
  glp_load_matrix(prob, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
  glp_iocp parm;
  glp_init_iocp(&parm);
  parm.presolve = GLP_ON;
  parm.msg_lev = GLP_MSG_OFF;
  parm.mip_gap = 0.0;
  GlpkAnswer answer;
  if (glp_intopt(prob, &parm) == 0 && glp_mip_status(prob) == GLP_OPT) {
    answer.found = true;
    answer.k = glp_mip_col_val(prob, k);
  }
  glp_delete_prob(prob);
  return answer;
}

TEST(PlanSearchGlpk, MostGainAgreesWithGlpk) {
  const GeneratedCase cases[] = {
      {1, 3, {40, 0}, {5, 0}, 31, 0.05},    {1, 4, {60, 0}, {6, 0}, 32, 0.1},
      {0, 3, {20, 25}, {3, 4}, 33, 0.05},   {0, 4, {30, 30}, {3, 5}, 34, 0.1},
      {1, 3, {50, 0}, {4, 0}, 35, 0.005},   {1, 5, {150, 0}, {10, 0}, 36, 0.05},
      {0, 5, {80, 120}, {8, 12}, 37, 0.05},
  };
  int agreed_plans = 0;
  for (const GeneratedCase& c : cases) {
    const std::string what = "seed " + std::to_string(c.seed);
    LoadedRun loaded = c.load();
    const GlpkAnswer glpk = glpk_most_gain(loaded.problem, c.limit);
    RelaxationSolver relaxations;
    PlanSearchOptions options;
    options.gap = 0.0;
    const PlanSearch s = search_plan(loaded.problem, PlanGoal::kMostGain, c.limit, {}, options,
                                     Deadline(300.0), relaxations);
    if (!glpk.found) {
      EXPECT_EQ(s.status, PlanSearchStatus::kNoPlan) << what;
      continue;
    }
    ASSERT_EQ(s.status, PlanSearchStatus::kProven) << what;
    EXPECT_NEAR(s.value, glpk.k, 1.0e-7 * std::max(1.0, std::fabs(glpk.k))) << what;
    ++agreed_plans;
  }
  // The cases are chosen so that most of them have a plan to agree on.
  EXPECT_GE(agreed_plans, 3);
}

}  // namespace
}  // namespace dgsel::testing
