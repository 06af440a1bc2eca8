// Painting of the grid engine, checked on the pixels of its window, and the
// shared cell-painting helpers.
#include <gtest/gtest.h>

#include "platform/gui/cell_painting.h"
#include "platform/gui/image_list.h"
#include "platform/gui/image_resources.h"
#include "platform/gui/theme_services.h"

#include <QWidget>
#include "tests/controls/grid_test_support.h"

namespace {
// Resolves system colours such as clWindow to their plain RGB value, the only form a grabbed pixel
// can be compared with.
TColor rgb(TColor c) { return TColor(ColorToRGB(c)); }

// The middle of a cell.
TPoint middle(TCustomXGrid* g, int aCol, int aRow) {
  TRect r = g->CellRect(aCol, aRow);
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// The cell's place is asked of the grid now, while the pixel comes from a shot taken before, so
// the shot must be newer than the last change of layout.
TColor cellColor(TGridOnForm& f, const QImage& shot, int aCol, int aRow) {
  TPoint p = middle(f.Grid, aCol, aRow);
  return PixelAt(shot, p.X, p.Y);
}
}  // namespace

TEST(XGridPaint, AlternateRowsCountFromTheFirstDataRow) {
  TGridOnForm f(300, 250);
  f.Grid->SetRowCount(8);
  TColor alternate = RGBToColor(10, 200, 10);
  f.Grid->SetAlternateColor(alternate);
  QImage shot = f.Shot();
  // Row 0 holds the titles and is left out. Row 1 is plain, so by default the even rows take the
  // alternate colour.
  for (int row = 1; row < 8; ++row)
    EXPECT_EQ(cellColor(f, shot, 2, row), row % 2 == 0 ? alternate : rgb(clWindow)) << row;
  f.Grid->SetAltColorStartNormal(false);
  shot = f.Shot();
  EXPECT_EQ(cellColor(f, shot, 2, 3), alternate);
  EXPECT_EQ(cellColor(f, shot, 2, 2), rgb(clWindow));
}

TEST(XGridPaint, CurrentRowHighlight) {
  TGridOnForm f(300, 200);
  f.Grid->SetOptions(WithOption(f.Grid->Options(), xgoRowHightLight));
  QImage shot = f.Shot();
  // Row 1 is current without any move. A colour darkened by 30 has no channel above 225, so this
  // highlight is a colour of its own and not a darkened background.
  EXPECT_EQ(cellColor(f, shot, 2, 1), RGBToColor(255, 251, 240));
  EXPECT_EQ(cellColor(f, shot, 2, 2), rgb(clWindow));
  f.Grid->SetColor(RGBToColor(20, 100, 200));
  shot = f.Shot();
  // Once the grid has its own colour, the highlight is that colour less 30 in each channel,
  // stopping at 0: 20, 100, 200 becomes 0, 70, 170.
  EXPECT_EQ(cellColor(f, shot, 2, 1), RGBToColor(0, 70, 170));
  EXPECT_EQ(cellColor(f, shot, 2, 2), RGBToColor(20, 100, 200));
}

TEST(XGridPaint, SelectionAndTheFocusedCell) {
  TGridOnForm f(300, 200);
  f.Grid->SetSelection(Rect(2, 2, 3, 3));
  QImage shot = f.Shot();
  // Right and bottom of the selection are inclusive cell numbers, so cell 3, 3 is still inside and
  // column 4 is the first one outside.
  EXPECT_EQ(cellColor(f, shot, 3, 3), RGBToColor(210, 210, 210));
  EXPECT_EQ(cellColor(f, shot, 4, 3), rgb(clWindow));

  struct Case {
    TxGridOptions options;
    bool selected;
  };
  // The cell asked about is both selected and focused. It counts as selected only if an option
  // says so, and xgoRelaxedRowSelect takes back what xgoRowSelect gives.
  const Case cases[] = {{{}, false},
                        {{xgoDrawFocusSelected}, true},
                        {{xgoRowSelect}, true},
                        {{xgoRowSelect, xgoRelaxedRowSelect}, false}};
  for (const Case& c : cases) {
    f.Grid->SetOptions(c.options);
    bool selected = false;
    f.Grid->GetSelectedState(TxGridDrawState{xgdSelected, xgdFocused}, selected);
    EXPECT_EQ(selected, c.selected) << c.options.Bits;
  }
}

TEST(XGridPaint, GridLinesFollowTheirWidth) {
  TGridOnForm f(300, 200);
  TRect r = f.Grid->CellRect(2, 2);
  int x = (r.Left + r.Right) / 2;
  QImage shot = f.Shot();
  // A cell's rectangle includes its grid lines, on the last pixel row and column. The probes stay
  // away from the corner where both lines meet.
  EXPECT_EQ(PixelAt(shot, x, r.Bottom - 1), rgb(clSilver));
  EXPECT_EQ(PixelAt(shot, r.Right - 1, r.Top + 3), rgb(clSilver));
  f.Grid->SetGridLineWidth(0);
  shot = f.Shot();
  // The rectangle is not measured again, so these are the very pixels that were silver before.
  EXPECT_EQ(PixelAt(shot, x, r.Bottom - 1), rgb(clWindow));
  EXPECT_EQ(PixelAt(shot, r.Right - 1, r.Top + 3), rgb(clWindow));
}

TEST(XGridPaint, TitleStylesFrameFixedCells) {
  TGridOnForm f(300, 200);
  TRect r = f.Grid->CellRect(2, 0);
  // If the palette gave both colours the same value, the native style checked below could not be
  // told from the default one.
  ASSERT_NE(rgb(clBtnHighlight), rgb(clBtnFace));
  QImage shot = f.Shot();
  EXPECT_EQ(PixelAt(shot, r.Left + 5, r.Top), rgb(clBtnHighlight));
  EXPECT_EQ(PixelAt(shot, r.Left + 5, r.Bottom - 1), rgb(cl3DDkShadow));
  f.Grid->SetTitleStyle(tsxStandard);
  shot = f.Shot();
  EXPECT_EQ(PixelAt(shot, r.Left + 5, r.Bottom - 2), rgb(clBtnShadow));
  f.Grid->SetTitleStyle(tsxNative);
  shot = f.Shot();
  EXPECT_EQ(PixelAt(shot, r.Left + 5, r.Top), rgb(clBtnFace));
  EXPECT_EQ(PixelAt(shot, r.Left + 5, r.Bottom - 1), rgb(clBtnFace));
  f.Grid->SetFlat(true);
  f.Grid->SetBorderStyle(bsSingle);
  shot = f.Shot();
  EXPECT_EQ(PixelAt(shot, 0, 0), rgb(cl3DDkShadow));
}

TEST(XGridPaint, NativeFrameSurroundsTheClientAreaUnlessFlat) {
  TGridOnForm f(300, 200);
  TColor fixed = RGBToColor(200, 30, 30);
  f.Grid->SetFixedColor(fixed);
  f.Grid->SetGridLineWidth(0);
  f.Grid->SetBorderStyle(bsSingle);
  // The left inset of a themed frame is taken as its thickness on all four sides. An inset of 2,
  // for example, would leave a client width of 296.
  int frame = ThemeServices().ContentRect({TThemedPart::Frame, tstNormal}, Rect(0, 0, 10, 10)).Left;
  // With no thickness the two pixels probed below would be the same one, expected both to differ
  // from the fixed colour and to equal it.
  ASSERT_GT(frame, 0);
  EXPECT_EQ(f.Grid->ClientWidth(), 300 - 2 * frame);
  EXPECT_EQ(f.Grid->ClientHeight(), 200 - 2 * frame);
  QImage shot = f.Shot();
  EXPECT_NE(PixelAt(shot, 0, 0), fixed);
  EXPECT_EQ(PixelAt(shot, frame, frame), fixed);
  // A flat grid draws its own one-pixel border instead.
  f.Grid->SetFlat(true);
  // The flat border is painted inside the client area, so the full width remains and the first
  // cell shows from pixel 1, 1 on.
  EXPECT_EQ(f.Grid->ClientWidth(), 300);
  shot = f.Shot();
  EXPECT_EQ(PixelAt(shot, 0, 0), rgb(f.Grid->FlatBorderColor()));
  EXPECT_EQ(PixelAt(shot, 1, 1), fixed);
}

TEST(XGridPaint, RowsOfHeightZeroAreNotDrawn) {
  TGridOnForm f(300, 200);
  f.Grid->SetRowHeights(2, 0);
  // Drops the cells recorded so far, so that the list holds just what is painted after the height
  // change.
  f.Grid->Prepared.clear();
  f.Shot();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(f.Grid->Prepared.empty());
  for (TPoint p : f.Grid->Prepared) EXPECT_NE(p.Y, 2);
}

TEST(XGridPaint, RightToLeftMirrorsTheCells) {
  TGridOnForm f(300, 200);
  TColor fixed = RGBToColor(200, 30, 30);
  f.Grid->SetFixedColor(fixed);
  f.Grid->SetGridLineWidth(0);
  // Four pixels below the title row lies the first data row, whose leftmost cell belongs to the
  // fixed column.
  int y = f.Grid->DefaultRowHeight() + 4;
  QImage shot = f.Shot();
  EXPECT_EQ(PixelAt(shot, 5, y), fixed);
  f.Grid->BiDiMode = bdRightToLeft;
  f.Grid->VisualChange();
  shot = f.Shot();
  EXPECT_NE(PixelAt(shot, 5, y), fixed);
  EXPECT_EQ(PixelAt(shot, f.Grid->ClientWidth() - 5, y), fixed);
}

TEST(XGridPaint, CheckBoxImagesComeFromResourcesOrTheEvent) {
  TTestXGrid g(nullptr);
  EXPECT_TRUE(ImageResourceExists("DBGridCheckedCB"));
  TBitmap* checked = g.GetImageForCheckBox(1, 1, cbChecked);
  TBitmap* unchecked = g.GetImageForCheckBox(1, 1, cbUnchecked);
  ASSERT_TRUE(checked && unchecked);
  EXPECT_NE(checked, unchecked);
  // The tick is black on white; the empty box is white there.
  EXPECT_EQ(checked->Canvas()->Pixels(6, 8), clBlack);
  EXPECT_EQ(unchecked->Canvas()->Pixels(6, 8), clWhite);
  struct Chooser : TComponent {
    TBitmap own;
    Chooser() : TComponent(nullptr) {}
    void Choose(TObject*, int, int, TCheckBoxState, TObject*& bitmap) { bitmap = &own; }
  } chooser;
  // The bitmap is a member of the chooser, so the grid may hand its address on but must not take
  // ownership of it.
  g.OnUserCheckboxBitmap = TxUserCheckBoxBitmapEvent::Of<&Chooser::Choose>(&chooser);
  EXPECT_EQ(g.GetImageForCheckBox(1, 1, cbChecked), &chooser.own);
}

TEST(CellPainting, TextRectangleKeepsThePadding) {
  struct Case {
    TRect cell;
    TAlignment alignment;
    TTextLayout layout;
    TRect expected;
  };
  // With a padding of 3, left-aligned text in a width of 50 runs from 3 to 47, right-aligned text
  // ends at 46 and centred text at 47, both starting at 0. Vertically only the edge the text leans
  // on moves: the top to 3 or the bottom to 17.
  const Case cases[] = {
      {Rect(0, 0, 50, 20), taLeftJustify, tlCenter, Rect(3, 0, 47, 20)},
      {Rect(0, 0, 50, 20), taRightJustify, tlTop, Rect(0, 3, 46, 20)},
      {Rect(0, 0, 50, 20), taCenter, tlBottom, Rect(0, 0, 47, 17)},
      // Narrower than the padding: nothing is left to draw in.
      {Rect(10, 10, 14, 14), taLeftJustify, tlTop, Rect(13, 13, 13, 14)},
  };
  for (const Case& c : cases) EXPECT_EQ(CellTextRect(c.cell, c.alignment, c.layout, 3), c.expected);
}

TEST(CellPainting, TitleImagesSitBesideTheText) {
  TCellGlyphPlacement right = PlaceCellGlyph(Rect(0, 0, 100, 24), 16, 16, blGlyphRight);
  // The image keeps 2 pixels from the cell's edge, 100 - 2 - 16 = 82, and is centred in the
  // height, (24 - 16) / 2 = 4. The text ends another 2 pixels before it.
  EXPECT_EQ(right.Image, Rect(82, 4, 98, 20));
  EXPECT_EQ(right.Text, Rect(0, 0, 80, 24));
  EXPECT_FALSE(right.Stretched);
  // Wider than the cell: cut to the room left and stretched into it.
  TCellGlyphPlacement wide = PlaceCellGlyph(Rect(0, 0, 30, 24), 50, 16, blGlyphLeft);
  EXPECT_TRUE(wide.Stretched);
  // Only the width is cut, to 30 - 2 - 2 = 26; the height stays 16.
  EXPECT_EQ(wide.Image, Rect(2, 4, 28, 20));
  TCellGlyphPlacement top = PlaceCellGlyph(Rect(0, 0, 40, 40), 16, 10, blGlyphTop);
  EXPECT_EQ(top.Image, Rect(12, 2, 28, 12));
  EXPECT_EQ(top.Text.Top, 14);
}

TEST(CellPainting, DottedRectAndDarkerColours) {
  TBitmap b;
  b.SetSize(6, 4);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(Rect(0, 0, 6, 4));
  DrawDottedRect(b.Canvas(), Rect(0, 0, 6, 4), clRed);
  // Read clockwise, each side starts anew with a dot at its corner and then sets every second
  // pixel. That is why dots touch at the top right and the bottom left.
  const char* expected[] = {"x.x.xx", "x.....", ".....x", "xx.x.x"};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b.Canvas()->Pixels(x, y) == clRed, expected[y][x] == 'x') << x << "," << y;
  EXPECT_EQ(DarkerColor(RGBToColor(20, 100, 200), 30), RGBToColor(0, 70, 170));
  // Channels of 30 and 31 lie on either side of the stop at 0.
  EXPECT_EQ(DarkerColor(RGBToColor(30, 31, 255), 30), RGBToColor(0, 1, 225));
}

