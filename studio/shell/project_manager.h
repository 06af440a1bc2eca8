// The project manager window ("Менеджер проекта"): the open project's module
// tree in a tree view, with delete, sort, a popup menu, opening by double
// click and moving nodes by drag and drop. The project itself, its state and
// every operation on it are the model's; the window shows it and forwards the
// user's commands.
#pragma once

#include "platform/gui/form.h"
#include "studio/shell/project_model.h"

class TImageList;
class TMenuItem;
class TPopupMenu;
class TTreeNode;
class TTreeView;

class TProjectManagerForm : public TForm, public TProjectModel {
  VELKO_CLASS_DECLARE(TProjectManagerForm)
 public:
  explicit TProjectManagerForm(TComponent* AOwner);
  ~TProjectManagerForm() override;

  // The options dialog over the open project's options.
  void ShowProjectOptions();

  // The tree node that shows a project node, nullptr when none.
  TTreeNode* TreeNodeOf(const TProjectNode* Node) const;
  TProjectNode* SelectedNode() const;
  void SelectNode(const TProjectNode* Node);

  void TreeObjDblClick(TObject* Sender);
  void TreeObjKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void TreeObjMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void TreeObjDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void TreeObjDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void PopupMenu1Popup(TObject* Sender);
  void MenuDeleteClick(TObject* Sender);
  void MenuSortClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);

  TTreeView* TreeObj;
  // 0 folder, 1 designed module, 2 code module, 3 delete, 4 rename, 5 parent
  // entry, 6 sort.
  TImageList* ImageList1;
  TPopupMenu* PopupMenu1;
  TMenuItem *MenuDelete, *MenuSort;

 private:
  TProjectNode* draggedNode_ = nullptr;
};
