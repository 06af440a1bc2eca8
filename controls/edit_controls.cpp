// The plain labelled controls, buttons and edits with a button; the data-aware
// ones are in data_edit_controls.cpp.
#include "controls/edit_controls.h"

#include <algorithm>

#include "controls/labeled_control_templates.h"
#include "platform/gui/actions.h"

using namespace Published;
using namespace SharedControlProperty;
using namespace LabeledControlPublishing;

VELKO_CLASS_DEFINE(TEmbededLabel, TLabel, nullptr)
VELKO_CLASS_DEFINE(TxCustomLabeledEdit, TEdit, nullptr)
VELKO_CLASS_DEFINE(TxLabeledEdit, TxCustomLabeledEdit, nullptr)
VELKO_CLASS_DEFINE(TxCustomLabeledCombo, TComboBox, nullptr)
VELKO_CLASS_DEFINE(TxLabeledCombo, TxCustomLabeledCombo, nullptr)
VELKO_CLASS_DEFINE(TxBitBtn, TBitBtn, nullptr)
VELKO_CLASS_DEFINE(TEmbededButton, TGraphicControl, nullptr)
VELKO_CLASS_DEFINE(TxSpeedBtn, TEmbededButton, nullptr)
VELKO_CLASS_DEFINE(TxCustomEditButton, TxCustomLabeledEdit, nullptr)
VELKO_CLASS_DEFINE(TxEditButton, TxCustomEditButton, nullptr)

VELKO_PUBLISH(TEmbededLabel) {}
VELKO_PUBLISH(TxCustomLabeledEdit) {}
VELKO_PUBLISH(TxLabeledEdit) { publishLabelProperties(P); }
VELKO_PUBLISH(TxCustomLabeledCombo) {}
VELKO_PUBLISH(TxLabeledCombo) { publishLabelProperties(P); }
VELKO_PUBLISH(TxBitBtn) {}
VELKO_PUBLISH(TEmbededButton) {}
// The accessors belong to TEmbededButton, whose own list is empty. Each Default repeats the
// member's initial value in the header, such as Spacing 4 and Margin -1; change the two together,
// since form streaming leaves out a property that equals its default.
VELKO_PUBLISH(TxSpeedBtn) {
  using B = TEmbededButton;
  // clang-format off
  P.List({
      Property("ImageList", ClassTypeInfo(TCustomImageList::StaticClass()), &B::ImageList, &B::SetImageList),
      Property("ImageIndex", &TI_LongInt, &B::GetImageIndex, &B::SetImageIndex).Default(-1),
      Property("DownImageIndex", &TI_LongInt, &B::DownImageIndex, &B::SetDownImageIndex).Default(-1),
      Action, Align,
      Property("AllowAllUp", &TI_Boolean, &B::AllowAllUp, &B::SetAllowAllUp).Default(0),
      Anchors, AutoSize, BiDiMode, BorderSpacing, Constraints, Caption, Color,
      Property("Down", &TI_Boolean, &B::Down, &B::SetDown).Default(0),
      Enabled,
      Property("Flat", &TI_Boolean, &B::Flat, &B::SetFlat).Default(0),
      Font,
      Property("GroupIndex", &TI_LongInt, &B::GroupIndex, &B::SetGroupIndex).Default(0),
      Property("Layout", &TI_TButtonLayout, &B::Layout, &B::SetLayout).Default(blGlyphLeft),
      Property("Margin", &TI_LongInt, &B::Margin, &B::SetMargin).Default(-1),
      Property("Spacing", &TI_LongInt, &B::Spacing, &B::SetSpacing).Default(4),
      Visible,
      OnClick, OnDblClick, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp,
      Event("OnPaint", &B::OnPaint),
      OnResize, OnChangeBounds,
      Property("ShowCaption", &TI_Boolean, &B::ShowCaption, &B::SetShowCaption).Default(1),
      ShowHint, ParentBiDiMode, ParentFont, ParentShowHint, PopupMenu,
  });
  // clang-format on
}
VELKO_PUBLISH(TxCustomEditButton) {}
VELKO_PUBLISH(TxEditButton) { publishEditButtonProperties(P, false); }

