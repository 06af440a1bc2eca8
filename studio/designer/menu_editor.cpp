/*
 * Edits a live menu through a flat list box whose lines mirror the item tree. The constructor and
 * each change call refresh, which walks the tree with listed and fills the list box and shown_
 * together, so a line's index finds its item. Changes to the menu then go through changed, which
 * marks the designer as modified. The refreshing_ flag keeps the dialog's own updates of the list
 * and the edit from being handled as user input.
 */
#include "studio/designer/menu_editor.h"

#include "platform/classes/string_list.h"
#include "platform/gui/button.h"
#include "platform/gui/edit.h"
#include "platform/gui/list_box.h"
#include "platform/gui/menus.h"
#include "platform/gui/panel.h"
#include "platform/rtl/scoped_value.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/designer_manager.h"
#include "studio/designer/editor_dialog_parts.h"

VELKO_CLASS_DEFINE(TMenuEditorForm, TForm, nullptr)

namespace {
constexpr char indent[] = "    ";
}

TMenuEditorForm::TMenuEditorForm(TMenu* AMenu, TDesignerHook* ADesigner)
    : TForm(nullptr), menu_(AMenu), designer_(ADesigner), list_(new TListBox(this)), captionEdit_(new TEdit(this)) {
  SetCaption("Menu Editor - " + AMenu->Name());
  SetBounds(0, 0, 420, 340);
  AddButtonColumn(this, {
                            {"Add", TNotifyEvent::Of<&TMenuEditorForm::addClicked>(this)},
                            {"Add sub-item", TNotifyEvent::Of<&TMenuEditorForm::addSubClicked>(this)},
                            {"Delete", TNotifyEvent::Of<&TMenuEditorForm::deleteClicked>(this)},
                            {"Up", TNotifyEvent::Of<&TMenuEditorForm::upClicked>(this)},
                            {"Down", TNotifyEvent::Of<&TMenuEditorForm::downClicked>(this)},
                            {"Close", TNotifyEvent::Of<&TMenuEditorForm::closeClicked>(this)},
                        });
  captionEdit_->SetParent(this);
  captionEdit_->SetAlign(alTop);
  captionEdit_->OnChange = TNotifyEvent::Of<&TMenuEditorForm::captionChanged>(this);
  list_->SetParent(this);
  list_->SetAlign(alClient);
  list_->OnSelectionChange = TSelectionChangeEvent::Of<&TMenuEditorForm::itemChosen>(this);
  refresh(nullptr);
}

TMenuItem* TMenuEditorForm::SelectedItem() const {
  const int index = list_->ItemIndex();
  // The bounds test also covers a line index of -1 and the moment in refresh when shown_ has been
  // emptied.
  return index >= 0 && index < int(shown_.size()) ? shown_[size_t(index)] : nullptr;
}

TMenuItem* TMenuEditorForm::AddItem() {
  TMenuItem* selected = SelectedItem();
  TMenuItem* parent = selected ? selected->Parent() : menu_->Items();
  // Inserting at MenuIndex() + 1 makes the new item the next sibling: after the item at index 2 it
  // gets index 3. Without a selection it goes to the end of the top level.
  return newItem(parent, selected ? selected->MenuIndex() + 1 : parent->Count());
}

TMenuItem* TMenuEditorForm::AddSubItem() {
  TMenuItem* parent = SelectedItem() ? SelectedItem() : menu_->Items();
  return newItem(parent, parent->Count());
}

TMenuItem* TMenuEditorForm::newItem(TMenuItem* Parent, int Index) {
  TComponent* root = menu_->Owner();
  auto* item = new TMenuItem(root);
  // Without a designer the item stays unnamed and its caption is the plain "MenuItem".
  const std::string name = designer_ ? designer_->UniqueName("MenuItem") : std::string();
  if (!name.empty()) item->SetName(name);
  item->SetCaption(name.empty() ? "MenuItem" : name);
  Parent->Insert(Index, item);
  // The item is reported only once it has its name, caption and place in the menu, so the manager
  // sees it complete.
  if (designer_) designer_->Manager()->DoAfterAddComponent(item, root);
  refresh(item);
  changed();
  return item;
}

void TMenuEditorForm::DeleteSelected() {
  TMenuItem* item = SelectedItem();
  if (!item) return;
  TMenuItem* parent = item->Parent();
  // The parent and the index have to be read before the delete, as the item can't be asked
  // afterwards. Until refresh runs, shown_ still holds the deleted pointer and must not be used.
  const int index = item->MenuIndex();
  // The designer reports the removal of a component of its root itself.
  delete item;
  TMenuItem* next = nullptr;
  // Picks the item that took the freed place, else the new last one: deleting index 2 of three
  // selects index 1. When a submenu runs empty, its parent item is selected, and when the top
  // level does, nothing is.
  if (parent->Count() > 0) next = parent->Items(index < parent->Count() ? index : parent->Count() - 1);
  else if (parent != menu_->Items()) next = parent;
  refresh(next);
  changed();
}

void TMenuEditorForm::MoveSelected(int Delta) {
  TMenuItem* item = SelectedItem();
  if (!item) return;
  const int index = item->MenuIndex() + Delta;
  if (index < 0 || index >= item->Parent()->Count()) return;
  item->SetMenuIndex(index);
  refresh(item);
  changed();
}

void TMenuEditorForm::refresh(TMenuItem* Selected) {
  TScopedValue busy(refreshing_, true);  // the dialog's own changes, not the user's
  shown_.clear();
  list_->Items()->Clear();
  listed(menu_->Items(), 0);
  int index = -1;
  // The index stays -1 for a null Selected, which clears the selection.
  for (std::size_t i = 0; i < shown_.size(); ++i)
    if (shown_[i] == Selected) index = int(i);
  list_->SetItemIndex(index);
  captionEdit_->SetText(Selected ? Selected->Caption() : std::string());
}

void TMenuEditorForm::listed(TMenuItem* Parent, int Level) {
  for (int i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    std::string line;
    for (int l = 0; l < Level; ++l) line += indent;
    list_->Items()->Add(line + item->Caption());
    // Pushed in step with the line added above, and before the children, so both lists keep the
    // same depth-first order.
    shown_.push_back(item);
    listed(item, Level + 1);
  }
}

void TMenuEditorForm::changed() {
  if (designer_) designer_->Modified();
}

void TMenuEditorForm::itemChosen(TObject*, bool) {
  if (refreshing_) return;
  TMenuItem* item = SelectedItem();
  TScopedValue busy(refreshing_, true);  // the dialog's own changes, not the user's
  captionEdit_->SetText(item ? item->Caption() : std::string());
}

void TMenuEditorForm::captionChanged(TObject*) {
  TMenuItem* item = SelectedItem();
  if (refreshing_ || !item) return;
  item->SetCaption(captionEdit_->Text());
  // The list line shows the caption too, so it is rebuilt with the same item selected; refreshing_
  // stops the SetText in there from coming back here.
  refresh(item);
  changed();
}

void EditMenu(TMenu* AMenu, TDesignerHook* ADesigner) {
  TMenuEditorForm editor(AMenu, ADesigner);
  editor.ShowModal();
}
