/*
 * Finds the least drift a plan can have, then the most gain at each drift limit from the tightest
 * to the loosest, and last at the smallest drift met when that is not itself a ladder limit. Plans
 * found on the way become starts for later searches, and all searches draw on one deadline.
 * Afterwards better plans are carried between points, and only then is the default point chosen,
 * because that choice compares the gains.
 */
#include "plan/solve/frontier.h"

#include <algorithm>
#include <string>

#include "explain/text/number_text.h"

namespace dgsel {
namespace {

// A stopped search counts too: its plan is usable though not proven best.
bool has_plan(const PlanSearch& search) {
  return search.status == PlanSearchStatus::kProven || search.status == PlanSearchStatus::kStopped;
}

// The time of the next of `left` searches: an even share of what remains.
Deadline share(const Deadline& deadline, int32_t left) {
  // With 80 seconds and 8 searches left the next gets 10; if it ends after 2, the one after gets
  // 78 / 7, about 11. Time saved thus passes on to later searches. The floor of 1 avoids a
  // division by zero.
  return deadline.within(deadline.remaining() / std::max(left, 1));
}

// Tells the progress which of the frontier's searches runs.
void step(const PlanSearchOptions& options, std::string text, int32_t done, int32_t all) {
  if (options.progress == nullptr) return;
  options.progress->step(text + " (" + std::to_string(done) + "/" + std::to_string(all) + ")");
}

std::string limit_step(double limit) { return "限度" + fixed_text(limit, 4); }

}  // namespace

// Under this goal the result's value and bound are drifts, not gains, and search_frontier reads
// them so.
PlanSearch search_least_drift(const PlanProblem& problem, std::span<const Choice> starts,
                              const PlanSearchOptions& options, const Deadline& deadline,
                              RelaxationSolver& relaxations) {
  return search_plan(problem, PlanGoal::kLeastDrift, 0.0, starts, options, deadline, relaxations);
}

int32_t default_point(const std::vector<FrontierPoint>& points, double marked_drift) {
  // The point picked among the plans drifting no more than `most_drift`.
  const auto tightest_keeping_gain = [&points](double most_drift) {
    // Goes by the plan's actual drift, not the point's limit: a plan found at limit 0.1 that
    // drifts 0.06 passes a `most_drift` of 0.07.
    const auto eligible = [most_drift](const FrontierPoint& p) {
      return has_plan(p.search) && p.search.figures.max_drift <= most_drift;
    };
    double largest = -kNoBound;
    for (const FrontierPoint& p : points) {
      if (eligible(p)) largest = std::max(largest, p.search.value);
    }
    // With gains 1.00, 0.96 and 0.94 at limits 0.2, 0.1 and 0.05 the threshold is 0.95, so the
    // point at 0.1 is chosen. On equal limits the earlier point stays; without an eligible plan
    // the result is -1.
    int32_t chosen = -1;
    for (size_t i = 0; i < points.size(); ++i) {
      const FrontierPoint& p = points[i];
      if (!eligible(p) || p.search.value < kDefaultGainKept * largest) continue;
      if (chosen < 0 || p.limit < points[chosen].limit) chosen = static_cast<int32_t>(i);
    }
    return chosen;
  };
  const int32_t within_marked = tightest_keeping_gain(marked_drift);
  return within_marked >= 0 ? within_marked : tightest_keeping_gain(kNoBound);
}

void carry_tighter_plans(std::vector<FrontierPoint>& points, const PlanSearch& least, double gap) {
  // Copies, taken before any point takes one: a point's own plan may go to a looser point.
  std::vector<PlanSearch> plans;
  if (has_plan(least)) plans.push_back(least);
  for (const FrontierPoint& p : points) {
    if (has_plan(p.search)) plans.push_back(p.search);
  }
  for (FrontierPoint& p : points) {
    if (!can_adopt_plan(p.search)) continue;
    const PlanSearch* best = nullptr;
    // A point's own plan gives way only to a strictly larger gain; a point without one takes any
    // plan that fits.
    double k = has_plan(p.search) ? p.search.value : -kNoBound;
    for (const PlanSearch& plan : plans) {
      // Gains are compared through figures.k, since the value of `least` is a drift.
      if (plan.figures.max_drift <= p.limit + kRuleTolerance && plan.figures.k > k) {
        k = plan.figures.k;
        best = &plan;
      }
    }
    if (best != nullptr) adopt_plan(p.search, best->choice, best->figures, gap);
  }
}

Frontier search_frontier(const PlanProblem& problem, std::span<const Choice> starts,
                         const PlanSearchOptions& options, const Deadline& deadline,
                         double marked_drift) {
  Frontier frontier;
  // Six ladder limits, the least-drift search before them and the smallest-limit search after
  // them: 8 steps.
  const int32_t all = static_cast<int32_t>(kDriftLadder.size()) + 2;
  int32_t left = all;
  step(options, "最小の限度", all - left + 1, all);
  // A relaxation may take the whole time left, not a search's share: a relaxation stopped short
  // leaves its search nothing to build on.
  RelaxationSolver least_relaxation(deadline);
  frontier.least =
      search_least_drift(problem, starts, options, share(deadline, left--), least_relaxation);
  // Without any plan there is no ladder to search: the points stay empty and `chosen` stays -1. A
  // search that merely ran out of time goes on.
  if (frontier.least.status == PlanSearchStatus::kNoPlan ||
      frontier.least.status == PlanSearchStatus::kFailed) {
    return frontier;
  }
  // The plans found so far: each meets every limit at or above its own drift.
  std::vector<Choice> found(starts.begin(), starts.end());
  double smallest = kNoBound;
  if (has_plan(frontier.least)) {
    found.push_back(frontier.least.choice);
    smallest = frontier.least.value;
  }
  // What no plan can drift less than.
  const double proven_least = frontier.least.bound;

  RelaxationSolver ladder(deadline);
  std::vector<FrontierPoint> tightest_first;
  // Tightest first, so that each plan found can start the looser searches after it.
  for (auto limit = kDriftLadder.rbegin(); limit != kDriftLadder.rend(); ++limit) {
    FrontierPoint point;
    point.limit = *limit;
    // No search is needed below the proven bound: at 0.03 the limits 0.005, 0.01 and 0.02 are
    // settled at once. Counting them off `left` gives the other searches larger shares.
    if (*limit < proven_least) {
      point.search.status = PlanSearchStatus::kNoPlan;
      --left;
    } else {
      step(options, limit_step(*limit), all - left + 1, all);
      point.search = search_plan(problem, PlanGoal::kMostGain, *limit, found, options,
                                 share(deadline, left--), ladder);
    }
    if (has_plan(point.search)) {
      found.push_back(point.search.choice);
      smallest = std::min(smallest, point.search.figures.max_drift);
    }
    tightest_first.push_back(std::move(point));
  }
  // Turned round again, as the frontier lists its points loosest first.
  frontier.points.assign(std::make_move_iterator(tightest_first.rbegin()),
                         std::make_move_iterator(tightest_first.rend()));

  const bool on_ladder =
      std::find(kDriftLadder.begin(), kDriftLadder.end(), smallest) != kDriftLadder.end();
  // `smallest` is still kNoBound when no search found a plan. Otherwise a drift of, say, 0.013
  // gets a point of its own, and as the last search it may use all the time left.
  if (smallest < kNoBound && !on_ladder) {
    FrontierPoint point;
    point.limit = smallest;
    point.smallest = true;
    step(options, "最小の" + limit_step(smallest), all - left + 1, all);
    point.search = search_plan(problem, PlanGoal::kMostGain, smallest, found, options,
                               share(deadline, left--), ladder);
    if (has_plan(point.search)) frontier.points.push_back(std::move(point));
  }
  carry_tighter_plans(frontier.points, frontier.least, options.gap);
  frontier.chosen = default_point(frontier.points, marked_drift);
  return frontier;
}

}  // namespace dgsel
