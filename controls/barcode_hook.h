// TBarCodeHook: a non-visual component that hears a keyboard-like barcode
// scanner on its form. While active it takes over the form's key events,
// collects digits and letters that arrive within DelayTime milliseconds of each
// other, and fires OnBarcode when CompletingKey follows a collected code. A
// longer pause or any other key throws the partial code away, so ordinary
// typing gives no codes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/gui/control_types.h"

class TIdleTimer;

class TBarCodeHook : public TComponent {
  VELKO_CLASS_DECLARE(TBarCodeHook)
 public:
  explicit TBarCodeHook(TComponent* AOwner);
  ~TBarCodeHook() override;
  // A hook that goes while active gives its form the key events back first.
  void BeforeDestruction() override;

  int DelayTime() const { return delayTime_; }
  void SetDelayTime(int Value);
  // Only a hook owned by a form can be switched on.
  bool Active() const { return active_; }
  void SetActive(bool Value);
  bool ClearKey = false;
  char CompletingKey = '\r';
  // The code collected so far (during OnBarcode: the whole code).
  std::string BarCode;
  TNotifyEvent OnBarcode;

  // The handlers put on the form while active.
  void HookKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void HookKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  TIdleTimer* Timer() const { return timer_; }

 private:
  void reset();
  void onTimer(TObject* Sender);
  // The character a virtual key gives, or 0.
  char characterOf(Word Key) const;
  void takeOver();
  void giveBack();

  int delayTime_ = 45;
  bool active_ = false;
  bool tookOver_ = false;
  TIdleTimer* timer_;
  bool savedKeyPreview_ = false;
  TKeyEvent savedKeyDown_, savedKeyUp_;
  // Expires with the hook, which OnBarcode may free.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
