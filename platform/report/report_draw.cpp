/*
 * Paints a prepared page onto a canvas: white paper first, then the views in list order, so later
 * ones cover earlier ones. frDrawPage makes a PageDrawer for one call; its View fills the
 * background, hands over to the painter for the view's kind and adds the frame lines last. Page
 * lengths turn into device pixels by rounding edges, which keeps neighbouring views flush at any
 * scale. Pen, brush and font belong to the canvas, so settings left by one painter are still in
 * force for the next.
 */
#include "platform/report/report_draw.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/string_stream.h"
#include "platform/gui/canvas.h"
#include "platform/gui/picture.h"
#include "platform/report/report_barcode.h"

// Spacing of 1.2 times the font size at 96 pixels per inch. Multiplying first leaves one
// truncation: size 10 gives 11520 / 720 = 16, size 8 gives 9216 / 720 = 12. The result is never
// below 1.
int frLineHeight(int FontSize) { return std::max(1, FontSize * 96 * 12 / (72 * 10)); }

namespace {

class PageDrawer {
 public:
  PageDrawer(TCanvas& canvas, double scale, int left, int top)
      : canvas_(canvas), scale_(scale), left_(left), top_(top) {}

  void Paper(const TfrPreparedPage& page) {
    canvas_.Brush()->SetStyle(bsSolid);
    canvas_.Brush()->SetColor(clWhite);
    canvas_.FillRect(box(0, 0, page.pgWidth, page.pgHeight));
  }

  // A positive Curve leaves fill and outline to roundBox, since a plain fill would show square
  // corners behind the round ones. A line gets no fill: its dx and dy lead to its end point.
  void View(const TfrPreparedView& v) {
    TRect r = box(v.x, v.y, v.dx, v.dy);
    if (v.Curve > 0) {
      roundBox(v, r);
    } else if (v.FillColor != clNone && v.ViewKind != TfrPreparedView::LineKind) {
      canvas_.Brush()->SetStyle(bsSolid);
      canvas_.Brush()->SetColor(v.FillColor);
      canvas_.FillRect(r);
    }
    switch (v.ViewKind) {
      case TfrPreparedView::MemoKind: text(v, r); break;
      case TfrPreparedView::PictureKind: picture(v, r); break;
      case TfrPreparedView::ShapeKind: shape(v, r); break;
      case TfrPreparedView::LineKind: line(v); break;
      case TfrPreparedView::CheckBoxKind: checkMark(v, r); break;
      case TfrPreparedView::BarcodeKind: barcode(v, r); break;
      case TfrPreparedView::Barcode2dKind: symbol2d(v, r); break;
      case TfrPreparedView::PDF417Kind: symbolPDF417(v, r); break;
    }
    // Drawn after the contents, so a picture reaching the box edge does not hide the frame.
    if (v.Curve <= 0) frames(v, r);
  }

 private:
  int at(double length) const { return int(std::lround(length * scale_)); }
  TRect box(int x, int y, int dx, int dy) const {
    // The far edge is the rounded sum, not a rounded size added on. At scale 0.5 a view at 3, 3
    // wide, ends at at(6) = 3, where a view at 6 begins; rounding the width alone would end it at
    // 4.
    return TRect{left_ + at(x), top_ + at(y), left_ + at(x + dx), top_ + at(y + dy)};
  }

  void pen(const TfrPreparedView& v) {
    canvas_.Pen()->SetStyle(psSolid);
    canvas_.Pen()->SetColor(v.FrameColor);
    // A width that rounds to 0 becomes 1, so thin lines survive a small scale.
    canvas_.Pen()->SetWidth(std::max(1, at(v.FrameWidth)));
  }

