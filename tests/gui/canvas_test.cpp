// Canvas drawing onto bitmaps, checked pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/qt/canvas_device.h"

namespace {
// A white bitmap of the given size.
std::unique_ptr<TBitmap> whiteBitmap(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}
}  // namespace

TEST(Canvas, NewBitmapIsBlackAndReadsOutsideAsNone) {
  TBitmap b;
  b.SetSize(4, 3);
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clBlack);
  EXPECT_EQ(b.Canvas()->Pixels(3, 2), clBlack);
  EXPECT_EQ(b.Canvas()->Pixels(4, 0), clNone);
  EXPECT_EQ(b.Canvas()->Pixels(-1, 0), clNone);
}

TEST(Canvas, LineLeavesOutItsLastPixel) {
  auto b = whiteBitmap(12, 12);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clRed);
  c->MoveTo(1, 5);
  c->LineTo(9, 5);
  for (int x = 1; x < 9; ++x) EXPECT_EQ(c->Pixels(x, 5), clRed) << x;
  EXPECT_EQ(c->Pixels(9, 5), clWhite);
  EXPECT_EQ(c->Pixels(0, 5), clWhite);
  EXPECT_EQ(c->PenPos(), (TPoint{9, 5}));
  c->MoveTo(2, 0);
  c->LineTo(2, 4);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(c->Pixels(2, y), clRed) << y;
  EXPECT_EQ(c->Pixels(2, 4), clWhite);
}

TEST(Canvas, RectangleOutlineStaysInsideItsBounds) {
  auto b = whiteBitmap(12, 12);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clBlue);
  c->Brush()->SetColor(clYellow);
  c->Rectangle(2, 2, 8, 7);
  EXPECT_EQ(c->Pixels(2, 2), clBlue);
  EXPECT_EQ(c->Pixels(7, 6), clBlue);
  EXPECT_EQ(c->Pixels(7, 2), clBlue);
  EXPECT_EQ(c->Pixels(8, 2), clWhite);
  EXPECT_EQ(c->Pixels(2, 7), clWhite);
  EXPECT_EQ(c->Pixels(4, 4), clYellow);
}

TEST(Canvas, FillAndFrameRectUseTheBrush) {
  auto b = whiteBitmap(10, 10);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clGreen);
  c->FillRect(Rect(1, 1, 4, 4));
  EXPECT_EQ(c->Pixels(1, 1), clGreen);
  EXPECT_EQ(c->Pixels(3, 3), clGreen);
  EXPECT_EQ(c->Pixels(4, 4), clWhite);
  c->Brush()->SetColor(clRed);
  c->FrameRect(Rect(5, 5, 10, 10));
  EXPECT_EQ(c->Pixels(5, 5), clRed);
  EXPECT_EQ(c->Pixels(9, 9), clRed);
  EXPECT_EQ(c->Pixels(7, 7), clWhite);
}

TEST(Canvas, EllipseFillsItsMiddleButNotItsCorners) {
  auto b = whiteBitmap(21, 21);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clRed);
  c->Ellipse(0, 0, 21, 21);
  EXPECT_EQ(c->Pixels(10, 10), clRed);
  EXPECT_EQ(c->Pixels(0, 0), clWhite);
  EXPECT_EQ(c->Pixels(20, 20), clWhite);
  EXPECT_EQ(c->Pixels(10, 0), clBlack);
  EXPECT_EQ(c->Pixels(0, 10), clBlack);
}

TEST(Canvas, TextOutPaintsTheBrushBehindTheText) {
  auto b = whiteBitmap(80, 30);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clYellow);
  c->Font()->SetColor(clBlue);
  c->TextOut(2, 2, "Wg");
  int w = c->TextWidth("Wg"), h = c->TextHeight("Wg");
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(c->PenPos(), (TPoint{2 + w, 2}));
  int yellow = 0, text = 0;
  for (int y = 2; y < 2 + h; ++y)
    for (int x = 2; x < 2 + w; ++x) {
      TColor px = c->Pixels(x, y);
      if (px == clYellow) ++yellow;
      else if (Blue(px) > Red(px)) ++text;
    }
  EXPECT_GT(yellow, 0);
  EXPECT_GT(text, 0);
  EXPECT_EQ(c->Pixels(2 + w + 1, 2), clWhite);
  // A clear brush leaves the background alone.
  c->Brush()->SetStyle(bsClear);
  c->TextOut(40, 2, "W");
  EXPECT_EQ(c->Pixels(40, 2), clWhite);
}

