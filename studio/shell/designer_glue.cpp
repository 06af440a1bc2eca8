/*
 * Joins the designer manager to the project, the code editor and the property editors by filling
 * their callback slots with lambdas. RouteProjectDesign serves the project and the editor's pages;
 * TDesignerGlue takes the manager's events and the hook's requests and turns them into page code
 * edits, palette lookups and inspector updates. A designed root is the common key: pageOf finds
 * its page and FindDesigner its designer, and either may be missing. A rename relies on the old
 * name having been stored on the main window before the component changes.
 */
#include "studio/shell/designer_glue.h"

#include "core/compiler.h"
#include "platform/classes/name_compare.h"
#include "platform/classes/object_text_reader.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/menus.h"
#include "platform/gui/tab_control.h"
#include "project/app_document.h"
#include "studio/designer/component_palette.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/designer_manager.h"
#include "studio/designer/event_placeholders.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/editor_host.h"
#include "studio/editor/event_handler_text.h"
#include "studio/editor/page_module.h"
#include "studio/editor/module_edit_control.h"
#include "studio/inspector/property_editor_hook.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/project_design.h"
#include "studio/shell/project_manager.h"

namespace {
// Visits the whole tree below Parent, each item before its own children. Parent itself is not
// passed to Proc.
void forEachMenuItem(TMenuItem* Parent, const std::function<void(TMenuItem*)>& Proc) {
  for (int i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    Proc(item);
    forEachMenuItem(item, Proc);
  }
}
}  // namespace

// A null Host ends the loop at once and gives nullptr, the same answer as for a host that no
// designer uses, so callers need only one check.
TDesignerHook* designerOfHost(TDesignerManager* Kestal, TComponent* Host) {
  for (int i = 0; Host && i < Kestal->DesignerCount(); ++i)
    if (Kestal->GetDesignerHost(i) == Host) return Kestal->GetDesigner(i);
  return nullptr;
}

void RouteProjectDesign(TDesignerManager* Kestal) {
  // The lambdas below hold the bare Kestal pointer, which is why the slots have to be emptied
  // before the manager is destroyed.
  TProjectDesign& design = ProjectDesign();
  design.SaveRootToText = [Kestal](TComponent* Root) {
    std::string text;
    Kestal->SaveRootToText(Root, text);
    return text;
  };
  design.LoadRootFromText = [Kestal](const std::string& Text, TComponent*& Root, TCustomForm*& Host) {
    Kestal->LoadRootFromText(Text, Root, Host, true);
  };
  design.DesignerOfHost = [Kestal](TComponent* Host) { return designerOfHost(Kestal, Host); };
  design.StartDesigning = [](TDesignerHook* Designer, TComponent*& Root, TCustomForm*& Host) {
    Designer->StartDesigning();
    Root = Designer->GetRoot();
    Host = Designer->Host();
  };
  // The host is shown once so that the data module's tiles are laid out, then
  // the data module waits hidden for a page.
  design.ParkDesigner = [Kestal](TDesignerHook* Designer) {
    // With ActiveRoot cleared, activeDesigner() returns null until some root is made active again.
    Kestal->ActiveHost = nullptr;
    Kestal->ActiveRoot = nullptr;
    Designer->Host()->Show();
    Designer->StopDesigning();
    if (Application) Application->ProcessMessages();
    Designer->Host()->Hide();
  };
  design.ClearDesignerModified = [](TDesignerHook* Designer) { Designer->ClearModified(); };
  design.UpdateGrabHandles = [Kestal] { Kestal->UpdateGrabHandles(); };
  design.CloseAllDesigners = [Kestal] { Kestal->CloseAllDesigners(); };

  TEditorHost& editor = EditorHost();
  editor.DesignerModified = [Kestal](TComponent* Host) {
    TDesignerHook* designer = designerOfHost(Kestal, Host);
    // A host without a designer counts as unmodified.
    return designer && designer->GetModified();
  };
  editor.SetDesignerModified = [Kestal](TComponent* Host, bool Modified) {
    TDesignerHook* designer = designerOfHost(Kestal, Host);
    if (!designer) return;
    if (Modified) designer->Modified();
    else designer->ClearModified();
  };
  // A page closing: a data module of the project stays, hidden and not
  // designing; any other root loses its node's link and its designer.
  editor.ReleaseDesigner = [Kestal](TComponent* Root, TComponent* Host, bool KeepInstance) {
    // The designer is found by Root; Host is needed only for hiding the window when the instance
    // is kept.
    TDesignerHook* designer = Kestal->FindDesigner(Root);
    if (!designer) return;
    if (KeepInstance) {
      designer->StopDesigning();
      if (auto* host = dynamic_cast<TCustomForm*>(Host)) host->Hide();
      return;
    }
    // The project manager drops its link while the designer still exists; after CloseDesigner it
    // would be left holding a pointer to a closed designer.
    if (ProjectManagerForm) ProjectManagerForm->ForgetDesigner(designer);
    Kestal->CloseDesigner(Root);
  };
}

