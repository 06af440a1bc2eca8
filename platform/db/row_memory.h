// Memory for the rows a dataset loads at once. A large load takes blocks of
// megabytes; given straight back to the system when the dataset closes, the
// next load would have every page of them mapped and zeroed anew, which costs
// more than reading the rows. Blocks given back here are kept (a bounded
// amount, for any thread; the pages of all but the last given back are the
// system's to take back when short) and handed to the next load that fits
// in them.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

struct TRowMemoryRelease {
  std::size_t Size = 0;  // at least the size asked for when the block was taken
  void operator()(void* Block) const;
};
// A block of at least Size bytes, uninitialised.
using TRowMemory = std::unique_ptr<void, TRowMemoryRelease>;
TRowMemory TakeRowMemory(std::size_t Size);

// An allocator on row memory, for the lists that hold one entry per loaded
// row: like the rows themselves, a large list is made again on every load.
template <class T>
struct TRowMemoryAllocator {
  using value_type = T;
  TRowMemoryAllocator() = default;
  template <class U>
  TRowMemoryAllocator(const TRowMemoryAllocator<U>&) {}

  T* allocate(std::size_t Count) {
    if (Count > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(TakeRowMemory(Count * sizeof(T)).release());
  }
  // The size asked for is enough to give a block back: a large block knows
  // its own size, larger than asked when it was a kept one.
  void deallocate(T* Block, std::size_t Count) { TRowMemoryRelease{Count * sizeof(T)}(Block); }

  template <class U>
  bool operator==(const TRowMemoryAllocator<U>&) const {
    return true;
  }
};
