// dgsel-plan's summary: what the plan keeps and what it gives up, in Japanese (UTF-8, LF line
// ends; the program shows it in the console's encoding).
#ifndef DGSEL_PLAN_OUTPUT_SUMMARY_H_
#define DGSEL_PLAN_OUTPUT_SUMMARY_H_

#include <cstddef>
#include <string>

#include "plan/model/plan_problem.h"
#include "plan/plan_result.h"

namespace dgsel {

// The console lists at most this many animals of a group in each list; the whole lists of a
// big run are in the CSV (the plan) and the JSON (the plan and dgsel's marks).
inline constexpr size_t kSummaryListedAnimals = 50;

// The run; the outcome (the plan's k against the bound and against dgsel's LP, or why there is
// no plan and the smallest drift limit that has one); the frontier without --max-drift; the
// plan's responses and drifts beside those of dgsel's marked animals; the animals chosen and
// those the plan exchanges against the marks (kSummaryListedAnimals a group and list at most,
// with how many are not shown).
std::string render_plan_summary(const PlanResult& result, const PlanProblem& problem);

}  // namespace dgsel

#endif  // DGSEL_PLAN_OUTPUT_SUMMARY_H_
