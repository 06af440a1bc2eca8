// Geometry and scrolling of the grid engine, and the axis sizes under it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "platform/gui/axis_geometry.h"
#include "tests/controls/grid_test_support.h"

TEST(AxisSizes, OffsetsAndSearchFollowOwnSizes) {
  TAxisSizes a;
  a.SetDefaultSize(10);
  // A million entries while only two get a size of their own, the rest sharing the default of 10.
  a.SetCount(1000000);
  // Size 0 hides entry 3, so entries 3 and 4 both begin at 30.
  a.SetOwnSize(3, 0);
  a.SetOwnSize(5, 25);
  EXPECT_EQ(a.Offset(3), 30);
  EXPECT_EQ(a.Offset(4), 30);
  EXPECT_EQ(a.Offset(6), 30 + 10 + 25);
  // A million times 10, less the 10 that entry 3 gives up, plus the 15 that entry 5 has above the
  // default.
  EXPECT_EQ(a.Total(), 10000000 - 10 + 15);
  struct Case {
    int pos, index;
  };
  // Position 30 finds entry 4, as the hidden entry 3 covers no pixel. Entry 5 covers 40 to 64 and
  // entry 6 begins at 65. A negative position is held at 0, while the total size gives the count,
  // one past the last index.
  for (Case c : {Case{0, 0}, Case{29, 2}, Case{30, 4}, Case{40, 5}, Case{64, 5}, Case{65, 6}, Case{-1, 0},
                 Case{a.Total(), 1000000}})
    EXPECT_EQ(a.IndexAt(c.pos), c.index) << c.pos;
  // Shrinking the count drops the own sizes beyond it, so entry 5 reports -1. Three entries of 10
  // and the hidden one make up the total of 30.
  a.SetCount(4);
  EXPECT_EQ(a.OwnSize(5), -1);
  EXPECT_EQ(a.Total(), 30);
  // A size of -1 takes the own size away again. Entry 3 was the last one to have any.
  a.SetOwnSize(3, -1);
  EXPECT_FALSE(a.HasOwnSizes());
}

TEST(XGridGeometry, AutoFillShareOutTheSpace) {
  TGridOnForm f(103, 100);
  TTestXGrid* g = f.Grid;
  // Without a fixed column all five columns share the width: 103 / 5 is 20, and the remainder of 3
  // goes to the last one, which gets 23.
  g->SetFixedCols(0);
  g->SetAutoFillColumns(true);
  EXPECT_EQ(g->ClientWidth(), 103);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g->ColWidths(i), 20) << i;
  EXPECT_EQ(g->ColWidths(4), 23);
}

TEST(XGridGeometry, AutoFillWithoutTakingPartGivesTheLastColumnTheRest) {
  TGridOnForm f(300, 100);
  TTestXGrid* g = f.Grid;
  // Priority 0 keeps a column out of the sharing. The three column objects are grid columns 1 to
  // 3, after the fixed column 0.
  for (int i = 0; i < 3; ++i) g->Columns()->Add()->SetSizePriority(0);
  g->SetColWidths(0, 20);
  g->SetAutoFillColumns(true);
  // 300 - fixed 20 - the two other columns of 64.
  EXPECT_EQ(g->ColWidths(3), 300 - 20 - 64 - 64);
  EXPECT_EQ(g->ColWidths(1), 64);
}

