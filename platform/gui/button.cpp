/*
 * Implements the push button on top of a native widget and ties it to its form. Clicks from the
 * widget and the Return key both end in Click, which hands ModalResult to the form and then runs
 * the inherited click. The default and cancel flags live in the button, and registerRoles copies
 * them to the form whenever a flag, the parent or the loading state changes.
 */
#include "platform/gui/button.h"

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/form.h"
#include "platform/gui/keys.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TButtonControl, TWinControl, nullptr)
VELKO_CLASS_DEFINE(TCustomButton, TButtonControl, nullptr)
VELKO_CLASS_DEFINE(TButton, TCustomButton, nullptr)

VELKO_PUBLISH(TButtonControl) {}
VELKO_PUBLISH(TCustomButton) {}
VELKO_PUBLISH(TButton) {
  using B = TCustomButton;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Action, Align, Anchors, AutoSize, BiDiMode, BorderSpacing,
      Property("Cancel", &TI_Boolean, &B::Cancel, &B::SetCancel).Default(0),
      Caption, Color, Constraints,
      Property("Default", &TI_Boolean, &B::Default, &B::SetDefault).Default(0),
      DragCursor, DragKind, DragMode, Enabled, Font, ParentBiDiMode,
      Field("ModalResult", &TI_TModalResult, &B::ModalResult).Default(mrNone),
      OnChangeBounds, OnClick, OnContextPopup, OnDragDrop, OnDragOver, OnEndDrag, OnEnter, OnExit, OnKeyDown,
      OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel,
      OnMouseWheelDown, OnMouseWheelUp, OnResize, OnStartDrag, OnUTF8KeyPress, ParentFont, ParentShowHint, PopupMenu,
      ShowHint, TabOrder, TabStop, Visible,
  });
  // clang-format on
}

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

TCustomButton::TCustomButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TCustomButton::SetParent(TWinControl* NewParent) {
  TButtonControl::SetParent(NewParent);
  // Comes after the inherited call, because ParentForm must already see the new parent.
  registerRoles();
}

TWidgetHandle* TCustomButton::CreateWidget() { return WidgetSet().CreateButton(this, bkPush); }

void TCustomButton::InitializeWidget() {
  TButtonControl::InitializeWidget();
  // SetDefault may have run before there was a widget, so the stored flag is passed on here.
  static_cast<TButtonHandle*>(handle_)->SetDefault(default_);
}

// The form learns which buttons answer Enter and Escape.
void TCustomButton::registerRoles() {
  TCustomForm* f = ParentForm();
  if (!f) return;
  // A button without the flag gives up the role only if it holds it, so clearing Default on one
  // button leaves another's role alone.
  if (default_) f->SetDefaultControl(this);
  else if (f->DefaultControl() == this) f->SetDefaultControl(nullptr);
  if (cancel_) f->SetCancelControl(this);
  else if (f->CancelControl() == this) f->SetCancelControl(nullptr);
}

void TCustomButton::SetDefault(bool v) {
  default_ = v;
  registerRoles();
  if (handle_) static_cast<TButtonHandle*>(handle_)->SetDefault(v);
}

void TCustomButton::SetCancel(bool v) {
  cancel_ = v;
  registerRoles();
}

void TCustomButton::Loaded() {
  TButtonControl::Loaded();
  // Flags set while there was no parent form were not registered; this catches up.
  registerRoles();
}

// The modal result reaches the form before OnClick runs, so a handler that
// frees the form or the button leaves nothing to do afterwards.
void TCustomButton::Click() {
  if (ModalResult != mrNone)
    if (TCustomForm* f = ParentForm()) f->SetModalResult(ModalResult);
  TButtonControl::Click();
}

void TCustomButton::WidgetClicked() { Click(); }

bool TCustomButton::WantsKey(Word Key, TShiftState) { return Key == VK_RETURN || Key == VK_SPACE; }

void TCustomButton::KeyDown(Word& Key, TShiftState Shift) {
  std::weak_ptr<bool> alive = AliveToken();
  TButtonControl::KeyDown(Key, Shift);
  // The inherited call can run a handler that frees the button or changes Key, so both are tested
  // before Return counts as a click.
  if (alive.expired() || Key != VK_RETURN) return;
  // Marks the key as used before Click, whose handlers may free the button.
  Key = 0;
  Click();
}

void TCustomButton::CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) {
  TCanvas c;
  c.Font()->Assign(Font());
  PreferredWidth = std::max(75, c.TextWidth(Caption()) + 16);
  // Height is measured on a fixed text, so it depends on the font and not on the caption. A
  // caption 100 pixels wide asks for a width of 116, an empty one for 75.
  PreferredHeight = std::max(25, c.TextHeight("Wg") + 10);
}
