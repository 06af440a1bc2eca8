// Check boxes, radio buttons and toggle boxes: a state the user or the program
// changes; every change runs OnChange and then OnClick (a radio button only
// clicks when it becomes checked, and unchecks its sibling radio buttons).
#pragma once

#include "platform/gui/button.h"
#include "platform/gui/stdctrl_types.h"

class TCustomCheckBox : public TButtonControl {
  VELKO_CLASS_DECLARE(TCustomCheckBox)
 public:
  explicit TCustomCheckBox(TComponent* AOwner);
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState v);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool v);
  TAlignment Alignment = taRightJustify;
  TNotifyEvent OnChange;

  void WidgetStateChanged() override;
  void CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) override;

 protected:
  bool CaptionFollowsName() const override { return true; }
  TWidgetHandle* CreateWidget() override;
  void InitializeWidget() override;
  virtual TButtonKind Kind() const { return bkCheck; }
  virtual void StateChanged();

 private:
  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
};

class TCheckBox : public TCustomCheckBox {
  VELKO_CLASS_DECLARE(TCheckBox)
 public:
  using TCustomCheckBox::TCustomCheckBox;
};

class TToggleBox : public TCustomCheckBox {
  VELKO_CLASS_DECLARE(TToggleBox)
 public:
  using TCustomCheckBox::TCustomCheckBox;

 protected:
  TButtonKind Kind() const override { return bkToggle; }
};

class TRadioButton : public TCustomCheckBox {
  VELKO_CLASS_DECLARE(TRadioButton)
 public:
  using TCustomCheckBox::TCustomCheckBox;

 protected:
  TButtonKind Kind() const override { return bkRadio; }
  void StateChanged() override;
};
