/*
 * Maps an integer type to its pair of name conversion functions, behind one lock shared by
 * registration and lookup.
 */
#include "platform/classes/int_consts.h"

#include <mutex>
#include <vector>

namespace {
struct Entry {
  PTypeInfo type;
  TIdentToInt identToInt;
  TIntToIdent intToIdent;
};
struct Registry {
  std::mutex lock;
  std::vector<Entry> entries;
};
Registry& registry() {
  // Made on first use and never deleted, so it also serves static initializers and code running at
  // exit.
  static auto* r = new Registry;
  return *r;
}
Entry find(PTypeInfo type) {
  Registry& r = registry();
  std::lock_guard g(r.lock);
  // The first registration of a type wins; an unknown type yields null functions, which callers
  // must check for.
  for (const Entry& e : r.entries)
    if (e.type == type) return e;
  return {type, nullptr, nullptr};
}
}  // namespace

void RegisterIntegerConsts(PTypeInfo IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent) {
  Registry& r = registry();
  std::lock_guard g(r.lock);
  r.entries.push_back({IntegerType, IdentToInt, IntToIdent});
}

TIdentToInt FindIdentToInt(PTypeInfo IntegerType) { return find(IntegerType).identToInt; }

TIntToIdent FindIntToIdent(PTypeInfo IntegerType) { return find(IntegerType).intToIdent; }
