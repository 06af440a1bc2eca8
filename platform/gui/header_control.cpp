/*
 * Shows a row of header sections whose widths the user can drag and which can be clicked like
 * buttons. Sections store no position: Left adds up the visible widths before them, and painting
 * and hit testing both rely on it. Section setters report a change to the collection, whose Update
 * repaints the control. A left press sets either resizing_ or pressed_, moves act on the first,
 * and the release clears both before raising the matching event.
 */
#include "platform/gui/header_control.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/theme_services.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The events below are raised with their arguments in this order: the control, then the section.
constexpr TParamInfo sectionParams[] = {{0, "HeaderControl", "TCustomHeaderControl", &TI_ClassParameter},
                                        {0, "Section", "THeaderSection", &TI_ClassParameter}};
// How far, in pixels, the mouse may be from a section's right edge and still grab it: an edge at
// 50 answers from 47 to 53.
constexpr int edgeSlack = 3;
}  // namespace

constinit const TTypeInfo TI_TCustomSectionNotifyEvent =
    MethodTypeInfo("TCustomSectionNotifyEvent", mkProcedure, sectionParams);

VELKO_CLASS_DEFINE(THeaderSection, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(THeaderSections, TCollection, nullptr)
VELKO_CLASS_DEFINE(TCustomHeaderControl, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(THeaderControl, TCustomHeaderControl, nullptr)

VELKO_PUBLISH(THeaderSection) {
  using S = THeaderSection;
  // clang-format off
  P.List({
      Property("Alignment", &TI_TAlignment, &S::Alignment, &S::SetAlignment).Default(taLeftJustify),
      Property("AllowClick", &TI_Boolean, &S::AllowClick, &S::SetAllowClick).Default(1),
      Property("ImageIndex", &TI_LongInt, &S::ImageIndex, &S::SetImageIndex).Default(-1),
      Property("MaxWidth", &TI_LongInt, &S::MaxWidth, &S::SetMaxWidth).Default(10000),
      Property("MinWidth", &TI_LongInt, &S::MinWidth, &S::SetMinWidth).Default(0),
      Property("Text", &TI_AnsiString, &S::Text, &S::SetText),
      Property("Width", &TI_LongInt, &S::Width, &S::SetWidth).Default(50),
      Property("Visible", &TI_Boolean, &S::Visible, &S::SetVisible).Default(1),
  });
  // clang-format on
}
VELKO_PUBLISH(THeaderSections) {}
VELKO_PUBLISH(TCustomHeaderControl) {}
VELKO_PUBLISH(THeaderControl) {
  using H = TCustomHeaderControl;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, BorderWidth, Constraints, DragCursor, DragKind, DragMode, Enabled, Font,
      Property("Images", ClassTypeInfo(TCustomImageList::StaticClass()), &H::Images, &H::SetImages),
      ParentFont, ParentShowHint, PopupMenu,
      Property("Sections", ClassTypeInfo(THeaderSections::StaticClass()), &H::Sections, &H::SetSections),
      ShowHint, Visible,
      OnContextPopup, OnDragDrop, OnDragOver, OnEndDrag, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove,
      OnMouseUp, OnResize,
      Event("OnSectionClick", &H::OnSectionClick),
      Event("OnSectionResize", &H::OnSectionResize),
      Event("OnSectionTrack", &H::OnSectionTrack),
      OnStartDrag,
  });
  // clang-format on
}

// ---------------------------------------------------------------------------
// THeaderSection, THeaderSections

void THeaderSection::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<THeaderSection*>(Source);
  // Also taken when Source is null, as the cast then gives null too.
  if (!other) return TCollectionItem::Assign(Source);
  text_ = other->text_;
  // The fields are copied directly because the setters would clamp against limits not yet copied:
  // a width of 200 arriving in a section with a maximum of 100 would be cut before the new maximum
  // came. It also leaves a single change report at the end.
  width_ = other->width_;
  minWidth_ = other->minWidth_;
  maxWidth_ = other->maxWidth_;
  alignment_ = other->alignment_;
  imageIndex_ = other->imageIndex_;
  visible_ = other->visible_;
  allowClick_ = other->allowClick_;
  Changed(false);
}

