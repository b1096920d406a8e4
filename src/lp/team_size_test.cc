// The choice of the number of sweeping threads, fed with sweep times from a model of the
// machine instead of a clock, so that every decision is the same on every run.
#include "lp/team_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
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
  int32_t final_size = 0;  // the count chosen last
  double seconds = 0.0;
  std::map<int32_t, int64_t> sweeps_by_size;
  int64_t sweeps_elsewhere = 0;  // from sweep `watch_from` on, on another count than `watched`
  std::vector<std::pair<int32_t, int64_t>> stretches;  // counts in the order used, with sweeps
};

// The first sweep with more threads than the one before waits this long for the helpers let in
// to wake, and the first sweeps after any change are slower by these factors while the columns
// that moved are fetched (as measured on an 18000 x 20 tableau).
constexpr double kWakeUpSeconds = 130.0e-6;
constexpr double kWarmupFactors[] = {1.0, 1.5, 1.3, 1.1};

SimulatedRun simulate(int32_t most, const SweepTimes& times, int64_t sweeps, int64_t watch_from = 0,
                      int32_t watched = 0, bool warmup = false) {
  TeamSizeChooser chooser(most, TeamSizeTiming{});
  SimulatedRun run;
  int32_t last = 0;
  int64_t since_change = 0;
  for (int64_t s = 0; s < sweeps; ++s) {
    const int32_t n = chooser.size();
    double t = times(n, s);
    if (warmup) {
      if (n > last) t += kWakeUpSeconds;
      since_change = n == last ? since_change + 1 : 0;
      if (since_change < static_cast<int64_t>(std::size(kWarmupFactors))) {
        t *= kWarmupFactors[since_change];
      }
    }
    if (run.stretches.empty() || run.stretches.back().first != n) run.stretches.push_back({n, 0});
    ++run.stretches.back().second;
    last = n;
    run.seconds += t;
    ++run.sweeps_by_size[n];
    if (s >= watch_from && n != watched) ++run.sweeps_elsewhere;
    chooser.record(t);
  }
  run.final_size = chooser.chosen();
  return run;
}

// A memory-bound sweep of `one` seconds on one thread (1 ms: about the largest tableau's):
// n threads take 1/n of it, up to `free` cores free; each thread beyond them waits for a core
// and costs `stall`.
SweepTimes busy_machine(int32_t free, double stall, double one = 1.0e-3) {
  return [free, stall, one](int32_t n, int64_t) {
    const double work = one / n;
    return n <= free ? work : work + (n - free) * stall;
  };
}

// The sweeps of an 18000 x 20 tableau on a quiet 15-core machine, as measured (3, 6 and 10
// threads in between): the tableau fits in four cores' caches, and past eight threads the
// hand-over costs more than the threads save.
SweepTimes mid_size_quiet() {
  return [](int32_t n, int64_t) {
    static const std::map<int32_t, double> kMicroseconds = {
        {1, 73.0}, {2, 52.0}, {3, 30.0}, {4, 23.4}, {6, 19.0}, {8, 17.7}, {10, 20.0}, {12, 23.5}};
    return 1.0e-6 * kMicroseconds.at(n);
  };
}

// A machine whose cores the system shares out in time slices: a sweep on n threads takes
// `one` / n, and each thread beyond `free` cores makes it wait `held` (a time slice) with
// probability `rate`; with `teams_held`, every team of two or more threads is held up with
// probability `rate` whatever the cores free (the calling thread itself then shares its core).
// Seeded: the same on every run.
struct HeldUpMachine {
  int32_t free;
  double rate;
  double held;
  double one;
  bool teams_held = false;

  double probability(int32_t n) const {
    if (teams_held) return n > 1 ? rate : 0.0;
    return std::min(1.0, rate * std::max(0, n - free));
  }
  double mean(int32_t n) const { return one / n + probability(n) * held; }
  SweepTimes times(uint64_t seed) const {
    auto rng = std::make_shared<std::mt19937_64>(seed);
    const HeldUpMachine machine = *this;
    return [machine, rng](int32_t n, int64_t) {
      // The top 53 bits as a fraction: the same on every standard library.
      const double unit = static_cast<double>((*rng)() >> 11) * 0x1.0p-53;
      return machine.one / n + (unit < machine.probability(n) ? machine.held : 0.0);
    };
  }
};

