/*
 * Creates, loads, shows and closes designed roots, and keeps the property inspector in step with
 * the designer being worked in. A root (form, data module or frame) enters through a New method or
 * LoadRootFromText; attachDesigner pairs it with a host form and a TDesignerHook, and freeDesigner
 * later takes all three apart. PublishSelection records the active host and root, and the editing
 * commands go to the designer found through that host. Changes of components come back through
 * handlers on the shared designHook_. A root has to be attached before its text is read, because
 * event names are bound to the method list handed to its designer.
 */
#include "studio/designer/designer_manager.h"

#include <algorithm>

#include "platform/classes/data_module.h"
#include "platform/classes/name_compare.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/publish.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/form.h"
#include "platform/gui/widget_set.h"
#include "project/designed_frame.h"
#include "studio/designer/component_editors.h"
#include "studio/designer/design_info.h"
#include "studio/designer/design_popup_menu.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/event_placeholders.h"
#include "studio/designer/non_visual.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TDesignerManager, TComponent, nullptr)
VELKO_CLASS_DEFINE(EDesignerError, Exception, nullptr)

namespace {
// The position of each name is the number of its enum value, so the order here has to follow the
// declaration of TMoveObjectMethod.
constexpr const char* moveObjectMethodNames[] = {"movKontur", "movObject"};
}  // namespace
constinit const TTypeInfo TI_TMoveObjectMethod = EnumTypeInfo("TMoveObjectMethod", moveObjectMethodNames);

VELKO_PUBLISH(TDesignerManager) {
  using namespace Published;
  using M = TDesignerManager;
  // The Property entries go through their setters, so a step or grid setting changed this way also
  // redraws the open designers. The Field entries are written straight into the members and take
  // effect when the next host form is created. The strings are the outward names of the settings
  // and must keep their spelling, NewDesignWdith included, for values stored under them to be
  // found again.
  P.List({Property("GridStep", &TI_LongInt, &M::GridStep, &M::SetGridStep),
          Field("NewDesignPosTop", &TI_LongInt, &M::NewDesignPosTop),
          Field("NewDesignPosLeft", &TI_LongInt, &M::NewDesignPosLeft),
          Field("NewDesignWdith", &TI_LongInt, &M::NewDesignWdith),
          Field("NewDesignHeight", &TI_LongInt, &M::NewDesignHeight),
          Property("ShowHints", &TI_Boolean, &M::ShowHints, &M::SetShowHints),
          Property("MoveObjectMethod", &TI_TMoveObjectMethod, &M::MoveObjectMethod, &M::SetMoveObjectMethod),
          Property("ShowGrid", &TI_Boolean, &M::ShowGrid, &M::SetShowGrid),
          Property("ControlKeyMove", &TI_TShiftStateEnum, &M::ControlKeyMove, &M::SetControlKeyMove),
          Property("ControlKeyResize", &TI_TShiftStateEnum, &M::ControlKeyResize, &M::SetControlKeyResize),
          Property("FirstSelectThenDrag", &TI_Boolean, &M::FirstSelectThenDrag, &M::SetFirstSelectThenDrag)});
}

TDesignerManager::TDesignerManager(TComponent* AOwner) : TComponent(AOwner) {
  PopupMenu = new TDesignPopupMenu(this);
  // A manager that is itself being designed gets its menu but no hook, so it does not take over
  // the global one. This is why designHook_ is tested for null in so many places below.
  if (ComponentState().Contains(csDesigning)) return;
  designHook_ = std::make_unique<TPropertyEditorHook>();
  GlobalDesignHook = designHook_.get();
  // Both handlers capture this, so their ids are kept and the destructor takes them off again.
  addedHandlerId_ =
      designHook_->AddHandlerPersistentAdded([this](TPersistent* p, bool select) { hookPersistentAdded(p, select); });
  deletingHandlerId_ =
      designHook_->AddHandlerPersistentDeleting([this](TPersistent* p) { hookPersistentDeleting(p); });
  OnGetDesignerForComponent = [this](TPersistent* p) -> TIDesigner* { return GetComponentDesigner(p); };
}

