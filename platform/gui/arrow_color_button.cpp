/*
 * Implements a triangle control and a colour swatch button, and publishes their properties under
 * script names. Both follow one path: a setter stores the value and calls Invalidate, and Paint
 * later draws from the stored fields alone. The button's Click adds a modal colour dialog before
 * the inherited click. Since event handlers may destroy the button in the middle of a call, it
 * checks its alive token before it touches itself again.
 */
#include "platform/gui/arrow_color_button.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/control_publish.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// Position links a name to its enum value (atLeft is 2), so both name tables must keep the order
// of the enums in the header.
constexpr const char* arrowTypeNames[] = {"atUp", "atDown", "atLeft", "atRight"};
constexpr const char* shadowTypeNames[] = {"stNone", "stIn", "stOut", "stEtchedIn", "stEtchedOut", "stFilled"};
}  // namespace

// constinit makes the compiler build the type info, so static initialisers elsewhere can use it
// whatever order they run in.
constinit const TTypeInfo TI_TArrowType = EnumTypeInfo("TArrowType", arrowTypeNames);
constinit const TTypeInfo TI_TShadowType = EnumTypeInfo("TShadowType", shadowTypeNames);

VELKO_CLASS_DEFINE(TArrow, TGraphicControl, nullptr)
VELKO_CLASS_DEFINE(TColorButton, TCustomSpeedButton, nullptr)

VELKO_PUBLISH(TArrow) {
  using A = TArrow;
  // clang-format off
  P.List({
      Align, Anchors,
      Property("ArrowColor", &TI_TGraphicsColor, &A::ArrowColor, &A::SetArrowColor).Default(clBlack),
      Property("ArrowType", &TI_TArrowType, &A::ArrowType, &A::SetArrowType).Default(atLeft),
      BorderSpacing, Color, Constraints, Enabled, ParentShowHint, PopupMenu,
      Property("ShadowType", &TI_TShadowType, &A::ShadowType, &A::SetShadowType).Default(stEtchedIn),
      ShowHint, Visible,
      OnClick, OnDblClick, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnResize,
  });
  // clang-format on
}
// The defaults given here repeat the initial values in the header (BorderWidth 2, ButtonColor
// clBlack); change both together.
VELKO_PUBLISH(TColorButton) {
  using C = TColorButton;
  // clang-format off
  P.List({
      Action, Align, Anchors,
      Field("BorderWidth", &TI_LongInt, &C::BorderWidth).Default(2),
      BorderSpacing,
      Property("ButtonColor", &TI_TGraphicsColor, &C::ButtonColor, &C::SetButtonColor).Default(clBlack),
      Caption, Constraints, Enabled,
      Property("Flat", &TI_Boolean, &TCustomSpeedButton::Flat, &TCustomSpeedButton::SetFlat).Default(0),
      Font, ParentFont, ParentShowHint, PopupMenu, ShowHint, Visible,
      OnClick,
      Event("OnColorChanged", &C::OnColorChanged),
      OnDblClick, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnResize,
  });
  // clang-format on
}

TArrow::TArrow(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 10, 10); }

void TArrow::SetArrowType(TArrowType v) {
  arrowType_ = v;
  Invalidate();
}

void TArrow::SetShadowType(TShadowType v) {
  shadowType_ = v;
  Invalidate();
}

void TArrow::SetArrowColor(TColor v) {
  arrowColor_ = v;
  Invalidate();
}

void TArrow::Paint() {
  TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  if (shadowType_ != stNoShadow) {
    // The two "in" styles frame in the dark shadow colour, the two "out" styles in the highlight
    // colour.
    const bool sunken = shadowType_ == stIn || shadowType_ == stEtchedIn;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(shadowType_ == stFilled ? clBtnShadow : sunken ? clBtnShadow : clBtnHighlight);
    c->FrameRect(Rect(0, 0, w, h));
  }
  // The triangle fills the middle two thirds.
  const int x1 = w / 6, y1 = h / 6, x2 = w - w / 6 - 1, y2 = h - h / 6 - 1, cx = w / 2, cy = h / 2;
  // Pen and brush share one colour, so the outline does not stand out from the filling. At 10 by
  // 10, x1 and y1 are 1, x2 and y2 are 8, and atLeft joins (1,5), (8,1) and (8,8).
  c->Pen()->SetColor(arrowColor_);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(arrowColor_);
  switch (arrowType_) {
    case atUp: c->Polygon({{cx, y1}, {x2, y2}, {x1, y2}}); break;
    case atDown: c->Polygon({{x1, y1}, {x2, y1}, {cx, y2}}); break;
    case atLeft: c->Polygon({{x1, cy}, {x2, y1}, {x2, y2}}); break;
    case atRight: c->Polygon({{x1, y1}, {x2, cy}, {x1, y2}}); break;
  }
}

TColorButton::TColorButton(TComponent* AOwner) : TCustomSpeedButton(AOwner) { SetBounds(0, 0, 75, 25); }

void TColorButton::SetButtonColor(TColor v) {
  // Setting the same colour again neither repaints nor runs OnColorChanged.
  if (v == buttonColor_) return;
  buttonColor_ = v;
  Invalidate();
  // Comes last because the handler may free the button; no member is used after it.
  OnColorChanged(this);
}

void TColorButton::Click() {
  TColorDialog dialog(nullptr);
  dialog.Color = buttonColor_;
  // The button can go away while the dialog is open, or in OnColorChanged, so the token is tested
  // after each of the two.
  std::weak_ptr<bool> alive = AliveToken();
  if (dialog.Execute() && !alive.expired()) SetButtonColor(dialog.Color);
  if (!alive.expired()) TCustomSpeedButton::Click();
}

void TColorButton::Paint() {
  TCustomSpeedButton::Paint();
  TCanvas* c = Canvas();
  const int side = std::max(0, Height() - 8);
  // Without a caption the swatch fills the button up to a 4 pixel margin; with one it is a square
  // at the left, 17 pixels wide at height 25, which leaves room for the text.
  const TRect swatch = Caption().empty() ? Rect(4, 4, Width() - 4, Height() - 4) : Rect(4, 4, 4 + side, 4 + side);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(buttonColor_);
  c->FillRect(swatch);
  c->Brush()->SetColor(clBlack);
  // Nested one pixel frames, each a pixel further in: BorderWidth 2 gives one, 6 gives three, and
  // 0 still gives one.
  for (int i = 0; i < std::max(1, BorderWidth / 2); ++i)
    c->FrameRect(Rect(swatch.Left + i, swatch.Top + i, swatch.Right - i, swatch.Bottom - i));
}
