/*
 * Paints static text, geometric shapes and bevels from a few stored settings. The setters only
 * store a value and invalidate the control; Paint then works out all coordinates from the current
 * size, so nothing has to be updated on a resize. The shape owns its brush and pen and listens to
 * their change events, while the other two take their colours from the control or the system
 * colours.
 */
#include "platform/gui/static_controls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/control_publish.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// This table and the two below must keep the order of their enums, since they supply the value
// names for the published properties.
constexpr const char* shapeTypeNames[] = {
    "stRectangle", "stSquare",   "stRoundRect",    "stRoundSquare",   "stEllipse",      "stCircle", "stSquaredDiamond",
    "stDiamond",   "stTriangle", "stTriangleLeft", "stTriangleRight", "stTriangleDown", "stStar",   "stStarDown"};
constexpr const char* bevelShapeNames[] = {"bsBox",      "bsFrame",     "bsTopLine", "bsBottomLine",
                                           "bsLeftLine", "bsRightLine", "bsSpacer"};
constexpr const char* bevelStyleNames[] = {"bsLowered", "bsRaised"};

// A one-pixel line from (x1, y1) to (x2, y2) exclusive, in a colour.
void line(TCanvas* c, TColor color, int x1, int y1, int x2, int y2) {
  // Set on each call, so a line doesn't depend on the brush left by earlier drawing. The caller's
  // brush is not restored.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(color);
  // The line is a filled rectangle at least one pixel wide and high, so equal start and end
  // coordinates still draw a pixel.
  c->FillRect(Rect(x1, y1, std::max(x1 + 1, x2), std::max(y1 + 1, y2)));
}
}  // namespace

constinit const TTypeInfo TI_TShapeType = EnumTypeInfo("TShapeType", shapeTypeNames);
constinit const TTypeInfo TI_TBevelShape = EnumTypeInfo("TBevelShape", bevelShapeNames);
constinit const TTypeInfo TI_TBevelStyle = EnumTypeInfo("TBevelStyle", bevelStyleNames);

VELKO_CLASS_DEFINE(TStaticText, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TShape, TGraphicControl, nullptr)
VELKO_CLASS_DEFINE(TBevel, TGraphicControl, nullptr)

VELKO_PUBLISH(TStaticText) {
  using S = TStaticText;
  // clang-format off
  P.List({
      Align,
      Property("Alignment", &TI_TAlignment, &S::Alignment, &S::SetAlignment).Default(taLeftJustify),
      Anchors, AutoSize, BorderSpacing,
      Property("BorderStyle", &TI_TStaticBorderStyle, &S::BorderStyle, &S::SetBorderStyle).Default(sbsNone),
      Caption, Color, Constraints, DragCursor, DragMode, Enabled, Font, ParentColor, ParentFont, ParentShowHint,
      PopupMenu,
      Field("ShowAccelChar", &TI_Boolean, &S::ShowAccelChar).Default(1),
      ShowHint, TabOrder, TabStop,
      Field("Transparent", &TI_Boolean, &S::Transparent).Default(1),
      Visible,
      OnChangeBounds, OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver, OnEndDrag, OnMouseDown,
      OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnResize, OnStartDrag,
  });
  // clang-format on
}
VELKO_PUBLISH(TShape) {
  using S = TShape;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing,
      Property("Brush", ClassTypeInfo(TBrush::StaticClass()), &S::Brush, &S::SetBrush),
      Constraints, DragCursor, DragKind, DragMode, Enabled, ParentShowHint,
      Property("Pen", ClassTypeInfo(TPen::StaticClass()), &S::Pen, &S::SetPen),
      Property("Shape", &TI_TShapeType, &S::Shape, &S::SetShape).Default(stRectangle),
      ShowHint, Visible,
      OnChangeBounds, OnClick, OnDblClick, OnDragDrop, OnDragOver, OnEndDrag, OnMouseDown, OnMouseEnter,
      OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnResize, OnStartDrag,
  });
  // clang-format on
}
VELKO_PUBLISH(TBevel) {
  using B = TBevel;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Constraints, ParentShowHint,
      Property("Shape", &TI_TBevelShape, &B::Shape, &B::SetShape).Default(bsBox),
      ShowHint,
      Property("Style", &TI_TBevelStyle, &B::Style, &B::SetStyle).Default(bsLowered),
      Visible,
      OnChangeBounds, OnResize,
  });
  // clang-format on
}

