/*
 * Checks that the parts of the program have been joined, by testing whether each hook, event or
 * registry is set, without calling any of them. One visitor receives a name and a flag from every
 * check and keeps the names whose flag is false. The flags show the state at the moment of the
 * call, so the check belongs after the main window's wiring; run earlier, it would name
 * connections that are still to be made. The report prints the collected names in debug builds.
 */
#include "studio/shell/startup_wiring.h"

#include <iostream>

#include "platform/classes/object_text_reader.h"
#include "platform/gui/designer_slot.h"
#include "platform/gui/tab_control.h"
#include "platform/link/simple_ipc_server.h"
#include "studio/designer/designer_manager.h"
#include "studio/designer/sql_design_link.h"
#include "studio/editor/editor_host.h"
#include "studio/inspector/object_inspector.h"
#include "studio/inspector/property_editor_hook.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/project_design.h"
#include "studio/shell/project_manager.h"

// Names come back in the order they are checked, and an empty vector means nothing is missing.
// When a whole object is absent, its own name stands for all its events: without the designer
// manager the result holds "Kestal" once and no "Kestal.On..." entries.
std::vector<std::string> UnassignedStartupHooks(TMainIDEDesForm& Form) {
  std::vector<std::string> missing;
  auto visit = [&](const char* Name, bool Assigned) {
    // The name is copied into a string, so the pointer has to be valid only during the call.
    if (!Assigned) missing.emplace_back(Name);
  };
  // These two pass their hooks to the visitor themselves. The events below are listed by hand, so
  // a new one must be added here to be checked.
  EditorHost().ForEachHook(visit);
  ProjectDesign().ForEachHook(visit);

  // The designer manager's events: all but the double click, which the
  // program leaves to the designer.
  if (TDesignerManager* k = Form.Kestal) {
    visit("Kestal.OnAfterAddComponent", bool(k->OnAfterAddComponent));
    visit("Kestal.OnDeleteComponent", bool(k->OnDeleteComponent));
    visit("Kestal.OnFormActivate", bool(k->OnFormActivate));
    visit("Kestal.OnGetClassResurce", bool(k->OnGetClassResurce));
    visit("Kestal.OnGetComponentClass", bool(k->OnGetComponentClass));
    visit("Kestal.OnGetIcon", bool(k->OnGetIcon));
    visit("Kestal.OnGetReadOnly", bool(k->OnGetReadOnly));
    visit("Kestal.IsIdeSysKey", bool(k->IsIdeSysKey));
    visit("Kestal.IsObjNameExist", bool(k->IsObjNameExist));
    visit("Kestal.IsVisualComponent", bool(k->IsVisualComponent));
    visit("Kestal.ObjInspector", k->ObjInspector() != nullptr);
    TPropertyEditorHook* hook = k->GetDesignHook();
    visit("Kestal.DesignHook", hook != nullptr);
    // The hook's events can be read only when it exists; otherwise "Kestal.DesignHook" alone is
    // reported.
    if (hook) {
      visit("DesignHook.OnGetComponentNames", bool(hook->OnGetComponentNames));
      visit("DesignHook.OnGetComponent", bool(hook->OnGetComponent));
      visit("DesignHook.OnCreateMethod", bool(hook->OnCreateMethod));
      visit("DesignHook.OnGetMethodName", bool(hook->OnGetMethodName));
      visit("DesignHook.OnShowMethod", bool(hook->OnShowMethod));
      visit("DesignHook.OnGetCompatibleMethods", bool(hook->OnGetCompatibleMethods));
      visit("DesignHook.OnCompatibleMethodExists", bool(hook->OnCompatibleMethodExists));
      visit("DesignHook.OnMethodFromLookupRoot", bool(hook->OnMethodFromLookupRoot));
      visit("DesignHook.OnSetSelection", bool(hook->OnSetSelection));
      visit("DesignHook.OnGetSelection", bool(hook->OnGetSelection));
    }
  } else {
    visit("Kestal", false);
  }
  if (TObjectInspectorDlg* inspector = Form.ObjectInspector) {
    visit("ObjectInspector.OnSelectPersistentsInOI", bool(inspector->OnSelectPersistentsInOI));
    visit("ObjectInspector.OnModified", bool(inspector->OnModified));
    visit("ObjectInspector.OnEventsModified", bool(inspector->OnEventsModified));
  } else {
    visit("ObjectInspector", false);
  }
  // This window is reached through a global pointer, not through Form.
  if (TProjectManagerForm* project = ProjectManagerForm) {
    visit("ProjectManagerForm.OnNodesChanged", bool(project->OnNodesChanged));
    visit("ProjectManagerForm.OnExpandNode", bool(project->OnExpandNode));
    visit("ProjectManagerForm.OnCaptionChanged", bool(project->OnCaptionChanged));
    visit("ProjectManagerForm.OnHistoryChanged", bool(project->OnHistoryChanged));
    visit("ProjectManagerForm.OnClearBreakPoints", bool(project->OnClearBreakPoints));
  } else {
    visit("ProjectManagerForm", false);
  }
  // The server is tested before its event is read, so a missing server and a missing handler give
  // the same name.
  visit("DebugServer.OnMessage", Form.DebugServer && bool(Form.DebugServer->OnMessage));
  visit("OnFindGlobalComponent", bool(OnFindGlobalComponent));
  visit("OnGetDesignerForComponent", bool(OnGetDesignerForComponent));
  visit("SqlDesignLink", SqlDesignLink() != nullptr);
  // A page control without pages counts as unassigned, just like a missing one.
  visit("component palette", Form.PageControl1 && Form.PageControl1->PageCount() > 0);
  return missing;
}

// The attribute keeps release builds free of a warning, since the body that uses Form is then
// empty.
void ReportUnassignedStartupHooks([[maybe_unused]] TMainIDEDesForm& Form) {
#ifndef NDEBUG
  for (const std::string& name : UnassignedStartupHooks(Form))
    std::cerr << "LumoStudio start-up: " << name << " is not assigned\n";
#endif
}
