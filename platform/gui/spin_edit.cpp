/*
 * Keeps a number and its text in step for the float and the whole-number spin edits. SetValue is
 * the one place that stores a new value: it clamps, rounds when no decimals are shown and rewrites
 * the text, and the range and decimals setters store their field and pass the current value
 * through it again. Typed text changes nothing until readText parses it, before a step and when
 * the edit is left.
 */
#include "platform/gui/spin_edit.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/publish.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/keys.h"
#include "platform/rtl/float_text.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TCustomFloatSpinEdit, TCustomEdit, nullptr)
VELKO_CLASS_DEFINE(TFloatSpinEdit, TCustomFloatSpinEdit, nullptr)
VELKO_CLASS_DEFINE(TCustomSpinEdit, TCustomFloatSpinEdit, nullptr)
VELKO_CLASS_DEFINE(TSpinEdit, TCustomSpinEdit, nullptr)

namespace {
// What both kinds publish before and after their value, range and step.
void publishSpinFirst(TPublishedInfo& Info) {
  // clang-format off
  const std::initializer_list<TPublishEntry> entries{
      Align,
      Property("Alignment", &TI_TAlignment, &TCustomEdit::Alignment, &TCustomEdit::SetAlignment)
          .Default(taLeftJustify),
      Anchors,
      Field("AutoSelect", &TI_Boolean, &TCustomEdit::AutoSelect).Default(1),
      Property("AutoSize", &TI_Boolean, &TControl::AutoSize, &TControl::SetAutoSize).Default(1),
      BorderSpacing, Color, Constraints, Enabled, Font,
  };
  // clang-format on
  for (const TPublishEntry& e : entries) e(Info);
}
void publishSpinLast(TPublishedInfo& Info) {
  // clang-format off
  const std::initializer_list<TPublishEntry> entries{
      ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("ReadOnly", &TI_Boolean, &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(0),
      ShowHint, TabStop, TabOrder, Visible,
      Event("OnChange", &TCustomEdit::OnChange),
      OnChangeBounds, OnClick, OnEditingDone, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown,
      OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnResize, OnUTF8KeyPress,
  };
  // clang-format on
  for (const TPublishEntry& e : entries) e(Info);
}
const TSharedPublishEntry SpinFirst{&publishSpinFirst}, SpinLast{&publishSpinLast};
}  // namespace

// Publishes nothing itself, so each descendant lists what it wants to show.
VELKO_PUBLISH(TCustomFloatSpinEdit) {}
VELKO_PUBLISH(TFloatSpinEdit) {
  using S = TCustomFloatSpinEdit;
  // clang-format off
  P.List({
      SpinFirst,
      Property("DecimalPlaces", &TI_LongInt, &S::DecimalPlaces, &S::SetDecimalPlaces).Default(2),
      Field("EditorEnabled", &TI_Boolean, &S::EditorEnabled).Default(1),
      Property("Increment", &TI_Double, &S::Increment, &S::SetIncrement),
      Property("MaxValue", &TI_Double, &S::MaxValue, &S::SetMaxValue),
      Property("MinValue", &TI_Double, &S::MinValue, &S::SetMinValue),
      Property("Value", &TI_Double, &S::Value, &S::SetValue),
      SpinLast,
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomSpinEdit) {}
// DecimalPlaces is left out here, which leaves the 0 set by the constructor in force.
VELKO_PUBLISH(TSpinEdit) {
  using S = TCustomSpinEdit;
  // clang-format off
  P.List({
      SpinFirst,
      Field("EditorEnabled", &TI_Boolean, &S::EditorEnabled).Default(1),
      Property<S>("Increment", &TI_LongInt, &S::Increment, &S::SetIncrement).Default(1),
      Property<S>("MaxValue", &TI_LongInt, &S::MaxValue, &S::SetMaxValue).Default(100),
      Property<S>("MinValue", &TI_LongInt, &S::MinValue, &S::SetMinValue).Default(0),
      Property<S>("Value", &TI_LongInt, &S::Value, &S::SetValue).Default(0),
      SpinLast,
  });
  // clang-format on
}

TCustomFloatSpinEdit::TCustomFloatSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) { show(); }

// Replaces the inherited two decimals. This also makes SetValue round from now on and redraws the
// text without a fraction.
TCustomSpinEdit::TCustomSpinEdit(TComponent* AOwner) : TCustomFloatSpinEdit(AOwner) { SetDecimalPlaces(0); }

double TCustomFloatSpinEdit::Value() const { return value_; }

// Works on the number passed in and doesn't look at the text. With the range 0 to 100, 130 gives
// 100; the test also keeps crossed bounds away from std::clamp, which must not get them.
double TCustomFloatSpinEdit::GetLimitedValue(double v) const {
  if (maxValue_ > minValue_) v = std::clamp(v, minValue_, maxValue_);
  return v;
}

std::string TCustomFloatSpinEdit::ValueToStr(double v) const { return FloatToStrF(v, ffFixed, 20, decimalPlaces_); }

void TCustomFloatSpinEdit::SetValue(double v) {
  v = GetLimitedValue(v);
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  if (decimalPlaces_ == 0) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  // The text is compared too, because it can differ while the value stays. At value 100 with
  // maximum 100, a typed 250 is clamped back to 100: nothing changed, yet the edit still reads
  // 250.
  if (changed || Text() != ValueToStr(value_)) show();
}

void TCustomFloatSpinEdit::show() { SetText(ValueToStr(value_)); }

// The clamp acts at once, so code that sets both range and value must set the range first: with
// the initial maximum of 100, a value of 500 is cut before a later maximum of 1000 can allow it.
void TCustomFloatSpinEdit::SetMinValue(double v) {
  minValue_ = v;
  SetValue(value_);
}

void TCustomFloatSpinEdit::SetMaxValue(double v) {
  maxValue_ = v;
  SetValue(value_);
}

// A negative count becomes 0. Going to 0 rounds the held value for good: 2.75 turns into 3, and
// two decimals then show it as 3 with zeros.
void TCustomFloatSpinEdit::SetDecimalPlaces(int v) {
  decimalPlaces_ = std::max(0, v);
  SetValue(value_);
}

// Typed text is read first, so typing 12 over a 5 and pressing Up gives 13 with a step of 1.
void TCustomFloatSpinEdit::StepBy(bool Up) {
  readText();
  SetValue(value_ + (Up ? increment_ : -increment_));
}

void TCustomFloatSpinEdit::readText() {
  double typed;
  if (TryStrToFloat(Text(), typed)) SetValue(typed);
  else show();
}

void TCustomFloatSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The base runs first and gets Key by reference, so if it changes the key, the test below sees
  // the new one.
  TCustomEdit::KeyDown(Key, Shift);
  if (ReadOnly() || (Key != VK_UP && Key != VK_DOWN)) return;
  StepBy(Key == VK_UP);
  // Marks the key as used, so that it isn't handled again after the step.
  Key = 0;
}

void TCustomFloatSpinEdit::UTF8KeyPress(std::string& UTF8Key) {
  if (!EditorEnabled) UTF8Key.clear();
  TCustomEdit::UTF8KeyPress(UTF8Key);
}

// KeyDown can step only if Up and Down are delivered to the edit, so they are claimed here.
bool TCustomFloatSpinEdit::WantsKey(Word Key, TShiftState Shift) {
  return Key == VK_UP || Key == VK_DOWN || TCustomEdit::WantsKey(Key, Shift);
}

bool TCustomFloatSpinEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (ReadOnly() || WheelDelta == 0) return false;
  // One event makes one step, however large the delta; only its sign counts.
  StepBy(WheelDelta > 0);
  return true;
}

void TCustomFloatSpinEdit::DoExit() {
  // Comes before the base call, so whatever that runs already finds the typed number in Value.
  readText();
  TCustomEdit::DoExit();
}

void TCustomFloatSpinEdit::Loaded() {
  TCustomEdit::Loaded();
  // Applies the limits once more now that the range, decimals and value have all been read.
  SetValue(value_);
}
