#include "platform/rtl/object.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "platform/rtl/spin_lock.h"
#include "platform/rtl/sysutils_exceptions.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define VELKO_POOL_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define VELKO_POOL_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define VELKO_POOL_POISON(at, bytes) ((void)(at), (void)(bytes))
#define VELKO_POOL_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace {
// The addresses of live objects: one bit per 8-byte word of memory (objects
// hold a virtual table pointer, so none starts elsewhere), in a bitmap per
// 4 KB page that holds live objects, the pages in an open-addressing table
// (linear probing, deletion by shifting back, no marks). A document of millions
// of nodes lies on far fewer pages, and objects made together share a bitmap,
// so registering one mostly touches memory already in the processor's caches
// however the allocator scatters them; nothing is allocated per object.
class TLiveSet {
 public:
  void Insert(std::uintptr_t address) {
    if ((pageCount_ + 1) * 2 > capacity()) resize(capacity() ? capacity() * 2 : kMinCapacity);
    const std::uintptr_t key = keyOf(address);
    std::size_t at = home(key);
    while (keys_[at] && keys_[at] != key) at = (at + 1) & mask_;
    if (!keys_[at]) {
      keys_[at] = key;
      ++pageCount_;
    }
    std::uint64_t& bits = words_[at].Bits[wordOf(address) / 64];
    if (!(bits & bitOf(address))) ++count_;
    bits |= bitOf(address);
  }

  void Erase(std::uintptr_t address) {
    std::size_t at = find(keyOf(address));
    if (at == kAbsent) return;
    std::uint64_t& bits = words_[at].Bits[wordOf(address) / 64];
    if (!(bits & bitOf(address))) return;
    bits &= ~bitOf(address);
    --count_;
    if (words_[at].Empty()) removePage(at);
  }

  bool Contains(std::uintptr_t address) const {
    if (!address || address % 8) return false;
    const std::size_t at = find(keyOf(address));
    return at != kAbsent && (words_[at].Bits[wordOf(address) / 64] & bitOf(address));
  }
  std::size_t Count() const { return count_; }

 private:
  static constexpr std::size_t kMinCapacity = 256;
  static constexpr std::size_t kAbsent = ~std::size_t(0);
  struct alignas(64) TPageWords {
    std::uint64_t Bits[8] = {};
    bool Empty() const {
      for (std::uint64_t b : Bits)
        if (b) return false;
      return true;
    }
  };

  // The page number plus one, so that 0 marks a free slot.
  static std::uintptr_t keyOf(std::uintptr_t address) { return (address >> 12) + 1; }
  static unsigned wordOf(std::uintptr_t address) { return unsigned(address & 4095) / 8; }
  static std::uint64_t bitOf(std::uintptr_t address) { return std::uint64_t(1) << (wordOf(address) % 64); }
  std::size_t capacity() const { return keys_.size(); }
  std::size_t home(std::uintptr_t key) const {
    return std::size_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }
  std::size_t find(std::uintptr_t key) const {
    if (keys_.empty()) return kAbsent;
    for (std::size_t at = home(key);; at = (at + 1) & mask_) {
      if (keys_[at] == key) return at;
      if (!keys_[at]) return kAbsent;
    }
  }
  // Moves later members of the run back into the hole, so every page stays
  // reachable from its home slot.
  void removePage(std::size_t at) {
    for (std::size_t next = (at + 1) & mask_; keys_[next]; next = (next + 1) & mask_) {
      const std::size_t want = home(keys_[next]);
      if (((next - want) & mask_) >= ((next - at) & mask_)) {
        keys_[at] = keys_[next];
        words_[at] = words_[next];
        at = next;
      }
    }
    keys_[at] = 0;
    words_[at] = {};
    --pageCount_;
    // Gives back the table of a large document's pages once they are empty.
    if (capacity() > kMinCapacity && pageCount_ * 8 < capacity()) resize(capacity() / 2);
  }
  void resize(std::size_t newCapacity) {
    std::vector<std::uintptr_t> oldKeys(newCapacity, 0);
    std::vector<TPageWords> oldWords(newCapacity);
    oldKeys.swap(keys_);
    oldWords.swap(words_);
    mask_ = newCapacity - 1;
    for (std::size_t k = 0; k < oldKeys.size(); ++k)
      if (oldKeys[k]) {
        std::size_t at = home(oldKeys[k]);
        while (keys_[at]) at = (at + 1) & mask_;
        keys_[at] = oldKeys[k];
        words_[at] = oldWords[k];
      }
  }

  std::vector<std::uintptr_t> keys_;
  std::vector<TPageWords> words_;
  std::size_t mask_ = 0;
  std::size_t pageCount_ = 0;
  std::size_t count_ = 0;
};

