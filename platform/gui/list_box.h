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
extern const TTypeInfo TI_TSelectionChangeEvent, TI_TDrawItemEvent;
using TSelectionChangeEvent = TEvent<&TI_TSelectionChangeEvent, void(TObject* Sender, bool User)>;
using TDrawItemEvent =
    TEvent<&TI_TDrawItemEvent, void(TObject* Control, int Index, TRect ARect, TOwnerDrawState State)>;

// Draws item Index of an owner-drawn list (list or combo box) on Canvas, bound
// to Device for the call: OnDrawItem when assigned, else the text on the
// selection colours.
void DrawOwnerItem(TWinControl* Control, TCanvas* Canvas, TCanvasDevice* Device, const TDrawItemEvent& OnDrawItem,
                   int Index, const TRect& ARect, TOwnerDrawState State, const std::string& Text);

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
  // The height of every item (0: the font's).
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int v);
  // Items flow into this many columns, scrolling sideways (0: one column).
  int Columns() const { return columns_; }
  void SetColumns(int v);
  // The window shows whole items only, its height cut down to fit.
  bool IntegralHeight() const { return integralHeight_; }
  void SetIntegralHeight(bool v);
  // lbOwnerDrawFixed and lbOwnerDrawVariable: the items are drawn by DrawItem.
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle v);
  TCanvas* Canvas() const { return canvas_.get(); }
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
  void WidgetDrawItem(TCanvasDevice* Device, int Index, const TRect& ARect, TOwnerDrawState State) override;
  bool ClickOnMouseUp() const override { return false; }

 protected:
  TItemStrings* ItemStrings() const { return items_.get(); }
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
  void applyLook();
  std::unique_ptr<TItemStrings> items_;
  std::unique_ptr<TCanvas> canvas_;
  int itemIndex_ = -1;
  int itemHeight_ = 0, columns_ = 0;
  bool integralHeight_ = false;
  TListBoxStyle style_ = lbStandard;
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
