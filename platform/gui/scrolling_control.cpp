/*
 * Scrolls a control by moving its children. Each bar holds a range and a position; a change runs
 * through changed(), which clamps the position, has the control shift its children by the
 * difference and then asks it to refresh the client area and the widget's bars. With AutoScroll
 * the ranges are worked out from the children whenever alignment finishes. Both bars and the
 * control call each other, so updating_ holds back the notifications while several values change
 * together.
 */
#include "platform/gui/scrolling_control.h"

#include <algorithm>

#include "platform/classes/publish.h"

using namespace Published;

VELKO_CLASS_DEFINE(TControlScrollBar, TPersistent, nullptr)
VELKO_PUBLISH(TControlScrollBar) {
  using S = TControlScrollBar;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("Increment", &TI_LongInt, &S::Increment, &S::SetIncrement).Default(8),
      Property("Page", &TI_LongInt, &S::Page, &S::SetPage).Default(80),
      Field("Smooth", &TI_Boolean, &S::Smooth).Default(0),
      Property("Position", &TI_LongInt, &S::Position, &S::SetPosition).Default(0),
      Property("Range", &TI_LongInt, &S::Range, &S::SetRange).Default(0),
      Field("Tracking", &TI_Boolean, &S::Tracking).Default(0),
      Property("Visible", &TI_Boolean, &S::Visible, &S::SetVisible).Default(1),
  });
  // clang-format on
}

void TControlScrollBar::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TControlScrollBar*>(Source);
  // Null or another class is left to the base class.
  if (!s) return TPersistent::Assign(Source);
  increment_ = s->increment_;
  page_ = s->page_;
  range_ = s->range_;
  position_ = s->position_;
  Smooth = s->Smooth;
  Tracking = s->Tracking;
  visible_ = s->visible_;
  // applied_ is not copied, because it records where this control's own children stand; changed()
  // moves them from there to the new position.
  changed();
}

TPersistent* TControlScrollBar::GetOwner() { return control_; }

void TControlScrollBar::changed() {
  // The last position shows the end of the range: range 500 and client size 200 allow 0..300, so
  // 400 becomes 300. A range smaller than the client gives 0.
  position_ = std::clamp(position_, 0, std::max(0, range_ - ClientSize()));
  if (position_ != applied_) {
    int delta = position_ - applied_;
    // Set before the children move, so a nested call to changed() does not move them by the same
    // delta again.
    applied_ = position_;
    control_->ScrollBarMoved(kind_, delta);
  }
  control_->ScrollBarChanged();
}

void TControlScrollBar::SetPage(int v) {
  page_ = std::max(0, v);
  changed();
}

void TControlScrollBar::SetRange(int v) {
  if (range_ == v) return;
  range_ = std::max(0, v);
  changed();
}

void TControlScrollBar::SetPosition(int v) {
  if (position_ == v) return;
  // Stored unchecked; changed() brings it into range.
  position_ = v;
  changed();
}

void TControlScrollBar::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  changed();
}

int TControlScrollBar::ClientSizeWithoutBar() {
  // The call names TWinControl's version on purpose. The override in TScrollingWinControl asks
  // whether the bars are visible, which leads back here and would never end.
  TRect r = control_->TWinControl::ClientArea();
  return kind_ == sbHorizontal ? r.Width() : r.Height();
}

int TControlScrollBar::ClientSizeWithBar() { return std::max(0, ClientSizeWithoutBar() - Size()); }

int TControlScrollBar::ClientSize() {
  // The room lost along this direction belongs to the other bar: a visible vertical bar narrows
  // what the horizontal one can show.
  TControlScrollBar* other = kind_ == sbHorizontal ? control_->VertScrollBar() : control_->HorzScrollBar();
  return other->IsScrollBarVisible() ? ClientSizeWithBar() : ClientSizeWithoutBar();
}

// Measured without regard to the other bar, so the two do not ask each other in circles. A range
// equal to the client size needs no bar.
bool TControlScrollBar::IsScrollBarVisible() { return visible_ && range_ > ClientSizeWithoutBar(); }