// ---- TEmbededLabel ----

void TEmbededLabel::VisibleChanged() {
  TLabel::VisibleChanged();
  auto* owner = dynamic_cast<TControl*>(Owner());
  // An owner that is no control, or has no parent yet, leaves the label without a parent even
  // while it is visible.
  SetParent(Visible() && owner ? owner->Parent() : nullptr);
}

// The header declares these instantiations extern, so they must be compiled here.
template class TLabeledControl<TEdit>;
template class TLabeledControl<TComboBox>;

TxCustomLabeledEdit::TxCustomLabeledEdit(TComponent* AOwner) : TLabeledControl<TEdit>(AOwner, "Caption") {}

TxCustomLabeledCombo::TxCustomLabeledCombo(TComponent* AOwner) : TLabeledControl<TComboBox>(AOwner, "Catption") {
  SetWidth(80);
}

// ---- TxBitBtn ----

void TxBitBtn::ActionChanged() {
  TBitBtn::ActionChanged();
  auto* action = dynamic_cast<TCustomAction*>(Action());
  if (!action || !action->ActionList()) return;
  if (TCustomImageList* images = action->ActionList()->Images()) {
    // The list must be set before the index, because SetImageIndex takes the glyph out of images_.
    // An action list without images leaves the button's picture as it was.
    SetImages(images);
    SetImageIndex(action->ImageIndex());
  }
}

void TxBitBtn::SetImages(TCustomImageList* v) {
  if (images_ == v) return;
  // The free notification moves from the old list to the new, so that Notification can clear
  // images_ when the list is freed first. The glyph changes only in SetImageIndex.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = v;
  if (v) v->FreeNotification(this);
}

void TxBitBtn::SetImageIndex(int v) {
  imageIndex_ = v;
  // The index is kept even when it cannot be drawn: with 4 images, 4 or -1 is stored and the glyph
  // stays as it was.
  if (!images_ || v < 0 || v >= images_->Count()) return;
  TBitmap picture;
  images_->GetBitmap(v, &picture);
  SetGlyph(&picture);
}