// The project's slots are reset as a whole, but the editor host's are cleared one by one, so its
// other members keep their values. The two ActiveDesignForm slots were filled by the TDesignerGlue
// constructor, not by RouteProjectDesign.
void UnrouteProjectDesign() {
  ProjectDesign() = TProjectDesign{};
  TEditorHost& editor = EditorHost();
  editor.DesignerModified = nullptr;
  editor.SetDesignerModified = nullptr;
  editor.ReleaseDesigner = nullptr;
  editor.ActiveDesignForm = nullptr;
  editor.SetActiveDesignForm = nullptr;
}

// The handlers capture this, so the glue must stay at one address for as long as they can be
// called; copying is deleted for the same reason. The manager comes from Form, so Form.Kestal has
// to exist before the glue is made.
TDesignerGlue::TDesignerGlue(TMainIDEDesForm& Form) : form_(Form), kestal_(Form.Kestal) {
  TDesignerManager& k = *kestal_;
  k.OnAfterAddComponent = [this](TComponent* c, TComponent* r) { KestalAfterAddComponent(c, r); };
  k.OnDeleteComponent = [this](TComponent* c, TComponent* r) { KestalDeleteComponent(c, r); };
  k.OnFormActivate = [this](TComponent* r, TCustomForm* f) { KestalFormActivate(r, f); };
  k.OnGetClassResurce = [this](const std::string& n) { return KestalGetClassResurce(n); };
  k.OnGetComponentClass = [this](const std::string& n) { return KestalGetComponentClass(n); };
  k.OnGetIcon = [this](TComponent* s, TBitmap* b) { KestalGetIcon(s, b); };
  k.OnGetReadOnly = [this](TComponent* s) { return KestalGetReadOnly(s); };
  k.IsIdeSysKey = [this](Word key) { return KestalIsIdeSysKey(key); };
  k.IsObjNameExist = [this](const std::string& n) { return KestalIsObjNameExist(n); };
  k.IsVisualComponent = [this](TComponent* c) { return KestalIsVisualComponent(c); };

  EditorHost().ActiveDesignForm = [this]() -> TObject* { return form_.ActiveDesignForm; };
  // An object that is not a TForm is stored as null by the cast.
  EditorHost().SetActiveDesignForm = [this](TObject* Form) { form_.ActiveDesignForm = dynamic_cast<TForm*>(Form); };

  TPropertyEditorHook* hook = k.GetDesignHook();
  // Without a design hook the constructor ends here, and the global component finder further down
  // is not installed either.
  if (!hook) return;
  using TReport = TPropertyEditorHook::TReportName;
  hook->OnGetComponentNames = [this](TClass c, const TReport& r) { HookGetComponentNames(c, r); };
  hook->OnGetComponent = [this](const std::string& n) { return HookGetComponent(n); };
  hook->OnCreateMethod = [this](const std::string& n, PTypeInfo t) { return HookCreateMethod(n, t); };
  hook->OnGetMethodName = [this](const TMethod& m) { return HookGetMethodName(m); };
  hook->OnShowMethod = [this](const std::string& n) { HookShowMethod(n); };
  hook->OnGetCompatibleMethods = [this](PTypeInfo t, const TReport& r) { HookGetCompatibleMethods(t, r); };
  hook->OnCompatibleMethodExists = [this](const std::string& n, PTypeInfo t, bool& p, bool& m, bool& c) {
    return HookCompatibleMethodExists(n, t, p, m, c);
  };
  hook->OnMethodFromLookupRoot = [this](const TMethod& m) { return HookMethodFromLookupRoot(m); };
  hook->OnSetSelection = [this](const TPersistentSelectionList& s) { HookSetSelection(s); };
  hook->OnGetSelection = [this](TPersistentSelectionList& s) { HookGetSelection(s); };
  hook->AddHandlerComponentRenamed([this](TComponent* c) { HookComponentRenamed(c); });
  OnFindGlobalComponent = [this](std::string_view Name) { return FindDesignedComponent(std::string(Name)); };
}