// Objects are made on server threads too, so the registry takes a lock. It is
// held only for a probe of the table (rarely for its growth): a spin lock.
struct Registry {
  TSpinLock lock;
  TLiveSet live;
};
// Made for the first object; the ones after it read the pointer without the
// guard of a function's static.
std::atomic<Registry*> madeRegistry{nullptr};
[[gnu::noinline, gnu::cold]] Registry& makeRegistry() {
  static Registry* r = new Registry;  // outlives every static object
  madeRegistry.store(r, std::memory_order_release);
  return *r;
}
inline Registry& registry() {
  Registry* r = madeRegistry.load(std::memory_order_acquire);
  return r ? *r : makeRegistry();
}
std::uintptr_t addressOf(const TObject* obj) { return reinterpret_cast<std::uintptr_t>(obj); }

namespace pool = LiveObjects::detail;

// The object pool's blocks and free lists. A block serves one object size;
// its header marks which of its objects are live, so freeing one and checking
// one never take the lock, and the blocks stay for the process (their
// addresses must keep answering "not live"). The sanitized build keeps the
// freed objects' memory poisoned, so a use after Free still shows up there.
class TObjectPool {
 public:
  void* Take(std::size_t Size) {
    if (Size > LiveObjects::kPoolLargest) throw std::bad_alloc();
    const std::size_t cls = (std::max<std::size_t>(Size, kSmallest) + kGrain - 1) / kGrain;
    const std::size_t bytes = cls * kGrain;
    std::lock_guard g(lock_);
    TSizeClass& c = classes_[cls];
    if (TFree* f = c.Free) {
      VELKO_POOL_UNPOISON(f, bytes);
      c.Free = f->Next;
      ++handedOut_;
      return f;
    }
    if (c.Left == 0) {
      std::byte* block = newBlock(bytes);
      c.Next = block + pool::kPoolHeaderBytes;
      c.Left = reinterpret_cast<pool::TPoolBlockHeader*>(block)->Objects;
    }
    std::byte* made = c.Next;
    c.Next += bytes;
    --c.Left;
    VELKO_POOL_UNPOISON(made, bytes);
    ++handedOut_;
    return made;
  }

  void Give(void* Memory, std::size_t Size) noexcept {
    const std::size_t bytes = (std::max<std::size_t>(Size, kSmallest) + kGrain - 1) / kGrain * kGrain;
    std::lock_guard g(lock_);
    TSizeClass& c = classes_[bytes / kGrain];
    --handedOut_;
    c.Free = new (Memory) TFree{c.Free};
    VELKO_POOL_POISON(Memory, bytes);
  }

  // The objects handed out and not given back: the live ones, but for one
  // being made or ended at this moment.
  std::size_t HandedOut() {
    std::lock_guard g(lock_);
    return handedOut_;
  }

 private:
  static constexpr std::size_t kGrain = 8;
  // An object holds at least a virtual table pointer and, once freed, the link
  // to the next free one.
  static constexpr std::size_t kSmallest = 16;
  static constexpr std::size_t kChunkBlocks = 16;
  // Once the pool holds this many chunks, a program is making objects by the
  // million: its further chunks are taken two at a time, aligned for the
  // processor's large pages and offered to the kernel as such, so filling them
  // costs one page fault and one translation entry per 2 MB instead of 512.
  // Small programs never get there and keep the small pages' lower peak.
  static constexpr std::size_t kSmallChunks = 8;
  static constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;
  struct TFree {
    TFree* Next;
  };
  struct TSizeClass {
    TFree* Free = nullptr;
    std::byte* Next = nullptr;
    std::size_t Left = 0;  // objects never handed out left in the newest block
  };

  std::byte* newBlock(std::size_t bytes) {
    if (spare_.empty()) {
      // Blocks are taken a chunk at a time: one aligned allocation wastes
      // up to a block's size of address space for its alignment.
      const bool large = chunks_.size() >= kSmallChunks;
      const std::size_t blocks = large ? kLargePageBytes / pool::kPoolBlockBytes : kChunkBlocks;
      auto* chunk = static_cast<std::byte*>(::operator new(
          blocks* pool::kPoolBlockBytes, std::align_val_t(large ? kLargePageBytes : pool::kPoolBlockBytes)));
      if (large) madvise(chunk, kLargePageBytes, MADV_HUGEPAGE);  // only advice: refused, the chunk works as well
      chunks_.push_back(chunk);
      for (std::size_t i = blocks; i-- > 0;) spare_.push_back(chunk + i * pool::kPoolBlockBytes);
    }
    std::byte* block = spare_.back();
    spare_.pop_back();
    auto* header = new (block) pool::TPoolBlockHeader{};
    header->ObjectBytes = static_cast<std::uint32_t>(bytes);
    header->Objects = static_cast<std::uint32_t>((pool::kPoolBlockBytes - pool::kPoolHeaderBytes) / bytes);
    VELKO_POOL_POISON(block + pool::kPoolHeaderBytes, pool::kPoolBlockBytes - pool::kPoolHeaderBytes);
    // Listed last, once the header is whole: a check that finds the block reads it.
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
    auto& slot = pool::PoolRegions[address >> pool::kPoolRegionShift];
    std::atomic<std::uint64_t>* region = slot.load(std::memory_order_acquire);
    if (!region) {
      region = new std::atomic<std::uint64_t>[kRegionWords] {};
      slot.store(region, std::memory_order_release);
    }
    const std::size_t index = (address >> pool::kPoolBlockShift) & (kRegionWords * 64 - 1);
    region[index / 64].fetch_or(std::uint64_t(1) << (index % 64), std::memory_order_release);
    return block;
  }

