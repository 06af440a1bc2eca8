// The string grid as the user and programs drive it: the cursor by keys and
// clicks, editing a cell in place, sizing a column with the mouse, cell hints,
// sorting, comma-separated files (cross-read by Python's csv module) and the
// value list editor.
#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "platform/classes/string_list.h"
#include "platform/gui/form.h"
#include "platform/gui/in_place_editor.h"
#include "platform/gui/string_grid.h"
#include "platform/gui/value_list_editor.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {
// Receives the grid's events and records them in Log in the order they arrive, so a test can check
// both which events came and in what sequence.
class TGridSink : public TComponent {
 public:
  TGridSink() : TComponent(nullptr) {}
  std::vector<std::string> Log;
  bool Refuse = false;
  // The question is logged before the answer is given, so a refused cell leaves an "ask" with no
  // "sel" after it.
  void OnSelectCell(TObject*, int c, int r, bool& can) {
    Log.push_back("ask " + std::to_string(c) + "," + std::to_string(r));
    can = !Refuse;
  }
  void OnSelection(TObject*, int c, int r) { Log.push_back("sel " + std::to_string(c) + "," + std::to_string(r)); }
  // The brackets prove that the grid stores what the handler leaves in value and not what was
  // typed.
  void OnValidate(TObject*, int, int, std::string old, std::string& value) {
    Log.push_back("validate " + old + "->" + value);
    value = "[" + value + "]";
  }
  // The hint arrives filled in by the grid, and the handler puts the cell's position in front of
  // it.
  void OnHint(TObject*, int c, int r, std::string& hint) {
    hint = "cell " + std::to_string(c) + "," + std::to_string(r) + " " + hint;
  }
  // Empty on purpose: that a handler is attached at all is what changes how the grid paints.
  void OnPrepare(TObject*, int, int, TGridDrawState) {}
  // Compares the cells as numbers. The sign of the result gives the order, and zero means equal.
  void OnCompare(TObject* sender, int ac, int ar, int bc, int br, int& result) {
    auto* g = static_cast<TStringGrid*>(sender);
    result = std::stoi(g->Cells(ac, ar)) - std::stoi(g->Cells(bc, br));
  }
};

// Shows a form with a 5 by 5 grid whose cells hold "column:row". Deleting the form also frees the
// grid it owns. This happens in the destructor body, before the sink member is destroyed, so the
// event handlers stay valid as long as the grid lives.
struct Fixture {
  TForm* form = new TForm(nullptr);
  TStringGrid* grid = new TStringGrid(form);
  TGridSink sink;
  Fixture() {
    form->SetBounds(10, 10, 500, 300);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 400, 200);
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 5; ++r) grid->SetCells(c, r, std::to_string(c) + ":" + std::to_string(r));
    // The events are attached after the cells are filled, and the log is expected to be empty when
    // a test begins.
    grid->OnSelectCell = TOnSelectCellEvent::Of<&TGridSink::OnSelectCell>(&sink);
    grid->OnSelection = TOnSelectEvent::Of<&TGridSink::OnSelection>(&sink);
    form->Show();
    Settle();
  }
  ~Fixture() { delete form; }
  QWidget* widget() { return NativeWidget(grid); }
  // The middle of the cell in the grid's own coordinates, well away from borders where a press
  // could start sizing.
  QPoint centre(int c, int r) {
    TRect rect = grid->CellRect(c, r);
    return QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
  }
  // Sends the press straight to the given widget, so it doesn't depend on which window has the
  // focus. The text is what a typed character would carry; cursor keys leave it empty.
  void key(QWidget* w, int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    Settle();
  }
  TInPlaceEditor* editor() { return grid->Editor(); }
};
}  // namespace

