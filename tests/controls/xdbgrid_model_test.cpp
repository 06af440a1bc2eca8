// The data grid's model over TxDbf tables and the memory and buffered
// datasets: defaults and the option mapping, form text, automatic columns,
// the data link, row heights, column widths and marked records.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "dbf/xdbf.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_list.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_numeric.h"
#include "platform/db/field_string.h"
#include "platform/gui/actions.h"
#include "platform/gui/panel.h"
#include "tests/controls/dbgrid_test_support.h"
#include "tests/support/fixtures.h"
#include "platform/db/row_store_dataset.h"

namespace {
// Lists field names in collection order. The collection leaves out the indicator, so with the
// indicator shown, item i here stands in grid column i + 1.
std::vector<std::string> fieldNames(TCustomXDBGrid& Grid) {
  std::vector<std::string> names;
  for (int i = 0; i < Grid.Columns()->Count(); ++i) names.push_back(Grid.Columns()->Items(i)->FieldName());
  return names;
}

// The three datasets the grid is tried on, by name.
struct TPeopleSource {
  // Goes into SCOPED_TRACE, so a failure inside a loop over the sources tells which dataset it
  // came from.
  const char* Name;
  // A plain function pointer, so the makers cannot capture. The folder comes from the caller,
  // which declares it before the dataset so that it is destroyed after it.
  std::unique_ptr<TDataSet> (*Make)(TTempFolder& Folder);
};
// The order matters: MarkedRowsSortedOnlyForBufferedDatasets picks entries 0, 2 and 3 by index.
// The two TxDbf lambdas spell out their return type because MakePeopleTable gives a pointer to
// TxDbf, and a lambda converts to the Make pointer only when its return type is the same.
const TPeopleSource peopleSources[] = {
    {"TxDbf 866", [](TTempFolder& f) -> std::unique_ptr<TDataSet> { return MakePeopleTable(f, 101, SomePeople); }},
    {"TxDbf 1251", [](TTempFolder& f) -> std::unique_ptr<TDataSet> { return MakePeopleTable(f, 201, SomePeople); }},
    {"memory", [](TTempFolder&) { return MakePeopleMemory(SomePeople); }},
    {"buffered", [](TTempFolder&) { return MakePeopleBuffered(SomePeople); }},
};
}  // namespace

TEST(XDBGridModel, NewGridDefaults) {
  TTestXDBGrid g(nullptr);
  EXPECT_EQ(g.Options().Bits, 0x1060C7Fu);
  // The grid and its engine base each have an Options set with its own type. The qualified call
  // reaches the base's set, which the derived Options() hides.
  EXPECT_EQ(g.TCustomXGrid::Options().Bits, 0x806AFu);
  EXPECT_EQ(g.SelectedColor(), TColor(0xF0CAA6));
  EXPECT_EQ(g.AutoAdvance, aaRightDown);
  EXPECT_EQ(g.Scrollbars(), ssBoth);
  EXPECT_EQ(g.OptionsExtra(), (TxDbGridExtraOptions{dgeAutoColumns, dgeCheckboxColumn}));
  EXPECT_EQ(g.DragDx, 5);
  EXPECT_EQ(g.xStyle(), TxGridStyle::xgsNormal);
  EXPECT_EQ(g.xLineColor(), clBtnShadow);
  EXPECT_EQ(g.MidleLineColor(), TColor(0xC0C0C0));
  EXPECT_EQ(g.SelectedFontColor, TColor(0x800000));
  EXPECT_TRUE(g.DrawMidleLine() && g.AutoSort && g.ThumbTrack && g.UserAutoFilter);
  EXPECT_FALSE(g.DoubleRowHeight());
  EXPECT_EQ(g.FixedCols(), 1);
  EXPECT_EQ(g.FixedRows(), 1);
  EXPECT_EQ(g.EditingColumn, -1);
  // This placeholder is the name shown while the link has no dataset.
  EXPECT_EQ(g.DataLink()->DataSetName(), "[???]");
}

