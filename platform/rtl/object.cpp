#include "platform/rtl/object.h"

#include <mutex>
#include <unordered_set>

#include "platform/rtl/sysutils_exceptions.h"

namespace {
// Objects are made on server threads too, so the registry takes a lock.
struct Registry {
  std::mutex lock;
  std::unordered_set<const TObject*> live;
};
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
}

namespace LiveObjects {
bool IsLive(const TObject* obj) noexcept {
  Registry& r = registry();
  std::lock_guard g(r.lock);
  return r.live.count(obj) != 0;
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
