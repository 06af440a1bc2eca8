/*
 * Carries out the changes made to a control's border spacing, size limits and child spacing, and
 * publishes those values as properties. Setters in the header pass a field to the class's change,
 * which stores a differing value and then notifies the control. Border spacing and size limits
 * report through SizingChanged on their control, while child spacing calls ReAlign on the windowed
 * control that holds the children. Assign writes the fields directly and notifies once at the end.
 */
#include "platform/gui/control_sizing.h"

#include "platform/classes/publish.h"
#include "platform/gui/control.h"
#include "platform/gui/win_control.h"

using namespace Published;

// The published defaults repeat the initial values of the fields in the header, so change both
// together. InnerBorder uses the plain integer type; the other five use TI_TSpacingSize, whose
// range starts at 0.
VELKO_CLASS_DEFINE(TControlBorderSpacing, TPersistent, nullptr)
VELKO_PUBLISH(TControlBorderSpacing) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("Left", &TI_TSpacingSize, &TControlBorderSpacing::Left, &TControlBorderSpacing::SetLeft).Default(0),
      Property("Top", &TI_TSpacingSize, &TControlBorderSpacing::Top, &TControlBorderSpacing::SetTop).Default(0),
      Property("Right", &TI_TSpacingSize, &TControlBorderSpacing::Right, &TControlBorderSpacing::SetRight).Default(0),
      Property("Bottom", &TI_TSpacingSize, &TControlBorderSpacing::Bottom, &TControlBorderSpacing::SetBottom)
          .Default(0),
      Property("Around", &TI_TSpacingSize, &TControlBorderSpacing::Around, &TControlBorderSpacing::SetAround)
          .Default(0),
      Property("InnerBorder", &TI_LongInt, &TControlBorderSpacing::InnerBorder, &TControlBorderSpacing::SetInnerBorder)
          .Default(0),
  });
  // clang-format on
}

// Writing the value already held returns early, so repeated sets cause no layout work. The field
// is stored before the call so that SizingChanged sees the new value.
void TControlBorderSpacing::change(int& field, int value) {
  if (field == value) return;
  field = value;
  control_->SizingChanged();
}

TPersistent* TControlBorderSpacing::GetOwner() { return control_; }

// The cast gives null for a null Source or one of another class, and the base class then decides
// what happens. control_ is left alone, so this object stays with its own control. Going through
// the setters could notify up to six times, with half-copied values in between.
void TControlBorderSpacing::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TControlBorderSpacing*>(Source);
  if (!s) return TPersistent::Assign(Source);
  left_ = s->left_;
  top_ = s->top_;
  right_ = s->right_;
  bottom_ = s->bottom_;
  around_ = s->around_;
  inner_ = s->inner_;
  control_->SizingChanged();
}

// All four limits default to 0, matching the fields in the header.
VELKO_CLASS_DEFINE(TSizeConstraints, TPersistent, nullptr)
VELKO_PUBLISH(TSizeConstraints) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("MaxHeight", &TI_TConstraintSize, &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight)
          .Default(0),
      Property("MaxWidth", &TI_TConstraintSize, &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0),
      Property("MinHeight", &TI_TConstraintSize, &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight)
          .Default(0),
      Property("MinWidth", &TI_TConstraintSize, &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0),
  });
  // clang-format on
}

void TSizeConstraints::change(int& field, int value) {
  if (field == value) return;
  // A negative limit becomes 0, so SetMaxWidth(-5) removes the maximum.
  field = std::max(0, value);
  control_->SizingChanged();
}

TPersistent* TSizeConstraints::GetOwner() { return control_; }

// The maximum is applied first and the minimum last, so the minimum wins when they conflict: with
// a maximum of 100 and a minimum of 150, a width of 200 drops to 100 and then rises to 150. As
// minWidth_ is at least 0, a negative width comes back as 0 or more.
int TSizeConstraints::ConstrainWidth(int Width) const {
  if (maxWidth_ > 0 && Width > maxWidth_) Width = maxWidth_;
  return std::max(Width, minWidth_);
}

int TSizeConstraints::ConstrainHeight(int Height) const {
  if (maxHeight_ > 0 && Height > maxHeight_) Height = maxHeight_;
  return std::max(Height, minHeight_);
}

