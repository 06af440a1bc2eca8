// The root of the object model: TObject, its run-time class records and the
// live-object registry. Scripts hold objects as addresses in Int64 Variants; an
// address is only ever turned back into an object through the registry, so a
// freed or made-up reference is an error and never a crash.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/shared_symbols.h"

class TObject;

// Published properties and methods of a class; defined by the type-information
// unit of platform/classes, which attaches it to the class record.
struct TPublishedInfo;

// The published part of a class record. A class's publishing function runs
// the first time anything reads this part, not while the program starts: most
// programs touch few of the hundreds of classes. Reads look like a pointer's.
class TPublishedSlot {
 public:
  TPublishedInfo* get() const {
    if (auto publish = pending_.load(std::memory_order_acquire)) publish();
    return info_;
  }
  TPublishedInfo* operator->() const { return get(); }
  TPublishedInfo& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // For the type-information unit, which makes and fills the part.
  TPublishedInfo* made() const noexcept { return info_; }
  void setMade(TPublishedInfo* info) noexcept { info_ = info; }
  // Publish makes the part through the type-information unit (which then
  // calls Fill with it) the first time the slot is read.
  void setPending(void (*publish)(), void (*fill)(TPublishedInfo&)) noexcept {
    fill_ = fill;
    pending_.store(publish, std::memory_order_release);
  }
  void (*fill() const noexcept)(TPublishedInfo&) { return fill_; }
  void filled() noexcept {
    fill_ = nullptr;
    pending_.store(nullptr, std::memory_order_release);
  }

 private:
  std::atomic<void (*)()> pending_{nullptr};
  void (*fill_)(TPublishedInfo&) = nullptr;
  TPublishedInfo* info_ = nullptr;
};

// One record per class, with stable identity (compare addresses).
struct VELKO_SHARED TClassRec {
  TClassRec(const char* Name, const TClassRec* Parent, std::size_t InstanceSize, TObject* (*CreatePlain)()) noexcept
      : name(Name), parent(Parent), instanceSize(InstanceSize), createPlain(CreatePlain) {}

  const char* name;
  const TClassRec* parent;
  std::size_t instanceSize;
  // Builds a plain instance (nullptr for abstract classes). Component classes
  // add their virtual constructor Create(AOwner) through the class library.
  TObject* (*createPlain)();
  TPublishedSlot published;

  bool InheritsFrom(const TClassRec* other) const noexcept;
  bool ClassNameIs(std::string_view n) const noexcept;  // ASCII case-insensitive
};
using TClass = const TClassRec*;

// Declares a class record in a class body; VELKO_CLASS_DEFINE gives its body in
// the source file. Every TObject descendant visible to scripts or streaming uses both.
#define VELKO_CLASS_DECLARE(Cls) \
 public:                         \
  static TClass StaticClass();   \
  TClass ClassType() const override { return Cls::StaticClass(); }

#define VELKO_CLASS_DEFINE(Cls, Parent, Factory)                             \
  TClass Cls::StaticClass() {                                                \
    static TClassRec rec{#Cls, Parent::StaticClass(), sizeof(Cls), Factory}; \
    return &rec;                                                             \
  }

// Where an object's memory came from: the general allocator (the object is
// listed in the live-object registry) or the object pool (LiveObjects::TakePooled;
// the pool's block marks it live). Either: the pool's when the object lies in
// one of its blocks, else the general allocator's (for a class whose objects
// usually come from the pool but may also be made elsewhere, on the stack or
// beyond the pool's largest size).
enum class TObjectMemory : std::uint8_t { Allocated, Pooled, Either };

class VELKO_SHARED TObject {
 public:
  TObject();
  TObject(const TObject&);
  TObject& operator=(const TObject&) { return *this; }
  virtual ~TObject();

  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  std::string ClassName() const { return ClassType()->name; }
  bool ClassNameIs(std::string_view n) const { return ClassType()->ClassNameIs(n); }
  bool InheritsFrom(TClass c) const { return ClassType()->InheritsFrom(c); }
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }

 protected:
  // For a class whose objects are made in memory from LiveObjects::TakePooled.
  explicit TObject(TObjectMemory Memory);
};

