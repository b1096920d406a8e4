#include "plan/solve/plan_search.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "plan/solve/branch_and_bound.h"
#include "plan/solve/pair_search.h"
#include "plan/solve/swap_search.h"

namespace dgsel {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A reduced cost must pass the gap by this much (relative to the bound) before it fixes its
// candidate: the relaxation's prices are met within the solver's tolerances.
constexpr double kFixingMargin = 1.0e-7;

// The cutoff that proves a start lies a hair below it.
constexpr double kProvenSlack = 1.0e-9;

// The goal's value of a plan, as the MILP's objective measures it (maximised).
double objective_of(PlanGoal goal, const PlanFigures& f) {
  return goal == PlanGoal::kMostGain ? f.k : -f.max_drift;
}

double relative_gap(double bound, double value) {
  const double difference = std::fabs(bound - value);
  if (difference == 0.0) return 0.0;
  return difference / std::max(std::fabs(bound), std::numeric_limits<double>::min());
}

// Fixes the free candidates whose reduced cost exceeds the room between the relaxation's bound
// and the plan's value: any plan better than it keeps them as the relaxation has them.
std::vector<Fixed> fixed_by_reduced_costs(const Milp& milp, const Relaxation& relaxation,
                                          std::vector<Fixed> fixed, double value,
                                          int32_t& free_left) {
  const double room =
      relaxation.objective - value + kFixingMargin * std::max(1.0, std::fabs(relaxation.objective));
  free_left = 0;
  for (int32_t c = 0; c < milp.binaries(); ++c) {
    const double d = relaxation.reduced[c];
    if (d > room) {
      fixed[milp.candidate[c]] = Fixed::kIn;
    } else if (d < -room) {
      fixed[milp.candidate[c]] = Fixed::kOut;
    } else {
      ++free_left;
    }
  }
  return fixed;
}

// The plan as a start of `milp`: its free candidates' values, k and (kLeastDrift) t.
std::vector<double> start_of(const Milp& milp, const Choice& choice, const PlanFigures& f) {
  std::vector<double> x(static_cast<size_t>(milp.ncol), 0.0);
  for (int32_t c = 0; c < milp.binaries(); ++c) x[c] = choice[milp.candidate[c]] ? 1.0 : 0.0;
  x[milp.k_column] = f.k;
  if (milp.t_column >= 0) x[milp.t_column] = f.max_drift;
  return x;
}

// The plan that `x` of `milp` makes, the fixed candidates as `fixed` has them.
Choice choice_of(const Milp& milp, const std::vector<double>& x, std::span<const Fixed> fixed) {
  Choice choice(fixed.size(), 0);
  for (size_t j = 0; j < fixed.size(); ++j) choice[j] = fixed[j] == Fixed::kIn ? 1 : 0;
  for (int32_t c = 0; c < milp.binaries(); ++c) choice[milp.candidate[c]] = x[c] > 0.5 ? 1 : 0;
  return choice;
}

// Tells the progress the best k and the bound (a search for the least drift shows neither).
void report(const PlanSearchOptions& options, PlanGoal goal, double value, double bound) {
  if (options.progress == nullptr || goal != PlanGoal::kMostGain) return;
  const double unknown = std::numeric_limits<double>::quiet_NaN();
  options.progress->found(value > -kNoBound ? value : unknown, bound);
}

}  // namespace

