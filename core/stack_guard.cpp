#include "core/stack_guard.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>

#include "platform/rtl/sysutils_exceptions.h"

namespace {

// Left for whatever runs after the last check: native routines, Variant
// operations, the unwinding and the script's own handler. Sanitizer builds use
// several times the stack per frame.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kReserve = 2 * 1024 * 1024;
#else
constexpr std::size_t kReserve = 512 * 1024;
#endif

std::uintptr_t computeStackLimit() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attr, &low, &size) == 0;
  pthread_attr_destroy(&attr);
  if (!known || size <= 2 * kReserve) return 0;
  return reinterpret_cast<std::uintptr_t>(low) + kReserve;
}

}  // namespace

std::uintptr_t NativeStackLimit() {
  // Reading the main thread's stack means reading /proc; a thread's stack does
  // not move, so each thread works it out once.
  thread_local const std::uintptr_t limit = computeStackLimit();
  return limit;
}

void RaiseStackOverflow() { throw EStackOverflow("Stack overflow"); }