struct ChoiceCase {
  std::string name;
  int32_t most;
  SweepTimes times;
  int64_t sweeps;
  int32_t expected;
  // The whole run may take this much longer than every sweep at the expected count would.
  double most_overhead;
  bool warmup = false;  // the first sweeps after every change are slower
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
      // Solves of a tenth of a second: about 5800 sweeps of 20 us.
      {"a short solve on a quiet machine", 12, mid_size_quiet(), 5845, 8, 0.04, true},
      // The first trial, at the most threads, is a tenth of a millisecond slower a sweep.
      {"a short solve, 7 cores free", 12, busy_machine(7, 20.0e-6, 73.0e-6), 5845, 6, 0.06, true},
      {"a short solve, 1 core free", 12, busy_machine(1, 60.0e-6, 73.0e-6), 5845, 1, 0.04, true},
      {"quiet machine, with warm-ups", 12, busy_machine(15, 0.0), 15000, 12, 0.02, true},
      {"4 cores free, with warm-ups", 12, busy_machine(4, 1.0e-3), 15000, 4, 0.05, true},
  };
  for (const ChoiceCase& c : cases) {
    const SimulatedRun run = simulate(c.most, c.times, c.sweeps, 0, 0, c.warmup);
    EXPECT_EQ(run.final_size, c.expected) << c.name;
    const double ideal = c.times(c.expected, 0) * static_cast<double>(c.sweeps);
    EXPECT_LT(run.seconds, ideal * (1.0 + c.most_overhead)) << c.name;
  }
}

TEST(TeamSizeChooser, TheOpeningRoundTriesTheMostThreadsAndEveryHalfOfThem) {
  // 12, 6, 3 and 1 thread; then the checks walk from the fastest of them. Counts off that way
  // are never tried.
  const SimulatedRun quiet = simulate(12, busy_machine(15, 0.0), 300);
  EXPECT_EQ(quiet.final_size, 12);
  for (int32_t n : {2, 4, 8}) EXPECT_EQ(quiet.sweeps_by_size.count(n), 0u) << n << " threads";
  ASSERT_GE(quiet.stretches.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(quiet.stretches[i].first, (std::vector<int32_t>{12, 6, 3, 1}[i])) << "trial " << i;
  }
  // With 2 cores free one thread is the fastest of those; the check around it finds 2, and the
  // one after that move tries twice as many, 4, which lose.
  const SimulatedRun busy = simulate(12, busy_machine(2, 1.0e-3), 300);
  EXPECT_EQ(busy.final_size, 2);
  for (int32_t n : {8, 10}) EXPECT_EQ(busy.sweeps_by_size.count(n), 0u) << n << " threads";
}

TEST(TeamSizeChooser, AYoungSolveTriesEachCountForOneShortTrial) {
  // Until the solve has swept for a while, a trial is its warm-up and kTrialSweeps sweeps, at
  // most (it may end sooner, lost); the solve's first one as well.
  const SimulatedRun run = simulate(12, mid_size_quiet(), 200, 0, 0, true);
  ASSERT_GE(run.stretches.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_LE(run.stretches[i].second, kWarmupSweeps + kTrialSweeps) << "trial " << i;
  }
  EXPECT_EQ(run.stretches[0], (std::pair<int32_t, int64_t>{12, kWarmupSweeps + kTrialSweeps}));
}

TEST(TeamSizeChooser, TheFirstSweepsAfterAChangeDoNotCount) {
  // The first sweeps after every change are several times slower: counted, they would make
  // every count tried look slower than the one in use.
  const SweepTimes times = [](int32_t n, int64_t) {
    static const std::map<int32_t, double> kMicroseconds = {
        {1, 73.0}, {2, 52.0}, {3, 30.0}, {4, 23.4}, {6, 19.0}, {8, 15.0}, {10, 20.0}, {12, 23.5}};
    return 1.0e-6 * kMicroseconds.at(n);
  };
  int64_t since_change = 0;
  int32_t last = 0;
  const SweepTimes with_slow_starts = [&](int32_t n, int64_t s) {
    since_change = n == last ? since_change + 1 : 0;
    last = n;
    return times(n, s) * (since_change < kWarmupSweeps ? 4.0 : 1.0);
  };
  const SimulatedRun run = simulate(12, with_slow_starts, 6000);
  EXPECT_EQ(run.final_size, 8);
  EXPECT_GT(run.sweeps_by_size.at(8), 5700);
}

