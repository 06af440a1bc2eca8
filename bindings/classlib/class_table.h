// The tables an importer states what it imports with: its classes (each with
// its Russian name, the function that registers its members and whether the
// importer claims it), type records, simple types, integer constants, event
// bridges, routines and the classes it builds with their own constructors.
// TTableImporter registers all of them; an importer derives from it and hands
// it its tables. A class table's order is the registration order; members are
// found by the descriptor's native class, compared for identity.
#pragma once

#include <span>

#include "bindings/classlib/classes_consts.h"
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

// A type record, under WithName when that is not empty.
struct TTypeEntry {
  PTypeInfo Type;
  const char* WithName = "";
};
struct TSimpleTypeEntry {
  const char* Name;
  TzoBaseType BaseType;
};
struct TEventBridgeEntry {
  PTypeInfo Event;
  TClass (*Bridge)();
};
struct TRoutineEntry {
  const char* Declaration;
  Variant (*Call)(TObject* Instance, Variant& Params);
};

struct TImportTables {
  std::span<const TClassEntry> Classes = {};
  std::span<const TTypeEntry> Types = {};
  std::span<const TSimpleTypeEntry> SimpleTypes = {};
  std::span<const TIntegerConst> Consts = {};
  std::span<const TEventBridgeEntry> EventBridges = {};
  std::span<const TRoutineEntry> Routines = {};
  // Built by their own parameterless constructors when a script calls Create.
  std::span<TClass (*const)()> OwnConstructors = {};
};

class TTableImporter : public TClassImporter {
  VELKO_CLASS_DECLARE(TTableImporter)
 public:
  explicit TTableImporter(const TImportTables& Tables) : tables_(Tables) {}

  TObject* CreateObject(TClass AClass) override;
  void ImportTypeProps(TVpType* AType) override;
  // The tables are ours and register members that always resolve.
  bool ImportsMembersWhenUsed() const override { return true; }
  void AddTypeInfos(const TAddTypeProc& AddType) override;
  void AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc& AddRecordType) override;
  void AddSimpleTypes(const TAddSimpleTypeProc& AddSimpleType) override;
  void AddConsts(const TAddConstProc& AddConst) override;
  void AddEventHandlers(const TAddEventHandlerProc& AddEventHandler) override;
  void AddMethods(const TAddMethodProc& AddMethod) override;

 private:
  const TImportTables& tables_;
};

// Declares an importer that imports what its tables say.
#define VELKO_TABLE_IMPORTER(Cls)     \
  class Cls : public TTableImporter { \
    VELKO_CLASS_DECLARE(Cls)          \
   public:                            \
    Cls();                            \
  };
// Defines it over Tables, a TImportTables of its source.
#define VELKO_TABLE_IMPORTER_DEFINE(Cls, Tables)                                         \
  VELKO_CLASS_DEFINE(Cls, TTableImporter, [] { return static_cast<TObject*>(new Cls); }) \
  Cls::Cls() : TTableImporter(Tables) {}
