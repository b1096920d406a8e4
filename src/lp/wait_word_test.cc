#include "lp/wait_word.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace dgsel {
namespace {

using std::chrono::steady_clock;

// Two threads pass a turn to each other through one word 100000 times, each sleeping in the
// system whenever the turn is not its own yet: a wake-up lost between a sleeper's last look at
// the word and its sleep would leave both asleep for good. A watchdog that sees no hand-over
// for far longer than any takes records the loss and wakes them, so that the test fails
// rather than hangs.
TEST(WaitWord, TwoThreadsHandOverWithoutALostWakeUp) {
  constexpr uint32_t kHandOvers = 100000;
  constexpr auto kStuck = std::chrono::seconds(10);
  WaitWord word;
  std::atomic<int64_t> sleeps{0};
  std::atomic<int64_t> wakes{0};
  // The thread of a parity takes the turns of that parity: the word holds the count of
  // hand-overs so far.
  const auto player = [&](uint32_t parity) {
    for (;;) {
      const auto mine = [&](uint32_t turn) { return turn >= kHandOvers || turn % 2 == parity; };
      if (word.wait_until(mine, std::chrono::nanoseconds(0))) ++sleeps;
      const uint32_t turn = word.value().load(std::memory_order_acquire);
      if (turn >= kHandOvers) return;
      word.value().store(turn + 1, std::memory_order_seq_cst);
      if (word.wake()) ++wakes;
    }
  };
  std::thread even(player, 0);
  std::thread odd(player, 1);
  bool lost = false;
  uint32_t seen = 0;
  auto last_change = steady_clock::now();
  for (;;) {
    const uint32_t turn = word.value().load(std::memory_order_acquire);
    if (turn >= kHandOvers) break;
    if (turn != seen) {
      seen = turn;
      last_change = steady_clock::now();
    } else if (steady_clock::now() - last_change > kStuck) {
      lost = true;
      wake_word_sleepers(word.value());
      last_change = steady_clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  even.join();
  odd.join();
  EXPECT_FALSE(lost) << "both threads slept at hand-over " << seen;
  EXPECT_EQ(word.value().load(), kHandOvers);
  // The hand-overs went through the system's sleep and wake-up, not only through polling.
  EXPECT_GT(sleeps.load(), 0);
  EXPECT_GT(wakes.load(), 0);
}

}  // namespace
}  // namespace dgsel
