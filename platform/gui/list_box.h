// TListBox: a list of texts to choose one or several from. The items are a
// string list; the selection survives until the items change.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/stdctrl_types.h"
#include "platform/gui/win_control.h"

class TItemStrings;
class TStrings;

// User: whether the user (rather than the program) changed the selection.
extern const TTypeInfo TI_TSelectionChangeEvent, TI_TDrawItemEvent, TI_TOwnerDrawStateType, TI_TOwnerDrawState;
using TSelectionChangeEvent = TEvent<&TI_TSelectionChangeEvent, void(TObject* Sender, bool User)>;
enum TOwnerDrawStateType {
  odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive, odNoAccel,
  odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit, odBackgroundPainted
};
using TOwnerDrawState = TSetOf<TOwnerDrawStateType>;
using TDrawItemEvent =
    TEvent<&TI_TDrawItemEvent, void(TObject* Control, int Index, TRect ARect, TOwnerDrawState State)>;

class TCustomListBox : public TWinControl {
  VELKO_CLASS_DECLARE(TCustomListBox)
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* Items() const;
  void SetItems(TStrings* v);
  int Count() const;
  int ItemIndex() const;
  void SetItemIndex(int v);
  bool Selected(int Index) const;
  void SetSelected(int Index, bool v);
  int SelCount() const;
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool ExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool v);
  bool Sorted() const;
  void SetSorted(bool v);
  int TopIndex() const;
  void SetTopIndex(int v);
  int ItemHeight = 0;
  int Columns = 0;
  bool IntegralHeight = false;
  TListBoxStyle Style = lbStandard;
  TListBoxOptions Options{lboDrawFocusRect};
  bool ClickOnSelChange = true;
  TBorderStyle BorderStyle = bsSingle;

  void Clear();
  void SelectAll();
  void ClearSelection();
  void AddItem(const std::string& Item, TObject* AnObject);
  bool ItemVisible(int Index) const;
  int GetIndexAtXY(int X, int Y) const;
  TRect ItemRect(int Index) const;
  // Between these the selection changes without OnSelectionChange.
  void LockSelectionChange() { ++selectionLock_; }
  void UnlockSelectionChange();

  TSelectionChangeEvent OnSelectionChange;
  TDrawItemEvent OnDrawItem;

  void WidgetSelectionChanged() override;
  bool ClickOnMouseUp() const override { return false; }

 protected:
  TWidgetHandle* CreateWidget() override;
  void InitializeWidget() override;
  void Loaded() override;
  bool WantsKey(Word Key, TShiftState Shift) override;
  TColor DefaultColor() const override { return clWindow; }
  bool ParentColorDefault() const override { return false; }
  bool TabStopDefault() const override { return true; }
  virtual void SelectionChange(bool User);

 private:
  TListHandle* listHandle() const;
  void itemsChanged();
  std::unique_ptr<TItemStrings> items_;
  int itemIndex_ = -1;
  std::vector<bool> selected_;
  bool multiSelect_ = false, extendedSelect_ = true;
  int topIndex_ = 0;
  int selectionLock_ = 0;
  int loadedItemIndex_ = -1;
};

class TListBox : public TCustomListBox {
  VELKO_CLASS_DECLARE(TListBox)
 public:
  using TCustomListBox::TCustomListBox;
};
