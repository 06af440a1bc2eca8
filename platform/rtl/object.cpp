#include "platform/rtl/object.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "platform/rtl/sysutils_exceptions.h"

namespace {
// Objects are made on server threads too, so the registry takes a lock.
struct Registry {
  std::mutex lock;
  std::unordered_set<const TObject*> live;
  // Counts destructions: an answer remembered while it had one value still
  // holds while it has it, since no object has gone since.
  std::atomic<std::uint64_t> frees{0};
};
// The last object each thread found live and the count of destructions then:
// scripts resolve the same few objects over and over, and this spares them the
// lock and the search.
struct LastLive {
  const TObject* Object = nullptr;
  std::uint64_t Frees = 0;
};
thread_local LastLive lastLive;
Registry& registry() {
  static Registry* r = new Registry;  // outlives every static object
  return *r;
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

TObject::TObject() {
  Registry& r = registry();
  std::lock_guard g(r.lock);
  r.live.insert(this);
}

TObject::TObject(const TObject&) : TObject() {}

TObject::~TObject() {
  Registry& r = registry();
  std::lock_guard g(r.lock);
  r.live.erase(this);
  r.frees.fetch_add(1, std::memory_order_release);
}

namespace LiveObjects {
bool IsLive(const TObject* obj) noexcept {
  Registry& r = registry();
  // Read before the search, so a destruction during it makes the answer stale.
  const std::uint64_t frees = r.frees.load(std::memory_order_acquire);
  if (obj && obj == lastLive.Object && frees == lastLive.Frees) return true;
  std::lock_guard g(r.lock);
  const bool live = r.live.count(obj) != 0;
  if (live) lastLive = {obj, frees};
  return live;
}

TObject* Resolve(std::int64_t ref) {
  if (ref == 0) return nullptr;
  auto* obj = reinterpret_cast<TObject*>(static_cast<std::intptr_t>(ref));
  if (!IsLive(obj)) throw EAccessViolation("Access violation: invalid object reference");
  return obj;
}

std::int64_t RefOf(const TObject* obj) noexcept {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(obj));
}

std::size_t Count() noexcept {
  Registry& r = registry();
  std::lock_guard g(r.lock);
  return r.live.size();
}
}  // namespace LiveObjects
