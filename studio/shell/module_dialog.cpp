/*
 * Runs a modal dialog that walks the model's project tree one folder at a time and ends with a
 * module name and a folder. ShowFolder fills the list and sets Folder, which is both the place
 * where new folders go and the result. List entries carry raw pointers to project nodes, so the
 * tree and the list must change together: create, rename and delete each act on the model and on
 * the entry. Both OK and Return in the name box pass through FormCloseQuery, which decides whether
 * the name is acceptable, and ExecuteModuleDialog hands the result to the caller.
 */
#include "studio/shell/module_dialog.h"

#include "platform/classes/name_compare.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/edit.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_view.h"
#include "platform/gui/menus.h"
#include "platform/gui/panel.h"
#include "platform/gui/tool_bar.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "project/xml_tree.h"
#include "studio/editor/editor_form.h"
#include "studio/shell/dialog_controls.h"
#include "studio/shell/project_model.h"

VELKO_CLASS_DEFINE(TModuleDialog, TForm, nullptr)

namespace {

constexpr char kParentEntry[] = "...";
constexpr int kParentImage = 5;
constexpr char kBadName[] = "Недопустимые символы или пробелы в имени объекта";
constexpr char kReservedName[] = "External зарезервировано, использовать нельзя";

// Matches a single listed character anywhere, so "My Unit" is refused for its space. An empty name
// passes here and must be caught by the caller.
bool HasForbiddenCharacter(const std::string& Name) {
  return Name.find_first_of(" ;,:+/|\\*&^#@!~'\"") != std::string::npos;
}

// Kinds are told apart by image index: anything above niFolder counts as a module. A null node is
// not a module.
bool IsModule(const TProjectNode* Node) { return Node && Node->ImageIndex > niFolder; }

}  // namespace

TModuleDialog::TModuleDialog(TComponent* AOwner, TProjectModel& Model) : TForm(AOwner), model_(Model) {
  SetName("ModuleDialog");
  SetCaption("Модули");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(360);
  SetClientHeight(380);
  OnCloseQuery = TCloseQueryEvent::Of<&TModuleDialog::FormCloseQuery>(this);

  ActionList1 = new TActionList(this);
  // All three actions share ActionsUpdate, which sets the delete and rename states together
  // whichever action asks.
  auto action = [this](const std::string& Caption, int Image, TNotifyEvent Execute) {
    auto* a = new TAction(this);
    a->SetActionList(ActionList1);
    a->SetCaption(Caption);
    a->SetHint(Caption);
    a->SetImageIndex(Image);
    a->OnExecute = Execute;
    a->OnUpdate = TNotifyEvent::Of<&TModuleDialog::ActionsUpdate>(this);
    return a;
  };
  // The image numbers follow the order in which AddTreeImages builds its list: 0 folder, 3 delete,
  // 4 rename.
  ActCreateDir = action("Создать папку", 0, TNotifyEvent::Of<&TModuleDialog::ActCreateDirExecute>(this));
  ActRenameNode = action("Переименовать", 4, TNotifyEvent::Of<&TModuleDialog::ActRenameNodeExecute>(this));
  ActDelNode = action("Удалить", 3, TNotifyEvent::Of<&TModuleDialog::ActDelNodeExecute>(this));

  ToolBar1 = new TToolBar(this);
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(alTop);
  PopupMenu1 = new TPopupMenu(this);
  // Button and menu item hang on the same action, so enabling or disabling the action reaches
  // both.
  for (TAction* a : {ActCreateDir, ActRenameNode, ActDelNode}) {
    auto* button = new TToolButton(this);
    button->SetParent(ToolBar1);
    button->SetAction(a);
    auto* item = new TMenuItem(this);
    item->SetAction(a);
    PopupMenu1->Items()->Add(item);
  }

  TPanel* bottom = AddSidePanel(this, this, alBottom, 76);
  Edit1 = PlaceControl<TEdit>(bottom, this, 8, 8, 344, 24);
  Edit1->OnKeyDown = TKeyEvent::Of<&TModuleDialog::Edit1KeyDown>(this);
  Button1 = PlaceButton(bottom, this, "Сохранить", 164, 42, mrOk);
  Button2 = PlaceButton(bottom, this, "Отмена", 262, 42, mrCancel);

  ListView1 = new TListView(this);
  ListView1->SetParent(this);
  ListView1->SetAlign(alClient);
  ListView1->SetViewStyle(vsReport);
  ListView1->SetPopupMenu(PopupMenu1);
  // Report view shows entries in columns, so one has to exist even though it has no title.
  ListView1->Columns()->Add()->SetWidth(330);
  ListView1->OnDblClick = TNotifyEvent::Of<&TModuleDialog::ListView1DblClick>(this);
  ListView1->OnKeyDown = TKeyEvent::Of<&TModuleDialog::ListView1KeyDown>(this);
  ListView1->OnMouseUp = TMouseEvent::Of<&TModuleDialog::ListView1MouseUp>(this);
  ListView1->OnEditing = TLVEditingEvent::Of<&TModuleDialog::ListView1Editing>(this);
  ListView1->OnEdited = TLVEditedEvent::Of<&TModuleDialog::ListView1Edited>(this);
}

