/*
 * Publishes the scroll box's properties, gives it its starting size and paints its background and
 * border. Scrolling itself comes from TScrollingWinControl, which the constructor switches to
 * automatic ranges.
 */
#include "platform/gui/scroll_box.h"

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TScrollBox, TScrollingWinControl, nullptr)

VELKO_PUBLISH(TScrollBox) {
  using S = TScrollingWinControl;
  // clang-format off
  P.List({
      Align, Anchors,
      Property("AutoScroll", &TI_Boolean, &S::AutoScroll, &S::SetAutoScroll).Default(1),
      AutoSize, BorderSpacing,
      Field("BorderStyle", &TI_TBorderStyle, &TScrollBox::BorderStyle).Default(bsSingle),
      ChildSizing, ClientHeight, ClientWidth, Color, Constraints, DockSite, DragCursor, DragKind, DragMode, Enabled,
      Font,
      Property("HorzScrollBar", ClassTypeInfo(TControlScrollBar::StaticClass()), &S::HorzScrollBar,
               &S::SetHorzScrollBar),
      ParentColor, ParentFont, ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop,
      Property("VertScrollBar", ClassTypeInfo(TControlScrollBar::StaticClass()), &S::VertScrollBar,
               &S::SetVertScrollBar),
      Visible,
      OnClick, OnConstrainedResize, OnDblClick, OnDockDrop, OnDockOver, OnDragDrop, OnDragOver, OnEndDock,
      OnEndDrag, OnEnter, OnExit, OnGetSiteInfo, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp,
      OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp, OnPaint, OnResize, OnStartDock, OnStartDrag, OnUnDock,
  });
  // clang-format on
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetBounds(0, 0, 150, 150);
  // The base class starts with AutoScroll off, while the property is published here with a default
  // of 1, so it has to be turned on.
  SetAutoScroll(true);
}

void TScrollBox::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  // The fill covers the full window, including the room beside the client area that the scroll
  // bars take.
  c->FillRect(Rect(0, 0, Width(), Height()));
  if (BorderStyle == bsSingle) {
    c->Brush()->SetColor(clBtnShadow);
    // The frame follows the client size, so it runs inside visible scroll bars and not beneath
    // them.
    c->FrameRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  }
  // Called last, so that what the base class paints is not covered by the background.
  TScrollingWinControl::Paint();
}