// The designers are closed while designHook_ still exists, because freeDesigner asks it for the
// lookup root. With active_ already false, CloseAllDesigners also leaves the manager inactive at
// its end.
TDesignerManager::~TDesignerManager() {
  active_ = false;
  CloseAllDesigners();
  if (designHook_) {
    designHook_->RemoveHandlerPersistentAdded(addedHandlerId_);
    designHook_->RemoveHandlerPersistentDeleting(deletingHandlerId_);
    // The global pointer is cleared only if it still points to this manager's hook; one installed
    // by another manager stays.
    if (GlobalDesignHook == designHook_.get()) GlobalDesignHook = nullptr;
    // The function captures this and would otherwise outlive the object it calls.
    OnGetDesignerForComponent = nullptr;
  }
}

void TDesignerManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The menu can be freed before the manager, and ShowContextMenu relies on the null to notice it.
  if (Operation == opRemove && AComponent == PopupMenu) PopupMenu = nullptr;
}

// ---------------------------------------------------------------------------
// Naming, hosts, attaching.

bool TDesignerManager::isRootNameUsed(const std::string& Name) {
  // Only roots open in a designer are known here; names of roots that are not open have to come
  // from the IsObjNameExist callback, which may be unset.
  for (TDesignerHook* d : Designers)
    if (SameName(d->GetRoot()->Name(), Name)) return true;
  return IsObjNameExist && IsObjNameExist(Name);
}

// Counts up from 1 and takes the first free number: with the base Form and the names Form1 and
// Form3 in use, the root becomes Form2. If all 1000 candidates are taken, the root keeps the name
// it had.
void TDesignerManager::setUniqueRootName(TComponent* Root, const std::string& ClassName) {
  std::string base = ClassNameToComponentName(ClassName);
  for (int i = 1; i <= 1000; ++i) {
    std::string candidate = base + std::to_string(i);
    if (!isRootNameUsed(candidate)) return Root->SetName(candidate);
  }
}

TCustomForm* TDesignerManager::createHostForm() {
  auto* host = new TForm(nullptr);
  host->SetVisible(false);
  host->SetBounds(NewDesignPosLeft, NewDesignPosTop, NewDesignWdith, NewDesignHeight);
  return host;
}

// A form is its own host, while a data module or frame gets a separate one. Methods passes into
// this method's hands in every case: a new designer takes it over, otherwise it is deleted, so the
// caller must not free it. The host is set before the root because a form root is represented by
// the host.
TCustomForm* TDesignerManager::attachDesigner(TComponent* Root, TJITMethods* Methods) {
  auto* host = dynamic_cast<TCustomForm*>(Root);
  if (!host) {
    host = createHostForm();
    host->SetCaption(Root->Name());
  }
  auto* designer = dynamic_cast<TDesignerHook*>(host->Designer());
  if (!designer) designer = new TDesignerHook(this, Methods);
  else delete Methods;  // an existing designer keeps its own methods
  host->SetDesigner(designer);
  designer->SetHost(host);
  designer->SetRoot(Root);
  Designers.push_back(designer);
  return host;
}

TCustomForm* TDesignerManager::NewForm() {
  TForm* form;
  {
    // The scope covers just the constructor, so the root is created as a designed component and
    // the calls after the block run outside it.
    TDesignCreation design;
    form = new TForm(nullptr);
  }
  form->SetVisible(false);
  form->SetBounds(NewDesignPosLeft, NewDesignPosTop, NewDesignWdith, NewDesignHeight);
  setUniqueRootName(form, "TForm");
  form->SetCaption(form->Name());
  attachDesigner(form, new TJITMethods);
  return form;
}

void TDesignerManager::NewDataModule(TDataModule*& DataModule, TCustomForm*& Host) {
  {
    TDesignCreation design;
    DataModule = new TDataModule(nullptr);
  }
  setUniqueRootName(DataModule, "TDataModule");
  Host = attachDesigner(DataModule, new TJITMethods);
  // The host's place and size are kept in the module itself, since it has no window of its own.
  // PlaceRootOnHost reads them back when the module is loaded again.
  DataModule->DesignOffset = TPoint{Host->Left(), Host->Top()};
  DataModule->DesignSize = TPoint{Host->Width(), Host->Height()};
  Host->SetCaption(DataModule->Name());
  Host->SetColor(TColor(0xFFFFFF));
}