void TxBitBtn::Notification(TComponent* AComponent, TOperation Operation) {
  TBitBtn::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

// ---- TEmbedBtnActionLink ----

bool TEmbedBtnActionLink::IsCheckedLinked(const TCustomAction* Action) const {
  // The link needs a group and AllowAllUp because SetDown would otherwise ignore the action: a
  // button without a group cannot go down, and without AllowAllUp one that is down cannot be let
  // up.
  return Action && client_->Action() == Action && client_->GroupIndex() != 0 && client_->AllowAllUp() &&
         Action->Checked() == client_->Down();
}

bool TEmbedBtnActionLink::IsGroupIndexLinked(const TCustomAction* Action) const {
  // A button given a group other than the action's counts as unlinked, so SetGroupIndex leaves its
  // group in place.
  return Action && client_->Action() == Action && Action->GroupIndex == client_->GroupIndex();
}

void TEmbedBtnActionLink::SetChecked(const TCustomAction* Action, bool Value) {
  if (IsCheckedLinked(Action)) client_->SetDown(Value);
}

void TEmbedBtnActionLink::SetGroupIndex(const TCustomAction* Action, int Value) {
  if (IsGroupIndexLinked(Action)) client_->SetGroupIndex(Value);
}

// ---- TEmbededButton ----

TEmbededButton::TEmbededButton(TComponent* AOwner)
    : TGraphicControl(AOwner), actionLink_(std::make_unique<TEmbedBtnActionLink>(this)) {
  SetBounds(0, 0, 23, 22);
  SetColor(clBtnFace);
}

TEmbededButton::~TEmbededButton() = default;

void TEmbededButton::SetAllowAllUp(bool v) {
  if (allowAllUp_ == v) return;
  allowAllUp_ = v;
  // Siblings copy the new value in ButtonPressed, so that a group shares one AllowAllUp.
  tellGroup();
}

void TEmbededButton::SetGroupIndex(int v) {
  if (groupIndex_ == v) return;
  groupIndex_ = v;
  tellGroup();
}

void TEmbededButton::SetDown(bool v) {
  // Down may be read from the form before GroupIndex, and a button still without a group would
  // refuse it. The value waits here until Loaded applies it.
  if (IsLoading()) {
    downWhileLoading_ = v;
    return;
  }
  if (groupIndex_ == 0) v = false;
  if (down_ == v) return;
  // Without AllowAllUp, a click on the button that is down ends here; it goes up only through
  // ButtonPressed, when a sibling is down.
  if (down_ && !allowAllUp_) return;
  down_ = v;
  state_ = down_ ? ebsExclusive : (mouseInside_ ? ebsHot : ebsUp);
  Invalidate();
  if (down_) tellGroup();
}

void TEmbededButton::tellGroup() {
  // Group 0 means no group. During loading the siblings may not have their groups yet, so Loaded
  // sends the notice later.
  if (groupIndex_ != 0 && Parent() && !IsLoading()) Parent()->NotifyButtonPressed(groupIndex_, this);
}

void TEmbededButton::ButtonPressed(int AGroupIndex, TControl* Sender) {
  auto* other = dynamic_cast<TEmbededButton*>(Sender);
  if (AGroupIndex != groupIndex_ || !other) return;
  // Clears down_ directly, as SetDown would refuse to release a button without AllowAllUp. Sender
  // is not compared with this button, so the parent must not pass the notice back to its sender,
  // or a button going down would release itself.
  if (other->down_ && down_) {
    down_ = false;
    state_ = mouseInside_ ? ebsHot : ebsUp;
    Invalidate();
  }
  allowAllUp_ = other->allowAllUp_;
}

void TEmbededButton::Loaded() {
  // The base call comes first because it ends the loading state, in which tellGroup does nothing
  // and SetDown only stores the value.
  TGraphicControl::Loaded();
  tellGroup();
  if (downWhileLoading_) SetDown(true);
}

void TEmbededButton::SetFlat(bool v) {
  if (flat_ == v) return;
  flat_ = v;
  Invalidate();
}

void TEmbededButton::SetLayout(TButtonLayout v) {
  if (layout_ == v) return;
  layout_ = v;
  Invalidate();
}

// A negative margin, like a negative spacing, is worked out by layoutButton from the free space
// when painting.
void TEmbededButton::SetMargin(int v) {
  if (margin_ == v) return;
  margin_ = v;
  Invalidate();
}

void TEmbededButton::SetSpacing(int v) {
  if (spacing_ == v) return;
  spacing_ = v;
  Invalidate();
}

void TEmbededButton::SetShowCaption(bool v) {
  if (showCaption_ == v) return;
  showCaption_ = v;
  Invalidate();
}

void TEmbededButton::SetImageIndex(int v) {
  if (imageIndex_ == v) return;
  imageIndex_ = v;
  Invalidate();
}

void TEmbededButton::SetImageList(TCustomImageList* v) {
  if (imageList_ == v) return;
  if (imageList_) imageList_->RemoveFreeNotification(this);
  imageList_ = v;
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TEmbededButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == imageList_) {
    imageList_ = nullptr;
    Invalidate();
  }
}

void TEmbededButton::TextChanged() {
  TGraphicControl::TextChanged();
  Invalidate();
}

void TEmbededButton::EnabledChanged() {
  TGraphicControl::EnabledChanged();
  UpdateState(true);
}

void TEmbededButton::ActionChanged() {
  TGraphicControl::ActionChanged();
  auto* action = dynamic_cast<TCustomAction*>(Action());
  if (!action) return;
  // A group set on the button itself wins over the action's.
  if (groupIndex_ == 0) SetGroupIndex(action->GroupIndex);
  actionLink_->SetChecked(action, action->Checked());
  if (TCustomActionList* list = action->ActionList(); list && list->Images()) {
    // The button's own list wins too, but the index comes from the action either way and then
    // counts in that list.
    if (!imageList_) SetImageList(list->Images());
    SetImageIndex(action->ImageIndex());
  }
}