// The finder is a global whose lambda captures this, so it has to be emptied before the glue is
// gone.
TDesignerGlue::~TDesignerGlue() { OnFindGlobalComponent = nullptr; }

// Null when there is no editor window or no page shows Root. Callers take null to mean that there
// is no module code to update.
TPageModule* TDesignerGlue::pageOf(TComponent* Root) {
  return EditorForm ? EditorForm->FindPageByRoot(Root) : nullptr;
}

// Null while no root is active, so each caller has to check the result.
TDesignerHook* TDesignerGlue::activeDesigner() {
  return kestal_->ActiveRoot ? kestal_->FindDesigner(kestal_->ActiveRoot) : nullptr;
}

// ---------------------------------------------------------------------------
// The manager's events.

void TDesignerGlue::addField(TPageModule* Page, TComponent* Root, TComponent* Component) {
  Page->Editor()->AddComponentField(Root, Component);
}

// Declares a field in the module code for the new component and for the named parts that came with
// it: direct child controls, actions of an action list, and menu items at every depth. The palette
// selection is reset first, even when Component is null or Root has no page.
void TDesignerGlue::KestalAfterAddComponent(TComponent* Component, TComponent* Root) {
  form_.ResetPaletteSelection();
  TPageModule* page = Component ? pageOf(Root) : nullptr;
  if (!page) return;
  addField(page, Root, Component);
  if (auto* w = dynamic_cast<TWinControl*>(Component))
    for (int i = 0; i < w->ControlCount(); ++i) {
      TControl* child = w->Controls(i);
      // A field is declared under the component's name, so nameless children are passed over, and
      // so are sub-components, which are part of their control.
      if (!child->Name().empty() && !child->ComponentStyle().Contains(csSubComponent)) addField(page, Root, child);
    }
  if (auto* list = dynamic_cast<TCustomActionList*>(Component))
    for (int i = 0; i < list->ActionCount(); ++i) {
      TContainedAction* action = list->Actions(i);
      // Registers the designer to be notified when the action is freed, so that it does not go on
      // using a dead action. The menu items below get the same treatment.
      if (TDesignerHook* designer = kestal_->FindDesigner(Root)) action->FreeNotification(designer);
      addField(page, Root, action);
    }
  if (auto* menu = dynamic_cast<TMenu*>(Component))
    forEachMenuItem(menu->Items(), [&](TMenuItem* item) {
      addField(page, Root, item);
      if (TDesignerHook* designer = kestal_->FindDesigner(Root)) item->FreeNotification(designer);
    });
}

// Removes the field of this one component; parts that it contains are not walked here as they are
// on adding.
void TDesignerGlue::KestalDeleteComponent(TComponent* Component, TComponent* Root) {
  if (TPageModule* page = pageOf(Root)) page->Editor()->RemoveComponentField(Root, Component);
}