void TDesignerManager::NewFrame(TZoFrame*& Frame, TCustomForm*& Host) {
  {
    TDesignCreation design;
    Frame = new TZoFrame(nullptr);
  }
  // This size is only a start. Once the frame has its parent it is stretched to the host's client
  // area, and just the left and top of 0 remain.
  Frame->SetBounds(0, 0, 500, 400);
  setUniqueRootName(Frame, "TFrame");
  Host = attachDesigner(Frame, new TJITMethods);
  Frame->SetParent(Host);
  Frame->SetBounds(Frame->Left(), Frame->Top(), Host->ClientWidth(), Host->ClientHeight());
  Host->SetCaption(Frame->Name());
}

void TDesignerManager::ShowForm(TCustomForm* Form) {
  // Showing a form may move or resize it, so the designed bounds are taken before and put back
  // after.
  TRect bounds = Form->BoundsRect();
  Form->Show();
  Form->BringToFront();
  Form->SetBoundsRect(bounds);
}

// Gives a loaded data module or frame its place: the frame fills the host's client area, the
// module hands its stored offset and size to the host. A form is its own host and is left alone.
void TDesignerManager::PlaceRootOnHost(TComponent* Root, TCustomForm* Host) {
  if (auto* frame = dynamic_cast<TFrame*>(Root)) {
    frame->SetBounds(frame->Left(), frame->Top(), Host->ClientWidth(), Host->ClientHeight());
    frame->SetParent(Host);
    if (auto* designer = dynamic_cast<TDesignerHook*>(Host->Designer())) designer->RefreshTiles();
  } else if (auto* module = dynamic_cast<TDataModule*>(Root)) {
    Host->SetCaption(module->Name());
    Host->SetColor(TColor(0xFFFFFF));
    Host->SetBounds(module->DesignOffset.X, module->DesignOffset.Y, module->DesignSize.X, module->DesignSize.Y);
  } else {
    return;
  }
  for (int i = 0; i < Root->ComponentCount(); ++i) {
    TComponent* c = Root->Components(i);
    // These components belong to the root and not to the host, so the host has to ask for notice
    // of their removal. Tiles are left out because they only stand for a component.
    if (!dynamic_cast<TNonVisual*>(c)) Host->FreeNotification(c);
  }
}

// ---------------------------------------------------------------------------
// Object text.

void TDesignerManager::WriteMethodProperty(TObject*, PPropInfo, const TMethod& Value, std::string& MethodName,
                                           bool& Handled) {
  // Handled stays false for an unset event and for a method that is no placeholder, which leaves
  // the decision to the writer. For a placeholder the name is written, and readRoot turns that
  // name back into a placeholder.
  Handled = false;
  if (!Value.Data) return;
  TJITMethod* placeholder = PlaceholderOf(Value);
  if (!placeholder) return;
  MethodName = placeholder->Name();
  Handled = true;
}

void TDesignerManager::SaveRootToText(TComponent* Root, std::string& Text) {
  TObjectTextWriter writer;
  writer.OnWriteMethodProperty = [this](TObject* i, PPropInfo p, const TMethod& v, std::string& n, bool& h) {
    WriteMethodProperty(i, p, v, n, h);
  };
  Text = writer.WriteRootComponent(Root);
}

// Reads Text into the given Root with handlers for events, nested frames and main menus.
// ReadJITMethods must already be the list owned by Root's designer, because the placeholders made
// here have to live as long as the design.
TComponent* TDesignerManager::readRoot(const std::string& Text, TComponent* Root) {
  TObjectTextReader reader;
  reader.OnSetMethodProperty = [this](TObject* instance, PPropInfo prop, const std::string& name, bool& handled) {
    handled = true;
    // Designed code does not run, so the event is pointed at a placeholder that carries the name
    // and the event's type.
    TJITMethod* placeholder = ReadJITMethods->FindOrCreate(name, prop->PropType);
    SetMethodProp(instance, prop, placeholder->Method());
  };
  reader.OnReadStringProperty = [this](TObject* instance, PPropInfo prop, std::string& content) {
    auto* frame = dynamic_cast<TZoFrame*>(instance);
    // The root frame has no owner, so the test of Owner lets only frames placed inside the root
    // pass. For these the class name just read is exchanged for that class's text, which is then
    // loaded into the frame.
    if (!frame || !frame->Owner() || !SameName(prop->Name, "VirtualClassName") || !OnGetClassResurce) return;
    std::string text = OnGetClassResurce(content);
    if (!text.empty()) LoadNestedFrame(text, frame);
  };
  reader.OnAncestorNotFound = [](const std::string& name, TClass, TComponent*&) { ShowMessage(name); };
  // Only takes a note and leaves the creation to the reader. The form's bounds at this moment are
  // those from before the menu exists; with several main menus the last note counts.
  reader.OnCreateComponent = [this, Root](TClass cls, TComponent*&) {
    auto* form = dynamic_cast<TCustomForm*>(Root);
    if (form && cls && cls->ClassNameIs("TMainMenu"))
      MenuFormBounds = {form->Left(), form->Top(), form->Width(), form->Height()};
  };
  return reader.ReadRootComponent(Text, Root);
}

