// The frontier: the best k at each of a ladder of drift limits and at the smallest limit at
// which a plan exists, and the plan a breeder would take from it.
#ifndef DGSEL_PLAN_SOLVE_FRONTIER_H_
#define DGSEL_PLAN_SOLVE_FRONTIER_H_

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "plan/model/plan_problem.h"
#include "plan/solve/deadline.h"
#include "plan/solve/plan_search.h"

namespace dgsel {

// The ladder of drift limits, in standard deviations, loosest first.
inline constexpr std::array<double, 6> kDriftLadder = {0.2, 0.1, 0.05, 0.02, 0.01, 0.005};

// The default plan keeps at least this share of the largest k among the plans it is chosen
// from: closer to the desired ratio for little gain, never much gain for a little less drift.
inline constexpr double kDefaultGainKept = 0.95;

struct FrontierPoint {
  double limit = 0.0;
  bool smallest = false;  // the point at the smallest limit found, not one of the ladder
  PlanSearch search;      // the best k at the limit
};

struct Frontier {
  PlanSearch least;  // the smallest drift limit at which a plan exists
  // The ladder's points, loosest first, then the smallest limit's (when it is not on the
  // ladder and a plan was found).
  std::vector<FrontierPoint> points;
  int32_t chosen = -1;  // the default plan's point; -1 when no point has a plan

  bool has_plan() const { return chosen >= 0; }
};

// Searches the frontier until `deadline`, the time shared out among its searches. `starts`:
// plans known from elsewhere (dgsel's marked animals), tried at every limit they meet.
// `marked_drift`: the largest drift of dgsel's marked animals (kNoBound: none marked), which
// the default plan drifts no more than when it can.
Frontier search_frontier(const PlanProblem& problem, std::span<const Choice> starts,
                         const PlanSearchOptions& options, const Deadline& deadline,
                         double marked_drift);

// A plan found at one limit meets every looser one: the other rules are the same all along the
// ladder. The searches share the time, and the smallest limit's point is searched last, so a
// tighter limit's plan (or `least`'s) may have more gain than a looser limit's own search found;
// each point that can take it gets the best such plan, so that no looser limit shows less gain
// than a tighter one. `gap`: as asked of the searches.
void carry_tighter_plans(std::vector<FrontierPoint>& points, const PlanSearch& least, double gap);

// The default plan among the points: of the plans that drift no more than `marked_drift` (all
// plans when none does), the one at the tightest limit whose k is at least kDefaultGainKept of
// the largest k among them. A breeder compares a plan with the marked animals: a plan that
// drifts further than they do is no closer to the desired ratio, whatever gain it buys. -1
// when no point has a plan.
int32_t default_point(const std::vector<FrontierPoint>& points, double marked_drift);

// The smallest limit at which a plan exists, with the time `deadline` leaves: for a limit that
// has no plan, to name the limit that would.
PlanSearch search_least_drift(const PlanProblem& problem, std::span<const Choice> starts,
                              const PlanSearchOptions& options, const Deadline& deadline,
                              RelaxationSolver& relaxations);

}  // namespace dgsel

#endif  // DGSEL_PLAN_SOLVE_FRONTIER_H_
