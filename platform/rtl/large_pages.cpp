/*
 * Shrinks the block inward to 2 MB boundaries and passes what remains to madvise.
 */
#include "platform/rtl/large_pages.h"

#include <sys/mman.h>

#include <cstdint>

void AdviseLargePages(void* Data, std::size_t Size) noexcept {
  constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
  const auto at = reinterpret_cast<std::uintptr_t>(Data);
  const std::uintptr_t from = (at + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t to = (at + Size) & ~(kLargePage - 1);
  // In a small block to can fall below from, and the unsigned length would wrap.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
