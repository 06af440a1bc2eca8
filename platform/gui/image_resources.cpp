/*
 * Maps lower-cased names to image bytes, given directly or made at the first lookup. One mutex
 * guards the table in every function.
 */
#include "platform/gui/image_resources.h"

#include <map>
#include <mutex>

namespace {
// An image's bytes, or the maker that writes them on first use.
struct Resource {
  std::string Bytes;
  std::function<std::string()> Make;
};
struct ResourceTable {
  std::mutex lock;
  std::map<std::string, Resource> byName;
};
ResourceTable& table() {
  // Never deleted, so lookups still work while other static objects are being destroyed.
  static auto* t = new ResourceTable;
  return *t;
}
std::string keyOf(const std::string& name) {
  std::string key = name;
  // Folds ASCII letters only, whatever the locale; other bytes must match exactly.
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return key;
}
}  // namespace

void RegisterImageResource(const std::string& Name, std::string_view Bytes) {
  ResourceTable& t = table();
  std::lock_guard g(t.lock);
  t.byName[keyOf(Name)] = Resource{std::string(Bytes), nullptr};
}

void RegisterImageResource(const std::string& Name, std::function<std::string()> Make) {
  ResourceTable& t = table();
  std::lock_guard g(t.lock);
  t.byName[keyOf(Name)] = Resource{std::string(), std::move(Make)};
}

bool ImageResourceExists(const std::string& Name) {
  ResourceTable& t = table();
  std::lock_guard g(t.lock);
  return t.byName.count(keyOf(Name)) != 0;
}

bool FindImageResource(const std::string& Name, std::string& Bytes) {
  ResourceTable& t = table();
  std::lock_guard g(t.lock);
  auto it = t.byName.find(keyOf(Name));
  if (it == t.byName.end()) return false;
  Resource& found = it->second;
  if (found.Make) {
    // The result is kept and Make dropped, so it runs once. If Make throws, it stays in place and
    // the next lookup tries again.
    found.Bytes = found.Make();
    found.Make = nullptr;
  }
  // Copied under the lock, so a later registration can't disturb the caller's bytes.
  Bytes = found.Bytes;
  return true;
}
