// What joins the form designer to the rest of LumoStudio: the designer
// manager's events (field declarations, the project's frames and read-only
// state, the palette's classes and pictures, the IDE's keys), the property
// editors' requests (components, event handlers and their code, selection),
// and the rename of a component, which reaches the module code.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/gui/control_types.h"
#include "studio/inspector/property_editor_hook.h"
#include "studio/inspector/property_editors.h"

class TBitmap;
class TCustomForm;
class TDesignerManager;
class TDesignerHook;
class TMainIDEDesForm;
class TPageModule;

// Makes the designer manager the project's and the code editor's designer:
// designed roots of modules are made, written, kept while no page shows them,
// designed again and closed by Kestal. UnrouteProjectDesign takes it back
// before the manager goes.
void RouteProjectDesign(TDesignerManager* Kestal);
void UnrouteProjectDesign();

// The Name editor of designed components: the old and the new name are kept
// on the main window for the rename of the component in the module code.
class TMyComponentNamePropertyEditor : public TComponentNamePropertyEditor {
 public:
  using TComponentNamePropertyEditor::TComponentNamePropertyEditor;

 protected:
  void Renaming(TComponent* Component, const std::string& NewName) override;
};

class TDesignerGlue {
 public:
  // Assigns the manager's events and the hook's requests. The glue outlives
  // the manager (the main window frees its components first), so it never
  // takes them back.
  explicit TDesignerGlue(TMainIDEDesForm& Form);
  ~TDesignerGlue();
  TDesignerGlue(const TDesignerGlue&) = delete;
  TDesignerGlue& operator=(const TDesignerGlue&) = delete;

  // The designer manager's events.
  void KestalAfterAddComponent(TComponent* Component, TComponent* Root);
  void KestalDeleteComponent(TComponent* Component, TComponent* Root);
  void KestalFormActivate(TComponent* Root, TCustomForm* Form);
  std::string KestalGetClassResurce(const std::string& ClassName);
  TClass KestalGetComponentClass(const std::string& ClassName);
  void KestalGetIcon(TComponent* Source, TBitmap* Bmp);
  bool KestalGetReadOnly(TComponent* Sender);
  bool KestalIsIdeSysKey(Word Key);
  bool KestalIsObjNameExist(const std::string& Name);
  bool KestalIsVisualComponent(TComponent* Component);

  // The property-editor hook's requests.
  void HookGetComponentNames(TClass ClassType, const TPropertyEditorHook::TReportName& Report);
  TComponent* HookGetComponent(const std::string& Name);
  TMethod HookCreateMethod(const std::string& Name, PTypeInfo EventType);
  std::string HookGetMethodName(const TMethod& Method);
  void HookShowMethod(const std::string& Name);
  void HookGetCompatibleMethods(PTypeInfo EventType, const TPropertyEditorHook::TReportName& Report);
  bool HookCompatibleMethodExists(const std::string& Name, PTypeInfo EventType, bool& IsPublished, bool& IsMethod,
                                  bool& IsCompatible);
  bool HookMethodFromLookupRoot(const TMethod& Method);
  void HookComponentRenamed(TComponent* Component);
  void HookSetSelection(const TPersistentSelectionList& Selection);
  void HookGetSelection(TPersistentSelectionList& Selection);

  // The object inspector's callbacks: its selection changed; it changed a value.
  void InspectorSelectPersistents(const TPersistentSelectionList& Selection);
  void InspectorModified();

  // The first designed root of that name (ASCII case ignored); the finder of
  // components of other designed roots while forms load.
  TComponent* FindDesignedComponent(const std::string& Name);
  // The Name editor's path: checks the name, remembers the old and the new
  // name, renames and tells the hook.
  void RenameComponent(TComponent* Component, const std::string& NewName);

 private:
  TPageModule* pageOf(TComponent* Root);
  TDesignerHook* activeDesigner();
  void addField(TPageModule* Page, TComponent* Root, TComponent* Component);
  TMainIDEDesForm& form_;
  TDesignerManager* kestal_;
};
