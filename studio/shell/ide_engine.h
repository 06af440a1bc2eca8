// The language-engine instances LumoStudio keeps: the long-lived IDECompiler,
// compiled once at start-up so that completion and the information windows
// can read its tables, and a fresh compiler for every compile check. Both get
// the same world as LumoRun's (the shared host set-up), module sources from
// the open project, and the IDE's constants and routines; the IDE never runs a
// script, so its four host routines do nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/binding.h"
#include "project/app_document.h"
#include "project/host_setup.h"
#include "studio/editor/code_completion.h"

class TProjectManagerForm;
class TStrings;
class TVpCompiler;

// What the engine handlers draw on.
struct TIdeEngineSources {
  TProjectManagerForm* Project = nullptr;
  // The "evars.cfg" lines; emptied by the first compile that registers them.
  TStrings* EnvVars = nullptr;
};

// Wires Compiler's registration events and module source as both engine
// instances need them and switches the Russian keywords on.
void SetUpIdeEngine(TVpCompiler& Compiler, const TIdeEngineSources& Sources);

// The module source the engine asks for: "!" the program (the tree's first
// node), any other name the module of that name; marks what it hands out as
// used. Empty without a project or for a module it does not have.
std::string IdeUnitSource(TProjectManagerForm* Project, const std::string& Name);

// "GetSumProp", "GetEngineVersion", "CheckEngineVersion" and "DebugValue" by
// LumoRun's declaration texts, with handlers that do nothing.
std::vector<THostRoutine> IdeHostRoutines();

// Every type of the engine's type table, then every global identifier, in
// table order. Nothing for no engine.
void EnumEngineSymbols(TVpCompiler* Engine, const TAddCompletionItemProc& AddItem);

// After a successful check: "Модуль NAME ни где не используется" for every
// module node, depth first, that the compiler never asked for.
void ReportModulesNeverUsed(const TProjectNodes& Nodes, const std::function<void(const std::string&)>& Message);
