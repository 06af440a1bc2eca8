#include "core/node_memory.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/rtl/spin_lock.h"

namespace {

#ifndef __SANITIZE_ADDRESS__
// Objects up to this size come from blocks of one size each, rounded up to 8
// bytes; bigger ones (few) from the general allocator.
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kGrain = 8;
constexpr std::size_t kBlockBytes = 64 * 1024;

// A freed object holds the next free one of its size.
struct TFree {
  TFree* Next;
};

// Script objects are made and freed by the million, and a mutex costs each of
// them a pair of locked instructions and a call. The pool's lock is held for a
// few pointer moves (rarely for taking a new block): a spin lock.
class TNodeMemory {
 public:
  void* Take(std::size_t Size) {
    const std::size_t cls = (Size + kGrain - 1) / kGrain;
    std::lock_guard guard(lock_);
    if (TFree* f = free_[cls]) {
      free_[cls] = f->Next;
      return f;
    }
    const std::size_t bytes = cls * kGrain;
    if (left_ < bytes) {
      // The rest of the old block stays unused: it is smaller than any object
      // that did not fit.
      blocks_.emplace_back(new std::byte[kBlockBytes]);
      next_ = blocks_.back().get();
      left_ = kBlockBytes;
    }
    void* made = next_;
    next_ += bytes;
    left_ -= bytes;
    return made;
  }

  void Give(void* Node, std::size_t Size) noexcept {
    const std::size_t cls = (Size + kGrain - 1) / kGrain;
    std::lock_guard guard(lock_);
    free_[cls] = new (Node) TFree{free_[cls]};
  }

 private:
  TSpinLock lock_;
  TFree* free_[kLargest / kGrain + 1] = {};
  // Kept for the process: freed objects are used again by later compiles.
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};

TNodeMemory& nodeMemory() {
  // Never destroyed: objects may be freed while the program exits.
  static TNodeMemory* memory = new TNodeMemory;
  return *memory;
}
#endif

}  // namespace

// The sanitized build gives every object its own allocation, so the address
// checker still sees each one's bounds and lifetime.
void* AllocateNode(std::size_t Size) {
#ifndef __SANITIZE_ADDRESS__
  if (Size <= kLargest) return nodeMemory().Take(Size);
#endif
  return ::operator new(Size);
}

void FreeNode(void* Node, std::size_t Size) noexcept {
  if (!Node) return;
#ifndef __SANITIZE_ADDRESS__
  if (Size <= kLargest) return nodeMemory().Give(Node, Size);
#endif
  ::operator delete(Node, Size);
}
