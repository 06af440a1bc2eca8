// The grid engine's model: defaults, counts with the memory of Clear, the size
// lists, errors that leave the state alone, columns and their unset-or-value
// attributes, and object text.
#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/filer.h"
#include "platform/classes/object_text_writer.h"
#include "tests/controls/grid_test_support.h"

namespace {
// A snapshot for comparing a grid before and after a call, or two grids with each other. The
// defaulted comparison covers the six numbers only; sizes, colors and options have to be checked
// separately.
struct GridState {
  int colCount, rowCount, fixedCols, fixedRows, col, row;
  bool operator==(const GridState&) const = default;
};
GridState stateOf(TCustomXGrid& g) {
  return {g.ColCount(), g.RowCount(), g.FixedCols(), g.FixedRows(), g.Col(), g.Row()};
}

// The names of the defined properties an object wants written, given an ancestor.
class TWrittenNames : public TFiler {
 public:
  std::string Names;
  void DefineProperty(const std::string& Name, const std::function<void(const TTextValue&)>&,
                      const std::function<TTextValue()>&, bool HasData) override {
    // Each name is followed by a space, so expected texts end in one too, as in "ColWidths ".
    // Properties whose HasData is false are offered by the object but not recorded.
    if (HasData) Names += Name + " ";
  }
  void DefineBinaryProperty(const std::string&, const std::function<void(const std::string&)>&,
                            const std::function<std::string()>&, bool) override {}
};

// Adds nothing to its base; it exists as a distinct type that a dynamic_cast can recognize.
class TOwnColumns : public TxGridColumns {
 public:
  using TxGridColumns::TxGridColumns;
};
class TGridWithOwnColumns : public TTestXGrid {
 public:
  using TTestXGrid::TTestXGrid;

 protected:
  TxGridColumns* CreateColumns() override { return new TOwnColumns(this, TxGridColumn::StaticClass()); }
};
}  // namespace

TEST(XGridModel, DefaultsAfterConstruction) {
  TTestXGrid g(nullptr);
  EXPECT_EQ(stateOf(g), (GridState{5, 5, 1, 1, 1, 1}));
  EXPECT_EQ(g.LeftCol(), 1);
  EXPECT_EQ(g.TopRow(), 1);
  EXPECT_EQ(g.Selection(), Rect(1, 1, 1, 1));
  // Compares the raw bits of the whole set, 0 to 4 and 19 being on, so one default option more or
  // less fails here.
  EXPECT_EQ(g.Options().Bits, 0x8001Fu);
  EXPECT_EQ(g.DefaultColWidth(), 64);
  // Text height depends on the font, so the canvas gets the grid's font before measuring. The
  // expected height is computed, not written as a number, because fonts differ between machines.
  g.Canvas()->Font()->Assign(g.Font());
  EXPECT_EQ(g.DefaultRowHeight(), g.Canvas()->TextHeight("Fj") + 7);
  EXPECT_EQ(g.Width(), 200);
  EXPECT_EQ(g.Height(), 100);
  EXPECT_EQ(g.Color(), clWindow);
  EXPECT_EQ(g.AlternateColor(), clWindow);
  EXPECT_EQ(g.FixedColor(), clBtnFace);
  EXPECT_EQ(g.SelectedUnfocusedColor, RGBToColor(210, 210, 210));
  EXPECT_EQ(g.RowHighLightColor, RGBToColor(255, 251, 240));
  EXPECT_EQ(g.GridLineColor(), clSilver);
  EXPECT_EQ(g.FlatBorderColor(), cl3DDkShadow);
  EXPECT_EQ(g.Scrollbars(), ssAutoBoth);
  EXPECT_EQ(g.TitleStyle(), tsxLazarus);
  EXPECT_EQ(g.AutoAdvance, aaRight);
  EXPECT_EQ(g.CellHintPriority, chpxTruncOnly);
  EXPECT_TRUE(g.HeaderPushZones == TxGridZoneSet{xgzFixedCols});
  EXPECT_TRUE(g.IsTitleFontDefault());
  EXPECT_FALSE(g.Columns()->Enabled());
  EXPECT_EQ(g.CheckedBitmap()->Width(), 13);
  EXPECT_EQ(g.CheckedBitmap()->Height(), 13);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g.ColWidths(i), 64);
}

