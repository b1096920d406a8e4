// The selection LP's optimum against GLPK, on an LP of another form.
#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "glpk_selection.h"
#include "lp/model.h"
#include "lp/test_candidates.h"

namespace dgsel {
namespace {

using testing::Candidates;

// The LP in another form: maximise the common multiple k of the desired gains, with
// S(t) = k dgain(t) for every trait and each group's shares summing to 1 within their bounds.
double best_multiple_by_glpk(const Candidates& cand) {
  const int32_t ntrait = static_cast<int32_t>(cand.dgain.size());
  const int32_t ngroup = cand.lptype == 0 ? 2 : 1;
  const int32_t ncol = cand.ncand[0] + (ngroup == 2 ? cand.ncand[1] : 0);
  testing::GlpkEntries entries;
  glp_prob* prob = testing::glpk_shares_problem(cand, GLP_MAX, 1.0, 1, entries);
  glp_set_col_bnds(prob, ncol + 1, GLP_FR, 0.0, 0.0);
  glp_set_obj_coef(prob, ncol + 1, 1.0);
  for (int32_t t = 0; t < ntrait; ++t) entries.add(ngroup + t + 1, ncol + 1, -cand.dgain[t]);
  return testing::glpk_optimum(prob, entries);
}

// Correlated EBVs, centred per group so that equal shares give a zero response in every trait
// and the LP is always feasible.
Candidates random_candidates(uint64_t seed, int32_t lptype, std::vector<double> dgain) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_int_distribution<int32_t> count(8, 40);
  Candidates cand{lptype, std::move(dgain), 0, {count(rng), 0}, {0, 0}, {}};
  if (lptype == 0) cand.ncand[1] = count(rng);
  for (int32_t g = 0; g < 2; ++g) {
    if (cand.ncand[g] > 0) cand.nsel[g] = 1 + static_cast<int32_t>(rng() % (cand.ncand[g] / 2));
  }
  while (cand.dgain[cand.iref] == 0.0) ++cand.iref;
  ++cand.iref;
  const std::size_t ntrait = cand.dgain.size();
  for (int32_t g = 0; g < 2; ++g) {
    std::vector<std::vector<double>> rows;
    std::vector<double> mean(ntrait, 0.0);
    for (int32_t i = 0; i < cand.ncand[g]; ++i) {
      std::vector<double> row(ntrait);
      double shared = normal(rng);
      for (std::size_t t = 0; t < ntrait; ++t) {
        row[t] = 0.6 * shared + 0.8 * normal(rng);
        shared = row[t];
        mean[t] += row[t] / cand.ncand[g];
      }
      rows.push_back(row);
    }
    for (auto& row : rows) {
      for (std::size_t t = 0; t < ntrait; ++t) row[t] -= mean[t];
      cand.ebv.push_back(row);
    }
  }
  return cand;
}

TEST(SolveSelection, OptimalSharesKeepTheRatioOfTheDesiredGains) {
  const std::vector<std::vector<double>> gains = {
      {1, 0.5, 0}, {0, 2, 1}, {-1, 0.5}, {1, -1, 0.5, 2}, {0, 0, -3, 1, 1}};
  LpArrays lp;
  int run = 0;
  for (int32_t lptype : {0, 1}) {
    for (const std::vector<double>& dgain : gains) {
      for (uint64_t seed = 1; seed <= 4; ++seed) {
        Candidates cand = random_candidates(seed, lptype, dgain);
        const std::string name = "type " + std::to_string(lptype) + ", run " +
                                 std::to_string(run++) + ", gains[0] " + std::to_string(dgain[0]);
        std::vector<double> flat;
        std::vector<int32_t> ids;
        const SelectionSolve solve = solve_selection(cand.input(flat, ids), lp, SolverContext{});
        ASSERT_EQ(solve.outcome, SolveOutcome::kOptimal) << name;
        const SolverStats& stats = solve.stats;

        const int32_t ntrait = static_cast<int32_t>(dgain.size());
        const int32_t ngroup = lptype == 0 ? 2 : 1;
        std::vector<double> response(ntrait, 0.0);
        int32_t row = 0;
        for (int32_t g = 0; g < ngroup; ++g) {
          double sum = 0.0;
          for (int32_t i = 0; i < cand.ncand[g]; ++i, ++row) {
            const double x = lp.lpval[g][i];
            sum += x;
            EXPECT_GE(x, -1e-12) << name;
            EXPECT_LE(x, 1.0 / cand.nsel[g] + 1e-12) << name;
            for (int32_t t = 0; t < ntrait; ++t) response[t] += x * cand.ebv[row][t];
          }
          EXPECT_NEAR(sum, 1.0, 1e-9) << name << ", group " << g + 1;
        }
        const int32_t ref = cand.iref - 1;
        for (int32_t t = 0; t < ntrait; ++t) {
          EXPECT_NEAR(dgain[t] * response[ref], dgain[ref] * response[t], 1e-9)
              << name << ", trait " << t + 1;
        }
        const double k = response[ref] / dgain[ref];
        EXPECT_NEAR(k, best_multiple_by_glpk(cand), 1e-7) << name;
        EXPECT_GE(k, -1e-9) << name << ": the responses run against the desired gains";
        // The solver's objective is the reference response, turned round for a negative
        // reference gain, halved for two groups, and negated into its minimised form.
        const double objective = (dgain[ref] < 0 ? -response[ref] : response[ref]) / ngroup;
        EXPECT_NEAR(stats.objval, -objective, 1e-9) << name;
        if (lptype == 0) {
          for (std::size_t v = cand.ncand[0]; v < lp.lpval[0].size(); ++v) {
            ASSERT_EQ(lp.lpval[0][v], 0.0) << name << ", position " << v;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace dgsel