// Builds root, host and designer first and fills them from the text afterwards. Text without a
// name or class in its header is ignored, and Root and Host then keep their old values. They are
// also assigned only after a successful read, so a caller never receives a root that was closed
// again on failure.
void TDesignerManager::LoadRootFromText(const std::string& Text, TComponent*& Root, TCustomForm*& Host, bool Prepare) {
  std::string name, className;
  ReadObjectTextHeader(Text, name, className);
  if (name.empty() || className.empty()) return;
  // The class is settled before anything is created, so the exception for an unknown class leaves
  // nothing to clean up.
  TComponent* (*create)(TComponent*) = nullptr;
  if (className == "TForm") create = [](TComponent* o) -> TComponent* { return new TForm(o); };
  else if (className == "TDataModule") create = [](TComponent* o) -> TComponent* { return new TDataModule(o); };
  else if (className == "TZoFrame") create = [](TComponent* o) -> TComponent* { return new TZoFrame(o); };
  else if (className == "TFrame") create = [](TComponent* o) -> TComponent* { return new TFrame(o); };
  else throw EDesignerError("Class \"" + className + "\" cannot be designed");

  ReadJITMethods = new TJITMethods;
  TComponent* root;
  {
    TDesignCreation design;
    root = create(nullptr);
  }
  TCustomForm* host = attachDesigner(root, ReadJITMethods);
  // Nothing of a text that cannot be read stays behind.
  TScopeExit closeUnread([&] {
    // The list belongs to the designer and is deleted with it, so the pointer is dropped before
    // the designer is closed.
    ReadJITMethods = nullptr;
    CloseDesigner(root);
  });
  root->SetName(name);
  // Cleared so that a note from an earlier form is not applied to this one.
  MenuFormBounds = {};
  readRoot(Text, root);
  closeUnread.Dismiss();
  // Making a main menu while reading may change the window's size; the bounds
  // it had then are put back.
  const std::array<int, 4> now{host->Left(), host->Top(), host->Width(), host->Height()};
  // For example, a form noted as {50, 60, 400, 300} whose height is 320 after reading gets its 300
  // back. Without a main menu the note is still all zeros and nothing is changed.
  if (MenuFormBounds[0] > 0 && MenuFormBounds != now) {
    host->SetLeft(MenuFormBounds[0]);
    host->SetTop(MenuFormBounds[1]);
    host->SetHeight(MenuFormBounds[3]);
    host->SetWidth(MenuFormBounds[2]);
  }
  Root = root;
  Host = host;
  // Without Prepare the caller gets the bare root and host: no placing, no tiles and no selection.
  if (!Prepare) return;
  PlaceRootOnHost(root, host);
  auto* designer = FindDesigner(root);
  designer->CreateNonVisualTiles();
  designer->SelectHost();
  // Comes last, so that nothing done while loading counts as a change by the user.
  designer->ClearModified();
}

// With a frame given, the text fills it but its bounds and alignment stay as the outer design set
// them. With a null Frame a new one is created, owned by the current lookup root, and it keeps the
// bounds from the text. The reader here has no string handler, so a VirtualClassName inside this
// text does not load a further frame.
void TDesignerManager::LoadNestedFrame(const std::string& Text, TZoFrame*& Frame) {
  const bool given = Frame != nullptr;
  TRect bounds;
  TAlign align = alNone;
  if (given) {
    bounds = Frame->BoundsRect();
    align = Frame->Align();
  } else {
    Frame = new TZoFrame(designHook_ ? designHook_->LookupRoot() : nullptr);
  }
  TObjectTextReader reader;
  // The outer design never binds the events of a frame placed in it.
  reader.OnSetMethodProperty = [](TObject*, PPropInfo, const std::string&, bool& handled) { handled = true; };
  reader.ReadRootComponent(Text, Frame);
  // The outer form decides where the frame sits.
  if (given) {
    // Alignment goes first, so that the saved bounds are the last word on the position.
    Frame->SetAlign(align);
    Frame->SetBoundsRect(bounds);
  }
}

