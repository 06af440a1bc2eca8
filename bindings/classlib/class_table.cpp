#include "bindings/classlib/class_table.h"

#include "core/vp_type.h"

void AddClassTable(std::span<const TClassEntry> Table, const TAddClassProc& AddClass, TClassImporter* Importer) {
  for (const TClassEntry& e : Table) {
    TVpType* type = AddClass(e.Class(), e.RussianName);
    if (e.Claimed) type->Importer = Importer;
  }
}

void ImportClassTable(std::span<const TClassEntry> Table, TVpType* AType) {
  for (const TClassEntry& e : Table)
    if (AType->NativeClass == e.Class()) {
      if (e.Import) e.Import(AType);
      return;
    }
}
