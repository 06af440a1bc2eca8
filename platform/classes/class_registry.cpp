#include "platform/classes/class_registry.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/rtl/sysutils_exceptions.h"

namespace {
// A hash that takes a view of a key, so a lookup makes no string.
struct NameKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
};
// Classes register at start-up and may be looked up from any thread; every
// compile looks up each class it imports, so the names are indexed.
struct ClassList {
  std::mutex lock;
  std::vector<TClass> classes;  // in registration order
  // By the name with ASCII letters in lower case.
  std::unordered_map<std::string, TClass, NameKeyHash, std::equal_to<>> byName;
};
ClassList& classList() {
  static auto* l = new ClassList;
  return *l;
}
char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// The name as the lookups compare it: ASCII letters in lower case.
std::string nameKey(std::string_view name) {
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(), foldAscii);
  return key;
}
TClass findLocked(ClassList& l, std::string_view name) {
  // Every compile looks up each class it imports: a short name is lowered on
  // the stack.
  char lowered[64];
  auto found = l.byName.end();
  if (name.size() <= sizeof lowered) {
    std::transform(name.begin(), name.end(), lowered, foldAscii);
    found = l.byName.find(std::string_view(lowered, name.size()));
  } else {
    found = l.byName.find(nameKey(name));
  }
  return found == l.byName.end() ? nullptr : found->second;
}
}  // namespace

void RegisterClass(TClass AClass) {
  ClassList& l = classList();
  std::lock_guard g(l.lock);
  TClass existing = findLocked(l, AClass->name);
  if (existing == AClass) return;
  if (existing) throw EFilerError(std::string("A class named \"") + AClass->name + "\" already exists");
  l.classes.push_back(AClass);
  l.byName.emplace(nameKey(AClass->name), AClass);
}

void UnRegisterClass(TClass AClass) {
  ClassList& l = classList();
  std::lock_guard g(l.lock);
  l.classes.erase(std::remove(l.classes.begin(), l.classes.end(), AClass), l.classes.end());
  if (const auto found = l.byName.find(nameKey(AClass->name)); found != l.byName.end() && found->second == AClass)
    l.byName.erase(found);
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
