// The search for one plan: the best k within a drift limit (or the smallest limit at which a
// plan exists), and what is proven about it. The relaxation gives the bound and a fractional
// optimum; the exchanges of swap_search build a plan from it, and those of pair_search improve
// it (the most k only); the relaxation's reduced costs then fix every candidate that no plan better
// than that one can change (a candidate whose reduced cost exceeds the gap keeps its value in every
// better plan), and CBC's branch and bound searches what is left, from the plan found, for the time
// that remains.
#ifndef DGSEL_PLAN_SOLVE_PLAN_SEARCH_H_
#define DGSEL_PLAN_SOLVE_PLAN_SEARCH_H_

#include <cstdint>
#include <span>

#include "plan/model/milp.h"
#include "plan/model/plan_figures.h"
#include "plan/solve/deadline.h"
#include "plan/solve/progress.h"
#include "plan/solve/relaxation.h"

namespace dgsel {

struct PlanSearchStatus {
  enum Value {
    kProven,    // a plan, proven optimal within the gap asked for
    kStopped,   // a plan, the time ran out before it was proven
    kNoPlan,    // proven: no plan meets the rules
    kNotFound,  // the time ran out before a plan was found; none proven impossible
    kFailed,    // a solver gave up
  };
};

struct PlanSearch {
  PlanSearchStatus::Value status = PlanSearchStatus::kFailed;
  Choice choice;  // the plan (kProven, kStopped)
  PlanFigures figures;
  // The goal's value: k (kMostGain), or the plan's largest drift (kLeastDrift).
  double value = 0.0;
  // Proven: no plan does better than this. kMostGain: k <= bound. kLeastDrift: every plan
  // drifts at least this much.
  double bound = 0.0;
  double gap = 0.0;  // |bound - value| / |bound|; 0 when both are 0

  // What each step took and found, for the benchmark.
  double relaxation_seconds = 0.0;
  double relaxation_bound = 0.0;
  double swap_seconds = 0.0;
  double swap_value = 0.0;  // the value of the exchanges' plan (NaN: none)
  double pair_seconds = 0.0;
  double pair_value = 0.0;      // the value of the wider pairs' plan (NaN: not searched)
  int32_t free_candidates = 0;  // left to branch and bound after the reduced-cost fixing
  double branch_seconds = 0.0;
};

struct PlanSearchOptions {
  double gap = 0.0;  // stop once proven within this relative gap
  // false: no branch and bound (the exchanges' plan and the relaxation's bound)
  bool branch = true;
  SearchProgress* progress = nullptr;  // told the best k and bound as they are found
};

// Searches for the plan of `goal` at `limit` (kMostGain; ignored for kLeastDrift) until
// `deadline`. `starts`: plans known from elsewhere; those that meet the rules are tried as
// starts too. `relaxations` solves one MILP after another: give it the same solver across a
// ladder of limits.
PlanSearch search_plan(const PlanProblem& problem, PlanGoal goal, double limit,
                       std::span<const Choice> starts, const PlanSearchOptions& options,
                       const Deadline& deadline, RelaxationSolver& relaxations);

// Whether a kMostGain search can take a plan found elsewhere: it proved a finite bound.
bool can_adopt_plan(const PlanSearch& search);

// Makes `choice` the plan of a kMostGain search that can take it and found less (or none): a
// plan that meets the search's rules, `figures` its figures, with more gain. The bound stays
// what the search proved (or the plan's k, if that is more); the gap and status follow, `gap`
// as asked.
void adopt_plan(PlanSearch& search, const Choice& choice, const PlanFigures& figures, double gap);

}  // namespace dgsel

#endif  // DGSEL_PLAN_SOLVE_PLAN_SEARCH_H_
