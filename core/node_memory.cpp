#include "core/node_memory.h"

#include <new>

#include "platform/rtl/object.h"

// Freed nodes are used again by later compiles (and by script objects of the
// same size); the few objects larger than the pool's sizes come from the
// general allocator.
void* AllocateNode(std::size_t Size) {
  if (Size <= LiveObjects::kPoolLargest) return LiveObjects::TakePooled(Size);
  return ::operator new(Size);
}

void FreeNode(void* Node, std::size_t Size) noexcept {
  if (!Node) return;
  if (Size <= LiveObjects::kPoolLargest) return LiveObjects::GivePooled(Node, Size);
  ::operator delete(Node, Size);
}
