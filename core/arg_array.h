// The Variant array a node hands to native code on every call (the arguments
// of a native routine, the indices of an indexed property): made once and
// filled again each time, so a call does not build a new one. A call that
// starts while the array is still handed out (native code calling back into
// the same routine) gets an array of its own.
#pragma once

#include <span>

#include "platform/rtl/variant.h"

class TArgArray {
 public:
  class Lease {
   public:
    // An array with bounds 0 .. High. Inline in every native call.
    [[gnu::always_inline]] Lease(TArgArray& Owner, int High) : owner_(Owner) {
      const auto count = static_cast<std::size_t>(High) + 1;
      if (owner_.busy_) {
        local_ = Variant::createArray(0, High);
        array_ = &local_;
        slots_ = local_.elements();
        return;
      }
      owner_.busy_ = held_ = true;
      array_ = &owner_.array_;
      // Native code may have kept or resized the array it was handed last time.
      if (array_->isArray()) slots_ = array_->elements();
      if (slots_.size() != count) {
        *array_ = Variant::createArray(0, High);
        slots_ = array_->elements();
      }
    }
    ~Lease() {
      if (held_) owner_.busy_ = false;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Variant& Array() { return *array_; }
    // Its elements, to be filled in place before the array is handed out.
    std::span<Variant> Slots() { return slots_; }

   private:
    TArgArray& owner_;
    Variant local_;
    Variant* array_ = nullptr;
    std::span<Variant> slots_;
    bool held_ = false;
  };

 private:
  Variant array_;
  bool busy_ = false;
};
