// The last object a node met by its reference, and what the node found for it,
// kept for the node's next run.
#pragma once

#include <cstdint>

#include "platform/rtl/object.h"

// What was found holds while no object has been freed and no class-data
// record has changed since the lookup began (the run state counts the
// changes): until then the same reference names the same live object, of the
// same class, with the same record. TFound tells by its truth whether the
// lookup found anything.
template <class TFound>
class TMetObject {
 public:
  // The counts a lookup begins with. Read before it, so that anything freed or
  // changed meanwhile makes what it finds stale.
  struct TStamp {
    std::uint64_t Frees = 0;
    std::uint64_t Changes = 0;
  };
  static TStamp Stamp(std::uint64_t ClassDataChanges) { return {LiveObjects::FreeCount(), ClassDataChanges}; }

  // Whether Ref is the reference met and what was found for it still holds.
  bool Holds(std::int64_t Ref, std::uint64_t ClassDataChanges) const {
    return Ref == ref_ && found_ && LiveObjects::FreeCount() == stamp_.Frees && ClassDataChanges == stamp_.Changes;
  }
  const TFound& Found() const { return found_; }
  // Keeps what a lookup of Ref begun at Before found.
  const TFound& Meet(std::int64_t Ref, TStamp Before, TFound Found) {
    ref_ = Ref;
    stamp_ = Before;
    found_ = Found;
    return found_;
  }

 private:
  std::int64_t ref_ = 0;
  TStamp stamp_;
  TFound found_{};
};