void TModuleDialog::SetModuleName(const std::string& Name) { Edit1->SetText(Name); }

std::string TModuleDialog::GetModuleName() const { return Edit1->Text(); }

// Each run starts again at the program node, whatever folder an earlier run ended in.
bool TModuleDialog::Execute() {
  ShowFolder(model_.ProgramNode());
  return ShowModal() == mrOk;
}

void TModuleDialog::ShowFolder(TProjectNode* Node) {
  // A null node means the program node. If the model has none either, the list stays empty and
  // Folder is null.
  if (!Node) Node = model_.ProgramNode();
  Folder = Node;
  ListView1->Clear();
  parentOfFolder_ = nullptr;
  if (!Node) return;
  if (Node != model_.ProgramNode()) {
    parentOfFolder_ = model_.ParentOf(Node);
    TListItem* up = ListView1->Items()->Add();
    // The parent entry has to be added first, because IsParentEntry recognises it by index 0 and
    // not by its caption.
    up->SetCaption(kParentEntry);
    up->SetImageIndex(kParentImage);
    up->SetData(reinterpret_cast<PtrInt>(parentOfFolder_));
  }
  for (const auto& child : Node->Children) {
    TListItem* item = ListView1->Items()->Add();
    item->SetCaption(child->Text);
    item->SetImageIndex(child->ImageIndex);
    // The entry borrows the node, which the tree owns through its Children. An entry must not
    // outlive its node.
    item->SetData(reinterpret_cast<PtrInt>(child.get()));
  }
  if (ListView1->Items()->Count() > 0) ListView1->SetSelected(ListView1->Items()->Item(0));
}

TProjectNode* TModuleDialog::EntryNode(const TListItem* Item) const {
  return Item ? reinterpret_cast<TProjectNode*>(Item->Data()) : nullptr;
}

// Under the program node index 0 is an ordinary child, hence the test of Folder before the index.
bool TModuleDialog::IsParentEntry(const TListItem* Item) const {
  return Item && Folder != model_.ProgramNode() && Item->Index() == 0;
}

void TModuleDialog::ActCreateDirExecute(TObject*) {
  if (!Folder) return;
  // Compares with the captions listed now, so a name counts as taken only within the current
  // folder.
  auto taken = [this](const std::string& name) {
    for (int i = 0; i < ListView1->Items()->Count(); ++i)
      if (SameName(ListView1->Items()->Item(i)->Caption(), name)) return true;
    return false;
  };
  std::string name = "NewFolder999";
  // Takes the lowest free number: with NewFolder1 and NewFolder3 listed, the new folder becomes
  // NewFolder2.
  for (int n = 1; n <= 999; ++n)
    if (!taken("NewFolder" + std::to_string(n))) {
      name = "NewFolder" + std::to_string(n);
      break;
    }
  // The node is made first because the new entry has to carry its pointer. Adding one entry also
  // spares a refill, which would move the selection to the top.
  TProjectNode* node = model_.AddNode(Folder, name, niFolder);
  TListItem* item = ListView1->Items()->Add();
  item->SetCaption(name);
  item->SetImageIndex(niFolder);
  item->SetData(reinterpret_cast<PtrInt>(node));
}

void TModuleDialog::ActRenameNodeExecute(TObject*) {
  TListItem* item = ListView1->Selected();
  // Modules are stopped here; ListView1Editing also refuses the parent entry and the external node
  // when the edit begins.
  if (item && !IsModule(EntryNode(item))) ListView1->BeginEditing(item);
}

// Guards the start of every caption edit, including one begun by clicking the caption instead of
// through the rename action.
void TModuleDialog::ListView1Editing(TObject*, TObject* Item, bool& AllowEdit) {
  auto* item = static_cast<TListItem*>(Item);
  AllowEdit = !IsParentEntry(item) && item->Caption() != kExternalNodeName && !IsModule(EntryNode(item));
}