VELKO_CLASS_DEFINE(TScrollingWinControl, TCustomControl, nullptr)
VELKO_PUBLISH(TScrollingWinControl) {}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TCustomControl(AOwner),
      horz_(new TControlScrollBar(this, sbHorizontal)),
      vert_(new TControlScrollBar(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool v) {
  if (autoScroll_ == v) return;
  autoScroll_ = v;
  updateRanges();
}

TRect TScrollingWinControl::ClientArea() {
  TRect r = TCustomControl::ClientArea();
  // The lower limit keeps a window narrower than the bar from getting a negative width.
  if (vert_->IsScrollBarVisible()) r.Right = std::max(r.Left, r.Right - vert_->Size());
  if (horz_->IsScrollBarVisible()) r.Bottom = std::max(r.Top, r.Bottom - horz_->Size());
  return r;
}

void TScrollingWinControl::ScrollBarChanged() {
  // During a grouped change the method that set updating_ refreshes once at its end.
  if (updating_) return;
  ClientAreaChanged();
  showBars();
}

void TScrollingWinControl::showBars() {
  if (!handle_) return;
  // Both bars are sent even if one changed, since the page of each depends on whether the other is
  // visible.
  for (TControlScrollBar* b : {horz_.get(), vert_.get()}) {
    TScrollBarInfo info;
    info.Visible = b->IsScrollBarVisible();
    info.Range = b->Range();
    info.Page = b->ClientSize();
    info.Position = b->Position();
    info.Increment = b->Increment();
    info.Tracking = b->Tracking;
    handle_->SetScrollBar(b->Kind(), info);
  }
}

void TScrollingWinControl::InitializeWidget() {
  TCustomControl::InitializeWidget();
  showBars();
}

// Children placed by their own bounds move against the scrolling; aligned ones
// stay where the alignment puts them.
void TScrollingWinControl::ScrollBarMoved(TScrollBarKind Kind, int Delta) {
  // Alignment waits until the children have all moved. A Delta of 50 takes a child from Left 100
  // to 50.
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Align() != alNone) continue;
    if (Kind == sbHorizontal) c->SetLeft(c->Left() - Delta);
    else c->SetTop(c->Top() - Delta);
  }
  EnableAlign();
  Invalidate();
}

void TScrollingWinControl::WidgetControlScrolled(TScrollBarKind Kind, int Position) {
  (Kind == sbHorizontal ? horz_ : vert_)->SetPosition(Position);
}

// The wheel scrolls the vertical bar (the horizontal one with Shift) by three
// increments a notch, when the control's own handler leaves it.
bool TScrollingWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TControlScrollBar* bar = Shift.Contains(ssShift) ? horz_.get() : vert_.get();
  if (!bar->IsScrollBarVisible()) return false;
  // One notch is 120, so with the default increment of 8 a WheelDelta of 120 moves the position
  // back by 24 and -120 moves it on by 24. SetPosition clamps the result.
  bar->SetPosition(bar->Position() - WheelDelta / 120 * 3 * bar->Increment());
  return true;
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || !ContainsControl(AControl)) return;
  int right = AControl->Left() + AControl->Width(), bottom = AControl->Top() + AControl->Height();
  if (AControl->Left() < horz_->Position()) horz_->SetPosition(AControl->Left());
  else if (right > horz_->Position() + horz_->ClientSize()) horz_->SetPosition(right - horz_->ClientSize());
  if (AControl->Top() < vert_->Position()) vert_->SetPosition(AControl->Top());
  else if (bottom > vert_->Position() + vert_->ClientSize()) vert_->SetPosition(bottom - vert_->ClientSize());
}

// After a resize the bars may come or go, and a position past the new end
// moves back.
void TScrollingWinControl::ControlsAligned() {
  updateRanges();
  if (updating_) return;
  // Both positions are clamped to the new client size under the flag, so the widget's bars are
  // refreshed once, by showBars below.
  updating_ = true;
  horz_->changed();
  vert_->changed();
  updating_ = false;
  showBars();
}

// With AutoScroll the ranges reach to the farthest child that is not aligned,
// measured from the unscrolled origin.
void TScrollingWinControl::updateRanges() {
  if (!autoScroll_ || updating_) return;
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() || c->Align() != alNone) continue;
    // Adding the position undoes the scrolling: a child at Left 50, 100 wide, with the bar at 30
    // reaches to 180, and still does after the bar moves.
    right = std::max(right, c->Left() + c->Width() + horz_->Position());
    bottom = std::max(bottom, c->Top() + c->Height() + vert_->Position());
  }
  // Stopping when the ranges are unchanged keeps an alignment from setting off another refresh.
  if (right == horz_->Range() && bottom == vert_->Range()) return;
  // A smaller range can clamp the position and move children, which may come back here through
  // alignment; the flag stops that and leaves one notification for the end.
  updating_ = true;
  horz_->SetRange(right);
  vert_->SetRange(bottom);
  updating_ = false;
  ScrollBarChanged();
}
