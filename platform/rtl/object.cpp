#include "platform/rtl/object.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "platform/rtl/object_pool.h"
#include "platform/rtl/size_class_pool.h"
#include "platform/rtl/spin_lock.h"
#include "platform/rtl/sysutils_exceptions.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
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

// The object pool: a size-class pool whose blocks keep their objects' live
// marks, so freeing one and checking one never take the pool's lock. Its
// blocks are listed in the table of pool blocks before any of their objects is
// handed out, and stay for the process: their addresses must keep answering
// "not live".
constexpr std::size_t kRegionWords = (std::size_t(1) << (pool::kPoolRegionShift - pool::kPoolBlockShift)) / 64;
// The block header object.h reads is the pool's block: the live marks, then
// the pool's head, then the objects.
constexpr std::size_t kMarkBytes = offsetof(pool::TPoolBlockHeader, ObjectBytes);
static_assert(offsetof(pool::TPoolBlockHeader, Live) == 0 && kMarkBytes % 8 == 0 &&
              offsetof(pool::TPoolBlockHeader, Objects) - kMarkBytes ==
                  offsetof(TSizeClassPool::TBlockHead, Objects) &&
              pool::kPoolHeaderBytes == (kMarkBytes + sizeof(TSizeClassPool::TBlockHead) + 63) / 64 * 64);
static_assert(pool::kPoolBlockShift == TSizeClassPool::kBlockShift &&
              LiveObjects::kPoolLargest == TSizeClassPool::kLargest);

void listPoolBlock(std::byte* block) {
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
  auto& slot = pool::PoolRegions[address >> pool::kPoolRegionShift];
  std::atomic<std::uint64_t>* region = slot.load(std::memory_order_acquire);
  if (!region) {
    region = new std::atomic<std::uint64_t>[kRegionWords] {};
    slot.store(region, std::memory_order_release);
  }
  const std::size_t index = (address >> pool::kPoolBlockShift) & (kRegionWords * 64 - 1);
  region[index / 64].fetch_or(std::uint64_t(1) << (index % 64), std::memory_order_release);
}

TSizeClassPool& objectPool() {
  // Never destroyed: objects may be freed while the program exits.
  static TSizeClassPool* p = new TSizeClassPool(kMarkBytes, listPoolBlock);
  return *p;
}

// The live marks of one block against its objects: every object handed out
// and not free is marked at its start, and nothing else is marked.
void checkLiveMarks(const std::byte* Block, std::size_t FirstObject, std::size_t Carved, const std::vector<bool>& Free,
                    std::vector<std::string>& Problems) {
  const auto* header = reinterpret_cast<const pool::TPoolBlockHeader*>(Block);
  const std::size_t bytes = header->ObjectBytes;
  auto where = [&](std::size_t offset) { return TSizeClassPool::AddressText(Block + offset); };
  auto marks = [&](std::size_t word) { return header->Live[word].load(std::memory_order_acquire); };
  for (std::size_t word = 0; word < pool::TPoolBlockHeader::kLiveWords; ++word)
    for (std::uint64_t set = marks(word); set; set &= set - 1) {
      const std::size_t offset = (word * 64 + std::size_t(std::countr_zero(set))) * 8;
      const bool starts = offset >= FirstObject && (offset - FirstObject) % bytes == 0;
      const std::size_t index = starts ? (offset - FirstObject) / bytes : 0;
      if (!starts) Problems.push_back("a live mark at " + where(offset) + " starts no object");
      else if (index >= Carved)
        Problems.push_back("a live mark at " + where(offset) + " is on an object never handed out");
      else if (Free[index]) Problems.push_back("a live mark at " + where(offset) + " is on a free object");
    }
  for (std::size_t index = 0; index < Carved; ++index) {
    const std::size_t offset = FirstObject + index * bytes;
    if (!Free[index] && !((marks(offset / 8 / 64) >> (offset / 8 % 64)) & 1))
      Problems.push_back("the object at " + where(offset) + " is handed out but not marked live");
  }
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
  pool::TPoolBlockHeader* header = Memory == TObjectMemory::Allocated ? nullptr : pool::PoolBlockOf(addressOf(this));
  if (header) {
    std::uint64_t bit;
    pool::PoolMark(header, addressOf(this), bit).fetch_or(bit, std::memory_order_release);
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

std::vector<std::string> CheckPool() { return objectPool().Check(checkLiveMarks); }
}  // namespace LiveObjects