TEST(XGridModel, ErrorsLeaveTheStateAlone) {
  struct Case {
    const char* name;
    std::function<void(TTestXGrid&)> act;
    const char* message;
    std::function<void(TTestXGrid&)> prepare = nullptr;
  };
  // Most index cases sit just outside the limits of a five by five grid: valid indexes are 0 to 4,
  // so 5 and -1 are refused, and six fixed lines are one more than exist.
  const Case cases[] = {
      {"negative fixed rows", [](TTestXGrid& g) { g.SetFixedRows(-1); }, "FixedRows<0"},
      {"negative fixed cols", [](TTestXGrid& g) { g.SetFixedCols(-1); }, "FixedCols<0"},
      {"fixed cols beyond count", [](TTestXGrid& g) { g.SetFixedCols(6); }, "FixedCols can't be > ColCount"},
      {"fixed rows beyond count", [](TTestXGrid& g) { g.SetFixedRows(6); }, "FixedRows can't be > RowCount"},
      {"col count with columns", [](TTestXGrid& g) { g.SetColCount(7); }, "Use Columns property to add/remove columns",
       [](TTestXGrid& g) { g.Columns()->Add(); }},
      {"column width index", [](TTestXGrid& g) { g.ColWidths(5); }, "Grid index out of range."},
      {"set column width index", [](TTestXGrid& g) { g.SetColWidths(-1, 10); }, "Grid index out of range."},
      {"row height index", [](TTestXGrid& g) { g.SetRowHeights(5, 10); }, "Grid index out of range."},
      {"cell rectangle", [](TTestXGrid& g) { g.CellRect(2, 9); }, "Grid index out of range."},
      {"col outside without outbound events",
       [](TTestXGrid& g) {
         // The flag is turned off inside the action because these two cases test what selecting a
         // cell outside the grid does without it.
         g.AllowOutboundEvents = false;
         g.SetCol(9);
       },
       "Grid index out of range."},
      {"row outside without outbound events",
       [](TTestXGrid& g) {
         g.AllowOutboundEvents = false;
         g.SetRow(-2);
       },
       "Grid index out of range."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestXGrid g(nullptr);
    // Runs before the snapshot, so what it changes, such as the column count after adding a
    // column, counts as the starting state and not as damage by the failed call.
    if (c.prepare) c.prepare(g);
    GridState before = stateOf(g);
    try {
      c.act(g);
      ADD_FAILURE() << "no exception";
    } catch (const xEGridException& e) {
      EXPECT_EQ(e.Message, c.message);
    }
    EXPECT_EQ(stateOf(g), before);
  }
}

TEST(XGridModel, FixedColsUpToTheCountAreAccepted) {
  TTestXGrid g(nullptr);
  // The limit itself is allowed: five fixed of five columns pass, while six are refused in the
  // table above. No scrollable column is left then.
  g.SetFixedCols(5);
  EXPECT_EQ(g.FixedCols(), 5);
}

TEST(XGridModel, EmptiedGridRemembersItsCounts) {
  TTestXGrid g(nullptr);
  g.SetRowCount(7);
  g.SetFixedRows(2);
  // No columns means no rows either: the row counts drop to 0 and the positions to -1, but the
  // former counts are kept for the next time the grid gets columns.
  g.SetColCount(0);
  EXPECT_EQ(stateOf(g).colCount, 0);
  EXPECT_EQ(g.RowCount(), 0);
  EXPECT_EQ(g.FixedRows(), 0);
  EXPECT_EQ(g.LeftCol(), -1);
  EXPECT_EQ(g.Selection(), Rect(-1, -1, -1, -1));
  // Only the columns are set, yet the 7 rows and 2 fixed rows come back from before. The first
  // scrolled row is therefore 2, right below the fixed ones.
  g.SetColCount(3);
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.RowCount(), 7);
  EXPECT_EQ(g.FixedRows(), 2);
  EXPECT_EQ(g.FixedCols(), 1);
  EXPECT_EQ(g.LeftCol(), 1);
  EXPECT_EQ(g.TopRow(), 2);
  // The fixed counts are limited by the new counts.
  g.SetFixedCols(3);
  // Three fixed columns are remembered, but the grid comes back with two, so the fixed count is
  // cut to 2.
  g.Clear();
  g.SetColCount(2);
  EXPECT_EQ(g.FixedCols(), 2);
}