TEST(XGridGeometry, PointsMapToCellsAndZones) {
  TGridOnForm f(300, 200);
  TTestXGrid* g = f.Grid;
  int rh = g->DefaultRowHeight();
  int col = 0, row = 0;
  // Columns are 64 wide, so x = 70 lies in column 1, which covers 64 to 127. One pixel below the
  // first row height is row 1.
  g->MouseToCell(70, rh + 1, col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(g->MouseToGridZone(70, rh + 1), xgzNormal);
  EXPECT_EQ(g->MouseToGridZone(10, 2), xgzFixedCells);
  // The names go by what scrolls along: xgzFixedCols is the fixed row above the scrolling columns,
  // and xgzFixedRows is the fixed column beside the scrolling rows.
  EXPECT_EQ(g->MouseToGridZone(70, 2), xgzFixedCols);
  EXPECT_EQ(g->MouseToGridZone(10, rh + 1), xgzFixedRows);
  // Beyond the last column: the last column with outbound events, else nothing.
  g->MouseToCell(5 * 64 - 30 + 100, rh + 1, col, row);
  // Four columns of 64 end at 256, inside the width of 300, so x = 266 in the next call lies to
  // the right of the last column.
  g->SetColCount(4);
  g->MouseToCell(4 * 64 + 10, rh + 1, col, row);
  EXPECT_EQ(col, 3);
  g->AllowOutboundEvents = false;
  g->MouseToCell(4 * 64 + 10, rh + 1, col, row);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(g->MouseToGridZone(4 * 64 + 10, rh + 1), xgzInvalid);
  EXPECT_EQ(g->CellToGridZone(0, 0), xgzFixedCells);
  EXPECT_EQ(g->CellToGridZone(2, 0), xgzFixedCols);
  EXPECT_EQ(g->CellToGridZone(0, 2), xgzFixedRows);
  // The right and bottom edges are exclusive: column 2 runs from 128 up to but not including 192,
  // where column 3 begins.
  EXPECT_EQ(g->CellRect(2, 1), Rect(128, rh, 192, 2 * rh));
}

TEST(XGridGeometry, GridNarrowerThanItsFixedColumnsHasNoColumnRange) {
  TGridOnForm f(50, 100);
  TTestXGrid* g = f.Grid;
  // The fixed column is 80 wide in a grid of 50, so no scrolling column has room. The visible
  // range is then empty, with its right end below its left, and a scroll step must leave LeftCol
  // at the first scrolling column.
  g->SetColWidths(0, 80);
  EXPECT_LT(g->GCache_VisibleGrid().Right, g->GCache_VisibleGrid().Left);
  int pos = 5;
  g->WidgetControlScrollCode(sbHorizontal, scLineDown, pos);
  EXPECT_EQ(g->LeftCol(), 1);
}

TEST(XGridGeometry, SetTopLeftClampsToTheScrollingCells) {
  TGridOnForm f(150, 80);
  TTestXGrid* g = f.Grid;
  g->SetRowCount(50);
  // Column 0 is fixed and cannot be the left scrolling column, so the value is raised to 1.
  // Likewise row 99 comes down to 49, the last of the 50 rows.
  g->SetLeftCol(0);
  EXPECT_EQ(g->LeftCol(), 1);
  g->SetTopRow(99);
  EXPECT_EQ(g->TopRow(), 49);
  g->SetTopLeft(3, 10);
  EXPECT_EQ(g->LeftCol(), 3);
  EXPECT_EQ(g->TopRow(), 10);
}

TEST(XGridGeometry, ScrollToCellBringsPartlyShownCellsIn) {
  TGridOnForm f(150, 200);
  TTestXGrid* g = f.Grid;
  // Column 2 starts at 128 and ends past the client width of 150.
  EXPECT_TRUE(g->ScrollToCell(2, 1, false));
  EXPECT_EQ(g->LeftCol(), 2);
  g->SetLeftCol(1);
  // With this option a partly shown cell counts as visible, so column 2 stays where it is and the
  // call reports that nothing moved.
  g->SetOptions(WithOption(g->Options(), xgoDontScrollPartCell));
  EXPECT_FALSE(g->ScrollToCell(2, 1, false));
  EXPECT_EQ(g->LeftCol(), 1);
  // Column 4 ends up partly shown at the right, where it may stay.
  EXPECT_TRUE(g->ScrollToCell(4, 1, false));
  // With LeftCol 2, column 4 would begin at 64 + 2 * 64 = 192, beyond the width of 150. With
  // LeftCol 3 it begins at 128 and shows 22 pixels, which is enough here.
  EXPECT_EQ(g->LeftCol(), 3);
}

TEST(XGridGeometry, ScrollCodesMoveTheTopLeftCell) {
  TGridOnForm f(200, 120);
  TTestXGrid* g = f.Grid;
  g->SetScrollbars(ssAutoBoth);
  g->SetRowCount(100);
  g->SetColCount(20);
  g->SetOptions(WithoutOption(g->Options(), xgoSmoothScroll));
  Settle();
  int pos = 0;
  g->WidgetControlScrollCode(sbVertical, scLineDown, pos);
  EXPECT_EQ(g->TopRow(), 2);
  g->WidgetControlScrollCode(sbVertical, scBottom, pos);
  TPoint maxTopLeft = g->GCache_MaxTopLeft();
  EXPECT_EQ(g->TopRow(), maxTopLeft.Y);
  int rh = g->DefaultRowHeight();
  // Without smooth scrolling the bar ends one pixel past the last top-left row.
  EXPECT_EQ(g->ScrollBarInfo(sbVertical).Position, (maxTopLeft.Y - 1) * rh + 1);
  // The position goes in and out: after the call it holds where the bar really ended up.
  EXPECT_EQ(pos, g->ScrollBarInfo(sbVertical).Position);
  g->WidgetControlScrollCode(sbVertical, scTop, pos);
  EXPECT_EQ(g->TopRow(), 1);
  g->WidgetControlScrollCode(sbHorizontal, scBottom, pos);
  EXPECT_EQ(g->LeftCol(), g->GCache_MaxTopLeft().X);
  g->WidgetControlScrollCode(sbHorizontal, scLineUp, pos);
  EXPECT_EQ(g->LeftCol(), g->GCache_MaxTopLeft().X - 1);
  // Thumb tracking is ignored unless asked for.
  pos = 10 * 64;
  int left = g->LeftCol();
  g->WidgetControlScrollCode(sbHorizontal, scTrack, pos);
  EXPECT_EQ(g->LeftCol(), left);
  g->WidgetControlScrollCode(sbHorizontal, scPosition, pos);
  // 640 pixels are ten columns of 64. Counted from column 1, the first that scrolls, that makes
  // column 11 the left one.
  EXPECT_EQ(g->LeftCol(), 11);
}

TEST(XGridGeometry, RightToLeftMirrorsCellsAndLineCodes) {
  TGridOnForm f(200, 120);
  TTestXGrid* g = f.Grid;
  g->SetScrollbars(ssAutoBoth);
  g->SetColCount(20);
  g->BiDiMode = bdRightToLeft;
  g->VisualChange();
  Settle();
  // Mirrored, column 0 lies against the right edge of the client area, and higher columns follow
  // to the left.
  TRect r = g->CellRect(0, 0);
  int right = g->ClientWidth();
  EXPECT_EQ(r.Right, right);
  EXPECT_EQ(r.Left, right - 64);
  int col = 0, row = 0;
  g->MouseToCell(right - 10, 5, col, row);
  EXPECT_EQ(col, 0);
  int pos = g->ScrollBarInfo(sbHorizontal).Position;
  // The line codes are mirrored as well: scLineUp leads to the next higher column here, from 1 to
  // 2.
  g->WidgetControlScrollCode(sbHorizontal, scLineUp, pos);
  EXPECT_EQ(g->LeftCol(), 2);
}

TEST(XGridGeometry, ResizePullsTheTopLeftCellBack) {
  TGridOnForm f(150, 100);
  TTestXGrid* g = f.Grid;
  g->SetLeftCol(4);
  // Five columns of 64 take 320 pixels and fit into 330, so nothing is left to scroll and the left
  // column goes back from 4 to 1.
  g->SetBounds(0, 0, 330, 100);
  EXPECT_EQ(g->LeftCol(), 1);
}

TEST(XGridGeometry, RepaintsOnlyTheChangedCells) {
  using Cells = std::set<std::pair<int, int>>;
  auto row = [](int r) {
    Cells cells;
    for (int c = 0; c < 5; ++c) cells.insert({c, r});
    return cells;
  };
  Cells rowsOneAndTwo = row(1);
  rowsOneAndTwo.merge(row(2));
  // Cells are pairs of column and row. setUp runs before the recording starts and change after it,
  // so painted names just what the change caused. The rectangle given to InvalidateRange includes
  // its right and bottom cells, so (1, 1, 2, 2) means four cells.
  struct Case {
    const char* name;
    std::function<void(TTestXGrid&)> setUp, change;
    Cells painted;
  };
  auto none = [](TTestXGrid&) {};
  const Case cases[] = {
      {"a cell", none, [](TTestXGrid& g) { g.InvalidateCell(2, 3); }, {{2, 3}}},
      {"a fixed cell", none, [](TTestXGrid& g) { g.InvalidateCell(0, 2); }, {{0, 2}}},
      {"a row", none, [](TTestXGrid& g) { g.InvalidateRow(3); }, row(3)},
      {"a range", none, [](TTestXGrid& g) { g.InvalidateRange(Rect(1, 1, 2, 2)); }, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
      {"a move", none, [](TTestXGrid& g) { g.SetRow(2); }, {{1, 1}, {1, 2}}},
      {"a move with the row highlighted",
       [](TTestXGrid& g) { g.SetOptions(WithOption(g.Options(), xgoRowHightLight)); },
       [](TTestXGrid& g) { g.SetRow(2); }, rowsOneAndTwo},
      {"a cell while updating",
       none,
       [](TTestXGrid& g) {
         // The invalidation falls between the two calls, and ending the update with false asks for
         // no repaint, so no cell may be painted.
         g.BeginUpdate();
         g.InvalidateCell(2, 3);
         g.EndUpdate(false);
       },
       {}},
  };
  for (const Case& c : cases) {
    TGridOnForm f;
    c.setUp(*f.Grid);
    Settle();
    // Cleared after the first painting and the one caused by setUp have been handled; otherwise
    // those cells would count as painted by the change.
    f.Grid->Prepared.clear();
    c.change(*f.Grid);
    Settle();
    Cells painted;
    // A set, so a cell painted twice counts once and the order of painting does not matter.
    for (TPoint p : f.Grid->Prepared) painted.insert({p.X, p.Y});
    EXPECT_EQ(painted, c.painted) << c.name;
  }
}
