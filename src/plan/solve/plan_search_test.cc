#include "plan/solve/plan_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "plan/test_plans.h"

namespace dgsel::testing {
namespace {

// What the enumeration finds best: among the choices that meet the rules strictly, and among
// those that meet them within the tolerance a solver's rows are met with (a solver may return
// either).
struct Enumerated {
  bool strict_found = false;
  double strict = 0.0;
  bool loose_found = false;
  double loose = 0.0;
};

// The test's own reading of the rules, on its own figures.
bool own_rules_hold(const PlanProblem& p, const std::array<double, kMaxTraits>& sd, double limit,
                    const std::vector<int32_t>& chosen, const OwnFigures& f, double tolerance) {
  for (const int32_t j : chosen) {
    if (p.pin(j) == Pin::kExcluded) return false;
  }
  for (int32_t j = 0; j < p.columns(); ++j) {
    if (p.pin(j) == Pin::kKept && std::find(chosen.begin(), chosen.end(), j) == chosen.end()) {
      return false;
    }
  }
  if (f.k * std::fabs(p.dgain[p.iref]) < 1.0e-6 * sd[p.iref] - tolerance * sd[p.iref]) {
    return false;
  }
  for (int32_t t = 0; t < p.ntrait; ++t) {
    const TraitRule& rule = p.rules[t];
    if (t != p.iref && rule.follows_ratio) {
      const double allowed = rule.own_limit >= 0.0 ? rule.own_limit : limit;
      if (std::fabs(f.drift[t]) > allowed + tolerance) return false;
    }
    if (f.response[t] < rule.lower - tolerance * sd[t]) return false;
    if (f.response[t] > rule.upper + tolerance * sd[t]) return false;
  }
  return true;
}

// The goal's value of a choice: k, or the largest drift of the traits the run's limit holds.
double own_value(const PlanProblem& p, PlanGoal goal, const OwnFigures& f) {
  if (goal == PlanGoal::kMostGain) return f.k;
  double largest = 0.0;
  for (int32_t t = 0; t < p.ntrait; ++t) {
    if (t != p.iref && p.rules[t].uses_run_limit())
      largest = std::max(largest, std::fabs(f.drift[t]));
  }
  return largest;
}

Enumerated enumerate(const PlanProblem& p, PlanGoal goal, double limit) {
  const std::array<double, kMaxTraits> sd = own_spreads(p);
  const double rules_limit = goal == PlanGoal::kMostGain ? limit : kNoBound;
  const bool larger = goal == PlanGoal::kMostGain;
  Enumerated best;
  auto take = [&](bool& found, double& value, double v) {
    if (!found || (larger ? v > value : v < value)) value = v;
    found = true;
  };
  every_choice(p, [&](const std::vector<int32_t>& chosen) {
    const OwnFigures f = own_figures(p, sd, chosen);
    const double v = own_value(p, goal, f);
    if (own_rules_hold(p, sd, rules_limit, chosen, f, 0.0)) take(best.strict_found, best.strict, v);
    if (own_rules_hold(p, sd, rules_limit, chosen, f, kRuleTolerance)) {
      take(best.loose_found, best.loose, v);
    }
  });
  return best;
}

struct Case {
  std::string name;
  std::function<LoadedRun()> load;
  std::vector<double> limits;
  std::function<void(PlanProblem&)> rules;  // the plan file's, if any
};

std::vector<Case> cases() {
  auto none = [](PlanProblem&) {};
  return {
      {"lptype0 example",
       [] { return load_example("lptype0.txt"); },
       {0.2, 0.05, 0.01, 0.001},
       none},
      {"lptype1 example", [] { return load_example("lptype1.txt"); }, {0.2, 0.02, 0.005}, none},
      {"infeasible example", [] { return load_example("infeasible.txt"); }, {0.5, 0.2, 0.05}, none},
      {"two groups, 3 traits",
       [] {
         return load_generated(0, 3, {7, 8}, {2, 3}, 11);
       },
       {0.1, 0.03},
       none},
      {"one group, 4 traits",
       [] {
         return load_generated(1, 4, {14, 0}, {4, 0}, 12);
       },
       {0.3, 0.1},
       none},
      {"kept and excluded",
       [] {
         return load_generated(1, 3, {12, 0}, {4, 0}, 13);
       },
       {0.2, 0.05},
       [](PlanProblem& p) {
         p.pins.assign(static_cast<size_t>(p.columns()), Pin::kFree);
         p.pins[2] = Pin::kKept;
         p.pins[5] = Pin::kExcluded;
       }},
      {"bounds instead of the ratio",
       [] {
         return load_generated(0, 3, {6, 7}, {2, 3}, 14);
       },
       {0.1},
       [](PlanProblem& p) {
         p.rules[1].follows_ratio = false;
         p.rules[1].lower = 0.0;
         p.rules[2].upper = 0.5;
       }},
      {"a trait's own limit",
       [] {
         return load_generated(1, 4, {12, 0}, {3, 0}, 15);
       },
       {0.05, 0.2},
       [](PlanProblem& p) { p.rules[3].own_limit = 0.3; }},
  };
}

PlanSearch search(const PlanProblem& p, PlanGoal goal, double limit, double gap = 0.0,
                  double seconds = 120.0) {
  RelaxationSolver relaxations;
  PlanSearchOptions options;
  options.gap = gap;
  return search_plan(p, goal, limit, {}, options, Deadline(seconds), relaxations);
}

// The plan's figures, recomputed by the test, meet the rules, and its value is the best of
// every choice.
void expect_best(const PlanProblem& p, PlanGoal goal, double limit, const std::string& what) {
  const Enumerated best = enumerate(p, goal, limit);
  const PlanSearch s = search(p, goal, limit);
  if (!best.loose_found) {
    EXPECT_EQ(s.status, PlanSearchStatus::kNoPlan) << what;
    return;
  }
  ASSERT_EQ(s.status, PlanSearchStatus::kProven) << what;
  std::vector<int32_t> chosen;
  for (int32_t j = 0; j < p.columns(); ++j) {
    if (s.choice[j]) chosen.push_back(j);
  }
  for (int32_t g = 0; g < p.groups(); ++g) {
    EXPECT_EQ(
        std::count_if(chosen.begin(), chosen.end(), [&](int32_t j) { return p.group_of(j) == g; }),
        p.nsel[g])
        << what;
  }
  const std::array<double, kMaxTraits> sd = own_spreads(p);
  const OwnFigures f = own_figures(p, sd, chosen);
  const double rules_limit = goal == PlanGoal::kMostGain ? limit : kNoBound;
  EXPECT_TRUE(own_rules_hold(p, sd, rules_limit, chosen, f, kRuleTolerance)) << what;
  const double v = own_value(p, goal, f);
  const double scale = 1.0e-9 * std::max(1.0, std::fabs(best.loose));
  EXPECT_NEAR(s.value, v, scale) << what;
  const double worst = best.strict_found ? best.strict : best.loose;
  if (goal == PlanGoal::kMostGain) {
    EXPECT_GE(v, worst - scale) << what;
    EXPECT_LE(v, best.loose + scale) << what;
    EXPECT_GE(s.bound, v - scale) << what;
  } else {
    EXPECT_LE(v, worst + scale) << what;
    EXPECT_GE(v, best.loose - scale) << what;
    EXPECT_LE(s.bound, v + scale) << what;
  }
}

TEST(PlanSearch, MostGainIsTheBestOfEveryChoice) {
  for (const Case& c : cases()) {
    LoadedRun loaded = c.load();
    c.rules(loaded.problem);
    for (const double limit : c.limits) {
      expect_best(loaded.problem, PlanGoal::kMostGain, limit,
                  c.name + " at " + std::to_string(limit));
    }
  }
}

TEST(PlanSearch, LeastDriftIsTheBestOfEveryChoice) {
  for (const Case& c : cases()) {
    LoadedRun loaded = c.load();
    c.rules(loaded.problem);
    expect_best(loaded.problem, PlanGoal::kLeastDrift, 0.0, c.name);
  }
}

// The same problem gives the same plan every time: nothing in the search depends on the clock
// when it ends by itself.
TEST(PlanSearch, SamePlanOnEveryRun) {
  LoadedRun loaded = load_generated(0, 5, {40, 50}, {4, 6}, 21);
  const PlanSearch first = search(loaded.problem, PlanGoal::kMostGain, 0.05);
  ASSERT_EQ(first.status, PlanSearchStatus::kProven);
  for (int run = 0; run < 3; ++run) {
    const PlanSearch again = search(loaded.problem, PlanGoal::kMostGain, 0.05);
    EXPECT_EQ(again.choice, first.choice);
    EXPECT_EQ(again.value, first.value);
  }
}

// Problems too large to enumerate, where the exchanges alone rarely prove their plan.
std::vector<LoadedRun> larger_runs() {
  std::vector<LoadedRun> runs;
  runs.push_back(load_generated(1, 5, {300, 0}, {20, 0}, 51));
  runs.push_back(load_generated(0, 6, {150, 200}, {8, 15}, 52));
  return runs;
}

// What a search that stopped short of the optimum says holds against the optimum itself: its
// plan meets the rules (by the test's own figures), is no better than the optimum, and its
// bound is not below it; the gap is the plan's from that bound.
void expect_honest(const PlanProblem& p, double limit, const PlanSearch& s,
                   const PlanSearch& optimum, const std::string& what) {
  const double scale = 1.0e-9 * std::max(1.0, std::fabs(optimum.value));
  EXPECT_GE(s.bound, optimum.value - scale) << what;
  if (s.status == PlanSearchStatus::kNotFound) return;
  std::vector<int32_t> chosen;
  for (int32_t j = 0; j < p.columns(); ++j) {
    if (s.choice[j]) chosen.push_back(j);
  }
  const std::array<double, kMaxTraits> sd = own_spreads(p);
  const OwnFigures f = own_figures(p, sd, chosen);
  EXPECT_TRUE(own_rules_hold(p, sd, limit, chosen, f, kRuleTolerance)) << what;
  EXPECT_NEAR(s.value, f.k, scale) << what;
  EXPECT_LE(s.value, optimum.value + scale) << what;
  EXPECT_NEAR(s.gap, (s.bound - s.value) / std::fabs(s.bound), 1.0e-12) << what;
}

// A search that stops short of the optimum says only what holds. --gap G: it stops once its
// plan is proven within G of the bound. A search whose time is up before it starts keeps what
// it has: the relaxation's rounding, if that meets the rules, with its gap from the
// relaxation's bound, or no plan found; never a proof, a failure or "no plan" that the time
// did not allow.
TEST(PlanSearch, StoppingShortOfTheOptimumSaysOnlyWhatHolds) {
  int32_t stopped = 0;
  for (LoadedRun& run : larger_runs()) {
    for (const double limit : {1.0, 0.05}) {
      const std::string at = "limit " + std::to_string(limit);
      const PlanSearch optimum = search(run.problem, PlanGoal::kMostGain, limit);
      ASSERT_EQ(optimum.status, PlanSearchStatus::kProven) << at;
      for (const double gap : {0.002, 0.05}) {
        const std::string what = at + ", gap " + std::to_string(gap);
        const PlanSearch s = search(run.problem, PlanGoal::kMostGain, limit, gap);
        ASSERT_EQ(s.status, PlanSearchStatus::kProven) << what;
        EXPECT_LE(s.gap, gap + 1.0e-9) << what;
        expect_honest(run.problem, limit, s, optimum, what);
      }
      const PlanSearch s = search(run.problem, PlanGoal::kMostGain, limit, 0.0, 0.0);
      if (s.status == PlanSearchStatus::kStopped) ++stopped;
      EXPECT_TRUE(s.status == PlanSearchStatus::kStopped ||
                  s.status == PlanSearchStatus::kNotFound ||
                  (s.status == PlanSearchStatus::kProven && s.gap == 0.0))
          << at << ", no time: status " << s.status;
      expect_honest(run.problem, limit, s, optimum, at + ", no time");
    }
  }
  // The loosest limit is chosen so that a rounding meets it.
  EXPECT_GE(stopped, 1);
}

// A search whose relaxation the clock stopped has found no plan in the time, and proves
// nothing: not "no plan", not a failure.
TEST(PlanSearch, RelaxationOutOfTimeIsNoPlanFoundInTheTime) {
  LoadedRun run = load_generated(0, 6, {300, 400}, {10, 20}, 41);
  const Deadline none(0.0);
  RelaxationSolver relaxations(none);
  const PlanSearch s =
      search_plan(run.problem, PlanGoal::kMostGain, 0.05, {}, {}, none, relaxations);
  EXPECT_EQ(s.status, PlanSearchStatus::kNotFound);
  EXPECT_EQ(s.bound, kNoBound);
}

}  // namespace
}  // namespace dgsel::testing
