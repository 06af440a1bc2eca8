/*
 * Keeps a position inside a range and mirrors it to a native widget, for a progress bar, a sliding
 * bar and a pair of arrow buttons. Values set before the widget exists are only stored;
 * InitializeWidget later replays range, position and the kind's own settings. User input enters
 * through WidgetScrolled and ends in SetPosition, which clamps, updates the widget and calls
 * positionChanged. While a control is loading, clamping, notification and placement are held back,
 * since its properties may arrive in any order.
 */
#include "platform/gui/range_controls.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/control_publish.h"
#include "platform/rtl/format_settings.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The names stand in the order in which each enum declares its values, so a value added or moved
// there has to be added or moved in its table too.
constexpr const char* progressOrientationNames[] = {"pbHorizontal", "pbVertical", "pbRightToLeft", "pbTopDown"};
constexpr const char* progressStyleNames[] = {"pbstNormal", "pbstMarquee"};
constexpr const char* trackOrientationNames[] = {"trHorizontal", "trVertical"};
constexpr const char* tickMarkNames[] = {"tmBottomRight", "tmTopLeft", "tmBoth"};
constexpr const char* tickStyleNames[] = {"tsNone", "tsAuto", "tsManual"};
constexpr const char* alignButtonNames[] = {"udLeft", "udRight", "udTop", "udBottom"};
constexpr const char* udOrientationNames[] = {"udHorizontal", "udVertical"};
constexpr const char* btnTypeNames[] = {"btNext", "btPrev"};
constexpr TParamInfo udClickParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                        {0, "Button", "TUDBtnType", &TI_TUDBtnType}};
constexpr TParamInfo udChangingParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                           {pfVar, "AllowChange", "Boolean", &TI_Boolean}};
}  // namespace

constinit const TTypeInfo TI_TProgressBarOrientation =
    EnumTypeInfo("TProgressBarOrientation", progressOrientationNames);
constinit const TTypeInfo TI_TProgressBarStyle = EnumTypeInfo("TProgressBarStyle", progressStyleNames);
constinit const TTypeInfo TI_TTrackBarOrientation = EnumTypeInfo("TTrackBarOrientation", trackOrientationNames);
constinit const TTypeInfo TI_TTickMark = EnumTypeInfo("TTickMark", tickMarkNames);
constinit const TTypeInfo TI_TTickStyle = EnumTypeInfo("TTickStyle", tickStyleNames);
constinit const TTypeInfo TI_TUDAlignButton = EnumTypeInfo("TUDAlignButton", alignButtonNames);
constinit const TTypeInfo TI_TUDOrientation = EnumTypeInfo("TUDOrientation", udOrientationNames);
constinit const TTypeInfo TI_TUDBtnType = EnumTypeInfo("TUDBtnType", btnTypeNames);
constinit const TTypeInfo TI_TUDClickEvent = MethodTypeInfo("TUDClickEvent", mkProcedure, udClickParams);
constinit const TTypeInfo TI_TUDChangingEvent = MethodTypeInfo("TUDChangingEvent", mkProcedure, udChangingParams);

// The parent named here is TWinControl although the C++ base is TRangeControl: that shared base
// declares no class information of its own and so does not appear in the chain.
VELKO_CLASS_DEFINE(TCustomProgressBar, TWinControl, nullptr)
VELKO_CLASS_DEFINE(TProgressBar, TCustomProgressBar, nullptr)
VELKO_CLASS_DEFINE(TCustomTrackBar, TWinControl, nullptr)
VELKO_CLASS_DEFINE(TTrackBar, TCustomTrackBar, nullptr)
VELKO_CLASS_DEFINE(TCustomUpDown, TWinControl, nullptr)
VELKO_CLASS_DEFINE(TUpDown, TCustomUpDown, nullptr)