TEST(StringGrid, KeysAndClicksMoveTheCursorAskingSelectCellFirst) {
  Fixture f;
  // Row 0 and column 0 are fixed, so the cursor starts at the first cell after them.
  EXPECT_EQ(f.grid->Col(), 1);
  EXPECT_EQ(f.grid->Row(), 1);
  f.key(f.widget(), Qt::Key_Right);
  f.key(f.widget(), Qt::Key_Down);
  EXPECT_EQ(f.grid->Col(), 2);
  EXPECT_EQ(f.grid->Row(), 2);
  QTest::mouseClick(f.widget(), Qt::LeftButton, {}, f.centre(4, 3));
  EXPECT_EQ(f.grid->Col(), 4);
  EXPECT_EQ(f.grid->Row(), 3);
  // Each move asks once and then reports once. The click goes from 2,2 to 4,3 in a single step,
  // without visiting the cells between.
  EXPECT_EQ(f.sink.Log, (std::vector<std::string>{"ask 2,1", "sel 2,1", "ask 2,2", "sel 2,2", "ask 4,3", "sel 4,3"}));

  // A refused cell keeps the cursor where it is; fixed cells are never chosen.
  f.sink.Log.clear();
  f.sink.Refuse = true;
  f.key(f.widget(), Qt::Key_Left);
  QTest::mouseClick(f.widget(), Qt::LeftButton, {}, f.centre(0, 0));
  EXPECT_EQ(f.grid->Col(), 4);
  EXPECT_EQ(f.grid->Row(), 3);
  // The key asked for 3,3 and was refused, so no selection follows. The click on the fixed cell
  // didn't even ask.
  EXPECT_EQ(f.sink.Log, std::vector<std::string>{"ask 3,3"});
  // The right edge holds the cursor.
  f.sink.Refuse = false;
  f.key(f.widget(), Qt::Key_Right);
  EXPECT_EQ(f.grid->Col(), 4);
}

// Without drawing routines the cells' backgrounds are filled in runs ahead of
// the cells; a routine that changes nothing (which makes every cell fill its
// own) must give the same pixels, whatever is selected, fixed, scrolled,
// sized or coloured.
TEST(StringGrid, CellsFilledInRunsLookAsCellsFilledOneByOne) {
  // Each look is a name for the failure message and a function that sets up the grid. Add a case
  // here when the painting gains another option that affects the background.
  const std::pair<const char*, std::function<void(TStringGrid*)>> looks[] = {
      {"plain", [](TStringGrid*) {}},
      {"range selected",
       [](TStringGrid* g) {
         g->SetOptions(g->Options() + TGridOptions{goRangeSelect, goDrawFocusSelected});
         g->SetSelection(TGridRect{1, 2, 3, 4});
       }},
      {"row selected, in the background colour",
       [](TStringGrid* g) {
         g->SetOptions(g->Options() + TGridOptions{goRowSelect});
         g->SelectedColor = clWindow;
       }},
      {"fixed, scrolled and sized",
       [](TStringGrid* g) {
         g->SetFixedCols(2);
         g->SetFixedRows(2);
         g->SetTopRow(4);
         g->SetLeftCol(3);
         // A width of 0 hides the column, so a run of cells has to cope with one that takes no
         // room.
         g->SetColWidths(3, 0);
         g->SetColWidths(4, 20);
         g->SetRowHeights(5, 40);
       }},
      {"coloured, thick lines",
       [](TStringGrid* g) {
         g->SetFixedColor(clYellow);
         g->SetColor(clAqua);
         g->GridLineColor = clRed;
         g->SetGridLineWidth(2);
       }},
  };
  for (const auto& [name, look] : looks) {
    QImage shots[2];
    // The first pass paints in runs, the second cell by cell. Each pass builds a fresh fixture, so
    // no state carries over from one picture to the other.
    for (int way = 0; way < 2; ++way) {
      Fixture f;
      f.grid->SetColCount(12);
      f.grid->SetRowCount(20);
      // Every third row gets a short Cyrillic text and the others one that is too long, so
      // clipping at the cell's edge is compared as well.
      for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 20; ++r) f.grid->SetCells(c, r, r % 3 ? "a text wider than the cell" : "Привет");
      // The look comes after the row and column counts, since its scroll positions and sizes refer
      // to the larger grid.
      look(f.grid);
      if (way == 1) f.grid->OnPrepareCanvas = TOnPrepareCanvasEvent::Of<&TGridSink::OnPrepare>(&f.sink);
      f.grid->SetFocus();
      Settle();
      shots[way] = f.widget()->grab().toImage();
    }
    // The comparison covers the whole image, so a single differing pixel fails the look.
    EXPECT_TRUE(shots[0] == shots[1]) << name;
  }
}

