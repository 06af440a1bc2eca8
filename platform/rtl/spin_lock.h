// A lock for critical sections of a few instructions (a table probe, a few
// pointer moves): a mutex would cost every entry a call and a sleep and a
// wake-up under contention, so a thread that finds it taken spins and yields.
#pragma once

#include <atomic>
#include <thread>

class TSpinLock {
 public:
  void lock() noexcept {
    while (taken_.exchange(true, std::memory_order_acquire))
      while (taken_.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() noexcept { taken_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> taken_{false};
};
