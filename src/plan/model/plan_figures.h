// A plan's figures, recomputed from the EBVs: each trait's response R(i), the multiple k of the
// desired gains and each trait's drift D(i); and how far they break the plan's rules. These
// figures, not a solver's, decide whether a plan holds and are what every output shows.
#ifndef DGSEL_PLAN_MODEL_PLAN_FIGURES_H_
#define DGSEL_PLAN_MODEL_PLAN_FIGURES_H_

#include <array>
#include <cstdint>
#include <vector>

#include "plan/model/plan_problem.h"

namespace dgsel {

// A plan: per candidate (column), 1 when it is chosen.
using Choice = std::vector<char>;

// Per group, per trait: the sum of the chosen candidates' EBVs.
using GroupSums = std::array<std::array<double, kMaxTraits>, 2>;

struct PlanFigures {
  std::array<double, kMaxTraits> response{};
  double k = 0.0;
  std::array<double, kMaxTraits> drift{};
  // The largest |D(i)| among the traits that the run's drift limit holds.
  double max_drift = 0.0;
};

// The chosen candidates' EBV sums, each in column order with a fresh accumulator.
GroupSums group_sums(const PlanProblem& problem, const Choice& choice);

// R(i) = the group sums over nsel (the two groups' means averaged for LP type 0), k and D(i).
PlanFigures figures_from_sums(const PlanProblem& problem, const GroupSums& sums);

PlanFigures plan_figures(const PlanProblem& problem, const Choice& choice);

// A rule may be missed by this much (in standard deviations of the trait) and still hold: the
// solvers meet their rows within a tolerance of their own.
inline constexpr double kRuleTolerance = 1.0e-6;

// How far the figures break the rules when the run's traits may drift up to `limit` (an
// infinite limit leaves them free), in standard deviations of each trait; `move`: how far k
// falls short of moving the desired way (problem.least_k()), in standard deviations of the
// reference trait's response.
struct RuleExcess {
  std::array<double, kMaxTraits> drift{};
  std::array<double, kMaxTraits> bound{};
  double move = 0.0;

  double total() const;
};
RuleExcess rule_excess(const PlanProblem& problem, double limit, const PlanFigures& figures);

// Every rule within kRuleTolerance.
bool meets_rules(const PlanProblem& problem, double limit, const PlanFigures& figures);

}  // namespace dgsel

#endif  // DGSEL_PLAN_MODEL_PLAN_FIGURES_H_
