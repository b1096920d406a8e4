// The run's computation (data file -> solve -> report) with the solver's sweeps shared among
// 1, 2, 3 and 8 threads and on both instruction paths: the report bytes, and the outcome of a
// failing solve, are the same every time.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "driver/selection.h"

namespace dgsel {
namespace {

struct RunOutput {
  Outcome outcome;
  std::string report;
  std::string errors;
};

RunOutput run_on(const std::string& data_text, int32_t threads, bool wide_vectors) {
  RunOutput out;
  std::istringstream file(data_text);
  std::ostringstream err;
  Diagnostics diag(err);
  StreamLineSource data(file, "data.txt", diag);
  const auto tables = std::make_unique<RunTables>();
  SolverContext solver;
  solver.threads = threads;
  solver.wide_vectors = wide_vectors;
  out.outcome = select_and_report(data, *tables, diag, out.report, solver);
  out.errors = err.str();
  return out;
}

// EBVs with one decimal in a narrow range, so that many candidates tie in their LP values and
// the report's order of equal values is at stake as well.
std::string data_file(int lptype, int ntrait, int n1, int n2, int nsel1, int nsel2, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> tenths(-30, 30);
  std::string text = std::to_string(lptype) + "\n" + std::to_string(ntrait) + "\n";
  for (int t = 0; t < ntrait; ++t) text += t == 0 ? "1" : (t % 2 == 1 ? " 0.5" : " 0");
  text += "\n";
  text += lptype == 0 ? std::to_string(n1) + " " + std::to_string(n2) + " " +
                            std::to_string(nsel1) + " " + std::to_string(nsel2)
                      : std::to_string(n1) + " " + std::to_string(nsel1);
  text += "\n";
  const int count = lptype == 0 ? n1 + n2 : n1;
  char value[32];
  for (int i = 0; i < count; ++i) {
    text += std::to_string(1001 + i);
    for (int t = 0; t < ntrait; ++t) {
      std::snprintf(value, sizeof value, " %.1f", tenths(rng) / 10.0);
      text += value;
    }
    text += "\n";
  }
  return text;
}

struct Configuration {
  const char* name;
  int32_t threads;
  bool wide_vectors;
};

constexpr Configuration kConfigurations[] = {
    {"2 threads", 2, true},
    {"3 threads", 3, true},
    {"8 threads", 8, true},
    {"1 thread, baseline", 1, false},
    {"8 threads, baseline", 8, false},
};

struct RunCase {
  const char* name;
  std::string data;
  bool stops;  // the solve fails: its outcome is what must agree
};

TEST(ThreadIdentity, ReportBytesAreTheSameForEveryThreadCount) {
  const RunCase cases[] = {
      {"LP type 0, 6 traits", data_file(0, 6, 700, 900, 20, 60, 1), false},
      {"LP type 1, 4 traits", data_file(1, 4, 1500, 0, 40, 0, 2), false},
      {"LP type 0, 20 traits", data_file(0, 20, 400, 500, 10, 25, 3), false},
      // Trait 2 below trait 1 in every candidate: no shares keep the responses equal.
      {"infeasible LP type 1",
       "1\n2\n1 1\n300 10\n" +
           [] {
             std::string rows;
             for (int i = 0; i < 300; ++i) {
               rows += std::to_string(1001 + i) + " " + std::to_string(i % 7 + 1) + " 0\n";
             }
             return rows;
           }(),
       true},
  };
  for (const RunCase& c : cases) {
    const RunOutput want = run_on(c.data, 1, true);
    ASSERT_EQ(want.outcome.kind, c.stops ? OutcomeKind::kInfeasible : OutcomeKind::kDone)
        << c.name << ": " << want.errors;
    ASSERT_EQ(want.errors, "") << c.name;
    if (!c.stops) {
      ASSERT_GT(want.report.size(), 1000u) << c.name;
    }
    for (const Configuration& config : kConfigurations) {
      const RunOutput got = run_on(c.data, config.threads, config.wide_vectors);
      EXPECT_EQ(got.outcome.kind, want.outcome.kind) << c.name << ", " << config.name;
      EXPECT_EQ(got.outcome.phase1_iterations, want.outcome.phase1_iterations)
          << c.name << ", " << config.name;
      EXPECT_TRUE(got.report == want.report) << c.name << ", " << config.name;
      EXPECT_EQ(got.errors, want.errors) << c.name << ", " << config.name;
    }
  }
}

}  // namespace
}  // namespace dgsel
