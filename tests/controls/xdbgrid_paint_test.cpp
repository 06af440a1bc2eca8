// Painting of the data grid, checked on the pixels of its window: cell lines
// of both styles, the middle line, check boxes, field images, the indicator
// glyphs, the focus frame, highlight rules and an empty dataset; and the
// dataset's current record, which painting never moves.
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <memory>

#include "dbf/xdbf.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/gui/application.h"
#include "platform/gui/image_list.h"
#include "tests/controls/dbgrid_test_support.h"

namespace {
TColor rgb(TColor c) { return TColor(ColorToRGB(c)); }

int midY(const TRect& r) { return (r.Top + r.Bottom) / 2; }

// The pixels of a rectangle of the shot, row by row.
std::vector<TColor> region(const QImage& Shot, const TRect& R) {
  std::vector<TColor> pixels;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) pixels.push_back(PixelAt(Shot, x, y));
  return pixels;
}

int countOf(const QImage& Shot, const TRect& R, TColor Color) {
  int n = 0;
  for (TColor c : region(Shot, R)) n += c == Color ? 1 : 0;
  return n;
}

// The people plus a record whose NAME and ACTIVE are null and one whose NAME is the word "null".
std::unique_ptr<TDataSet> peopleWithNulls() {
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  data->Append();
  data->FieldByName("QTY")->SetAsInteger(5);
  data->Post();
  data->Append();
  data->FieldByName("NAME")->SetAsString("null");
  data->Post();
  data->First();
  return data;
}

struct TRaiser : TObject {
  int Calls = 0, Errors = 0;
  void Draw(TObject*, const TRect&, int, TObject*, TxGridDrawState) {
    ++Calls;
    throw Exception("drawing failed");
  }
  void Failed(TObject*, TObject*) { ++Errors; }
};

struct TStates : TObject {
  TCheckBoxState Forced = cbChecked;
  void Force(TObject*, TObject*, TCheckBoxState& State) { State = Forced; }
};

void addColumn(TCustomXDBGrid& Grid, const char* Field, const char* Second = nullptr) {
  TxColumn* c = Grid.Columns()->Add();
  c->SetFieldName(Field);
  if (Second) c->SetxFieldName(Second);
  c->SetWidth(90);
}
}  // namespace

TEST(XDBGridPaint, PaintingLeavesTheCurrentRecordWhereItWas) {
  TTempFolder folder;
  std::unique_ptr<TDataSet> sources[] = {MakePeopleTable(folder, 101, SomePeople), MakePeopleMemory(SomePeople)};
  for (auto& data : sources) {
    SCOPED_TRACE(data->ClassName());
    TDBGridOnForm f(data.get(), 400, 300);
    data->MoveBy(2);
    f.Shot();
    EXPECT_EQ(data->FieldByName("NAME")->AsString(), SomePeople[2].Name);
    EXPECT_EQ(f.Grid->DataLink()->ActiveRecord(), 2);

    TRaiser raiser;
    f.Grid->OnDrawColumnCell = TxDrawColumnCellEvent::Of<&TRaiser::Draw>(&raiser);
    Application->OnException = TExceptionEvent::Of<&TRaiser::Failed>(&raiser);
    f.Grid->Invalidate();
    f.Shot();
    Application->OnException.Clear();
    f.Grid->OnDrawColumnCell.Clear();
    EXPECT_GT(raiser.Calls, 0);
    EXPECT_GT(raiser.Errors, 0);
    EXPECT_EQ(f.Grid->DataLink()->ActiveRecord(), 2);
    // An edit after the failed paint reaches the record the dataset is on.
    data->Edit();
    data->FieldByName("QTY")->SetAsInteger(99);
    data->Post();
    data->First();
    data->MoveBy(2);
    EXPECT_EQ(data->FieldByName("QTY")->AsInteger(), 99);
    EXPECT_EQ(data->FieldByName("NAME")->AsString(), SomePeople[2].Name);
  }
}

