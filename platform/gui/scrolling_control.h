// TScrollingWinControl: a windowed control whose client area can be larger than
// its window, with a horizontal and a vertical scroll bar (range, page,
// position) that AutoScroll derives from the children's extent. Scrolling moves
// the children that are not aligned; the window shows the bars beside its
// client area.
#pragma once

#include <memory>

#include "platform/classes/persistent.h"
#include "platform/gui/win_control.h"

class TScrollingWinControl;

class TControlScrollBar : public TPersistent {
  VELKO_CLASS_DECLARE(TControlScrollBar)
 public:
  TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind) : control_(Control), kind_(Kind) {}
  void Assign(TPersistent* Source) override;

  TScrollBarKind Kind() const { return kind_; }
  int Increment() const { return increment_; }
  void SetIncrement(int v) { increment_ = v; }
  int Page() const { return page_; }
  void SetPage(int v);
  int Range() const { return range_; }
  void SetRange(int v);
  int Position() const { return position_; }
  void SetPosition(int v);
  bool Smooth = false;
  bool Tracking = false;
  bool Visible() const { return visible_; }
  void SetVisible(bool v);

  // The client size along the bar's direction, as it is, and with and without
  // the other bar taking its room.
  int ClientSize();
  int ClientSizeWithBar();
  int ClientSizeWithoutBar();
  bool IsScrollBarVisible();
  // The bar's thickness.
  int Size() const { return WindowScrollBarSize + WindowScrollBarSpacing; }

 protected:
  TPersistent* GetOwner() override;

 private:
  friend class TScrollingWinControl;
  // Keeps the position within the range and tells the control.
  void changed();
  TScrollingWinControl* control_;
  TScrollBarKind kind_;
  int increment_ = 8, page_ = 80, range_ = 0, position_ = 0;
  // The position the children are placed for.
  int applied_ = 0;
  bool visible_ = true;
};

class TScrollingWinControl : public TCustomControl {
  VELKO_CLASS_DECLARE(TScrollingWinControl)
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;

  TControlScrollBar* HorzScrollBar() const { return horz_.get(); }
  void SetHorzScrollBar(TControlScrollBar* v) { horz_->Assign(v); }
  TControlScrollBar* VertScrollBar() const { return vert_.get(); }
  void SetVertScrollBar(TControlScrollBar* v) { vert_->Assign(v); }
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool v);
  // Brings a child into view by scrolling.
  void ScrollInView(TControl* AControl);
  // The client area as the window shows it, without the scroll bars' room.
  TRect ClientArea() override;
  // The bars tell the control when they change and when their position moved
  // by Delta pixels.
  void ScrollBarChanged();
  void ScrollBarMoved(TScrollBarKind Kind, int Delta);
  void WidgetControlScrolled(TScrollBarKind Kind, int Position) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 protected:
  void ControlsAligned() override;
  void InitializeWidget() override;

 private:
  void updateRanges();
  void showBars();
  std::unique_ptr<TControlScrollBar> horz_, vert_;
  bool autoScroll_ = false;
  bool updating_ = false;
};
