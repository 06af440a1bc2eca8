// The sizing helpers of a control: the space it keeps around itself, the limits
// of its size, and how a windowed control spaces its children. Each tells its
// control when it changes, so the control's parent can realign.
#pragma once

#include "platform/classes/geometry.h"
#include "platform/classes/persistent.h"
#include "platform/gui/control_types.h"

// Forward declarations are enough while this header only stores and returns pointers; code that
// calls into the controls belongs in the source file.
class TControl;
class TWinControl;

// Space around one control, in four sides plus a common amount. The setters all go through change,
// so a new property should do the same or the control will not hear of it.
class TControlBorderSpacing : public TPersistent {
  VELKO_CLASS_DECLARE(TControlBorderSpacing)
 public:
  // The pointer is not checked here, and change and Assign call through it, so it must be non-null
  // and still valid whenever a value changes.
  explicit TControlBorderSpacing(TControl* Control) : control_(Control) {}
  void Assign(TPersistent* Source) override;
  TControl* Control() const { return control_; }

  int Left() const { return left_; }
  void SetLeft(int v) { change(left_, v); }
  int Top() const { return top_; }
  void SetTop(int v) { change(top_, v); }
  int Right() const { return right_; }
  void SetRight(int v) { change(right_, v); }
  int Bottom() const { return bottom_; }
  void SetBottom(int v) { change(bottom_, v); }
  int Around() const { return around_; }
  void SetAround(int v) { change(around_, v); }
  // Kept out of the four totals below, which add only the side and around_.
  int InnerBorder() const { return inner_; }
  void SetInnerBorder(int v) { change(inner_, v); }
  // Around added to each side (saturating, as all geometry does).
  int LeftTotal() const { return SaturateInt32(std::int64_t(left_) + around_); }
  // Widening the first operand makes the addition run in 64 bits, so two large values cannot
  // overflow before the result is limited to the int range. With top_ 3 and around_ 5 the total is
  // 8.
  int TopTotal() const { return SaturateInt32(std::int64_t(top_) + around_); }
  int RightTotal() const { return SaturateInt32(std::int64_t(right_) + around_); }
  int BottomTotal() const { return SaturateInt32(std::int64_t(bottom_) + around_); }

 protected:
  TPersistent* GetOwner() override;

 private:
  void change(int& field, int value);
  // Set by the constructor and left out of Assign, so the link to the control outlives any copying
  // of values.
  TControl* control_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0, around_ = 0, inner_ = 0;
};

// 0 means no limit.
class TSizeConstraints : public TPersistent {
  VELKO_CLASS_DECLARE(TSizeConstraints)
 public:
  explicit TSizeConstraints(TControl* Control) : control_(Control) {}
  void Assign(TPersistent* Source) override;
  TControl* Control() const { return control_; }

  int MinWidth() const { return minWidth_; }
  void SetMinWidth(int v) { change(minWidth_, v); }
  int MinHeight() const { return minHeight_; }
  void SetMinHeight(int v) { change(minHeight_, v); }
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int v) { change(maxWidth_, v); }
  int MaxHeight() const { return maxHeight_; }
  void SetMaxHeight(int v) { change(maxHeight_, v); }
  // A maximum of 0 is skipped, and a minimum above the maximum takes precedence.
  int ConstrainWidth(int Width) const;
  int ConstrainHeight(int Height) const;

 protected:
  TPersistent* GetOwner() override;

 private:
  void change(int& field, int value);
  TControl* control_;
  // These stay at 0 or above: change clamps what it stores, and Assign copies from fields that
  // were clamped already.
  int minWidth_ = 0, minHeight_ = 0, maxWidth_ = 0, maxHeight_ = 0;
};

// Belongs to a TWinControl rather than a TControl, because its settings affect the layout of the
// children and a change realigns that control directly.
class TControlChildSizing : public TPersistent {
  VELKO_CLASS_DECLARE(TControlChildSizing)
 public:
  explicit TControlChildSizing(TWinControl* Control) : control_(Control) {}
  void Assign(TPersistent* Source) override;
  TWinControl* Control() const { return control_; }
  // Takes a pointer so that null can be passed, which gives false.
  bool IsEqual(TControlChildSizing* Sizing) const;
  // Sets all four spacings at once.
  void SetGridSpacing(int Spacing);

  int LeftRightSpacing() const { return leftRight_; }
  void SetLeftRightSpacing(int v) { change(leftRight_, v); }
  int TopBottomSpacing() const { return topBottom_; }
  void SetTopBottomSpacing(int v) { change(topBottom_, v); }
  int HorizontalSpacing() const { return horizontal_; }
  void SetHorizontalSpacing(int v) { change(horizontal_, v); }
  int VerticalSpacing() const { return vertical_; }
  void SetVerticalSpacing(int v) { change(vertical_, v); }
  TChildControlResizeStyle EnlargeHorizontal() const { return enlargeH_; }
  void SetEnlargeHorizontal(TChildControlResizeStyle v) { change(enlargeH_, v); }
  TChildControlResizeStyle EnlargeVertical() const { return enlargeV_; }
  void SetEnlargeVertical(TChildControlResizeStyle v) { change(enlargeV_, v); }
  TChildControlResizeStyle ShrinkHorizontal() const { return shrinkH_; }
  void SetShrinkHorizontal(TChildControlResizeStyle v) { change(shrinkH_, v); }
  TChildControlResizeStyle ShrinkVertical() const { return shrinkV_; }
  void SetShrinkVertical(TChildControlResizeStyle v) { change(shrinkV_, v); }
  TControlChildrenLayout Layout() const { return layout_; }
  void SetLayout(TControlChildrenLayout v) { change(layout_, v); }
  int ControlsPerLine() const { return perLine_; }
  void SetControlsPerLine(int v) { change(perLine_, v); }

 protected:
  TPersistent* GetOwner() override;

 private:
  // A template because the fields are integers and two enum types. The body is in the source file,
  // so each type used by a setter must be instantiated there.
  template <class T>
  void change(T& field, T value);
  TWinControl* control_;
  int leftRight_ = 0, topBottom_ = 0, horizontal_ = 0, vertical_ = 0;
  // These initial values must agree with the defaults published in the source file.
  TChildControlResizeStyle enlargeH_ = crsAnchorAligning, enlargeV_ = crsAnchorAligning, shrinkH_ = crsAnchorAligning,
                           shrinkV_ = crsAnchorAligning;
  TControlChildrenLayout layout_ = cclNone;
  int perLine_ = 0;
};
