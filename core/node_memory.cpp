#include "core/node_memory.h"

#include <new>

#include "core/node_memory_check.h"
#include "platform/rtl/size_class_pool.h"

namespace {

// Freed nodes are used again by later compiles; the few objects larger than
// the pool's sizes come from the general allocator.
TSizeClassPool& nodeMemory() {
  // Never destroyed: objects may be freed while the program exits.
  static TSizeClassPool* memory = new TSizeClassPool(0);
  return *memory;
}

}  // namespace

void* AllocateNode(std::size_t Size) {
  if (Size <= TSizeClassPool::kLargest) return nodeMemory().Take(Size);
  return ::operator new(Size);
}

void FreeNode(void* Node, std::size_t Size) noexcept {
  if (!Node) return;
  if (Size <= TSizeClassPool::kLargest) return nodeMemory().Give(Node, Size);
  ::operator delete(Node, Size);
}

std::vector<std::string> CheckNodeMemory() { return nodeMemory().Check(); }
