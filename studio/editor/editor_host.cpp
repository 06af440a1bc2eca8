/*
 * Holds the single set of callbacks through which the editor reaches the other parts, and lists
 * which of them are installed.
 */
#include "studio/editor/editor_host.h"

TEditorHost& EditorHost() {
  static TEditorHost host;
  return host;
}

void TEditorHost::ForEachHook(const std::function<void(const char* Name, bool Assigned)>& Visit) const {
// Pairs the callback's name as text with its state, so ModuleText is visited as
// "EditorHost.ModuleText". A callback added to the struct needs its own row here, or the visit
// passes over it.
#define VELKO_VISIT(Hook) Visit("EditorHost." #Hook, bool(Hook))
  VELKO_VISIT(OpenModuleByName);
  VELKO_VISIT(ModuleText);
  VELKO_VISIT(SaveModulePage);
  VELKO_VISIT(ModulePageClosed);
  VELKO_VISIT(ProjectLanguage);
  VELKO_VISIT(ProjectReadOnly);
  VELKO_VISIT(ExternalPath);
  VELKO_VISIT(ExpandPathVariables);
  VELKO_VISIT(ProjectHasModuleNode);
  VELKO_VISIT(ReleaseDesigner);
  VELKO_VISIT(DesignerModified);
  VELKO_VISIT(SetDesignerModified);
  VELKO_VISIT(AddBreakPoint);
  VELKO_VISIT(DeleteBreakPoint);
  VELKO_VISIT(ProgramRunning);
  VELKO_VISIT(PascalHighlighter);
  VELKO_VISIT(ActiveDesignForm);
  VELKO_VISIT(SetActiveDesignForm);
  VELKO_VISIT(EnableObjectInspector);
  VELKO_VISIT(ObjectInspectorBounds);
  VELKO_VISIT(MainWindowBounds);
  VELKO_VISIT(EditorWindowBounds);
  VELKO_VISIT(IDECompiler);
  VELKO_VISIT(EnumEngineSymbols);
#undef VELKO_VISIT
}