TEST(Canvas, CopyRectAppliesEveryRasterOperation) {
  const TColor src = 0x00F0F0, dst = 0x0F0FF0, brush = 0x3C3C3C;
  struct Case {
    TCopyMode mode;
    std::uint32_t expected;
  } cases[] = {
      {cmBlackness, 0},
      {cmWhiteness, 0xFFFFFF},
      {cmSrcCopy, src},
      {cmNotSrcCopy, ~std::uint32_t(src) & 0xFFFFFF},
      {cmDstInvert, ~std::uint32_t(dst) & 0xFFFFFF},
      {cmSrcAnd, src & dst},
      {cmSrcPaint, src | dst},
      {cmSrcInvert, src ^ dst},
      {cmSrcErase, src & ~dst & 0xFFFFFF},
      {cmNotSrcErase, ~(src | dst) & 0xFFFFFF},
      {cmMergePaint, (~src | dst) & 0xFFFFFF},
      {cmMergeCopy, src & brush},
      {cmPatCopy, brush},
      {cmPatInvert, brush ^ dst},
      {cmPatPaint, (brush | ~src | dst) & 0xFFFFFF},
  };
  TBitmap source;
  source.SetSize(2, 2);
  source.Canvas()->Brush()->SetColor(src);
  source.Canvas()->FillRect(Rect(0, 0, 2, 2));
  for (const Case& k : cases) {
    TBitmap dest;
    dest.SetSize(4, 4);
    dest.Canvas()->Brush()->SetColor(dst);
    dest.Canvas()->FillRect(Rect(0, 0, 4, 4));
    dest.Canvas()->Brush()->SetColor(brush);
    dest.Canvas()->SetCopyMode(k.mode);
    dest.Canvas()->CopyRect(Rect(1, 1, 3, 3), source.Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(std::uint32_t(dest.Canvas()->Pixels(1, 1)), k.expected) << std::hex << k.mode;
    EXPECT_EQ(std::uint32_t(dest.Canvas()->Pixels(2, 2)), k.expected) << std::hex << k.mode;
    EXPECT_EQ(dest.Canvas()->Pixels(0, 0), dst) << std::hex << k.mode;
    EXPECT_EQ(dest.Canvas()->Pixels(3, 3), dst) << std::hex << k.mode;
  }
}

TEST(Canvas, PenModesCombineWithTheDestination) {
  auto b = whiteBitmap(6, 6);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clRed);
  c->Pen()->SetMode(pmXor);
  c->MoveTo(0, 1);
  c->LineTo(5, 1);
  EXPECT_EQ(c->Pixels(2, 1), TColor(0xFFFFFF ^ clRed));
  c->MoveTo(0, 1);
  c->LineTo(5, 1);
  EXPECT_EQ(c->Pixels(2, 1), clWhite);
  c->Pen()->SetMode(pmNop);
  c->MoveTo(0, 2);
  c->LineTo(5, 2);
  EXPECT_EQ(c->Pixels(2, 2), clWhite);
}

TEST(Canvas, FloodFillBySurfaceAndByBorder) {
  auto b = whiteBitmap(10, 10);
  TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clBlack);
  c->Rectangle(2, 2, 8, 8);
  c->Brush()->SetColor(clRed);
  c->FloodFill(4, 4, clWhite, fsSurface);
  EXPECT_EQ(c->Pixels(4, 4), clRed);
  EXPECT_EQ(c->Pixels(0, 0), clWhite);
  c->Brush()->SetColor(clBlue);
  c->FloodFill(0, 0, clBlack, fsBorder);
  EXPECT_EQ(c->Pixels(0, 0), clBlue);
  EXPECT_EQ(c->Pixels(9, 9), clBlue);
  EXPECT_EQ(c->Pixels(2, 2), clBlack);
  EXPECT_EQ(c->Pixels(4, 4), clRed);
}