TEST(XDBGridPaint, OwnAndEngineCellLines) {
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TColor line = RGBToColor(200, 30, 30);
  f.Grid->SetxLineColor(line);
  QImage shot = f.Shot();
  TRect r = f.Grid->CellRect(2, 3);
  EXPECT_EQ(PixelAt(shot, r.Left + 1, midY(r)), line);
  EXPECT_EQ(PixelAt(shot, r.Left, midY(r)), rgb(clWindow));
  EXPECT_EQ(PixelAt(shot, r.Right - 1, midY(r)), line);
  EXPECT_EQ(PixelAt(shot, r.Left + 20, r.Bottom - 1), line);

  f.Grid->SetxStyle(TxGridStyle::xgsClassic);
  shot = f.Shot();
  EXPECT_EQ(PixelAt(shot, r.Right - 1, midY(r)), rgb(f.Grid->GridLineColor()));
  EXPECT_EQ(PixelAt(shot, r.Left + 1, midY(r)), rgb(clWindow));
  EXPECT_EQ(countOf(shot, f.Grid->CellRect(2, 3), line), 0);
}

TEST(XDBGridPaint, MiddleLineOfTwoLineCellsIsWhiteWhenSelected) {
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get(), 400, 300);
  addColumn(*f.Grid, "NAME", "QTY");
  QImage shot = f.Shot();
  TRect current = f.Grid->CellRect(1, 1), other = f.Grid->CellRect(1, 2);
  int mid = (current.Top + current.Bottom) / 2;
  EXPECT_EQ(PixelAt(shot, current.Right - 5, mid - 1), rgb(clWhite));
  int otherMid = (other.Top + other.Bottom) / 2;
  EXPECT_EQ(PixelAt(shot, other.Right - 5, otherMid - 1), TColor(0xC0C0C0));
  f.Grid->SetDrawMidleLine(false);
  shot = f.Shot();
  EXPECT_EQ(PixelAt(shot, other.Right - 5, otherMid - 1), rgb(clWindow));
}

TEST(XDBGridPaint, CheckBoxesShowTheFieldState) {
  std::unique_ptr<TDataSet> data = peopleWithNulls();
  TDBGridOnForm f(data.get(), 400, 300);
  QImage shot = f.Shot();
  auto box = [&](int aRow) {
    TRect r = f.Grid->CellRect(3, aRow);
    return region(shot, Rect(r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 2));
  };
  // Rows 2 and 4 are False, 3 and 5 True (row 1 is current), 6 null.
  EXPECT_EQ(box(2), box(4));
  EXPECT_EQ(box(3), box(5));
  EXPECT_NE(box(2), box(3));
  EXPECT_NE(box(6), box(2));
  EXPECT_NE(box(6), box(3));
  EXPECT_EQ(f.Grid->FieldCheckBoxState(f.Grid->Columns()->Items(2), nullptr), cbGrayed);

  // The null record shows the grayed box; the handler may change any state.
  std::vector<TColor> nullBox = box(6), trueBox = box(3);
  TStates states;
  f.Grid->OnUserCheckboxState = TxDbGridCheckboxStateEvent::Of<&TStates::Force>(&states);
  for (TCheckBoxState forced : {cbGrayed, cbChecked}) {
    states.Forced = forced;
    f.Grid->Invalidate();
    shot = f.Shot();
    EXPECT_EQ(box(2), forced == cbGrayed ? nullBox : trueBox);
    EXPECT_EQ(box(6), box(2));
  }
  f.Grid->OnUserCheckboxState.Clear();
}

