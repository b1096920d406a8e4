/*
 * Recomputes what a choice of candidates achieves and measures how far that misses the rules. The
 * choice is summed per group, the sums become responses, k and drifts, and rule_excess turns these
 * into one excess per rule, which meets_rules compares with the tolerance. A caller that already
 * holds the sums can enter at figures_from_sums and skip the pass over the candidates.
 */
#include "plan/model/plan_figures.h"

#include <algorithm>
#include <cmath>

#include "drift/drift.h"

namespace dgsel {
namespace {

// How much of `amount` lies beyond 0: a NaN breaks every rule.
double beyond(double amount) {
  // Without this test a NaN would fail the comparison below and count as 0, a rule that is met.
  if (std::isnan(amount)) return kNoBound;
  return amount > 0.0 ? amount : 0.0;
}

}  // namespace

GroupSums group_sums(const PlanProblem& problem, const Choice& choice) {
  GroupSums sums{};
  const int32_t n = problem.columns();
  for (int32_t j = 0; j < n; ++j) {
    if (!choice[j]) continue;
    std::array<double, kMaxTraits>& sum = sums[problem.group_of(j)];
    const double* ebv = problem.ebv_of(j);
    for (int32_t t = 0; t < problem.ntrait; ++t) sum[t] += ebv[t];
  }
  return sums;
}

PlanFigures figures_from_sums(const PlanProblem& problem, const GroupSums& sums) {
  PlanFigures f;
  for (int32_t t = 0; t < problem.ntrait; ++t) {
    const double first = sums[0][t] / problem.nsel[0];
    // Group 2 is read for LP type 0 alone, so its nsel may be 0 otherwise.
    f.response[t] = problem.lptype == 0 ? (first + sums[1][t] / problem.nsel[1]) / 2.0 : first;
  }
  const Drift drift = drift_of(f.response, problem.dgain, problem.sd, problem.ntrait, problem.iref);
  f.k = drift.k;
  f.drift = drift.drift;
  for (int32_t t = 0; t < problem.ntrait; ++t) {
    if (t != problem.iref && problem.rules[t].uses_run_limit()) {
      f.max_drift = std::max(f.max_drift, std::fabs(f.drift[t]));
    }
  }
  return f;
}

PlanFigures plan_figures(const PlanProblem& problem, const Choice& choice) {
  return figures_from_sums(problem, group_sums(problem, choice));
}

double RuleExcess::total() const {
  double sum = move;
  for (const double d : drift) sum += d;
  for (const double b : bound) sum += b;
  return sum;
}

RuleExcess rule_excess(const PlanProblem& problem, double limit, const PlanFigures& figures) {
  RuleExcess excess;
  for (int32_t t = 0; t < problem.ntrait; ++t) {
    const TraitRule& rule = problem.rules[t];
    if (rule.follows_ratio && t != problem.iref) {
      const double allowed = rule.own_limit >= 0.0 ? rule.own_limit : limit;
      excess.drift[t] = beyond(std::fabs(figures.drift[t]) - allowed);
    }
    const double r = figures.response[t];
    // An unset side gives minus infinity and so no excess. A response of 2.0 against an upper
    // bound of 1.9 with sd 0.5 gives 0.2.
    excess.bound[t] = beyond(std::max(rule.lower - r, r - rule.upper) / problem.sd[t]);
  }
  const double shortfall = problem.least_k() - figures.k;
  excess.move =
      beyond(shortfall * std::fabs(problem.dgain[problem.iref]) / problem.sd[problem.iref]);
  return excess;
}

bool meets_rules(const PlanProblem& problem, double limit, const PlanFigures& figures) {
  // The rules are tested one by one, not through total(), so that small misses within the
  // tolerance do not add up to a failure.
  const RuleExcess excess = rule_excess(problem, limit, figures);
  if (excess.move > kRuleTolerance) return false;
  for (int32_t t = 0; t < problem.ntrait; ++t) {
    if (excess.drift[t] > kRuleTolerance || excess.bound[t] > kRuleTolerance) return false;
  }
  return true;
}

}  // namespace dgsel
