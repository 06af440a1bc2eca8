// How a script host prepares its compiler: the keyword switch and the
// registrations the running program offers scripts (host importers, global
// objects, constants, routine tables). LumoRun and every tool that runs scripts
// as LumoRun does go through this one function, so a script sees the same world
// in each of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/binding.h"
#include "core/type_descriptors.h"

class TVpCompiler;

// A routine a particular host adds for itself, on top of the shared ones.
struct THostRoutine {
  std::string Declaration;  // "procedure Print(V: Variant)"
  TCallNativeMethod Handler;
};

// Constants a particular host adds after the platform constants.
using THostConsts = std::function<void(const TAddConstProc& AddConst)>;

// The window-show codes and the platform switches WINDOWS, LINUX and MACOS,
// which tell the truth about the system the script runs on.
void RegisterPlatformConstants(const TAddConstProc& AddConst);

// The host's importers of the library bindings, in their order.
void RegisterImportLibraries(const TAddImporterProc& AddImporter);

// The program's application object and screen, as "Application" and "Screen",
// when the program has made them.
void RegisterGlobalObjects(const TAddObjectProc& AddObject);

// Wires Compiler's registration events; Routines join the routine phase after
// the shared ones, HostConsts the constant phase after the platform constants.
// Call before Compile; the compiler keeps the routines.
void SetUpScriptHost(TVpCompiler& Compiler, std::vector<THostRoutine> Routines = {}, THostConsts HostConsts = {});