PlanSearch search_plan(const PlanProblem& problem, PlanGoal goal, double limit,
                       std::span<const Choice> starts, const PlanSearchOptions& options,
                       const Deadline& deadline, RelaxationSolver& relaxations) {
  PlanSearch search;
  search.swap_value = std::numeric_limits<double>::quiet_NaN();
  search.pair_value = search.swap_value;
  const double rules_limit = goal == PlanGoal::kMostGain ? limit : kNoBound;
  const std::vector<Fixed> pinned = pinned_states(problem);
  const Milp milp = build_milp(problem, goal, limit, pinned);

  auto start = Clock::now();
  const Relaxation relaxation = relaxations.solve(milp);
  search.relaxation_seconds = seconds_since(start);
  if (relaxation.status == Relaxation::Status::kInfeasible) {
    search.status = PlanSearchStatus::kNoPlan;
    return search;
  }
  if (relaxation.status == Relaxation::Status::kStopped) {
    // Nothing proven and nothing to build a plan from.
    search.status = PlanSearchStatus::kNotFound;
    search.bound = goal == PlanGoal::kMostGain ? kNoBound : 0.0;
    return search;
  }
  if (relaxation.status != Relaxation::Status::kOptimal) return search;
  search.relaxation_bound = relaxation.objective;
  double bound = relaxation.objective;
  report(options, goal, -kNoBound, bound);

  // The exchanges' plan, from the rounding and from the starts given that meet the rules.
  start = Clock::now();
  std::vector<Choice> usable;
  for (const Choice& c : starts) {
    if (meets_rules(problem, rules_limit, plan_figures(problem, c))) usable.push_back(c);
  }
  Choice best = swap_search(problem, goal, limit, milp, relaxation, pinned, usable, deadline);
  search.swap_seconds = seconds_since(start);
  double value = -kNoBound;
  PlanFigures figures;
  if (!best.empty()) {
    figures = plan_figures(problem, best);
    value = objective_of(goal, figures);
    search.swap_value = value;
  }
  report(options, goal, value, bound);

  // Pairs of exchanges from wider pools: the room left inside the limits.
  if (goal == PlanGoal::kMostGain && !best.empty() && relative_gap(bound, value) > options.gap) {
    start = Clock::now();
    best = pair_search(problem, limit, milp, relaxation, pinned, std::move(best), deadline);
    search.pair_seconds = seconds_since(start);
    figures = plan_figures(problem, best);
    value = objective_of(goal, figures);
    search.pair_value = value;
    report(options, goal, value, bound);
  }

  // Whether branch and bound ran: a search whose time ran out before it has not failed.
  bool branched = false;
  BranchAndBound bb;
  const bool proven_by_swaps = !best.empty() && relative_gap(bound, value) <= options.gap;
  if (options.branch && !proven_by_swaps && !deadline.passed()) {
    std::vector<Fixed> fixed = pinned;
    search.free_candidates = milp.binaries();
    if (!best.empty()) {
      fixed = fixed_by_reduced_costs(milp, relaxation, pinned, value, search.free_candidates);
    }
    const Milp rest =
        search.free_candidates < milp.binaries() ? build_milp(problem, goal, limit, fixed) : milp;
    start = Clock::now();
    bb =
        branch_and_bound(rest, best.empty() ? std::vector<double>() : start_of(rest, best, figures),
                         {deadline.remaining(), options.gap});
    search.branch_seconds = seconds_since(start);
    branched = true;
    if (bb.found) {
      const Choice found = choice_of(rest, bb.x, fixed);
      const PlanFigures f = plan_figures(problem, found);
      if (meets_rules(problem, rules_limit, f) && (best.empty() || objective_of(goal, f) > value)) {
        best = found;
        figures = f;
        value = objective_of(goal, f);
      }
    }
    switch (bb.status) {
      case BranchAndBound::Status::kProven:
      case BranchAndBound::Status::kNoBetter:
      case BranchAndBound::Status::kStopped:
        // Valid for every plan: a better one than the start keeps what the fixing fixed.
        bound = std::min(bound, std::max(bb.bound, value));
        break;
      case BranchAndBound::Status::kInfeasible:
        if (best.empty()) {
          search.status = PlanSearchStatus::kNoPlan;
          return search;
        }
        break;
      case BranchAndBound::Status::kFailed:
        break;
    }
  }

  if (best.empty()) {
    search.status = branched && bb.status == BranchAndBound::Status::kFailed
                        ? PlanSearchStatus::kFailed
                        : PlanSearchStatus::kNotFound;
    search.bound = goal == PlanGoal::kMostGain ? bound : -bound;
    return search;
  }
  report(options, goal, value, std::max(bound, value));
  search.choice = std::move(best);
  search.figures = figures;
  // What is proven cannot pass the plan itself.
  bound = std::max(bound, value);
  search.gap = relative_gap(bound, value);
  search.status = search.gap <= options.gap + kProvenSlack ? PlanSearchStatus::kProven
                                                           : PlanSearchStatus::kStopped;
  search.value = goal == PlanGoal::kMostGain ? value : -value;
  search.bound = goal == PlanGoal::kMostGain ? bound : -bound;
  return search;
}

bool can_adopt_plan(const PlanSearch& search) {
  const bool bounded = search.status == PlanSearchStatus::kProven ||
                       search.status == PlanSearchStatus::kStopped ||
                       search.status == PlanSearchStatus::kNotFound;
  return bounded && std::isfinite(search.bound);
}

void adopt_plan(PlanSearch& search, const Choice& choice, const PlanFigures& figures, double gap) {
  search.choice = choice;
  search.figures = figures;
  search.value = figures.k;
  search.bound = std::max(search.bound, figures.k);
  search.gap = relative_gap(search.bound, search.value);
  search.status =
      search.gap <= gap + kProvenSlack ? PlanSearchStatus::kProven : PlanSearchStatus::kStopped;
}

}  // namespace dgsel
