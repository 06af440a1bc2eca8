// Scope guards: a variable set for the length of a scope and put back as it
// was when the scope ends, and a clean-up run when the scope ends; both also
// when an exception ends the scope.
#pragma once

#include <exception>
#include <memory>
#include <utility>

template <class T>
class TScopedValue {
 public:
  // Keeps the value Place has now, to put it back at the end.
  explicit TScopedValue(T& Place) : place_(Place), saved_(Place) {}
  // The same, and Place takes Value meanwhile.
  TScopedValue(T& Place, T Value) : place_(Place), saved_(Place) { place_ = std::move(Value); }
  // The same for a place inside an object that the work may free: the value
  // is put back only while Alive (the object's token) still lives.
  TScopedValue(T& Place, T Value, std::weak_ptr<bool> Alive)
      : place_(Place), saved_(Place), alive_(std::move(Alive)), watched_(true) {
    place_ = std::move(Value);
  }
  ~TScopedValue() {
    if (!watched_ || !alive_.expired()) place_ = saved_;
  }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

 private:
  T& place_;
  T saved_;
  std::weak_ptr<bool> alive_;
  bool watched_ = false;
};

// Runs Action when the scope ends. An exception Action raises on a normal
// exit goes on to the caller; while another exception is already on its way
// out, that one is the one reported and Action's is dropped.
//
// An undo that must run only when the work fails (a rollback, removing a file
// half written) is dismissed once the work has succeeded:
//   TScopeExit removePartial([&] { std::remove(name); });
//   write(name);
//   removePartial.Dismiss();
template <class F>
class TScopeExit {
 public:
  explicit TScopeExit(F Action) : action_(std::move(Action)), pending_(std::uncaught_exceptions()) {}
  // The work succeeded: Action does not run.
  void Dismiss() noexcept { dismissed_ = true; }
  ~TScopeExit() noexcept(false) {
    if (dismissed_) return;
    if (std::uncaught_exceptions() == pending_) {
      action_();
      return;
    }
    try {
      action_();
    } catch (...) {
    }
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F action_;
  int pending_;
  bool dismissed_ = false;
};