TEST(XDBGridPaint, FieldImagesByValueOrByMap) {
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get(), 400, 300);
  TImageList images(nullptr);
  images.SetSize(8, 8);
  for (TColor c : {clRed, clLime, clBlue}) {
    TBitmap b;
    b.SetSize(8, 8);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(Rect(0, 0, 8, 8));
    images.Add(&b, nullptr);
  }
  f.Grid->SetImageList(&images);
  addColumn(*f.Grid, "QTY");
  addColumn(*f.Grid, "NAME");
  f.Grid->Columns()->Items(0)->SetDrawImage(true);
  TxColumn* names = f.Grid->Columns()->Items(1);
  names->SetDrawImage(true);
  QImage shot = f.Shot();
  auto centre = [&](int aCol, int aRow) {
    TRect r = f.Grid->CellRect(aCol, aRow);
    return PixelAt(shot, (r.Left + r.Right) / 2, midY(r));
  };
  // QTY 3, 0, 7, 1, 2: the value is the index, when the list has it.
  EXPECT_EQ(centre(1, 2), clRed);
  EXPECT_EQ(centre(1, 4), clLime);
  EXPECT_EQ(centre(1, 5), clBlue);
  EXPECT_EQ(centre(1, 3), rgb(clWindow));
  // A text field without a map shows nothing, and no text either.
  EXPECT_EQ(countOf(shot, f.Grid->CellRect(2, 2), rgb(clWindowText)), 0);

  // By the map; a line without an integer index (as a form may hold) draws nothing, every time.
  names->ImagesIndexes()->Add("Вера=2");
  names->ImagesIndexes()->Add("Борис=два");
  for (int pass = 0; pass < 2; ++pass) {
    f.Grid->Invalidate();
    shot = f.Shot();
    EXPECT_EQ(centre(2, 3), clBlue);
    EXPECT_EQ(centre(2, 2), rgb(clWindow));
  }

  // An image on the second line only: the first line shows no text either.
  f.Grid->Columns()->Clear();
  addColumn(*f.Grid, "NAME", "QTY");
  f.Grid->Columns()->Items(0)->SetxDrawImage(true);
  shot = f.Shot();
  TRect two = f.Grid->CellRect(1, 2);
  int mid = (two.Top + two.Bottom) / 2;
  TRect upper = Rect(two.Left + 2, two.Top, two.Right - 2, mid - 1);
  EXPECT_EQ(countOf(shot, upper, rgb(clWindow)), upper.Width() * upper.Height());
  EXPECT_EQ(PixelAt(shot, (two.Left + two.Right) / 2, (mid + two.Bottom) / 2), clRed);
  f.Grid->SetImageList(nullptr);
}

TEST(XDBGridPaint, IndicatorGlyphs) {
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get(), 400, 300);
  TxDbGridOptions o = f.Grid->Options();
  o.Include(xdgMultiselect);
  f.Grid->SetOptions(o);
  auto at = [&](const QImage& shot, int aRow, int dx) {
    TRect r = f.Grid->CellRect(0, aRow);
    return PixelAt(shot, r.Left + dx, midY(r));
  };
  TColor face = rgb(f.Grid->FixedColor());
  QImage shot = f.Shot();
  // Browse: a filled triangle from x = 3 to 9.
  EXPECT_EQ(at(shot, 1, 7), rgb(clBlack));
  EXPECT_EQ(at(shot, 2, 7), face);

  data->MoveBy(2);
  f.Grid->MarkedRows()->SetCurrentRowSelected(true);
  data->First();
  f.Grid->MarkedRows()->SetCurrentRowSelected(true);
  shot = f.Shot();
  // A marked record elsewhere: the filled circle in the middle.
  EXPECT_EQ(at(shot, 3, 6), rgb(clBlack));
  EXPECT_EQ(at(shot, 3, 9), face);
  // The marked active record: the open arrow and a dot.
  EXPECT_EQ(at(shot, 1, 9), rgb(clBlack));
  EXPECT_EQ(at(shot, 1, 7), face);
  EXPECT_EQ(at(shot, 1, 3), rgb(clBlack));

  data->Edit();
  shot = f.Shot();
  EXPECT_EQ(at(shot, 1, 6), rgb(clBlack));
  EXPECT_EQ(at(shot, 1, 9), face);
  data->Cancel();
  data->Append();
  shot = f.Shot();
  TRect last = f.Grid->CellRect(0, f.Grid->Row());
  EXPECT_EQ(PixelAt(shot, last.Left + 6, midY(last)), TColor(0x008000));
  data->Cancel();
}

