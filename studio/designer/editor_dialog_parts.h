// Pieces the designer's editor dialogs are built from: the OK and Cancel bar,
// a column of buttons, captioned rows.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/classes/events.h"

class TButton;
class TEdit;
class TForm;
class TLabel;
class TPanel;
class TWinControl;

// OK and Cancel along the bottom of Dialog; they close it with mrOk and mrCancel.
TPanel* AddOkCancelBar(TForm* Dialog);
TButton* AddDialogButton(TWinControl* Parent, const std::string& Caption, int Left, int Top, TNotifyEvent OnClick);
struct TDialogAction {
  const char* Caption;
  TNotifyEvent Click;
};
// A column of buttons along the right edge of Dialog, one an action, top down.
void AddButtonColumn(TForm* Dialog, std::initializer_list<TDialogAction> Actions);
// A caption at the left of the row at Top; the row's control goes at left 120.
TLabel* AddRowCaption(TWinControl* Parent, const std::string& Caption, int Top);
// A caption and an edit beside it, on the row at Top.
TEdit* AddCaptionedEdit(TWinControl* Parent, const std::string& Caption, int Top);

// Shows Items in a list, Value selected; true (Value the chosen line) when
// the user closes it with OK on a line.
bool ChooseListItem(const std::string& Caption, const std::vector<std::string>& Items, std::string& Value);
