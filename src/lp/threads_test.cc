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
#include "lp/simplx.h"
#include "lp/team.h"
#include "lp/test_lp.h"

namespace dgsel {
namespace {

using Lp = testing::TestLp;
using Outcome = testing::TestOutcome;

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

// Columns in three ranges: a handful, a few segments, many segments (so that 8 threads each
// get several).
int32_t column_count(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> range(0, 2);
  switch (range(rng)) {
    case 0:
      return std::uniform_int_distribution<int32_t>(1, 20)(rng);
    case 1:
      return std::uniform_int_distribution<int32_t>(60, 300)(rng);
    default:
      return std::uniform_int_distribution<int32_t>(500, 1300)(rng);
  }
}

// Small integer coefficients and bounds, so that reduced costs and ratios tie all the time
// and degenerate steps are common; some rows repeat earlier ones (redundant, or with another
// right-hand side: infeasible), some variables are fixed.
Lp random_lp(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> small(-3, 3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Lp lp;
  lp.maxflg = unit(rng) < 0.5 ? 1 : 0;
  lp.nrow = std::uniform_int_distribution<int32_t>(1, 10)(rng);
  lp.ncol = column_count(rng);
  lp.a.assign(static_cast<std::size_t>(lp.nrow) * lp.ncol, 0.0);
  std::vector<double> point(lp.ncol);
  for (int32_t j = 0; j < lp.ncol; ++j) {
    const double low = small(rng);
    const double width = unit(rng) < 0.1 ? 0.0 : 1 + (small(rng) + 3) / 2;
    lp.xlow.push_back(low);
    lp.xupp.push_back(low + width);
    lp.cost.push_back(small(rng));
    point[j] = low + (unit(rng) < 0.5 ? 0.0 : width);
  }
  const bool infeasible = unit(rng) < 0.1;
  for (int32_t i = 0; i < lp.nrow; ++i) {
    const bool repeat = i > 0 && unit(rng) < 0.2;
    const int32_t source = repeat ? static_cast<int32_t>(unit(rng) * i) : 0;
    for (int32_t j = 0; j < lp.ncol; ++j) {
      double& v = lp.a[j * lp.nrow + i];
      v = repeat ? 2.0 * lp.a[j * lp.nrow + source] : (unit(rng) < 0.3 ? 0.0 : small(rng));
    }
    double value = 0.0;
    for (int32_t j = 0; j < lp.ncol; ++j) value += lp.a[j * lp.nrow + i] * point[j];
    const double pick = unit(rng);
    const int32_t type = repeat ? 0 : (pick < 0.5 ? 0 : (pick < 0.75 ? 1 : -1));
    lp.ctype.push_back(type);
    const double room = type == 0 ? 0.0 : type * std::uniform_int_distribution<int>(0, 2)(rng);
    lp.rhs.push_back(value + room + (infeasible && repeat ? 1.0 : 0.0));
  }
  if (infeasible && lp.nrow > 0) {
    // Every row's terms bounded by the variables' ranges: ask for more than they can give.
    double most = 0.0;
    for (int32_t j = 0; j < lp.ncol; ++j) {
      const double a = lp.a[j * lp.nrow];
      most += a > 0 ? a * lp.xupp[j] : a * lp.xlow[j];
    }
    lp.ctype[0] = 0;
    lp.rhs[0] = most + 1.0;
  }
  return lp;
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

// Selection LPs whose EBVs are small integers (ties everywhere), with some traits repeating
// another one (redundant proportionality rows) and some all zero with a zero desired gain
// (zero rows).
struct SelectionCase {
  std::vector<double> dgain;
  std::vector<double> ebv;
  SelectionInput input;
};

SelectionCase random_selection(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  SelectionCase c;
  const int32_t lptype = unit(rng) < 0.5 ? 0 : 1;
  const int32_t ntrait = std::uniform_int_distribution<int32_t>(2, 7)(rng);
  const int32_t groups = lptype == 0 ? 2 : 1;
  int32_t ncand[2] = {0, 0};
  int32_t nsel[2] = {0, 0};
  for (int32_t g = 0; g < groups; ++g) {
    ncand[g] = std::uniform_int_distribution<int32_t>(5, 700)(rng);
    nsel[g] = std::uniform_int_distribution<int32_t>(1, std::max(1, ncand[g] / 4))(rng);
  }
  c.dgain.resize(ntrait);
  std::vector<int32_t> copy_of(ntrait, -1);
  for (int32_t t = 0; t < ntrait; ++t) {
    c.dgain[t] = std::uniform_int_distribution<int>(-1, 2)(rng);
    if (t > 0 && unit(rng) < 0.2) copy_of[t] = static_cast<int32_t>(unit(rng) * t);
  }
  c.dgain[0] = 1.0;
  const int32_t rows = ncand[0] + ncand[1];
  c.ebv.resize(static_cast<std::size_t>(rows) * ntrait);
  std::uniform_int_distribution<int> value(-4, 4);
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t t = 0; t < ntrait; ++t) {
      const int32_t from = copy_of[t];
      const bool zero = t > 0 && c.dgain[t] == 0.0 && from < 0 && t % 3 == 0;
      c.ebv[j * ntrait + t] = from >= 0 ? c.ebv[j * ntrait + from] : (zero ? 0.0 : value(rng));
    }
  }
  c.input = SelectionInput{
      lptype, ntrait, c.dgain.data(), 1, {ncand[0], ncand[1]}, {nsel[0], nsel[1]}, c.ebv.data(),
      ntrait, {}};
  return c;
}

// The selection LP of random_selection(seed) as a general one.
Lp selection_lp(int seed, LpArrays& lp_arrays) {
  std::mt19937_64 rng(5000 + seed);
  const SelectionCase c = random_selection(rng);
  const SelectionShape shape = build_selection_lp(c.input, lp_arrays);
  Lp lp;
  lp.maxflg = 1;
  lp.nrow = shape.nrow;
  lp.ncol = shape.ncol;
  lp.a.assign(lp_arrays.amat.begin(),
              lp_arrays.amat.begin() + static_cast<std::ptrdiff_t>(shape.nrow) * shape.ncol);
  lp.ctype.assign(shape.nrow, 0);
  lp.rhs.assign(lp_arrays.rhs.begin(), lp_arrays.rhs.begin() + shape.nrow);
  lp.cost.assign(lp_arrays.cost.begin(), lp_arrays.cost.begin() + shape.ncol);
  lp.xlow.assign(lp_arrays.xlow.begin(), lp_arrays.xlow.begin() + shape.ncol);
  lp.xupp.assign(lp_arrays.xupp.begin(), lp_arrays.xupp.begin() + shape.ncol);
  return lp;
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
  // sweeps by itself.
  EXPECT_GT(profiles[0].size_changes, 1000);
  EXPECT_GT(profiles[1].helper_sleeps, 1000);
  EXPECT_GT(profiles[1].caller_finished_alone, 0);
  EXPECT_GT(profiles[2].size_changes, 1000);
  EXPECT_GT(profiles[2].helper_sleeps, 0);
}

}  // namespace
}  // namespace dgsel