TEST(Canvas, PixelsWriteAndDrawCopiesWithTransparency) {
  auto b = whiteBitmap(4, 4);
  b->Canvas()->SetPixels(1, 2, clLime);
  EXPECT_EQ(b->Canvas()->Pixels(1, 2), clLime);
  TBitmap sprite;
  sprite.SetSize(2, 2);
  sprite.Canvas()->SetPixels(0, 0, clRed);  // the others stay black
  sprite.Mask(clBlack);
  b->Canvas()->Draw(2, 2, &sprite);
  EXPECT_EQ(b->Canvas()->Pixels(2, 2), clRed);
  EXPECT_EQ(b->Canvas()->Pixels(3, 3), clWhite);
}

namespace {
// The text drawn by TextRect (laid out by the painter itself, as tabs expanded
// make it) and by TextOut at the same place in the canvas's font, as the
// colours of every pixel.
std::pair<std::vector<TColor>, std::vector<TColor>> textBothWays(const std::function<void(TFont*)>& setFont) {
  std::vector<TColor> out[2];
  for (int way = 0; way < 2; ++way) {
    auto b = whiteBitmap(60, 40);
    TCanvas* c = b->Canvas();
    setFont(c->Font());
    c->Brush()->SetStyle(bsClear);
    TTextStyle style;
    style.SingleLine = true;
    style.ExpandTabs = true;
    if (way == 0) c->TextRect(Rect(0, 0, 60, 40), 3, 2, "Wg 17", style);
    else c->TextOut(3, 2, "Wg 17");
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) out[way].push_back(c->Pixels(x, y));
  }
  return {out[0], out[1]};
}
}  // namespace

// TextRect keeps the Qt font between calls: each change of the canvas's font
// must still reach the text.
TEST(Canvas, TextRectFollowsEveryFontChange) {
  const std::pair<const char*, std::function<void(TFont*)>> fonts[] = {
      {"small", [](TFont* f) { f->SetHeight(-10); }},
      {"large", [](TFont* f) { f->SetHeight(-20); }},
      {"large bold",
       [](TFont* f) {
         f->SetHeight(-20);
         f->SetStyle(TFontStyles{fsBold});
       }},
      {"small again", [](TFont* f) { f->SetHeight(-10); }},
  };
  std::vector<TColor> previous;
  for (const auto& [name, setFont] : fonts) {
    auto [byRect, byOut] = textBothWays(setFont);
    EXPECT_EQ(byRect, byOut) << name;
    EXPECT_NE(byRect, previous) << name;
    previous = byRect;
  }
}

// Plain one-line texts are drawn from a kept layout; they must land on the
// same pixels as the painter's own layout, which a text style that changes
// nothing for them (tabs expanded, with no tab in the text) still takes.
TEST(Canvas, KeptTextLayoutsDrawLikeFreshOnesInEveryAlignment) {
  // Kerning pairs, ligatures, grid-like cells and accented letters too: left-
  // aligned texts are put together from their characters' glyphs where that
  // gives the same layout; bytes that are no UTF-8, or a letter written in
  // more bytes than it needs, are drawn as what they convert to.
  const char* texts[] = {"Fj 123",
                         "A text wider than its box",
                         "i",
                         "AVAT Wa. Yo",
                         "f1000007 r12c3",
                         "office ffl",
                         "Ÿé ñ ő",
                         "a\xC1\xA1 b",
                         "x\xE9 y"};
  for (TAlignment alignment : {taLeftJustify, taCenter, taRightJustify})
    for (TTextLayout layout : {tlTop, tlCenter, tlBottom})
      for (const char* text : texts)
        for (int height : {-13, -15}) {
          std::vector<TColor> out[2];
          for (int way = 0; way < 2; ++way) {
            auto b = whiteBitmap(70, 30);
            TCanvas* c = b->Canvas();
            c->Font()->SetHeight(height);
            c->Brush()->SetStyle(bsClear);
            TTextStyle style;
            style.Alignment = alignment;
            style.Layout = layout;
            style.SingleLine = true;
            style.ExpandTabs = way == 1;
            // Twice: the second draw comes from the kept layout.
            for (int i = 0; i < 2; ++i) c->TextRect(Rect(5, 3, 61, 27), 6, 4, text, style);
            for (int y = 0; y < 30; ++y)
              for (int x = 0; x < 70; ++x) out[way].push_back(c->Pixels(x, y));
          }
          auto differ = std::mismatch(out[0].begin(), out[0].end(), out[1].begin());
          const int first = differ.first == out[0].end() ? -1 : int(differ.first - out[0].begin());
          EXPECT_EQ(first, -1) << "first differing pixel (" << first % 70 << "," << first / 70 << ") for " << text
                               << ", alignment " << alignment << ", layout " << layout << ", height " << height;
        }
}

