// The designer's menu editor: the items of a menu as an indented list, with
// buttons that add an item after the selected one or under it, delete it or
// move it among its siblings, and an edit for its caption. Every change takes
// effect at once; new items belong to the menu's owner (the designed root),
// get names of their own and are reported to the designer like inserted
// components, so the form's code gets their fields.
#pragma once

#include <vector>

#include "platform/gui/form.h"

class TDesignerHook;
class TEdit;
class TListBox;
class TMenu;
class TMenuItem;

class TMenuEditorForm : public TForm {
  VELKO_CLASS_DECLARE(TMenuEditorForm)
 public:
  TMenuEditorForm(TMenu* AMenu, TDesignerHook* ADesigner);
  TListBox* ItemList() const { return list_; }
  TEdit* CaptionEdit() const { return captionEdit_; }
  TMenuItem* SelectedItem() const;
  // A new item after the selected one (at the end of the menu without a
  // selection) or as the selected one's last child; it becomes the selected one.
  TMenuItem* AddItem();
  TMenuItem* AddSubItem();
  void DeleteSelected();
  void MoveSelected(int Delta);

 private:
  TMenuItem* newItem(TMenuItem* Parent, int Index);
  void refresh(TMenuItem* Selected);
  void listed(TMenuItem* Parent, int Level);
  void changed();
  void itemChosen(TObject*, bool);
  void captionChanged(TObject*);
  void addClicked(TObject*) { AddItem(); }
  void addSubClicked(TObject*) { AddSubItem(); }
  void deleteClicked(TObject*) { DeleteSelected(); }
  void upClicked(TObject*) { MoveSelected(-1); }
  void downClicked(TObject*) { MoveSelected(1); }
  void closeClicked(TObject*) { SetModalResult(mrOk); }

  TMenu* menu_;
  TDesignerHook* designer_;
  TListBox* list_;
  TEdit* captionEdit_;
  std::vector<TMenuItem*> shown_;  // the item of each line of the list
  bool refreshing_ = false;
};

// Shows the menu editor modally.
void EditMenu(TMenu* AMenu, TDesignerHook* ADesigner);