TEST(StringGrid, TypingEditsTheCursorCellAndValidationHasTheLastWord) {
  Fixture f;
  f.grid->SetOptions(f.grid->Options() + TGridOptions{goEditing});
  f.grid->OnValidateEntry = TValidateEntryEvent::Of<&TGridSink::OnValidate>(&f.sink);
  // Typing a character opens the editor with that character in place of the old text, so the
  // result is "xyz" and not "1:1xyz".
  f.key(f.widget(), Qt::Key_X, "x");
  ASSERT_NE(f.editor(), nullptr);
  EXPECT_TRUE(f.grid->EditorMode());
  QWidget* editor = NativeWidget(f.editor());
  // The remaining keys go to the editor's own native widget, because the grid's widget no longer
  // takes the typing.
  QTest::keyClicks(editor, "yz");
  f.key(editor, Qt::Key_Return);
  EXPECT_FALSE(f.grid->EditorMode());
  EXPECT_EQ(f.grid->Cells(1, 1), "[xyz]");
  // The handler gets the cell's text from before the edit along with the new one.
  EXPECT_EQ(f.sink.Log.back(), "validate 1:1->xyz");

  // F2 edits the text as it is; Escape keeps it.
  f.key(f.widget(), Qt::Key_F2);
  ASSERT_NE(f.editor(), nullptr);
  EXPECT_EQ(f.editor()->Text(), "[xyz]");
  QTest::keyClicks(NativeWidget(f.editor()), "gone");
  f.key(NativeWidget(f.editor()), Qt::Key_Escape);
  // Had Escape stored the text, the handler would have added a second pair of brackets.
  EXPECT_EQ(f.grid->Cells(1, 1), "[xyz]");
}

TEST(StringGrid, DraggingATitleBorderSizesTheColumn) {
  Fixture f;
  f.grid->SetOptions(f.grid->Options() + TGridOptions{goColSizing});
  const TRect title = f.grid->CellRect(1, 0);
  // The press lands one pixel inside the title's right edge, and the release is 30 pixels further
  // right, from Right - 1 to Right + 29. Height 5 keeps both in the title row.
  const QPoint from(title.Right - 1, 5), to(title.Right + 29, 5);
  QTest::mousePress(f.widget(), Qt::LeftButton, {}, from);
  QTest::mouseMove(f.widget(), to);
  QTest::mouseRelease(f.widget(), Qt::LeftButton, {}, to);
  // Columns start at 64 wide. The dragged one takes the full 30, and its neighbour keeps its width
  // and moves along.
  EXPECT_EQ(f.grid->ColWidths(1), 64 + 30);
  EXPECT_EQ(f.grid->ColWidths(2), 64);
  EXPECT_EQ(f.grid->CellRect(2, 1).Left, f.grid->CellRect(1, 1).Right);
}

TEST(StringGrid, TheHintOfTheCellUnderTheMouseComesFromOnGetCellHint) {
  Fixture f;
  // The test sets up all three: the grid option, ShowHint on the control, and the event that words
  // the hint.
  f.grid->SetOptions(f.grid->Options() + TGridOptions{goCellHints});
  f.grid->SetShowHint(true);
  f.grid->OnGetCellHint = TGetCellHintEvent::Of<&TGridSink::OnHint>(&f.sink);
  QTest::mouseMove(f.widget(), f.centre(2, 3));
  Settle();
  // "2:3" is the cell's own text, which the grid offers as the hint before the handler adds to it.
  EXPECT_EQ(f.widget()->toolTip().toStdString(), "cell 2,3 2:3");
}

TEST(StringGrid, SortingFollowsOnCompareCellsAndCarriesWholeRows) {
  Fixture f;
  // These numbers sort differently as text and as numbers, so the two passes can't be confused.
  const int keys[] = {30, 4, 200, 17};
  for (int r = 1; r < 5; ++r) {
    f.grid->SetCells(1, r, std::to_string(keys[r - 1]));
    // The second column repeats the key, so a sort that moved cells of one column alone would show
    // up there.
    f.grid->SetCells(2, r, "row" + std::to_string(keys[r - 1]));
  }
  // Without the event the texts compare: "17" < "200" < "30" < "4".
  f.grid->SortColRow(true, 1);
  // The title "1:0" stays on top: the fixed row takes no part in the sort.
  EXPECT_EQ(f.grid->Cols(1)->Text(), "1:0\n17\n200\n30\n4\n");
  f.grid->OnCompareCells = TOnCompareCells::Of<&TGridSink::OnCompare>(&f.sink);
  f.grid->SortColRow(true, 1);
  EXPECT_EQ(f.grid->Cols(1)->Text(), "1:0\n4\n17\n30\n200\n");
  EXPECT_EQ(f.grid->Cols(2)->Text(), "2:0\nrow4\nrow17\nrow30\nrow200\n");
}