// Checks both directions of the mapping: what the grid's own set becomes after SetOptions, and
// what arrives in the engine's set. A set passed to SetOptions may come back changed, because row
// selection wins over editing.
TEST(XDBGridModel, OptionMapping) {
  TTestXDBGrid g(nullptr);
  TxDbGridOptions o = g.Options();
  o.Include(xdgRowSelect);
  o.Include(xdgAlwaysShowEditor);
  g.SetOptions(o);
  // Neither editor option outlives row selection: xdgEditing, which was not touched here, is
  // dropped, and so is the xdgAlwaysShowEditor included just above.
  EXPECT_FALSE(g.Options().Contains(xdgEditing));
  EXPECT_FALSE(g.Options().Contains(xdgAlwaysShowEditor));
  EXPECT_TRUE(g.TCustomXGrid::Options().Contains(xgoRowSelect));
  EXPECT_TRUE(g.TCustomXGrid::Options().Contains(xgoRelaxedRowSelect));
  EXPECT_FALSE(g.TCustomXGrid::Options().Contains(xgoEditing));

  // Each switch reaches its engine option and leaves the engine's own ones alone.
  struct Case {
    TxDBGridOption Ours;
    TxGridOption Engine;
  };
  for (Case c : {Case{xdgRowLines, xgoHorzLine}, Case{xdgColLines, xgoVertLine}, Case{xdgColumnResize, xgoColSizing},
                 Case{xdgColumnMove, xgoColMoving}, Case{xdgTabs, xgoTabs}, Case{xdgRowHighLight, xgoRowHightLight},
                 Case{xdgCellHints, xgoCellHints}, Case{xdgCellEllipsis, xgoCellEllipsis},
                 Case{xdgHeaderHotTracking, xgoHeaderHotTracking}}) {
    // A new grid for each case keeps one flipped option from influencing the next.
    TTestXDBGrid h(nullptr);
    TxDbGridOptions flipped = h.Options();
    // Flipping, rather than setting, makes each case a real change whatever the option's default
    // is.
    if (flipped.Contains(c.Ours)) flipped.Exclude(c.Ours);
    else flipped.Include(c.Ours);
    h.SetOptions(flipped);
    // The ordinal in the message tells which pair failed, since the loop has no trace of its own.
    EXPECT_EQ(h.TCustomXGrid::Options().Contains(c.Engine), flipped.Contains(c.Ours)) << int(c.Ours);
    EXPECT_TRUE(h.TCustomXGrid::Options().Contains(xgoSmoothScroll));
    EXPECT_TRUE(h.TCustomXGrid::Options().Contains(xgoDrawFocusSelected));
  }

  TTestXDBGrid t(nullptr);
  TxDbGridOptions noTitles = t.Options();
  // Titles take the fixed row and the indicator takes the fixed column, so dropping both leaves no
  // fixed cells. Including the indicator again brings back its column alone.
  noTitles.Exclude(xdgTitles);
  noTitles.Exclude(xdgIndicator);
  t.SetOptions(noTitles);
  EXPECT_EQ(t.FixedRows(), 0);
  EXPECT_EQ(t.FixedCols(), 0);
  noTitles.Include(xdgIndicator);
  t.SetOptions(noTitles);
  EXPECT_EQ(t.FixedCols(), 1);
  // A fixed column count below the indicator is refused.
  t.SetFixedCols(0);
  EXPECT_EQ(t.FixedCols(), 1);
}