void TDesignerGlue::KestalFormActivate(TComponent* Root, TCustomForm* Form) {
  // The editor is switched to the root's page before the active form is recorded and the grab
  // handles are refreshed.
  if (EditorForm) EditorForm->ActivatePageOfRoot(Root);
  form_.ActiveDesignForm = dynamic_cast<TForm*>(Form);
  kestal_->UpdateGrabHandles();
}

// An empty string stands for no project manager.
std::string TDesignerGlue::KestalGetClassResurce(const std::string& ClassName) {
  return ProjectManagerForm ? ProjectManagerForm->GetFormTextByClassName(ClassName) : std::string();
}

// Finds the class among the palette buttons by its exact, case-sensitive name. The walk does not
// stop early, so the test of found is what keeps the first match.
TClass TDesignerGlue::KestalGetComponentClass(const std::string& ClassName) {
  TClass found = nullptr;
  ForEachPaletteButton(form_.PageControl1, [&](TComponentButton* b) {
    if (!found && b->ComponentClass && ClassName == b->ComponentClass->name) found = b->ComponentClass;
  });
  return found;
}

// Classes are compared for identity, so a descendant does not get its ancestor's picture. Bmp
// stays as it was when no button has the class.
void TDesignerGlue::KestalGetIcon(TComponent* Source, TBitmap* Bmp) {
  ForEachPaletteButton(form_.PageControl1, [&](TComponentButton* b) {
    if (b->ComponentClass == Source->ClassType()) Bmp->Assign(b->Glyph());
  });
}

// A read-only project decides for all pages; otherwise the active page is asked, whichever
// component the question was about.
bool TDesignerGlue::KestalGetReadOnly(TComponent*) {
  if (ProjectManagerForm && ProjectManagerForm->ReadOnly()) return true;
  TPageModule* page = EditorForm ? EditorForm->ActivePageModule() : nullptr;
  return page && page->GetReadOnly();
}

bool TDesignerGlue::KestalIsIdeSysKey(Word Key) { return Key == 121 || Key == 122 || Key == 123; }

// Looks first at the roots of the open pages, then at the names the project manager knows. Pages
// without a root are skipped. Case is ignored for the roots, so "form1" clashes with "Form1".
bool TDesignerGlue::KestalIsObjNameExist(const std::string& Name) {
  for (int i = 0; EditorForm && i < EditorForm->PageCount(); ++i) {
    TComponent* root = EditorForm->GetPage(i)->Root();
    if (root && SameName(root->Name(), Name)) return true;
  }
  return ProjectManagerForm && ProjectManagerForm->ComponentNameExists(Name);
}

// What counts is a palette button of exactly this class, not descent from a control class.
bool TDesignerGlue::KestalIsVisualComponent(TComponent* Component) {
  bool found = false;
  ForEachPaletteButton(form_.PageControl1,
                       [&](TComponentButton* b) { found = found || b->ComponentClass == Component->ClassType(); });
  return found;
}

// ---------------------------------------------------------------------------
// The hook's requests.

void TDesignerGlue::HookGetComponentNames(TClass ClassType, const TPropertyEditorHook::TReportName& Report) {
  // Components of the lookup root are reported by their bare name, those of other designed roots
  // with the root's name in front: "Query1" against "Data1.Query1". HookGetComponent resolves both
  // forms, so the two methods must keep the same notation. A root is not listed itself, only what
  // it owns.
  TComponent* lookupRoot = kestal_->GetDesignHook()->LookupRoot();
  for (int d = 0; d < kestal_->DesignerCount(); ++d) {
    TComponent* root = kestal_->GetDesignedRoot(d);
    for (int i = 0; i < root->ComponentCount(); ++i) {
      TComponent* c = root->Components(i);
      if (!c->InheritsFrom(ClassType)) continue;
      Report(root == lookupRoot ? c->Name() : root->Name() + "." + c->Name());
    }
  }
}

