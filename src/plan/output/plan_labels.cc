/*
 * Turns trait numbers, groups, id lists and search outcomes into the wording that the page and the
 * summary print. status_word and status_key switch over the same outcomes, so a new status needs a
 * case in both.
 */
#include "plan/output/plan_labels.h"

#include "explain/text/labels.h"
#include "explain/text/number_text.h"
#include "planfile/plan_file.h"

namespace dgsel {

std::string trait_name_of(const PlanResult& result, int32_t trait) {
  return trait_name(result.labels[trait], trait);
}

std::string trait_label(const PlanResult& result, int32_t trait) {
  return trait_name_and_unit(result.labels[trait], trait);
}

// The LP type picks the table of keys and the group indexes it, so the group must be one that this
// type has.
std::string_view group_key(int32_t lptype, int32_t group) { return plan_group_keys(lptype)[group]; }

std::string id_list(const std::vector<int32_t>& ids) {
  if (ids.empty()) return "なし";
  std::string text;
  for (const int32_t id : ids) {
    if (!text.empty()) text += ", ";
    text += std::to_string(id);
  }
  return text;
}

std::string default_plan_rule() {
  return "既定の計画: 最大のずれが S印の個体以下の計画 (なければすべての計画) のうち、k がその中で"
         "最大の k の" +
         fixed_text(100.0 * kDefaultGainKept, 0) + "%以上で、ずれの限度が最も厳しいもの。";
}

std::string status_word(const PlanSearch& search) {
  switch (search.status) {
    case PlanSearchStatus::kProven:
      return "最適";
    case PlanSearchStatus::kStopped:
      return "時間切れ";
    case PlanSearchStatus::kNoPlan:
      return "計画なし";
    case PlanSearchStatus::kNotFound:
      return "見つからず";
    // This case leaves the switch for the return below it, which also answers for a value outside
    // the enum.
    case PlanSearchStatus::kFailed:
      break;
  }
  return "失敗";
}

std::string_view status_key(const PlanSearch& search) {
  switch (search.status) {
    case PlanSearchStatus::kProven:
      return "optimal";
    case PlanSearchStatus::kStopped:
      return "time_limit";
    case PlanSearchStatus::kNoPlan:
      return "no_plan";
    case PlanSearchStatus::kNotFound:
      return "not_found";
    case PlanSearchStatus::kFailed:
      break;
  }
  return "failed";
}

}  // namespace dgsel
