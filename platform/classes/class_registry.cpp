#include "platform/classes/class_registry.h"

#include <algorithm>
#include <mutex>

#include "platform/classes/name_compare.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {
// Classes register at start-up and may be looked up from any thread.
struct ClassList {
  std::mutex lock;
  std::vector<TClass> classes;
};
ClassList& classList() {
  static auto* l = new ClassList;
  return *l;
}
TClass findLocked(ClassList& l, std::string_view name) {
  for (TClass c : l.classes)
    if (SameName(c->name, name)) return c;
  return nullptr;
}
}  // namespace

void RegisterClass(TClass AClass) {
  ClassList& l = classList();
  std::lock_guard g(l.lock);
  TClass existing = findLocked(l, AClass->name);
  if (existing == AClass) return;
  if (existing) throw EFilerError(std::string("A class named \"") + AClass->name + "\" already exists");
  l.classes.push_back(AClass);
}

void UnRegisterClass(TClass AClass) {
  ClassList& l = classList();
  std::lock_guard g(l.lock);
  l.classes.erase(std::remove(l.classes.begin(), l.classes.end(), AClass), l.classes.end());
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
