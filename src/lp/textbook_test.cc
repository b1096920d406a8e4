// Whole solves against the textbook order of the method (textbook_simplex.h), bit for bit: the
// iterations of both phases, the rows left, the solution and the objective.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "lp/random_lps.h"
#include "lp/simplx.h"
#include "lp/team.h"
#include "lp/test_lp.h"
#include "lp/textbook_simplex.h"

namespace dgsel {
namespace {

using testing::TestLp;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Empty when the solve ended as the textbook's did, to the last bit, else the first difference.
std::string difference_from_textbook(const testing::TestOutcome& got,
                                     const testing::TextbookOutcome& want) {
  std::ostringstream out;
  out << std::hexfloat;
  const bool optimal = want.outcome == SolveOutcome::kOptimal;
  if (got.outcome != want.outcome) {
    out << "outcome " << static_cast<int>(got.outcome) << " instead of "
        << static_cast<int>(want.outcome);
    return out.str();
  }
  const bool phase2 = optimal || want.outcome == SolveOutcome::kPhase2Limit;
  if (got.stats.iter1 != want.iter1 || (phase2 && got.stats.iter2 != want.iter2)) {
    out << "iterations " << got.stats.iter1 << " + " << got.stats.iter2 << " instead of "
        << want.iter1 << " + " << want.iter2;
    return out.str();
  }
  if (!optimal) return "";
  if (got.nrow != want.nrow) {
    out << got.nrow << " rows instead of " << want.nrow;
    return out.str();
  }
  if (!same_bits(got.objval, want.objval)) {
    out << "objval " << got.objval << " instead of " << want.objval;
    return out.str();
  }
  for (std::size_t j = 0; j < want.xsol.size(); ++j) {
    if (!same_bits(got.xsol[j], want.xsol[j])) {
      out << "xsol(" << j + 1 << ") " << got.xsol[j] << " instead of " << want.xsol[j];
      return out.str();
    }
  }
  return "";
}

// Every way the solver can run a solve: one thread or several, either instruction path, and
// the shortest and longest queues of deferred row updates beside the solver's own.
struct Way {
  const char* name;
  int32_t threads;
  bool wide;
  int32_t pivots_per_pass;
};
constexpr Way kWays[] = {{"1 thread, baseline", 1, false, kPivotsPerPass},
                         {"1 thread", 1, true, kPivotsPerPass},
                         {"3 threads", 3, true, kPivotsPerPass},
                         {"a full pass every step", 1, true, 1},
                         {"every 16 steps, 2 threads", 2, true, kMostPivotsPerPass}};

void expect_textbook_outcome(const TestLp& lp, const std::string& name) {
  const testing::TextbookOutcome want = testing::textbook_simplx(lp);
  for (const Way& way : kWays) {
    SweepTuning tuning;
    tuning.pivots_per_pass = way.pivots_per_pass;
    const testing::TestOutcome got = testing::solve_copy(lp, way.threads, way.wide, &tuning);
    EXPECT_EQ(difference_from_textbook(got, want), "") << name << ", " << way.name;
  }
}

TEST(Textbook, RandomLpsSolveToTheTextbookBits) {
  for (int seed = 1; seed <= 200; ++seed) {
    std::mt19937_64 rng(3000 + seed);
    expect_textbook_outcome(testing::random_lp(rng), "seed " + std::to_string(seed));
  }
}

TEST(Textbook, IterationLimitsStopWhereTheTextbookStops) {
  for (int seed = 1; seed <= 40; ++seed) {
    std::mt19937_64 rng(4000 + seed);
    TestLp lp = testing::random_lp(rng);
    lp.iterations_per_row = seed % 3 + 1;
    expect_textbook_outcome(lp, "limit seed " + std::to_string(seed));
  }
}

TEST(Textbook, LpsOfRoundedValuesSolveToTheTextbookBits) {
  for (int seed = 1; seed <= 60; ++seed) {
    std::mt19937_64 rng(6000 + seed);
    expect_textbook_outcome(testing::rounding_lp(rng), "rounding seed " + std::to_string(seed));
  }
}

TEST(Textbook, SelectionLpsSolveToTheTextbookBits) {
  auto lp_arrays = std::make_unique<LpArrays>();
  for (int seed = 1; seed <= 60; ++seed) {
    expect_textbook_outcome(testing::selection_lp(seed, *lp_arrays),
                            "selection seed " + std::to_string(seed));
  }
}

}  // namespace
}  // namespace dgsel
