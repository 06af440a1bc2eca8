// The Variant array a node hands to native code on every call (the arguments
// of a native routine, the indices of an indexed property): made once and
// filled again each time, so a call does not build a new one. A call that
// starts while the array is still handed out (native code calling back into
// the same routine) gets an array of its own.
#pragma once

#include "platform/rtl/variant.h"

class TArgArray {
 public:
  class Lease {
   public:
    // An array with bounds 0 .. High.
    Lease(TArgArray& Owner, int High) : owner_(Owner) {
      if (owner_.busy_) {
        local_ = Variant::createArray(0, High);
        array_ = &local_;
        return;
      }
      owner_.busy_ = held_ = true;
      if (!owner_.array_.isArray() || owner_.array_.highBound() != High) owner_.array_ = Variant::createArray(0, High);
      array_ = &owner_.array_;
    }
    ~Lease() {
      if (held_) owner_.busy_ = false;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Variant& Array() { return *array_; }

   private:
    TArgArray& owner_;
    Variant local_;
    Variant* array_ = nullptr;
    bool held_ = false;
  };

 private:
  Variant array_;
  bool busy_ = false;
};