VELKO_PUBLISH(TCustomProgressBar) {}
// Each Default repeats the value a new control starts with, from a field initialiser or the
// constructor. Change one and the other has to follow.
VELKO_PUBLISH(TProgressBar) {
  using B = TCustomProgressBar;
  // clang-format off
  P.List({
      Align, Anchors,
      Property("BarShowText", &TI_Boolean, &B::BarShowText, &B::SetBarShowText).Default(0),
      BorderSpacing, BorderWidth, Constraints, DragCursor, DragKind, DragMode, Enabled, Font,
      Property("Max", &TI_LongInt, &B::Max, &B::SetMax).Default(100),
      Property("Min", &TI_LongInt, &B::Min, &B::SetMin).Default(0),
      Property("Orientation", &TI_TProgressBarOrientation, &B::Orientation, &B::SetOrientation).Default(pbHorizontal),
      ParentFont, ParentShowHint, PopupMenu,
      Property("Position", &TI_LongInt, &B::Position, &B::SetPosition).Default(0),
      ShowHint,
      Property("Smooth", &TI_Boolean, &B::Smooth, &B::SetSmooth).Default(0),
      Property("Step", &TI_LongInt, &B::Step, &B::SetStep).Default(10),
      Property("Style", &TI_TProgressBarStyle, &B::Style, &B::SetStyle).Default(pbstNormal),
      TabOrder, TabStop, Visible,
      OnContextPopup, OnDragDrop, OnDragOver, OnEndDrag, OnEnter, OnExit, OnMouseDown, OnMouseEnter, OnMouseLeave,
      OnMouseMove, OnMouseUp, OnStartDrag,
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomTrackBar) {}
VELKO_PUBLISH(TTrackBar) {
  using T = TCustomTrackBar;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Constraints, DragCursor, DragMode, Enabled,
      Property("Frequency", &TI_LongInt, &T::Frequency, &T::SetFrequency).Default(1),

      Property("LineSize", &TI_LongInt, &T::LineSize, &T::SetLineSize).Default(1),
      Property("Max", &TI_LongInt, &T::Max, &T::SetMax).Default(10),
      Property("Min", &TI_LongInt, &T::Min, &T::SetMin).Default(0),
      Event("OnChange", &T::OnChange),
      OnClick, OnContextPopup, OnDragDrop, OnDragOver, OnEndDrag, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp,
      OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnStartDrag,
      Property("Orientation", &TI_TTrackBarOrientation, &T::Orientation, &T::SetOrientation).Default(trHorizontal),
      Property("PageSize", &TI_LongInt, &T::PageSize, &T::SetPageSize).Default(2),
      ParentShowHint, PopupMenu,
      Property("Position", &TI_LongInt, &T::Position, &T::SetPosition).Default(0),
      ShowHint, TabOrder, TabStop,
      Property("TickMarks", &TI_TTickMark, &T::TickMarks, &T::SetTickMarks).Default(tmBottomRight),
      Property("TickStyle", &TI_TTickStyle, &T::TickStyle, &T::SetTickStyle).Default(tsAuto),
      Visible,
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomUpDown) {}
VELKO_PUBLISH(TUpDown) {
  using U = TCustomUpDown;
  // clang-format off
  P.List({
      Align,
      Property("AlignButton", &TI_TUDAlignButton, &U::AlignButton, &U::SetAlignButton).Default(udRight),
      Anchors,
      Property("Associate", ClassTypeInfo(TWinControl::StaticClass()), &U::Associate, &U::SetAssociate),
      Property("ArrowKeys", &TI_Boolean, &U::ArrowKeys, &U::SetArrowKeys).Default(1),
      BorderSpacing, Enabled,
      Property("Increment", &TI_LongInt, &U::Increment, &U::SetIncrement).Default(1),
      Property("Max", &TI_SmallInt, &U::Max, &U::SetMax).Default(100),
      Property("Min", &TI_SmallInt, &U::Min, &U::SetMin).Default(0),
      Event("OnChanging", &U::OnChanging),
      Event("OnClick", &U::OnClick),
      OnContextPopup, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp,
      Property("Orientation", &TI_TUDOrientation, &U::Orientation, &U::SetOrientation).Default(udVertical),
      ParentShowHint, PopupMenu,
      Property("Position", &TI_SmallInt, &U::Position, &U::SetPosition).Default(0),
      ShowHint, TabOrder, TabStop,
      Property("Thousands", &TI_Boolean, &U::Thousands, &U::SetThousands).Default(1),
      Visible,
      Property("Wrap", &TI_Boolean, &U::Wrap, &U::SetWrap).Default(0),
  });
  // clang-format on
}

// ---------------------------------------------------------------------------
// TRangeControl

TRangeControl::TRangeControl(TComponent* AOwner, TRangeKind Kind, int DefaultMax)
    : TWinControl(AOwner), kind_(Kind), max_(DefaultMax) {}

TWidgetHandle* TRangeControl::CreateWidget() { return WidgetSet().CreateRange(this, kind_); }

// The range goes to the widget before the position, so the position is not measured against the
// widget's initial limits.
void TRangeControl::InitializeWidget() {
  TWinControl::InitializeWidget();
  rangeHandle()->SetRange(min_, max_);
  rangeHandle()->SetPosition(position_);
  pushSettings();
}

// An inverted pair collapses onto the minimum: SetRange(20, 5) gives 20..20, which keeps min_ <=
// max_ as std::clamp requires. With 0..100 and the position at 80, SetRange(0, 50) moves the
// position to 50 and reports the change.
void TRangeControl::SetRange(int AMin, int AMax) {
  min_ = AMin;
  max_ = std::max(AMin, AMax);
  if (handle_) rangeHandle()->SetRange(min_, max_);
  // While loading, Min and Max may come after Position: it is kept as given.
  if (!IsLoading()) SetPosition(position_);
}

// The comparison comes after clamping, so at Max 100 a request for 150 changes nothing and raises
// no event. positionChanged has to stay last, because a handler may read Position, set it again or
// destroy the control.
void TRangeControl::SetPosition(int Value) {
  if (!IsLoading()) Value = std::clamp(Value, min_, max_);
  if (Value == position_) return;
  position_ = Value;
  if (handle_) rangeHandle()->SetPosition(position_);
  if (!IsLoading()) positionChanged();
}

// ---------------------------------------------------------------------------
// TProgressBar

TCustomProgressBar::TCustomProgressBar(TComponent* AOwner) : TRangeControl(AOwner, rkProgressBar, 100) {
  SetBounds(0, 0, 100, 20);
}

// The first flag is set for the two vertical directions, the second for the two that run against
// left-to-right or top-down: pbVertical gives true, true, pbTopDown true, false and pbRightToLeft
// false, true.
void TCustomProgressBar::pushSettings() {
  rangeHandle()->SetOrientation(orientation_ == pbVertical || orientation_ == pbTopDown,
                                orientation_ == pbRightToLeft || orientation_ == pbVertical);
  rangeHandle()->SetBusy(style_ == pbstMarquee);
  rangeHandle()->SetShowText(barShowText_);
}

void TCustomProgressBar::SetOrientation(TProgressBarOrientation Value) {
  orientation_ = Value;
  if (handle_) pushSettings();
}

void TCustomProgressBar::SetStyle(TProgressBarStyle Value) {
  style_ = Value;
  if (handle_) pushSettings();
}

void TCustomProgressBar::SetBarShowText(bool Value) {
  barShowText_ = Value;
  if (handle_) pushSettings();
}

void TCustomProgressBar::StepIt() { StepBy(step_); }

void TCustomProgressBar::StepBy(int Delta) {
  int next = Position() + Delta;
  // One past Max becomes Min: with 0..100, 95 + 10 = 105 gives 0 + (105 - 100 - 1) % 101 = 4. The
  // modulo also brings a Delta longer than the range back inside it.
  if (next > Max()) next = Min() + (next - Max() - 1) % std::max(1, Max() - Min() + 1);
  SetPosition(next);
}

// ---------------------------------------------------------------------------
// TTrackBar

TCustomTrackBar::TCustomTrackBar(TComponent* AOwner) : TRangeControl(AOwner, rkTrackBar, 10) {
  SetBounds(0, 0, 100, 25);
  SetTabStop(true);
}

void TCustomTrackBar::pushSettings() {
  TRangeHandle* h = rangeHandle();
  h->SetOrientation(orientation_ == trVertical, false);
  h->SetSteps(lineSize_, pageSize_);
  // Indexed by TTickMark, so the entries must keep that enum's order. The style tsNone wins over
  // whatever side tickMarks_ names.
  static const TRangeTicks ticks[] = {rtBottomRight, rtTopLeft, rtBoth};
  h->SetTicks(tickStyle_ == tsNone ? rtNone : ticks[tickMarks_], frequency_);
}

void TCustomTrackBar::WidgetScrolled(TScrollCode, int& Pos) {
  // SetPosition runs OnChange, whose handler may destroy this control. The token has then expired
  // and no member is read; otherwise Pos hands the clamped position back to the caller.
  std::weak_ptr<bool> alive = AliveToken();
  SetPosition(Pos);
  if (!alive.expired()) Pos = Position();
}

void TCustomTrackBar::SetFrequency(int Value) {
  frequency_ = std::max(1, Value);
  if (handle_) pushSettings();
}

void TCustomTrackBar::SetLineSize(int Value) {
  lineSize_ = Value;
  if (handle_) pushSettings();
}

void TCustomTrackBar::SetPageSize(int Value) {
  pageSize_ = Value;
  if (handle_) pushSettings();
}

void TCustomTrackBar::SetOrientation(TTrackBarOrientation Value) {
  // Without this test, setting the same orientation again would swap width and height once more. A
  // turn from 100 x 25 gives 25 x 100.
  if (orientation_ == Value) return;
  orientation_ = Value;
  // A turned bar keeps its place and swaps width and height.
  if (!IsLoading()) SetBounds(Left(), Top(), Height(), Width());
  if (handle_) pushSettings();
}

void TCustomTrackBar::SetTickMarks(TTickMark Value) {
  tickMarks_ = Value;
  if (handle_) pushSettings();
}

void TCustomTrackBar::SetTickStyle(TTickStyle Value) {
  tickStyle_ = Value;
  if (handle_) pushSettings();
}

// ---------------------------------------------------------------------------
// TUpDown

TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TRangeControl(AOwner, rkUpDown, 100) { SetBounds(0, 0, 17, 31); }

TCustomUpDown::~TCustomUpDown() { SetAssociate(nullptr); }

void TCustomUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TRangeControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == associate_) associate_ = nullptr;
}