// Composed texts well inside their rectangle skip the clip: texts whose edges
// come close to the rectangle's on any side still land on the same pixels as
// the painter's own clipped layout.
TEST(Canvas, KeptTextLayoutsClipAlikeAtTheRectanglesEdges) {
  for (int inset = -2; inset <= 3; ++inset)
    for (const char* text : {"Wj", "f17"}) {
      std::vector<TColor> out[2];
      for (int way = 0; way < 2; ++way) {
        auto b = whiteBitmap(40, 30);
        TCanvas* c = b->Canvas();
        c->Font()->SetHeight(-15);
        c->Brush()->SetStyle(bsClear);
        TTextStyle style;
        style.SingleLine = true;
        style.ExpandTabs = way == 1;
        const int width = c->TextWidth(text), height = c->TextHeight(text);
        const TRect box = Rect(10 + inset, 8 + inset, 10 + width - inset, 8 + height - inset);
        for (int i = 0; i < 2; ++i) c->TextRect(box, 10, 8, text, style);
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 40; ++x) out[way].push_back(c->Pixels(x, y));
      }
      EXPECT_EQ(out[0], out[1]) << text << ", inset " << inset;
    }
}

// Texts of one width, one above the other, share the clip that keeps them
// inside that width; a drawing in between ends it. They land on the same
// pixels as the painter's own clipped layout.
TEST(Canvas, TextsOfAColumnClipAlikeWhenTheyShareTheirClip) {
  std::vector<TColor> out[2];
  for (int way = 0; way < 2; ++way) {
    auto b = whiteBitmap(80, 64);
    TCanvas* c = b->Canvas();
    c->Font()->SetHeight(-13);
    TTextStyle style;
    style.Layout = tlCenter;
    style.SingleLine = true;
    style.ExpandTabs = way == 1;
    const std::pair<TRect, const char*> columns[] = {{Rect(10, 0, 50, 16), "Wider than its box"},
                                                     {Rect(50, 0, 80, 16), "f1000007"}};
    for (const auto& [cell, text] : columns)
      for (int row = 0; row < 4; ++row) {
        c->Brush()->SetStyle(bsClear);
        const TRect box = Rect(cell.Left, cell.Top + row * 16, cell.Right, cell.Bottom + row * 16);
        c->TextRect(box, box.Left + 2, box.Top, text, style);
        if (row == 1) {
          c->Brush()->SetStyle(bsSolid);
          c->Brush()->SetColor(clYellow);
          c->FillRect(Rect(0, 30, 80, 34));
        }
      }
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 80; ++x) out[way].push_back(c->Pixels(x, y));
  }
  EXPECT_EQ(out[0], out[1]);
  EXPECT_EQ(out[0][31 * 80 + 5], clYellow);
}