TEST(XGridModel, DefaultColWidthDropsOwnWidthsUnlessColumnsAreStretched) {
  TTestXGrid g(nullptr);
  g.SetColWidths(2, 30);
  // Zero is a width of its own and not a mark for "unset"; the column reads 0 until the default is
  // set anew.
  g.SetColWidths(3, 0);
  EXPECT_EQ(g.ColWidths(2), 30);
  EXPECT_EQ(g.ColWidths(3), 0);
  EXPECT_EQ(g.ColCount(), 5);
  g.SetDefaultColWidth(80);
  EXPECT_EQ(g.ColWidths(2), 80);
  EXPECT_EQ(g.ColWidths(3), 80);
  g.SetColWidths(2, 30);
  // A negative width removes the column's own one, so it reads the default of 80 again.
  g.SetColWidths(1, -5);
  EXPECT_EQ(g.ColWidths(1), 80);
  // With columns stretched to fill the grid, a new default no longer overwrites the widths, so
  // column 2 must not become 90.
  g.SetAutoFillColumns(true);
  g.SetDefaultColWidth(90);
  EXPECT_NE(g.ColWidths(2), 90);
}

TEST(XGridModel, ColumnsFollowTheGridUntilSet) {
  TTestXGrid g(nullptr);
  g.SetDefaultColWidth(80);
  // The first column object replaces the plain count of five: one fixed column plus one object
  // makes two.
  TxGridColumn* c = g.Columns()->Add();
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(c->Width(), 80);
  EXPECT_FALSE(c->IsWidthStored());
  g.SetDefaultColWidth(90);
  EXPECT_EQ(c->Width(), 90);
  EXPECT_EQ(g.ColWidths(1), 90);
  // Setting a width equal to the current default does not count as a value to store.
  c->SetWidth(90);
  EXPECT_FALSE(c->IsWidthStored());
  // Read-only behaves differently from the width: once set it is stored, even with the value
  // false.
  c->SetReadOnly(false);
  EXPECT_TRUE(c->IsReadOnlyStored());
  EXPECT_EQ(c->Color(), clWindow);
  g.SetColor(clYellow);
  EXPECT_EQ(c->Color(), clYellow);
  EXPECT_EQ(c->Title()->Color(), clBtnFace);
  // No alignment was set on the column, so the centering comes from the checkbox style.
  c->SetButtonStyle(cbsxCheckboxColumn);
  EXPECT_EQ(c->Alignment(), taCenter);
  EXPECT_EQ(c->DisplayName(), "GridColumn");
  c->Title()->SetCaption("Name");
  EXPECT_EQ(c->DisplayName(), "Name");
  // Column 1 is the first with a column object; column 0 is fixed and has no title, although it
  // shares the title row.
  EXPECT_TRUE(g.IsColumnTitleCell(1, 0));
  EXPECT_FALSE(g.IsColumnTitleCell(0, 0));
  g.Columns()->Delete(0);
  EXPECT_EQ(g.ColCount(), 1);
}

TEST(XGridModel, InvisibleColumnKeepsItsWidthAndPlace) {
  TTestXGrid g(nullptr);
  TxGridColumn* a = g.Columns()->Add();
  g.Columns()->Add();
  a->SetWidth(50);
  a->SetSizePriority(3);
  // While hidden, the column reports width and priority as 0, but keeps the set values underneath.
  // It also keeps its grid index, so the count stays at 3 with a width of 0 at index 1.
  a->SetVisible(false);
  EXPECT_EQ(a->Width(), 0);
  EXPECT_EQ(a->SizePriority(), 0);
  EXPECT_EQ(a->StoredWidth(), 50);
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.ColWidths(1), 0);
  // A zero given while hidden must not replace the stored 50, otherwise the column would come back
  // without a width.
  a->SetWidth(0);
  a->SetVisible(true);
  EXPECT_EQ(a->Width(), 50);
  EXPECT_EQ(a->SizePriority(), 3);
}