// The live-object registry: every TObject is in it from construction to destruction.
namespace LiveObjects {
namespace detail {
// Counts destructions: an answer remembered while it had one value still holds
// while it has it, since no object has gone since.
inline VELKO_SHARED std::atomic<std::uint64_t> Frees{0};
// The last object each thread found live and the count of destructions then:
// scripts resolve the same few objects over and over, and this spares them the
// registry's lock and search.
struct TLastLive {
  const TObject* Object = nullptr;
  std::uint64_t Frees = 0;
};
inline VELKO_SHARED thread_local TLastLive LastLive;
inline bool RememberedLive(const TObject* obj) noexcept {
  return obj && obj == LastLive.Object && Frees.load(std::memory_order_acquire) == LastLive.Frees;
}
// The object pool: blocks of kPoolBlockBytes, aligned to their size, each
// holding objects of one size after a header that marks the live ones (one
// bit per 8 bytes of the block, set for the first word of a live object). A
// table of the pool's blocks (one bit per block, per 4 GB of addresses) tells
// whether an address lies in one, so any address can be checked without
// reading memory that may not be there, without a lock and without a search.
constexpr unsigned kPoolBlockShift = 16;
constexpr std::uintptr_t kPoolBlockBytes = std::uintptr_t(1) << kPoolBlockShift;
constexpr unsigned kPoolRegionShift = 32;
constexpr unsigned kPoolAddressBits = 47;
struct TPoolBlockHeader {
  static constexpr std::size_t kLiveWords = kPoolBlockBytes / 8 / 64;
  std::atomic<std::uint64_t> Live[kLiveWords];
  std::uint32_t ObjectBytes;
  std::uint32_t Objects;
};
constexpr std::size_t kPoolHeaderBytes = (sizeof(TPoolBlockHeader) + 63) / 64 * 64;
inline VELKO_SHARED std::atomic<std::atomic<std::uint64_t>*>
    PoolRegions[std::size_t(1) << (kPoolAddressBits - kPoolRegionShift)];

// The header of the pool block that holds address, or nullptr.
inline TPoolBlockHeader* PoolBlockOf(std::uintptr_t address) noexcept {
  if (address >> kPoolAddressBits) return nullptr;
  const std::atomic<std::uint64_t>* region = PoolRegions[address >> kPoolRegionShift].load(std::memory_order_acquire);
  if (!region) return nullptr;
  const std::size_t block = (address >> kPoolBlockShift) &
                            ((std::size_t(1) << (kPoolRegionShift - kPoolBlockShift)) - 1);
  if (!((region[block / 64].load(std::memory_order_relaxed) >> (block % 64)) & 1)) return nullptr;
  return reinterpret_cast<TPoolBlockHeader*>(address & ~(kPoolBlockBytes - 1));
}
// The header's mark for the object that starts at address (8-aligned, in the
// header's block): its word and its bit.
inline std::atomic<std::uint64_t>& PoolMark(TPoolBlockHeader* header, std::uintptr_t address,
                                            std::uint64_t& bit) noexcept {
  const std::size_t word = (address & (kPoolBlockBytes - 1)) / 8;
  bit = std::uint64_t(1) << (word % 64);
  return header->Live[word / 64];
}
VELKO_SHARED bool SearchLive(const TObject* obj) noexcept;
VELKO_SHARED TObject* ResolveSearched(std::int64_t ref);
}  // namespace detail

inline bool IsLive(const TObject* obj) noexcept { return detail::RememberedLive(obj) || detail::SearchLive(obj); }
// The live pool object at address, or nullptr for any other address (a live
// object from the general allocator included).
inline TObject* PooledLive(std::uintptr_t address) noexcept {
  detail::TPoolBlockHeader* header = detail::PoolBlockOf(address);
  if (!header || address % 8) return nullptr;
  std::uint64_t bit;
  const bool live = detail::PoolMark(header, address, bit).load(std::memory_order_acquire) & bit;
  return live ? reinterpret_cast<TObject*>(address) : nullptr;
}
// The largest object the pool holds.
constexpr std::size_t kPoolLargest = 1024;
// Memory for one object of Size bytes (at most kPoolLargest) from the
// object pool, for a class that makes its objects with TObjectMemory::Pooled;
// throws std::bad_alloc. The object's memory goes back with GivePooled once it
// is destroyed.
VELKO_SHARED void* TakePooled(std::size_t Size);
VELKO_SHARED void GivePooled(void* Memory, std::size_t Size) noexcept;
// The object an Int64 reference names, or nullptr for 0; raises EAccessViolation
// ("Access violation: invalid object reference") for an address no live object has.
inline TObject* Resolve(std::int64_t ref) {
  auto* obj = reinterpret_cast<TObject*>(static_cast<std::intptr_t>(ref));
  return detail::RememberedLive(obj) ? obj : detail::ResolveSearched(ref);
}
VELKO_SHARED std::int64_t RefOf(const TObject* obj) noexcept;  // 0 for nullptr
// How many objects have been destroyed so far: an object found live while the
// count had one value is still the same live object while it has it.
inline std::uint64_t FreeCount() noexcept { return detail::Frees.load(std::memory_order_acquire); }
VELKO_SHARED std::size_t Count() noexcept;
}  // namespace LiveObjects
