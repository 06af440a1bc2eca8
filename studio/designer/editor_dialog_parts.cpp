/*
 * Builds the controls of small modal dialogs at fixed pixel positions. The helpers create a
 * control, parent it and hand it back, and the topmost parent becomes its owner, so the dialog
 * frees what was added to it. ChooseListItem puts them together into a complete dialog.
 */
#include "studio/designer/editor_dialog_parts.h"

#include "platform/classes/string_list.h"
#include "platform/gui/button.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/label.h"
#include "platform/gui/list_box.h"
#include "platform/gui/panel.h"

namespace {
// The dialog a control sits on owns the controls added to it.
TComponent* dialogOf(TWinControl* Parent) {
  // Parent must already sit on its dialog: the climb stops at the first control without a parent,
  // and that one becomes the owner.
  TWinControl* dialog = Parent;
  while (dialog->Parent()) dialog = dialog->Parent();
  return dialog;
}
}  // namespace

TPanel* AddOkCancelBar(TForm* Dialog) {
  auto* bar = new TPanel(Dialog);
  bar->SetParent(Dialog);
  bar->SetAlign(alBottom);
  bar->SetHeight(34);
  bar->SetCaption("");
  int left = 4;
  // OK lands at left 4 and Cancel at 84; 75 wide buttons leave a gap of 5.
  for (auto [caption, result] : {std::pair{"OK", mrOk}, std::pair{"Cancel", mrCancel}}) {
    TButton* button = AddDialogButton(bar, caption, left, 4, {});
    button->ModalResult = result;
    button->SetCancel(result == mrCancel);
    left += 80;
  }
  return bar;
}

TButton* AddDialogButton(TWinControl* Parent, const std::string& Caption, int Left, int Top, TNotifyEvent OnClick) {
  auto* button = new TButton(dialogOf(Parent));
  button->SetParent(Parent);
  button->SetBounds(Left, Top, 75, 25);
  button->SetCaption(Caption);
  button->OnClick = OnClick;
  return button;
}

void AddButtonColumn(TForm* Dialog, std::initializer_list<TDialogAction> Actions) {
  auto* column = new TPanel(Dialog);
  column->SetParent(Dialog);
  column->SetAlign(alRight);
  column->SetWidth(96);
  column->SetCaption("");
  int top = 4;
  for (const TDialogAction& action : Actions) {
    // Widened from 75 to 84, the button ends at 92 in the 96 wide column.
    AddDialogButton(column, action.Caption, 8, top, action.Click)->SetWidth(84);
    top += 30;
  }
}

TLabel* AddRowCaption(TWinControl* Parent, const std::string& Caption, int Top) {
  auto* label = new TLabel(dialogOf(Parent));
  label->SetParent(Parent);
  // The caption ends at 118, just short of the edit at 120.
  label->SetBounds(8, Top + 4, 110, 17);
  label->SetCaption(Caption);
  return label;
}

TEdit* AddCaptionedEdit(TWinControl* Parent, const std::string& Caption, int Top) {
  AddRowCaption(Parent, Caption, Top);
  auto* edit = new TEdit(dialogOf(Parent));
  edit->SetParent(Parent);
  edit->SetBounds(120, Top, 260, 23);
  return edit;
}

bool ChooseListItem(const std::string& Caption, const std::vector<std::string>& Items, std::string& Value) {
  TForm dialog(nullptr);
  dialog.SetCaption(Caption);
  dialog.SetBounds(0, 0, 300, 360);
  AddOkCancelBar(&dialog);
  auto* list = new TListBox(&dialog);
  list->SetParent(&dialog);
  list->SetAlign(alClient);
  for (const std::string& item : Items) {
    list->Items()->Add(item);
    // With duplicate items the last match stays selected.
    if (item == Value) list->SetItemIndex(list->Items()->Count() - 1);
  }
  // OK without a selected line counts as a cancel and leaves Value as it was.
  if (dialog.ShowModal() != mrOk || list->ItemIndex() < 0) return false;
  Value = list->Items()->Get(list->ItemIndex());
  return true;
}
