// The run as one JSON document, for scripts: the outcome and exit status, the plan's k, bound
// and gap, the drift limit it keeps, each trait's figures, the animals chosen per group,
// dgsel's marked animals and LP beside them, and the frontier.
#ifndef DGSEL_PLAN_OUTPUT_PLAN_JSON_H_
#define DGSEL_PLAN_OUTPUT_PLAN_JSON_H_

#include <string>

#include "plan/model/plan_problem.h"
#include "plan/plan_result.h"

namespace dgsel {

// UTF-8, LF line ends, two-space indents; numbers that are not finite as null.
std::string render_plan_json(const PlanResult& result, const PlanProblem& problem, int exit_status);

}  // namespace dgsel

#endif  // DGSEL_PLAN_OUTPUT_PLAN_JSON_H_
