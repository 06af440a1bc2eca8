// Buttons: TButton clicks (and sets its form's ModalResult when it has one);
// the default and cancel buttons answer Enter and Escape for their form.
#pragma once

#include "platform/gui/win_control.h"

// Common base of the buttons: it makes them tab stops, and TabStopDefault has to agree with the
// value its constructor sets.
class TButtonControl : public TWinControl {
  VELKO_CLASS_DECLARE(TButtonControl)
 public:
  explicit TButtonControl(TComponent* AOwner);
  bool ClickOnMouseUp() const override { return false; }

 protected:
  bool TabStopDefault() const override { return true; }
};

class TCustomButton : public TButtonControl {
  VELKO_CLASS_DECLARE(TCustomButton)
 public:
  explicit TCustomButton(TComponent* AOwner);
  void Click() override;
  void SetParent(TWinControl* NewParent) override;

  bool Cancel() const { return cancel_; }
  void SetCancel(bool v);
  bool Default() const { return default_; }
  void SetDefault(bool v);
  // Read at the moment of the click; mrNone leaves the form's result untouched.
  TModalResult ModalResult = mrNone;

  void WidgetClicked() override;
  void CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) override;

 protected:
  bool CaptionFollowsName() const override { return true; }
  TWidgetHandle* CreateWidget() override;
  void InitializeWidget() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Claims Return and Space, though KeyDown turns only Return into a click.
  bool WantsKey(Word Key, TShiftState Shift) override;
  void Loaded() override;

 private:
  // Does nothing without a parent form, so it may be called at any stage.
  void registerRoles();
  // Kept here even while there is no form or widget to tell; both are told later.
  bool cancel_ = false, default_ = false;
};

class TButton : public TCustomButton {
  VELKO_CLASS_DECLARE(TButton)
 public:
  using TCustomButton::TCustomButton;
};
