// TComboBox: an editor with a drop-down list of items (or a list to choose from
// only, with csDropDownList).
#pragma once

#include <memory>

#include "platform/gui/list_box.h"

// The common base of TComboBox and the colour combo box. It can be used before its window exists:
// properties are stored here and reach the widget when it is made, but the selection in the editor
// lives in the widget alone and reads as 0 without one.
class TCustomComboBox : public TWinControl {
  VELKO_CLASS_DECLARE(TCustomComboBox)
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  TStrings* Items() const;
  void SetItems(TStrings* v);
  int ItemIndex() const;
  void SetItemIndex(int v);
  std::string GetText() const override;
  void SetText(const std::string& v) override;
  std::string Text() const { return GetText(); }
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle v);
  bool DroppedDown() const;
  void SetDroppedDown(bool v);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int v);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  bool ReadOnly = false;
  bool Sorted() const;
  void SetSorted(bool v);
  bool AutoComplete = true;
  bool AutoDropDown = false;
  bool AutoSelect = true;
  TEditCharCase CharCase = ecNormal;
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int v);
  std::string TextHint;
  TCanvas* Canvas() const { return canvas_.get(); }
  int SelStart() const;
  void SetSelStart(int v);
  int SelLength() const;
  void SetSelLength(int v);
  void SelectAll();
  void Clear();
  void AddItem(const std::string& Item, TObject* AnObject);

  // Setting ItemIndex runs none of these. OnChange follows a change of the text by the user or
  // through SetText; OnSelect follows only a choice by the user, after OnChange.
  TNotifyEvent OnChange, OnCloseUp, OnDropDown, OnSelect;
  TDrawItemEvent OnDrawItem;

  void WidgetSelectionChanged() override;
  void WidgetTextChanged() override;
  void WidgetDropDown(bool Open) override;
  void WidgetDrawItem(TCanvasDevice* Device, int Index, const TRect& ARect, TOwnerDrawState State) override;
  void CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) override;

 protected:
  TWidgetHandle* CreateWidget() override;
  void InitializeWidget() override;
  void TextChanged() override;
  void Loaded() override;
  bool WantsKey(Word Key, TShiftState Shift) override;
  TColor DefaultColor() const override { return clWindow; }
  // This answer and the one for TabStop match what the constructor sets, and have to change
  // together with it.
  bool ParentColorDefault() const override { return false; }
  bool TabStopDefault() const override { return true; }
  bool editable() const {
    return style_ != csDropDownList && style_ != csOwnerDrawFixed && style_ != csOwnerDrawVariable;
  }

 private:
  // Null until the widget is made, so callers test handle_ first. The cast holds because
  // CreateWidget makes a combo box.
  TComboHandle* comboHandle() const { return static_cast<TComboHandle*>(handle_); }
  void itemsChanged();
  // Relies on the order of TComboBoxStyle: every value from csOwnerDrawFixed on counts as
  // owner-drawn.
  bool ownerDraw() const { return style_ >= csOwnerDrawFixed; }
  std::unique_ptr<TItemStrings> items_;
  std::unique_ptr<TCanvas> canvas_;
  int itemIndex_ = -1;
  int itemHeight_ = 0;
  TComboBoxStyle style_ = csDropDown;
  int dropDownCount_ = 8;
  int maxLength_ = 0;
  bool settingText_ = false;
  // The index read while loading, -1 when there is none to apply.
  int loadedItemIndex_ = -1;
};

class TComboBox : public TCustomComboBox {
  VELKO_CLASS_DECLARE(TComboBox)
 public:
  using TCustomComboBox::TCustomComboBox;

 protected:
  bool CaptionFollowsName() const override { return true; }
};
