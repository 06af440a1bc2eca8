/*
 * Keeps a scroll bar's range, position and step sizes in fields and copies them to a native
 * widget. Changes to the range or position go through SetParams, which checks and stores them,
 * updates the widget and then raises OnChange. The user's scrolling enters through WidgetScrolled,
 * passes OnScroll and ends in the same path. Until a widget exists the fields alone carry the
 * state, and InitializeWidget sends it over.
 */
#include "platform/gui/scroll_bar.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/control_publish.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The entries follow the parameter order of TScrollEvent in the header; pfVar marks ScrollPos
// because handlers get it by reference.
constexpr TParamInfo scrollParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                       {0, "ScrollCode", "TScrollCode", &TI_TScrollCode},
                                       {pfVar, "ScrollPos", "LongInt", &TI_LongInt}};
}  // namespace

constinit const TTypeInfo TI_TScrollEvent = MethodTypeInfo("TScrollEvent", mkProcedure, scrollParams);

VELKO_CLASS_DEFINE(TCustomScrollBar, TWinControl, nullptr)
VELKO_CLASS_DEFINE(TScrollBar, TCustomScrollBar, nullptr)

VELKO_PUBLISH(TCustomScrollBar) {}
VELKO_PUBLISH(TScrollBar) {
  using S = TCustomScrollBar;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Align, Anchors, BiDiMode, BorderSpacing, Constraints, DragCursor, DragKind, DragMode, Enabled,
      Property("Kind", &TI_TScrollBarKind, &S::Kind, &S::SetKind).Default(sbHorizontal),
      Property("LargeChange", &TI_LongInt, &S::LargeChange, &S::SetLargeChange).Default(1),
      Property("Max", &TI_LongInt, &S::Max, &S::SetMax).Default(100),
      Property("Min", &TI_LongInt, &S::Min, &S::SetMin).Default(0),
      Property("PageSize", &TI_LongInt, &S::PageSize, &S::SetPageSize).Default(0),
      ParentBiDiMode, ParentShowHint, PopupMenu,
      Property("Position", &TI_LongInt, &S::Position, &S::SetPosition).Default(0),
      ShowHint,
      Property("SmallChange", &TI_LongInt, &S::SmallChange, &S::SetSmallChange).Default(1),
      TabOrder, TabStop, Visible,
      Event("OnChange", &S::OnChange),
      OnContextPopup, OnDragDrop, OnDragOver, OnEndDrag, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseWheel,
      OnMouseWheelDown, OnMouseWheelUp,
      Event("OnScroll", &S::OnScroll),
      OnStartDrag, OnUTF8KeyPress,
  });
  // clang-format on
}

TCustomScrollBar::TCustomScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 121, 17);
}

TWidgetHandle* TCustomScrollBar::CreateWidget() { return WidgetSet().CreateScrollBar(this); }

void TCustomScrollBar::InitializeWidget() {
  TWinControl::InitializeWidget();
  static_cast<TScrollBarHandle*>(handle_)->SetKind(kind_);
  pushParams();
}

void TCustomScrollBar::pushParams() {
  if (!handle_) return;
  auto* h = static_cast<TScrollBarHandle*>(handle_);
  // The range goes before the position, so the widget has the new bounds when the position
  // arrives.
  h->SetParams(min_, max_, pageSize_, smallChange_, largeChange_);
  h->SetPosition(position_);
}

void TCustomScrollBar::SetKind(TScrollBarKind v) {
  if (kind_ == v) return;
  kind_ = v;
  // Turning the bar swaps its sides: 121 by 17 becomes 17 by 121. While loading, the size is left
  // as it is.
  if (!IsLoading()) SetBounds(Left(), Top(), Height(), Width());
  if (handle_) static_cast<TScrollBarHandle*>(handle_)->SetKind(v);
}

// While loading, the range and position arrive one by one and are taken as
// they come; afterwards the position stays inside the range.
void TCustomScrollBar::SetParams(int APosition, int AMin, int AMax) {
  if (!IsLoading()) {
    // Thrown before a field changes. From 0..100, SetMin(200) fails, so reaching 200..300 takes
    // SetMax first or one SetParams call.
    if (AMax < AMin) throw EInvalidOperation("Scroll bar property out of range");
    APosition = std::clamp(APosition, AMin, AMax);
  }
  // Compared after clamping, so a shrinking range counts as a move: at position 80, SetMax(50)
  // gives 50 and raises OnChange.
  bool moved = APosition != position_;
  min_ = AMin;
  max_ = AMax;
  position_ = APosition;
  pushParams();
  if (moved && !IsLoading()) OnChange(this);
}

void TCustomScrollBar::SetPageSize(int v) {
  pageSize_ = std::max(0, v);
  pushParams();
}

void TCustomScrollBar::SetSmallChange(int v) {
  smallChange_ = v;
  pushParams();
}

void TCustomScrollBar::SetLargeChange(int v) {
  largeChange_ = v;
  pushParams();
}

void TCustomScrollBar::WidgetScrolled(TScrollCode Code, int& Pos) {
  // The handler may destroy this control, so the token is taken before the call and checked before
  // a member is used again.
  std::weak_ptr<bool> alive = AliveToken();
  OnScroll(this, Code, Pos);
  if (alive.expired()) return;
  // Pos is as the handler left it. The position is sent to the widget even when it is unchanged,
  // so a handler that restores the old value also resets the widget.
  SetPosition(Pos);
}
