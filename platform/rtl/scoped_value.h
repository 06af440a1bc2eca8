// A variable set for the length of a scope and put back as it was when the
// scope ends, also when an exception ends it.
#pragma once

#include <utility>

template <class T>
class TScopedValue {
 public:
  // Keeps the value Place has now, to put it back at the end.
  explicit TScopedValue(T& Place) : place_(Place), saved_(Place) {}
  // The same, and Place takes Value meanwhile.
  TScopedValue(T& Place, T Value) : place_(Place), saved_(Place) { place_ = std::move(Value); }
  ~TScopedValue() { place_ = saved_; }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

 private:
  T& place_;
  T saved_;
};