TComponent* TDesignerGlue::HookGetComponent(const std::string& Name) {
  // The split is at the first dot: in "Data1.Query1" it is at 5, so the root is "Data1" and the
  // component is substr(6), "Query1". An unknown root gives null and the lookup root is not tried
  // instead.
  std::size_t dot = Name.find('.');
  if (dot != std::string::npos) {
    TComponent* root = kestal_->FindRootByName(Name.substr(0, dot));
    return root ? root->FindComponent(Name.substr(dot + 1)) : nullptr;
  }
  TComponent* lookupRoot = kestal_->GetDesignHook()->LookupRoot();
  return lookupRoot ? lookupRoot->FindComponent(Name) : nullptr;
}

// Creates the placeholder that the event property will point to, then the handler's text in the
// module. An empty TMethod is returned when the project is read-only, the event type is not
// supported or no designer is active, and in those cases neither the placeholder nor the code has
// been touched.
TMethod TDesignerGlue::HookCreateMethod(const std::string& Name, PTypeInfo EventType) {
  if (ProjectManagerForm && ProjectManagerForm->ReadOnly()) return {};
  // A missing compiler is reported to the user in the same way as an event type that it does not
  // know.
  if (!IDECompiler || !IDECompiler->FindEventHandlerClass(EventType)) {
    ShowMessage("Обработчик события не поддерживается");
    return {};
  }
  std::size_t dot = Name.find('.');
  // Only the part after the first dot names the method: "Form1.OkClick" gives "OkClick".
  std::string methodName = dot == std::string::npos ? Name : Name.substr(dot + 1);
  TDesignerHook* designer = activeDesigner();
  if (!designer) return {};
  // FindOrCreate allows a name that already has a placeholder to be asked for again. This happens
  // before the page lookup, so a root without a page still gets its method, only without code.
  TMethod method = designer->JITMethods()->FindOrCreate(methodName, EventType)->Method();
  if (TPageModule* page = pageOf(kestal_->GetDesignHook()->LookupRoot())) {
    std::string className = kestal_->GetLookupRootClassName();
    std::string language = ProjectManagerForm ? ProjectManagerForm->ProjectLanguage() : "";
    TEventHandlerText text = BuildEventHandlerText(EventType, methodName, className, language);
    page->Editor()->CreateEventMethod(methodName, className, text.Declaration, text.Implementation);
  }
  return method;
}

std::string TDesignerGlue::HookGetMethodName(const TMethod& Method) {
  // An unassigned event has null Data and reads as an empty name without a placeholder lookup.
  TJITMethod* placeholder = Method.Data ? PlaceholderOf(Method) : nullptr;
  return placeholder ? placeholder->Name() : std::string();
}

void TDesignerGlue::HookShowMethod(const std::string& Name) {
  if (TPageModule* page = pageOf(kestal_->GetDesignHook()->LookupRoot()))
    page->Editor()->ShowMethodBody(Name, kestal_->GetLookupRootClassName());
}

void TDesignerGlue::HookGetCompatibleMethods(PTypeInfo EventType, const TPropertyEditorHook::TReportName& Report) {
  TDesignerHook* designer = activeDesigner();
  for (int i = 0; designer && i < designer->JITMethods()->Count(); ++i) {
    TJITMethod* m = designer->JITMethods()->Items(i);
    // Event types match only when their type info is the same; an equal parameter list in another
    // type is not enough.
    if (m->TypeData() == EventType) Report(m->Name());
  }
}

bool TDesignerGlue::HookCompatibleMethodExists(const std::string& Name, PTypeInfo EventType, bool& IsPublished,
                                               bool& IsMethod, bool& IsCompatible) {
  // The flags are cleared first, so they have defined values also when no method is found.
  IsPublished = IsMethod = IsCompatible = false;
  TDesignerHook* designer = activeDesigner();
  TJITMethod* m = designer ? designer->JITMethods()->Find(Name) : nullptr;
  if (!m) return false;
  IsPublished = IsMethod = true;
  // A method of that name with another event type still returns true, with IsCompatible false, so
  // the caller can tell a wrong type from a free name.
  IsCompatible = m->TypeData() == EventType;
  return true;
}