TEST(XDBGridPaint, FocusFrameOnTheActiveLineOnly) {
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get(), 400, 300);
  addColumn(*f.Grid, "NAME", "QTY");
  addColumn(*f.Grid, "ACTIVE");
  f.Focus();
  if (!f.Grid->Focused()) GTEST_SKIP() << "the offscreen platform gave the grid no focus";
  TRect r = f.Grid->CellRect(1, 1);
  int mid = (r.Top + r.Bottom) / 2;
  TColor focus = rgb(f.Grid->FocusColor());
  QImage shot = f.Shot();
  EXPECT_GT(countOf(shot, Rect(r.Left, r.Top, r.Right, mid), focus), 10);
  EXPECT_EQ(countOf(shot, Rect(r.Left, mid, r.Right, r.Bottom), focus), 0);
  f.Grid->CellCursorPos = ccpBottom;
  f.Grid->Invalidate();
  shot = f.Shot();
  EXPECT_EQ(countOf(shot, Rect(r.Left, r.Top, r.Right, mid), focus), 0);
  EXPECT_GT(countOf(shot, Rect(r.Left, mid, r.Right, r.Bottom), focus), 10);
}

TEST(XDBGridPaint, EmptyDatasetRowsShowOnlyBackgroundAndLines) {
  std::unique_ptr<TDataSet> data = MakePeopleMemory({});
  TDBGridOnForm f(data.get());
  QImage shot = f.Shot();
  EXPECT_EQ(f.Grid->RowCount(), 2);
  TRect r = f.Grid->CellRect(3, 1);
  TRect inside = Rect(r.Left + 2, r.Top, r.Right - 1, r.Bottom - 1);
  EXPECT_EQ(countOf(shot, inside, rgb(clWindow)), inside.Width() * inside.Height());
}

TEST(XDBGridPaint, HighlightRules) {
  struct TRule {
    const char* Field;
    const char* Value;
    TColor Color;
    bool CellOnly;
  };
  struct Case {
    const char* Name;
    std::vector<TRule> Rules;
    // Colour of the NAME and the QTY cell of rows 2 (Борис), 6 (null NAME), 7 ("null").
    TColor Name2, Qty2, Name6, Qty6, Name7, Qty7;
  };
  const TColor w = rgb(clWindow), red = clRed, blue = clBlue, lime = clLime;
  const Case cases[] = {
      {"row NULL", {{"NAME", "NULL", red, false}}, w, w, red, red, w, w},
      {"row lower-case null", {{"NAME", "null", red, false}}, w, w, w, w, red, red},
      {"cell NULL", {{"name", "NULL", red, true}}, w, w, red, w, red, w},
      {"row text", {{"NAME", "БОРИС", red, false}}, w, w, w, w, w, w},
      {"row ascii case", {{"QTY", "0", red, false}}, red, red, w, w, w, w},
      {"later row wins, cell wins over rows",
       {{"QTY", "0", red, false}, {"NAME", "Борис", blue, false}, {"NAME", "Борис", lime, true}},
       lime,
       blue,
       w,
       w,
       w,
       w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TDataSet> data = peopleWithNulls();
    TDBGridOnForm f(data.get(), 400, 300);
    for (const TRule& rule : c.Rules) {
      TRowsHighLightItem* item = f.Grid->RowsHighLights()->Add();
      item->SetFieldName(rule.Field);
      item->SetFieldValue(rule.Value);
      item->SetColor(rule.Color);
      item->SetCellOnly(rule.CellOnly);
    }
    QImage shot = f.Shot();
    auto colour = [&](int aCol, int aRow) {
      TRect r = f.Grid->CellRect(aCol, aRow);
      return PixelAt(shot, r.Right - 4, r.Top + 2);
    };
    EXPECT_EQ(colour(1, 2), c.Name2);
    EXPECT_EQ(colour(2, 2), c.Qty2);
    EXPECT_EQ(colour(1, 6), c.Name6);
    EXPECT_EQ(colour(2, 6), c.Qty6);
    EXPECT_EQ(colour(1, 7), c.Name7);
    EXPECT_EQ(colour(2, 7), c.Qty7);
  }
}

TEST(XDBGridPaint, OwnCellDrawingAndTwoLineTitles) {
  struct TRecorder : TObject {
    std::vector<int> DataCols;
    void Draw(TObject*, const TRect&, int DataCol, TObject*, TxGridDrawState) { DataCols.push_back(DataCol); }
  } recorder;
  std::unique_ptr<TDataSet> data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get(), 400, 300);
  addColumn(*f.Grid, "NAME", "QTY");
  addColumn(*f.Grid, "ACTIVE");
  TxColumnTitle* title = static_cast<TxColumnTitle*>(f.Grid->Columns()->Items(0)->Title());
  title->SetCaption("Имя");
  title->SetxCaption("Кол-во");
  f.Grid->OnDrawColumnCell = TxDrawColumnCellEvent::Of<&TRecorder::Draw>(&recorder);
  f.Grid->SetDefaultDrawing(false);
  QImage shot = f.Shot();
  // The handler hears of every data cell with its column's index; nothing else is drawn there.
  // (A shot may paint more than once.)
  long firsts = std::count(recorder.DataCols.begin(), recorder.DataCols.end(), 0);
  EXPECT_GT(firsts, 0);
  EXPECT_EQ(firsts % long(SomePeople.size()), 0);
  EXPECT_EQ(std::count(recorder.DataCols.begin(), recorder.DataCols.end(), 1), firsts);
  EXPECT_EQ(long(recorder.DataCols.size()), 2 * firsts);
  auto firstLine = [&](int aRow) {
    TRect cell = f.Grid->CellRect(1, aRow);
    return region(shot, Rect(cell.Left + 2, cell.Top, cell.Right - 2, (cell.Top + cell.Bottom) / 2 - 1));
  };
  EXPECT_EQ(firstLine(2), firstLine(3));
  f.Grid->OnDrawColumnCell.Clear();

  // Each half of a two-line title holds its own caption.
  TRect head = f.Grid->CellRect(1, 0);
  int mid = (head.Top + head.Bottom) / 2;
  TColor face = rgb(f.Grid->FixedColor());
  auto inked = [&](const TRect& r) { return r.Width() * r.Height() - countOf(shot, r, face); };
  EXPECT_GT(inked(Rect(head.Left + 2, head.Top + 1, head.Right - 2, mid - 2)), 10);
  EXPECT_GT(inked(Rect(head.Left + 2, mid + 1, head.Right - 2, head.Bottom - 2)), 10);
  title->SetxCaption(" ");
  shot = f.Shot();
  EXPECT_EQ(inked(Rect(head.Left + 2, mid + 1, head.Right - 2, head.Bottom - 2)), 0);
}