void TEmbededButton::UpdateState(bool InvalidateOnChange) {
  const TEmbededButtonState old = state_;
  if (!IsEnabled()) {
    state_ = ebsDisabled;
    // Drops a press in progress, so a button disabled while held does not click on release, even
    // if it is enabled again by then.
    dragging_ = false;
  } else if (state_ == ebsDisabled) {
    state_ = down_ && groupIndex_ != 0 ? ebsExclusive : (mouseInside_ ? ebsHot : ebsUp);
  } else if ((state_ == ebsDown || state_ == ebsHot) && !mouseInside_ && !dragging_ && !down_) {
    // The pointer left with no press in progress; during a press MouseMove sets the state instead.
    state_ = ebsUp;
  } else if (state_ == ebsUp && mouseInside_) {
    state_ = ebsHot;
  }
  if (state_ != old)
    if (auto* action = dynamic_cast<TCustomAction*>(Action())) action->SetChecked(state_ == ebsDown);
  if (!InvalidateOnChange) return;
  // The look can change while state_ does not: when the pointer enters a flat button that is down,
  // the state stays ebsExclusive but the details go from checked to checked and hot. Comparing
  // with the details last painted catches this.
  const TThemedElementDetails details = GetDrawDetails();
  if (state_ == old && details.Part == lastDetails_.Part && details.State == lastDetails_.State) return;
  Invalidate();
}

TThemedElementDetails TEmbededButton::GetDrawDetails() const {
  TThemedElementDetails d;
  if (flat_) {
    d.Part = TThemedPart::ToolButton;
    // The down_ tests come before those on state_, because a flat button that is down is in
    // ebsExclusive and would otherwise be drawn pressed, not checked.
    if (state_ == ebsDisabled) d.State = tstDisabled;
    else if (down_ && mouseInside_) d.State = tstChecked | tstHot;
    else if (down_) d.State = tstChecked;
    else if (state_ == ebsDown || state_ == ebsExclusive) d.State = tstPressed;
    else if (state_ == ebsHot) d.State = tstHot;
    return d;
  }
  d.Part = TThemedPart::PushButton;
  if (state_ == ebsDisabled) d.State = tstDisabled;
  else if (state_ == ebsDown || state_ == ebsExclusive) d.State = tstPressed;
  else if (state_ == ebsHot) d.State = tstHot;
  return d;
}

void TEmbededButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !IsEnabled() || designing()) return;
  // A button already down keeps its look during the press; only dragging_ records it.
  if (!down_) {
    state_ = ebsDown;
    Invalidate();
  }
  dragging_ = true;
}

void TEmbededButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!dragging_) return;
  // Worked out from the coordinates, not from mouseInside_: in a button 23 wide, X = 22 is inside
  // and X = 23 outside. Dragging off lets the button up, dragging back presses it again.
  const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  const TEmbededButtonState next = down_ ? ebsExclusive : inside ? ebsDown : (mouseInside_ ? ebsHot : ebsUp);
  if (next == state_) return;
  state_ = next;
  Invalidate();
}

void TEmbededButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Must be read before dragging_ is cleared below, as the click at the end depends on it.
  const bool pressedHere = dragging_ && Button == mbLeft;
  const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  // An OnMouseUp handler may free the button; the token tells whether Click can still be called.
  std::weak_ptr<bool> alive = AliveToken();
  if (dragging_ && Button == mbLeft) {
    dragging_ = false;
    if (groupIndex_ != 0 && inside) {
      // Toggled before the base call and the click, so their handlers see the new Down value.
      SetDown(!down_);
    } else {
      state_ = down_ ? ebsExclusive : (mouseInside_ ? ebsHot : ebsUp);
      Invalidate();
    }
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // ClickOnMouseUp returns false, so the click is raised here, and only for a left press that
  // began and ended on the button.
  if (pressedHere && inside && !alive.expired()) Click();
}

