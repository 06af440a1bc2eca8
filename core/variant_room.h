// Room on the stack for the values one evaluation computes (a call's
// arguments, a chain's operands): the first Count of its N places are made
// empty when it is made and dropped when it goes out of scope, so nothing is
// allocated per run and an exception drops what was computed.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "platform/rtl/variant.h"

template <std::size_t N>
class TVariantRoom {
 public:
  explicit TVariantRoom(std::size_t Count) : count_(Count) { std::uninitialized_value_construct_n(Values(), Count); }
  ~TVariantRoom() { std::destroy_n(Values(), count_); }
  TVariantRoom(const TVariantRoom&) = delete;
  TVariantRoom& operator=(const TVariantRoom&) = delete;
  Variant* Values() { return std::launder(reinterpret_cast<Variant*>(room_)); }

 private:
  alignas(Variant) unsigned char room_[N * sizeof(Variant)];
  std::size_t count_;
};