// A window's painter goes on after the canvas's part of a paint (frames and
// overlays are drawn with it): a clip kept for texts must not stay behind.
TEST(Canvas, AClipKeptForTextsEndsWithTheCanvassPartOfAPaint) {
  QImage image(60, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  {
    TPainterDevice device(painter, 60, 20);
    TCanvas canvas;
    canvas.SetDevice(&device);
    canvas.Font()->SetHeight(-13);
    canvas.Brush()->SetStyle(bsClear);
    TTextStyle style;
    style.Layout = tlCenter;
    style.SingleLine = true;
    canvas.TextRect(Rect(0, 0, 10, 20), 0, 0, "Wide text", style);
    canvas.SetDevice(nullptr);
  }
  painter.fillRect(QRect(0, 0, 60, 20), Qt::red);
  painter.end();
  EXPECT_EQ(image.pixel(50, 10), qRgb(255, 0, 0));
}

// Text is clipped to its rectangle; afterwards the canvas's own clip is as
// before, also when it was switched off and comes back.
TEST(Canvas, TextRectClipsOnlyItsOwnText) {
  auto b = whiteBitmap(40, 20);
  TCanvas* c = b->Canvas();
  c->Font()->SetHeight(-16);
  c->Brush()->SetStyle(bsClear);
  c->TextRect(Rect(0, 0, 4, 20), 0, 0, "WWWW");
  for (int y = 0; y < 20; ++y)
    for (int x = 4; x < 40; ++x) ASSERT_EQ(c->Pixels(x, y), clWhite) << x << "," << y;
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 40, 20));
  EXPECT_EQ(c->Pixels(39, 19), clRed);

  c->SetClipRect(Rect(10, 0, 20, 20));
  c->SetClipping(false);
  c->Brush()->SetStyle(bsClear);
  c->TextRect(Rect(0, 0, 40, 20), 0, 0, "W");
  c->SetClipping(true);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBlue);
  c->FillRect(Rect(0, 0, 40, 20));
  EXPECT_EQ(c->Pixels(15, 10), clBlue);
  EXPECT_EQ(c->Pixels(30, 10), clRed);
}

// A window's paint holds back the glyphs of texts drawn one after another and
// draws them in one go before anything else is drawn: the pixels must be
// those of texts drawn one at a time, through changes of font, colour, pen
// mode and clip, fills over texts just drawn, opaque texts and texts that
// cannot be put together from glyphs.
TEST(Canvas, TextsHeldBackForOneGlyphDrawingLandWhereTheyWouldAlone) {
  constexpr int width = 130, height = 100;
  QImage shots[2];
  for (int way = 0; way < 2; ++way) {
    shots[way] = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    shots[way].fill(Qt::white);
    QPainter painter(&shots[way]);
    {
      TPainterDevice device(painter, width, height);
      device.SetHoldsGlyphs(way == 1);
      TCanvas canvas;
      canvas.SetDevice(&device);
      TTextStyle style;
      style.Layout = tlCenter;
      style.SingleLine = true;
      const char* texts[] = {"r12c3", "Wider than its cell", "office ffl", "f1000007"};
      for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 5; ++row) {
          const TRect cell = Rect(col * 40, row * 18, col * 40 + 40, row * 18 + 18);
          canvas.Font()->SetHeight(row == 3 ? -15 : -13);
          canvas.Font()->SetColor(row == 2 ? clRed : clBlack);
          canvas.Pen()->SetMode(col == 2 && row == 1 ? pmXor : pmCopy);
          canvas.Brush()->SetStyle(bsSolid);
          canvas.Brush()->SetColor(clYellow);
          // Over the text just above, in this column and the one before.
          if (row == 2) canvas.FillRect(Rect(cell.Left - 20, cell.Top - 10, cell.Left + 20, cell.Top - 6));
          // An opaque text whose box reaches over the text above.
          style.Opaque = row == 4 && col == 1;
          if (!style.Opaque) canvas.Brush()->SetStyle(bsClear);
          const TRect box = style.Opaque ? Rect(cell.Left, cell.Top - 8, cell.Right, cell.Bottom) : cell;
          canvas.TextRect(box, box.Left + 2, box.Top, texts[(row + col) % 4], style);
        }
      canvas.TextOut(2, 90, "r1c2");
      canvas.SetDevice(nullptr);
    }
    painter.end();
  }
  EXPECT_TRUE(shots[0] == shots[1]);
}