void TEmbededButton::DblClick() {
  // An up button takes a double-click as one more ordinary click.
  if (down_) TGraphicControl::DblClick();
  else Click();
}

void TEmbededButton::MouseEnter() {
  if (!designing() && IsEnabled()) {
    mouseInside_ = true;
    UpdateState(true);
  }
  TGraphicControl::MouseEnter();
}

void TEmbededButton::MouseLeave() {
  // Cleared even while disabled, so that enabling the button later does not show it hot with the
  // pointer gone.
  mouseInside_ = false;
  if (IsEnabled()) UpdateState(true);
  TGraphicControl::MouseLeave();
}

void TEmbededButton::PaintBackground(TRect& PaintRect) {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(PaintRect);
  const TThemedElementDetails details = GetDrawDetails();
  // A flat button shows its frame only while hot, pressed or down.
  if (!flat_ || details.State != tstNormal) ThemeServices().DrawElement(c, details, PaintRect);
}

TSize TEmbededButton::GetTextSize(bool Drawing, const TRect& PaintRect) {
  // The hotkey mark takes no room: "&Save" is measured as "Save". A size of 0 by 0 tells
  // layoutButton that there is no caption to place or draw.
  const std::string text = StripHotkey(Caption());
  if (!showCaption_ || text.empty()) return {0, 0};
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  (void)Drawing, (void)PaintRect;
  return {c->TextWidth(text), c->TextHeight(text)};
}

void TEmbededButton::DrawGlyph(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset) {
  // A missing image list also gives -1, so imageList_ is not null below.
  const int index = drawnImageIndex();
  if (index < 0) return;
  imageList_->Draw(ACanvas, AClient.Left + AOffset.X, AClient.Top + AOffset.Y, index, IsEnabled());
}

int TEmbededButton::drawnImageIndex() const {
  if (!imageList_) return -1;
  const int count = imageList_->Count();
  // The down image shows only during the press itself, not while a grouped button stays down. An
  // index outside the list falls back to the normal image: with 4 images, a down index of 5 draws
  // imageIndex_.
  if (state_ == ebsDown && downImageIndex_ >= 0 && downImageIndex_ < count) return downImageIndex_;
  return imageIndex_ >= 0 && imageIndex_ < count ? imageIndex_ : -1;
}