TEST(XDBGridModel, OptionsSurviveObjectTextEvenAtTheDeclaredDefault) {
  struct Case {
    std::uint32_t Bits;
    bool Written;
  };
  // Only the value a new grid starts with, 0x1060C7F, is left out of the text. Bit 13 is clear in
  // it, so the third case differs by that single bit and has to be written.
  for (Case c : {Case{0x1CFF, true}, Case{0x1060C7F, false}, Case{0x1060C7F | (1u << 13), true}}) {
    TxDBGrid g(nullptr);
    g.SetName("Grid");
    g.SetOptions(TxDbGridOptions::FromOrdinal(c.Bits));
    std::string text = TObjectTextWriter().WriteComponent(&g, nullptr);
    EXPECT_EQ(text.find("  Options = ") != std::string::npos, c.Written) << text;
    std::unique_ptr<TComponent> read(TObjectTextReader().ReadRootComponent(text));
    auto* back = dynamic_cast<TxDBGrid*>(read.get());
    ASSERT_NE(back, nullptr);
    // Holds for the omitted value too: with no Options line to read, the grid keeps what its
    // constructor set.
    EXPECT_EQ(back->Options().Bits, c.Bits) << text;
  }
}

// Writes a new grid, reads it back and writes it again. The second text must equal the first, so
// nothing that reading sets up, such as the indicator's width, may turn into a stored property.
TEST(XDBGridModel, AFreshAndAReadGridStoreTheSameWithoutTheIndicatorWidth) {
  TxDBGrid fresh(nullptr);
  fresh.SetName("Grid");
  const std::string text = TObjectTextWriter().WriteComponent(&fresh, nullptr);
  EXPECT_EQ(text.find("ColWidths"), std::string::npos) << text;
  std::unique_ptr<TComponent> read(TObjectTextReader().ReadRootComponent(text));
  auto* back = dynamic_cast<TxDBGrid*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ColWidths(0), indicatorWidth);
  EXPECT_EQ(TObjectTextWriter().WriteComponent(back, nullptr), text);
}

TEST(XDBGridModel, AutomaticColumnsFollowTheFieldsOfEachDataset) {
  for (const TPeopleSource& source : peopleSources) {
    SCOPED_TRACE(source.Name);
    TTempFolder folder;
    std::unique_ptr<TDataSet> data = source.Make(folder);
    // Hidden before the grid is attached, so the automatic columns are built with the field
    // already invisible. It still gets a column, only with width 0, and the later columns keep
    // their indexes.
    data->FieldByName("QTY")->SetVisible(false);
    TDBGridOnForm f(data.get());
    TTestXDBGrid& g = *f.Grid;
    EXPECT_EQ(fieldNames(g), (std::vector<std::string>{"NAME", "QTY", "ACTIVE"}));
    EXPECT_TRUE(g.Columns()->Items(0)->IsAutomaticColumn());
    // Three fields plus the indicator column; the row count below likewise adds the title row to
    // the records.
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.RowCount(), 1 + int(SomePeople.size()));
    EXPECT_EQ(g.ColWidths(2), 0);  // the invisible field's column
    EXPECT_EQ(g.ColWidths(0), 12);
    EXPECT_EQ(g.Columns()->Items(0)->Title()->Caption(), "NAME");
    EXPECT_EQ(g.DataLink()->DataSetName(), data->Name());

    // A Boolean field is a centred check-box column with its own checked values.
    TxColumn* active = g.Columns()->Items(2);
    // The first argument is a grid column: item 2 of the collection is column 3, after the
    // indicator.
    EXPECT_EQ(g.ColumnEditorStyle(3, active->Field()), cbsxCheckboxColumn);
    EXPECT_EQ(active->Alignment(), taCenter);
    EXPECT_EQ(active->ValueChecked(), "-1");
    EXPECT_EQ(active->ValueUnchecked(), "0");
    // NAME is not Boolean and keeps the general checked value "1" instead of "-1".
    EXPECT_EQ(g.Columns()->Items(0)->ValueChecked(), "1");

    // The first column added by hand replaces the automatic ones.
    TxColumn* own = g.Columns()->Add();
    own->SetFieldName("ACTIVE");
    EXPECT_EQ(fieldNames(g), (std::vector<std::string>{"ACTIVE"}));
    EXPECT_EQ(g.ColCount(), 2);
    EXPECT_EQ(own->Field(), data->FieldByName("ACTIVE"));
  }
}

