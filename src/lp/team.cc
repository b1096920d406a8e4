#include "lp/team.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace dgsel {
namespace {

// The packing of a run's word: sweep number, next chunk, end of the run.
constexpr int32_t kMaxChunks = 0xffff;
constexpr uint64_t kNextChunk = uint64_t{1} << 16;

uint64_t pack(uint32_t sweep, int32_t next, int32_t end) {
  return uint64_t{sweep} << 32 | static_cast<uint64_t>(next) << 16 | static_cast<uint64_t>(end);
}
uint32_t sweep_of(uint64_t word) { return static_cast<uint32_t>(word >> 32); }
int32_t next_of(uint64_t word) { return static_cast<int32_t>(word >> 16 & 0xffff); }
int32_t end_of(uint64_t word) { return static_cast<int32_t>(word & 0xffff); }

// The roster's value once the team stops: above every helper's number, so that none stays
// asleep on it.
constexpr uint32_t kStoppingRoster = 0xffffffff;

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double seconds_between(int64_t from_ns, int64_t to_ns) { return 1e-9 * (to_ns - from_ns); }

}  // namespace

int32_t sweep_thread_count(int32_t requested, int64_t entries) {
  if (requested > 0) return requested;
  const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
  const int64_t by_size = std::max<int64_t>(1, entries / kMinEntriesPerThread);
  return static_cast<int32_t>(std::min({cores, by_size, int64_t{kMaxSweepThreads}}));
}

