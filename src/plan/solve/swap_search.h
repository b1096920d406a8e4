// A plan built from the relaxation's fractional optimum: the nsel(g) candidates of each group
// with the largest values (the rounding), then improved by exchanging a chosen candidate for an
// unchosen one of its group — one exchange at a time, or two together once no single one helps
// — among the candidates nearest their threshold in the relaxation's prices (reduced costs).
// First the rules' excess is priced by the relaxation's duals, so that a little excess may pay
// for more gain; then the rules come first, so that what is left meets them if the search can.
#ifndef DGSEL_PLAN_SOLVE_SWAP_SEARCH_H_
#define DGSEL_PLAN_SOLVE_SWAP_SEARCH_H_

#include <cstdint>
#include <span>
#include <vector>

#include "plan/model/milp.h"
#include "plan/model/plan_figures.h"
#include "plan/solve/deadline.h"
#include "plan/solve/relaxation.h"

namespace dgsel {

// Candidates per group on each side of the threshold that exchanges consider, and the single
// exchanges that pairs are formed from.
inline constexpr int32_t kSwapPool = 300;
inline constexpr int32_t kPairPool = 1500;

struct SwapCounts {
  int32_t singles = 0;  // single exchanges made
  int32_t pairs = 0;    // pairs of exchanges made
};

// The best plan the exchanges reach for `goal` at `limit` from the relaxation's rounding and
// from each of `starts` (plans that keep the candidates `fixed` fixed), among those that meet
// the rules; an empty choice when none does. `relaxation` is the optimum of `milp`, whose
// columns are the candidates `fixed` leaves free.
Choice swap_search(const PlanProblem& problem, PlanGoal goal, double limit, const Milp& milp,
                   const Relaxation& relaxation, std::span<const Fixed> fixed,
                   std::span<const Choice> starts, const Deadline& deadline,
                   SwapCounts* counts = nullptr);

// The relaxation's rounding alone: per group the kept candidates and the free ones with the
// largest values (ties: the larger price, then the earlier candidate).
Choice round_relaxation(const PlanProblem& problem, const Milp& milp, const Relaxation& relaxation,
                        std::span<const Fixed> fixed);

// How a plan scores: its rules' excess (in standard deviations) and the goal's value (k, or
// the largest drift negated).
struct PlanScore {
  double excess = 0.0;
  double value = 0.0;
};
PlanScore plan_score(const PlanProblem& problem, PlanGoal goal, double limit,
                     const PlanFigures& figures);

}  // namespace dgsel

#endif  // DGSEL_PLAN_SOLVE_SWAP_SEARCH_H_