// Follows one table through moving, closing, reopening and detaching, first with automatic columns
// and then with one set by hand. The automatic ones go and come back with the dataset, while the
// other only loses and regains its field.
TEST(XDBGridModel, TheDataLinkLaysOutRowsAndFollowsTheDataset) {
  TTempFolder folder;
  std::unique_ptr<TxDbf> table = MakePeopleTable(folder, 201, SomePeople);
  table->SetName("People");
  TDBGridOnForm f(table.get(), 400, 300);
  TTestXDBGrid& g = *f.Grid;
  EXPECT_EQ(g.Row(), 1);
  table->MoveBy(3);
  // ActiveRecord counts from 0 and the title is row 0, hence the 1. After MoveBy(3) from the first
  // record the active record is 3 and the row is 4.
  EXPECT_EQ(g.Row(), 1 + g.DataLink()->ActiveRecord());
  EXPECT_EQ(g.Row(), 4);
  EXPECT_EQ(g.DataLink()->DataSetName(), "People");

  table->Close();
  EXPECT_EQ(g.Columns()->Count(), 0);
  // Closing does not detach the dataset, so its name is still known. Only removing it from the
  // source, at the end of the test, brings the placeholder back.
  EXPECT_EQ(g.DataLink()->DataSetName(), "People");
  // Without columns or records the grid keeps one data row and one data column beside the fixed
  // ones, so it never shrinks to fixed cells alone.
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.ColCount(), 2);
  table->Open();
  EXPECT_EQ(g.Columns()->Count(), 3);
  EXPECT_EQ(g.RowCount(), 1 + int(SomePeople.size()));

  // Columns set by hand stay and unlink while the dataset is closed.
  TxColumn* name = g.Columns()->Add();
  name->SetFieldName("NAME");
  table->Close();
  EXPECT_EQ(g.Columns()->Count(), 1);
  EXPECT_EQ(name->Field(), nullptr);
  // With no field to ask, the caption comes from the stored field name.
  EXPECT_EQ(name->Title()->Caption(), "NAME");
  table->Open();
  EXPECT_EQ(name->Field(), table->FieldByName("NAME"));

  f.Source->SetDataSet(nullptr);
  EXPECT_EQ(g.DataLink()->DataSetName(), "[???]");
}

// The data link holds as many records as rows are painted whole: with the
// default heights the client height div the row height, less the title row;
// with a horizontal scroll bar, a taller title row and a taller data row, the
// rows that fit; the active record stays among them.
TEST(XDBGridModel, TheDataLinkHoldsTheRecordsOfThePaintedRows) {
  TTempFolder folder;
  auto table = MakeLedgerTable(folder, 40);
  TDBGridOnForm f(table.get(), 500, 400);
  TTestXDBGrid& g = *f.Grid;
  const int row = g.DefaultRowHeight();
  // The title has the default height here, so it costs exactly one row.
  EXPECT_EQ(g.DataLink()->RecordCount(), 400 / row - 1);
  g.SetScrollbars(ssAutoBoth);
  // Five columns are meant to be wider than the 500-pixel form, so that the automatic horizontal
  // bar appears and takes height from the rows. The assertion after the shot makes sure it did.
  for (int i = 0; i < 5; ++i) g.Columns()->Add()->SetFieldName(i % 2 ? "NAME" : "PRICE");
  f.Shot();
  ASSERT_TRUE(g.ScrollBarInfo(sbHorizontal).Visible);
  g.SetRowHeights(0, 2 * row);
  g.SetRowHeights(1, row + 11);
  g.LayoutChanged();
  f.Shot();
  // Takes the double title and the taller first data row off the client height, counts the default
  // rows in the rest, and adds 1 for the taller row itself. With a row of 20 and a client height
  // of 380: (380 - 40 - 31) / 20 = 15, plus 1 is 16.
  const int whole = (g.ClientHeight() - 2 * row - (row + 11)) / row + 1;
  EXPECT_EQ(g.DataLink()->RecordCount(), whole);
  EXPECT_EQ(g.VisibleRowCount(), whole);
  // Goes further than the link's buffer reaches, so the buffer has to scroll. The active record
  // must then be an index inside it, not the distance moved.
  table->MoveBy(whole + 5);
  f.Shot();
  EXPECT_LT(g.DataLink()->ActiveRecord(), whole);
  EXPECT_EQ(g.Row(), 1 + g.DataLink()->ActiveRecord());
}