void TDesignerManager::LoadComponentFromText(const std::string& Text, TComponent* Component) {
  TObjectTextReader reader;
  reader.ReadRootComponent(Text, Component);
}

// ---------------------------------------------------------------------------
// Designers.

TComponent* TDesignerManager::FindRootByName(const std::string& Name) {
  for (TDesignerHook* d : Designers)
    if (SameName(d->GetRoot()->Name(), Name)) return d->GetRoot();
  return nullptr;
}

TDesignerHook* TDesignerManager::FindDesigner(TComponent* Root) {
  for (TDesignerHook* d : Designers)
    if (d->GetRoot() == Root) return d;
  return nullptr;
}

TComponent* TDesignerManager::GetDesignedRoot(int Index) { return GetDesigner(Index)->GetRoot(); }
// An index outside the list throws. Closing a designer moves the later ones down by one, so
// indexes must not be kept across a close.
TDesignerHook* TDesignerManager::GetDesigner(int Index) { return Designers.at(size_t(Index)); }
TCustomForm* TDesignerManager::GetDesignerHost(int Index) { return GetDesigner(Index)->Host(); }

// The order matters. The inspector lets go of the root while it still exists, the entry leaves the
// list before anything is deleted, and the host is detached so that it sends no more messages to a
// designer about to go. A form root is the same object as its host and is therefore deleted only
// once.
void TDesignerManager::freeDesigner(int Index) {
  TDesignerHook* designer = Designers.at(size_t(Index));
  TComponent* root = designer->GetRoot();
  TCustomForm* host = designer->Host();
  if (designHook_ && root == designHook_->LookupRoot()) PublishSelection(nullptr, nullptr, nullptr);
  Designers.erase(Designers.begin() + Index);
  host->SetDesigner(nullptr);
  if (root != host) delete root;  // the manager owns the designed root, its host form and designer
  delete host;                    // the manager owns the designed root, its host form and designer
  delete designer;                // the manager owns the designed root, its host form and designer
}

void TDesignerManager::CloseDesigner(TComponent* Root) {
  // Returns at the first match, because freeDesigner has just changed the list being walked. A
  // root without a designer is ignored.
  for (size_t i = 0; i < Designers.size(); ++i)
    if (Designers[i]->GetRoot() == Root) return freeDesigner(int(i));
}

void TDesignerManager::CloseAllDesigners() {
  bool wasActive = active_;
  SetActive(false);
  while (!Designers.empty()) freeDesigner(0);
  SetActive(wasActive);
}

// Goes one step up: a tile stands for its component, and a component for its owner. A component
// without an owner is taken to be a root itself. If the result is not a root in the list, the
// answer is null.
TDesignerHook* TDesignerManager::GetComponentDesigner(TPersistent* Persistent) {
  auto* component = dynamic_cast<TComponent*>(Persistent);
  if (!component) return nullptr;
  if (auto* tile = dynamic_cast<TNonVisual*>(component)) component = tile->Component();
  if (component && component->Owner()) component = component->Owner();
  return component ? FindDesigner(component) : nullptr;
}

// ---------------------------------------------------------------------------
// Selection and the inspector.

TPersistentSelectionList TDesignerManager::inspectorSelectionOf(TDesignerSelections* Selection) {
  TPersistentSelectionList list;
  for (int i = 0; i < Selection->Count(); ++i) {
    TComponent* item = Selection->Items(i);
    if (item == ActiveHost && ActiveRoot) item = ActiveRoot;
    else if (auto* tile = dynamic_cast<TNonVisual*>(item)) item = tile->Component();
    list.push_back(item);
  }
  return list;
}

