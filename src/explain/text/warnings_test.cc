#include "explain/text/warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explain/test_run.h"

namespace dgsel {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A solved run of four traits whose marked animals drift as given.
Explanation drifting(std::vector<double> drifts, SolveOutcome outcome = SolveOutcome::kOptimal) {
  Explanation e;
  // As the command line gives it: Shift-JIS on Windows.
#ifdef _WIN32
  e.data_file = "\x8b\x8d 2026.txt";
#else
  e.data_file = "牛 2026.txt";
#endif
  e.ntrait = static_cast<int32_t>(drifts.size());
  e.iref = 1;
  e.outcome = outcome;
  for (size_t t = 0; t < drifts.size(); ++t) e.traits[t].drift = drifts[t];
  return e;
}

// The warning starts beyond 0.05 SD either way, names the farthest trait first with its drift,
// counts the traits beyond and names at most five of them.
TEST(DriftWarning, BeyondAHundredthAndAHalfOfAStandardDeviation) {
  const struct {
    std::vector<double> drifts;
    SolveOutcome outcome;
    const char* most;    // the farthest trait's part of the warning; nullptr: no warning
    const char* traits;  // the traits beyond, as named
  } cases[] = {
      {{0.0, 0.05, -0.05, 0.0}, SolveOutcome::kOptimal, nullptr, ""},
      {{0.0, 0.0500001, 0.0, 0.0}, SolveOutcome::kOptimal, "形質2の+0.0500 SD", "1 (形質2)"},
      {{0.0, 0.06, -0.2, 0.01}, SolveOutcome::kOptimal, "形質3の-0.2000 SD", "2 (形質3、形質2)"},
      {{0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6},
       SolveOutcome::kOptimal,
       "形質7の+0.6000 SD",
       "6 (形質7、形質6、形質5、形質4、形質3など)"},
      // Without optimal shares no animal is marked.
      {{0.0, 0.3, 0.0, 0.0}, SolveOutcome::kBrokenSolution, nullptr, ""},
  };
  for (const auto& c : cases) {
    const Explanation e = drifting(c.drifts, c.outcome);
    const std::string text = drift_warning_text(e);
    SCOPED_TRACE(text);
    if (c.most == nullptr) {
      EXPECT_TRUE(drift_warning(e, TraitNaming::kNumbers).empty());
      EXPECT_EQ(text, "");
      continue;
    }
    EXPECT_TRUE(contains(text, std::string("最も大きいのは") + c.most + " です。"));
    EXPECT_TRUE(contains(text, std::string("0.05 SD を超えた形質は") + c.traits + " です。"));
    EXPECT_TRUE(contains(text, "(例: dgsel-plan \"牛 2026.txt\")。"));
  }
}

// The page's and the JSON document's warning names the trait as the plan file does; the
// summary's, by number.
TEST(DriftWarning, NamesTraitsAsThePlanFileDoes) {
  Explanation e = drifting({0.0, 0.3});
  e.trait_labels[1] = {"枝肉重量", "kg"};
  EXPECT_TRUE(contains(drift_warning_text(e), "最も大きいのは枝肉重量の+0.3000 SD"));
  EXPECT_TRUE(contains(drift_warning(e, TraitNaming::kNumbers)[1], "最も大きいのは形質2の"));
}

// The generated run of the trial: 20 traits, 5 of 200 selected, no marked animal at the upper
// share; trait 8's marked ratio is far from the desired one, and the drift passes the limit.
TEST(DriftWarning, TwentyTraitsFiveOfTwoHundredDrift) {
  const ExplainedRun run = testing::explain_generated(1, 20, {200, 0}, {5, 0}, 5);
  const Explanation& e = run.explanation;
  ASSERT_EQ(e.outcome, SolveOutcome::kOptimal);
  EXPECT_EQ(e.groups[0].at_upper, 0);
  const std::vector<std::string> warning = drift_warning(e, TraitNaming::kNumbers);
  ASSERT_EQ(warning.size(), 4u);
  EXPECT_EQ(warning[0], "注意: S印の個体の選抜反応が希望改良量の比からずれています。");
  EXPECT_GT(std::fabs(e.traits[e.most_drifting_trait()].drift), kDriftWarning);
  EXPECT_TRUE(contains(warning[3], "dgsel-plan で選び直してください"));
}

}  // namespace
}  // namespace dgsel