TEST(XDBGridModel, DoubleRowHeightFollowsSecondLineFields) {
  TTempFolder folder;
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TTestXDBGrid& g = *f.Grid;
  int single = g.DefaultRowHeight();
  // The increment is added to the single line first and doubled with it later: 17 becomes 21, and
  // then 42 rather than 38.
  g.SetIncRowHight(4);
  EXPECT_EQ(g.DefaultRowHeight(), single + 4);
  TxColumn* column = g.Columns()->Add();
  column->SetFieldName("NAME");
  column->SetxFieldName("QTY");
  EXPECT_TRUE(g.DoubleRowHeight());
  EXPECT_EQ(g.DefaultRowHeight(), 2 * (single + 4));
  EXPECT_EQ(column->xField(), data->FieldByName("QTY"));
  EXPECT_EQ(column->Title()->xCaption(), "QTY");
  // Clearing the second-line field does not bring the single height back; the grid stays in double
  // height.
  column->SetxFieldName("");
  EXPECT_TRUE(g.DoubleRowHeight());
  EXPECT_EQ(g.DefaultRowHeight(), 2 * (single + 4));
}

TEST(XDBGridModel, PercentWidthsShareTheClientWidth) {
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get(), 500, 200);
  TTestXDBGrid& g = *f.Grid;
  // Without a border the client width is exactly the form's 500 pixels, which the expected widths
  // below are reckoned from.
  g.SetBorderStyle(bsNone);
  Settle();
  ASSERT_EQ(g.ClientWidth(), 500);
  // The three columns are set up inside one update, so the widths are checked for the complete set
  // and not for a half-built one.
  g.Columns()->BeginUpdate();
  int prc[] = {30, 0, 50};
  const char* names[] = {"NAME", "QTY", "ACTIVE"};
  for (int i = 0; i < 3; ++i) {
    TxColumn* c = g.Columns()->Add();
    c->SetFieldName(names[i]);
    c->SetPrcWidth(prc[i]);
  }
  g.Columns()->Items(1)->SetWidth(77);
  g.Columns()->EndUpdate();
  // 30 percent of the full 500, with the indicator not taken off first.
  EXPECT_EQ(g.ColWidths(1), 150);
  EXPECT_EQ(g.ColWidths(2), 77);
  // The last column does not get 50 percent, which would be 250. The figure equals 500 less the
  // 12-pixel indicator and the 150 of the first column; the 77 of the column without a percentage
  // is not taken off.
  EXPECT_EQ(g.ColWidths(3), 338);
  // Above 100 percent is taken as it is for a column that is not the last.
  g.Columns()->Items(1)->SetPrcWidth(150);
  EXPECT_EQ(g.ColWidths(2), 750);
}

