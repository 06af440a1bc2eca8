// TScrollBar: a scroll bar on its own; OnScroll sees each step of the user's
// scrolling (and may change where it ends), OnChange every change of Position.
#pragma once

#include "platform/gui/stdctrl_types.h"
#include "platform/gui/win_control.h"

// Declared ahead of the alias because TEvent takes its address as a template argument.
extern const TTypeInfo TI_TScrollEvent;
using TScrollEvent = TEvent<&TI_TScrollEvent, void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TCustomScrollBar : public TWinControl {
  VELKO_CLASS_DECLARE(TCustomScrollBar)
 public:
  explicit TCustomScrollBar(TComponent* AOwner);
  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind v);
  int Min() const { return min_; }
  // SetMin, SetMax and SetPosition each pass the two other current values on, so one check in
  // SetParams covers them.
  void SetMin(int v) { SetParams(position_, v, max_); }
  int Max() const { return max_; }
  void SetMax(int v) { SetParams(position_, min_, v); }
  int Position() const { return position_; }
  void SetPosition(int v) { SetParams(v, min_, max_); }
  int PageSize() const { return pageSize_; }
  void SetPageSize(int v);
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int v);
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int v);
  void SetParams(int APosition, int AMin, int AMax);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

  // Position is in and out: OnScroll can change it before it is stored.
  void WidgetScrolled(TScrollCode Code, int& Position) override;

 protected:
  TWidgetHandle* CreateWidget() override;
  void InitializeWidget() override;
  bool TabStopDefault() const override { return true; }

 private:
  // Does nothing until the widget exists.
  void pushParams();
  TScrollBarKind kind_ = sbHorizontal;
  // Outside loading, SetParams leaves min_ <= position_ <= max_. These initial values match the
  // defaults published in scroll_bar.cpp, so the two have to change together.
  int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0, smallChange_ = 1, largeChange_ = 1;
};

class TScrollBar : public TCustomScrollBar {
  VELKO_CLASS_DECLARE(TScrollBar)
 public:
  using TCustomScrollBar::TCustomScrollBar;
};
