#include "lp/team.h"

#include <algorithm>
#include <system_error>

namespace dgsel {
namespace {

// Polls before sleeping: the next hand-over usually follows within a few microseconds (the
// ratio test and the value updates between two sweeps are short), and waking a sleeping
// thread costs more than that. About 100 microseconds of polling; after that the thread sleeps
// in the system until notified, so an idle team takes no processor time.
constexpr int kPollsBeforeSleep = 4096;

void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// The packing of a run's word: sweep number, next chunk, end of the run.
constexpr int32_t kMaxChunks = 0xffff;
constexpr uint64_t kNextChunk = uint64_t{1} << 16;

uint64_t pack(uint32_t sweep, int32_t next, int32_t end) {
  return uint64_t{sweep} << 32 | static_cast<uint64_t>(next) << 16 | static_cast<uint64_t>(end);
}

}  // namespace

template <typename Ready>
void SweepTeam::Sleepers::sleep_until(Ready ready) {
  asleep_.fetch_add(1, std::memory_order_seq_cst);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, ready);
  }
  asleep_.fetch_sub(1, std::memory_order_relaxed);
}

void SweepTeam::Sleepers::wake() {
  // Either the sleeper counted itself before this load, and then it is waiting or about to
  // read ready() under the lock taken here, or it counts itself later and reads ready() after
  // the change.
  if (asleep_.load(std::memory_order_seq_cst) == 0) return;
  { std::lock_guard<std::mutex> lock(mutex_); }
  changed_.notify_all();
}

template <typename T, typename Ready>
void SweepTeam::await(const std::atomic<T>& value, Sleepers& sleepers, Ready ready) {
  for (int poll = 0; poll < kPollsBeforeSleep; ++poll) {
    if (ready(value.load(std::memory_order_acquire))) return;
    pause_briefly();
  }
  sleepers.sleep_until([&] { return ready(value.load(std::memory_order_seq_cst)); });
}

int32_t sweep_thread_count(int32_t requested, int64_t entries) {
  if (requested > 0) return requested;
  const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
  const int64_t by_size = std::max<int64_t>(1, entries / kMinEntriesPerThread);
  return static_cast<int32_t>(std::min({cores, by_size, int64_t{kMaxSweepThreads}}));
}

SweepTeam::SweepTeam(int32_t size, bool wide_vectors)
    : wide_vectors_(wide_vectors && wide_vectors_supported()) {
  for (Handover& handover : handovers_) handover.runs = std::vector<Run>(std::max(size, 1));
  // Reserved first: a failing allocation then leaves no thread behind.
  workers_.reserve(static_cast<std::size_t>(std::max(size - 1, 0)));
  for (int32_t self = 1; self < size; ++self) {
    try {
      workers_.emplace_back(&SweepTeam::work, this, self);
    } catch (const std::system_error&) {
      break;
    }
  }
}

SweepTeam::~SweepTeam() {
  stopping_.store(true, std::memory_order_release);
  current_.store(++sweeps_, std::memory_order_seq_cst);
  idle_workers_.wake();
  for (std::thread& worker : workers_) worker.join();
}

void SweepTeam::sweep(const SweepTask& task, PricingTable* pricing) {
  const int32_t nchunks = chunk_count(segment_count(task.ntc), task.chunk);
  if (workers_.empty() || nchunks < 2 || nchunks > kMaxChunks) {
    sweep_alone(task, pricing);
    return;
  }
  const uint32_t sweep = ++sweeps_;
  Handover& handover = handovers_[sweep & 1];
  handover.task = task;
  handover.pricing = pricing;
  handover.nchunks = nchunks;
  handover.done.store(0, std::memory_order_relaxed);
  for (int32_t t = 0; t < size(); ++t) {
    const ItemRange run = part_of(nchunks, size(), t);
    handover.runs[t].chunks.store(pack(sweep, run.first, run.last), std::memory_order_release);
  }
  current_.store(sweep, std::memory_order_seq_cst);
  idle_workers_.wake();
  take_chunks(sweep, 0);
  await(handover.done, caller_, [nchunks](int32_t done) { return done == nchunks; });
}

void SweepTeam::work(int32_t self) {
  uint32_t seen = 0;
  for (;;) {
    await(current_, idle_workers_, [seen](uint32_t sweep) { return sweep != seen; });
    seen = current_.load(std::memory_order_acquire);
    if (stopping_.load(std::memory_order_acquire)) return;
    take_chunks(seen, self);
  }
}

// Claims chunks of sweep `sweep`, from this thread's own run first, then from the others' in
// turn, until none is left. A claim succeeds only while the run's word still names this sweep,
// so a thread that wakes late takes nothing of the sweep after it by mistake.
void SweepTeam::take_chunks(uint32_t sweep, int32_t self) {
  Handover& handover = handovers_[sweep & 1];
  const int32_t n = size();
  for (int32_t step = 0; step < n; ++step) {
    Run& run = handover.runs[(self + step) % n];
    uint64_t word = run.chunks.load(std::memory_order_acquire);
    for (;;) {
      const auto next = static_cast<int32_t>(word >> 16 & 0xffff);
      if (static_cast<uint32_t>(word >> 32) != sweep ||
          next >= static_cast<int32_t>(word & 0xffff)) {
        break;
      }
      if (!run.chunks.compare_exchange_weak(word, word + kNextChunk, std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
        continue;
      }
      word += kNextChunk;
      // Read while the chunk is still outstanding: once it counts as done, the calling thread
      // may go on and, two sweeps later, set this hand-over up anew.
      const int32_t nchunks = handover.nchunks;
      sweep_chunk(handover, next);
      if (handover.done.fetch_add(1, std::memory_order_seq_cst) + 1 == nchunks) caller_.wake();
    }
  }
}

void SweepTeam::sweep_chunk(const Handover& handover, int32_t chunk) {
  const int32_t nseg = segment_count(handover.task.ntc);
  const int32_t first = chunk * handover.task.chunk;
  sweep_segments(handover.task, first, std::min(first + handover.task.chunk, nseg));
  if (handover.pricing != nullptr) handover.pricing->combine_chunk(chunk);
}

}  // namespace dgsel
