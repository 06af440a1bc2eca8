// TCheckListBox: a list box with a check box before each item. Clicking the
// box or pressing Space toggles the item's check (through the grayed state
// when AllowGrayed); each item can be disabled on its own.
#pragma once

#include <vector>

#include "platform/gui/item_strings.h"
#include "platform/gui/list_box.h"

extern const TTypeInfo TI_TCheckListClicked;
using TCheckListClicked = TEvent<&TI_TCheckListClicked, void(TObject* Sender, int Index)>;

class TCheckListBox : public TCustomListBox {
  VELKO_CLASS_DECLARE(TCheckListBox)
 public:
  explicit TCheckListBox(TComponent* AOwner);

  bool Checked(int Index) const { return State(Index) == cbChecked; }
  void SetChecked(int Index, bool v) { SetState(Index, v ? cbChecked : cbUnchecked); }
  TCheckBoxState State(int Index) const;
  void SetState(int Index, TCheckBoxState v);
  bool ItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool v);
  bool Header(int Index) const;
  void SetHeader(int Index, bool v);
  bool AllowGrayed = false;

  // Sets every item's state; grayed items stay unless aAllowGrayed, disabled
  // ones unless aAllowDisabled.
  void CheckAll(TCheckBoxState AState, bool aAllowGrayed = true, bool aAllowDisabled = true);
  // Unchecked becomes checked, checked unchecked (or grayed when AllowGrayed),
  // grayed unchecked.
  void Toggle(int AIndex);

  TNotifyEvent OnClickCheck;
  TCheckListClicked OnItemClick;

  void WidgetDrawItem(TCanvasDevice* Device, int Index, const TRect& ARect, TOwnerDrawState State) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  struct TItemCheck {
    TCheckBoxState State = cbUnchecked;
    bool Enabled = true, Header = false;
  };
  // The check of an item of the list (raises EListError out of range).
  TItemCheck& check(int Index);
  const TItemCheck& check(int Index) const;
  // Each check stays with its item as items come, go and move.
  void followLines(const TLineEdit& Edit);
  // The user toggles an item: its check changes and the events run.
  void clickCheck(int Index);
  std::vector<TItemCheck> checks_;
};