// The old associate's notification is withdrawn before the pointer changes, and the new one's is
// requested, so that Notification can clear associate_ if that control is freed first. Null just
// ends the link and leaves the old control's text as it was.
void TCustomUpDown::SetAssociate(TWinControl* Value) {
  if (Value == this) return;
  if (associate_) associate_->RemoveFreeNotification(this);
  associate_ = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  placeBesideAssociate();
  if (!IsLoading()) Value->SetText(positionText());
}

void TCustomUpDown::SetAlignButton(TUDAlignButton Value) {
  alignButton_ = Value;
  placeBesideAssociate();
}

void TCustomUpDown::SetThousands(bool Value) {
  thousands_ = Value;
  if (associate_ && !IsLoading()) associate_->SetText(positionText());
}

void TCustomUpDown::placeBesideAssociate() {
  if (!associate_ || IsLoading()) return;
  // Left and Top are measured within the parent, so both controls must share one before the
  // associate's bounds can be used.
  if (associate_->Parent() && associate_->Parent() != Parent()) SetParent(associate_->Parent());
  const TControl* a = associate_;
  // At the sides the associate's height is taken over and the own width kept; above or below it is
  // the reverse. With the associate at 10, 40 sized 80 x 24 and an own width of 17, udRight gives
  // 90, 40, 17, 24.
  switch (alignButton_) {
    case udLeft: SetBounds(a->Left() - Width(), a->Top(), Width(), a->Height()); break;
    case udRight: SetBounds(a->Left() + a->Width(), a->Top(), Width(), a->Height()); break;
    case udTop: SetBounds(a->Left(), a->Top() - Height(), a->Width(), Height()); break;
    case udBottom: SetBounds(a->Left(), a->Top() + a->Height(), a->Width(), Height()); break;
  }
}

