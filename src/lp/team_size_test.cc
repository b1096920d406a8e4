// The choice of the number of sweeping threads, fed with sweep times from a model of the
// machine instead of a clock, so that every decision is the same on every run.
#include "lp/team_size.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dgsel {
namespace {

TEST(TeamSizeLadder, EveryCountUpToFourThenEverySecondOneAndTheMost) {
  EXPECT_EQ(team_size_ladder(1), (std::vector<int32_t>{1}));
  EXPECT_EQ(team_size_ladder(2), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(team_size_ladder(5), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(team_size_ladder(8), (std::vector<int32_t>{1, 2, 3, 4, 6, 8}));
  EXPECT_EQ(team_size_ladder(11), (std::vector<int32_t>{1, 2, 3, 4, 6, 8, 10, 11}));
  EXPECT_EQ(team_size_ladder(12), (std::vector<int32_t>{1, 2, 3, 4, 6, 8, 10, 12}));
}

// The time of sweep number `sweep` on `threads` threads.
using SweepTimes = std::function<double(int32_t threads, int64_t sweep)>;

struct SimulatedRun {
  int32_t final_size = 0;
  double seconds = 0.0;
  std::map<int32_t, int64_t> sweeps_by_size;
  int64_t sweeps_elsewhere = 0;  // from sweep `watch_from` on, on another count than `watched`
};

SimulatedRun simulate(int32_t most, const SweepTimes& times, int64_t sweeps, int64_t watch_from = 0,
                      int32_t watched = 0) {
  TeamSizeChooser chooser(most, TeamSizeTiming{});
  SimulatedRun run;
  for (int64_t s = 0; s < sweeps; ++s) {
    const int32_t n = chooser.size();
    const double t = times(n, s);
    run.seconds += t;
    ++run.sweeps_by_size[n];
    if (s >= watch_from && n != watched) ++run.sweeps_elsewhere;
    chooser.record(t);
  }
  run.final_size = chooser.size();
  return run;
}

// A memory-bound sweep of 1 ms on one thread: n threads take 1/n of it, up to `free` cores
// free; each thread beyond them waits for a core and costs `stall`.
SweepTimes busy_machine(int32_t free, double stall) {
  return [free, stall](int32_t n, int64_t) {
    const double work = 1.0e-3 / n;
    return n <= free ? work : work + (n - free) * stall;
  };
}

struct ChoiceCase {
  std::string name;
  int32_t most;
  SweepTimes times;
  int64_t sweeps;
  int32_t expected;
  // The whole run may take this much longer than every sweep at the expected count would.
  double most_overhead;
};

TEST(TeamSizeChooser, SettlesOnTheFastestCountAndCostsLittleToFindIt) {
  const std::vector<ChoiceCase> cases = {
      {"quiet machine: the most threads", 12, busy_machine(15, 0.0), 15000, 12, 0.10},
      {"4 cores free", 12, busy_machine(4, 1.0e-3), 15000, 4, 0.05},
      {"7 cores free", 12, busy_machine(7, 1.0e-3), 15000, 6, 0.05},
      {"only the calling thread's core free", 12, busy_machine(1, 3.0e-3), 15000, 1, 0.05},
      {"no speed-up at all: the fewest threads", 12, [](int32_t, int64_t) { return 1.0e-4; }, 15000,
       1, 0.02},
      {"a team of two", 2, busy_machine(2, 0.0), 2000, 2, 0.05},
  };
  for (const ChoiceCase& c : cases) {
    const SimulatedRun run = simulate(c.most, c.times, c.sweeps);
    EXPECT_EQ(run.final_size, c.expected) << c.name;
    const double ideal = c.times(c.expected, 0) * static_cast<double>(c.sweeps);
    EXPECT_LT(run.seconds, ideal * (1.0 + c.most_overhead)) << c.name;
  }
}

TEST(TeamSizeChooser, TheOpeningRoundStopsAfterTwoLosers) {
  // With 2 cores free, 3 and 4 threads lose: 6 and more are never tried.
  const SimulatedRun run = simulate(12, busy_machine(2, 1.0e-3), 200);
  EXPECT_EQ(run.final_size, 2);
  for (int32_t n : {6, 8, 10, 12}) EXPECT_EQ(run.sweeps_by_size.count(n), 0u) << n << " threads";
}

TEST(TeamSizeChooser, ALoserIsGivenUpAsSoonAsItCannotWin) {
  // Eight threads stall so badly that one sweep outlasts what two threads take for a whole
  // trial: the trial of eight ends after that one sweep.
  const SweepTimes times = [](int32_t n, int64_t) { return n == 8 ? 1.0 : 1.0e-3 / n; };
  const SimulatedRun run = simulate(8, times, 300);
  EXPECT_EQ(run.sweeps_by_size.at(8), 1);
  EXPECT_EQ(run.final_size, 6);
}

struct LoadChangeCase {
  std::string name;
  SweepTimes before;
  SweepTimes after;
  int32_t expected_before;
  int32_t expected_after;
  int64_t elsewhere;  // the most sweeps after the change on other counts than the new best
};

TEST(TeamSizeChooser, FollowsTheLoadWhenItChanges) {
  constexpr int64_t kChange = 6000;
  const std::vector<LoadChangeCase> cases = {
      // Found at once (the sweeps slow down), then a few checks of 2 x 16 sweeps.
      {"a load arrives: down from 12 to 2", busy_machine(15, 0.0), busy_machine(2, 3.0e-3), 12, 2,
       800},
      // Found at the next check, at most kMostSettledSweeps later, then climbed rung by rung.
      {"the load leaves: up from 1 to 12", busy_machine(1, 3.0e-3), busy_machine(15, 0.0), 1, 12,
       kMostSettledSweeps + 1000},
  };
  for (const LoadChangeCase& c : cases) {
    const SweepTimes times = [&c](int32_t n, int64_t s) {
      return s < kChange ? c.before(n, s) : c.after(n, s);
    };
    EXPECT_EQ(simulate(12, times, kChange).final_size, c.expected_before) << c.name;
    const SimulatedRun run =
        simulate(12, times, kChange + 3 * kMostSettledSweeps, kChange, c.expected_after);
    EXPECT_EQ(run.final_size, c.expected_after) << c.name;
    EXPECT_LE(run.sweeps_elsewhere, c.elsewhere) << c.name;
  }
}

TEST(TeamSizeChooser, ASingleSlowSweepMovesNothing) {
  // Every 1000th sweep is slowed down a hundredfold (the system took a core away once).
  const SweepTimes times = [](int32_t n, int64_t s) {
    return (s % 1000 == 999 ? 100.0 : 1.0) * 1.0e-3 / n;
  };
  const SimulatedRun run = simulate(12, times, 20000);
  EXPECT_EQ(run.final_size, 12);
  EXPECT_GT(run.sweeps_by_size.at(12), 19000);
}

}  // namespace
}  // namespace dgsel
