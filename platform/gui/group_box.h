// Group boxes: a captioned frame around child controls; radio groups and check
// groups fill it with one radio button or check box per item, in columns.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/stdctrl_types.h"
#include "platform/gui/win_control.h"

class TItemStrings;
class TStrings;
class TCustomCheckBox;

class TCustomGroupBox : public TWinControl {
  VELKO_CLASS_DECLARE(TCustomGroupBox)
 public:
  explicit TCustomGroupBox(TComponent* AOwner);
  TRect ClientArea() override;

 protected:
  bool CaptionFollowsName() const override { return true; }
  TWidgetHandle* CreateWidget() override;
  void FontChanged() override;
};

class TGroupBox : public TCustomGroupBox {
  VELKO_CLASS_DECLARE(TGroupBox)
 public:
  using TCustomGroupBox::TCustomGroupBox;
};

// The items of a radio or check group, shown as buttons the group makes itself
// (not written in object text), laid out in columns over the client area.
class TGroupButtons {
 public:
  TGroupButtons(TCustomGroupBox* Group, std::function<TCustomCheckBox*()> MakeButton,
                std::function<void()> ButtonsMade);
  ~TGroupButtons();
  TStrings* Items() const;
  void SetItems(TStrings* v);
  int Columns() const { return columns_; }
  void SetColumns(int v);
  TColumnLayout ColumnLayout() const { return columnLayout_; }
  void SetColumnLayout(TColumnLayout v);
  int Rows() const;
  int Count() const { return int(buttons_.size()); }
  TCustomCheckBox* Button(int Index) const { return buttons_[std::size_t(Index)]; }
  int IndexOf(const TObject* Button) const;
  void Layout();

 private:
  void itemsChanged();
  TCustomGroupBox* group_;
  std::function<TCustomCheckBox*()> makeButton_;
  std::function<void()> buttonsMade_;
  std::unique_ptr<TItemStrings> items_;
  std::vector<TCustomCheckBox*> buttons_;
  int columns_ = 1;
  TColumnLayout columnLayout_ = clHorizontalThenVertical;
};

// What radio and check groups share: their items, columns and layout. It adds
// no class of its own to the platform's hierarchy.
class TButtonGroupBase : public TCustomGroupBox {
 public:
  TGroupButtons& Buttons() { return buttons_; }
  TStrings* Items() const { return buttons_.Items(); }
  void SetItems(TStrings* v) { buttons_.SetItems(v); }
  int Columns() const { return buttons_.Columns(); }
  void SetColumns(int v) { buttons_.SetColumns(v); }
  TColumnLayout ColumnLayout() const { return buttons_.ColumnLayout(); }
  void SetColumnLayout(TColumnLayout v) { buttons_.SetColumnLayout(v); }
  int Rows() const { return buttons_.Rows(); }

 protected:
  TButtonGroupBase(TComponent* AOwner, std::function<TCustomCheckBox*()> MakeButton, std::function<void()> ButtonsMade)
      : TCustomGroupBox(AOwner), buttons_(this, std::move(MakeButton), std::move(ButtonsMade)) {}
  void ControlsAligned() override { buttons_.Layout(); }
  TGroupButtons buttons_;
};

class TCustomRadioGroup : public TButtonGroupBase {
  VELKO_CLASS_DECLARE(TCustomRadioGroup)
 public:
  explicit TCustomRadioGroup(TComponent* AOwner);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int v);
  TNotifyEvent OnSelectionChanged;

 protected:
  void Loaded() override;

 private:
  void buttonChanged(TObject* Sender);
  void buttonsMade();
  int itemIndex_ = -1;
  int loadedItemIndex_ = -1;
  bool updating_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
  VELKO_CLASS_DECLARE(TRadioGroup)
 public:
  using TCustomRadioGroup::TCustomRadioGroup;
};

extern const TTypeInfo TI_TCheckGroupClicked;
using TCheckGroupClicked = TEvent<&TI_TCheckGroupClicked, void(TObject* Sender, int Index)>;

class TCustomCheckGroup : public TButtonGroupBase {
  VELKO_CLASS_DECLARE(TCustomCheckGroup)
 public:
  explicit TCustomCheckGroup(TComponent* AOwner);
  bool Checked(int Index) const;
  void SetChecked(int Index, bool v);
  bool CheckEnabled(int Index) const;
  void SetCheckEnabled(int Index, bool v);
  TCheckGroupClicked OnItemClick;

 private:
  void buttonClicked(TObject* Sender);
  void checkIndex(int Index) const;
};

class TCheckGroup : public TCustomCheckGroup {
  VELKO_CLASS_DECLARE(TCheckGroup)
 public:
  using TCustomCheckGroup::TCustomCheckGroup;
};