// With a Root, makes its designer the active one and passes the selection on to the inspector; a
// null Root empties the inspector and leaves no active designer. A null Selection with a Root
// changes the active designer but not what the inspector shows.
void TDesignerManager::PublishSelection(TComponent* Root, TDesignerSelections* Selection, TCustomForm* Host) {
  if (Root) {
    // Set before the selection is translated, since inspectorSelectionOf compares against both.
    ActiveHost = Host;
    ActiveRoot = Root;
    if (designHook_) designHook_->SetLookupRoot(Root);
    ControlSelected = false;
    for (int i = 0; Selection && i < Selection->Count(); ++i)
      if (dynamic_cast<TControl*>(Selection->Items(i)) && !dynamic_cast<TNonVisual*>(Selection->Items(i)))
        ControlSelected = true;
    if (objInspector_ && Selection) objInspector_->SetSelection(inspectorSelectionOf(Selection));
    return;
  }
  ControlSelected = false;
  if (designHook_) designHook_->SetLookupRoot(nullptr);
  if (objInspector_) {
    objInspector_->SetSelection({});
    objInspector_->RefreshSelection();
  }
  ActiveHost = nullptr;
  ActiveRoot = nullptr;
}

// The active designer is the one whose selection was published last. Null means there is none, and
// the commands that use this then do nothing.
TDesignerHook* TDesignerManager::activeDesigner() {
  return ActiveHost ? dynamic_cast<TDesignerHook*>(ActiveHost->Designer()) : nullptr;
}

// The way back from the inspector: a root becomes its host and a non-visual component becomes its
// tile, the reverse of inspectorSelectionOf. The list should name each object once, because Add
// takes out an item that is already listed among several.
void TDesignerManager::SelectPersistents(const TPersistentSelectionList& Selection) {
  TDesignerHook* designer = activeDesigner();
  if (!objInspector_ || !designer) return;
  // Publishing sets the inspector's selection, which may call back here. An equal selection ends
  // that circle.
  if (inspectorSelectionOf(designer->Selection()) == Selection) return;
  designer->Selection()->Clear();
  for (TPersistent* p : Selection) {
    TComponent* item = dynamic_cast<TComponent*>(p);
    if (!item) continue;
    if (item == designer->GetRoot()) item = designer->Host();
    else if (!dynamic_cast<TControl*>(item)) item = TNonVisual::TileOf(item);
    if (item) designer->Selection()->Add(item);
  }
  // If no object of a filled list has an item in this designer, nothing is published and the
  // inspector keeps what it shows. An empty list goes on and clears the selection.
  if (designer->Selection()->Count() == 0 && !Selection.empty()) return;
  designer->DrawGrabHandles();
  PublishSelection(designer->GetRoot(), designer->Selection(), designer->Host());
}

void TDesignerManager::UpdateGrabHandles() {
  if (TDesignerHook* designer = activeDesigner()) designer->DrawGrabHandles();
}

void TDesignerManager::SelectOnlyComponent(TComponent* Component) {
  if (TDesignerHook* designer = activeDesigner()) designer->SelectOnlyThisComponent(Component);
}

// The class name is derived from the root's name: a root named Form1 gives TForm1. Without a
// lookup root the answer is just T.
std::string TDesignerManager::GetLookupRootClassName() {
  TComponent* root = designHook_ ? designHook_->LookupRoot() : nullptr;
  return "T" + (root ? root->Name() : std::string());
}

void TDesignerManager::hookPersistentAdded(TPersistent* APersistent, bool Select) {
  auto* component = dynamic_cast<TComponent*>(APersistent);
  // The hook reports every added object, but only components owned directly by the root being
  // edited count. The comparison also needs an owner, since both sides could be null.
  if (!component || !component->Owner() || component->Owner() != designHook_->LookupRoot()) return;
  // Does for a single new component what PlaceRootOnHost does for those already there when a root
  // is loaded.
  if (ActiveHost) ActiveHost->FreeNotification(component);
  DoAfterAddComponent(component, component->Owner());
  // Selecting comes after the inspector's component list has been refilled and the callback has
  // run, so both already know the component.
  if (Select) SelectOnlyComponent(component);
}

void TDesignerManager::hookPersistentDeleting(TPersistent* APersistent) {
  auto* component = dynamic_cast<TComponent*>(APersistent);
  if (!component || !component->Owner() || component->Owner() != designHook_->LookupRoot()) return;
  DoDeleteComponent(component, component->Owner());
}

