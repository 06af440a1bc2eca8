#include "platform/classes/class_registry.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/rtl/sysutils_exceptions.h"

namespace {
char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// The hash of a name as the lookups compare it: ASCII letters in lower case.
std::uint32_t nameHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(foldAscii(c))) * 16777619u;
  return h;
}
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  return true;
}
// Classes register at start-up (about five hundred of them, before main) and
// may be looked up from any thread; every compile looks up each class it
// imports, so the names are indexed. The index keeps the classes themselves
// (their names live as long as they do): registering makes no string and no
// node.
struct ClassList {
  struct Slot {
    TClass cls = nullptr;
    std::uint32_t hash = 0;
  };
  std::mutex lock;
  std::vector<TClass> classes;  // in registration order
  std::vector<Slot> slots;      // open addressing, a power of two, at most half full

  Slot& slotFor(std::string_view name, std::uint32_t hash) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots[i];
      if (!s.cls || (s.hash == hash && sameName(s.cls->name, name))) return s;
    }
  }
  void index(TClass cls) {
    const std::uint32_t hash = nameHash(cls->name);
    Slot& s = slotFor(cls->name, hash);
    s.cls = cls;
    s.hash = hash;
  }
  void reindex(std::size_t capacity) {
    slots.assign(capacity, Slot{});
    for (TClass c : classes) index(c);
  }
};
ClassList& classList() {
  static auto* l = [] {
    auto* list = new ClassList;
    list->classes.reserve(512);
    list->slots.resize(1024);
    return list;
  }();
  return *l;
}
TClass findLocked(ClassList& l, std::string_view name) { return l.slotFor(name, nameHash(name)).cls; }
}  // namespace

void RegisterClass(TClass AClass) {
  ClassList& l = classList();
  std::lock_guard g(l.lock);
  const std::string_view name = AClass->name;
  const std::uint32_t hash = nameHash(name);
  ClassList::Slot& slot = l.slotFor(name, hash);
  if (slot.cls == AClass) return;
  if (slot.cls) throw EFilerError(std::string("A class named \"") + AClass->name + "\" already exists");
  l.classes.push_back(AClass);
  if (2 * l.classes.size() > l.slots.size()) {
    l.reindex(2 * l.slots.size());
  } else {
    slot.cls = AClass;
    slot.hash = hash;
  }
}

void UnRegisterClass(TClass AClass) {
  ClassList& l = classList();
  std::lock_guard g(l.lock);
  const auto from = std::remove(l.classes.begin(), l.classes.end(), AClass);
  if (from == l.classes.end()) return;
  l.classes.erase(from, l.classes.end());
  l.reindex(l.slots.size());
}

TClass GetClass(std::string_view AClassName) {
  ClassList& l = classList();
  std::lock_guard g(l.lock);
  return findLocked(l, AClassName);
}

TClass FindClass(std::string_view AClassName) {
  TClass c = GetClass(AClassName);
  if (!c) throw EClassNotFound("Class \"" + std::string(AClassName) + "\" not found");
  return c;
}

std::vector<TClass> RegisteredClasses() {
  ClassList& l = classList();
  std::lock_guard g(l.lock);
  return l.classes;
}