TEST(XDBGridModel, SortedFieldAndSelection) {
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TTestXDBGrid& g = *f.Grid;
  EXPECT_EQ(g.SortedField(), "");
  TxColumn* a = g.Columns()->Add();
  a->SetFieldName("NAME");
  TxColumn* b = g.Columns()->Add();
  b->SetFieldName("QTY");
  b->SetxFieldName("ACTIVE");
  // The x setter marks the second-line field as sorted, so SortedField names ACTIVE and not the
  // column's first field, QTY.
  b->SetxSorted(soxDescending);
  EXPECT_EQ(g.SortedField(), "ACTIVE");
  a->SetSorted(soxAscending);
  EXPECT_EQ(g.SortedField(), "NAME");
  g.Columns()->ResetSorted();
  EXPECT_EQ(g.SortedField(), "");

  // Counts collection items from 0, so 1 is the second column, not the first data column of the
  // grid.
  g.SetSelectedIndex(1);
  EXPECT_EQ(g.SelectedColumn(), b);
  EXPECT_EQ(g.SelectedField(), data->FieldByName("QTY"));
  // In a two-line cell the cursor position decides which of the column's two fields counts as
  // selected.
  g.CellCursorPos = ccpBottom;
  EXPECT_EQ(g.SelectedField(), data->FieldByName("ACTIVE"));
  g.CellCursorPos = ccpTop;
  g.SetSelectedField(data->FieldByName("NAME"));
  EXPECT_EQ(g.SelectedIndex(), 0);
}

TEST(XDBGridModel, MarkedRowsSortedOnlyForBufferedDatasets) {
  TTestXDBGrid lone(nullptr);
  try {
    lone.MarkedRows()->SetCurrentRowSelected(true);
    // Reached only if the call above did not throw. It records the failure and lets the rest of
    // the test run.
    ADD_FAILURE() << "no error without a dataset";
  } catch (const EInvalidGridOperation& e) {
    EXPECT_EQ(std::string(e.Message), "Dataset Inactive");
  }

  struct Case {
    int Source;
    bool Sorted;
  };
  for (Case c : {Case{0, false}, Case{2, false}, Case{3, true}}) {
    SCOPED_TRACE(peopleSources[c.Source].Name);
    TTempFolder folder;
    std::unique_ptr<TDataSet> data = peopleSources[c.Source].Make(folder);
    TDBGridOnForm f(data.get());
    TxBookmarkList* marks = f.Grid->MarkedRows();
    data->First();
    marks->SetCurrentRowSelected(true);
    // Marking the same record twice must not add a second entry.
    marks->SetCurrentRowSelected(true);
    EXPECT_EQ(marks->Count(), 1);
    EXPECT_EQ(marks->KeptSorted(), c.Sorted);
    // Taken while the dataset is on the first record, to find that record's place in the list once
    // a second one is marked.
    TBookmark first = data->GetBookmark();
    data->MoveBy(3);
    EXPECT_FALSE(marks->CurrentRowSelected());
    // Unmarking a record that is not marked must leave the other mark alone.
    marks->SetCurrentRowSelected(false);
    EXPECT_EQ(marks->Count(), 1);
    marks->SetCurrentRowSelected(true);
    EXPECT_TRUE(marks->CurrentRowSelected());
    ASSERT_EQ(marks->Count(), 2);
    // Sorted lists keep record order; the others put the newest first.
    EXPECT_EQ(marks->Items(c.Sorted ? 0 : 1), first);
    data->First();
    marks->SetCurrentRowSelected(false);
    EXPECT_EQ(marks->Count(), 1);
    data->Close();
    // Closing the dataset empties the list, so no bookmark outlives the records it points to.
    EXPECT_EQ(marks->Count(), 0);
  }
}

TEST(XDBGridModel, MarkedRowsGoWhenMultiselectIsSwitchedOff) {
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TxDbGridOptions o = f.Grid->Options();
  o.Include(xdgMultiselect);
  f.Grid->SetOptions(o);
  // The mark has to exist before the option goes, otherwise the count of 0 at the end would prove
  // nothing.
  f.Grid->MarkedRows()->SetCurrentRowSelected(true);
  o.Exclude(xdgMultiselect);
  f.Grid->SetOptions(o);
  EXPECT_EQ(f.Grid->MarkedRows()->Count(), 0);
}

