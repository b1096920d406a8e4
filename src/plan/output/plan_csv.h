// The plan as CSV: one line per candidate in the data file's order, with its group, number,
// whether the plan chooses it (1/0) and its EBVs under the traits' names. UTF-8 with a byte
// order mark (so that a spreadsheet reads the names right), CR LF line ends, numbers that read
// back to the same doubles.
#ifndef DGSEL_PLAN_OUTPUT_PLAN_CSV_H_
#define DGSEL_PLAN_OUTPUT_PLAN_CSV_H_

#include <string>

#include "plan/model/plan_problem.h"
#include "plan/plan_result.h"

namespace dgsel {

std::string render_plan_csv(const PlanResult& result, const PlanProblem& problem);

}  // namespace dgsel

#endif  // DGSEL_PLAN_OUTPUT_PLAN_CSV_H_
