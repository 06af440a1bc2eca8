// The values calls hold while they run (the arguments being evaluated, the
// saved locals of a routine entered again): one stack per thread, taken and
// given back in order, so a call neither allocates nor constructs them. Free
// values are kept empty, so taking a run of them costs a pointer bump.
#pragma once

#include <cstddef>

#include "platform/rtl/variant.h"

class TValueFrame {
 public:
  // Count empty values on top of the calling thread's stack.
  explicit TValueFrame(std::size_t Count);
  // The values are emptied and given back, also when an exception ends the call.
  ~TValueFrame();
  TValueFrame(const TValueFrame&) = delete;
  TValueFrame& operator=(const TValueFrame&) = delete;

  Variant* data() const { return values_; }
  Variant& operator[](std::size_t Index) const { return values_[Index]; }

 private:
  Variant* values_;
  std::size_t count_;
  std::size_t chunk_;  // where the stack's top was before this frame
  std::size_t offset_;
};
