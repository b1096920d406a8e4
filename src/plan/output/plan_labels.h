// The names every output of dgsel-plan gives traits, groups and outcomes.
#ifndef DGSEL_PLAN_OUTPUT_PLAN_LABELS_H_
#define DGSEL_PLAN_OUTPUT_PLAN_LABELS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plan/plan_result.h"

namespace dgsel {

// The plan file's name of the trait (0-based), else "形質N"; with the unit in parentheses when
// there is one.
std::string trait_label(const PlanResult& result, int32_t trait);

// The name alone (the plan file's, else "形質N").
std::string trait_name_of(const PlanResult& result, int32_t trait);

// The group's key in the plan file and the CSV: "male", "female", "candidates".
std::string_view group_key(int32_t lptype, int32_t group);

// Identification numbers as a list: "1101, 1104", or "なし" for none.
std::string id_list(const std::vector<int32_t>& ids);

// How the frontier's default plan is picked, as a sentence (kDefaultGainKept as a percentage).
std::string default_plan_rule();

// A search's outcome in Japanese: "最適", "時間切れ", "計画なし", "見つからず", "失敗".
std::string status_word(const PlanSearch& search);

// The same for scripts (JSON): "optimal", "time_limit", "no_plan", "not_found", "failed".
std::string_view status_key(const PlanSearch& search);

}  // namespace dgsel

#endif  // DGSEL_PLAN_OUTPUT_PLAN_LABELS_H_
