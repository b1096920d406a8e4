#include "plan/solve/relaxation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plan/test_plans.h"

namespace dgsel::testing {
namespace {

// dgsel's own LP's k: its shares' responses (each group's shares sum to 1), the groups averaged.
double dgsel_k(const LoadedRun& loaded) {
  const PlanProblem& p = loaded.problem;
  std::array<double, 2> sum{};
  for (int32_t j = 0; j < p.columns(); ++j) {
    sum[p.group_of(j)] += loaded.run.share[j] * p.ebv_of(j)[p.iref];
  }
  const double response = p.lptype == 0 ? (sum[0] + sum[1]) / 2 : sum[0];
  return response / p.dgain[p.iref];
}

// With no drift allowed, the relaxation is dgsel's selection LP: the same best k.
TEST(Relaxation, WithoutDriftItIsDgselsLp) {
  for (const std::string example : {"lptype0.txt", "lptype1.txt"}) {
    LoadedRun loaded = load_example(example);
    std::ostringstream diagnostics;
    Diagnostics diag(diagnostics);
    ASSERT_TRUE(solve_dgsel_selection(loaded.run, diag).ok()) << example;
    const PlanProblem& p = loaded.problem;
    RelaxationSolver solver;
    const Relaxation r = solver.solve(build_milp(p, PlanGoal::kMostGain, 0.0, pinned_states(p)));
    ASSERT_EQ(r.status, Relaxation::Status::kOptimal) << example;
    EXPECT_NEAR(r.objective, dgsel_k(loaded), 1e-9) << example;
  }
}

// A ladder of limits on one solver: each solve starts from the last basis and gives what a
// solve from scratch gives; the bound grows with the limit; none drops below 0.
TEST(Relaxation, LadderOfLimitsFromTheLastBasis) {
  LoadedRun loaded = load_generated(0, 6, {300, 400}, {10, 20}, 41);
  const PlanProblem& p = loaded.problem;
  RelaxationSolver ladder;
  double before = 0.0;
  double limit_before = -1.0;
  for (const double limit : {0.0, 0.005, 0.02, 0.1, 0.05, 0.2}) {
    const Milp milp = build_milp(p, PlanGoal::kMostGain, limit, pinned_states(p));
    const Relaxation warm = ladder.solve(milp);
    RelaxationSolver fresh;
    const Relaxation cold = fresh.solve(milp);
    ASSERT_EQ(warm.status, Relaxation::Status::kOptimal) << limit;
    EXPECT_NEAR(warm.objective, cold.objective, 1e-9 * std::fabs(cold.objective)) << limit;
    if (limit > limit_before) {
      EXPECT_GE(warm.objective, before - 1e-12) << limit;
    } else {
      EXPECT_LE(warm.objective, before + 1e-12) << limit;
    }
    before = warm.objective;
    limit_before = limit;
  }
}

// No fractional plan keeps a trait held at 0 within a limit it cannot reach: infeasible.
TEST(Relaxation, InfeasibleWhenNothingReachesTheRatio) {
  LoadedRun loaded = load_example("infeasible.txt");
  const PlanProblem& p = loaded.problem;
  RelaxationSolver solver;
  const Relaxation r = solver.solve(build_milp(p, PlanGoal::kMostGain, 0.0, pinned_states(p)));
  EXPECT_EQ(r.status, Relaxation::Status::kInfeasible);
}

// A solve whose time is up stops instead of running on, and says so; given time, the same
// MILP reaches its optimum.
TEST(Relaxation, StopsWhenItsTimeIsUp) {
  LoadedRun loaded = load_generated(0, 6, {300, 400}, {10, 20}, 41);
  const PlanProblem& p = loaded.problem;
  const Milp milp = build_milp(p, PlanGoal::kMostGain, 0.02, pinned_states(p));
  RelaxationSolver out_of_time(Deadline(0.0));
  EXPECT_EQ(out_of_time.solve(milp).status, Relaxation::Status::kStopped);
  RelaxationSolver in_time(Deadline(120.0));
  EXPECT_EQ(in_time.solve(milp).status, Relaxation::Status::kOptimal);
}

}  // namespace
}  // namespace dgsel::testing
