// The plan file's rules put onto dgsel-plan's problem: each trait's rule and the animals kept
// or excluded, checked against the data file.
#ifndef DGSEL_PLAN_PLANFILE_PLAN_RULES_H_
#define DGSEL_PLAN_PLANFILE_PLAN_RULES_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "plan/model/plan_problem.h"
#include "planfile/plan_file.h"

namespace dgsel {

// What the plan file is checked against: the run's shape and every candidate's number, by
// column.
struct PlanSubject {
  int32_t lptype = 0;
  int32_t ntrait = 0;
  int32_t iref = 0;  // 0-based
  std::array<int32_t, 2> ncand{};
  std::array<int32_t, 2> nsel{};
  std::span<const int32_t> ids;  // per column
};

// The plan file's names and rules put onto the problem: each trait's rule, the pins. Checks
// what only the data can tell (a trait beyond the file's, a group the LP type lacks, a number
// not in its group or there twice, more to keep than to select, an animal kept and excluded,
// too few left to select from); on a mistake returns false with `error` set to one line,
// as plan_file_mistake writes it.
bool apply_plan_file(const PlanFile& plan, std::string_view name, const PlanSubject& subject,
                     PlanProblem& problem, std::string& error);

}  // namespace dgsel

#endif  // DGSEL_PLAN_PLANFILE_PLAN_RULES_H_
