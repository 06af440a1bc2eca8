/*
 * Implements the state shared by check boxes, toggle boxes and radio buttons, and keeps it in step
 * with the widget. Changes from the program and from the widget both pass through SetState, which
 * stores the value, updates the widget and calls the virtual StateChanged for the events. Kind
 * selects the widget to create and the rule for the grayed state. A state set before the widget
 * exists is kept and handed over in InitializeWidget.
 */
#include "platform/gui/check_box.h"

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TCustomCheckBox, TButtonControl, nullptr)
VELKO_CLASS_DEFINE(TCheckBox, TCustomCheckBox, nullptr)
VELKO_CLASS_DEFINE(TToggleBox, TCustomCheckBox, nullptr)
VELKO_CLASS_DEFINE(TRadioButton, TCustomCheckBox, nullptr)

namespace {

// The check box kinds share one list; a radio button has no third state, so it
// leaves out AllowGrayed and State.
TPublishEntry checkEntriesBeforeAllowGrayed() {
  // An ordered list, kept packed as written.
  // clang-format off
  return Group({
      Action, Align,
      Field("Alignment", &TI_TAlignment, &TCustomCheckBox::Alignment).Default(taRightJustify),
  });
  // clang-format on
}
TPublishEntry checkEntriesBeforeState() {
  // An ordered list, kept packed as written.
  // clang-format off
  return Group({
      Anchors,
      Property("AutoSize", &TI_Boolean, &TControl::AutoSize, &TControl::SetAutoSize).Default(1),
      BiDiMode, BorderSpacing, Caption,
      Property("Checked", &TI_Boolean, &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Default(0),
      Color, Constraints, DragCursor, DragKind, DragMode, Enabled, Font,
      Event("OnChange", &TCustomCheckBox::OnChange),
      OnChangeBounds, OnClick, OnContextPopup, OnDragDrop, OnDragOver, OnEditingDone, OnEndDrag, OnEnter, OnExit,
      OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel,
      OnMouseWheelDown, OnMouseWheelUp, OnResize, OnStartDrag, OnUTF8KeyPress, ParentBiDiMode, ParentColor, ParentFont,
      ParentShowHint, PopupMenu, ShowHint,
  });
  // clang-format on
}
// Check and toggle boxes have a third state.
TPublishEntry threeStateEntries() {
  // An ordered list, kept packed as written.
  // clang-format off
  return Group({
      checkEntriesBeforeAllowGrayed(),
      Property("AllowGrayed", &TI_Boolean, &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).Default(0),
      checkEntriesBeforeState(),
      Property("State", &TI_TCheckBoxState, &TCustomCheckBox::State, &TCustomCheckBox::SetState).Default(cbUnchecked),
      TabOrder, TabStop, Visible,
  });
  // clang-format on
}
}  // namespace

// Publishes nothing at this level, so each descendant chooses its own list.
VELKO_PUBLISH(TCustomCheckBox) {}
VELKO_PUBLISH(TCheckBox) { P.List({threeStateEntries()}); }
VELKO_PUBLISH(TToggleBox) { P.List({threeStateEntries()}); }
VELKO_PUBLISH(TRadioButton) {
  P.List({checkEntriesBeforeAllowGrayed(), checkEntriesBeforeState(), TabOrder, TabStop, Visible});
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 90, 19);
  SetAutoSize(true);
}

TWidgetHandle* TCustomCheckBox::CreateWidget() { return WidgetSet().CreateButton(this, Kind()); }

// The inherited setup runs first; then the widget receives whatever was set before it existed,
// with permission for the third state ahead of the state itself.
void TCustomCheckBox::InitializeWidget() {
  TButtonControl::InitializeWidget();
  auto* h = static_cast<TButtonHandle*>(handle_);
  h->SetAllowGrayed(allowGrayed_);
  h->SetState(state_);
}

// The current state is left alone, so a box that is already grayed stays grayed when this is
// turned off.
void TCustomCheckBox::SetAllowGrayed(bool v) {
  allowGrayed_ = v;
  if (handle_) static_cast<TButtonHandle*>(handle_)->SetAllowGrayed(v);
}

void TCustomCheckBox::SetState(TCheckBoxState v) {
  // A plain check box accepts cbGrayed from the program even with AllowGrayed off; the other kinds
  // fall back to unchecked. For those, AllowGrayed has to be set before the state.
  if (v == cbGrayed && !allowGrayed_ && Kind() != bkCheck) v = cbUnchecked;
  if (state_ == v) return;
  // Stored before the widget is told, so a WidgetStateChanged that reports this same value back
  // ends at the comparison above and raises no second event.
  state_ = v;
  if (handle_) static_cast<TButtonHandle*>(handle_)->SetState(v);
  StateChanged();
}

void TCustomCheckBox::StateChanged() {
  if (IsLoading()) return;
  // An OnChange handler may destroy this control. The token expires with it, and Click runs only
  // if the control is still there.
  std::weak_ptr<bool> alive = AliveToken();
  OnChange(this);
  if (!alive.expired()) Click();
}

void TCustomCheckBox::WidgetStateChanged() { SetState(static_cast<TButtonHandle*>(handle_)->GetState()); }

void TCustomCheckBox::CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) {
  // Measures on a temporary canvas with a copy of the control's font, so no widget is needed. The
  // fixed sample "Wg" makes the height depend on the font and not on the caption: a text height of
  // 13 gives the minimum of 19, and 20 gives 24.
  TCanvas c;
  c.Font()->Assign(Font());
  PreferredWidth = c.TextWidth(Caption()) + 24;
  PreferredHeight = std::max(19, c.TextHeight("Wg") + 4);
}

void TRadioButton::StateChanged() {
  // Siblings are unchecked before this button's own events, and while loading too, so its OnChange
  // handler finds them already off. Each sibling enters this method unchecked, skips the loop and
  // raises OnChange without a click. Only direct children of the same parent form a group.
  if (Checked() && Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r != this) r->SetChecked(false);
  if (IsLoading()) return;
  std::weak_ptr<bool> alive = AliveToken();
  OnChange(this);
  // Checked is read again because the OnChange handler may have unchecked this button.
  if (!alive.expired() && Checked()) Click();
}