SweepTeam::SweepTeam(int32_t size, bool wide_vectors, const SweepTuning& tuning,
                     SweepProfile* profile)
    : wide_vectors_(wide_vectors && wide_vectors_supported()),
      least_poll_(tuning.poll),
      poll_ns_(tuning.poll.count()),
      profile_(profile),
      helper_profiles_(static_cast<std::size_t>(std::max(size, 1))) {
  for (Handover& handover : handovers_) handover.runs = std::vector<Run>(std::max(size, 1));
  // Reserved first: a failing allocation then leaves no thread behind.
  workers_.reserve(static_cast<std::size_t>(std::max(size - 1, 0)));
  if (tuning.adapt && size > 1) chooser_.emplace(size, tuning.timing);
  // Set before the helpers start, so that those not needed at first go to sleep at once.
  taking_part_ = chooser_ ? chooser_->size() : std::max(size, 1);
  roster_.value().store(static_cast<uint32_t>(taking_part_), std::memory_order_relaxed);
  for (int32_t self = 1; self < size; ++self) {
    try {
      if (tuning.before_helper_start != nullptr) tuning.before_helper_start(self);
      workers_.emplace_back(&SweepTeam::work, this, self);
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  if (this->size() < size) {
    // Nothing may leave the constructor once helpers run: a chooser that cannot be had for
    // the threads the team has leaves every one of them taking part.
    if (chooser_) {
      try {
        chooser_.emplace(this->size(), tuning.timing);
      } catch (const std::bad_alloc&) {
        chooser_.reset();
      }
    }
    taking_part_ = chooser_ ? chooser_->size() : this->size();
    roster_.value().store(static_cast<uint32_t>(taking_part_), std::memory_order_seq_cst);
    roster_.wake();
  }
}

SweepTeam::~SweepTeam() {
  stopping_.store(true, std::memory_order_seq_cst);
  roster_.value().store(kStoppingRoster, std::memory_order_seq_cst);
  roster_.wake();
  current_.value().store(++sweeps_, std::memory_order_seq_cst);
  current_.wake();
  for (std::thread& worker : workers_) worker.join();
  if (profile_ != nullptr) add_helper_profiles();
}

void SweepTeam::add_helper_profiles() {
  for (std::size_t t = 1; t < helper_profiles_.size(); ++t) {
    const HelperProfile& p = helper_profiles_[t];
    profile_->join_seconds += p.join_seconds;
    profile_->joins += p.joins;
    profile_->chunks += p.chunks;
    profile_->helper_sleeps += p.sleeps;
  }
}

void SweepTeam::set_threads_taking_part(int32_t threads) {
  if (threads == taking_part_) return;
  const bool more = threads > taking_part_;
  taking_part_ = threads;
  if (profile_ != nullptr) ++profile_->size_changes;
  roster_.value().store(static_cast<uint32_t>(threads), std::memory_order_seq_cst);
  // Helpers left out notice at the next sweep they look at; those let in are asleep.
  if (more) roster_.wake();
}

void SweepTeam::sweep(const SweepTask& task, PricingTable* pricing) {
  const int32_t nchunks = chunk_count(segment_count(task.ntc), task.chunk);
  const int64_t start_ns = now_ns();
  if (chooser_) set_threads_taking_part(std::min(chooser_->size(), size()));
  const int32_t threads = std::min(taking_part_, nchunks);
  if (threads < 2 || nchunks > kMaxChunks) {
    sweep_alone(task, pricing);
  } else {
    hand_out(task, pricing, nchunks, threads, start_ns);
  }
  const int64_t end_ns = now_ns();
  if (chooser_) chooser_->record(seconds_between(start_ns, end_ns));
  if (least_poll_.count() > 0) {
    const int64_t poll = std::clamp<int64_t>(
        kPollSweeps * (end_ns - start_ns), least_poll_.count(),
        std::max<int64_t>(least_poll_.count(), std::chrono::nanoseconds{kMostPoll}.count()));
    poll_ns_.store(poll, std::memory_order_relaxed);
  }
  if (profile_ == nullptr) return;
  profile_->sweep_seconds += seconds_between(start_ns, end_ns);
  ++profile_->sweeps_by_threads[std::clamp(threads, 1, kMaxSweepThreads)];
  if (threads < 2 || nchunks > kMaxChunks) ++profile_->sweeps_alone;
}

void SweepTeam::hand_out(const SweepTask& task, PricingTable* pricing, int32_t nchunks,
                         int32_t threads, int64_t start_ns) {
  const uint32_t sweep = ++sweeps_;
  Handover& handover = handovers_[sweep & 1];
  handover.task = task;
  handover.pricing = pricing;
  handover.nchunks = nchunks;
  handover.threads.store(threads, std::memory_order_relaxed);
  handover.done.value().store(0, std::memory_order_relaxed);
  for (int32_t t = 0; t < threads; ++t) {
    const ItemRange run = part_of(nchunks, threads, t);
    handover.runs[t].chunks.store(pack(sweep, run.first, run.last), std::memory_order_release);
  }
  if (profile_ != nullptr) handover.published_ns.store(start_ns, std::memory_order_relaxed);
  current_.value().store(sweep, std::memory_order_seq_cst);
  const bool woke = current_.wake();
  const int64_t published_ns = profile_ != nullptr ? now_ns() : 0;
  const int64_t own = take_chunks(sweep, 0);
  const int64_t worked_ns = profile_ != nullptr ? now_ns() : 0;
  const auto all_done = [nchunks](uint32_t done) { return done == static_cast<uint32_t>(nchunks); };
  const bool slept = handover.done.wait_until(
      all_done, std::chrono::nanoseconds{poll_ns_.load(std::memory_order_relaxed)});
  if (profile_ == nullptr) return;
  SweepProfile& p = *profile_;
  ++p.sweeps;
  p.publish_seconds += seconds_between(start_ns, published_ns);
  p.work_seconds += seconds_between(published_ns, worked_ns);
  p.straggler_seconds += seconds_between(worked_ns, now_ns());
  p.chunks += own;
  p.chunks_by_caller += own;
  p.caller_finished_alone += own == nchunks ? 1 : 0;
  p.caller_sleeps += slept ? 1 : 0;
  p.wake_calls += woke ? 1 : 0;
}

void SweepTeam::work(int32_t self) {
  HelperProfile& profile = helper_profiles_[self];
  uint32_t seen = 0;
  for (;;) {
    // Asleep while the team sweeps with fewer threads than this one's number.
    roster_.wait_until([self](uint32_t threads) { return threads > static_cast<uint32_t>(self); },
                       std::chrono::nanoseconds{0});
    if (stopping_.load(std::memory_order_acquire)) return;
    const std::chrono::nanoseconds poll{poll_ns_.load(std::memory_order_relaxed)};
    const bool slept = current_.wait_until([seen](uint32_t sweep) { return sweep != seen; }, poll);
    seen = current_.value().load(std::memory_order_acquire);
    if (stopping_.load(std::memory_order_acquire)) return;
    const int64_t joined_ns = profile_ != nullptr ? now_ns() : 0;
    const int64_t published_ns = handovers_[seen & 1].published_ns.load(std::memory_order_relaxed);
    const int64_t swept = take_chunks(seen, self);
    if (profile_ == nullptr) continue;
    profile.sleeps += slept ? 1 : 0;
    if (swept > 0) {
      profile.chunks += swept;
      ++profile.joins;
      profile.join_seconds += seconds_between(published_ns, joined_ns);
    }
  }
}

// A claim succeeds only while the run's word still names this sweep, so a thread that wakes
// late takes nothing of the sweep after it by mistake. The chunk is swept as soon as it is
// claimed: a chunk that no thread is sweeping is never held by anyone.
int64_t SweepTeam::take_chunks(uint32_t sweep, int32_t self) {
  Handover& handover = handovers_[sweep & 1];
  // Read before any claim, so possibly already that of a later sweep: then every claim below
  // fails, whatever the number.
  const int32_t n = handover.threads.load(std::memory_order_acquire);
  if (self >= n) return -1;
  int64_t swept = 0;
  for (int32_t step = 0; step < n; ++step) {
    const bool own = step == 0;
    Run& run = handover.runs[(self + step) % n];
    uint64_t word = run.chunks.load(std::memory_order_acquire);
    while (sweep_of(word) == sweep && next_of(word) < end_of(word)) {
      const uint64_t claimed = own ? word + kNextChunk : word - 1;
      if (!run.chunks.compare_exchange_weak(word, claimed, std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
        continue;
      }
      const int32_t chunk = own ? next_of(word) : end_of(word) - 1;
      word = claimed;
      // Read while the chunk is still outstanding: once it counts as done, the calling thread
      // may go on and, two sweeps later, set this hand-over up anew.
      const auto nchunks = static_cast<uint32_t>(handover.nchunks);
      sweep_chunk(handover, chunk);
      ++swept;
      if (handover.done.value().fetch_add(1, std::memory_order_seq_cst) + 1 == nchunks) {
        handover.done.wake();
      }
    }
  }
  return swept;
}

void SweepTeam::sweep_chunk(Handover& handover, int32_t chunk) {
  const int32_t nseg = segment_count(handover.task.ntc);
  const int32_t first = chunk * handover.task.chunk;
  sweep_segments(handover.task, first, std::min(first + handover.task.chunk, nseg));
  if (handover.pricing != nullptr) handover.pricing->combine_chunk(chunk);
}

}  // namespace dgsel