TEST(StringGrid, ColumnsAndRowsAreListsBoundToTheCells) {
  Fixture f;
  // The list is a view of row 2 and not a copy, so Put below changes the grid itself.
  TStrings* row = f.grid->Rows(2);
  EXPECT_EQ(row->Count(), 5);
  EXPECT_EQ(row->Get(3), "3:2");
  row->Put(3, "changed");
  EXPECT_EQ(f.grid->Cells(3, 2), "changed");
  TStringList wide;
  wide.SetText("a\nb\nc\nd\ne\nf\ng\n");
  // Seven lines don't fit into five columns, so the grid widens to hold them.
  f.grid->SetRows(0, &wide);
  EXPECT_EQ(f.grid->ColCount(), 7);
  EXPECT_EQ(f.grid->Cells(6, 0), "g");
  // The columns after the deleted one move left, so "g" goes from 6 to 5.
  f.grid->DeleteCol(0);
  EXPECT_EQ(f.grid->Cells(0, 0), "b");
  EXPECT_EQ(f.grid->Cells(5, 0), "g");
  f.grid->DeleteRow(0);
  // With the old first column and row both gone, the cell that started at 1,1 is now at 0,0.
  EXPECT_EQ(f.grid->Cells(0, 0), "1:1");
}

TEST(StringGrid, CsvFilesRoundTripAndReadLikePythonsCsvModule) {
  TTempFolder temp;
  Fixture f;
  f.grid->SetColCount(3);
  f.grid->SetRowCount(4);
  // These three cells hold what CSV has to quote: the separator, the quote itself and a line
  // break.
  f.grid->SetCells(0, 1, "a,b");
  f.grid->SetCells(1, 1, "say \"hi\"");
  f.grid->SetCells(2, 1, "two\nlines");
  // An empty first field must come back as an empty string and not shift the others.
  f.grid->SetCells(0, 3, "");
  const std::string file = temp.File("cells.csv");
  f.grid->SaveToCSVFile(file);
  // newline="" leaves line breaks to the csv module, so the one inside a quoted cell survives.
  // repr prints each row with its breaks escaped, which keeps one row on one line.
  const std::string python = RunCommand(
      "python3 -c 'import csv,sys\nfor row in csv.reader(open(sys.argv[1], newline=\"\")): print(repr(row))' " + file);
  EXPECT_EQ(
      python,
      "['0:0', '1:0', '2:0']\n['a,b', 'say \"hi\"', 'two\\nlines']\n['0:2', '1:2', '2:2']\n['', '1:3', '2:3']\n");

  TStringGrid copy(nullptr);
  copy.LoadFromCSVFile(file);
  EXPECT_EQ(copy.RowCount(), 4);
  // The rows are cut from 5 to the file's 4, but the 5 columns stay although the file has 3.
  EXPECT_EQ(copy.ColCount(), 5);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(copy.Cells(c, r), f.grid->Cells(c, r)) << c << "," << r;
}

TEST(StringGrid, CsvWithoutTitlesStartsBelowTheFixedRowAndSkipsEmptyLines) {
  TTempFolder temp;
  // The input mixes an empty line, a quoted separator and both kinds of line ending.
  temp.Write("plain.csv", "x;y\n\n\"1;2\";3\r\n");
  TStringGrid grid(nullptr);
  grid.LoadFromCSVFile(temp.File("plain.csv"), ';', false);
  // One fixed row plus the two lines that aren't empty.
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cells(0, 0), "");
  // The row has five columns, so three empty lines follow the two values read.
  EXPECT_EQ(grid.Rows(1)->Text(), "x\ny\n\n\n\n");
  EXPECT_EQ(grid.Cells(0, 2), "1;2");
  EXPECT_EQ(grid.Cells(1, 2), "3");

  // What is saved without titles leaves the title row out.
  grid.SaveToCSVFile(temp.File("out.csv"), ';', false);
  // All five columns are written, which gives the trailing separators, and "1;2" is quoted again
  // because it contains the separator.
  EXPECT_EQ(ReadFileBytes(temp.File("out.csv")), "x;y;;;\n\"1;2\";3;;;\n");
}

TEST(StringGrid, AnUnreadableCsvFileRaisesAndChangesNothing) {
  TTempFolder temp;
  TStringGrid grid(nullptr);
  grid.SetCells(1, 1, "kept");
  // The kind of exception is left open. What counts is that the file is opened before the cells or
  // the row count are touched.
  EXPECT_ANY_THROW(grid.LoadFromCSVFile(temp.File("missing.csv")));
  EXPECT_EQ(grid.Cells(1, 1), "kept");
  EXPECT_EQ(grid.RowCount(), 5);
}

