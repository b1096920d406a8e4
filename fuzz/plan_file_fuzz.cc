// Fuzz target: a plan file read and applied to a fixed run (LP type 0, three traits, males and
// females of known numbers, one number standing twice).
//
// Besides crashes, sanitizer reports and slow inputs the target checks what reading may give:
// a mistake is one line that names the file and a line ("plan.toml:<n>: ..."), never empty
// and never more than one line; a plan file that is accepted keeps its promises: no more kept
// than selected in any group, enough left to select from, no animal both kept and excluded, a
// band whose bounds are in order, and no drift limit on the reference trait.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "plan/planfile/plan_rules.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "plan_file_fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

void check_mistake(const std::string& error) {
  if (error.rfind("plan.toml:", 0) != 0) fail("a mistake that does not name the file", error);
  if (error.find('\n') != std::string::npos) fail("a mistake of more than one line", error);
  const size_t colon = error.find(':', 10);
  if (colon == std::string::npos || colon == 10) fail("a mistake without its line", error);
  if (error.size() <= colon + 2) fail("a mistake that says nothing", error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const std::vector<int32_t> ids = {101, 102, 103, 104, 201, 202, 203, 205, 205};
  dgsel::PlanSubject subject;
  subject.lptype = 0;
  subject.ntrait = 3;
  subject.iref = 0;
  subject.ncand = {4, 5};
  subject.nsel = {2, 3};
  subject.ids = ids;
  dgsel::PlanProblem problem;
  problem.lptype = 0;
  problem.ntrait = 3;
  problem.ncand = subject.ncand;
  problem.nsel = subject.nsel;

  dgsel::PlanFile plan;
  std::string error;
  if (!dgsel::parse_plan_file(text, "plan.toml", plan, error)) {
    check_mistake(error);
    return 0;
  }
  if (!dgsel::apply_plan_file(plan, "plan.toml", subject, problem, error)) {
    check_mistake(error);
    return 0;
  }
  std::array<int32_t, 2> kept{};
  std::array<int32_t, 2> excluded{};
  for (size_t j = 0; j < ids.size(); ++j) {
    const int32_t g = problem.group_of(static_cast<int32_t>(j));
    if (problem.pins[j] == dgsel::Pin::kKept) ++kept[g];
    if (problem.pins[j] == dgsel::Pin::kExcluded) ++excluded[g];
  }
  for (int32_t g = 0; g < 2; ++g) {
    if (kept[g] > subject.nsel[g]) fail("more kept than selected", std::string(text));
    if (subject.ncand[g] - excluded[g] < subject.nsel[g]) {
      fail("too few left to select", std::string(text));
    }
  }
  for (int32_t t = 0; t < 3; ++t) {
    const dgsel::TraitRule& rule = problem.rules[t];
    if (rule.lower > rule.upper) fail("a band whose bounds are not in order", std::string(text));
    if (t == subject.iref && rule.own_limit >= 0.0) {
      fail("a drift limit on the reference trait", std::string(text));
    }
  }
  return 0;
}
