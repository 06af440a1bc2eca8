// Routines: the base of every callable (script routines, native routines, the
// main program and units) and the statement block a routine runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ident_object.h"
#include "core/vp_type.h"
#include "platform/rtl/vputils.h"

class TVpCustomProc;
class TVpEventHandler;
class TTokensList;

// A statement block: its items are child instructions, run in order until the
// owner routine's break or exit flag is set.
class TVpCode : public TObjectList {
 public:
  TVpCode(TVpCustomProc* AOwnerProc, std::int32_t ACol, std::int32_t ARow);
  int Add(TObject* Item) override;
  virtual void Execute();

  TVpCustomProc* OwnerProc;
  TVpCode* Parent = nullptr;
  TVpCompiler* Compiler;
  std::int32_t Col;
  std::int32_t Row;
};

class TVpCustomProc : public TIdentObject {
 public:
  explicit TVpCustomProc(TVpCompiler* ACompiler);
  ~TVpCustomProc() override;

  virtual std::int32_t ParamCount() { return static_cast<std::int32_t>(FParams.size()); }
  virtual TIdentObject* Params(std::int32_t Index) { return FParams.at(static_cast<std::size_t>(Index)); }
  virtual TVpEventHandler* GetEventHandler() { return Bridge.get(); }
  // Runs the routine and drops its result.
  virtual void Call();
  // Runs the routine once; Result receives the Result variable's value.
  void GetValue(Variant& Result) override;

  void AddVariable(TIdentObject* Ident);
  void AddParam(TIdentObject* Ident);
  void AddLocalConst(TIdentObject* Ident);
  void AddRoutine(TIdentObject* Ident);
  // "Self" or "Result": a local of kind parameter that is not in the parameter list.
  TIdentObject* AddHiddenParameter(std::string_view AName, TVpType* AType);
  void ResetLocals();
  // The native entry that runs this routine for an event of type ATypeInfo: one
  // bridge per routine, made for the first event type it is given to; nullptr
  // when no bridge class serves that type.
  const TMethodCode* GetEventCode(PTypeInfo ATypeInfo);

  TIdentTable Locals;
  std::vector<TIdentObject*> FParams;
  TIdentTable Routines;
  TIdentTable Placeholders;
  std::vector<TIdentObject*> Declarations;
  std::unique_ptr<TVpCode> Body;
  std::unique_ptr<TTypeTable> Types;
  TIdentObject* Result = nullptr;
  std::int32_t Depth = 0;
  TIdentObject* Self = nullptr;
  bool BreakFlag = false;
  bool ContinueFlag = false;
  bool ExitFlag = false;
  std::vector<TVpCustomProc*> UsedUnits;
  std::unique_ptr<TVpEventHandler> Bridge;
  bool Implemented = false;
  bool IsConstructor = false;
  bool IsFunction = false;
};

// A routine with a body.
class TZoProc : public TVpCustomProc {
 public:
  explicit TZoProc(TVpCompiler* ACompiler);
  TVpType* ConstructedType = nullptr;  // the class a constructor call builds
};

// A routine implemented natively: its handler gets the arguments in a Variant
// array and writes var and out arguments back into it.
class TExternalMethod : public TZoProc {
 public:
  using TZoProc::TZoProc;
  void GetValue(Variant& Result) override;
  TCallNativeMethod OnCallMethod;
};

// The main program or a unit: runs once, after the units it uses.
class TUnitProc : public TZoProc {
 public:
  using TZoProc::TZoProc;
  void GetValue(Variant& Result) override;
  bool Done = false;
  std::unique_ptr<TTokensList> Tokens;
  bool ImplementationCompiled = false;
};
