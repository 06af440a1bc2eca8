/*
 * Works out positions inside a grid cell and draws the dotted frame. The placement functions are
 * pure arithmetic on rectangles whose right and bottom edges lie outside, and they return results
 * without drawing; only DrawDottedRect touches a canvas.
 */
#include "platform/gui/cell_painting.h"

#include <algorithm>
#include <vector>

#include "platform/gui/canvas.h"

TRect CellTextRect(const TRect& Cell, TAlignment Alignment, TTextLayout Layout, int Padding) {
  TRect r = Cell;
  r.Right -= Padding;
  if (Alignment == taLeftJustify) r.Left += Padding;
  else if (Alignment == taRightJustify) r.Right -= 1;
  if (Layout == tlTop) r.Top += Padding;
  else if (Layout == tlBottom) r.Bottom -= Padding;
  // Keeps the width from going negative: a cell from 10 to 12 with left alignment and padding 4
  // gives Left 14 and Right 8, and Right becomes 14.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

// Right alignment ends the image where CellTextRect ends right-aligned text: in a cell from 0 to
// 100 with width 16 and padding 2, x is 81 and the image ends at 97. Centring ignores the padding,
// and an image taller than the cell starts above it.
TPoint CellImagePosition(const TRect& Cell, int Width, int Height, TAlignment Alignment, int Padding) {
  int x = Alignment == taLeftJustify    ? Cell.Left + Padding
          : Alignment == taRightJustify ? Cell.Right - Width - Padding - 1
                                        : (Cell.Left + Cell.Right - Width) / 2;
  return {x, (Cell.Top + Cell.Bottom - Height) / 2};
}

TCellGlyphPlacement PlaceCellGlyph(const TRect& Cell, int ImageWidth, int ImageHeight, TButtonLayout Layout) {
  TCellGlyphPlacement p;
  p.Text = Cell;
  // Two pixels stay free on each side of the image. Width and height are cut separately, so a
  // stretched image may lose its proportions.
  int availWidth = Cell.Width() - 4, availHeight = Cell.Height() - 4;
  int w = std::min(ImageWidth, availWidth), h = std::min(ImageHeight, availHeight);
  p.Stretched = w != ImageWidth || h != ImageHeight;
  int x = 0, y = 0;
  bool sideways = Layout == blGlyphLeft || Layout == blGlyphRight;
  if (sideways) y = Cell.Top + 2 + (availHeight - h) / 2;
  else x = Cell.Left + 2 + (availWidth - w) / 2;
  switch (Layout) {
    case blGlyphLeft:
      x = Cell.Left + 2;
      // The image width plus its two margins goes to the image. A 16 x 16 image in a 100 x 20 cell
      // occupies 2 to 18, and the text starts at 20.
      p.Text.Left += w + 4;
      break;
    case blGlyphRight:
      p.Text.Right -= w + 4;
      x = p.Text.Right + 2;
      break;
    case blGlyphTop:
      y = Cell.Top + 2;
      p.Text.Top += h + 4;
      break;
    case blGlyphBottom:
      p.Text.Bottom -= h + 4;
      y = p.Text.Bottom + 2;
      break;
  }
  p.Image = Rect(x, y, x + w, y + h);
  return p;
}

void DrawDottedRect(TCanvas* Canvas, const TRect& R, TColor Color) {
  // Runs clockwise, each side stopping before the corner where the next begins. A 5 x 5 frame gets
  // eight different points, two from each side.
  std::vector<TPoint> points;
  for (int x = R.Left; x < R.Right - 1; x += 2) points.push_back({x, R.Top});
  for (int y = R.Top; y < R.Bottom - 1; y += 2) points.push_back({R.Right - 1, y});
  for (int x = R.Right - 1; x > R.Left; x -= 2) points.push_back({x, R.Bottom - 1});
  for (int y = R.Bottom - 1; y > R.Top; y -= 2) points.push_back({R.Left, y});
  Canvas->SetPixelList(points, Color);
}

TColor DarkerColor(TColor Color, int Amount) {
  std::int32_t rgb = ColorToRGB(Color);
  // Compared before subtracting, because a negative result would wrap in the byte: 30 less 50 must
  // give 0, not 236.
  auto part = [Amount](int v) { return std::uint8_t(v > Amount ? v - Amount : 0); };
  return RGBToColor(part(Red(rgb)), part(Green(rgb)), part(Blue(rgb)));
}
