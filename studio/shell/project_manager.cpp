/*
 * Shows the project model's nodes in a tree view and turns mouse, keyboard and menu input into
 * model operations. The form is itself the model, so handlers call inherited operations directly,
 * and the model reports back through the three callbacks set in the constructor, which refresh the
 * tree, expand a node or change the main caption. The constructor also fills the shared
 * EditorHost, through which the code editor opens, reads and saves modules. Those callbacks
 * capture the window, so the destructor clears them. Tree nodes carry project node pointers in
 * their data, which links the two trees.
 */
#include "studio/shell/project_manager.h"

#include <functional>

#include "platform/classes/name_compare.h"
#include "platform/gui/canvas.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/keys.h"
#include "platform/gui/menus.h"
#include "platform/gui/tree_view.h"
#include "project/project_options.h"
#include "studio/editor/editor_host.h"
#include "studio/editor/page_module.h"
#include "studio/shell/project_option_form.h"
#include "studio/shell/project_tree_view.h"

VELKO_CLASS_DEFINE(TProjectManagerForm, TForm, nullptr)

namespace {

// The images of the tree and the module dialog: plain coloured marks.
void AddMark(TImageList* List, TColor Color, const std::function<void(TCanvas*)>& Draw) {
  TBitmap bitmap;
  bitmap.SetSize(List->Width(), List->Height());
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect{0, 0, List->Width(), List->Height()});
  canvas->Brush()->SetColor(Color);
  canvas->Pen()->SetColor(Color);
  Draw(canvas);
  List->AddMasked(&bitmap, clWhite);
}

// The order of the calls is the image index used by the tree, the menus and the module dialog;
// insert a mark in the middle and all later numbers shift. The rectangles are laid out for 16 by
// 16 images.
void AddTreeImages(TImageList* List) {
  auto box = [](TCanvas* c) { c->FillRect(TRect{2, 3, 14, 13}); };
  AddMark(List, TColor(0x40B0E0), box);                                                    // folder
  AddMark(List, TColor(0xC08040), box);                                                    // designed module
  AddMark(List, TColor(0x808080), box);                                                    // code module
  AddMark(List, TColor(0x2020C0), [](TCanvas* c) { c->FillRect(TRect{3, 7, 13, 9}); });    // delete
  AddMark(List, TColor(0x208020), [](TCanvas* c) { c->FillRect(TRect{3, 12, 13, 14}); });  // rename
  AddMark(List, TColor(0x404040), [](TCanvas* c) { c->FillRect(TRect{3, 3, 13, 5}); });    // parent entry
  AddMark(List, TColor(0x804080), [](TCanvas* c) { c->FillRect(TRect{7, 2, 9, 14}); });    // sort
}

// The module whose designed root has that class name.
TProjectNode* FirstModuleWithClass(const TProjectNodes& Nodes, const std::string& ClassName) {
  // Searches depth first, a node before its children, and the first match wins. Nodes without Data
  // are passed over, but their children are still searched.
  for (const auto& node : Nodes) {
    if (node->Data && SameName(node->Data->ClassName, ClassName)) return node.get();
    if (TProjectNode* found = FirstModuleWithClass(node->Children, ClassName)) return found;
  }
  return nullptr;
}

}  // namespace

