// TCanvas: drawing with a font, a pen and a brush onto an image or onto a
// window while it paints. Coordinates follow the platform: a rectangle's right
// and bottom edges lie outside it, a line does not draw its last pixel, arcs run
// counter-clockwise from the start radial to the end radial.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/events.h"
#include "platform/classes/persistent.h"
#include "platform/classes/alignment.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/control_types.h"
#include "platform/gui/graphics_types.h"

// The surface a canvas draws on; defined by the Qt layer, which binds one to a
// canvas for each image and for each paint of a window.
class TCanvasDevice;
class TGraphic;

// How TextRect lays text out in its rectangle. X is used only with left
// alignment and Y only with top layout; the other alignments and layouts place
// the text in the rectangle.
struct TTextStyle {
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;
  bool SingleLine = false;
  bool Clipping = true;
  bool ExpandTabs = false;
  // "&" marks the next character as the accelerator ("&&" is one "&").
  bool ShowPrefix = false;
  bool Wordbreak = false;
  // The rectangle is filled with the brush first.
  bool Opaque = false;
  bool SystemFont = false;
  bool RightToLeft = false;
  // Text too long for the rectangle ends in "…".
  bool EndEllipsis = false;
};

class VELKO_SHARED TCanvas : public TPersistent {
  VELKO_CLASS_DECLARE(TCanvas)
 public:
  TCanvas();
  ~TCanvas() override;

  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  TPen* Pen() const { return pen_.get(); }
  void SetPen(TPen* v) { pen_->Assign(v); }
  TBrush* Brush() const { return brush_.get(); }
  void SetBrush(TBrush* v) { brush_->Assign(v); }
  TCopyMode CopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode v) { copyMode_ = v; }
  TAntialiasingMode AntialiasingMode() const { return antialiasing_; }
  void SetAntialiasingMode(TAntialiasingMode v) { antialiasing_ = v; }
  bool AutoRedraw = false;
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  TPoint PenPos() const { return penPos_; }
  void SetPenPos(TPoint p) { penPos_ = p; }
  void MoveTo(int X, int Y) { penPos_ = {X, Y}; }
  void LineTo(int X, int Y);
  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void RoundRect(int X1, int Y1, int X2, int Y2, int RX, int RY);
  void FillRect(const TRect& R);
  // A fill with edges between pixels (the bars of a barcode, whose widths must
  // keep their ratios): a page device (PDF, SVG, a printer) keeps the edges
  // where they are, an image or a window rounds each to the nearest pixel.
  void FillRectF(double Left, double Top, double Right, double Bottom);
  void FrameRect(const TRect& R);
  void DrawFocusRect(const TRect& R);
  // fsSurface fills the area of Color around (X, Y); fsBorder fills up to Color.
  void FloodFill(int X, int Y, TColor Color, TGraphicsFillStyle FillStyle);
  // Text from (X, Y) as its top-left corner, on the brush unless it is clear.
  void TextOut(int X, int Y, const std::string& Text);
  // Text in R by the canvas's text style; by Style.
  void TextRect(const TRect& R, int X, int Y, const std::string& Text);
  void TextRect(const TRect& R, int X, int Y, const std::string& Text, const TTextStyle& Style);
  const TTextStyle& TextStyle() const { return textStyle_; }
  void SetTextStyle(const TTextStyle& Value) { textStyle_ = Value; }
  // A closed shape through the points, outlined with the pen and filled with the
  // brush (Winding: the non-zero fill rule, else alternate).
  void Polygon(const std::vector<TPoint>& Points, bool Winding = false);
  // Lines through the points with the pen; the last point is left out as LineTo does.
  void Polyline(const std::vector<TPoint>& Points);
  int TextWidth(const std::string& Text);
  int TextHeight(const std::string& Text);
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  // Combines Source's rectangle with this canvas's rectangle by CopyMode.
  void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect);
  // clNone outside the surface, and on a window, whose pixels cannot be read.
  TColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Color);
  // Sets every one of the points as SetPixels does, in one drawing (dotted
  // frames set dozens of pixels a paint).
  void SetPixelList(const std::vector<TPoint>& Points, TColor Color);
  void Refresh();

  // The device handle: an identifier of the surface, made on demand; 0 when the
  // canvas has none. Setting another canvas's handle draws onto its surface.
  std::uint32_t Handle();
  void SetHandle(std::uint32_t Value);
  bool HandleAllocated() const { return device_ != nullptr; }
  int Width();
  int Height();

  // Drawing state for painting parts of a window (a graphic control paints
  // with its own origin and clipped to its bounds).
  void SaveHandleState();
  void RestoreHandleState();
  void MoveOrigin(int DX, int DY);
  void IntersectClipRect(const TRect& R);
  // The rectangle drawing is limited to: the clip set, else the part of a
  // window being painted, else the whole surface.
  TRect ClipRect();
  // Replaces the clip set by R (while Clipping is on).
  void SetClipRect(const TRect& R);
  bool Clipping();
  // Off: drawing reaches the whole surface again (the part being painted of a window).
  void SetClipping(bool Value);

  // The Qt layer binds and unbinds surfaces.
  TCanvasDevice* Device() const { return device_; }
  void SetDevice(TCanvasDevice* Device);

 protected:
  // Asked when something is drawn while no surface is bound (images make theirs).
  virtual void CreateHandle() {}
  void Changing() { OnChanging(this); }
  void Changed() { OnChange(this); }

 private:
  TCanvasDevice* requireDevice();
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
  TCopyMode copyMode_ = 0xCC0020;  // cmSrcCopy
  TAntialiasingMode antialiasing_ = amDontCare;
  TPoint penPos_;
  TTextStyle textStyle_;
  TCanvasDevice* device_ = nullptr;
  // Checked before device_ is used: the surface may have gone since.
  std::uint32_t deviceId_ = 0;
};
