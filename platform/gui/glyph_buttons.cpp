/*
 * Draws and runs two kinds of picture button and publishes their properties. The push button
 * leaves painting to its native widget: any change to its bitmap is passed on through showGlyph,
 * which does nothing until the widget exists, so InitializeWidget repeats it. The speed button has
 * no widget and paints itself from its down, pressed and hover flags; the handlers update a flag,
 * ask for a repaint where the look depends on it, then call the inherited handler. Grouped speed
 * buttons find each other by walking the parent's controls, so a group has no object of its own
 * and needs a parent to work.
 */
#include "platform/gui/glyph_buttons.h"

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/graphic.h"
#include "platform/gui/resource_strings.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// In the order of TBitBtnKind, because a name is found by the enumerator's position; a new kind
// needs its entry at the same place here and in kindLooks.
constexpr const char* kindNames[] = {"bkCustom", "bkOK",    "bkCancel", "bkHelp", "bkYes",     "bkNo",      "bkClose",
                                     "bkAbort",  "bkRetry", "bkIgnore", "bkAll",  "bkNoToAll", "bkYesToAll"};

struct TKindLook {
  const char* Caption;  // the resource string of the caption
  TModalResult Result;
};
// The caption and modal result of each kind, bkCustom first.
constexpr TKindLook kindLooks[] = {{"", mrNone},
                                   {"lclstrconsts.rsmbok", mrOk},
                                   {"lclstrconsts.rsmbcancel", mrCancel},
                                   {"lclstrconsts.rsmbhelp", mrNone},
                                   {"lclstrconsts.rsmbyes", mrYes},
                                   {"lclstrconsts.rsmbno", mrNo},
                                   {"lclstrconsts.rsmbclose", mrClose},
                                   {"lclstrconsts.rsmbabort", mrAbort},
                                   {"lclstrconsts.rsmbretry", mrRetry},
                                   {"lclstrconsts.rsmbignore", mrIgnore},
                                   {"lclstrconsts.rsmball", mrAll},
                                   {"lclstrconsts.rsmbnotoall", mrNoToAll},
                                   {"lclstrconsts.rsmbyestoall", mrYesToAll}};

PTypeInfo bitmapType() { return ClassTypeInfo(TBitmap::StaticClass()); }

// Where the glyph goes: before the caption along the layout's direction,
// the two centred together, Margin (when not -1) from the edge.
void drawGlyphAndCaption(TCanvas* c, const TRect& r, TBitmap* glyph, const std::string& caption, TButtonLayout layout,
                         int margin, int spacing) {
  // A null bitmap and an empty one both count as no glyph, so the caption is then placed as if it
  // stood alone.
  const bool hasGlyph = glyph && !glyph->Empty();
  const int gw = hasGlyph ? glyph->Width() : 0, gh = hasGlyph ? glyph->Height() : 0;
  const int tw = caption.empty() ? 0 : c->TextWidth(caption), th = caption.empty() ? 0 : c->TextHeight(caption);
  // Spacing counts only between two things that are both there; otherwise a lone glyph or caption
  // would sit off centre.
  const int gap = hasGlyph && !caption.empty() ? spacing : 0;
  const bool across = layout == blGlyphLeft || layout == blGlyphRight;
  const int total = across ? gw + gap + tw : gh + gap + th;
  const int extent = across ? r.Right - r.Left : r.Bottom - r.Top;
  // In a rectangle 100 wide, a 16 wide glyph, spacing 4 and a 40 wide caption make total 60 and
  // start 20. With blGlyphLeft the glyph is at 20 and the caption at 40; with blGlyphRight the
  // glyph is at 100 - 20 - 16 = 64 and the caption at 64 - 4 - 40 = 20. Content larger than the
  // rectangle gives a negative start and sticks out on both sides.
  int start = margin >= 0 ? margin : (extent - total) / 2;
  int gx, gy, tx, ty;
  if (across) {
    // Across the layout's direction, glyph and caption are each centred by their own size, so
    // differing heights still share a middle line.
    gy = r.Top + (r.Bottom - r.Top - gh) / 2;
    ty = r.Top + (r.Bottom - r.Top - th) / 2;
    gx = layout == blGlyphLeft ? r.Left + start : r.Right - start - gw;
    tx = layout == blGlyphLeft ? gx + gw + gap : gx - gap - tw;
  } else {
    gx = r.Left + (r.Right - r.Left - gw) / 2;
    tx = r.Left + (r.Right - r.Left - tw) / 2;
    gy = layout == blGlyphTop ? r.Top + start : r.Bottom - start - gh;
    ty = layout == blGlyphTop ? gy + gh + gap : gy - gap - th;
  }
  if (hasGlyph) c->Draw(gx, gy, glyph);
  if (!caption.empty()) {
    // A clear brush keeps the text from filling its background over what is already painted.
    c->Brush()->SetStyle(bsClear);
    c->TextOut(tx, ty, caption);
  }
}
}  // namespace