  void text(const TfrPreparedView& v, const TRect& r) {
    TFont* font = canvas_.Font();
    if (!v.FontName.empty()) font->SetName(v.FontName);
    font->SetSize(std::max(1, at(v.FontSize)));
    font->SetStyle(v.Bold ? TFontStyles{fsBold} : TFontStyles{});
    font->SetColor(clBlack);
    // A clear brush keeps the letters from painting a background over the fill.
    canvas_.Brush()->SetStyle(bsClear);
    // The step comes from the font size, not from measured metrics, so lines fall at the same
    // heights on every canvas of equal scale.
    const int lineHeight = at(frLineHeight(v.FontSize));
    const int inner = r.Right - r.Left - at(4);
    int y = r.Top + at(2);
    for (const std::string& lineText : v.Lines) {
      int x = r.Left + at(2);
      if (v.Alignment != frtaLeft) {
        int spare = inner - canvas_.TextWidth(lineText);
        x += v.Alignment == frtaRight ? spare : spare / 2;
      }
      canvas_.TextOut(x, y, lineText);
      y += lineHeight;
    }
  }

  void picture(const TfrPreparedView& v, const TRect& r) {
    if (v.Picture.empty()) return;
    TPicture image;
    TStringStream bytes(v.Picture);
    try {
      image.LoadFromStream(&bytes);
    } catch (const Exception&) {
      return;  // an image the platform cannot read leaves its place empty
    }
    canvas_.StretchDraw(r, image.Graphic());
  }

  void shape(const TfrPreparedView& v, const TRect& r) {
    pen(v);
    canvas_.Brush()->SetStyle(v.FillColor == clNone ? bsClear : bsSolid);
    if (v.FillColor != clNone) canvas_.Brush()->SetColor(v.FillColor);
    switch (v.ShapeType) {
      case frstRectangle: canvas_.Rectangle(r.Left, r.Top, r.Right, r.Bottom); break;
      case frstRoundRect: {
        // A quarter of the shorter side: an 80 by 40 box gets 10.
        int radius = std::min(r.Right - r.Left, r.Bottom - r.Top) / 4;
        canvas_.RoundRect(r.Left, r.Top, r.Right, r.Bottom, radius, radius);
        break;
      }
      case frstEllipse: canvas_.Ellipse(r.Left, r.Top, r.Right, r.Bottom); break;
      case frstTriangle:
        canvas_.Polygon({{(r.Left + r.Right) / 2, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}});
        break;
      case frstDiagonal1:
        canvas_.MoveTo(r.Left, r.Bottom);
        canvas_.LineTo(r.Right, r.Top);
        break;
      case frstDiagonal2:
        canvas_.MoveTo(r.Left, r.Top);
        canvas_.LineTo(r.Right, r.Bottom);
        break;
    }
  }

  // A rounded memo: its shadow, then the box filled and outlined in one.
  void roundBox(const TfrPreparedView& v, const TRect& r) {
    int radius = at(v.Curve) * 2;
    // The clear pen stays on for the shadow, and for the box too unless Frames has a bit set.
    // Which bit is set does not matter, as the outline is drawn whole.
    canvas_.Pen()->SetStyle(psClear);
    if (v.ShadowWidth > 0) {
      int d = at(v.ShadowWidth);
      canvas_.Brush()->SetStyle(bsSolid);
      canvas_.Brush()->SetColor(v.ShadowColor);
      canvas_.RoundRect(r.Left + d, r.Top + d, r.Right + d, r.Bottom + d, radius, radius);
    }
    if (v.Frames) pen(v);
    canvas_.Brush()->SetStyle(v.FillColor == clNone ? bsClear : bsSolid);
    if (v.FillColor != clNone) canvas_.Brush()->SetColor(v.FillColor);
    canvas_.RoundRect(r.Left, r.Top, r.Right, r.Bottom, radius, radius);
  }

  void checkMark(const TfrPreparedView& v, const TRect& r) {
    if (!v.Checked) return;
    int w = r.Right - r.Left, h = r.Bottom - r.Top;
    canvas_.Pen()->SetStyle(psSolid);
    canvas_.Pen()->SetColor(v.CheckColor);
    canvas_.Pen()->SetWidth(std::max(1, std::min(w, h) / 8));
    // In a 20 by 20 box the mark runs from (4, 10) down to (8, 16) and up to (16, 4), with a pen 2
    // wide.
    canvas_.MoveTo(r.Left + w / 5, r.Top + h / 2);
    canvas_.LineTo(r.Left + w * 2 / 5, r.Bottom - h / 5);
    canvas_.LineTo(r.Right - w / 5, r.Top + h / 5);
  }