TEST(ValueListEditor, KeysValuesAndTheirRows) {
  TValueListEditor editor(nullptr);
  // The title row and one empty row, which stays even when there are no entries.
  EXPECT_EQ(editor.RowCount(), 2);
  // Without fixed columns the key column is the first one shown.
  EXPECT_EQ(editor.CellRect(0, 1).Left, 0);
  EXPECT_TRUE(editor.IsEmptyRow(1));
  // The empty row is for display and doesn't count as an entry.
  EXPECT_EQ(editor.Strings()->Count(), 0);
  // The first entry takes the empty row; later ones are appended.
  EXPECT_EQ(editor.InsertRow("Name", "Ann", true), 1);
  EXPECT_EQ(editor.InsertRow("City", "Oslo", true), 2);
  // Setting a value for an unknown key appends a row for it.
  editor.SetValues("Zip", "0150");
  EXPECT_EQ(editor.RowCount(), 4);
  // Keys are found without regard to case.
  EXPECT_EQ(editor.Values("city"), "Oslo");
  EXPECT_EQ(editor.Keys(3), "Zip");
  EXPECT_EQ(editor.Strings()->Text(), "Name=Ann\nCity=Oslo\nZip=0150\n");
  // Starts at a value that neither call below should leave, so the test shows that FindRow sets it
  // on success and on failure.
  int row = 7;
  EXPECT_TRUE(editor.FindRow("ZIP", row));
  EXPECT_EQ(row, 3);
  EXPECT_FALSE(editor.FindRow("Country", row));
  EXPECT_EQ(row, -1);
  EXPECT_EQ(editor.Cells(0, 0), "");
  // Reading the title cell just before must not have added an entry.
  EXPECT_EQ(editor.Strings()->Count(), 3);
  editor.Strings()->Delete(1);
  // Deleting a string removes the whole entry, and the order of the others holds.
  EXPECT_EQ(editor.Strings()->Text(), "Name=Ann\nZip=0150\n");
  editor.Clear();
  EXPECT_EQ(editor.RowCount(), 2);
  EXPECT_EQ(editor.Strings()->Count(), 0);
}

// 200 rows in a grid 400 pixels high get a vertical scroll bar beside the
// cells (none across: the columns fit); the bar moves the rows shown, its end
// shows the last row wholly, and the keyboard moves the bar with the rows.
TEST(StringGrid, ScrollBarsAppearWhenTheCellsNeedMoreRoomAndScrollTheRows) {
  Fixture f;
  f.grid->SetBounds(0, 0, 400, 280);
  Settle();
  // Finds the visible scroll bars, horizontal first and vertical second, with null for one that
  // isn't shown. It searches afresh on each call because bars come and go with the grid's size.
  auto bars = [&] {
    std::pair<QScrollBar*, QScrollBar*> found{nullptr, nullptr};
    for (QScrollBar* b : f.widget()->findChildren<QScrollBar*>())
      if (b->isVisible()) (b->orientation() == Qt::Horizontal ? found.first : found.second) = b;
    return found;
  };
  // Five columns of 64 take 320 of the 400 pixels, and five rows fit the height, so neither bar is
  // needed.
  EXPECT_EQ(bars().first, nullptr);
  EXPECT_EQ(bars().second, nullptr);
  f.grid->SetRowCount(200);
  Settle();
  auto [across, down] = bars();
  EXPECT_EQ(across, nullptr);
  ASSERT_NE(down, nullptr);
  // QRect's right() is the last pixel inside, so a bar flush with the edge ends at width - 1.
  EXPECT_EQ(down->geometry().right(), f.widget()->width() - 1);
  EXPECT_EQ(f.grid->ClientWidth(), 400 - WindowScrollBarSize);
  down->setValue(down->maximum());
  Settle();
  TRect last = f.grid->CellRect(1, 199);
  // An empty rectangle would mean the last row isn't shown. The next check adds that its bottom
  // isn't cut off.
  EXPECT_GT(last.Bottom, last.Top);
  EXPECT_LE(last.Bottom, f.grid->ClientHeight());
  down->setValue(0);
  Settle();
  // Position 0 shows row 1 at the top, the first one below the fixed row.
  EXPECT_EQ(f.grid->TopRow(), 1);
  // Down the rows by key: the bar follows.
  f.grid->SetRow(150);
  Settle();
  EXPECT_GT(down->value(), 0);
  // Wide columns add the other bar; ssNone shows none.
  f.grid->SetDefaultColWidth(150);
  Settle();
  // Five columns of 150 need 750 pixels, more than the grid's 400.
  EXPECT_NE(bars().first, nullptr);
  f.grid->SetScrollBars(ssNone);
  Settle();
  EXPECT_EQ(bars().first, nullptr);
  EXPECT_EQ(bars().second, nullptr);
  // Without bars the cells get back the room the vertical one took.
  EXPECT_EQ(f.grid->ClientWidth(), 400);
}
