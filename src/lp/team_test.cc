// A team whose threads the system refuses: it carries on with the threads it has, and the
// solve gives the one-thread bits.
#include "lp/team.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "lp/model.h"
#include "lp/test_candidates.h"

namespace dgsel {
namespace {

// Helper threads from number 2 on are refused, one way or the other.
void no_memory_from_the_second(int32_t helper) {
  // Helpers are numbered from 1, so helper 1 still starts and, with the calling thread, makes the
  // team of two that the cases expect.
  if (helper >= 2) throw std::bad_alloc();
}
void no_thread_from_the_second(int32_t helper) {
  if (helper >= 2) {
    // The same error code std::thread's constructor reports when the system cannot create a
    // thread.
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
}
void no_memory_for_any(int32_t) { throw std::bad_alloc(); }

struct RefusalCase {
  const char* name;
  void (*refuse)(int32_t);
  bool adapt;
  int32_t size;  // the team's size once the refusals are past
};

// The expected size counts the calling thread, so refusing every helper leaves 1, not 0.
constexpr RefusalCase kRefusals[] = {
    {"no memory for the second helper", no_memory_from_the_second, false, 2},
    {"no memory for the second helper, adapting", no_memory_from_the_second, true, 2},
    {"no thread for the second helper", no_thread_from_the_second, false, 2},
    {"no memory for any helper, adapting", no_memory_for_any, true, 1},
};

TEST(SweepTeam, RefusedThreadsLeaveTheTeamWithTheOnesItHas) {
  for (const RefusalCase& c : kRefusals) {
    SweepTuning tuning;
    tuning.adapt = c.adapt;
    tuning.before_helper_start = c.refuse;
    // Six threads ask for five helpers; an exception from the hook that escaped the constructor
    // would fail the test here.
    const SweepTeam team(6, true, tuning);
    EXPECT_EQ(team.size(), c.size) << c.name;
  }
}

// 900 candidates in two groups, four traits of small integers (ties and degeneracy).
testing::Candidates tied_candidates() {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> value(-5, 5);
  // The group sizes 400 and 500 must add up to the rows drawn below, and the four weights fix the
  // row length that input() passes on as the trait count.
  testing::Candidates cand{0, {1, 0.5, 0, -0.5}, 1, {400, 500}, {20, 40}, {}};
  for (int32_t j = 0; j < 900; ++j) {
    cand.ebv.push_back(
        {double(value(rng)), double(value(rng)), double(value(rng)), double(value(rng))});
  }
  return cand;
}

TEST(SweepTeam, SolveOnARefusedTeamGivesTheOneThreadBits) {
  const testing::Candidates cand = tied_candidates();
  // The input points into these two vectors, so they must stay alive and unchanged through every
  // solve below.
  std::vector<double> flat;
  std::vector<int32_t> ids;
  const SelectionInput input = cand.input(flat, ids);
  const auto want_lp = std::make_unique<LpArrays>();
  SolverContext one_thread;
  one_thread.threads = 1;
  const SelectionSolve want = solve_selection(input, *want_lp, one_thread);
  ASSERT_EQ(want.outcome, SolveOutcome::kOptimal);
  for (const RefusalCase& c : kRefusals) {
    SweepTuning tuning;
    tuning.adapt = c.adapt;
    tuning.before_helper_start = c.refuse;
    SolverContext refused;
    refused.threads = 6;
    refused.sweep_tuning = &tuning;
    // Fresh arrays for each case, so that values left by an earlier solve cannot make the
    // comparison pass.
    const auto lp = std::make_unique<LpArrays>();
    const SelectionSolve got = solve_selection(input, *lp, refused);
    ASSERT_EQ(got.outcome, SolveOutcome::kOptimal) << c.name;
    // Shows that the refusal took effect, so the bits compared below come from the reduced team.
    EXPECT_EQ(got.stats.threads, c.size) << c.name;
    EXPECT_EQ(got.stats.iter1, want.stats.iter1) << c.name;
    EXPECT_EQ(got.stats.iter2, want.stats.iter2) << c.name;
    for (int g = 0; g < 2; ++g) {
      // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
      EXPECT_EQ(std::memcmp(lp->lpval[g].data(), want_lp->lpval[g].data(),
                            sizeof(double) * static_cast<size_t>(cand.ncand[g])),
                0)
          << c.name << ", group " << g + 1;
    }
  }
}

}  // namespace
}  // namespace dgsel