// A number wider than its cell shows as "#"s, not with its leading digits
// cut: two different numbers too wide for the column paint alike, and a
// number that fits still shows. The column keeps its default width.
TEST(XDBGridPaint, ANumberThatDoesNotFitShowsHashes) {
  TTempFolder folder;
  auto table = MakeLedgerTable(folder, 4);
  for (auto [recNo, price] : {std::pair{2, 100246491.25}, std::pair{3, 999999999.99}}) {
    table->SetRecNo(recNo);
    table->Edit();
    table->FieldByName("PRICE")->SetAsFloat(price);
    table->Post();
  }
  table->First();
  TDBGridOnForm f(table.get(), 500, 140);
  const int priceColumn = 3;
  const int defaultWidth = f.Grid->ColWidths(priceColumn);
  f.Grid->Columns()->Add()->SetFieldName("PRICE");
  EXPECT_EQ(f.Grid->ColWidths(1), defaultWidth);
  f.Grid->Columns()->Items(0)->SetWidth(60);
  const QImage shot = f.Shot();
  auto cell = [&](int aRow) {
    TRect r = f.Grid->CellRect(1, aRow);
    return region(shot, Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2));
  };
  EXPECT_EQ(cell(2), cell(3));
  EXPECT_NE(cell(2), cell(4));
}

// The progress line of a long task covers the grid's bottom: the part done
// in the selection colour, the rest in the hint colour; it goes with an empty
// text.
TEST(XDBGridPaint, TheProgressLineShowsThePartDone) {
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get(), 400, 200);
  f.Grid->ShowProgress("Сортировка", 0.25);
  QImage shot = f.Shot();
  const int y = 200 - f.Grid->DefaultRowHeight() / 2;
  EXPECT_EQ(PixelAt(shot, 20, y), rgb(f.Grid->SelectedColor()));
  EXPECT_EQ(PixelAt(shot, 380, y), rgb(clInfoBk));
  f.Grid->ShowProgress("", 0);
  shot = f.Shot();
  EXPECT_NE(PixelAt(shot, 380, y), rgb(clInfoBk));
}
