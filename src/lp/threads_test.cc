// Whole solves with the sweep shared among 1, 2, 3 and 8 threads and on both instruction
// paths, and by teams that change their size or sleep after every sweep: every outcome must be
// the one-thread outcome, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lp/model.h"
#include "lp/random_lps.h"
#include "lp/simplx.h"
#include "lp/team.h"
#include "lp/test_lp.h"

namespace dgsel {
namespace {

using Lp = testing::TestLp;
using Outcome = testing::TestOutcome;
using testing::random_lp;
using testing::selection_lp;

Outcome solve(const Lp& lp, int32_t threads, bool wide_vectors) {
  return testing::solve_copy(lp, threads, wide_vectors);
}

bool same_bits(const void* a, const void* b, std::size_t bytes) {
  return std::memcmp(a, b, bytes) == 0;
}

// Empty when the two outcomes are the same to the last bit, else the first difference.
std::string difference(const Outcome& got, const Outcome& want) {
  if (got.outcome != want.outcome) {
    return "outcome " + std::to_string(static_cast<int>(got.outcome)) + " instead of " +
           std::to_string(static_cast<int>(want.outcome));
  }
  const SolverStats& g = got.stats;
  const SolverStats& w = want.stats;
  if (g.iter1 != w.iter1 || g.iter2 != w.iter2 || g.nrow_phase2 != w.nrow_phase2 ||
      got.nrow != want.nrow) {
    std::ostringstream out;
    out << "iterations " << g.iter1 << " + " << g.iter2 << ", " << got.nrow << " rows instead of "
        << w.iter1 << " + " << w.iter2 << ", " << want.nrow;
    return out.str();
  }
  if (!same_bits(&got.objval, &want.objval, sizeof(double)) ||
      !same_bits(&g.objval, &w.objval, sizeof(double))) {
    std::ostringstream out;
    out << std::hexfloat << "objval " << got.objval << " instead of " << want.objval;
    return out.str();
  }
  for (std::size_t j = 0; j < want.xsol.size(); ++j) {
    if (!same_bits(&got.xsol[j], &want.xsol[j], sizeof(double))) {
      std::ostringstream out;
      out << std::hexfloat << "xsol(" << j + 1 << ") " << got.xsol[j] << " instead of "
          << want.xsol[j];
      return out.str();
    }
  }
  return "";
}

struct Configuration {
  const char* name;
  int32_t threads;
  bool wide_vectors;
};

constexpr Configuration kReference = {"1 thread, baseline", 1, false};
constexpr Configuration kOthers[] = {
    {"1 thread, wide", 1, true},
    {"2 threads", 2, true},
    {"3 threads", 3, true},
    {"8 threads", 8, true},
    {"3 threads, baseline", 3, false},
};

// Solves with every configuration; returns the reference outcome.
Outcome expect_same_everywhere(const Lp& lp, const std::string& name) {
  const Outcome want = solve(lp, kReference.threads, kReference.wide_vectors);
  for (const Configuration& c : kOthers) {
    const Outcome got = solve(lp, c.threads, c.wide_vectors);
    EXPECT_EQ(difference(got, want), "") << name << ", " << c.name;
    EXPECT_EQ(got.stats.threads, c.threads) << name << ", " << c.name;
  }
  return want;
}

TEST(ThreadIdentity, RandomLpsWithTiesDegeneracyAndRedundantRows) {
  int failed = 0;
  int redundant = 0;
  for (int seed = 1; seed <= 240; ++seed) {
    std::mt19937_64 rng(seed);
    const Lp lp = random_lp(rng);
    const Outcome want = expect_same_everywhere(lp, "seed " + std::to_string(seed));
    const bool optimal = want.outcome == SolveOutcome::kOptimal;
    failed += optimal ? 0 : 1;
    redundant += optimal && want.nrow < lp.nrow ? 1 : 0;
  }
  // The set must exercise the failures and the deletion of rows, not only clean optima.
  EXPECT_GT(failed, 10);
  EXPECT_GT(redundant, 10);
}

TEST(ThreadIdentity, IterationLimitsStopAtTheSameIteration) {
  for (int seed = 1; seed <= 40; ++seed) {
    std::mt19937_64 rng(1000 + seed);
    Lp lp = random_lp(rng);
    // About as many iterations as phase 1 takes, give or take: some stop there, some in phase 2.
    lp.iterations_per_row = seed % 3 + 1;
    expect_same_everywhere(lp, "limit seed " + std::to_string(seed));
  }
}

TEST(ThreadIdentity, SelectionLpsWithTiesAndRedundantRows) {
  auto lp_arrays = std::make_unique<LpArrays>();
  int redundant = 0;
  for (int seed = 1; seed <= 80; ++seed) {
    const Lp lp = selection_lp(seed, *lp_arrays);
    const Outcome want = expect_same_everywhere(lp, "selection seed " + std::to_string(seed));
    redundant += want.outcome == SolveOutcome::kOptimal && want.nrow < lp.nrow ? 1 : 0;
  }
  EXPECT_GT(redundant, 5);
}

// The team's other paths, made to run all the time: the number of threads taking part
// changing every few sweeps, and helpers that sleep in the system after every sweep, so that
// they join late and the calling thread sweeps what they have not claimed.
struct TuningCase {
  const char* name;
  int32_t threads;
  SweepTuning tuning;
};

const TuningCase kTunings[] = {
    {"8 threads, the count changing every few sweeps",
     8,
     {true, kPollBeforeSleep, TeamSizeTiming{1, 0.0, 2, 4, 0}}},
    {"8 threads, sleeping after every sweep", 8, {false, std::chrono::nanoseconds{0}, {}}},
    {"3 threads, both", 3, {true, std::chrono::nanoseconds{0}, TeamSizeTiming{1, 0.0, 1, 2, 0}}},
};

TEST(ThreadIdentity, TeamsThatChangeSizeOrSleepGiveTheOneThreadBits) {
  SweepProfile profiles[std::size(kTunings)];
  const auto expect_same = [&profiles](const Lp& lp, const std::string& name) {
    const Outcome want = solve(lp, kReference.threads, kReference.wide_vectors);
    for (std::size_t t = 0; t < std::size(kTunings); ++t) {
      const TuningCase& c = kTunings[t];
      const Outcome got = testing::solve_copy(lp, c.threads, true, &c.tuning, &profiles[t]);
      EXPECT_EQ(difference(got, want), "") << name << ", " << c.name;
    }
  };
  for (int seed = 1; seed <= 120; ++seed) {
    std::mt19937_64 rng(seed);
    expect_same(random_lp(rng), "seed " + std::to_string(seed));
  }
  auto lp_arrays = std::make_unique<LpArrays>();
  for (int seed = 1; seed <= 30; ++seed) {
    expect_same(selection_lp(seed, *lp_arrays), "selection seed " + std::to_string(seed));
  }
  // The paths did run: counts changed, helpers slept and the calling thread swept whole
  // sweeps by itself. A helper that gets no processor while the caller sweeps alone sleeps
  // once for many sweeps, so on a loaded machine the sleeps run to hundreds, not thousands.
  EXPECT_GT(profiles[0].size_changes, 1000);
  EXPECT_GT(profiles[1].helper_sleeps, 100);
  EXPECT_GT(profiles[1].caller_finished_alone, 0);
  EXPECT_GT(profiles[2].size_changes, 1000);
  EXPECT_GT(profiles[2].helper_sleeps, 0);
}

}  // namespace
}  // namespace dgsel
