/*
 * Connects a language engine to the open project and turns its tables into completion items.
 * SetUpIdeEngine hands the engine two callbacks: one adds constants to those of the shared host
 * set-up, the other fetches module source through IdeUnitSource. A module's Used flag is set as
 * its source is handed out, and ReportModulesNeverUsed later reads that flag, so the flags have to
 * be reset before a compile whose report is wanted. EnumEngineSymbols reads the tables and changes
 * nothing.
 */
#include "studio/shell/ide_engine.h"

#include <unistd.h>

#include "core/routines.h"
#include "core/compiler.h"
#include "platform/classes/string_list.h"
#include "platform/rtl/utf8.h"
#include "studio/shell/project_manager.h"

namespace {

// The IDE's constants after the platform's: the path constants are empty (the
// IDE runs no document), the process is LumoStudio's, and the variables file
// joins only the first compile.
void AddIdeConsts(TStrings* EnvVars, const TAddConstProc& AddConst) {
  for (const char* name : {"ConfigPath", "VELKO_SCRIPT_DIR", "VELKO_EXE_DIR", "VELKO_SCRIPT_NAME"})
    AddConst(name, "string", Variant(std::string()));
  AddConst("VELKO_EXE_PID", "DWORD", Variant(unsigned(getpid())));
  // A null list means there are no variables to add; the constants above are registered all the
  // same.
  if (!EnvVars) return;
  for (int i = 0; i < EnvVars->Count(); ++i) {
    // Lines without a name are skipped. "Path=/tmp" becomes the string constant PATH with the
    // value "/tmp".
    const std::string name = EnvVars->Names(i);
    if (!name.empty()) AddConst(UTF8UpperCase(name), "string", Variant(EnvVars->ValueFromIndex(i)));
  }
  // Emptying the shared list keeps the next engine that is set up with it from registering the
  // same names again.
  EnvVars->Clear();
}

// Builds the parameter list shown beside a routine in completion, for example "var A: Integer,
// const B: string". By-reference wins when a parameter is also read-only.
std::string ParameterText(TVpCustomProc* Routine) {
  std::string text;
  for (int i = 0; i < Routine->ParamCount(); ++i) {
    TIdentObject* parameter = Routine->Params(i);
    if (i > 0) text += ", ";
    if (parameter->ByRef) text += "var ";
    else if (parameter->ReadOnly) text += "const ";
    text += parameter->Name + ": " + TypeNameOf(parameter);
  }
  return text;
}

}  // namespace

void SetUpIdeEngine(TVpCompiler& Compiler, const TIdeEngineSources& Sources) {
  // The lambdas copy the pointers out of Sources, so the struct may be a temporary, but the
  // project form and the list must outlive the compiler's use of them.
  SetUpScriptHost(Compiler, IdeHostRoutines(),
                  [EnvVars = Sources.EnvVars](const TAddConstProc& AddConst) { AddIdeConsts(EnvVars, AddConst); });
  Compiler.OnGetUnitSource = [Project = Sources.Project](const std::string& Name) {
    return IdeUnitSource(Project, Name);
  };
}

std::string IdeUnitSource(TProjectManagerForm* Project, const std::string& Name) {
  if (!Project || !Project->IsProjectOpen()) return {};
  TProjectNode* node = nullptr;
  // A project without nodes gives null here and so an empty source, the same answer as for an
  // unknown module.
  if (Name == "!") node = Project->Nodes.empty() ? nullptr : Project->Nodes.front().get();
  else node = Project->FindModuleNode(Name, false);
  if (!node || !node->Data) return {};
  // The mark is set on request, before anything is compiled, so it means "asked for" and not
  // "compiled well".
  node->Data->Used = true;
  return node->Data->Code;
}

std::vector<THostRoutine> IdeHostRoutines() {
  const TCallNativeMethod nothing = [](TObject*, Variant&) { return Variant(); };
  return {{"function GetSumProp(V: Variant; SmallFormat: Boolean): string", nothing},
          {"procedure GetEngineVersion(Out VMajor, VMinor, VRevision: Integer)", nothing},
          {"function CheckEngineVersion(VMajor, VMinor, VRevision: Integer): Boolean", nothing},
          {"procedure DebugValue(V: Variant)", nothing}};
}

void EnumEngineSymbols(TVpCompiler* Engine, const TAddCompletionItemProc& AddItem) {
  if (!Engine) return;
  for (int i = 0; i < Engine->Types.Count(); ++i) {
    TVpType* type = Engine->Types.GetItem(i);
    // Native records and records a script declares (held as classes) alike.
    AddItem(ckType, type->Name, "", type->BaseType == btRecord || type->IsRecord ? "record" : "");
  }
  for (TIdentObject* ident : Engine->Globals.Items()) {
    if (auto* routine = dynamic_cast<TVpCustomProc*>(ident)) {
      // A routine flagged as a function but lacking a result type is listed as a procedure, which
      // also avoids reading a null DataType below.
      const bool function = routine->IsFunction && routine->DataType;
      AddItem(function ? ckFunction : ckProcedure, routine->Name, ParameterText(routine),
              function ? routine->DataType->Name : "");
      continue;
    }
    switch (ident->Kind) {
      case ikConstant: {
        // A constant whose value has no text shows its type alone, without a dangling " = ".
        std::string text = ident->Value.toString();
        if (!text.empty()) text = " = " + text;
        AddItem(ckConstant, ident->Name, "", TypeNameOf(ident) + text);
        break;
      }
      case ikNativeProperty:
      case ikScriptProperty: AddItem(ckProperty, ident->Name, "", ""); break;
      case ikVariable:
      case ikParameter:
      case ikField:
      case ikComponentField: AddItem(ckVariable, ident->Name, "", TypeNameOf(ident)); break;
      default: AddItem(ckVariable, ident->Name, "", "");
    }
  }
}

void ReportModulesNeverUsed(const TProjectNodes& Nodes, const std::function<void(const std::string&)>& Message) {
  for (const auto& node : Nodes) {
    if (node->Data && !node->Data->Used) Message("Модуль " + node->Text + " ни где не используется");
    // Children are visited even when their parent carries no data, so modules inside plain
    // grouping nodes are reported too.
    ReportModulesNeverUsed(node->Children, Message);
  }
}
