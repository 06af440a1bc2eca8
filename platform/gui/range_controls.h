// The native range controls: TProgressBar shows how far a task has come,
// TTrackBar lets the user slide a position, TUpDown steps one with two arrow
// buttons and shows it in the control it is associated with.
#pragma once

#include "platform/gui/win_control.h"
#include "platform/gui/widget_set.h"

enum TProgressBarOrientation { pbHorizontal, pbVertical, pbRightToLeft, pbTopDown };
enum TProgressBarStyle { pbstNormal, pbstMarquee };
enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle { tsNone, tsAuto, tsManual };
enum TUDAlignButton { udLeft, udRight, udTop, udBottom };
enum TUDOrientation { udHorizontal, udVertical };
enum TUDBtnType { btNext, btPrev };
extern const TTypeInfo TI_TProgressBarOrientation, TI_TProgressBarStyle, TI_TTrackBarOrientation, TI_TTickMark,
    TI_TTickStyle, TI_TUDAlignButton, TI_TUDOrientation, TI_TUDBtnType, TI_TUDClickEvent, TI_TUDChangingEvent;
using TUDClickEvent = TEvent<&TI_TUDClickEvent, void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = TEvent<&TI_TUDChangingEvent, void(TObject* Sender, bool& AllowChange)>;

// What the three share: a position between Min and Max kept in the native
// control.
class TRangeControl : public TWinControl {
 public:
  int Min() const { return min_; }
  // Raises Max along with Min when needed: with 0..100, SetMin(150) gives 150..150 and, once
  // loaded, pulls the position there.
  void SetMin(int Value) { SetRange(Value, std::max(Value, max_)); }
  int Max() const { return max_; }
  // Lowers Min along with Max: with 0..100, SetMax(-5) gives -5..-5. Passing the old Min to
  // SetRange would instead lift the new Max to 0.
  void SetMax(int Value) { SetRange(std::min(min_, Value), Value); }
  int Position() const { return position_; }
  void SetPosition(int Value);
  void SetRange(int AMin, int AMax);

  // Raised for changes made in code as well as by the user, but not while loading. Of the three
  // controls only TTrackBar publishes it.
  TNotifyEvent OnChange;

 protected:
  TRangeControl(TComponent* AOwner, TRangeKind Kind, int DefaultMax);
  TWidgetHandle* CreateWidget() override;
  void InitializeWidget() override;
  // The cast rests on CreateWidget, which makes the handle through CreateRange. The handle is null
  // until the widget exists, so setters test handle_ before they use this.
  TRangeHandle* rangeHandle() const { return static_cast<TRangeHandle*>(handle_); }
  // Pushes the kind's own settings to the native control.
  virtual void pushSettings() {}
  // Runs after the position is stored and sent to the widget. An override has to call this one, or
  // OnChange is lost.
  virtual void positionChanged() { OnChange(this); }

 private:
  TRangeKind kind_;
  // max_ comes from the constructor because the kinds start with different limits. position_ may
  // lie outside min_..max_ while loading, when SetPosition stores it unclamped.
  int min_ = 0, max_, position_ = 0;
};

class TCustomProgressBar : public TRangeControl {
  VELKO_CLASS_DECLARE(TCustomProgressBar)
 public:
  explicit TCustomProgressBar(TComponent* AOwner);
  int Step() const { return step_; }
  // Only StepIt reads the step, so nothing goes to the widget.
  void SetStep(int Value) { step_ = Value; }
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool Value) { smooth_ = Value; }
  TProgressBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TProgressBarOrientation Value);
  TProgressBarStyle Style() const { return style_; }
  void SetStyle(TProgressBarStyle Value);
  bool BarShowText() const { return barShowText_; }
  void SetBarShowText(bool Value);
  // Moves by Step (or Delta); past Max it starts again from Min.
  void StepIt();
  // A negative Delta moves back and stops at Min; only the upper end goes round.
  void StepBy(int Delta);

 protected:
  void pushSettings() override;

 private:
  int step_ = 10;
  bool smooth_ = false, barShowText_ = false;
  TProgressBarOrientation orientation_ = pbHorizontal;
  TProgressBarStyle style_ = pbstNormal;
};

