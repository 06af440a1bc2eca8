/*
 * Collects the key releases of a form into a code and hands it over when the completing key
 * arrives. Switching Active on saves the form's key settings and puts HookKeyDown and HookKeyUp in
 * their place; switching it off or destroying the hook restores them. HookKeyUp gathers characters
 * in BarCode and restarts the timer after each one, while HookKeyDown only swallows keys. When the
 * timer runs out, onTimer drops the partial code.
 */
#include "controls/barcode_hook.h"

#include "platform/classes/publish.h"
#include "platform/classes/timers.h"
#include <algorithm>

#include "platform/gui/form.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TBarCodeHook, TComponent, nullptr)

VELKO_PUBLISH(TBarCodeHook) {
  using namespace Published;
  using H = TBarCodeHook;
  // clang-format off
  P.List({
      Property("DelayTime", &TI_LongInt, &H::DelayTime, &H::SetDelayTime),
      Event("OnBarcode", &H::OnBarcode),
      Field("ClearKey", &TI_Boolean, &H::ClearKey).Default(0),
      Property("Active", &TI_Boolean, &H::Active, &H::SetActive).Default(0),
      Field("CompletingKey", &TI_Char, &H::CompletingKey).Default('\r'),
  });
  // clang-format on
}

TBarCodeHook::TBarCodeHook(TComponent* AOwner) : TComponent(AOwner), timer_(new TIdleTimer(this)) {
  timer_->AutoEnabled = false;
  timer_->SetEnabled(false);
  timer_->SetInterval(std::uint32_t(delayTime_));
  timer_->SetOnTimer(TNotifyEvent::Of<&TBarCodeHook::onTimer>(this));
}

TBarCodeHook::~TBarCodeHook() = default;

void TBarCodeHook::BeforeDestruction() {
  giveBack();
  TComponent::BeforeDestruction();
}

void TBarCodeHook::SetDelayTime(int Value) {
  delayTime_ = Value;
  // A negative delay is kept as given for DelayTime, but the unsigned interval gets 0 instead of
  // wrapping to a huge number.
  timer_->SetInterval(std::uint32_t(std::max(Value, 0)));
}

void TBarCodeHook::SetActive(bool Value) {
  // A repeated true must stop here: a second takeOver would save the hook's own handlers as the
  // form's, and giveBack could not restore the originals.
  if (!dynamic_cast<TCustomForm*>(Owner()) || Value == active_) return;
  active_ = Value;
  if (ComponentState().Contains(csDesigning)) return;
  if (Value) takeOver();
  else giveBack();
}

void TBarCodeHook::takeOver() {
  auto* form = static_cast<TCustomForm*>(Owner());
  savedKeyPreview_ = form->KeyPreview;
  savedKeyDown_ = form->OnKeyDown;
  savedKeyUp_ = form->OnKeyUp;
  form->KeyPreview = true;
  form->OnKeyDown = TKeyEvent::Of<&TBarCodeHook::HookKeyDown>(this);
  form->OnKeyUp = TKeyEvent::Of<&TBarCodeHook::HookKeyUp>(this);
  tookOver_ = true;
}

void TBarCodeHook::giveBack() {
  if (!tookOver_) return;
  tookOver_ = false;
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (!form) return;
  form->KeyPreview = savedKeyPreview_;
  form->OnKeyDown = savedKeyDown_;
  form->OnKeyUp = savedKeyUp_;
}

void TBarCodeHook::reset() {
  BarCode.clear();
  timer_->SetEnabled(false);
}

void TBarCodeHook::onTimer(TObject*) { reset(); }

char TBarCodeHook::characterOf(Word Key) const {
  if (Key >= '0' && Key <= '9') return char(Key);
  if (Key >= 'A' && Key <= 'Z') return char(Key);
  // Compared as an unsigned byte, so a CompletingKey above 127 does not turn negative and miss its
  // key code.
  if (Key < 256 && Key == static_cast<unsigned char>(CompletingKey)) return CompletingKey;
  return 0;
}

void TBarCodeHook::HookKeyUp(TObject*, Word& Key, TShiftState) {
  timer_->SetEnabled(false);
  // Key 16 restarts the countdown but neither adds to the code nor drops it.
  if (Key == 16) {
    if (ClearKey) Key = 0;
    timer_->SetEnabled(true);
    return;
  }
  char c = characterOf(Key);
  if (ClearKey) Key = 0;
  if (c == 0) {
    reset();
    return;
  }
  if (c == CompletingKey && !BarCode.empty()) {
    timer_->SetEnabled(false);
    // OnBarcode may free this hook, so the exit step tests this local token before it touches any
    // member.
    std::weak_ptr<bool> alive = alive_;
    TScopeExit resetOnExit([&] {
      if (!alive.expired()) reset();
    });
    if (OnBarcode.Assigned()) OnBarcode(this);
    return;
  }
  BarCode += c;
  timer_->SetEnabled(true);
}

void TBarCodeHook::HookKeyDown(TObject*, Word& Key, TShiftState) {
  if (ClearKey && (Key == 13 || Key == 16 || (Key >= 48 && Key <= 90))) Key = 0;
}
