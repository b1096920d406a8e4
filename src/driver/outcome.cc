/*
 * Builds outcomes from what stopped a step, and translates between the solver's own result and the
 * run's. Each builder starts from a default Outcome, which is kDone, and sets the kind together
 * with the fields that kind uses. solve_ended and solve_outcome are inverses in the kind and phase
 * of a solve, so a change to one needs the same change in the other.
 */
#include "driver/outcome.h"

#include <utility>

namespace dgsel {

Outcome data_check_failed(const DataCheckFailure& failure) {
  Outcome outcome;
  outcome.kind = OutcomeKind::kDataCheck;
  outcome.data_check = failure;
  return outcome;
}

Outcome fatal_outcome(Fatal fatal) {
  Outcome outcome;
  outcome.kind = OutcomeKind::kFatal;
  outcome.fatal = std::move(fatal);
  return outcome;
}

Outcome outcome_of(MaybeFatal fatal) {
  return fatal ? fatal_outcome(std::move(*fatal)) : Outcome{};
}

Outcome solve_ended(const SelectionSolve& solve) {
  Outcome outcome;
  switch (solve.outcome) {
    case SolveOutcome::kOptimal:
      break;
    case SolveOutcome::kInfeasible:
      outcome.kind = OutcomeKind::kInfeasible;
      outcome.phase1_iterations = solve.stats.iter1;
      break;
    case SolveOutcome::kPhase1Limit:
    case SolveOutcome::kPhase2Limit:
      outcome.kind = OutcomeKind::kIterationLimit;
      // The two limits share one kind, so the phase number is all that keeps them apart;
      // solve_outcome reads it to get the enumerator back.
      outcome.phase = solve.outcome == SolveOutcome::kPhase1Limit ? 1 : 2;
      break;
    case SolveOutcome::kOverflow:
      outcome.kind = OutcomeKind::kOverflow;
      outcome.group = solve.overflow_group;
      outcome.id = solve.overflow_id;
      break;
    case SolveOutcome::kBrokenSolution:
      outcome.kind = OutcomeKind::kBrokenSolution;
      outcome.check = solve.check;
      break;
  }
  return outcome;
}

SolveOutcome solve_outcome(const Outcome& outcome) {
  switch (outcome.kind) {
    case OutcomeKind::kInfeasible:
      return SolveOutcome::kInfeasible;
    case OutcomeKind::kIterationLimit:
      return outcome.phase == 1 ? SolveOutcome::kPhase1Limit : SolveOutcome::kPhase2Limit;
    case OutcomeKind::kOverflow:
      return SolveOutcome::kOverflow;
    case OutcomeKind::kBrokenSolution:
      return SolveOutcome::kBrokenSolution;
    case OutcomeKind::kDone:
    case OutcomeKind::kDataCheck:
    case OutcomeKind::kFatal:
      break;
  }
  // kDataCheck and kFatal also arrive here and would read as kOptimal, which is why callers must
  // keep them out.
  return SolveOutcome::kOptimal;
}

}  // namespace dgsel
