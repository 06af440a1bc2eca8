#include "runhost/host_setup.h"

#include <utility>

#include "core/vpcompil.h"

void SetUpScriptHost(TVpCompiler& Compiler, std::vector<THostRoutine> Routines) {
  Compiler.RussianKeywords = true;
  // The host's own importers, global objects and constants join here through
  // OnAddClassImporter, OnAddObject and OnAddConst as their libraries arrive.
  Compiler.OnAddMethod = [Routines = std::move(Routines)](const TAddMethodProc& AddMethod) {
    for (const THostRoutine& routine : Routines) AddMethod(routine.Declaration, routine.Handler);
  };
}
