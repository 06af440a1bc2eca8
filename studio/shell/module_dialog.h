// The module dialog ("Модули"): the user picks the folder of the project tree
// and the name under which an editor page is stored, and may make, rename and
// delete folders on the way.
#pragma once

#include <string>

#include "platform/gui/form.h"

class TAction;
class TActionList;
class TButton;
class TEdit;
class TListItem;
class TListView;
class TPopupMenu;
class TProjectModel;
class TToolBar;
struct TProjectNode;

class TModuleDialog : public TForm {
  VELKO_CLASS_DECLARE(TModuleDialog)
 public:
  TModuleDialog(TComponent* AOwner, TProjectModel& Model);

  void SetMode(int Value) { Mode = Value; }
  void SetModuleName(const std::string& Name);
  std::string GetModuleName() const;
  // Shows the program node's children and runs the dialog; true for OK.
  bool Execute();
  // Lists Node's children, after the entry "..." of its parent unless Node is
  // the program node.
  void ShowFolder(TProjectNode* Node);
  // The tree node an entry carries.
  TProjectNode* EntryNode(const TListItem* Item) const;
  bool IsParentEntry(const TListItem* Item) const;

  void ActCreateDirExecute(TObject* Sender);
  void ActRenameNodeExecute(TObject* Sender);
  void ActDelNodeExecute(TObject* Sender);
  void ActionsUpdate(TObject* Sender);
  void ListView1DblClick(TObject* Sender);
  void ListView1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ListView1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ListView1Editing(TObject* Sender, TObject* Item, bool& AllowEdit);
  void ListView1Edited(TObject* Sender, TObject* Item, std::string& Value);
  void Edit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  int Mode = 1;  // 1: save, the only mode there is
  TProjectNode* Folder = nullptr;
  TToolBar* ToolBar1;
  TPopupMenu* PopupMenu1;
  TActionList* ActionList1;
  TAction *ActCreateDir, *ActRenameNode, *ActDelNode;
  TListView* ListView1;
  TEdit* Edit1;
  TButton *Button1, *Button2;

 private:
  TProjectModel& model_;
  TProjectNode* parentOfFolder_ = nullptr;
};

// Runs the module dialog over the model with Proposed as name: the name and the
// folder chosen (nullptr for top level). False when cancelled.
bool ExecuteModuleDialog(TProjectModel& Model, const std::string& Proposed, std::string& Name, TProjectNode*& Folder);
