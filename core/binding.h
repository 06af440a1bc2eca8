// What bindings see of the compiler: the registration callbacks it hands out,
// the importer base class it drives, and the base of the event bridges that let
// native events run script routines.
#pragma once

#include <functional>
#include <string>

#include "core/type_descriptors.h"
#include "platform/classes/events.h"
#include "platform/rtl/object.h"

class TVpCustomProc;

// A bridge class: its published method "CallHandler" is the native entry of one
// event signature. Instances are made through the class record's plain factory.
using TVpEventHandlerClass = TClass;
// An importer class, made the same way.
using TClassImpoerterClass = TClass;

using TAddSimpleTypeProc = std::function<TVpType*(const std::string& AName, TzoBaseType ABaseType)>;
using TAddTypeProc = std::function<TVpType*(PTypeInfo ATypeInfo, const std::string& WithName)>;
using TAddClassProc = std::function<TVpType*(TClass AClass, const std::string& AltClassName)>;
using TAddRecordTypeProc = std::function<TVpType*(const std::string& AName, std::int32_t ASize)>;
using TAddConstProc =
    std::function<void(const std::string& ConstName, const std::string& ATypeName, const Variant& AValue)>;
using TAddEventHandlerProc = std::function<void(PTypeInfo ATypeInfo, TVpEventHandlerClass AHandlerClass)>;
using TAddVarProc = std::function<void(const std::string& AName, const std::string& ATypeName)>;
using TAddMethodProc = std::function<void(const std::string& MethodDecl, TCallNativeMethod CallProc)>;
using TAddObjectProc = std::function<void(const std::string& ObjName, TObject* AObject)>;
using TAddImporterProc = std::function<void(TClassImpoerterClass AClass)>;

// The base of every importer; each operation does nothing here. The compiler
// calls them in the order AddSimpleTypes, AddTypeInfos, AddClasses, AddConsts,
// AddEventHandlers, AddMethods, AddVars, AddObjects when the importer is added,
// and ImportTypeProps later for each descriptor whose Importer it is.
class TClassImporter : public TObject {
  VELKO_CLASS_DECLARE(TClassImporter)
 public:
  // nullptr: the generic constructor builds the object itself.
  virtual TObject* CreateObject(TClass) { return nullptr; }
  virtual void ImportTypeProps(TVpType*) {}
  // Whether ImportTypeProps may wait until a type's members are first used:
  // for importers whose member registrations never fail.
  virtual bool ImportsMembersWhenUsed() const { return false; }
  virtual void AddTypeInfos(const TAddTypeProc&) {}
  virtual void AddClasses(const TAddClassProc&, const TAddRecordTypeProc&) {}
  virtual void AddSimpleTypes(const TAddSimpleTypeProc&) {}
  virtual void AddConsts(const TAddConstProc&) {}
  virtual void AddEventHandlers(const TAddEventHandlerProc&) {}
  virtual void AddVars(const TAddVarProc&) {}
  virtual void AddMethods(const TAddMethodProc&) {}
  virtual void AddObjects(const TAddObjectProc&) {}

  TVpCompiler* Compiler = nullptr;
};

// The base of the event bridges: one per script routine, owned by it.
class TVpEventHandler : public TObject {
  VELKO_CLASS_DECLARE(TVpEventHandler)
 public:
  // The address of the class's published "CallHandler"; nullptr when it has none.
  virtual const TMethodCode* GetHandlerCode();
  TVpCustomProc* Proc = nullptr;
};

// One entry of the compiler's bridge registry.
class TVpEventHandlerReg : public TObject {
 public:
  TVpEventHandlerReg(PTypeInfo ATypeInfo, TVpEventHandlerClass AHandlerClass)
      : TypeInfo(ATypeInfo), HandlerClass(AHandlerClass) {}
  PTypeInfo TypeInfo;
  TVpEventHandlerClass HandlerClass;
};