std::string TCustomUpDown::positionText() const {
  // The sign is put on last so that grouping counts digits only: -100 stays "-100", where counting
  // the sign would put a separator right after it.
  std::string digits = std::to_string(std::abs(Position()));
  // Works from the right so that the remaining insert positions stay valid: 1234567 has 7 digits,
  // so separators go in at 4 and then at 1.
  if (thousands_)
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
      digits.insert(std::size_t(at), 1, FormatSettings().ThousandSeparator);
  return (Position() < 0 ? "-" : "") + digits;
}

void TCustomUpDown::positionChanged() {
  if (associate_) associate_->SetText(positionText());
  TRangeControl::positionChanged();
}

void TCustomUpDown::BtnClick(TUDBtnType Button) {
  // Handlers of OnChanging and, through SetPosition, of OnChange may destroy the control; after
  // each of these calls the token decides whether its members can still be used.
  std::weak_ptr<bool> alive = AliveToken();
  bool allow = true;
  OnChanging(this, allow);
  if (alive.expired()) return;
  if (allow) {
    int next = Position() + (Button == btNext ? increment_ : -increment_);
    // Wrapping lands exactly on the other end and drops the excess, unlike StepBy: with 0..100, 98
    // and an increment of 5, 103 becomes 0 with wrap_ and 100 without.
    if (next > Max()) next = wrap_ ? Min() : Max();
    else if (next < Min()) next = wrap_ ? Max() : Min();
    SetPosition(next);
    if (alive.expired()) return;
  }
  // Reports the press even when OnChanging refused the move or the position already stood at its
  // end.
  OnClick(this, Button);
}

// The incoming Pos is ignored: only the direction counts, and BtnClick works out the step from
// increment_. A code other than scLineUp counts as btPrev.
void TCustomUpDown::WidgetScrolled(TScrollCode Code, int& Pos) {
  std::weak_ptr<bool> alive = AliveToken();
  BtnClick(Code == scLineUp ? btNext : btPrev);
  if (!alive.expired()) Pos = Position();
}