  static constexpr std::size_t kRegionWords =
      (std::size_t(1) << (pool::kPoolRegionShift - pool::kPoolBlockShift)) / 64;
  TSpinLock lock_;
  std::size_t handedOut_ = 0;
  TSizeClass classes_[LiveObjects::kPoolLargest / kGrain + 1];
  std::vector<std::byte*> spare_;
  std::vector<std::byte*> chunks_;  // kept for the process, and reachable for the leak checker
};

TObjectPool& objectPool() {
  static TObjectPool* p = new TObjectPool;  // never destroyed: objects may be freed while the program exits
  return *p;
}

bool asciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y) return false;
  }
  return true;
}
}  // namespace

bool TClassRec::InheritsFrom(const TClassRec* other) const noexcept {
  for (const TClassRec* c = this; c; c = c->parent)
    if (c == other) return true;
  return false;
}

bool TClassRec::ClassNameIs(std::string_view n) const noexcept { return asciiEqualNoCase(name, n); }

TClass TObject::StaticClass() {
  static TClassRec rec{"TObject", nullptr, sizeof(TObject), [] { return new TObject; }};
  return &rec;
}

namespace {
// Lists an object of the general allocator in the registry.
void listAllocated(TObject* obj) {
#ifdef __SANITIZE_ADDRESS__
  // A table of addresses kept every live object reachable, so the leak checker
  // has always counted them (and what they hold) as in use; the bitmaps hold
  // no pointers, so the objects are named to it instead.
  __lsan_ignore_object(obj);
#endif
  Registry& r = registry();
  std::lock_guard g(r.lock);
  r.live.Insert(addressOf(obj));
}
}  // namespace

TObject::TObject() {
  listAllocated(this);
  // A script reaches the object it has just made first (its constructor sets
  // its fields), so that one is remembered live without a search; only its
  // own destruction, which counts, ends that.
  LiveObjects::detail::LastLive = {this, LiveObjects::detail::Frees.load(std::memory_order_acquire)};
}

TObject::TObject(const TObject&) : TObject() {}

TObject::TObject(TObjectMemory Memory) {
  if (Memory == TObjectMemory::Pooled) {
    std::uint64_t bit;
    pool::PoolMark(pool::PoolBlockOf(addressOf(this)), addressOf(this), bit).fetch_or(bit, std::memory_order_release);
  } else {
    listAllocated(this);
  }
  LiveObjects::detail::LastLive = {this, LiveObjects::detail::Frees.load(std::memory_order_acquire)};
}

TObject::~TObject() {
  if (pool::TPoolBlockHeader* header = pool::PoolBlockOf(addressOf(this))) {
    std::uint64_t bit;
    pool::PoolMark(header, addressOf(this), bit).fetch_and(~bit, std::memory_order_release);
  } else {
    Registry& r = registry();
    std::lock_guard g(r.lock);
    r.live.Erase(addressOf(this));
  }
  LiveObjects::detail::Frees.fetch_add(1, std::memory_order_release);
}

namespace LiveObjects {
namespace detail {
bool SearchLive(const TObject* obj) noexcept {
  // Read before the search, so a destruction during it makes the answer stale.
  const std::uint64_t frees = Frees.load(std::memory_order_acquire);
  // The pool's blocks hold nothing else: an address in one has its answer there.
  if (PoolBlockOf(addressOf(obj))) {
    const bool live = PooledLive(addressOf(obj));
    if (live) LastLive = {obj, frees};
    return live;
  }
  Registry& r = registry();
  std::lock_guard g(r.lock);
  const bool live = r.live.Contains(addressOf(obj));
  if (live) LastLive = {obj, frees};
  return live;
}

TObject* ResolveSearched(std::int64_t ref) {
  if (ref == 0) return nullptr;
  auto* obj = reinterpret_cast<TObject*>(static_cast<std::intptr_t>(ref));
  if (!SearchLive(obj)) throw EAccessViolation("Access violation: invalid object reference");
  return obj;
}
}  // namespace detail

std::int64_t RefOf(const TObject* obj) noexcept {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(obj));
}

std::size_t Count() noexcept {
  const std::size_t pooled = objectPool().HandedOut();
  Registry& r = registry();
  std::lock_guard g(r.lock);
  return r.live.Count() + pooled;
}

void* TakePooled(std::size_t Size) { return objectPool().Take(Size); }

void GivePooled(void* Memory, std::size_t Size) noexcept {
  if (Memory) objectPool().Give(Memory, Size);
}
}  // namespace LiveObjects
