/*
 * Walks the tables of a TImportTables and passes each row to the callback for its kind, in table
 * order. AddClasses also marks the claimed descriptors with this importer, and ImportTypeProps
 * fills one descriptor's members when asked. The object only holds a reference to the tables, so
 * they must outlive it.
 */
#include "bindings/classlib/class_table.h"

#include "core/type_descriptors.h"

VELKO_CLASS_DEFINE(TTableImporter, TClassImporter, nullptr)

TObject* TTableImporter::CreateObject(TClass AClass) {
  for (TClass (*cls)() : tables_.OwnConstructors)
    if (AClass == cls()) return AClass->createPlain();
  // Classes outside OwnConstructors are not built here; nullptr tells the caller so.
  return nullptr;
}

void TTableImporter::ImportTypeProps(TVpType* AType) {
  for (const TClassEntry& e : tables_.Classes)
    if (AType->NativeClass == e.Class()) {
      if (e.Import) e.Import(AType);
      // The first matching row ends the search, even when it has no function, so a second row for
      // the same class would have no effect here.
      return;
    }
}

void TTableImporter::AddTypeInfos(const TAddTypeProc& AddType) {
  for (const TTypeEntry& t : tables_.Types) AddType(t.Type, t.WithName);
}

void TTableImporter::AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc&) {
  for (const TClassEntry& e : tables_.Classes) {
    TVpType* type = AddClass(e.Class(), e.RussianName);
    // An unclaimed class is still registered, but its Importer stays as AddClass left it.
    if (e.Claimed) type->Importer = this;
  }
}

void TTableImporter::AddSimpleTypes(const TAddSimpleTypeProc& AddSimpleType) {
  for (const TSimpleTypeEntry& t : tables_.SimpleTypes) AddSimpleType(t.Name, t.BaseType);
}

void TTableImporter::AddConsts(const TAddConstProc& AddConst) {
  for (const TIntegerConst& c : tables_.Consts) AddConst(c.Name, "Integer", Variant(c.Value));
}

void TTableImporter::AddEventHandlers(const TAddEventHandlerProc& AddEventHandler) {
  for (const TEventBridgeEntry& e : tables_.EventBridges) AddEventHandler(e.Event, e.Bridge());
}

void TTableImporter::AddMethods(const TAddMethodProc& AddMethod) {
  for (const TRoutineEntry& r : tables_.Routines) AddMethod(r.Declaration, r.Call);
}
