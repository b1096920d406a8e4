// How a step of a run ends: it did its work, or what stopped it. Every call of the core
// (selection.h) returns one; the programs turn it into their own texts and exit statuses.
#ifndef DGSEL_DRIVER_OUTCOME_H_
#define DGSEL_DRIVER_OUTCOME_H_

#include <cstdint>

#include "lp/model.h"
#include "lp/simplx.h"
#include "textio/diag.h"

namespace dgsel {

// The checks of a data file, in the order they are made: the first that fails ends the
// reading. Each says which fields of DataCheckFailure name what failed.
enum class DataCheck {
  kLpType,             // the LP type is neither 0 nor 1 (value: the LP type read)
  kTooFewTraits,       // fewer than 2 traits (value: the number of traits)
  kTooManyTraits,      // more than kMaxTraits traits (value: the number of traits)
  kGainsAllZero,       // every desired gain is 0
  kTooManyCandidates,  // more than kMaxCandidates candidates in all (value: their number)
  kSelectionTooLarge,  // a group's number to select is not below its candidates (group, value)
  kSelectionBelowOne,  // a group's number to select is below 1 (group, value: that number)
  kNonFiniteGain,      // a desired gain is infinite or not a number (trait)
  kNonFiniteEbv,       // a candidate's EBV is infinite or not a number (group, id, trait)
};

struct DataCheckFailure {
  DataCheck check = DataCheck::kLpType;
  int64_t value = 0;  // the item the check found wrong (see DataCheck)
  int32_t group = 0;  // 0-based; group 1 is the male group of LP type 0
  int32_t id = 0;     // the candidate's identification number
  int32_t trait = 0;  // 1-based
};

enum class OutcomeKind {
  kDone,            // the step did its work
  kDataCheck,       // the data file failed a check: data_check
  kInfeasible,      // the selection LP has no feasible shares: phase1_iterations
  kIterationLimit,  // a phase of the solve passed its iteration limit: phase (1 or 2)
  kOverflow,        // a coefficient of the selection LP is not finite: group, id
  kBrokenSolution,  // the shares returned break the LP rebuilt from the data: check
  kFatal,           // a fatal diagnostic, printed when it occurred: fatal
};

struct Outcome {
  OutcomeKind kind = OutcomeKind::kDone;
  DataCheckFailure data_check;
  int32_t phase1_iterations = 0;
  int32_t phase = 0;
  // The first candidate, in LP column order, with a coefficient that is not finite.
  int32_t group = 0;  // 0-based
  int32_t id = 0;
  SolutionCheck check;  // the measures: which rows and bounds fail, and by how much
  Fatal fatal;

  bool ok() const { return kind == OutcomeKind::kDone; }
};

Outcome data_check_failed(const DataCheckFailure& failure);
Outcome fatal_outcome(Fatal fatal);
// kDone for an empty `fatal`.
Outcome outcome_of(MaybeFatal fatal);

// The outcome of a solve of the selection LP; kDone for kOptimal.
Outcome solve_ended(const SelectionSolve& solve);

// How the solver names the outcome of a solve (kDone: kOptimal). Only for outcomes of a solve
// other than kFatal.
SolveOutcome solve_outcome(const Outcome& outcome);

}  // namespace dgsel

#endif  // DGSEL_DRIVER_OUTCOME_H_
