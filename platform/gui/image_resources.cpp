#include "platform/gui/image_resources.h"

#include <map>
#include <mutex>

namespace {
struct ResourceTable {
  std::mutex lock;
  std::map<std::string, std::string> bytesByName;
};
ResourceTable& table() {
  static auto* t = new ResourceTable;
  return *t;
}
std::string keyOf(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return key;
}
}  // namespace

void RegisterImageResource(const std::string& Name, std::string_view Bytes) {
  ResourceTable& t = table();
  std::lock_guard g(t.lock);
  t.bytesByName[keyOf(Name)] = std::string(Bytes);
}

bool ImageResourceExists(const std::string& Name) {
  ResourceTable& t = table();
  std::lock_guard g(t.lock);
  return t.bytesByName.count(keyOf(Name)) != 0;
}

bool FindImageResource(const std::string& Name, std::string& Bytes) {
  ResourceTable& t = table();
  std::lock_guard g(t.lock);
  auto it = t.bytesByName.find(keyOf(Name));
  if (it == t.bytesByName.end()) return false;
  Bytes = it->second;
  return true;
}
