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
VELKO_SHARED bool SearchLive(const TObject* obj) noexcept;
VELKO_SHARED TObject* ResolveSearched(std::int64_t ref);
}  // namespace detail

inline bool IsLive(const TObject* obj) noexcept { return detail::RememberedLive(obj) || detail::SearchLive(obj); }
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