TProjectManagerForm::TProjectManagerForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("ProjectManagerForm");
  SetCaption("Менеджер проекта");
  SetBounds(Left(), Top(), 250, 500);
  OnClose = TCloseEvent::Of<&TProjectManagerForm::FormClose>(this);

  ImageList1 = new TImageList(this);
  // The size comes before AddTreeImages, which draws its bitmaps at the list's size.
  ImageList1->SetSize(16, 16);
  AddTreeImages(ImageList1);

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetImages(ImageList1);
  PopupMenu1->OnPopup = TNotifyEvent::Of<&TProjectManagerForm::PopupMenu1Popup>(this);
  MenuDelete = new TMenuItem(this);
  MenuDelete->SetCaption("Удалить");
  MenuDelete->ImageIndex = 3;
  MenuDelete->OnClick = TNotifyEvent::Of<&TProjectManagerForm::MenuDeleteClick>(this);
  PopupMenu1->Items()->Add(MenuDelete);
  PopupMenu1->Items()->AddSeparator();
  MenuSort = new TMenuItem(this);
  MenuSort->SetCaption("Сортировать");
  MenuSort->ImageIndex = 6;
  MenuSort->OnClick = TNotifyEvent::Of<&TProjectManagerForm::MenuSortClick>(this);
  PopupMenu1->Items()->Add(MenuSort);

  TreeObj = new TTreeView(this);
  TreeObj->SetName("TreeObj");
  TreeObj->SetParent(this);
  TreeObj->SetAlign(alClient);
  TreeObj->SetReadOnly(true);
  // A right click selects the node under the mouse first, so the popup menu's commands, which work
  // on the selection, hit the node the user pointed at.
  TreeObj->SetRightClickSelect(true);
  TreeObj->SetImages(ImageList1);
  TreeObj->SetPopupMenu(PopupMenu1);
  TreeObj->OnDblClick = TNotifyEvent::Of<&TProjectManagerForm::TreeObjDblClick>(this);
  TreeObj->OnKeyDown = TKeyEvent::Of<&TProjectManagerForm::TreeObjKeyDown>(this);
  TreeObj->OnMouseDown = TMouseEvent::Of<&TProjectManagerForm::TreeObjMouseDown>(this);
  TreeObj->OnDragOver = TDragOverEvent::Of<&TProjectManagerForm::TreeObjDragOver>(this);
  TreeObj->OnDragDrop = TDragDropEvent::Of<&TProjectManagerForm::TreeObjDragDrop>(this);

  OnNodesChanged = [this] { ShowProjectNodes(TreeObj, Nodes); };
  OnExpandNode = [this](TProjectNode* Node, bool Recurse) {
    // A project node may have no tree node at the moment; the request is then dropped.
    if (TTreeNode* shown = TreeNodeOf(Node)) shown->Expand(Recurse);
  };
  OnCaptionChanged = [this](const std::string& Caption) {
    // The caption goes to the owner, not to this window. An owner that is not a form, or none at
    // all, is skipped.
    if (auto* main = dynamic_cast<TCustomForm*>(Owner())) main->SetCaption(Caption);
  };

  // What the code editor asks of the project.
  TEditorHost& editor = EditorHost();
  editor.OpenModuleByName = [this](const std::string& Name) { return OpenModuleByName(Name, true) != nullptr; };
  // Text is written only when the module is found; otherwise the caller's string stays as it was
  // and the result is false.
  editor.ModuleText = [this](const std::string& Name, std::string& Text) {
    TProjectNode* node = FindModuleNode(Name, false);
    if (node) Text = node->Data->Code;
    return node != nullptr;
  };
  editor.SaveModulePage = [this](TPageModule* Page) {
    // External pages are saved by their own route; the others go into the project.
    if (Page->External) SaveAsExternalModule(Page);
    else SaveModulePage(Page);
  };
  editor.ModulePageClosed = [this](const std::string& Name) { ForgetUnsavedModule(Name); };
  editor.ProjectLanguage = [this] { return ProjectLanguage(); };
  editor.ProjectReadOnly = [this] { return ReadOnly(); };
  // Without project options there is no external path, and the editor gets an empty string.
  editor.ExternalPath = [this] { return ProjectOptions ? ProjectOptions->ExternalPath() : std::string(); };
  editor.ExpandPathVariables = [](const std::string& Path) { return ExpandPathVariables(Path); };
  editor.ProjectHasModuleNode = [this](TComponent* Root) {
    // A root is matched by its class name, made by putting "T" before the component name: MainForm
    // is looked up as TMainForm.
    return Root && FirstModuleWithClass(Nodes, "T" + Root->Name()) != nullptr;
  };
}

TProjectManagerForm::~TProjectManagerForm() {
  // EditorHost is reached independently of this window, so a callback left behind would call into
  // a destroyed object. A callback added in the constructor needs its counterpart here.
  TEditorHost& editor = EditorHost();
  editor.ProjectLanguage = nullptr;
  editor.OpenModuleByName = nullptr;
  editor.ModuleText = nullptr;
  editor.SaveModulePage = nullptr;
  editor.ModulePageClosed = nullptr;
  editor.ProjectReadOnly = nullptr;
  editor.ExternalPath = nullptr;
  editor.ExpandPathVariables = nullptr;
  editor.ProjectHasModuleNode = nullptr;
  // The model is a base class and is destroyed after this body, when its callbacks could no longer
  // use the window's tree.
  OnNodesChanged = nullptr;
  OnExpandNode = nullptr;
  OnCaptionChanged = nullptr;
}

