#include "driver/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_console.h"

namespace dgsel {
namespace {

using testing::sjis;

// A free-format line as dgsel prints it, from its UTF-8 text.
std::string line(const std::string& utf8) {
  std::string text(1, ' ');
  text += sjis(utf8);
  return text;
}

Outcome of_kind(OutcomeKind kind) {
  Outcome outcome;
  outcome.kind = kind;
  return outcome;
}

// The data checks' lines are checked with the reading that finds them (datafile_test.cc);
// here the solve's, and the outcomes that have none.
TEST(Messages, TheSolvesOutcomesPrintTheirLine) {
  Outcome infeasible = of_kind(OutcomeKind::kInfeasible);
  infeasible.phase1_iterations = 2;
  Outcome phase1 = of_kind(OutcomeKind::kIterationLimit);
  phase1.phase = 1;
  Outcome phase2 = of_kind(OutcomeKind::kIterationLimit);
  phase2.phase = 2;
  Outcome overflow = of_kind(OutcomeKind::kOverflow);
  overflow.group = 1;
  overflow.id = 201;
  const struct {
    const char* name;
    Outcome outcome;
    std::vector<std::string> lines;
  } cases[] = {
      {"infeasible", infeasible, {" NO FEASIBLE SOLUTION ! 2"}},
      {"phase-1 limit", phase1, {line("反復回数が制限を超えた (Phase 1) !")}},
      {"phase-2 limit", phase2, {line("反復回数が制限を超えた (Phase 2) !")}},
      {"overflow", overflow, {line("値が大きすぎて計算できません. 個体番号 201")}},
      {"broken solution",
       of_kind(OutcomeKind::kBrokenSolution),
       {line("解が制約を満たしません (数値誤差) !")}},
      {"done", of_kind(OutcomeKind::kDone), {}},
      {"fatal", fatal_outcome(Fatal{DiagKind::kOpenFailed, "data.txt", "No such file"}), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(message_lines(c.outcome), c.lines) << c.name;
}

}  // namespace
}  // namespace dgsel