TEST(TeamSizeChooser, ALoserIsGivenUpAsSoonAsItCannotWin) {
  // Four threads stall so badly that one sweep outlasts a whole trial of eight: the trial of
  // four ends after that one sweep.
  const SweepTimes four = [](int32_t n, int64_t) { return n == 4 ? 1.0 : 1.0e-3 / n; };
  const SimulatedRun run = simulate(8, four, 300);
  EXPECT_EQ(run.sweeps_by_size.at(4), 1);
  EXPECT_EQ(run.final_size, 8);
  // The solve's first trial has nothing to lose against: at the most threads it lasts its
  // warm-up (one sweep as slow as that) and a quarter of a trial, which spans kTrialSeconds;
  // the check that tries eight threads again gives them up after one sweep.
  const SweepTimes eight = [](int32_t n, int64_t) { return n == 8 ? 1.0 : 1.0e-3 / n; };
  const SimulatedRun first = simulate(8, eight, 300);
  EXPECT_EQ(first.sweeps_by_size.at(8), 1 + kTrialSweeps / 4 + 1);
  EXPECT_EQ(first.final_size, 6);
}

struct HeldUpCase {
  std::string name;
  HeldUpMachine machine;
  int64_t sweeps;
  double most_overhead;  // over every sweep at the best count, on average over the seeds
};

TEST(TeamSizeChooser, SweepsHeldUpNowAndThenWeighByHowOftenTheyCome) {
  // Sweeps held up for 3 ms now and then: whether a trial of a few dozen sweeps is held up is
  // luck, and the count must be found from all that was seen. Most seeds end on a count within
  // a tenth of the best one's mean time, and few sweeps are lost on the way.
  const std::vector<HeldUpCase> cases = {
      {"a short solve, 7 cores free", {7, 0.005, 3.0e-3, 73.0e-6}, 5845, 0.35},
      {"a short solve, 11 cores free", {11, 0.01, 3.0e-3, 73.0e-6}, 5845, 0.25},
      {"a short solve where one thread beats every team",
       {1, 0.03, 3.0e-3, 64.0e-6, true},
       5845,
       0.20},
      {"a full-scale solve, 7 cores free", {7, 0.005, 3.0e-3, 400.0e-6}, 15000, 0.25},
  };
  const std::vector<int32_t> ladder = team_size_ladder(12);
  for (const HeldUpCase& c : cases) {
    double best = 1.0e300;
    for (int32_t n : ladder) best = std::min(best, c.machine.mean(n));
    double seconds = 0.0;
    int near_best = 0;
    constexpr int kSeeds = 8;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      const SimulatedRun run = simulate(12, c.machine.times(seed), c.sweeps, 0, 0, true);
      seconds += run.seconds;
      near_best += c.machine.mean(run.final_size) <= 1.1 * best ? 1 : 0;
    }
    EXPECT_LT(seconds, kSeeds * best * static_cast<double>(c.sweeps) * (1.0 + c.most_overhead))
        << c.name;
    EXPECT_GE(near_best, kSeeds * 3 / 4) << c.name;
  }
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

TEST(TeamSizeChooser, ASpellOfSweepsHeldUpPasses) {
  // For the first 2000 sweeps every team is held up in 3 % of its sweeps (the host was busy);
  // then the machine is quiet, and 12 threads sweep a fifth faster than 10. What was seen of
  // the spell weighs less and less, and the team goes back to 12 threads.
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    const SweepTimes spell = HeldUpMachine{1, 0.03, 3.0e-3, 360.0e-6, true}.times(seed);
    const SweepTimes times = [&spell](int32_t n, int64_t s) {
      const double quiet = 360.0e-6 / n * (n < 12 ? 1.05 : 1.0);
      return s < 2000 ? spell(n, s) + quiet - 360.0e-6 / n : quiet;
    };
    const SimulatedRun run = simulate(12, times, 15000, 7500, 12);
    EXPECT_EQ(run.final_size, 12) << "seed " << seed;
    EXPECT_LE(run.sweeps_elsewhere, 2000) << "seed " << seed;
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