TEST(XDBGridModel, ImageMapsRefuseLinesWithoutAnIntegerIndex) {
  TTestXDBGrid g(nullptr);
  TxColumn* c = g.Columns()->Add();
  TStringList lines;
  lines.Add("1=0");
  lines.Add("Да=x2");
  try {
    c->SetImagesIndexes(&lines);
    ADD_FAILURE() << "accepted";
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.Message).find("line 2 \"Да=x2\""), std::string::npos) << e.Message;
  }
  EXPECT_EQ(c->ImagesIndexes()->Count(), 0);
  lines.Delete(1);
  c->SetxImagesIndexes(&lines);
  EXPECT_EQ(c->xImagesIndexes()->Values("1"), "0");

  // A form that holds such a line still loads, with the line as it was.
  TxDBGrid stored(nullptr);
  stored.SetName("Grid");
  // Adding straight to the column's list goes round the check in SetImagesIndexes, which is how
  // the bad line gets into the stored text.
  stored.Columns()->Add()->ImagesIndexes()->Add("Да=x2");
  std::string text = TObjectTextWriter().WriteComponent(&stored, nullptr);
  std::unique_ptr<TComponent> read(TObjectTextReader().ReadRootComponent(text));
  auto* back = dynamic_cast<TxDBGrid*>(read.get());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Columns()->Count(), 1) << text;
  EXPECT_EQ(back->Columns()->Items(0)->ImagesIndexes()->Values("Да"), "x2") << text;
}

TEST(XDBGridModel, ColumnAssignCopiesTheFirstLineOnly) {
  TTestXDBGrid g(nullptr);
  TxColumn* a = g.Columns()->Add();
  TxColumn* b = g.Columns()->Add();
  a->SetFieldName("NAME");
  a->SetDisplayFormat("0.00");
  a->SetxFieldName("QTY");
  a->SetPrcWidth(40);
  // Gives the target a second-line field of its own, so that a copied QTY would show.
  b->SetxFieldName("ACTIVE");
  b->Assign(a);
  EXPECT_EQ(b->FieldName(), "NAME");
  EXPECT_EQ(b->DisplayFormat(), "0.00");
  EXPECT_EQ(b->xFieldName(), "ACTIVE");
  // The source's 40 percent is not copied either; the target stays at 0.
  EXPECT_EQ(b->PrcWidth(), 0);
}

TEST(XDBGridModel, FixtureTablesShowOneColumnPerField) {
  for (const char* name : {"dbf/cp1251.dbf", "dbf/dbase_03.dbf"}) {
    const std::string file = FixtureFile(name);
    if (file.empty()) {
      // A missing fixture is only reported, and the loop goes on to the next one without failing
      // the test.
      std::printf("fixture %s is not there; skipped\n", name);
      continue;
    }
    TxDbf table;
    table.SetTableName(file);
    // Set before Open, so that the shared fixture is opened for reading only.
    table.ReadOnly = true;
    table.Open();
    TDBGridOnForm f(&table);
    EXPECT_EQ(f.Grid->Columns()->Count(), table.Fields()->Count()) << name;
    EXPECT_EQ(f.Grid->ColCount(), 1 + table.Fields()->Count()) << name;
    f.Shot();
    // Painting reads other records through the link and must leave the table on the first one.
    EXPECT_EQ(table.RecNo(), 1) << name;
  }
}

TEST(XDBGridModel, LookupPickListsLeaveTheLookupDatasetAsItWas) {
  TTempFolder folder;
  std::unique_ptr<TxDbf> people = MakePeopleTable(folder, 101, SomePeople);
  TRowStoreDataSet orders;
  AddOrderFields(orders, people.get());
  orders.Open();
  TDBGridOnForm f(&orders);
  TxColumn* column = f.Grid->Columns()->Add();
  column->SetFieldName("WHO");
  std::vector<std::string> names;
  for (const TPerson& p : SomePeople) names.push_back(p.Name);
  // Asks the column again at each call, so the second comparison tests what the column offers
  // after the lookup table was closed.
  auto pickList = [&] {
    std::vector<std::string> items;
    TStrings* list = column->PickList();
    for (int i = 0; i < list->Count(); ++i) items.push_back(list->Get(i));
    return items;
  };

  // Moves off the first record, because a fill that simply ended on the first one would otherwise
  // go unnoticed.
  people->MoveBy(2);
  EXPECT_EQ(pickList(), names);
  EXPECT_EQ(people->FieldByName("NAME")->AsString(), SomePeople[2].Name);
  // Any disabling of controls during the fill must be undone by the time the list is returned.
  EXPECT_FALSE(people->ControlsDisabled());

  people->Close();
  EXPECT_EQ(pickList(), names);
  // The full list must be available with the lookup table closed, and getting it must not leave
  // the table open.
  EXPECT_FALSE(people->Active());
}

