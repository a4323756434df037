#pragma once
// A lock for the short hand-overs between the analysis and its reading threads. A waiter spins a
// little before it sleeps: the holder is done within a microsecond, and a waiter that slept costs
// the holder a wake-up call at its unlock and itself a trip through the scheduler.
#include <atomic>

namespace mura {

// Tells the processor that this thread spins waiting for another.
inline void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

class BriefLock {
 public:
  void lock() {
    int state = 0;
    for (int spins = 0; spins < spinLimit; ++spins) {
      state = state_.load(std::memory_order_relaxed);
      if (state == 0 && state_.compare_exchange_weak(state, 1, std::memory_order_acquire)) return;
      spinPause();
    }
    // Taken with sleepers (2) from here on, so that the unlock wakes one.
    if (state != 2) state = state_.exchange(2, std::memory_order_acquire);
    while (state != 0) {
      state_.wait(2, std::memory_order_relaxed);
      state = state_.exchange(2, std::memory_order_acquire);
    }
  }

  void unlock() {
    if (state_.exchange(0, std::memory_order_release) == 2) state_.notify_one();
  }

 private:
  static constexpr int spinLimit = 200;
  std::atomic<int> state_{0};  // 0 free, 1 held, 2 held and somebody may sleep on it
};

}  // namespace mura