bool TDesignerGlue::HookMethodFromLookupRoot(const TMethod& Method) { return Method.Data != nullptr; }

// Runs after the component has its new name. The owner chain is climbed to the topmost owner,
// because pages are found by root and not by component.
void TDesignerGlue::HookComponentRenamed(TComponent* Component) {
  if (kestal_->ObjInspector()) kestal_->ObjInspector()->FillComponentList();
  TComponent* root = Component;
  while (root->Owner()) root = root->Owner();
  TPageModule* page = pageOf(root);
  if (!page) return;
  // The new name is read from the component itself. The old one can no longer be found there and
  // must already be in OldComponentName, put there by Renaming or RenameComponent.
  form_.NewComponentName = Component->Name();
  // A root that is hosted by a separate form shows its name in that form's caption; a form that is
  // its own host keeps the caption it was given.
  if (page->HostForm != root)
    if (auto* host = dynamic_cast<TCustomForm*>(page->HostForm)) host->SetCaption(root->Name());
  page->Editor()->RenameComponent(Component, form_.NewComponentName, form_.OldComponentName);
}

void TDesignerGlue::HookSetSelection(const TPersistentSelectionList& Selection) {
  if (kestal_->ObjInspector()) kestal_->ObjInspector()->SetSelection(Selection);
}

void TDesignerGlue::HookGetSelection(TPersistentSelectionList& Selection) {
  // Items are appended, so whatever Selection already holds stays in front of them.
  if (TDesignerHook* designer = activeDesigner())
    for (int i = 0; i < designer->Selection()->Count(); ++i) Selection.push_back(designer->Selection()->Items(i));
}

void TDesignerGlue::InspectorSelectPersistents(const TPersistentSelectionList& Selection) {
  // Only the first entry is tested; an empty selection, or one that starts with something other
  // than a component, leaves the designer's selection alone.
  if (!Selection.empty() && dynamic_cast<TComponent*>(Selection.front())) kestal_->SelectPersistents(Selection);
}

void TDesignerGlue::InspectorModified() {
  // A value changed in the inspector changes the design shown there: its page
  // is saved with the rest.
  TPropertyEditorHook* hook = kestal_->GetDesignHook();
  TDesignerHook* designer = hook && hook->LookupRoot() ? kestal_->FindDesigner(hook->LookupRoot()) : nullptr;
  // Used when the hook has no lookup root or that root has no designer.
  if (!designer) designer = activeDesigner();
  if (designer) designer->Modified();
  // Waiting messages are handled first, so the handles are placed after any changes those messages
  // make.
  if (Application) Application->ProcessMessages();
  kestal_->UpdateGrabHandles();
}

TComponent* TDesignerGlue::FindDesignedComponent(const std::string& Name) {
  for (int d = 0; d < kestal_->DesignerCount(); ++d)
    if (SameName(kestal_->GetDesignedRoot(d)->Name(), Name)) return kestal_->GetDesignedRoot(d);
  return nullptr;
}

void TMyComponentNamePropertyEditor::Renaming(TComponent* Component, const std::string& NewName) {
  // Must run while the component still has its old name, as that is what Name() is read for.
  // Without a main window there is nowhere to keep the names.
  if (!MainIDEDesForm || !Component) return;
  MainIDEDesForm->OldComponentName = Component->Name();
  MainIDEDesForm->NewComponentName = NewName;
}

void TDesignerGlue::RenameComponent(TComponent* Component, const std::string& NewName) {
  // Checked before anything is stored, so a name refused by an exception changes neither the
  // component nor the remembered names.
  CheckComponentName(NewName);
  form_.OldComponentName = Component->Name();
  form_.NewComponentName = NewName;
  Component->SetName(NewName);
  // Reaches HookComponentRenamed through the handler added in the constructor, and from there the
  // module code; both names must be stored by now.
  if (TPropertyEditorHook* hook = kestal_->GetDesignHook()) hook->ComponentRenamed(Component);
}
