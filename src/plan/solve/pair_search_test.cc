#include "plan/solve/pair_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plan/solve/swap_search.h"
#include "plan/test_plans.h"

namespace dgsel::testing {
namespace {

// Files with many traits and more exchanges than the exchanges' own pairs are formed from: from
// the exchanges' plan, the pairs give a plan that meets the limit, with no less k than the
// exchanges' and no more than the relaxation's bound; on these files (chosen so) more k than
// the exchanges alone.
TEST(PairSearch, ImprovesTheExchangesUpToTheBound) {
  const GeneratedCase cases[] = {
      {1, 12, {2000, 0}, {100, 0}, 101, 0.01},
      {1, 20, {3000, 0}, {150, 0}, 103, 0.01},
      {0, 20, {1000, 1500}, {20, 150}, 104, 0.01},
  };
  int32_t improved = 0;
  for (const GeneratedCase& c : cases) {
    const std::string what = "seed " + std::to_string(c.seed);
    const LoadedRun loaded = c.load();
    const PlanProblem& p = loaded.problem;
    const std::vector<Fixed> pinned = pinned_states(p);
    const Milp milp = build_milp(p, PlanGoal::kMostGain, c.limit, pinned);
    RelaxationSolver solver;
    const Relaxation relaxation = solver.solve(milp);
    ASSERT_EQ(relaxation.status, Relaxation::Status::kOptimal) << what;
    const Choice start =
        swap_search(p, PlanGoal::kMostGain, c.limit, milp, relaxation, pinned, {}, Deadline(60.0));
    if (start.empty()) continue;
    const Choice plan = pair_search(p, c.limit, milp, relaxation, pinned, start, Deadline(60.0));
    const double start_k = plan_figures(p, start).k;
    const PlanFigures f = plan_figures(p, plan);
    EXPECT_TRUE(meets_rules(p, c.limit, f)) << what;
    EXPECT_GE(f.k, start_k) << what;
    EXPECT_LE(f.k, relaxation.objective) << what;
    if (f.k > start_k + 1.0e-9) ++improved;
  }
  EXPECT_EQ(improved, 3);
}

}  // namespace
}  // namespace dgsel::testing
