// The threads that share the exchange step's sweep during one solve.
#ifndef DGSEL_LP_TEAM_H_
#define DGSEL_LP_TEAM_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "lp/constants.h"
#include "lp/pricing.h"
#include "lp/sweep.h"
#include "lp/team_size.h"
#include "lp/wait_word.h"

namespace dgsel {

// The number of threads for a tableau of `entries` entries: `requested` when it is above 0,
// else one per processor core up to kMaxSweepThreads and one per kMinEntriesPerThread.
int32_t sweep_thread_count(int32_t requested, int64_t entries);

// How a team waits and how many of its threads sweep. The program's solves use the defaults,
// with `adapt` when the thread count is left to them; tests shorten the times to run every
// path often.
struct SweepTuning {
  // Choose the number of threads that take part in each sweep from the sweeps' measured times
  // (TeamSizeChooser); without it every thread of the team takes part.
  bool adapt = false;
  // The least polling before a sleep (0: sleep at once, always).
  std::chrono::nanoseconds poll = kPollBeforeSleep;
  TeamSizeTiming timing;
  // Tests: called on the calling thread before helper number `helper` (1..size-1) starts; it
  // may throw std::system_error or std::bad_alloc, as starting a thread does when the system
  // refuses it.
  void (*before_helper_start)(int32_t helper) = nullptr;
};

// Where a team's sweeps spent their time, for the benchmark's profile: a team given one reads
// the clock around each step of a sweep; without one it reads it at the start and the end of
// every sweep only (to set the polling and to choose the count).
// Times are sums over the solve, in seconds.
struct SweepProfile {
  int64_t sweeps = 0;            // sweeps handed out to the team
  int64_t sweeps_alone = 0;      // sweeps the calling thread did by itself
  double sweep_seconds = 0;      // calling thread, from the start of every sweep to its return
  double publish_seconds = 0;    // calling thread, handing a sweep out (wake-up calls included)
  double work_seconds = 0;       // calling thread, sweeping chunks
  double straggler_seconds = 0;  // calling thread, waiting for chunks that others still sweep
  double join_seconds = 0;       // helpers, from a sweep's hand-out to their first claim in it
  int64_t joins = 0;             // helpers that took part in a sweep
  int64_t chunks = 0;            // chunks swept in handed-out sweeps
  int64_t chunks_by_caller = 0;  // of those, by the calling thread
  int64_t caller_finished_alone = 0;  // handed-out sweeps whose every chunk the caller swept
  int64_t helper_sleeps = 0;          // helpers going to sleep in the system between sweeps
  int64_t caller_sleeps = 0;          // the calling thread going to sleep for the last chunks
  int64_t wake_calls = 0;             // calls into the system to wake sleepers
  int64_t size_changes = 0;           // changes of the number of threads taking part
  int64_t sweeps_by_threads[kMaxSweepThreads + 1] = {};  // every sweep, by threads taking part
};

// Up to `size` threads, the calling one included; the others are started here and stopped by
// the destructor, so they live as long as the solve that owns the team. A sweep is cut into
// chunks of segments (the task's, those of its PricingTable); each thread taking part starts on
// its own run of consecutive chunks, so that the same columns usually stay with the same core
// from sweep to sweep, and then takes chunks from the far end of the others' runs, so that a
// thread that wakes late or is descheduled by other work on the machine holds up no more than
// the chunk it is on: a chunk is claimed when its sweep starts, so every chunk nobody is
// sweeping is free for the others, and the calling thread sweeps all of them itself when no
// helper turns up. The calling thread returns from a sweep when every chunk is done: to the
// caller the sweep is one step, and no other step of the solve overlaps it. Which thread sweeps
// which chunk, and how many take part, changes no result. Should the system refuse a thread
// (no thread, or no memory for one), the team carries on with the ones it has.
//
// With tuning.adapt the number of threads taking part is chosen, and revised, from the
// sweeps' times (TeamSizeChooser); the threads left out sleep until they are needed again.
class SweepTeam {
 public:
  // With `profile` set, the team's costs are added into it when the team ends.
  SweepTeam(int32_t size, bool wide_vectors, const SweepTuning& tuning = {},
            SweepProfile* profile = nullptr);
  ~SweepTeam();
  SweepTeam(const SweepTeam&) = delete;
  SweepTeam& operator=(const SweepTeam&) = delete;

  int32_t size() const { return static_cast<int32_t>(workers_.size()) + 1; }
  // Whether the sweeps take the 256-bit path: asked for and supported by the processor.
  bool wide_vectors() const { return wide_vectors_; }

  // Runs `task` over all its segments. With `pricing` set (its segment picks the task's),
  // every chunk's pick is combined from its segments' picks as well.
  void sweep(const SweepTask& task, PricingTable* pricing);

 private:
  // The chunks of one thread's run still to hand out, with the sweep they belong to, packed
  // into one word so that a claim can never take a chunk of another sweep: sweep number (32
  // bits), next chunk (16 bits), end of the run (16 bits). Its owner claims from the front,
  // the others from the end.
  struct alignas(64) Run {
    std::atomic<uint64_t> chunks{0};
  };
  // One sweep's hand-over. Two alternate, so that a thread that wakes late for one sweep finds
  // it fully handed out (its claims fail) while the next one is being set up in the other.
  struct Handover {
    SweepTask task{};
    PricingTable* pricing = nullptr;
    int32_t nchunks = 0;
    std::vector<Run> runs;
    std::atomic<int32_t> threads{0};       // threads taking part
    std::atomic<int64_t> published_ns{0};  // when it was handed out, with a profile only
    WaitWord done;                         // chunks swept
  };
  // A helper's share of the profile, in a cache line of its own; summed when the team ends.
  struct alignas(64) HelperProfile {
    double join_seconds = 0;
    int64_t joins = 0;
    int64_t chunks = 0;
    int64_t sleeps = 0;
  };

  void work(int32_t self);
  void set_threads_taking_part(int32_t threads);
  void hand_out(const SweepTask& task, PricingTable* pricing, int32_t nchunks, int32_t threads,
                int64_t start_ns);
  // Sweeps chunks of sweep `sweep` until none is left to claim; returns how many, or -1 when
  // this thread takes no part in that sweep.
  int64_t take_chunks(uint32_t sweep, int32_t self);
  void sweep_chunk(Handover& handover, int32_t chunk);
  void add_helper_profiles();

  bool wide_vectors_;
  std::chrono::nanoseconds least_poll_;
  std::atomic<int64_t> poll_ns_;            // how long waiting threads poll now
  std::optional<TeamSizeChooser> chooser_;  // with tuning.adapt
  SweepProfile* profile_;
  uint32_t sweeps_ = 0;  // sweeps handed out so far (the calling thread's count)
  int32_t taking_part_;  // threads taking part now (the calling thread's copy of roster_)
  Handover handovers_[2];
  std::atomic<bool> stopping_{false};
  WaitWord current_;  // the sweep handed out last
  WaitWord roster_;   // threads taking part; helpers of a higher number sleep on it
  std::vector<HelperProfile> helper_profiles_;
  std::vector<std::thread> workers_;
};

}  // namespace dgsel

#endif  // DGSEL_LP_TEAM_H_
