// How a script host prepares its compiler: the keyword switch and the
// registrations the running program offers scripts (host importers, global
// objects, constants, routine tables). LumoRun and every tool that runs scripts
// as LumoRun does go through this one function, so a script sees the same world
// in each of them.
#pragma once

#include <string>
#include <vector>

#include "core/vp_type.h"

class TVpCompiler;

// A routine a particular host adds for itself, on top of the shared ones.
struct THostRoutine {
  std::string Declaration;  // "procedure Print(V: Variant)"
  TCallNativeMethod Handler;
};

// Wires Compiler's registration events; Routines join the routine phase after
// the shared ones. Call before Compile; the compiler keeps the routines.
void SetUpScriptHost(TVpCompiler& Compiler, std::vector<THostRoutine> Routines = {});