void TProjectManagerForm::ShowProjectOptions() {
  // Passes the window as the model whose options are edited; with no project open the command does
  // nothing.
  if (IsProjectOpen()) ExecuteProjectOptions(*this);
}

// ---- the tree view

TTreeNode* TProjectManagerForm::TreeNodeOf(const TProjectNode* Node) const {
  return TreeNodeOfProjectNode(TreeObj, Node);
}

TProjectNode* TProjectManagerForm::SelectedNode() const { return SelectedProjectNode(TreeObj); }

void TProjectManagerForm::SelectNode(const TProjectNode* Node) { TreeObj->SetSelected(TreeNodeOf(Node)); }

void TProjectManagerForm::TreeObjDblClick(TObject*) {
  TProjectNode* node = SelectedNode();
  // This check also covers the next line, which uses the tree's selection without testing it.
  if (!node) return;
  // Expanding comes in addition to opening: a node with children unfolds one level and is then
  // handed to OpenModuleNode as well.
  if (TTreeNode* shown = TreeObj->Selected(); shown->HasChildren()) shown->Expand(false);
  OpenModuleNode(node, true);
}

void TProjectManagerForm::TreeObjKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // The shift state must be exactly Ctrl, so Ctrl+Shift+Delete does nothing.
  if (Key == VK_DELETE && Shift == TShiftState{ssCtrl}) DeleteSelectedNode(SelectedNode());
}

void TProjectManagerForm::TreeObjMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  TTreeNode* shown = TreeObj->GetNodeAt(X, Y);
  // A drag starts only from the node that is selected when this runs, so SelectedNode is also the
  // node under the mouse.
  if (Button == mbLeft && shown && shown == TreeObj->Selected()) {
    draggedNode_ = SelectedNode();
    // False with 10 delays the drag until the mouse has moved 10 pixels, which keeps plain clicks
    // and double clicks working.
    TreeObj->BeginDrag(false, 10);
  }
}

void TProjectManagerForm::TreeObjDragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
  // Accepts the tree's own drags at any position; whether there is a node under the mouse is
  // settled at the drop.
  Accept = Source == TreeObj;
}

void TProjectManagerForm::TreeObjDragDrop(TObject*, TObject* Source, int X, int Y) {
  TTreeNode* target = TreeObj->GetNodeAt(X, Y);
  // A drop on empty space moves nothing. The remembered node may stay set, and the next press on a
  // selected node replaces it.
  if (Source != TreeObj || !target || !draggedNode_) return;
  TProjectNode* moving = draggedNode_;
  // Forgotten before the move, so the pointer is not kept past the one drop it was meant for.
  draggedNode_ = nullptr;
  MoveNode(moving, reinterpret_cast<TProjectNode*>(target->Data()));
}

void TProjectManagerForm::PopupMenu1Popup(TObject*) {
  TProjectNode* node = SelectedNode();
  // Top-level nodes can be neither deleted nor sorted from the menu, and with nothing selected
  // both items are disabled.
  const bool inner = node && !IsTopLevel(node);
  MenuDelete->SetEnabled(inner);
  MenuSort->SetEnabled(inner);
}

void TProjectManagerForm::MenuDeleteClick(TObject*) {
  if (ReadOnly()) ShowMessage("Project is ReadOnly");
  else DeleteSelectedNode(SelectedNode());
}

void TProjectManagerForm::MenuSortClick(TObject*) {
  TProjectNode* node = SelectedNode();
  // Sorts the list the selected node stands in, not its children. The top-level test is repeated
  // so that it does not rest on the menu's state alone.
  if (node && !IsTopLevel(node)) SortSiblings(node);
}

// Closing only hides the window, because it holds the open project and the editor's callbacks,
// which have to outlast a click on the close button.
void TProjectManagerForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caHide; }