TSize TEmbededButton::layoutButton(bool Drawing, TRect PaintRect) {
  if (Drawing) {
    // Stored before painting, since UpdateState compares against it and the caption is drawn with
    // it. PaintBackground gets the rectangle by reference, so an override that shrinks it also
    // narrows the area laid out below.
    lastDetails_ = GetDrawDetails();
    PaintBackground(PaintRect);
  }
  const int glyphW = imageList_ ? imageList_->Width() : 16, glyphH = imageList_ ? imageList_->Height() : 16;
  const bool hasGlyph = drawnImageIndex() >= 0;
  const TSize glyph = hasGlyph ? TSize{glyphW, glyphH} : TSize{0, 0};
  const TSize text = GetTextSize(Drawing, PaintRect);
  // Sizes along the layout direction let one set of formulas serve all four layouts: widths for
  // left and right, heights for top and bottom.
  const bool horizontal = layout_ == blGlyphLeft || layout_ == blGlyphRight;
  const int extent = horizontal ? PaintRect.Width() : PaintRect.Height();
  const int glyphAlong = horizontal ? glyph.cx : glyph.cy, textAlong = horizontal ? text.cx : text.cy;
  int margin = margin_, spacing = spacing_;
  // Spacing separates glyph from caption, so it falls away when either is missing.
  if (!hasGlyph || textAlong == 0) spacing = 0;
  if (!Drawing) {
    // Measuring has no free space to share out, so automatic values become fixed ones: a margin of
    // 2 and a spacing equal to the margin.
    if (margin < 0) margin = 2;
    if (spacing < 0) spacing = margin;
  } else if (margin_ < 0 && spacing_ < 0) {
    // Both automatic: the free space is cut in three. With extent 100, glyph 16 and text 40, 44 /
    // 3 gives 14 for margin and spacing, and the remaining 16 falls on the far side.
    margin = spacing = (extent - glyphAlong - textAlong) / 3;
  } else if (margin_ < 0) {
    // Only the margin automatic: glyph and caption are centred as one block. With extent 100,
    // glyph 16, spacing 4 and text 40 the margin is 20, so the block runs from 20 to 80.
    margin = (extent - glyphAlong - spacing - textAlong) / 2;
  } else if (spacing_ < 0) {
    // Only the spacing automatic: the caption is centred in what the glyph leaves. With extent
    // 100, margin 10, glyph 16 and text 40 the spacing is 17, and 17 also remain beyond the
    // caption.
    spacing = (extent - margin - glyphAlong - textAlong) / 2;
  }
  if (!Drawing) {
    // With the default margin and spacing, a 16 by 16 glyph and a 40 by 13 caption need 4 + 4 + 16
    // + 40 = 64 by 4 + 16 = 20.
    if (horizontal) return {2 * margin + spacing + glyph.cx + text.cx, 2 * margin + std::max(glyph.cy, text.cy)};
    return {2 * margin + std::max(glyph.cx, text.cx), 2 * margin + spacing + glyph.cy + text.cy};
  }
  // The glyph at the margin from its side, centred across; the caption beyond it.
  const int w = PaintRect.Width(), h = PaintRect.Height();
  TPoint glyphAt, textAt;
  switch (layout_) {
    case blGlyphLeft:
      glyphAt = {margin, (h - glyph.cy) / 2};
      textAt = {margin + glyph.cx + spacing, (h - text.cy) / 2};
      break;
    case blGlyphRight:
      // Counted back from the far edge: with width 100, margin 20, glyph 16, spacing 4 and text
      // 40, the glyph starts at 64 and the caption at 20.
      glyphAt = {w - margin - glyph.cx, (h - glyph.cy) / 2};
      textAt = {w - margin - glyph.cx - spacing - text.cx, (h - text.cy) / 2};
      break;
    case blGlyphTop:
      glyphAt = {(w - glyph.cx) / 2, margin};
      textAt = {(w - text.cx) / 2, margin + glyph.cy + spacing};
      break;
    case blGlyphBottom:
      glyphAt = {(w - glyph.cx) / 2, h - margin - glyph.cy};
      textAt = {(w - text.cx) / 2, h - margin - glyph.cy - spacing - text.cy};
      break;
  }
  // Moves the glyph one pixel right and down while pressed or down; glyphRect_ keeps the unshifted
  // place.
  const int shift = state_ == ebsDown || down_ ? 1 : 0;
  glyphRect_ = Bounds(PaintRect.Left + glyphAt.X, PaintRect.Top + glyphAt.Y, glyph.cx, glyph.cy);
  textRect_ = Bounds(PaintRect.Left + textAt.X, PaintRect.Top + textAt.Y, text.cx, text.cy);
  if (hasGlyph) DrawGlyph(Canvas(), glyphRect_, {shift, shift});
  if (text.cx > 0) {
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    ThemeServices().DrawText(c, lastDetails_, Caption(), textRect_, ttfLeft | ttfSingleLine);
  }
  return {w, h};
}

void TEmbededButton::Paint() {
  layoutButton(true, ClientRect());
  // Runs last, so a handler draws over the finished button.
  OnPaint(this);
}

void TEmbededButton::CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) {
  // The empty rectangle is enough, as measuring returns before any position is worked out from it.
  const TSize s = layoutButton(false, TRect{});
  PreferredWidth = s.cx;
  PreferredHeight = s.cy;
}

template class TButtonEdit<TxCustomLabeledEdit>;