TStaticText::TStaticText(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 65, 17); }

void TStaticText::SetAlignment(TAlignment v) {
  alignment_ = v;
  Invalidate();
}

void TStaticText::SetBorderStyle(TStaticBorderStyle v) {
  borderStyle_ = v;
  Invalidate();
}

// The caption is painted by this class, so a new text needs a repaint.
void TStaticText::TextChanged() {
  TCustomControl::TextChanged();
  Invalidate();
}

void TStaticText::Paint() {
  TCanvas* c = Canvas();
  TRect r = Rect(0, 0, Width(), Height());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(r);
  if (borderStyle_ != sbsNone) {
    // A sunken border is dark at the top and left and light at the bottom and right. Any other
    // border gets one colour on all four edges and so becomes a plain frame.
    const TColor dark = borderStyle_ == sbsSunken ? clBtnShadow : clWindowFrame;
    const TColor light = borderStyle_ == sbsSunken ? clBtnHighlight : clWindowFrame;
    line(c, dark, 0, 0, r.Right, 1);
    line(c, dark, 0, 0, 1, r.Bottom);
    // Drawn after the dark lines, so the light colour takes the bottom left and top right corner
    // pixels.
    line(c, light, 0, r.Bottom - 1, r.Right, r.Bottom);
    line(c, light, r.Right - 1, 0, r.Right, r.Bottom);
    // Keeps the text off the border: a control of 65 by 17 leaves columns 1 to 63 and rows 1 to
    // 15.
    r = Rect(1, 1, r.Right - 1, r.Bottom - 1);
  }
  // The font is copied to the canvas first, so the grey of a disabled control doesn't change the
  // control's own Font.
  c->Font()->Assign(Font());
  if (!IsEnabled()) c->Font()->SetColor(clGrayText);
  TTextStyle style;
  style.Alignment = alignment_;
  style.ShowPrefix = ShowAccelChar;
  style.Wordbreak = true;
  // The background is already painted, so the text is drawn without filling behind it.
  c->Brush()->SetStyle(bsClear);
  c->TextRect(r, r.Left, r.Top, Caption(), style);
  // Comes last, so anything the base draws lies over the text.
  TCustomControl::Paint();
}

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), brush_(std::make_unique<TBrush>()), pen_(std::make_unique<TPen>()) {
  SetBounds(0, 0, 65, 65);
  // Lets a change made directly on the brush or pen, such as a new colour, reach the shape without
  // going through SetBrush or SetPen.
  brush_->OnChange = TNotifyEvent::Of<&TShape::styleChanged>(this);
  pen_->OnChange = TNotifyEvent::Of<&TShape::styleChanged>(this);
}

TShape::~TShape() = default;

// Copies the settings into the shape's own brush, so v stays with the caller and the handler set
// in the constructor remains in place.
void TShape::SetBrush(TBrush* v) { brush_->Assign(v); }
void TShape::SetPen(TPen* v) { pen_->Assign(v); }

