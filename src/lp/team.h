// The threads that share the exchange step's sweep during one solve.
#ifndef DGSEL_LP_TEAM_H_
#define DGSEL_LP_TEAM_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "lp/pricing.h"
#include "lp/sweep.h"

namespace dgsel {

// The most threads a solve uses when left to choose. The sweep of the largest tableau (21 x
// 100000) is bound by memory traffic: measured on a 15-core machine, 12 threads solve it about
// a fifth faster than 8, and 15 or 16 no faster than 12; more threads would only take cores
// from other work.
inline constexpr int32_t kMaxSweepThreads = 12;

// A thread for each this many tableau entries, so that small tableaux are not split further
// than pays: the hand-over of a sweep costs a few microseconds. Measured, a 10 x 2000 tableau
// solves fastest on 2 threads, a 21 x 10000 one on 12.
inline constexpr int64_t kMinEntriesPerThread = 10000;

// The number of threads for a tableau of `entries` entries: `requested` when it is above 0,
// else one per processor core up to kMaxSweepThreads and one per kMinEntriesPerThread.
int32_t sweep_thread_count(int32_t requested, int64_t entries);

// `size` threads, the calling one included; the others are started here and stopped by the
// destructor, so they live as long as the solve that owns the team. A sweep is cut into chunks
// of segments (the task's, those of its PricingTable); each thread starts on its own run of
// consecutive chunks, so that the same columns usually stay with the same core from sweep to sweep,
// and then takes chunks that others have not started yet, so that a thread slowed down or
// descheduled by other work on the machine holds up no more than the chunk it is on. The
// calling thread returns from a sweep when every chunk is done: to the caller the sweep is one
// step, and no other step of the solve overlaps it. Which thread sweeps which chunk changes no
// result. Should the system refuse a thread, the team carries on with the ones it has.
class SweepTeam {
 public:
  SweepTeam(int32_t size, bool wide_vectors);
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
  // bits), next chunk (16 bits), end of the run (16 bits).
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
    alignas(64) std::atomic<int32_t> done{0};
  };

  // Where threads sleep once a wait has outlasted its polling. std::atomic's own wait is not
  // used: where the system offers no wait on an address (Windows), waiters on different
  // atomics share a condition variable, and its notify_one can wake the wrong one.
  class Sleepers {
   public:
    // Returns once ready() holds; ready() is read under the lock after this thread has counted
    // itself asleep, so a wake() after a change it depends on cannot be missed.
    template <typename Ready>
    void sleep_until(Ready ready);
    // Wakes every sleeper; to be called after the change (stored with seq_cst ordering).
    void wake();

   private:
    std::atomic<int32_t> asleep_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
  };

  // Returns once ready(value) holds: polls first, then sleeps among `sleepers`.
  template <typename T, typename Ready>
  static void await(const std::atomic<T>& value, Sleepers& sleepers, Ready ready);

  void work(int32_t self);
  void take_chunks(uint32_t sweep, int32_t self);
  void sweep_chunk(const Handover& handover, int32_t chunk);

  bool wide_vectors_;
  uint32_t sweeps_ = 0;  // sweeps handed out so far (the calling thread's count)
  Handover handovers_[2];
  std::atomic<bool> stopping_{false};
  alignas(64) std::atomic<uint32_t> current_{0};  // the sweep handed out last
  Sleepers idle_workers_;                         // waiting for the next sweep
  Sleepers caller_;                               // the calling thread, waiting for the last chunk
  std::vector<std::thread> workers_;
};

}  // namespace dgsel

#endif  // DGSEL_LP_TEAM_H_
