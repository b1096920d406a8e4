// A run whose selection LP takes the solver past its iteration limit ends with the limit
// outcome of the phase concerned, dgsel's message for it, and status 0. The shipped limit (100000
// iterations per row) is far beyond any of these LPs, so the tests lower it through the solver
// context.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/messages.h"
#include "driver/selection.h"
#include "test_console.h"
#include "textio/console.h"

namespace dgsel {
namespace {

// One group of 12 candidates, 3 to select: an LP of 2 rows.
constexpr std::string_view kOneGroup =
    "1\n2\n10.0 -0.1\n12 3\n"
    "3001 41.25 -0.214\n3002 -15.30 0.087\n3003 28.73 0.352\n3004 6.48 -0.431\n"
    "3005 -32.06 -0.126\n3006 19.81 0.165\n3007 -4.59 -0.298\n3008 53.12 0.410\n"
    "3009 -21.04 0.273\n3010 10.57 0.044\n3011 -8.83 -0.057\n3012 24.36 -0.369\n";

// Males and females, 6 and 7 candidates, three traits: an LP of 4 rows.
constexpr std::string_view kTwoGroups =
    "0\n3\n1.0 0.5 0.0\n6 7 2 3\n"
    "1101 12.50 3.20 -0.45\n1102 -8.30 1.10 0.60\n1103 25.10 -2.40 0.15\n"
    "1104 3.70 6.80 -0.90\n1105 -15.20 -4.60 0.35\n1106 6.40 0.90 0.25\n"
    "2201 9.80 -1.50 0.10\n2202 -11.60 2.70 -0.30\n2203 20.93 4.10 0.55\n"
    "2204 -4.20 -3.30 -0.65\n2205 2.90 5.60 0.20\n2206 -20.40 -0.80 -0.10\n"
    "2207 14.70 1.90 -0.75\n";

struct Limited {
  Outcome outcome;
  int exit_status = 0;
  SolverStats stats;
};

Limited run(std::string_view data, int32_t iterations_per_row) {
  std::istringstream file{std::string(data)};
  std::ostringstream err;
  Diagnostics diag(err);
  Limited limited;
  SolverContext solver;
  solver.iterations_per_row = iterations_per_row;
  StreamLineSource source(file, "data.txt", diag);
  const auto tables = std::make_unique<RunTables>();
  std::string report;
  limited.outcome = select_and_report(source, *tables, diag, report, solver, &limited.stats);
  limited.exit_status = diag.exit_status;
  EXPECT_EQ(err.str(), "");
  return limited;
}

TEST(IterationLimit, EndsTheRunWithThePhasesOutcomeAndMessage) {
  const struct {
    const char* name;
    std::string_view data;
    int32_t nrow;  // rows of the LP before phase 1
    int32_t iterations_per_row;
    int phase;
  } cases[] = {
      {"one group, no iteration allowed", kOneGroup, 2, 0, 1},
      {"one group, one per row", kOneGroup, 2, 1, 1},
      {"two groups, one per row", kTwoGroups, 4, 1, 1},
      {"one group, two per row", kOneGroup, 2, 2, 2},
  };
  for (const auto& c : cases) {
    // The unlimited solve tells how many iterations each phase takes: the limit must fall
    // where the case says.
    const Limited full = run(c.data, 100000);
    ASSERT_TRUE(full.outcome.ok()) << c.name;
    const int64_t limit1 = int64_t{c.iterations_per_row} * c.nrow;
    const int64_t limit2 = int64_t{c.iterations_per_row} * full.stats.nrow_phase2;
    if (c.phase == 1) {
      ASSERT_GT(full.stats.iter1, limit1) << c.name;
    } else {
      ASSERT_LE(full.stats.iter1, limit1) << c.name;
      ASSERT_GT(full.stats.iter2, limit2) << c.name;
    }

    const Limited limited = run(c.data, c.iterations_per_row);
    ASSERT_EQ(limited.outcome.kind, OutcomeKind::kIterationLimit) << c.name;
    EXPECT_EQ(limited.outcome.phase, c.phase) << c.name;
    EXPECT_EQ(limited.exit_status, 0) << c.name;
    std::string message = " ";
    message += testing::sjis("反復回数が制限を超えた");
    message += " (Phase ";
    message += static_cast<char>('0' + c.phase);
    message += ") !";
    EXPECT_EQ(message_lines(limited.outcome), std::vector<std::string>{message}) << c.name;
  }
}

}  // namespace
}  // namespace dgsel