void TShape::SetShape(TShapeType v) {
  shape_ = v;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->Assign(pen_.get());
  c->Brush()->Assign(brush_.get());
  const int pw = pen_->Width();
  // Moves the outline inwards so that a thick pen stays inside the control. At width 65 with a pen
  // of 5, x1 is 2 and w is 61; the right edge is centred on pixel 62 and covers 60 to 64.
  int x1 = pw / 2, y1 = pw / 2, w = Width() - pw + 1, h = Height() - pw + 1;
  // Squares and circles take the shorter side, centred.
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle || shape_ == stSquaredDiamond) {
    // With w 100 and h 60, the side is 60 and x1 moves right by 20.
    const int side = std::min(w, h);
    x1 += (w - side) / 2;
    y1 += (h - side) / 2;
    w = h = side;
  }
  const int x2 = x1 + w, y2 = y1 + h, cx = x1 + w / 2, cy = y1 + h / 2;
  switch (shape_) {
    case stRectangle:
    case stSquare: c->Rectangle(x1, y1, x2, y2); break;
    case stRoundRect:
    // The corners follow the shorter side: 65 gives a corner size of 16.
    case stRoundSquare: c->RoundRect(x1, y1, x2, y2, std::min(w, h) / 4, std::min(w, h) / 4); break;
    case stEllipse:
    case stCircle: c->Ellipse(x1, y1, x2, y2); break;
    case stSquaredDiamond:
    // Polygon takes the points themselves, while x2 and y2 lie one past the edge, hence the -1
    // here and in the triangles.
    case stDiamond: c->Polygon({{cx, y1}, {x2 - 1, cy}, {cx, y2 - 1}, {x1, cy}}); break;
    case stTriangle: c->Polygon({{cx, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}}); break;
    case stTriangleDown: c->Polygon({{x1, y1}, {x2 - 1, y1}, {cx, y2 - 1}}); break;
    case stTriangleLeft: c->Polygon({{x1, cy}, {x2 - 1, y1}, {x2 - 1, y2 - 1}}); break;
    case stTriangleRight: c->Polygon({{x1, y1}, {x2 - 1, cy}, {x1, y2 - 1}}); break;
    case stStar:
    case stStarDown: {
      // Five outer points and five inner ones, alternating.
      std::vector<TPoint> points;
      // Y grows downwards, so the negative quarter turn puts the first outer point at the top, the
      // positive one at the bottom.
      const double turn = shape_ == stStar ? -M_PI / 2 : M_PI / 2;
      for (int i = 0; i < 10; ++i) {
        // Even steps are the outer points at full radius, odd steps the inner ones at 0.382 of it.
        const double radius = i % 2 == 0 ? 1.0 : 0.382;
        const double angle = turn + i * M_PI / 5;
        // Each step turns by 36 degrees. With w and h 60 and the centre at 30, step 1 lies 7 right
        // of and 9 above it, at (37, 21). Using w and h separately stretches the star in a control
        // that isn't square.
        points.push_back({cx + int(std::lround(radius * w / 2 * std::cos(angle))),
                          cy + int(std::lround(radius * h / 2 * std::sin(angle)))});
      }
      c->Polygon(points);
      break;
    }
  }
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape v) {
  shape_ = v;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle v) {
  style_ = v;
  Invalidate();
}

// No background is filled, so whatever lies behind stays visible between the lines.
void TBevel::Paint() {
  TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  // Lowered puts the shadow first, at the top and left, and the highlight second; raised swaps the
  // two.
  const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
  switch (shape_) {
    case bsBox:
      line(c, first, 0, 0, w, 1);
      line(c, first, 0, 0, 1, h);
      line(c, second, 0, h - 1, w, h);
      line(c, second, w - 1, 0, w, h);
      break;
    // Two frames one pixel apart form a groove or a ridge. At width 50, the first has its sides at
    // columns 0 and 48, the second at 1 and 49; the second is drawn later and wins where they
    // cross.
    case bsFrame:
      line(c, first, 0, 0, w - 1, 1);
      line(c, first, 0, 0, 1, h - 1);
      line(c, first, 0, h - 2, w - 1, h - 1);
      line(c, first, w - 2, 0, w - 1, h - 1);
      line(c, second, 1, 1, w, 2);
      line(c, second, 1, 1, 2, h);
      line(c, second, 0, h - 1, w, h);
      line(c, second, w - 1, 0, w, h);
      break;
    case bsTopLine:
      line(c, first, 0, 0, w, 1);
      line(c, second, 0, 1, w, 2);
      break;
    // Uses the last two rows, h - 2 and h - 1, so the pair sits flush with the bottom edge.
    case bsBottomLine:
      line(c, first, 0, h - 2, w, h - 1);
      line(c, second, 0, h - 1, w, h);
      break;
    case bsLeftLine:
      line(c, first, 0, 0, 1, h);
      line(c, second, 1, 0, 2, h);
      break;
    case bsRightLine:
      line(c, first, w - 2, 0, w - 1, h);
      line(c, second, w - 1, 0, w, h);
      break;
    // Draws nothing; the control only takes up room in the layout.
    case bsSpacer: break;
  }
}