constinit const TTypeInfo TI_TBitBtnKind = EnumTypeInfo("TBitBtnKind", kindNames);

VELKO_CLASS_DEFINE(TCustomBitBtn, TCustomButton, nullptr)
VELKO_CLASS_DEFINE(TBitBtn, TCustomBitBtn, nullptr)
VELKO_CLASS_DEFINE(TCustomSpeedButton, TGraphicControl, nullptr)
VELKO_CLASS_DEFINE(TSpeedButton, TCustomSpeedButton, nullptr)

VELKO_PUBLISH(TCustomBitBtn) {}
VELKO_PUBLISH(TBitBtn) {
  using B = TCustomBitBtn;
  // clang-format off
  P.List({
      Action, Align, Anchors, AutoSize, BorderSpacing,
      Property("Cancel", &TI_Boolean, &TCustomButton::Cancel, &TCustomButton::SetCancel).Default(0),
      Property("Caption", &TI_TCaption, &TControl::Caption, &TControl::SetCaption).StoredWhen([](TObject* o) {
        // The caption is stored only when nothing else supplies it: a kind other than bkCustom
        // brings its own, and so does a linked action.
        return static_cast<B*>(o)->IsCaptionStored() && !static_cast<B*>(o)->Action();
      }),
      Color, Constraints,
      Property("Default", &TI_Boolean, &TCustomButton::Default, &TCustomButton::SetDefault).Default(0),
      Enabled, Font,
      Property("Glyph", bitmapType(), &B::Glyph, &B::SetGlyph),
      Property("Kind", &TI_TBitBtnKind, &B::Kind, &B::SetKind).Default(bkCustom),
      Field("Layout", &TI_TButtonLayout, &B::Layout).Default(blGlyphLeft),
      Field("Margin", &TI_LongInt, &B::Margin).Default(-1),
      Field("ModalResult", &TI_TModalResult, &TCustomButton::ModalResult).Default(mrNone),
      Field("NumGlyphs", &TI_LongInt, &B::NumGlyphs).Default(1),
      ParentFont, ParentShowHint, PopupMenu, ShowHint,
      Field("Spacing", &TI_LongInt, &B::Spacing).Default(4),
      TabOrder, TabStop, Visible,
      OnChangeBounds, OnClick, OnContextPopup, OnDragDrop, OnDragOver, OnEndDrag, OnEnter, OnExit, OnKeyDown,
      OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel,
      OnMouseWheelDown, OnMouseWheelUp, OnResize, OnStartDrag, OnUTF8KeyPress,
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomSpeedButton) {}
// The defaults given here repeat the initial values in the class declaration; change both
// together, or a default will no longer describe a new button.
VELKO_PUBLISH(TSpeedButton) {
  using S = TCustomSpeedButton;
  // clang-format off
  P.List({
      Action, Align,
      Property("AllowAllUp", &TI_Boolean, &S::AllowAllUp, &S::SetAllowAllUp).Default(0),
      Anchors, BorderSpacing, Constraints, Caption, Color,
      Property("Down", &TI_Boolean, &S::Down, &S::SetDown).Default(0),
      Enabled,
      Property("Flat", &TI_Boolean, &S::Flat, &S::SetFlat).Default(0),
      Font,
      Property("Glyph", bitmapType(), &S::Glyph, &S::SetGlyph),
      Property("GroupIndex", &TI_LongInt, &S::GroupIndex, &S::SetGroupIndex).Default(0),
      Field("Layout", &TI_TButtonLayout, &S::Layout).Default(blGlyphLeft),
      Field("Margin", &TI_LongInt, &S::Margin).Default(-1),
      Field("NumGlyphs", &TI_LongInt, &S::NumGlyphs).Default(1),
      Field("Spacing", &TI_LongInt, &S::Spacing).Default(4),
      Field("Transparent", &TI_Boolean, &S::Transparent).Default(1),
      Visible,
      OnClick, OnDblClick, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel,
      OnMouseWheelDown, OnMouseWheelUp, OnResize, OnChangeBounds,
      ParentFont, ParentShowHint, PopupMenu, ShowHint,
  });
  // clang-format on
}

TCustomBitBtn::TCustomBitBtn(TComponent* AOwner) : TCustomButton(AOwner), glyph_(std::make_unique<TBitmap>()) {
  // Scripts change the glyph in place (Glyph.LoadFromFile ...), not only through SetGlyph.
  glyph_->OnChange = TNotifyEvent::Of<&TCustomBitBtn::glyphChanged>(this);
}

// Defined here, where TBitmap is a complete type; the header only declares it, and unique_ptr
// needs the full class to delete it.
TCustomBitBtn::~TCustomBitBtn() = default;

// The bitmap object stays the same for the button's whole life and only its content is replaced,
// so a pointer got from Glyph() remains valid. The caller keeps v.
void TCustomBitBtn::SetGlyph(TBitmap* v) {
  glyph_->Assign(v);
  showGlyph();
}

void TCustomBitBtn::InitializeWidget() {
  // The inherited step comes first, then the glyph that was set before the widget existed is
  // handed over.
  TCustomButton::InitializeWidget();
  showGlyph();
}

void TCustomBitBtn::showGlyph() {
  if (handle_) static_cast<TButtonHandle*>(handle_)->SetGlyph(glyph_.get(), NumGlyphs);
}

// Choosing bkCustom leaves the present caption and modal result alone. Any other kind overwrites
// both: bkOK has value 1, so kindLooks[1] gives the rsmbok string and mrOk. bkHelp sets mrNone.
void TCustomBitBtn::SetKind(TBitBtnKind v) {
  kind_ = v;
  if (v == bkCustom) return;
  const TKindLook& look = kindLooks[v];
  SetCaption(ResourceString(look.Caption));
  ModalResult = look.Result;
}

TCustomSpeedButton::TCustomSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
}

TCustomSpeedButton::~TCustomSpeedButton() = default;

void TCustomSpeedButton::SetGlyph(TBitmap* v) {
  glyph_->Assign(v);
  Invalidate();
}

void TCustomSpeedButton::SetGroupIndex(int v) {
  groupIndex_ = v;
  // A button that is down takes its state into the new group, so the buttons already down there
  // must come up.
  if (down_) releaseGroup();
}

void TCustomSpeedButton::SetDown(bool v) {
  // Only a grouped button can stay down; with group 0 a request for down is turned into up.
  if (groupIndex_ == 0) v = false;
  if (v == down_) return;
  down_ = v;
  if (down_) releaseGroup();
  Invalidate();
}

// The setting belongs to the group as a whole, so it is copied to the siblings with the same
// index. Writing their fields directly avoids each of them starting the same walk again.
void TCustomSpeedButton::SetAllowAllUp(bool v) {
  allowAllUp_ = v;
  if (!Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TCustomSpeedButton*>(Parent()->Controls(i)); b && b->groupIndex_ == groupIndex_)
      b->allowAllUp_ = v;
}

void TCustomSpeedButton::SetFlat(bool v) {
  flat_ = v;
  Invalidate();
}

// Changes the siblings' fields directly instead of calling SetDown, and repaints only those that
// were down. This button is skipped, so callers may set down_ before the call.
void TCustomSpeedButton::releaseGroup() {
  if (groupIndex_ == 0 || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* b = dynamic_cast<TCustomSpeedButton*>(Parent()->Controls(i));
    if (b && b != this && b->groupIndex_ == groupIndex_ && b->down_) {
      b->down_ = false;
      b->Invalidate();
    }
  }
}

// The state changes before the inherited call, so an OnClick handler reads the new Down. Clicking
// a button that is already down without AllowAllUp changes nothing, but OnClick still runs.
void TCustomSpeedButton::Click() {
  if (groupIndex_ != 0) {
    if (!down_) SetDown(true);
    else if (allowAllUp_) {
      down_ = false;
      Invalidate();
    }
  }
  TGraphicControl::Click();
}

void TCustomSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // pressed_ affects only the look while the mouse button is held; the lasting state is down_,
  // which Click changes.
  if (Button == mbLeft && IsEnabled()) {
    pressed_ = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TCustomSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (pressed_) {
    pressed_ = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TCustomSpeedButton::MouseEnter() {
  // Recorded for raised buttons too, so that the flag is right if Flat is set later; a repaint is
  // needed only when flat, as a raised button's frame is drawn regardless of hover.
  hover_ = true;
  if (flat_) Invalidate();
  TGraphicControl::MouseEnter();
}

void TCustomSpeedButton::MouseLeave() {
  hover_ = false;
  if (flat_) Invalidate();
  TGraphicControl::MouseLeave();
}

void TCustomSpeedButton::Paint() {
  TCanvas* c = Canvas();
  const TRect r = Rect(0, 0, Width(), Height());
  const bool sunken = down_ || pressed_;
  c->Brush()->SetStyle(bsSolid);
  // The lighter face marks a button that is resting down; while it is pressed it has the normal
  // background and only the sunken frame.
  c->Brush()->SetColor(down_ && !pressed_ ? cl3DLight : BackgroundColor());
  c->FillRect(r);
  // A flat button shows its frame only while hovered, pressed or down. Swapping the light and dark
  // edges is what makes it look sunken.
  if (!flat_ || hover_ || sunken) {
    c->Brush()->SetColor(sunken ? clBtnShadow : clBtnHighlight);
    c->FillRect(Rect(0, 0, r.Right, 1));
    c->FillRect(Rect(0, 0, 1, r.Bottom));
    c->Brush()->SetColor(sunken ? clBtnHighlight : clBtnShadow);
    // Drawn after the top and left edges, so these colours win in the corners they share.
    c->FillRect(Rect(0, r.Bottom - 1, r.Right, r.Bottom));
    c->FillRect(Rect(r.Right - 1, 0, r.Right, r.Bottom));
  }
  // The canvas gets the font's settings, so greying the text below doesn't alter the control's own
  // font.
  c->Font()->Assign(Font());
  if (!IsEnabled()) c->Font()->SetColor(clGrayText);
  // Sunken content moves one pixel right and down. At the initial 23 by 22 size, a 16 by 16 glyph
  // without caption is drawn at (3, 3), or at (4, 4) when sunken.
  const int shift = sunken ? 1 : 0;
  drawGlyphAndCaption(c, Rect(1 + shift, 1 + shift, r.Right - 1 + shift, r.Bottom - 1 + shift), glyph_.get(),
                      StripHotkey(Caption()), Layout, Margin, Spacing);
}
