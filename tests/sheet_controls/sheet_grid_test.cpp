/*
 * Drives a worksheet grid and the controls linked to its workbook source without a user, then
 * reads back the sheet, the sizes or the pixels. Most tests write to the sheet directly, so they
 * must call NotifyCellsChanged, refresh the column widths or row heights they changed, and let
 * events settle before grabbing an image. Grid calls take the column first and count the headers
 * as column 0 and row 0, while sheet calls take the row first and start at the first real cell.
 * Grid cell (2, 4) is therefore sheet cell (3, 1), which is B4.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "controls/sheet_controls.h"
#include "controls/sheet_grid.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/keys.h"

namespace {

// Qt widgets need an application object, so one is made before the first test and deleted after
// the last. The new object is reached through the global Application, which is why the pointer is
// not kept here.
class SheetGridEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { new TApplication(nullptr); }
  void TearDown() override { delete Application; }
};
// The variable exists only so that its initializer registers the environment before the tests run.
// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new SheetGridEnvironment);

// Handling one event can post another, hence several rounds. Deferred deletions are sent by hand
// because Qt's processEvents leaves them queued.
void settle() {
  for (int i = 0; i < 3; ++i) {
    Application->ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The grid's protected editing and sizing steps, as the editor and the mouse drive them.
class TOpenGrid : public TsWorksheetGrid {
 public:
  using TsWorksheetGrid::GetCells;
  using TsWorksheetGrid::GetEditText;
  using TsWorksheetGrid::HeaderSized;
  using TsWorksheetGrid::SetEditText;
  using TsWorksheetGrid::TsWorksheetGrid;
};

struct TGridForm {
  // Form must stay the first member: the initializers of Source and Grid below use it as their
  // owner.
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TsWorkbookSource* Source = new TsWorkbookSource(Form.get());
  TOpenGrid* Grid = new TOpenGrid(Form.get());
  TGridForm() {
    Form->SetBounds(10, 10, 500, 400);
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 480, 380);
    // No native frame: pixel checks read the grab at the grid's own coordinates.
    Grid->SetBorderStyle(bsNone);
    Grid->SetWorkbookSource(Source);
    Form->Show();
    settle();
  }
  // Asks the source each time, because loading a workbook or picking a tab changes the current
  // sheet and a kept reference would point to the old one.
  TsWorksheet& Sheet() { return *Source->Worksheet(); }
};

TEST(SheetGrid, EditingWritesTypedValues) {
  TGridForm f;
  const struct {
    const char* Typed;
    TCellContentType Kind;
    const char* Shown;
  } cases[] = {{"12.5", cctNumber, "12.5"},
               {"hello", cctUTF8String, "hello"},
               {"=B2*2", cctFormula, "25"},
               {"TRUE", cctBool, "TRUE"},
               {"10%", cctNumber, "10.00%"}};
  // The cases fill B2 to B6 in order, and the order matters: the formula lands in B4 and doubles
  // the 12.5 that the first case put in B2, giving 25.
  int row = 2;
  for (const auto& c : cases) {
    f.Grid->SetEditText(2, row, c.Typed);
    f.Grid->EditingDone();
    const TsCell* cell = f.Sheet().FindCell(std::uint32_t(row - 1), 1);
    ASSERT_NE(cell, nullptr) << c.Typed;
    EXPECT_EQ(cell->ContentType, c.Kind) << c.Typed;
    EXPECT_EQ(f.Sheet().ReadAsText(cell), c.Shown) << c.Typed;
    ++row;
  }
  // The editor starts from the formula, not its value.
  EXPECT_EQ(f.Grid->GetEditText(2, 4), "=B2*2");
  // Header cells are not the sheet's.
  f.Grid->SetEditText(0, 2, "x");
  f.Grid->EditingDone();
  // Still the five cells of the cases, so the edit in the header column added none.
  EXPECT_EQ(f.Sheet().GetCellCount(), 5u);
}

TEST(SheetGrid, SizesFollowTheSheetAndZoom) {
  TGridForm f;
  f.Sheet().WriteColWidth(2, 20);
  f.Sheet().WriteRowHeight(3, 2);
  f.Sheet().WriteUTF8Text(150, 30, "far");
  f.Source->NotifyCellsChanged();
  f.Grid->UpdateColWidths();
  f.Grid->UpdateRowHeights();
  // Sheet column 2 and row 3 are grid column 3 and row 4; grid column 2 and row 2 keep the default
  // sizes to compare with.
  const int wide = f.Grid->ColWidths(3), normal = f.Grid->ColWidths(2), tall = f.Grid->RowHeights(4);
  EXPECT_NEAR(double(wide) / normal, 20.0 / f.Sheet().DefaultColWidth, 0.05);
  EXPECT_NEAR(double(tall) / f.Grid->RowHeights(2), 2, 0.1);
  // The far cell is sheet row 150, so grid row 151, which needs at least 152 rows with the header;
  // likewise column 30 needs 32 columns.
  EXPECT_GE(f.Grid->RowCount(), 152);
  EXPECT_GE(f.Grid->ColCount(), 32);
  EXPECT_EQ(f.Grid->GetCells(31, 151), "far");
  EXPECT_EQ(f.Grid->GetCells(3, 0), "C");
  EXPECT_EQ(f.Grid->GetCells(0, 4), "4");

  f.Grid->SetZoomFactor(2);
  EXPECT_NEAR(f.Grid->ColWidths(3), 2 * wide, 1);
  // A column sized with the mouse goes back to the sheet in characters.
  f.Grid->SetZoomFactor(1);
  // Half the pixels of a 20-character column should come back as about 10 characters. The zoom is
  // 1 again because wide was measured at that zoom.
  f.Grid->SetColWidths(3, wide / 2);
  f.Grid->HeaderSized(true, 3);
  EXPECT_NEAR(f.Sheet().GetColWidth(2), 10, 0.2);
}

TEST(SheetGrid, PaintsBackgroundAndBorders) {
  TGridForm f;
  f.Sheet().WriteBackgroundColor(1, 1, 0x0000FF);
  f.Sheet().WriteBorders(3, 3, {cbSouth});
  f.Sheet().WriteBorderStyle(3, 3, cbSouth, lsThick, 0xFF0000);
  f.Source->NotifyCellsChanged();
  settle();
  const QImage shot = dynamic_cast<QWidget*>(f.Grid->Handle())->grab().toImage();
  const TRect filled = f.Grid->CellRect(2, 2);
  const QColor inside = shot.pixelColor((filled.Left + filled.Right) / 2, (filled.Top + filled.Bottom) / 2);
  // Sheet colors keep red in the low byte, so 0x0000FF paints red here and the border's 0xFF0000
  // paints blue.
  EXPECT_EQ(inside, QColor(255, 0, 0));
  const TRect bordered = f.Grid->CellRect(4, 4);
  const QColor line = shot.pixelColor((bordered.Left + bordered.Right) / 2, bordered.Bottom - 2);
  EXPECT_EQ(line, QColor(0, 0, 255));
}

// Turned text stands in the upper part of a tall cell, where text laid out
// along the bottom leaves the cell empty.
TEST(SheetGrid, PaintsTurnedText) {
  TGridForm f;
  // Both cells get the same text and font, and only the second is turned, so the first serves as
  // the control.
  for (std::uint32_t col : {1u, 2u}) {
    f.Sheet().WriteUTF8Text(1, col, "WWWWWWWW");
    f.Sheet().WriteFont(1, col, "DejaVu Sans", 12, {fssBold}, scBlack);
  }
  f.Sheet().WriteTextRotation(1, 2, rt90DegreeCounterClockwiseRotation);
  f.Sheet().WriteRowHeight(1, 8);
  f.Source->NotifyCellsChanged();
  f.Grid->UpdateRowHeights();
  settle();
  const QImage shot = dynamic_cast<QWidget*>(f.Grid->Handle())->grab().toImage();
  // Counts dark pixels in the upper half of a cell in the second grid row, staying two pixels off
  // its edges so that lines there do not count.
  auto darkInUpperHalf = [&](int ACol) {
    const TRect r = f.Grid->CellRect(ACol, 2);
    int dark = 0;
    for (int y = r.Top + 2; y < (r.Top + r.Bottom) / 2; ++y)
      for (int x = r.Left + 2; x < r.Right - 2; ++x) dark += shot.pixelColor(x, y).lightness() < 100;
    return dark;
  };
  EXPECT_EQ(darkInUpperHalf(2), 0);
  EXPECT_GT(darkInUpperHalf(3), 20);
}

// A number wider than its column shows whole in a shorter form (or as
// "###"), never with its leading digits cut off; text stands inside the
// cell's padding, so the dots of "Ё" show.
TEST(SheetGrid, NumbersAreNeverCutAndTextKeepsInsideTheCell) {
  TGridForm f;
  f.Sheet().WriteColWidth(0, 6);
  f.Sheet().WriteNumber(0, 0, 1234567890123.0);
  f.Sheet().WriteNumber(1, 0, 1234567890123.0, nfFixed, 2);
  f.Sheet().WriteNumber(2, 0, 42);
  f.Sheet().WriteUTF8Text(3, 1, "ЁЁЁ");
  f.Sheet().WriteUTF8Text(4, 1, "ЕЕЕ");
  f.Source->NotifyCellsChanged();
  f.Grid->UpdateColWidths();
  settle();
  const QImage shot = dynamic_cast<QWidget*>(f.Grid->Handle())->grab().toImage();
  // Counts dark pixels in the part of the cell within the given bounds. The cell's last pixel row
  // and column are left out, so a line drawn there is not taken for text.
  auto dark = [&](const TRect& r, int AFromX, int AToX, int AFromY, int AToY) {
    int count = 0;
    for (int y = std::max(r.Top, AFromY); y < std::min(r.Bottom - 1, AToY); ++y)
      for (int x = std::max(r.Left, AFromX); x < std::min(r.Right - 1, AToX); ++x)
        count += shot.pixelColor(x, y).lightness() < 128;
    return count;
  };
  for (int row : {1, 2}) {
    const TRect r = f.Grid->CellRect(1, row);
    SCOPED_TRACE(row);
    EXPECT_GT(dark(r, r.Left, r.Right, r.Top, r.Bottom), 10) << "nothing shown";
    // Cut digits would run into the padding on the left.
    EXPECT_EQ(dark(r, r.Left, r.Left + 3, r.Top, r.Bottom), 0);
  }
  const TRect plain = f.Grid->CellRect(1, 3);
  EXPECT_GT(dark(plain, plain.Left, plain.Right, plain.Top, plain.Bottom), 10);
  // The two texts differ only in the dots, so the difference in dark pixels is the dots alone.
  // Three letters with two dots each make six dots, hence at least 6 pixels.
  const TRect dotted = f.Grid->CellRect(2, 4), undotted = f.Grid->CellRect(2, 5);
  const int dots = dark(dotted, dotted.Left, dotted.Right, dotted.Top, dotted.Bottom) -
                   dark(undotted, undotted.Left, undotted.Right, undotted.Top, undotted.Bottom);
  EXPECT_GE(dots, 6) << "the dots of Ё are cut";
}

TEST(SheetControls, LinkedControlsFollowTheSource) {
  TGridForm f;
  auto* tabs = new TsWorkbookTabControl(f.Form.get());
  auto* edit = new TsCellEdit(f.Form.get());
  auto* indicator = new TsCellIndicator(f.Form.get());
  auto* inspector = new TsSpreadsheetInspector(f.Form.get());
  for (TWinControl* c : std::initializer_list<TWinControl*>{tabs, edit, indicator, inspector})
    c->SetParent(f.Form.get());
  tabs->SetWorkbookSource(f.Source);
  edit->SetWorkbookSource(f.Source);
  indicator->SetWorkbookSource(f.Source);
  inspector->SetWorkbookSource(f.Source);

  auto* book = new TsWorkbook;
  book->AddWorksheet("Первый")->WriteFormula(2, 1, "1+1");
  book->AddWorksheet("Второй");
  f.Source->LoadFromWorkbook(book);
  EXPECT_EQ(tabs->Tabs()->Count(), 2);
  EXPECT_EQ(tabs->Tabs()->Get(1), "Второй");
  // Sheet cell (2, 1) is B3, or grid column 2 and row 3. The edit shows its formula while the
  // inspector lists the computed value.
  f.Source->SelectCell(2, 1);
  EXPECT_EQ(indicator->Text(), "B3");
  EXPECT_EQ(edit->Text(), "=1+1");
  EXPECT_EQ(f.Grid->Col(), 2);
  EXPECT_EQ(f.Grid->Row(), 3);
  EXPECT_NE(inspector->Strings()->IndexOf("Value=2"), -1);

  edit->SetText("7");
  edit->EditingDone();
  EXPECT_EQ(f.Sheet().ReadAsNumber(2, 1), 7);
  indicator->SetText("C5");
  indicator->EditingDone();
  EXPECT_EQ(f.Sheet().ActiveCellRow(), 4u);
  tabs->SelectTab(1);
  EXPECT_EQ(f.Source->Worksheet()->Name(), "Второй");
  EXPECT_EQ(tabs->TabIndex(), 1);
  // A tab the user picks selects its sheet; Enter ends typing in the edits.
  tabs->SetTabIndex(0);
  EXPECT_EQ(f.Source->Worksheet()->Name(), "Первый");
  EXPECT_EQ(tabs->TabIndex(), 0);
  // The key is passed by reference: a control that handles it sets it to 0, and one that does not
  // leaves it as it was.
  Word key = VK_RETURN;
  indicator->SetText("B2");
  indicator->DoKeyDown(key, TShiftState{});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(f.Sheet().ActiveCellRow(), 1u);
  key = VK_RETURN;
  edit->SetText("42");
  edit->DoKeyDown(key, TShiftState{});
  // The edit writes to the active cell, which the indicator has just moved to B2.
  EXPECT_EQ(f.Sheet().ReadAsNumber(1, 1), 42);
  key = VK_RETURN;
  edit->DoKeyDown(key, TShiftState{ssCtrl});  // a new line, not the end of typing
  EXPECT_EQ(key, VK_RETURN);

  // Controls forget a source freed before them.
  delete f.Source;
  // From here f.Sheet() must not be called, since f.Source still holds the freed address. The grid
  // itself still has a worksheet to answer with.
  EXPECT_EQ(edit->WorkbookSource(), nullptr);
  EXPECT_EQ(f.Grid->WorkbookSource(), nullptr);
  EXPECT_NE(f.Grid->Worksheet(), nullptr);
}

}  // namespace
