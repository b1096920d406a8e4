#include "plan/output/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan/test_plans.h"

namespace dgsel::testing {
namespace {

// The summary's line that starts with `title`, without its line end; "" when there is none.
std::string line_of(const std::string& summary, const std::string& title) {
  const size_t at = summary.find("\n" + title);
  if (at == std::string::npos) return "";
  const size_t end = summary.find('\n', at + 1);
  return summary.substr(at + 1, end - at - 1);
}

// "1, 2, ..., n" of the ids from..to (1-based, as the generated file numbers its candidates).
std::string ids_text(int32_t from, int32_t to) {
  std::string text;
  for (int32_t id = from; id <= to; ++id) text += (text.empty() ? "" : ", ") + std::to_string(id);
  return text;
}

// A big run's lists stop at kSummaryListedAnimals animals a group and say how many are left
// out and where the rest is; a small run's are whole and say nothing of it.
TEST(PlanSummary, ListsStopAtTheirLengthAndSayWhatIsLeftOut) {
  const int32_t cap = static_cast<int32_t>(kSummaryListedAnimals);
  struct Case {
    int32_t ncand;
    int32_t nsel;
    int32_t shift;  // the plan's animals are the marked ones moved on by this many
  };
  const Case cases[] = {{cap + 20, cap, 3}, {3 * cap, cap + 7, cap + 2}, {2 * cap + 40, cap, 0}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.nsel) + " of " + std::to_string(c.ncand);
    LoadedRun loaded = load_generated(1, 3, {c.ncand, 0}, {c.nsel, 0}, 41);
    const PlanProblem& p = loaded.problem;
    PlanResult r;
    for (int32_t j = 0; j < p.columns(); ++j) r.ids.push_back(j + 1);
    r.outcome = PlanOutcome::kPlan;
    r.plan.status = PlanSearchStatus::kProven;
    r.marked.assign(static_cast<size_t>(p.columns()), 0);
    r.plan.choice = r.marked;
    for (int32_t j = 0; j < c.nsel; ++j) {
      r.marked[j] = 1;
      r.plan.choice[j + c.shift] = 1;
    }
    const std::string summary = render_plan_summary(r, p);

    auto expected = [&](int32_t from, int32_t count) {
      if (count == 0) return std::string("なし");
      const int32_t shown = std::min(count, cap);
      return ids_text(from, from + shown - 1) +
             (count > cap ? " ほか" + std::to_string(count - cap) + "頭" : "");
    };
    const int32_t swapped = std::min(c.shift, c.nsel);
    EXPECT_EQ(line_of(summary, "選ぶ個体: "), "選ぶ個体: " + expected(c.shift + 1, c.nsel)) << what;
    EXPECT_EQ(line_of(summary, "S印から外す: "), "S印から外す: " + expected(1, swapped)) << what;
    EXPECT_EQ(line_of(summary, "S印に加える: "),
              "S印に加える: " + expected(std::max(c.nsel, c.shift) + 1, swapped))
        << what;
    const bool cut = c.nsel > cap;
    EXPECT_EQ(line_of(summary, "一覧は1群").empty(), !cut) << what;
  }
}

}  // namespace
}  // namespace dgsel::testing
