/*
 * Works in two steps: read_plan_names fills a PlanNames, and name_traits later copies its names
 * and units into an Explanation. An empty file name means no plan to both.
 */
#include "explain/plan_names.h"

#include "textio/diag.h"

namespace dgsel {

int read_plan_names(const std::string& file, PlanNames& names, std::ostream& err) {
  // Resetting first keeps an earlier plan from surviving an empty name or a failed read.
  names = {file, {}};
  if (file.empty()) return 0;
  Diagnostics diag(err);
  std::string text;
  if (read_plan_file_text(file, diag, text)) {
    finish_diagnostics(diag);
    return diag.exit_status;
  }
  std::string mistake;
  if (!parse_plan_file(text, shown_name(file), names.plan, mistake)) {
    err << "dgsel-explain: " << mistake << '\n';
    return 2;
  }
  return 0;
}

void name_traits(const PlanNames& names, Explanation& e, std::ostream& err) {
  if (names.file.empty()) return;
  e.plan_file = names.file;
  std::string mistake;
  // A failed check is reported but does not stop the copying below.
  if (!check_plan_traits(names.plan, shown_name(names.file), e.ntrait, mistake)) {
    err << "dgsel-explain: " << mistake << "; the names of the traits beyond are not used\n";
  }
  for (int32_t t = 0; t < e.ntrait; ++t) {
    e.trait_labels[t] = {names.plan.traits[t].name, names.plan.traits[t].unit};
  }
}

}  // namespace dgsel
