// The plan as one self-contained web page: the outcome, the frontier as a chart of k against
// the drift (dgsel's marked animals and LP as points beside the plans) and as a table, the
// chosen plan's responses against the desired ones, and the animals it chooses.
#ifndef DGSEL_PLAN_OUTPUT_PLAN_PAGE_H_
#define DGSEL_PLAN_OUTPUT_PLAN_PAGE_H_

#include <string>

#include "plan/model/plan_problem.h"
#include "plan/plan_result.h"

namespace dgsel {

// UTF-8, inline CSS and SVG: nothing is fetched and no script runs.
std::string render_plan_page(const PlanResult& result, const PlanProblem& problem);

// The frontier chart alone: an <svg class="chart">.
std::string frontier_chart(const PlanResult& result);

// Per trait, in standard deviations: the desired response (the plan's k times the desired
// gain), the plan's and the marked animals' responses.
std::string plan_response_chart(const PlanResult& result, const PlanProblem& problem);

}  // namespace dgsel

#endif  // DGSEL_PLAN_OUTPUT_PLAN_PAGE_H_