// Throwing leaves before RenameNode, so a refused caption never reaches the model. The reserved
// name is tested first to get its own message.
void TModuleDialog::ListView1Edited(TObject*, TObject* Item, std::string& Value) {
  auto* item = static_cast<TListItem*>(Item);
  if (SameName(Value, kExternalNodeName)) throw Exception(kReservedName);
  // The caption becomes an element name of the document.
  if (HasForbiddenCharacter(Value) || !IsXmlElementName(Value)) throw Exception(kBadName);
  model_.RenameNode(EntryNode(item), Value);
}

void TModuleDialog::ActDelNodeExecute(TObject*) {
  TListItem* item = ListView1->Selected();
  if (!item || IsParentEntry(item)) return;
  // The parent entry is already excluded, so this is a child of Folder and not the folder above
  // it.
  TProjectNode* node = EntryNode(item);
  // The same refusals as the project tree's delete.
  if (!node->Children.empty()) {
    ShowMessage("Объект имеет вложения и не может быть удален");
    return;
  }
  if (EditorForm && EditorForm->FindPageByName(node->Text)) {
    ShowMessage("Объект открыт в редакторе и не может быть удален");
    return;
  }
  if (MessageBoxFlags("Удалить " + item->Caption() + "?", "Удаление", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The entry goes right after its node, since its pointer must not be used once the model has
  // deleted the node.
  model_.DeleteNode(node);
  item->Delete();
}

void TModuleDialog::ActionsUpdate(TObject*) {
  TListItem* item = ListView1->Selected();
  TProjectNode* node = EntryNode(item);
  // Keeps delete off for the parent entry and for nodes with children; ActDelNodeExecute tests
  // both again and adds the check for an open page.
  ActDelNode->SetEnabled(item && !IsParentEntry(item) && node && node->Children.empty());
  ActRenameNode->SetEnabled(!IsModule(node));
}

void TModuleDialog::ListView1DblClick(TObject*) {
  TListItem* item = ListView1->Selected();
  // The node is read from the entry before ShowFolder clears the list. For "..." it is the parent,
  // and a null parent leads back to the program node.
  if (item) ShowFolder(EntryNode(item));
}

void TModuleDialog::ListView1KeyDown(TObject*, Word& Key, TShiftState) {
  TListItem* item = ListView1->Selected();
  if (Key == VK_RETURN && item) ShowFolder(EntryNode(item));
}

// Ctrl with a left click on a module copies its caption into the name box. The entry is found
// under the mouse, so it need not be the selected one.
void TModuleDialog::ListView1MouseUp(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft || !Shift.Contains(ssCtrl)) return;
  TListItem* item = ListView1->GetItemAt(X, Y);
  if (item && !IsParentEntry(item) && IsModule(EntryNode(item))) Edit1->SetText(item->Caption());
}

void TModuleDialog::Edit1KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) SetModalResult(mrOk);
}

void TModuleDialog::FormCloseQuery(TObject*, bool& CanClose) {
  const std::string name = Trim(Edit1->Text());
  // OK with a blank name just keeps the dialog open, without a message.
  if (ModalResult() == mrOk && name.empty()) {
    CanClose = false;
    return;
  }
  std::string refusal;
  // The reserved name is tested before the element name rule, so it is reported as reserved and
  // not as badly formed.
  if (HasForbiddenCharacter(name)) refusal = kBadName;
  else if (ModalResult() == mrOk && SameName(name, kExternalNodeName)) refusal = kReservedName;
  else if (ModalResult() == mrOk && !IsXmlElementName(name)) refusal = kBadName;
  if (refusal.empty()) return;
  MessageBoxFlags(refusal, "Наименование объекта", MB_OK | MB_ICONWARNING);
  CanClose = false;
}

bool ExecuteModuleDialog(TProjectModel& Model, const std::string& Proposed, std::string& Name, TProjectNode*& Folder) {
  TModuleDialog dialog(nullptr, Model);
  dialog.SetMode(1);
  dialog.SetModuleName(Proposed);
  // On cancel Name and Folder keep the caller's values.
  if (!dialog.Execute()) return false;
  // Trimmed just as in FormCloseQuery, so the name returned is the one that was checked.
  Name = Trim(dialog.GetModuleName());
  // The pointer stays usable after the dialog is gone, because the node belongs to Model.
  Folder = dialog.Folder;
  return true;
}