TEST(XDBGridModel, ExtraOptionsAndReferencesToOtherComponents) {
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TTestXDBGrid& g = *f.Grid;
  TField* active = data->FieldByName("ACTIVE");
  g.SetOptionsExtra(TxDbGridExtraOptions{dgeAutoColumns});
  EXPECT_EQ(g.ColumnEditorStyle(3, active), cbsxAuto);
  // Without dgeAutoColumns the automatic columns are removed at once; setting the option again
  // rebuilds them.
  g.SetOptionsExtra(TxDbGridExtraOptions{});
  EXPECT_EQ(g.Columns()->Count(), 0);
  g.SetOptionsExtra(TxDbGridExtraOptions{dgeAutoColumns, dgeCheckboxColumn});
  EXPECT_EQ(fieldNames(g), (std::vector<std::string>{"NAME", "QTY", "ACTIVE"}));
  EXPECT_EQ(g.ColumnEditorStyle(3, active), cbsxCheckboxColumn);

  // Actions and the info panel are forgotten when they go.
  auto* insert = new TAction(f.Form.get());
  auto* remove = new TAction(f.Form.get());
  auto* panel = new TPanel(f.Form.get());
  g.SetInsertAction(insert);
  g.SetDeleteAction(remove);
  g.SetLocateInfoPanel(panel);
  // Deletes two of the three while the grid still refers to them. The grid must clear those
  // references itself and keep the third.
  delete insert;
  delete panel;
  EXPECT_EQ(g.InsertAction(), nullptr);
  EXPECT_EQ(g.LocateInfoPanel(), nullptr);
  EXPECT_EQ(g.DeleteAction(), remove);
  g.SetDeleteAction(nullptr);
  EXPECT_EQ(g.DeleteAction(), nullptr);
}

TEST(XDBGridModel, MeasuredWidthsUntilTheUserSizesAColumn) {
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TTestXDBGrid& g = *f.Grid;
  TxDbGridOptions o = g.Options();
  o.Exclude(xdgAutoSizeColumns);
  g.SetOptions(o);
  // NAME is 20 characters wide, wider than its title.
  EXPECT_EQ(g.ColWidths(1), 20 * g.AverageCharWidth(g.Canvas()));

  struct TSized : TObject {
    int Calls = 0;
    void Notify(TObject*) { ++Calls; }
  } sized;
  g.OnColumnSized = TNotifyEvent::Of<&TSized::Notify>(&sized);
  g.SetColWidths(1, 123);
  // Stands in for the user finishing a drag of the border of grid column 1. This step hands the
  // width to the column, fires OnColumnSized and ends the default widths.
  g.HeaderSized(true, 1);
  EXPECT_EQ(sized.Calls, 1);
  EXPECT_EQ(g.Columns()->Items(0)->Width(), 123);
  EXPECT_FALSE(g.DefaultColumnWidths());
  o.Include(xdgAutoSizeColumns);
  g.SetOptions(o);
  // With automatic sizing on, 50 percent would normally set the width, but a width chosen by the
  // user stays until the source changes.
  g.Columns()->Items(0)->SetPrcWidth(50);
  EXPECT_EQ(g.ColWidths(1), 123);
  // A new source gives the columns their default widths again.
  f.Source->SetDataSet(nullptr);
  f.Source->SetDataSet(data.get());
  EXPECT_TRUE(g.DefaultColumnWidths());
}