TEST(XGridModel, MoveColumnChecksBothIndexes) {
  TTestXGrid g(nullptr);
  for (int i = 0; i < 3; ++i) g.Columns()->Add()->Title()->SetCaption(std::string(1, char('a' + i)));
  // The inner catch checks the message and throws again, because EXPECT_THROW needs to see the
  // exception itself. With three columns, valid indexes are 0 to 2.
  EXPECT_THROW(
      {
        try {
          g.Columns()->MoveColumn(0, 5);
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message, "ToIndex out of range");
          throw;
        }
      },
      Exception);
  EXPECT_THROW(g.Columns()->MoveColumn(3, 0), Exception);
  // The target is the index after the move: a, b, c becomes b, c, a.
  g.Columns()->MoveColumn(0, 2);
  EXPECT_EQ(g.Columns()->Items(2)->Title()->Caption(), "a");
  EXPECT_EQ(g.Columns()->Items(0)->Title()->Caption(), "b");
}

TEST(XGridModel, TitleFontFollowsTheGridFontUntilChanged) {
  TTestXGrid g(nullptr);
  TxGridColumn* c = g.Columns()->Add();
  // One change reaches the title font, the column's font and the column title's font, as none of
  // them has been changed on its own yet.
  g.Font()->SetSize(14);
  EXPECT_EQ(g.TitleFont()->Size(), 14);
  EXPECT_EQ(c->Font()->Size(), 14);
  EXPECT_EQ(c->Title()->Font()->Size(), 14);
  // Changing only the style already cuts the title font loose from the grid font. The later size 9
  // therefore does not arrive, and the 14 taken over earlier stays.
  g.TitleFont()->SetStyle(TFontStyles{fsBold});
  EXPECT_FALSE(g.IsTitleFontDefault());
  EXPECT_TRUE(c->Title()->Font()->Style().Contains(fsBold));
  g.Font()->SetSize(9);
  EXPECT_EQ(g.TitleFont()->Size(), 14);
}