namespace {
// Draws the column titles, as the data grid does.
class TTitledGrid : public TTestXGrid {
 public:
  using TTestXGrid::TTestXGrid;

 protected:
  void DrawCell(int aCol, int aRow, TRect aRect, TxGridDrawState aState) override {
    // The base class paints first, so that the title lands on top of its painting.
    TTestXGrid::DrawCell(aCol, aRow, aRect, aState);
    if (IsColumnTitleCell(aCol, aRow)) DrawColumnText(aCol, aRow, aRect, aState);
  }
};
}  // namespace

TEST(XGridPaint, TitleImageWiderThanTheTitleIsStretchedIntoIt) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 200);
  auto* g = new TTitledGrid(&form);
  g->SetParent(&form);
  g->SetBounds(0, 0, 250, 150);
  TImageList images(nullptr);
  images.SetSize(80, 16);
  TBitmap red;
  red.SetSize(80, 16);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(Rect(0, 0, 80, 16));
  images.Add(&red, nullptr);
  g->SetTitleImageList(&images);
  TxGridColumn* c = g->Columns()->Add();
  c->SetWidth(40);
  c->Title()->SetImageIndex(0);
  c->Title()->SetImageLayout(blGlyphLeft);
  form.Show();
  Settle();
  QImage shot = dynamic_cast<QWidget*>(g->Handle())->grab().toImage();
  // The added column is grid column 1; the title row is row 0.
  TRect r = g->CellRect(1, 0);
  // Cut to the 36 pixels left inside the title and stretched there.
  EXPECT_EQ(PixelAt(shot, r.Left + 3, (r.Top + r.Bottom) / 2), clRed);
  EXPECT_EQ(PixelAt(shot, r.Right - 3, (r.Top + r.Bottom) / 2), clRed);
  // Drawn at its full 80 pixels, the image would reach past the title's right edge and colour this
  // pixel.
  EXPECT_NE(PixelAt(shot, r.Right + 3, (r.Top + r.Bottom) / 2), clRed);
  // The list is a local destroyed before the form, which is declared first and owns the grid, so
  // the grid must let go of it here.
  g->SetTitleImageList(nullptr);
}