// Copies without clamping, since the source's limits were clamped when they were set.
void TSizeConstraints::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSizeConstraints*>(Source);
  if (!s) return TPersistent::Assign(Source);
  minWidth_ = s->minWidth_;
  minHeight_ = s->minHeight_;
  maxWidth_ = s->maxWidth_;
  maxHeight_ = s->maxHeight_;
  control_->SizingChanged();
}

VELKO_CLASS_DEFINE(TControlChildSizing, TPersistent, nullptr)
VELKO_PUBLISH(TControlChildSizing) {
  using S = TControlChildSizing;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("LeftRightSpacing", &TI_TSpacingSize, &S::LeftRightSpacing, &S::SetLeftRightSpacing).Default(0),
      Property("TopBottomSpacing", &TI_TSpacingSize, &S::TopBottomSpacing, &S::SetTopBottomSpacing).Default(0),
      Property("HorizontalSpacing", &TI_TSpacingSize, &S::HorizontalSpacing, &S::SetHorizontalSpacing).Default(0),
      Property("VerticalSpacing", &TI_TSpacingSize, &S::VerticalSpacing, &S::SetVerticalSpacing).Default(0),
      Property("EnlargeHorizontal", &TI_TChildControlResizeStyle, &S::EnlargeHorizontal, &S::SetEnlargeHorizontal)
          .Default(crsAnchorAligning),
      Property("EnlargeVertical", &TI_TChildControlResizeStyle, &S::EnlargeVertical, &S::SetEnlargeVertical)
          .Default(crsAnchorAligning),
      Property("ShrinkHorizontal", &TI_TChildControlResizeStyle, &S::ShrinkHorizontal, &S::SetShrinkHorizontal)
          .Default(crsAnchorAligning),
      Property("ShrinkVertical", &TI_TChildControlResizeStyle, &S::ShrinkVertical, &S::SetShrinkVertical)
          .Default(crsAnchorAligning),
      Property("Layout", &TI_TControlChildrenLayout, &S::Layout, &S::SetLayout).Default(cclNone),
      Property("ControlsPerLine", &TI_LongInt, &S::ControlsPerLine, &S::SetControlsPerLine).Default(0),
  });
  // clang-format on
}

// The body lives here because calling ReAlign needs the full TWinControl, which the header only
// forward declares.
template <class T>
void TControlChildSizing::change(T& field, T value) {
  if (field == value) return;
  field = value;
  control_->ReAlign();
}
// The setters in the header use these; an optimised build inlines every use
// in this file and would otherwise emit none of them.
template void TControlChildSizing::change<int>(int&, int);
// A setter for a field of another type needs its own instantiation beside these.
template void TControlChildSizing::change<TChildControlResizeStyle>(TChildControlResizeStyle&,
                                                                    TChildControlResizeStyle);
template void TControlChildSizing::change<TControlChildrenLayout>(TControlChildrenLayout&, TControlChildrenLayout);

TPersistent* TControlChildSizing::GetOwner() { return control_; }

// Null compares as unequal. The owning controls are not compared, so settings of two different
// controls can be equal.
bool TControlChildSizing::IsEqual(TControlChildSizing* o) const {
  return o && leftRight_ == o->leftRight_ && topBottom_ == o->topBottom_ && horizontal_ == o->horizontal_ &&
         vertical_ == o->vertical_ && enlargeH_ == o->enlargeH_ && enlargeV_ == o->enlargeV_ &&
         shrinkH_ == o->shrinkH_ && shrinkV_ == o->shrinkV_ && layout_ == o->layout_ && perLine_ == o->perLine_;
}

// Assigns the fields directly to realign once instead of up to four times. It realigns even when
// the spacing is unchanged.
void TControlChildSizing::SetGridSpacing(int Spacing) {
  leftRight_ = topBottom_ = horizontal_ = vertical_ = Spacing;
  control_->ReAlign();
}

void TControlChildSizing::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TControlChildSizing*>(Source);
  if (!s) return TPersistent::Assign(Source);
  leftRight_ = s->leftRight_;
  topBottom_ = s->topBottom_;
  horizontal_ = s->horizontal_;
  vertical_ = s->vertical_;
  enlargeH_ = s->enlargeH_;
  enlargeV_ = s->enlargeV_;
  shrinkH_ = s->shrinkH_;
  shrinkV_ = s->shrinkV_;
  layout_ = s->layout_;
  perLine_ = s->perLine_;
  control_->ReAlign();
}
