// The solver's constants in one place: the LP's capacities, its tolerances, the bounds of the
// artificial variables, the iteration limit, and the tuning of the sweep and of the team of
// threads that shares it. Each says where its value comes from.
#ifndef DGSEL_LP_CONSTANTS_H_
#define DGSEL_LP_CONSTANTS_H_

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace dgsel {

// ---- Capacities

// The selection LP's largest shape: two share rows and one row for each of up to 20 traits
// but the reference one; one column per candidate, up to 100000.
inline constexpr int kLpMaxRows = 21;
inline constexpr int kLpMaxColumns = 100000;
// Per-variable arrays hold the columns and behind them one artificial variable per row.
inline constexpr int kLpVarCapacity = kLpMaxColumns + kLpMaxRows;

// ---- Tolerances

// The single tolerance of the simplex method: coefficients, reduced costs and infeasibilities
// within it count as zero (the rows are scaled to a largest coefficient of 1 first).
inline constexpr double kLpTol = 1.0e-8;
// Components at or below this do not count toward the sum stored behind the solution.
inline constexpr double kSolutionSumFloor = 1.0e-8;
// How far the returned shares may miss the LP rebuilt from the unscaled data: a share beyond
// its bounds, a share row's sum beyond 1, and a proportionality row's sum relative to the size
// of its terms or of its typical coefficient, whichever is larger. A hundred times the
// solver's own tolerance.
inline constexpr double kSolutionCheckTolerance = 1.0e-6;

// ---- Phase 1

// An artificial variable ranges from zero to ten times its starting value, and at least to
// 1.0e8 on the positive side or 1.0e6 on the negative side: it stays on its own side of zero,
// so the sum of the artificials' absolute values is a linear objective, and its far bound lies
// well beyond any value it takes.
inline constexpr double kArtificialUpperFloor = 1.0e7;
inline constexpr double kArtificialLowerCeiling = -1.0e5;
inline constexpr double kArtificialFactor = 10.0;

// Each phase stops after more than this many iterations per row: without an anti-cycling rule
// a degenerate LP can cycle, and honest selection LPs need a few hundred per row.
inline constexpr int32_t kIterationsPerRow = 100000;

// ---- The sweep

// Positions per group: one 256-bit vector of each row, so that the divisions of a group's
// positions by the pivot entry are one vector division, and the pivot column is a broadcast
// operand.
inline constexpr int32_t kGroupColumns = 4;
// Positions per block of the tableau, whose rows are stored one after the other: a whole number
// of groups, and of cache lines per row (so that no vector splits a line, and a pass that reads
// one row of every block reads whole lines).
inline constexpr int32_t kBlockColumns = 8;
static_assert(kBlockColumns % kGroupColumns == 0, "a block holds whole groups");
// Exchange steps per full pass over the tableau. Between two full passes an exchange step
// updates only what the next iteration reads (the reduced costs, the pivot row, and the
// entering column when it is chosen) and queues the other rows' updates; the next full pass
// gives every entry its queued updates in their order, in one visit. More steps per pass save
// traffic, but each queued step adds a slot to every block, and a tableau that outgrows the
// processor's last cache loses more than the passes save: measured on one thread of a 15-core
// machine (32 MiB shared cache) against a pass per step, 4, 6 and 8 were within a few per cent
// of each other at 20 x 18000, 12 a tenth slower, 10 and more much slower at 21 x 100000.
inline constexpr int32_t kPivotsPerPass = 8;
// The most a solve may ask for (tests try every count up to it).
inline constexpr int32_t kMostPivotsPerPass = 16;

// Positions per pricing segment: the unit that the sweep prices as it goes and that a bound
// flip prices again. Small enough that a flip costs little, large enough that combining the
// segments' picks is cheap next to the sweep.
inline constexpr int32_t kPricingSegment = 64;
static_assert(kPricingSegment % kBlockColumns == 0 || kBlockColumns % kPricingSegment == 0,
              "segments and blocks nest");
static_assert(kPricingSegment % kGroupColumns == 0, "a segment holds whole groups");
// Segments per chunk of work that the threads claim one at a time: at most 16 (1024 positions,
// a few microseconds of work against a claim of a few tens of nanoseconds), fewer when that
// would leave a thread fewer than 4 chunks to share out.
inline constexpr int32_t kMostChunkSegments = 16;
inline constexpr int32_t kChunksPerThread = 4;

// How far ahead the passes ask for the lines they will read, in blocks: a full pass reads each
// block whole and in order, a pass of the pivot row a few lines of each block and needs to ask
// further ahead. The processor's own prefetching, which follows the addresses it sees, starts
// too late for either: measured at 21 x 100000 on one thread, asking for every line of the
// block 4 ahead made a full pass a fifth faster than leaving it to the processor, and asking
// for every other line was as slow as asking for none.
inline constexpr int32_t kPrefetchBlocks = 4;
inline constexpr int32_t kPrefetchRowBlocks = 32;

// ---- The team of sweeping threads

// The most threads a solve uses when left to choose. The sweep of the largest tableau (21 x
// 100000) is bound by memory traffic: measured on a 15-core machine, 12 threads solve it about
// a fifth faster than 8, and 15 or 16 no faster than 12; more threads would only take cores
// from other work.
inline constexpr int32_t kMaxSweepThreads = 12;

// A thread for each this many tableau entries, so that small tableaux are not split further
// than pays: the hand-over of a sweep costs a few microseconds. Measured, a 10 x 2000 tableau
// solves fastest on 2 threads, a 21 x 10000 one on 12.
inline constexpr int64_t kMinEntriesPerThread = 10000;

// How long a waiting thread polls at least before it sleeps in the system. Measured on a
// 15-core virtual machine, waking a sleeping thread costs the waker about 9 us in the system
// call and the sleeper about 22 us (median; 150 us at the 90th percentile) before it runs
// again, while the next sweep usually follows a thread's last chunk within 10 us. Polling about
// as long as a sleep and a wake-up cost keeps close sweeps free of system calls, and a longer
// wait (a pause between phases) costs at most twice what it must.
inline constexpr std::chrono::microseconds kPollBeforeSleep{50};
// Threads poll longer when sweeps take longer: for kPollSweeps times the last sweep's time, up
// to kMostPoll. The next sweep is due within one sweep's time, and on a busy machine a thread
// woken from its sleep waited about 275 us (measured with 14 busy threads on 15 cores) before
// the system ran it again, so that a helper which slept between sweeps came too late for every
// next one and the calling thread swept alone. kMostPoll is a few of the slowest sweeps (0.4 ms
// on one thread at full scale): past it the wait is not between two sweeps.
inline constexpr int32_t kPollSweeps = 2;
inline constexpr std::chrono::microseconds kMostPoll{2000};

// Sweeps a thread count is tried for before it is compared with the others: enough to take in
// a sweep slowed down by the system's scheduling (the cost that a busy machine adds).
inline constexpr int32_t kTrialSweeps = 16;
// Sweeps after a change of count that no trial counts. The first sweep with more threads waits
// for the helpers let in to wake (measured: 130-160 us, against 30 us for the sweep itself, on
// the 18000 x 20 tableau); the next few fetch the columns that moved between the cores'
// caches, and were measured 10-50 % slower than the count's later sweeps, the fourth within a
// few per cent. Counted, they made every newly tried count look slower than the one in use,
// and a solve that settled on 3 threads where 8 sweep a third faster.
inline constexpr int32_t kWarmupSweeps = 4;
// Or fewer, once they have lasted this long: a wake-up takes at most a few hundred
// microseconds even on a busy machine, and a sweep that long has refilled its caches on the way.
inline constexpr double kWarmupSeconds = 0.001;
// And for at least this long, once the solve has swept for a while: the system shares a busy
// core among its threads in turns of a few milliseconds (3 ms by default on a 15-core machine),
// so a helper that must share its core shows how much it helps only over a few such turns.
// Shorter trials, measured with 14 busy threads on 15 cores, saw a 2-thread team as no faster
// than one thread, while a whole solve on 2 threads took a third less time.
inline constexpr double kTrialSeconds = 0.006;
// Until then a trial lasts at least this share of the time swept so far. A solve of 0.15 s (the
// 18000 x 20 tableau on a quiet machine, about 20 us a sweep) spent 18 ms of it, measured, in
// trials of 6 ms of 1, 2 and 3 threads, which sweep 1.5-3 times slower than the best count. A
// check tries two or three counts, so its trials cost at most a few such shares, and less when
// they lose early.
inline constexpr double kTrialShare = 1.0 / 16;
// A sweep counts as held up when it takes this many times as long as the fastest of its count,
// and more than kHeldUpSeconds. Measured on a 15-core virtual machine, under load and when its
// host was busy: 1-5 % of the sweeps of 2-12 threads took 2-5 ms (a time slice of the system or
// of the host), against 20-400 us for the others, which stayed within twice the fastest.
inline constexpr double kHeldUpFactor = 4.0;
inline constexpr double kHeldUpSeconds = 0.001;
// What is known of a better count's sweeps held up weighs, for a count tried against it, as
// much as this many of the tried count's own sweeps: a few trials' worth, so that a trial that
// happens not to be held up does not move the team, and a count's own sweeps decide once it
// has been used for a stretch.
inline constexpr double kPriorSweeps = 256.0;
// What was seen of a count's held-up sweeps weighs half as much after this many sweeps (of any
// count): long enough that a count once found held up is not taken again on the luck of its
// next trial, short enough that a busy spell of the host that has passed leaves the counts it
// held up soon. Modelled, with a spell of 3 % held-up sweeps early in a 15000-sweep solve,
// halving after 4096 sweeps kept 8 or 10 threads where 12 were a fifth to a third faster for
// the rest of the solve in two runs of three; halving after 512 doubled what the trials of
// held-up teams cost where one thread alone beats every team.
inline constexpr int32_t kHeldUpHalfLife = 1024;
// Sweeps at a chosen count before its neighbours are tried again; doubled after every check
// that keeps the count, up to kMostSettledSweeps, which is also how many sweeps it takes for
// what was seen to weigh half as much. A check tries two or three counts and stops a trial as
// soon as it cannot win, so it costs a few dozen sweeps at the best count's speed: a few per
// cent of the first interval, under 1 % later.
inline constexpr int32_t kSettledSweeps = 512;
inline constexpr int32_t kMostSettledSweeps = 8 * kSettledSweeps;
// A count of more threads replaces the best one only when its sweeps are this much faster, and
// one of fewer threads unless they are this much slower: counts within the noise of each other
// (a few per cent from one trial to the next on a quiet machine) would otherwise trade places
// at every check, and every change costs the caches' warm-up.
inline constexpr double kMoveMargin = 0.03;
// The chosen count is checked at once when a stretch of its sweeps as long as a trial takes
// this much longer per sweep than its trial did: a load that takes cores away slows a too-large
// team by far more (a sweep then waits for a thread the system has put aside), while a quiet
// machine varies by a few per cent.
inline constexpr double kSlowdownFactor = 1.5;

}  // namespace dgsel

#endif  // DGSEL_LP_CONSTANTS_H_
