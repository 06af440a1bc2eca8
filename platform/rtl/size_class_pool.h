// Memory for small objects made and freed by the million (a compiled
// program's nodes, script objects): blocks of kBlockBytes aligned to their
// size, each holding objects of one size after a head. An object carries no
// allocator header and no rounding up beyond 8 bytes, objects of one size
// made together lie together, and the block of any object is found from its
// address alone. A freed object holds the next free one of its size and is
// handed out again first. Blocks stay with the pool for its life.
//
// The sanitized build runs the pools as the release build does, so the
// sanitizer and the pool checker test the code that ships. The memory of
// every object not handed out (freed, or never handed out yet) is poisoned
// there: a use after free shows until the slot is handed out again. The
// pools' blocks are reachable for the process, so the leak checker does not
// report an object left in one; Check counts them instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/rtl/spin_lock.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#define VELKO_POOL_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define VELKO_POOL_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define VELKO_POOL_POISON(at, bytes) ((void)(at), (void)(bytes))
#define VELKO_POOL_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

class TSizeClassPool {
 public:
  static constexpr unsigned kBlockShift = 16;
  static constexpr std::size_t kBlockBytes = std::size_t(1) << kBlockShift;
  static constexpr std::size_t kGrain = 8;
  // An object holds at least a virtual table pointer and, once freed, the
  // link to the next free one.
  static constexpr std::size_t kSmallest = 16;
  static constexpr std::size_t kLargest = 1024;

  // A block starts with the marks its user keeps (MarkBytes, zeroed with the
  // block: the object pool's live marks), then this head, then the objects
  // from the next 64-byte line on.
  struct TBlockHead {
    std::uint32_t ObjectBytes;
    std::uint32_t Objects;
  };

  // MarkBytes is a multiple of 8. Listed, when given, is called with every
  // new block once its head is made, before any of its objects is handed out.
  explicit TSizeClassPool(std::size_t MarkBytes, void (*Listed)(std::byte* Block) = nullptr);
  // Gives the blocks back; the process's pools are never destroyed, as
  // objects may be freed while the program exits.
  ~TSizeClassPool();
  TSizeClassPool(const TSizeClassPool&) = delete;
  TSizeClassPool& operator=(const TSizeClassPool&) = delete;

  // Size bytes (at most kLargest); throws std::bad_alloc as operator new does.
  void* Take(std::size_t Size) {
    if (Size > kLargest) throw std::bad_alloc();
    const std::size_t bytes = bytesOf(Size);
    std::lock_guard g(lock_);
    TSizeClass& c = classes_[bytes / kGrain];
    if (TFree* f = c.Free) {
      VELKO_POOL_UNPOISON(f, bytes);
      c.Free = f->Next;
      ++handedOut_;
      return f;
    }
    if (c.Left == 0) startBlock(c, bytes);
    std::byte* made = c.Next;
    c.Next += bytes;
    --c.Left;
    VELKO_POOL_UNPOISON(made, bytes);
    ++handedOut_;
    return made;
  }

  // Gives back what Take gave for the same Size.
  void Give(void* Object, std::size_t Size) noexcept {
    const std::size_t bytes = bytesOf(Size);
    std::lock_guard g(lock_);
    TSizeClass& c = classes_[bytes / kGrain];
    --handedOut_;
    c.Free = new (Object) TFree{c.Free};
    VELKO_POOL_POISON(Object, bytes);
  }

  // The objects handed out and not given back.
  std::size_t HandedOut() {
    std::lock_guard g(lock_);
    return handedOut_;
  }

  // Where the head and the first object of every block lie.
  std::size_t HeadAt() const noexcept { return markBytes_; }
  std::size_t FirstObject() const noexcept { return firstObject_; }

  // Checks a user's marks of one block: Carved objects of it have been handed
  // out at some time, Free[k] tells whether the k-th of them is free now.
  // Each broken rule adds a line to Problems.
  using TMarkCheck = void (*)(const std::byte* Block, std::size_t FirstObject, std::size_t Carved,
                              const std::vector<bool>& Free, std::vector<std::string>& Problems);
  // Checks the pool's rules, one line for each broken one (none when it is
  // sound): every free list holds distinct objects of its size, each the start
  // of an object carved from a block of the pool; the objects carved less the
  // free ones are the count handed out; and, with Marks, the user's marks of
  // every block. Run it while no object is being made or ended: the count
  // and the marks of one on its way are changed one after the other.
  std::vector<std::string> Check(TMarkCheck Marks = nullptr);
  // An address as Check's lines show it.
  static std::string AddressText(const void* Address);

 private:
  static constexpr std::size_t kChunkBlocks = 16;
  // Once the pool holds this many chunks, a program is making objects by the
  // million: its further chunks are of 2 MB, aligned for the processor's
  // large pages and offered to the kernel as such, so filling one costs one
  // page fault and one translation entry instead of 512. Small programs never get there and keep the
  // small pages' lower peak.
  static constexpr std::size_t kSmallChunks = 8;
  static constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;
  struct TFree {
    TFree* Next;
  };
  struct TSizeClass {
    TFree* Free = nullptr;
    std::byte* Next = nullptr;
    std::size_t Left = 0;  // objects never handed out left in Block
    std::byte* Block = nullptr;
  };

  static std::size_t bytesOf(std::size_t Size) noexcept {
    return ((Size < kSmallest ? kSmallest : Size) + kGrain - 1) / kGrain * kGrain;
  }
  [[gnu::noinline, gnu::cold]] void startBlock(TSizeClass& Class, std::size_t Bytes);
  const TBlockHead& headOf(const std::byte* Block) const noexcept {
    return *reinterpret_cast<const TBlockHead*>(Block + markBytes_);
  }

  TSpinLock lock_;
  std::size_t handedOut_ = 0;
  TSizeClass classes_[kLargest / kGrain + 1];
  std::size_t markBytes_;
  std::size_t firstObject_;
  void (*listed_)(std::byte*);
  std::vector<std::byte*> blocks_;
  std::vector<std::byte*> spare_;
  std::vector<std::byte*> chunks_;
};
