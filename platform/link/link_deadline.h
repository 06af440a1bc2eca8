// A time limit for the waits of the message link, in the milliseconds poll
// takes.
#pragma once

#include <chrono>

class TLinkDeadline {
 public:
  // A negative TimeOut sets no limit.
  explicit TLinkDeadline(int TimeOut)
      : unlimited_(TimeOut < 0), end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeOut)) {}

  // -1 without a limit, 0 once it has passed; rounded up, so a wait never
  // ends just short of the limit and spins.
  int Remaining() const {
    if (unlimited_) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
  }
  bool Passed() const { return Remaining() == 0; }

 private:
  bool unlimited_;
  std::chrono::steady_clock::time_point end_;
};
