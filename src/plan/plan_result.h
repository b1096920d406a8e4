// What one run of dgsel-plan found: the plan (or why there is none), the frontier, and dgsel's
// own selection beside it. Every output renders this.
#ifndef DGSEL_PLAN_PLAN_RESULT_H_
#define DGSEL_PLAN_PLAN_RESULT_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "explain/text/labels.h"
#include "plan/dgsel_run.h"
#include "plan/model/plan_figures.h"
#include "plan/model/plan_problem.h"
#include "plan/solve/frontier.h"
#include "plan/solve/plan_search.h"

namespace dgsel {

// How a trait is named in the outputs: the plan file's name and unit, or "形質N" alone.
enum class PlanOutcome {
  kPlan,      // a plan, proven optimal within the gap or not
  kNoPlan,    // proven: no plan meets the limit and the plan file
  kNotFound,  // the time ran out before a plan was found
  kFailed,    // a solver gave up
};

struct PlanResult {
  std::string data_file;  // as the command line gave it, UTF-8
  std::string plan_file;  // empty: none
  std::string date;       // when the run started (page_date)
  std::array<TraitLabel, kMaxTraits> labels;
  std::vector<int32_t> ids;  // per column

  std::optional<double> max_drift;  // the limit asked for; none: the frontier
  double gap_asked = 0.0;
  double seconds = 0.0;

  // dgsel's selection, as its report has it.
  OutcomeKind dgsel = OutcomeKind::kDone;
  Choice marked;  // per column (empty unless dgsel selected)
  PlanFigures marked_figures;
  double lp_k = 0.0;  // the k of dgsel's LP shares (dgsel selected)

  PlanOutcome outcome = PlanOutcome::kFailed;
  PlanSearch plan;     // the plan shown (kPlan), at `limit`
  double limit = 0.0;  // the drift limit the plan keeps
  Frontier frontier;   // without --max-drift
  // With --max-drift and no plan: the smallest limit at which one exists (if found).
  PlanSearch least;

  bool frontier_run() const { return !max_drift.has_value(); }
  bool has_dgsel_selection() const { return dgsel == OutcomeKind::kDone; }
};

// The plan's value of a candidate list for a group: the ids in a group that one choice has and
// the other lacks, in column order.
std::vector<int32_t> ids_only_in(const PlanResult& result, const PlanProblem& problem,
                                 const Choice& in, const Choice& not_in, int32_t group);

// A number rounded up to `digits` significant digits: a drift limit a breeder can type that
// the plan keeps.
double rounded_up(double value, int digits);

}  // namespace dgsel

#endif  // DGSEL_PLAN_PLAN_RESULT_H_