  // Paints each dark module as an mx by my block from (left, top).
  void modules(const TfrPreparedView& v, int left, int top, int mx, int my) {
    canvas_.Brush()->SetStyle(bsSolid);
    canvas_.Brush()->SetColor(clBlack);
    for (std::size_t y = 0; y < v.Modules.size(); ++y) {
      const std::string& row = v.Modules[y];
      // Joins neighbouring dark modules into one rectangle: row 0110 paints a single block from 1
      // to 3. The module at end is known not to be dark, so the scan resumes after it.
      for (std::size_t x = 0; x < row.size();) {
        std::size_t end = x;
        while (end < row.size() && row[end] == '1') ++end;
        if (end > x)
          canvas_.FillRect(TRect{left + int(x) * mx, top + int(y) * my, left + int(end) * mx, top + int(y + 1) * my});
        x = end + 1;
      }
    }
  }

  static int symbolWidth(const TfrPreparedView& v) { return v.Modules.empty() ? 0 : int(v.Modules[0].size()); }

  // Square modules, as large as the box allows in whole pixels, centred.
  void symbol2d(const TfrPreparedView& v, const TRect& r) {
    const int bw = symbolWidth(v), bh = int(v.Modules.size());
    if (bw == 0 || bh == 0) return;
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    // A 21 by 21 symbol in a 100 by 60 box gets modules of min(4, 2) = 2 pixels. In a box smaller
    // than the symbol the modules stay at 1 and the symbol extends past the edges.
    const int module = std::max(1, std::min(w / bw, h / bh));
    modules(v, r.Left + (w - bw * module) / 2, r.Top + (h - bh * module) / 2, module, module);
  }

  // The box goes white; the symbol is stretched by whole modules from the
  // top-left corner, and only into a box at least as wide as the symbol and
  // taller than it.
  void symbolPDF417(const TfrPreparedView& v, const TRect& r) {
    canvas_.Brush()->SetStyle(bsSolid);
    canvas_.Brush()->SetColor(clWhite);
    canvas_.FillRect(r);
    const int bw = symbolWidth(v), bh = int(v.Modules.size());
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (bw == 0 || bh == 0 || w < bw || h <= bh) return;
    // Width and height scale separately: a 90 by 20 symbol in a 200 by 90 box gets modules 2 wide
    // and 4 high, and the remainder stays white.
    modules(v, r.Left, r.Top, std::max(1, w / bw), std::max(1, h / bh));
  }

