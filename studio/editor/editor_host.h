// What the code editor needs of the rest of LumoStudio: the project manager,
// the main window's breakpoints, highlighters and design state, and the run
// state. Those parts install the callbacks; the editor never includes them, and
// a callback left empty stands for a part that is not there (nothing is
// opened, nothing is read-only, nothing runs).
#pragma once

#include <functional>
#include <string>

#include "platform/classes/geometry.h"

class TComponent;
class TObject;
class TSynCustomHighlighter;
class TPageModule;
class TVpCompiler;

struct TEditorHost {
  // Project manager.
  std::function<bool(const std::string& ModuleName)> OpenModuleByName;  // true when a page shows it now
  // The stored text of a module of the project; false when there is none.
  std::function<bool(const std::string& ModuleName, std::string& Text)> ModuleText;
  std::function<void(TPageModule* Page)> SaveModulePage;
  // A page closed: a module never stored leaves the project with it.
  std::function<void(const std::string& ModuleName)> ModulePageClosed;
  std::function<std::string()> ProjectLanguage;
  std::function<bool()> ProjectReadOnly;
  // The project option ExternalPath and its expansion of environment references.
  std::function<std::string()> ExternalPath;
  std::function<std::string(const std::string& Path)> ExpandPathVariables;
  // Closing a page: the project still holds a node for the root's module; the
  // designer of a root stops (and its host form hides) or closes.
  std::function<bool(TComponent* Root)> ProjectHasModuleNode;
  std::function<void(TComponent* Root, TComponent* HostForm, bool KeepInstance)> ReleaseDesigner;
  // The modified flag of the designer of a host form.
  std::function<bool(TComponent* HostForm)> DesignerModified;
  std::function<void(TComponent* HostForm, bool Modified)> SetDesignerModified;

  // Main window.
  std::function<void(const std::string& Position)> AddBreakPoint;
  std::function<void(const std::string& Position)> DeleteBreakPoint;
  std::function<bool()> ProgramRunning;
  // The main window's Pascal highlighters: 0 the normal one (colours loaded
  // from the settings), 1 the grey one for read-only pages.
  std::function<TSynCustomHighlighter*(int Index)> PascalHighlighter;
  std::function<TObject*()> ActiveDesignForm;
  std::function<void(TObject* Form)> SetActiveDesignForm;
  std::function<void(bool Enabled)> EnableObjectInspector;
  // Where the editor window goes: beside the object inspector and below the
  // main window when first made, then at the bounds the main window keeps.
  std::function<TRect()> ObjectInspectorBounds;
  std::function<TRect()> MainWindowBounds;
  std::function<TRect()> EditorWindowBounds;

  // The IDE's compiler instance that completion resolves names against, and
  // every symbol it knows (kind, name, parameter text, type text).
  std::function<TVpCompiler*()> IDECompiler;
  using TAddItem =
      std::function<void(int Kind, const std::string& Name, const std::string& Params, const std::string& TypeText)>;
  std::function<void(const TAddItem& Add)> EnumEngineSymbols;

  // Visits every callback above by name, with whether it is installed.
  void ForEachHook(const std::function<void(const char* Name, bool Assigned)>& Visit) const;
};

TEditorHost& EditorHost();