void TDesignerManager::DoAfterAddComponent(TComponent* Component, TComponent* Root) {
  if (objInspector_) objInspector_->FillComponentList();
  if (OnAfterAddComponent) OnAfterAddComponent(Component, Root);
  if (TDesignerHook* designer = activeDesigner()) designer->Modified();
}

// Runs while the component still has its owner. The callback comes first, before the inspector
// rebuilds its list.
void TDesignerManager::DoDeleteComponent(TComponent* Component, TComponent* Root) {
  if (OnDeleteComponent) OnDeleteComponent(Component, Root);
  if (objInspector_) objInspector_->FillComponentList();
  if (TDesignerHook* designer = activeDesigner()) designer->Modified();
}

// Without a callback the design counts as editable.
bool TDesignerManager::IsReadOnly() { return OnGetReadOnly && OnGetReadOnly(this); }

void TDesignerManager::ShowContextMenu(TDesignerSelections* Selection) {
  if (!Selection || Selection->Count() == 0 || IsReadOnly() || !PopupMenu) return;
  TComponent* component = Selection->Items(0);
  if (auto* tile = dynamic_cast<TNonVisual*>(component)) component = tile->Component();
  std::unique_ptr<TComponentEditor> editor;
  // An editor serves a single component. For several selected items the menu is filled with the
  // first one and an empty editor.
  if (Selection->Count() == 1) editor = GetComponentEditor(component, activeDesigner());
  PopupMenu->Fill(component, std::move(editor));
  TPoint at = WidgetSet().CursorPos();
  PopupMenu->Popup(at.X, at.Y);
}

void TDesignerManager::InvalidateDesigners() {
  for (TDesignerHook* d : Designers) d->Host()->Invalidate();
}

// ---------------------------------------------------------------------------
// Settings.

void TDesignerManager::SetGridStep(int Value) {
  // A step of zero or less is ignored and the old one stays, so the grid always advances when it
  // is drawn with a step set here.
  if (Value == settings_.GridStep() || Value <= 0) return;
  settings_.SetGridStep(Value);
  InvalidateDesigners();
}

// Replaces all settings at once and redraws without comparing, unlike the single setters.
void TDesignerManager::SetSettings(const TDesignerSettings& Value) {
  settings_ = Value;
  InvalidateDesigners();
}

void TDesignerManager::SetShowGrid(bool Value) {
  if (Value == settings_.ShowGrid) return;
  settings_.ShowGrid = Value;
  for (TDesignerHook* d : Designers) d->Host()->Repaint();
}

void TDesignerManager::SetObjInspector(TObjectInspectorLink* Value) {
  if (Value == objInspector_) return;
  objInspector_ = Value;
  // The inspector works on the same hook as this manager, so both share one lookup root. Passing
  // null only disconnects the manager from its inspector.
  if (objInspector_) objInspector_->SetPropertyEditorHook(designHook_.get());
}

// Switching off empties the inspector and the lookup root but closes no designer. Switching on
// only sets the flag; the inspector fills again with the next published selection.
void TDesignerManager::SetActive(bool Value) {
  if (Value == active_) return;
  active_ = Value;
  if (active_) return;
  if (objInspector_) objInspector_->SetSelection({});
  if (designHook_) designHook_->SetLookupRoot(nullptr);
}

// ---------------------------------------------------------------------------
// Editing commands of the active designer.

void TDesignerManager::CopySelection() {
  if (TDesignerHook* d = activeDesigner()) d->CopySelection();
}
void TDesignerManager::CutSelection() {
  if (TDesignerHook* d = activeDesigner()) d->CutSelection();
}
void TDesignerManager::PasteSelection() {
  // Without pfReplace the current selection stays, and copies are moved away from siblings they
  // would cover.
  if (TDesignerHook* d = activeDesigner()) d->PasteSelection(TPasteFlags{pfFindFreePositions});
}
void TDesignerManager::DeleteSelection() {
  if (TDesignerHook* d = activeDesigner()) d->DeleteSelection();
}
void TDesignerManager::BringSelectionToFront() {
  if (TDesignerHook* d = activeDesigner()) d->BringSelectionToFront();
}
void TDesignerManager::SendSelectionToBack() {
  if (TDesignerHook* d = activeDesigner()) d->SendSelectionToBack();
}