// Adds no behaviour: the class exists to publish the properties its base leaves unpublished.
class TProgressBar : public TCustomProgressBar {
  VELKO_CLASS_DECLARE(TProgressBar)
 public:
  using TCustomProgressBar::TCustomProgressBar;
};

class TCustomTrackBar : public TRangeControl {
  VELKO_CLASS_DECLARE(TCustomTrackBar)
 public:
  explicit TCustomTrackBar(TComponent* AOwner);
  int Frequency() const { return frequency_; }
  void SetFrequency(int Value);
  int LineSize() const { return lineSize_; }
  void SetLineSize(int Value);
  int PageSize() const { return pageSize_; }
  void SetPageSize(int Value);
  TTrackBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TTrackBarOrientation Value);
  TTickMark TickMarks() const { return tickMarks_; }
  void SetTickMarks(TTickMark Value);
  TTickStyle TickStyle() const { return tickStyle_; }
  void SetTickStyle(TTickStyle Value);

  void WidgetScrolled(TScrollCode Code, int& Position) override;

 protected:
  void pushSettings() override;
  // Must agree with the SetTabStop(true) in the constructor.
  bool TabStopDefault() const override { return true; }

 private:
  int frequency_ = 1, lineSize_ = 1, pageSize_ = 2;
  TTrackBarOrientation orientation_ = trHorizontal;
  TTickMark tickMarks_ = tmBottomRight;
  TTickStyle tickStyle_ = tsAuto;
};

class TTrackBar : public TCustomTrackBar {
  VELKO_CLASS_DECLARE(TTrackBar)
 public:
  using TCustomTrackBar::TCustomTrackBar;
};

class TCustomUpDown : public TRangeControl {
  VELKO_CLASS_DECLARE(TCustomUpDown)
 public:
  explicit TCustomUpDown(TComponent* AOwner);
  ~TCustomUpDown() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The control that shows the position (its text), placed beside it.
  TWinControl* Associate() const { return associate_; }
  void SetAssociate(TWinControl* Value);
  TUDAlignButton AlignButton() const { return alignButton_; }
  void SetAlignButton(TUDAlignButton Value);
  bool ArrowKeys() const { return arrowKeys_; }
  void SetArrowKeys(bool Value) { arrowKeys_ = Value; }
  int Increment() const { return increment_; }
  void SetIncrement(int Value) { increment_ = Value; }
  TUDOrientation Orientation() const { return orientation_; }
  void SetOrientation(TUDOrientation Value) { orientation_ = Value; }
  bool Thousands() const { return thousands_; }
  void SetThousands(bool Value);
  bool Wrap() const { return wrap_; }
  void SetWrap(bool Value) { wrap_ = Value; }

  // Carries the button pressed, so TUpDown lists it as an event of its own and not through the
  // shared OnClick entry that TTrackBar uses.
  TUDClickEvent OnClick;
  // Raised before the move with AllowChange true; a handler that sets it to false keeps the
  // position.
  TUDChangingEvent OnChanging;

  // One press of an arrow: OnChanging may refuse; past an end the position
  // stops there or, with Wrap, goes round.
  void BtnClick(TUDBtnType Button);
  void WidgetScrolled(TScrollCode Code, int& Position) override;

 protected:
  // Writes the associate's text before the inherited OnChange, so a handler already finds the new
  // text there.
  void positionChanged() override;

 private:
  // Runs when the associate or the side is set, and does nothing without an associate or while
  // loading.
  void placeBesideAssociate();
  std::string positionText() const;
  // Not owned. Free notification clears it when the other control goes first, and the destructor
  // withdraws that request when this one does.
  TWinControl* associate_ = nullptr;
  TUDAlignButton alignButton_ = udRight;
  TUDOrientation orientation_ = udVertical;
  int increment_ = 1;
  bool arrowKeys_ = true, thousands_ = true, wrap_ = false;
};

class TUpDown : public TCustomUpDown {
  VELKO_CLASS_DECLARE(TUpDown)
 public:
  using TCustomUpDown::TCustomUpDown;
};
