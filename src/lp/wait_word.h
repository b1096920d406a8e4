// A word that threads wait on until it changes: polled first, then slept on in the system.
#ifndef DGSEL_LP_WAIT_WORD_H_
#define DGSEL_LP_WAIT_WORD_H_

#include <atomic>
#include <chrono>
#include <cstdint>

namespace dgsel {

inline void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Sleeps until `word` may no longer hold `old` (it can return early): a futex on Linux, the
// address wait on Windows (WaitOnAddress). std::atomic's own wait is not used on Windows: there
// the C++ library has no wait on an address, its waiters on different atomics share a
// condition variable, and Wine serves that with a round trip to its server for every wake-up.
void sleep_on_word(std::atomic<uint32_t>& word, uint32_t old);
// Wakes every thread asleep in sleep_on_word on `word`.
void wake_word_sleepers(std::atomic<uint32_t>& word);

// A waiter polls the word for a while and then sleeps in the system; a change wakes the
// sleepers with one system call, and costs none while nobody sleeps, so that a hand-over
// between threads that are all awake stays in user space.
class WaitWord {
 public:
  std::atomic<uint32_t>& value() { return value_; }

  // To be called after every change that a waiter may wait for, the change made with seq_cst
  // ordering. Returns whether anybody slept (and so a system call was made).
  bool wake() {
    // Either a sleeper counted itself before this load, and is then woken (or reads the
    // change before it sleeps), or it counts itself later and reads the change first.
    if (sleepers_.load(std::memory_order_seq_cst) == 0) return false;
    wake_word_sleepers(value_);
    return true;
  }

  // Returns once ready(value) holds: polls for `poll` first, then sleeps until woken. Returns
  // whether it slept.
  template <typename Ready>
  bool wait_until(Ready ready, std::chrono::nanoseconds poll) {
    if (ready(value_.load(std::memory_order_acquire))) return false;
    if (poll.count() > 0) {
      const auto until = std::chrono::steady_clock::now() + poll;
      for (int32_t polls = 1;; ++polls) {
        pause_briefly();
        if (ready(value_.load(std::memory_order_acquire))) return false;
        if (polls % kPollsPerClockRead == 0 && std::chrono::steady_clock::now() >= until) break;
      }
    }
    for (;;) {
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      const uint32_t seen = value_.load(std::memory_order_seq_cst);
      const bool done = ready(seen);
      if (!done) sleep_on_word(value_, seen);
      sleepers_.fetch_sub(1, std::memory_order_relaxed);
      if (done || ready(value_.load(std::memory_order_acquire))) return true;
    }
  }

 private:
  // A pause takes about 27 ns on the machines measured and a clock read about as long: reading
  // the clock after every 16th poll keeps the polling loop mostly on the word.
  static constexpr int32_t kPollsPerClockRead = 16;

  alignas(64) std::atomic<uint32_t> value_{0};
  std::atomic<int32_t> sleepers_{0};
};

}  // namespace dgsel

#endif  // DGSEL_LP_WAIT_WORD_H_
