// A plan improved by exchanges of two candidates together (each exchange: a chosen candidate
// for an unchosen one of its group), from wider pools than the exchanges of swap_search: the
// first exchange among those the relaxation's duals price best, even one that breaks a rule,
// the second among every exchange of the pools, so that it can repair what the first breaks.
// Nearly all that the exchanges' plan loses against the bound is room left inside the drift
// limits, which one exchange at a time cannot use: each moves every trait's drift by more than
// the room left on some trait.
#ifndef DGSEL_PLAN_SOLVE_PAIR_SEARCH_H_
#define DGSEL_PLAN_SOLVE_PAIR_SEARCH_H_

#include <cstdint>
#include <span>

#include "plan/model/milp.h"
#include "plan/model/plan_figures.h"
#include "plan/solve/deadline.h"
#include "plan/solve/relaxation.h"

namespace dgsel {

// The best plan found from `plan` (which meets the rules) for the most k at `limit`; the
// candidates `fixed` fixes keep their state. `milp` is the MILP of the candidates `fixed`
// leaves free, `relaxation` its optimum. Ends when no pair improves the plan, after a fixed
// number of pairs, or at `deadline`. `pairs`: the pairs made.
Choice pair_search(const PlanProblem& problem, double limit, const Milp& milp,
                   const Relaxation& relaxation, std::span<const Fixed> fixed, Choice plan,
                   const Deadline& deadline, int32_t* pairs = nullptr);

}  // namespace dgsel

#endif  // DGSEL_PLAN_SOLVE_PAIR_SEARCH_H_
