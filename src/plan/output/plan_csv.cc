/*
 * Builds the whole CSV text in memory, a header and then one row per candidate, with the traits in
 * the same order in both.
 */
#include "plan/output/plan_csv.h"

#include "explain/text/csv_field.h"
#include "explain/text/number_text.h"
#include "plan/output/plan_labels.h"

namespace dgsel {

std::string render_plan_csv(const PlanResult& result, const PlanProblem& problem) {
  // The last hex escape ends only because g is no hex digit; a heading starting with a to f would
  // be absorbed into it.
  std::string out = "\xef\xbb\xbfgroup,id,selected";
  for (int32_t t = 0; t < problem.ntrait; ++t) {
    out += ',';
    out += csv_field(trait_name_of(result, t));
  }
  out += "\r\n";
  const Choice& chosen = result.plan.choice;
  for (int32_t j = 0; j < problem.columns(); ++j) {
    out += group_key(problem.lptype, problem.group_of(j));
    out += ',';
    out += std::to_string(result.ids[j]);
    out += chosen[j] ? ",1" : ",0";
    const double* ebv = problem.ebv_of(j);
    for (int32_t t = 0; t < problem.ntrait; ++t) {
      out += ',';
      append_shortest_text(out, ebv[t]);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace dgsel
