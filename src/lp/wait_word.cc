#include "lp/wait_word.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace dgsel {

#ifdef _WIN32
// std::atomic<uint32_t> holds just the 32-bit value, which is what the address wait compares.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

void sleep_on_word(std::atomic<uint32_t>& word, uint32_t old) {
  WaitOnAddress(&word, &old, sizeof old, INFINITE);
}

void wake_word_sleepers(std::atomic<uint32_t>& word) { WakeByAddressAll(&word); }
#else
void sleep_on_word(std::atomic<uint32_t>& word, uint32_t old) {
  word.wait(old, std::memory_order_seq_cst);
}

void wake_word_sleepers(std::atomic<uint32_t>& word) { word.notify_all(); }
#endif

}  // namespace dgsel