void THeaderSection::SetText(const std::string& Value) {
  text_ = Value;
  Changed(false);
}

void THeaderSection::SetWidth(int Value) {
  // std::clamp needs its upper bound to be no less than its lower one, which the inner max
  // ensures. The minimum wins a conflict: with minimum 80 and maximum 60 the width is 80.
  width_ = std::clamp(Value, minWidth_, std::max(minWidth_, maxWidth_));
  Changed(false);
}

// Setting the width again brings it under the new limit: a minimum of 70 widens a section of 50 to
// 70. Lowering the minimum later does not bring back the 50.
void THeaderSection::SetMinWidth(int Value) {
  minWidth_ = std::max(0, Value);
  SetWidth(width_);
}

void THeaderSection::SetMaxWidth(int Value) {
  maxWidth_ = std::max(0, Value);
  SetWidth(width_);
}

void THeaderSection::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Changed(false);
}

void THeaderSection::SetImageIndex(int Value) {
  imageIndex_ = Value;
  Changed(false);
}

void THeaderSection::SetVisible(bool Value) {
  visible_ = Value;
  Changed(false);
}

// Hidden sections take no room: with widths 50, 80 (hidden) and 40, the third section starts at
// 50. The sum is made afresh on each call, so there is no cached position to update when a width
// or visibility changes.
int THeaderSection::Left() const {
  int left = 0;
  auto* sections = Collection();
  for (int i = 0; sections && i < Index(); ++i)
    if (auto* s = dynamic_cast<THeaderSection*>(sections->Items(i)); s && s->visible_) left += s->width_;
  return left;
}

THeaderSections::THeaderSections(TCustomHeaderControl* AOwner)
    : TCollection(THeaderSection::StaticClass()), owner_(AOwner) {}

TPersistent* THeaderSections::GetOwner() { return owner_; }

// Repaints the whole header whichever item changed, since a new width shifts the sections after
// it.
void THeaderSections::Update(TCollectionItem*) {
  if (owner_) owner_->Invalidate();
}

// ---------------------------------------------------------------------------
// TCustomHeaderControl

TCustomHeaderControl::TCustomHeaderControl(TComponent* AOwner)
    : TCustomControl(AOwner), sections_(new THeaderSections(this)) {
  SetBounds(0, 0, 170, 30);
  SetAlign(alTop);
  // Repaints when the image list reports a change through the link, as the header draws straight
  // from that list.
  imagesLink_.OnChange = [this](TCustomImageList*) { Invalidate(); };
}

TCustomHeaderControl::~TCustomHeaderControl() = default;

void TCustomHeaderControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Without this, Paint would go on drawing from an image list that is being removed.
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

void TCustomHeaderControl::SetImages(TCustomImageList* Value) {
  LinkImageList(this, images_, Value, &imagesLink_);
  Invalidate();
}

// Gives -1 outside the header's height or past the last section. The right edge is exclusive, so
// where two sections meet at 50, X = 50 belongs to the second.
int TCustomHeaderControl::GetSectionAt(int X, int Y) const {
  if (Y < 0 || Y >= const_cast<TCustomHeaderControl*>(this)->ClientHeight()) return -1;
  for (int i = 0; i < sections_->Count(); ++i) {
    THeaderSection* s = sections_->Items(i);
    if (s->Visible() && X >= s->Left() && X < s->Right()) return i;
  }
  return -1;
}

// The lowest index wins when edges lie close together: with edges at 50 and 52, X = 51 gives the
// first.
int TCustomHeaderControl::edgeAt(int X) const {
  for (int i = 0; i < sections_->Count(); ++i) {
    THeaderSection* s = sections_->Items(i);
    if (s->Visible() && std::abs(X - s->Right()) <= edgeSlack) return i;
  }
  return -1;
}

void TCustomHeaderControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited call may run a handler that destroys this control, so members are touched only
  // if the token is still alive.
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (alive.expired() || Button != mbLeft) return;
  // An edge takes precedence over the section under the mouse, so at most one of the two indexes
  // is set. With an edge at 50, a press at 52 resizes the section to its left instead of pressing
  // the one it is in.
  resizing_ = edgeAt(X);
  pressed_ = resizing_ < 0 ? GetSectionAt(X, Y) : -1;
  Invalidate();
}

void TCustomHeaderControl::MouseMove(TShiftState Shift, int X, int Y) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::MouseMove(Shift, X, Y);
  if (alive.expired()) return;
  // Sections may have been removed since the button went down, so the stored index is tested
  // again.
  if (resizing_ < 0 || resizing_ >= sections_->Count()) return;
  THeaderSection* s = sections_->Items(resizing_);
  // The right edge follows the mouse: with Left at 50, X = 130 gives a width of 80. Left of the
  // section the difference is negative, and SetWidth raises it to the minimum.
  s->SetWidth(X - s->Left());
  OnSectionTrack(this, s);
}

void TCustomHeaderControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (alive.expired() || Button != mbLeft) return;
  // The state is copied and cleared before the events, so a handler finds no drag in progress, and
  // no member is used after a handler that may destroy the control.
  int resized = resizing_, pressed = pressed_;
  resizing_ = pressed_ = -1;
  Invalidate();
  // A click counts only if the release is over the section that was pressed. That comparison also
  // proves the index is still in range before Items is asked for it.
  if (resized >= 0 && resized < sections_->Count()) {
    OnSectionResize(this, sections_->Items(resized));
  } else if (pressed >= 0 && pressed == GetSectionAt(X, Y) && sections_->Items(pressed)->AllowClick()) {
    OnSectionClick(this, sections_->Items(pressed));
  }
}

void TCustomHeaderControl::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  // Set before the loop because TextWidth has to measure with the font the header uses.
  c->Font()->Assign(Font());
  int right = 0;
  for (int i = 0; i < sections_->Count(); ++i) {
    THeaderSection* s = sections_->Items(i);
    if (!s->Visible()) continue;
    std::uint32_t state = (i == pressed_ ? tstPressed : tstNormal) | (IsEnabled() ? 0u : std::uint32_t(tstDisabled));
    TRect r = Rect(s->Left(), 0, s->Right(), ClientHeight());
    ThemeServices().DrawElement(c, {TThemedPart::HeaderItem, state}, r);
    TRect content = ThemeServices().ContentRect({TThemedPart::HeaderItem, state}, r);
    if (images_ && s->ImageIndex() >= 0) {
      // Centred vertically: a 16 pixel image in a content height of 24 starts 4 pixels down. The
      // left edge then moves past the image and a 4 pixel gap, so the alignment below uses only
      // the room that remains.
      images_->Draw(c, content.Left, content.Top + (content.Height() - images_->Height()) / 2, s->ImageIndex(),
                    IsEnabled());
      content.Left += images_->Width() + 4;
    }
    int width = c->TextWidth(s->Text());
    // For content from 10 to 100 and a text 40 wide, right alignment starts at 60 and centring at
    // 35. Text wider than the content starts at its left edge in both cases.
    if (s->Alignment() == taRightJustify) content.Left = std::max(content.Left, content.Right - width);
    else if (s->Alignment() == taCenter) content.Left += std::max(0, (content.Width() - width) / 2);
    ThemeServices().DrawText(c, {TThemedPart::HeaderItem, state}, s->Text(), content, 0);
    right = r.Right;
  }
  // Covers the strip after the last visible section, so sections ending at 120 in a header 170
  // wide leave 120 to 170 drawn as an empty item. With no visible section, that is the whole
  // header.
  if (right < ClientWidth())
    ThemeServices().DrawElement(c, {TThemedPart::HeaderItem, tstNormal},
                                Rect(right, 0, ClientWidth(), ClientHeight()));
  TCustomControl::Paint();
}
