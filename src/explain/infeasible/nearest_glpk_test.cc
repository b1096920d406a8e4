// The nearest reachable direction against GLPK, on an LP of another form, for random
// selection runs that dgsel finds infeasible.
#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "explain/infeasible/nearest.h"
#include "explain/infeasible/reach.h"
#include "glpk_selection.h"
#include "lp/test_candidates.h"

namespace dgsel {
namespace {

using testing::Candidates;

int32_t groups_of(const Candidates& cand) { return cand.lptype == 0 ? 2 : 1; }

// Each trait's weight: 1 / (the groups' average standard deviation, divisor n).
std::vector<double> weights_of(const Candidates& cand) {
  const size_t ntrait = cand.dgain.size();
  std::vector<double> weight(ntrait);
  for (size_t t = 0; t < ntrait; ++t) {
    double sd_sum = 0.0;
    size_t row = 0;
    for (int32_t g = 0; g < groups_of(cand); ++g) {
      const size_t n = static_cast<size_t>(cand.ncand[g]);
      double mean = 0.0;
      for (size_t i = 0; i < n; ++i) mean += cand.ebv[row + i][t] / n;
      double squares = 0.0;
      for (size_t i = 0; i < n; ++i) squares += std::pow(cand.ebv[row + i][t] - mean, 2);
      sd_sum += std::sqrt(squares / n);
      row += n;
    }
    weight[t] = groups_of(cand) / sd_sum;
  }
  return weight;
}

// The least weighted L1 distance: responses in the units of the EBVs, the weights in the
// objective, the multiple and the deviations bounded below only; `exact` as glpk_optimum.
double least_distance_by_glpk(const Candidates& cand, bool exact) {
  const int32_t ntrait = static_cast<int32_t>(cand.dgain.size());
  const int32_t ngroup = groups_of(cand);
  const int32_t ncol = static_cast<int32_t>(cand.ebv.size());
  const std::vector<double> weight = weights_of(cand);
  testing::GlpkEntries entries;
  glp_prob* prob =
      testing::glpk_shares_problem(cand, GLP_MIN, 1.0 / ngroup, 1 + 2 * ntrait, entries);
  const int32_t multiple = ncol + 1;
  glp_set_col_bnds(prob, multiple, GLP_LO, 0.0, 0.0);
  for (int32_t t = 0; t < ntrait; ++t) {
    entries.add(ngroup + t + 1, multiple, -cand.dgain[t]);
    for (const int32_t sign : {-1, 1}) {
      const int32_t col = multiple + 1 + 2 * t + (sign > 0 ? 1 : 0);
      glp_set_col_bnds(prob, col, GLP_LO, 0.0, 0.0);
      glp_set_obj_coef(prob, col, weight[t]);
      entries.add(ngroup + t + 1, col, sign);
    }
  }
  return testing::glpk_optimum(prob, entries, exact);
}

// Correlated EBVs, each trait shifted from the base by its own offset, so that most runs
// have no feasible shares; for `decades` above 0 each trait measured in a unit of its own,
// 10^u with u uniform in [-decades, decades].
Candidates random_candidates(std::mt19937_64& rng, int32_t lptype, int32_t ntrait,
                             double decades = 0.0) {
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_int_distribution<int32_t> count(8, 40);
  Candidates cand{lptype, std::vector<double>(ntrait), 0, {count(rng), 0}, {0, 0}, {}};
  if (lptype == 0) cand.ncand[1] = count(rng);
  for (int32_t g = 0; g < groups_of(cand); ++g) {
    cand.nsel[g] = 1 + static_cast<int32_t>(rng() % (cand.ncand[g] / 2));
  }
  for (double& gain : cand.dgain) gain = rng() % 3 == 0 ? 0.0 : normal(rng);
  cand.dgain[rng() % ntrait] = 1.0 + std::fabs(normal(rng));
  while (cand.dgain[cand.iref] == 0.0) ++cand.iref;
  ++cand.iref;
  std::vector<double> offset(ntrait);
  for (double& o : offset) o = 2.0 * normal(rng);
  std::vector<double> unit(ntrait, 1.0);
  if (decades > 0.0) {
    std::uniform_real_distribution<double> exponent(-decades, decades);
    for (double& u : unit) u = std::pow(10.0, exponent(rng));
  }
  for (int32_t g = 0; g < groups_of(cand); ++g) {
    for (int32_t i = 0; i < cand.ncand[g]; ++i) {
      std::vector<double> row(ntrait);
      double shared = normal(rng);
      for (int32_t t = 0; t < ntrait; ++t) {
        shared = 0.6 * shared + 0.8 * normal(rng);
        row[t] = unit[t] * (offset[t] + shared);
      }
      cand.ebv.push_back(row);
    }
  }
  return cand;
}

bool infeasible(const SelectionInput& input, LpArrays& lp) {
  return solve_selection(input, lp, SolverContext{}).outcome == SolveOutcome::kInfeasible;
}

// For random runs of both LP types that dgsel finds infeasible, the nearest point's shares
// meet the selection LP and reach GLPK's least distance; returns how many runs were compared.
int32_t compare_random_infeasible_runs(uint64_t seed, double decades) {
  std::mt19937_64 rng(seed);
  const auto lp = std::make_unique<LpArrays>();
  int32_t compared = 0;
  for (int32_t lptype : {0, 1}) {
    for (int32_t ntrait : {2, 3, 5, 10, 19, 20}) {
      for (int32_t run = 0; run < 8; ++run) {
        const Candidates cand = random_candidates(rng, lptype, ntrait, decades);
        std::vector<double> flat;
        std::vector<int32_t> ids;
        const SelectionInput input = cand.input(flat, ids);
        if (!infeasible(input, *lp)) continue;
        const std::string name = "type " + std::to_string(lptype) + ", " + std::to_string(ntrait) +
                                 " traits, run " + std::to_string(run);
        const TraitReaches reaches = reach_of_traits(input, trait_spreads(input));
        const NearestPoint point = nearest_point(input, reaches, SolverContext{});
        EXPECT_TRUE(point.solved) << name;
        if (!point.solved) continue;
        ++compared;
        // The shares meet the selection LP's bounds and share rows.
        double sum[2] = {};
        for (size_t j = 0; j < point.shares.size(); ++j) {
          const int32_t g = static_cast<int32_t>(j) < cand.ncand[0] ? 0 : 1;
          EXPECT_GE(point.shares[j], -1e-12) << name;
          EXPECT_LE(point.shares[j], 1.0 / cand.nsel[g] + 1e-12) << name;
          sum[g] += point.shares[j];
        }
        for (int32_t g = 0; g < groups_of(cand); ++g) EXPECT_NEAR(sum[g], 1.0, 1e-9) << name;
        EXPECT_GE(point.multiple, 0.0) << name;
        const std::vector<double> weight = weights_of(cand);
        double distance = 0.0;
        for (int32_t t = 0; t < ntrait; ++t) {
          distance += weight[t] * std::fabs(point.response[t] - point.multiple * cand.dgain[t]);
        }
        const double expected = least_distance_by_glpk(cand, decades > 0.0);
        EXPECT_GT(expected, 1e-6) << name;
        EXPECT_NEAR(distance, expected, 1e-8 * std::max(1.0, expected)) << name;
      }
    }
  }
  return compared;
}

TEST(NearestByGlpk, LeastDistanceOfRandomInfeasibleRunsOfBothTypes) {
  EXPECT_GE(compare_random_infeasible_runs(11, 0.0), 60);
}

// Traits whose units lie up to 1e12 apart, with gains on no trait's scale in particular.
TEST(NearestByGlpk, LeastDistanceWhenTheTraitsUnitsLieFarApart) {
  EXPECT_GE(compare_random_infeasible_runs(12, 6.0), 60);
}

}  // namespace
}  // namespace dgsel