TEST(XGridModel, ObjectTextHoldsOnlySetColumnAttributes) {
  TTestXGrid g(nullptr);
  g.SetName("Grid");
  g.SetDefaultColWidth(80);
  TxGridColumn* a = g.Columns()->Add();
  TxGridColumn* b = g.Columns()->Add();
  a->Title()->SetCaption("Code");
  b->SetWidth(120);
  // A hidden column reports width 0, but the text must hold the stored 120, or the width would be
  // lost on reading it back.
  b->SetVisible(false);
  std::string text = TObjectTextWriter().WriteComponent(&g, nullptr);
  // With column objects the widths belong to the columns, so the grid writes no list of its own.
  EXPECT_EQ(text.find("ColWidths"), std::string::npos) << text;
  EXPECT_EQ(text.find("RowHeights"), std::string::npos) << text;
  EXPECT_NE(text.find("Width = 120"), std::string::npos) << text;
  EXPECT_NE(text.find("Visible = False"), std::string::npos) << text;
  EXPECT_NE(text.find("Caption = 'Code'"), std::string::npos) << text;
  // These are searched as parts of words in the whole text, so a grid property such as one ending
  // in Color or Font would fail this too if it were written.
  for (const char* absent :
       {"Alignment", "Color", "Layout", "MinSize", "MaxSize", "ReadOnly", "SizePriority", "ValueChecked", "Font"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
  // The first column has no width of its own.
  EXPECT_EQ(text.find("      Width = "), text.find("      Width = 120")) << text;
}

TEST(XGridModel, OwnSizesAreStreamedAsWholeLists) {
  TTestXGrid g(nullptr);
  g.SetName("Grid");
  g.SetColWidths(2, 30);
  std::string text = TObjectTextWriter().WriteComponent(&g, nullptr);
  // One own width is enough to write all five, the others with the default 64, since a position in
  // the list stands for the column index.
  EXPECT_NE(text.find("ColWidths = (\n    64\n    64\n    30\n    64\n    64\n  )"), std::string::npos) << text;
  EXPECT_EQ(text.find("RowHeights"), std::string::npos) << text;
}

TEST(XGridModel, SizeListsOfAnInheritedGridAreWrittenWhereTheyDifferFromTheAncestor) {
  struct Case {
    const char* name;
    std::function<void(TTestXGrid&)> change;
    const char* written;
  };
  // Giving the width back leaves the grid without own widths, yet the list is written, since the
  // ancestor still has 30 there. A sixth row makes the height lists differ in length, though no
  // height was set.
  const Case cases[] = {
      {"same as the ancestor", [](TTestXGrid&) {}, ""},
      {"a width changed", [](TTestXGrid& g) { g.SetColWidths(2, 40); }, "ColWidths "},
      {"an own width given back to the default", [](TTestXGrid& g) { g.SetColWidths(2, -1); }, "ColWidths "},
      {"a row added", [](TTestXGrid& g) { g.SetRowCount(6); }, "RowHeights "},
      {"a height changed", [](TTestXGrid& g) { g.SetRowHeights(0, 9); }, "RowHeights "},
  };
  for (const Case& c : cases) {
    TTestXGrid ancestor(nullptr), grid(nullptr);
    // Both grids start with the same own width, so the first case shows that own sizes alone are
    // no reason to write when the ancestor has them too.
    for (TTestXGrid* g : {&ancestor, &grid}) g->SetColWidths(2, 30);
    c.change(grid);
    TWrittenNames filer;
    // Has to be set before the properties are defined, as the grid compares its lists with this
    // object.
    filer.Ancestor = &ancestor;
    grid.DefineProperties(&filer);
    EXPECT_EQ(filer.Names, c.written) << c.name;
  }
}

// C++ does not reach a descendant's override while a base constructor runs, so a grid that created
// its columns in its base constructor would fail here.
TEST(XGridModel, ColumnsComeFromTheDescendantsCreateColumns) {
  TGridWithOwnColumns g(nullptr);
  EXPECT_NE(dynamic_cast<TOwnColumns*>(g.Columns()), nullptr);
  g.Columns()->Add();
  EXPECT_EQ(g.ColCount(), 2);
}

TEST(XGridModel, AssignCopiesCountsSizesAndLooks) {
  TTestXGrid src(nullptr), dst(nullptr);
  // Every value set on the source differs from the defaults, so the target cannot match without a
  // copy.
  src.SetRowCount(8);
  src.SetFixedRows(2);
  src.SetRowHeights(3, 40);
  src.SetColWidths(1, 11);
  src.SetAlternateColor(clYellow);
  src.SetOptions(WithOption(src.Options(), xgoRowSelect));
  dst.Assign(&src);
  EXPECT_EQ(stateOf(dst), stateOf(src));
  EXPECT_EQ(dst.RowHeights(3), 40);
  EXPECT_EQ(dst.ColWidths(1), 11);
  EXPECT_EQ(dst.AlternateColor(), clYellow);
  EXPECT_TRUE(dst.Options().Contains(xgoRowSelect));
}

TEST(XGridModel, UpdateLockDefersVisualChange) {
  TGridOnForm f;
  TTestXGrid* g = f.Grid;
  int before = g->GCache_VisibleGrid().Right;
  g->BeginUpdate();
  g->SetDefaultColWidth(200);
  // The visible range is a cached value and still describes the old widths while the lock is held;
  // code reading it between the two calls sees the earlier layout.
  EXPECT_EQ(g->GCache_VisibleGrid().Right, before);
  g->EndUpdate();
  // Releasing the lock recomputes the range: with columns 200 wide, column 1 is the last one
  // visible.
  EXPECT_EQ(g->GCache_VisibleGrid().Right, 1);
}
