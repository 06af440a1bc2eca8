// The table an importer keeps of the classes it registers: the class, its
// Russian name, the function that registers its members and whether the
// importer claims it. The table's order is the registration order; members are
// found by the descriptor's native class, compared for identity.
#pragma once

#include <span>

#include "core/binding.h"

struct TClassEntry {
  TClass (*Class)();
  const char* RussianName;
  // nullptr: the class has no members of its own.
  void (*Import)(TVpType*);
  bool Claimed = true;
};

template <class C>
TClass classOf() {
  return C::StaticClass();
}

// Registers every class of Table, claiming those marked so for Importer.
void AddClassTable(std::span<const TClassEntry> Table, const TAddClassProc& AddClass, TClassImporter* Importer);
// Registers the members of the class AType describes, when Table lists it.
void ImportClassTable(std::span<const TClassEntry> Table, TVpType* AType);
