// Calls: the expression node that runs a routine with arguments. Locals live in
// the routine's identifier objects, so a routine entered again while it runs
// has its locals saved first and put back when the inner run ends, however it
// ends.
#pragma once

#include <vector>

#include "core/ident_object.h"

class TVpCustomProc;
class TPointerProc;

class TProcCaller : public TIdentObject {
 public:
  explicit TProcCaller(TVpCompiler* ACompiler) : TIdentObject(ACompiler) {}
  void GetValue(Variant& Result) override;

  TVpCustomProc* TargetProc = nullptr;
  std::vector<TIdentObject*> Args;
  TIdentObject* ObjectExpr = nullptr;  // the object of a call written as object.method
  bool IsInherited = false;

 protected:
  // The routine that runs: the target of a procedural variable, or the
  // override of a script object's class.
  virtual TVpCustomProc* Callee();
  // Runs Callee with the arguments, giving it the object as Self when BindSelf.
  void Invoke(TVpCustomProc* Callee, Variant& Result, bool BindSelf);

 private:
  // What the last callee's parameter list asks of the arguments, so a call
  // that keeps meeting the same routine does not work it out again.
  struct ParamUse {
    TIdentObject* Param;
    bool TakesEntity;  // a pointer parameter: it receives the argument object itself
  };
  struct ParamShape {
    TVpCustomProc* Callee = nullptr;
    std::vector<ParamUse> Params;  // the ones that receive arguments
    bool AnyByRef = false;
  };
  const ParamShape& shapeFor(TVpCustomProc* Callee);
  ParamShape shape_;
  // TargetProc as a procedural variable, worked out once.
  TVpCustomProc* targetKnown_ = nullptr;
  TPointerProc* procedural_ = nullptr;
};