  // The bars fill the box from edge to edge, every module equally wide: a page
  // device (PDF, SVG, a printer) keeps the widths exact, an image rounds each
  // edge to the nearest pixel. The text goes under the bars, and both turn
  // with the symbol (counter-clockwise).
  void barcode(const TfrPreparedView& v, const TRect& r) {
    TfrBarcodeSymbol symbol;
    try {
      symbol = frEncodeBarcode(v.BarType, v.Lines.empty() ? std::string() : v.Lines[0], v.CheckSum);
    } catch (const Exception&) {
      return;  // a text the symbology cannot encode leaves the view empty
    }
    // length runs along the row of bars and depth along their height, so the two swap at a quarter
    // turn.
    const bool across = v.Angle % 180 == 0;
    const int length = across ? r.Right - r.Left : r.Bottom - r.Top;
    const int depth = across ? r.Bottom - r.Top : r.Right - r.Left;
    // Kept fractional so the last bar ends at the box edge: 95 modules over 200 pixels take about
    // 2.105 each. The minimum of 1 avoids dividing by zero for an empty symbol.
    const double module = double(length) / double(std::max<std::size_t>(1, symbol.Modules.size()));
    auto edge = [&](std::size_t AModule) { return double(AModule) * module; };
    TFont* font = canvas_.Font();
    int textHeight = 0, textWidth = 0;
    if (v.ShowText) {
      font->SetName("Sans");
      font->SetSize(std::max(1, at(8)));
      font->SetStyle(TFontStyles{});
      font->SetColor(clBlack);
      // Measured before any bar is drawn, because the bars get only the depth left over: 50 less a
      // text height of 12 leaves 38.
      textHeight = canvas_.TextHeight(symbol.Text);
      textWidth = canvas_.TextWidth(symbol.Text);
    }
    // The strip the bars take across the symbol: away from the text's side.
    const int bars = std::max(0, depth - textHeight);
    canvas_.Brush()->SetStyle(bsSolid);
    canvas_.Brush()->SetColor(clBlack);
    // At 90 and 180 degrees the symbol runs backwards along its axis.
    const bool reversed = v.Angle == 180 || v.Angle == 90;
    for (std::size_t i = 0; i < symbol.Modules.size();) {
      std::size_t end = i;
      while (end < symbol.Modules.size() && symbol.Modules[end] == symbol.Modules[i]) ++end;
      if (symbol.Modules[i] == '1') {
        double from = edge(i), to = edge(end);
        // Mirrors the run within length and keeps from below to: with length 100, the run 10 to 20
        // becomes 80 to 90.
        if (reversed) std::swap(from, to), from = length - from, to = length - to;
        switch (v.Angle) {
          case 0: canvas_.FillRectF(r.Left + from, r.Top, r.Left + to, r.Top + bars); break;
          case 180: canvas_.FillRectF(r.Left + from, r.Bottom - bars, r.Left + to, r.Bottom); break;
          case 90: canvas_.FillRectF(r.Left, r.Top + from, r.Left + bars, r.Top + to); break;
          default: canvas_.FillRectF(r.Right - bars, r.Top + from, r.Right, r.Top + to); break;
        }
      }
      i = end;
    }
    if (!v.ShowText) return;
    // Text turns about the point it starts from, its top-left corner upright.
    canvas_.Brush()->SetStyle(bsClear);
    font->SetOrientation(v.Angle * 10);
    const int along = (length - textWidth) / 2;
    // The start point moves with the turn: at 180 degrees the text runs left and upwards from it,
    // at 90 up the box, and in the default case down it. Each point keeps the text inside the
    // strip the bars left free.
    switch (v.Angle) {
      case 0: canvas_.TextOut(r.Left + along, r.Top + bars, symbol.Text); break;
      case 180: canvas_.TextOut(r.Right - along, r.Top + textHeight, symbol.Text); break;
      case 90: canvas_.TextOut(r.Right - textHeight, r.Bottom - along, symbol.Text); break;
      default: canvas_.TextOut(r.Left + textHeight, r.Top + along, symbol.Text); break;
    }
    // The font is the canvas's own and text() sets no orientation, so without this reset later
    // memos would be drawn turned.
    font->SetOrientation(0);
  }

  void line(const TfrPreparedView& v) {
    pen(v);
    canvas_.MoveTo(left_ + at(v.x), top_ + at(v.y));
    canvas_.LineTo(left_ + at(v.x + v.dx), top_ + at(v.y + v.dy));
  }

  void frames(const TfrPreparedView& v, const TRect& r) {
    if (!v.Frames || v.ViewKind == TfrPreparedView::LineKind) return;
    pen(v);
    auto edge = [&](TfrFrameBorder b, int x1, int y1, int x2, int y2) {
      // Frames is a bit set in which a border's enum value is its bit number; sides whose bit is
      // clear are skipped.
      if (!(v.Frames & (1u << b))) return;
      canvas_.MoveTo(x1, y1);
      canvas_.LineTo(x2, y2);
    };
    edge(frbLeft, r.Left, r.Top, r.Left, r.Bottom);
    edge(frbTop, r.Left, r.Top, r.Right, r.Top);
    edge(frbRight, r.Right, r.Top, r.Right, r.Bottom);
    edge(frbBottom, r.Left, r.Bottom, r.Right, r.Bottom);
  }

  TCanvas& canvas_;
  double scale_;
  // Already in device pixels: added after scaling, never scaled themselves.
  int left_, top_;
};

}  // namespace

void frDrawPage(const TfrPreparedPage& Page, TCanvas& Canvas, double Scale, int Left, int Top) {
  PageDrawer drawer(Canvas, Scale, Left, Top);
  drawer.Paper(Page);
  for (const TfrPreparedView& view : Page.Views) drawer.View(view);
}
