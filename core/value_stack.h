// The values calls hold while they run (the arguments being evaluated, the
// saved locals of a routine entered again): one stack per thread, taken and
// given back in order, so a call neither allocates nor constructs them. Free
// values are kept empty, so taking a run of them costs a pointer bump.
#pragma once

#include <cstddef>

#include "platform/rtl/variant.h"

// The free part of the calling thread's current chunk.
struct TValueTop {
  Variant* Next = nullptr;
  Variant* End = nullptr;
};
inline thread_local TValueTop ValueTop;

class TValueFrame {
 public:
  // Count empty values on top of the calling thread's stack.
  explicit TValueFrame(std::size_t Count) : count_(Count) { values_ = Take(Count, before_); }
  // The values are emptied and given back, also when an exception ends the call.
  ~TValueFrame() {
    for (std::size_t i = 0; i < count_; ++i) values_[i].clear();
    GiveBack(values_, before_);
  }
  TValueFrame(const TValueFrame&) = delete;
  TValueFrame& operator=(const TValueFrame&) = delete;

  Variant* data() const { return values_; }
  Variant& operator[](std::size_t Index) const { return values_[Index]; }

  // The same for a user that empties the values itself before giving them
  // back: Before receives the top as it was, for GiveBack.
  static Variant* Take(std::size_t Count, TValueTop& Before) {
    Before = ValueTop;
    if (static_cast<std::size_t>(Before.End - Before.Next) < Count) moveToNextChunk(Count);
    Variant* values = ValueTop.Next;
    ValueTop.Next += Count;
    return values;
  }
  static void GiveBack(Variant* Values, const TValueTop& Before) {
    // The thread's first frame leaves the top in its chunk rather than in no
    // chunk; one that took no values had none, and leaves the top in none too
    // (a frame inside it may have taken the first chunk meanwhile).
    if (Before.End || !Values) ValueTop = Before;
    else ValueTop.Next = Values;
  }

 private:
  // The current chunk has no room for Count values: the top moves to the start
  // of the next chunk that has, made when there is none yet.
  static void moveToNextChunk(std::size_t Count);

  Variant* values_ = nullptr;
  std::size_t count_;
  TValueTop before_;  // the top as it was before this frame
};
