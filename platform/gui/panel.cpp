/*
 * Draws a container with an optional one-pixel border, an outer and an inner bevel and a caption,
 * and keeps aligned children clear of those edges. The setters store a value and invalidate; those
 * that can change the edge thickness also call ReAlign, so the children are laid out against the
 * new client rectangle. AdjustClientRect takes that thickness from bevelSize, while Paint shrinks
 * its own rectangle edge by edge, so the two must stay in step.
 */
#include "platform/gui/panel.h"

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TCustomPanel, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TPanel, TCustomPanel, nullptr)

VELKO_PUBLISH(TCustomPanel) {}
// Each Default repeats the member's initial value in the class, such as bvRaised for BevelOuter
// and 1 for BevelWidth; change the two together.
VELKO_PUBLISH(TPanel) {
  using Pn = TCustomPanel;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Align,
      Property("Alignment", &TI_TAlignment, &Pn::Alignment, &Pn::SetAlignment).Default(taCenter),
      Anchors, AutoSize, BorderSpacing,
      Property("BevelInner", &TI_TGraphicsBevelCut, &Pn::BevelInner, &Pn::SetBevelInner).Default(bvNone),
      Property("BevelOuter", &TI_TGraphicsBevelCut, &Pn::BevelOuter, &Pn::SetBevelOuter).Default(bvRaised),
      Property("BevelWidth", &TI_LongInt, &Pn::BevelWidth, &Pn::SetBevelWidth).Default(1),
      BiDiMode, BorderWidth,
      Property("BorderStyle", &TI_TBorderStyle, &Pn::BorderStyle, &Pn::SetBorderStyle).Default(bsNone),
      Caption, ChildSizing, ClientHeight, ClientWidth, Color, Constraints, DockSite, DragCursor, DragKind, DragMode,
      Enabled, Font,
      Field("FullRepaint", &TI_Boolean, &Pn::FullRepaint).Default(1),
      Field("ParentBackground", &TI_Boolean, &Pn::ParentBackground).Default(1),
      ParentBiDiMode, ParentColor, ParentFont, ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop, UseDockManager,
      Field("VerticalAlignment", &TI_TVerticalAlignment, &Pn::VerticalAlignment).Default(taVerticalCenter),
      Visible, OnChangeBounds, OnClick, OnContextPopup, OnDockDrop, OnDockOver, OnDblClick, OnDragDrop, OnDragOver,
      OnEndDock, OnEndDrag, OnEnter, OnExit, OnGetSiteInfo, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove,
      OnMouseUp, OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp, OnPaint, OnResize, OnStartDock, OnStartDrag, OnUnDock,
  });
  // clang-format on
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 170, 50); }

// Both bevels share one width: with two bevels of width 2 and a single border, a side takes 2 + 2
// + 1 = 5 pixels.
int TCustomPanel::bevelSize() const {
  return (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0) +
         (borderStyle_ == bsSingle ? 1 : 0);
}

TRect TCustomPanel::AdjustClientRect(TRect R) {
  TRect r = TCustomControl::AdjustClientRect(R);
  int b = bevelSize();
  // The max calls stop a small panel from giving an inverted rectangle: with b = 5 and edges 0 and
  // 8, left is 5 and right is max(5, 3) = 5, a width of zero.
  return Rect(r.Left + b, r.Top + b, std::max(r.Left + b, r.Right - b), std::max(r.Top + b, r.Bottom - b));
}

namespace {
// One bevel: light on the top and left edges, dark on the others (the other
// way round when lowered); R shrinks by the bevel's width.
void frame3D(TCanvas* c, TRect& r, TGraphicsBevelCut cut, int width) {
  // Leaves r as it is, just as bevelSize counts nothing for bvNone.
  if (cut == bvNone) return;
  TColor topLeft = cut == bvLowered ? clBtnShadow : clBtnHighlight;
  TColor bottomRight = cut == bvLowered ? clBtnHighlight : clBtnShadow;
  // A bvSpace bevel is painted in the face colour but still takes up its width.
  if (cut == bvSpace) topLeft = bottomRight = clBtnFace;
  for (int i = 0; i < width; ++i) {
    c->Brush()->SetColor(topLeft);
    c->FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
    c->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
    c->Brush()->SetColor(bottomRight);
    // Drawn after the first two strips, so the bottom-left and top-right corner pixels take this
    // colour.
    c->FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    c->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
}
}  // namespace

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = Rect(0, 0, Width(), Height());
  // The caption code below leaves the brush clear, and a fill with a clear brush paints nothing.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(r);
  if (borderStyle_ == bsSingle) {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(r);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
  // r comes back smaller, so the inner bevel starts where the outer one ended.
  frame3D(c, r, bevelOuter_, bevelWidth_);
  frame3D(c, r, bevelInner_, bevelWidth_);
  std::string caption = Caption();
  if (!caption.empty()) {
    c->Font()->Assign(Font());
    // Only the canvas's font turns grey; the panel's own Font keeps its colour.
    if (!IsEnabled()) c->Font()->SetColor(clGrayText);
    c->Brush()->SetStyle(bsClear);
    int w = c->TextWidth(caption), h = c->TextHeight(caption);
    // For a panel 170 wide with the default bevel and a caption 40 wide, centring gives x = 65,
    // right justification 169 - 40 - 1 = 128 and left justification 2.
    int x = alignment_ == taCenter ? (Width() - w) / 2 : alignment_ == taRightJustify ? r.Right - w - 1 : r.Left + 1;
    int y = VerticalAlignment == taVerticalCenter ? (Height() - h) / 2
            : VerticalAlignment == taAlignBottom  ? r.Bottom - h
                                                  : r.Top;
    c->TextRect(r, x, y, caption);
  }
  TCustomControl::Paint();
}

// Moves only the caption, so the children need no new layout.
void TCustomPanel::SetAlignment(TAlignment v) {
  alignment_ = v;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TGraphicsBevelCut v) {
  bevelInner_ = v;
  ReAlign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TGraphicsBevelCut v) {
  bevelOuter_ = v;
  ReAlign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int v) {
  // Zero and negative widths become 1; a bevel is turned off through its cut, with bvNone.
  bevelWidth_ = std::max(1, v);
  ReAlign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle v) {
  borderStyle_ = v;
  ReAlign();
  Invalidate();
}
