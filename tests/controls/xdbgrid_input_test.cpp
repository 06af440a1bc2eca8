// The data grid's keyboard and mouse over TxDbf tables and the memory dataset,
// fed with real Qt events: the two lines of two-line columns, appending and
// cancelling at the end, incremental search, deleting, the actions, marking by
// Shift, the font zoom and a cell edited through the grid's editor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include "dbf/xdbf.h"
#include "platform/classes/clipboard.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/mem_dataset.h"
#include "platform/gui/actions.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/keys.h"
#include "platform/gui/panel.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/scoped_value.h"
#include "platform/db/field_numeric.h"
#include "platform/db/field_string.h"
#include "tests/controls/dbgrid_test_support.h"
#include "platform/db/row_store_dataset.h"

namespace {
QWidget* widgetOf(TWinControl* C) { return dynamic_cast<QWidget*>(C->Handle()); }

// Keys go where the focus is: the grid or its editor.
QWidget* focusWidget(TDBGridOnForm& F) {
  QWidget* w = QApplication::focusWidget();
  return w ? w : widgetOf(F.Grid);
}
// Straight to the grid, wherever the focus is.
void gridKey(TDBGridOnForm& F, Qt::Key Key, Qt::KeyboardModifiers Mods = {}) {
  QTest::keyClick(widgetOf(F.Grid), Key, Mods);
  Settle();
}
void key(TDBGridOnForm& F, Qt::Key Key, Qt::KeyboardModifiers Mods = {}) {
  QTest::keyClick(focusWidget(F), Key, Mods);
  Settle();
}
// Each character as a key press and release carrying its text (the test
// library's own typing knows Latin letters only).
void typeText(TDBGridOnForm& F, const char* Utf8) {
  for (QChar ch : QString::fromUtf8(Utf8)) {
    int code = ch.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(focusWidget(F), &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(focusWidget(F), &release);
    Settle();
  }
}
QPoint cellCentre(TDBGridOnForm& F, int aCol, int aRow, bool Lower = false) {
  TRect r = F.Grid->CellRect(aCol, aRow);
  int y = Lower ? r.Bottom - 3 : r.Top + 3;
  return {(r.Left + r.Right) / 2, y};
}
std::string name(TDataSet& D) { return D.FieldByName("NAME")->AsString(); }

std::vector<TPerson> numberedPeople(int Count) {
  std::vector<TPerson> people;
  for (int i = 1; i <= Count; ++i) people.push_back({"P" + std::to_string(i), i, false});
  return people;
}

// The text of the grid's editor (of the text part of a composite one).
std::string editorText(TDBGridOnForm& F) {
  if (auto* edit = dynamic_cast<TCustomEdit*>(F.Grid->Editor())) return edit->Text();
  if (auto* combo = dynamic_cast<TCustomComboBox*>(F.Grid->Editor())) return combo->Text();
  return "(no text editor)";
}

// Chooses the item Text from the list of the grid's pick-list editor.
void chooseItem(TDBGridOnForm& F, const char* Text) {
  auto* list = dynamic_cast<TCustomComboBox*>(F.Grid->Editor());
  ASSERT_NE(list, nullptr);
  list->SetItemIndex(list->Items()->IndexOf(Text));
  Settle();
}

// Dialogs are answered with their default answer and their texts kept.
struct TDialogLog {
  std::vector<std::string> Texts;
  TDialogResponder Previous;
  TDialogLog() {
    Previous = SetDialogResponder([this](const TDialogRequest& R, TDialogAnswer& A) {
      Texts.push_back(R.Text);
      A = DefaultDialogAnswer(R);
      return true;
    });
  }
  ~TDialogLog() { SetDialogResponder(Previous); }
};

struct TCounter : TObject {
  int Calls = 0;
  void Notify(TObject*) { ++Calls; }
};
}  // namespace

TEST(XDBGridKeys, DownAndUpWalkBothLinesOfATwoLineColumn) {
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TxColumn* c = f.Grid->Columns()->Add();
  c->SetFieldName("NAME");
  c->SetxFieldName("QTY");
  f.Focus();
  ASSERT_EQ(f.Grid->CellCursorPos, ccpTop);
  key(f, Qt::Key_Down);
  EXPECT_EQ(name(*data), "Анна");
  EXPECT_EQ(f.Grid->CellCursorPos, ccpBottom);
  key(f, Qt::Key_Down);
  EXPECT_EQ(name(*data), "Борис");
  EXPECT_EQ(f.Grid->CellCursorPos, ccpTop);
  key(f, Qt::Key_Up);
  EXPECT_EQ(name(*data), "Анна");
  EXPECT_EQ(f.Grid->CellCursorPos, ccpBottom);
  key(f, Qt::Key_Up);
  EXPECT_EQ(f.Grid->CellCursorPos, ccpTop);
  EXPECT_EQ(name(*data), "Анна");
}

TEST(XDBGridKeys, DownAtTheEndAppendsAndUpCancelsTheUntouchedRecord) {
  TTempFolder folder;
  for (bool disableInsert : {false, true}) {
    auto table = MakePeopleTable(folder, disableInsert ? 101 : 201, SomePeople);
    TDBGridOnForm f(table.get());
    if (disableInsert) {
      TxDbGridOptions o = f.Grid->Options();
      o.Include(xdgDisableInsert);
      f.Grid->SetOptions(o);
    }
    f.Focus();
    table->Last();
    key(f, Qt::Key_Down);
    EXPECT_EQ(table->State(), disableInsert ? dsBrowse : dsInsert) << disableInsert;
    key(f, Qt::Key_Down);  // a second Down on the new record stays there
    EXPECT_EQ(table->State(), disableInsert ? dsBrowse : dsInsert) << disableInsert;
    // Up cancels the new record; without one it moves up a record.
    key(f, Qt::Key_Up);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->RecordCount(), 5);
    EXPECT_EQ(name(*table), disableInsert ? "Глеб" : "Дарья");
  }
}

TEST(XDBGridKeys, TypedLettersLocateInTheSelectedFieldIgnoringCase) {
  TTempFolder folder;
  auto table =
      MakePeopleTable(folder, 201, {{"Анна", 1, true}, {"Игорь", 2, true}, {"иван", 3, true}, {"Ивлев", 4, true}});
  TDBGridOnForm f(table.get());
  TxDbGridOptions o = f.Grid->Options();
  o.Include(xdgRowSelect);
  f.Grid->SetOptions(o);
  auto* panel = new TPanel(f.Form.get());
  f.Grid->SetLocateInfoPanel(panel);
  TCounter changes;
  f.Grid->OnChangeLocateStr = TNotifyEvent::Of<&TCounter::Notify>(&changes);
  f.Focus();

  typeText(f, "Ив");
  EXPECT_EQ(f.Grid->LocateStr(), "Ив");
  EXPECT_EQ(panel->Caption(), "Ив");
  EXPECT_EQ(changes.Calls, 2);
  EXPECT_EQ(name(*table), "иван");
  // No name starts so: the position stays and the text keeps growing.
  typeText(f, "z");
  EXPECT_EQ(f.Grid->LocateStr(), "Ивz");
  EXPECT_EQ(name(*table), "иван");
  // Backspace takes one character, however many bytes it has.
  key(f, Qt::Key_Backspace);
  key(f, Qt::Key_Backspace);
  EXPECT_EQ(f.Grid->LocateStr(), "И");
  key(f, Qt::Key_Backspace);
  key(f, Qt::Key_Backspace);
  EXPECT_EQ(f.Grid->LocateStr(), "");
  EXPECT_EQ(changes.Calls, 6);
}

TEST(XDBGridKeys, CtrlDeleteAsksAndKeepsTheRecordOnCancel) {
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  f.Focus();
  std::vector<std::string> asked;
  TModalResult answer = mrCancel;
  TDialogResponder previous = SetDialogResponder([&](const TDialogRequest& R, TDialogAnswer& A) {
    asked.push_back(R.Text);
    A.Result = answer;
    return true;
  });
  key(f, Qt::Key_Delete);
  EXPECT_TRUE(asked.empty());
  key(f, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(asked, std::vector<std::string>{"Delete record?"});
  EXPECT_EQ(data->RecordCount(), 5);
  answer = mrOk;
  key(f, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(data->RecordCount(), 4);
  EXPECT_EQ(name(*data), "Борис");
  SetDialogResponder(previous);
}

TEST(XDBGridMouse, DoubleClickRunsTheSelectActionOnlyWithAHandlerElseTheEditAction) {
  struct Case {
    bool selectHasHandler;
    bool empty;
    int selects, edits;
  };
  for (Case c : {Case{true, false, 1, 0}, Case{false, false, 0, 1}, Case{true, true, 0, 1}}) {
    auto data = MakePeopleMemory(c.empty ? std::vector<TPerson>{} : SomePeople);
    TDBGridOnForm f(data.get());
    TCounter selects, edits;
    auto* select = new TBasicAction(f.Form.get());
    auto* edit = new TBasicAction(f.Form.get());
    if (c.selectHasHandler) select->OnExecute = TNotifyEvent::Of<&TCounter::Notify>(&selects);
    edit->OnExecute = TNotifyEvent::Of<&TCounter::Notify>(&edits);
    f.Grid->SetSelectAction(select);
    f.Grid->SetEditAction(edit);
    f.Focus();
    // A click, then the second press as a double click, then its release.
    QWidget* w = widgetOf(f.Grid);
    QTest::mouseClick(w, Qt::LeftButton, {}, cellCentre(f, 1, 1));
    QTest::mouseDClick(w, Qt::LeftButton, {}, cellCentre(f, 1, 1));
    QTest::mouseRelease(w, Qt::LeftButton, {}, cellCentre(f, 1, 1));
    Settle();
    EXPECT_EQ(selects.Calls, c.selects) << c.selectHasHandler << c.empty;
    EXPECT_EQ(edits.Calls, c.edits) << c.selectHasHandler << c.empty;
  }
}

TEST(XDBGridKeys, ShiftDownMarksEachRecordReachedAndShiftUpUnmarksTheOneLeft) {
  auto data = MakePeopleMemory(numberedPeople(10));
  TDBGridOnForm f(data.get(), 400, 320);
  TxDbGridOptions o = f.Grid->Options();
  o.Include(xdgMultiselect);
  f.Grid->SetOptions(o);
  f.Focus();
  data->SetRecNo(5);
  auto marked = [&] {
    std::vector<int> numbers;
    TBookmark here = data->GetBookmark();
    for (data->First(); !data->Eof(); data->Next())
      if (f.Grid->MarkedRows()->CurrentRowSelected()) numbers.push_back(data->FieldByName("QTY")->AsInteger());
    data->GotoBookmark(here);
    return numbers;
  };
  for (int i = 0; i < 3; ++i) key(f, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(marked(), (std::vector<int>{5, 6, 7, 8}));
  key(f, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(marked(), (std::vector<int>{5, 6, 7}));
  // A plain move keeps only the record reached.
  key(f, Qt::Key_Down);
  EXPECT_EQ(marked(), (std::vector<int>{8}));
}

TEST(XDBGridMouse, CtrlWheelZoomsTheFont) {
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  f.Grid->Font()->SetSize(0);
  f.Focus();
  auto wheel = [&](int Delta, Qt::KeyboardModifiers Mods) {
    QPoint p = cellCentre(f, 1, 1);
    QWheelEvent e(p, widgetOf(f.Grid)->mapToGlobal(p), {}, {0, Delta}, Qt::NoButton, Mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widgetOf(f.Grid), &e);
    Settle();
  };
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(f.Grid->Font()->Size(), 10);
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(f.Grid->Font()->Size(), 11);
  wheel(-120, Qt::ControlModifier);
  wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(f.Grid->Font()->Size(), 0);
  // Without Ctrl the wheel moves through the records.
  wheel(-120, {});
  EXPECT_EQ(name(*data), "Борис");
}

TEST(XDBGridEditing, ACellEditedInTheGridIsWrittenToTheTable) {
  TTempFolder folder;
  std::string file;
  {
    auto table = MakePeopleTable(folder, 201, SomePeople);
    file = folder.File("people201.dbf");
    TDBGridOnForm f(table.get());
    f.Focus();
    key(f, Qt::Key_Return);
    ASSERT_TRUE(f.Grid->EditorMode());
    QTest::keyClick(focusWidget(f), Qt::Key_A, Qt::ControlModifier);
    typeText(f, "Юлия");
    key(f, Qt::Key_Return);
    key(f, Qt::Key_Down);
    EXPECT_EQ(table->State(), dsBrowse);
    table->Close();
  }
  TxDbf again;
  again.SetTableName(file);
  again.Open();
  EXPECT_EQ(name(again), "Юлия");
  again.Next();
  EXPECT_EQ(name(again), "Борис");
}

namespace {
// Every record of a people table as NAME|QTY|ACTIVE, read from its file by a
// dataset of its own.
std::vector<std::string> tableRows(const std::string& File) {
  TxDbf table;
  table.SetTableName(File);
  table.Open();
  std::vector<std::string> rows;
  for (; !table.Eof(); table.Next())
    rows.push_back(table.FieldByName("NAME")->AsString() + "|" + table.FieldByName("QTY")->AsString() + "|" +
                   table.FieldByName("ACTIVE")->AsString());
  return rows;
}

// The editor sits on its cell: inside the cell's rectangle, one pixel in from
// every side and from the data grid's own line on the left.
void expectEditorOnCell(TDBGridOnForm& F) {
  ASSERT_TRUE(F.Grid->EditorMode());
  TRect cell = F.Grid->CellRect(F.Grid->Col(), F.Grid->Row());
  TRect editor = F.Grid->Editor()->BoundsRect();
  SCOPED_TRACE("cell " + std::to_string(cell.Left) + "," + std::to_string(cell.Top) + "," +
               std::to_string(cell.Right) + "," + std::to_string(cell.Bottom) + " editor " +
               std::to_string(editor.Left) + "," + std::to_string(editor.Top) + "," + std::to_string(editor.Right) +
               "," + std::to_string(editor.Bottom) + " col " + std::to_string(F.Grid->Col()));
  EXPECT_EQ(editor.Left, cell.Left + 2);
  EXPECT_EQ(editor.Right, cell.Right - 1);
  EXPECT_EQ(editor.Top, cell.Top + 1);
  EXPECT_EQ(editor.Bottom, cell.Bottom - 1);
}
}  // namespace

// Clicking a cell of another record opens its editor with the text selected;
// moving on from there without typing must leave every field as it was, for
// every kind of editor a column can have.
TEST(XDBGridEditing, LeavingAnEditorWithoutTypingWritesNothing) {
  for (TxColumnButtonStyle style : {cbsxAuto, cbsxPickList, cbsxEllipsis}) {
    SCOPED_TRACE(int(style));
    TTempFolder folder;
    std::string file = folder.File("people201.dbf");
    {
      auto table = MakePeopleTable(folder, 201, numberedPeople(30));
      TDBGridOnForm f(table.get());
      for (const char* field : {"QTY", "NAME"}) {
        TxColumn* c = f.Grid->Columns()->Add();
        c->SetFieldName(field);
        c->SetButtonStyle(style == cbsxPickList ? cbsxAuto : style);
        if (style == cbsxPickList) c->PickList()->Add("P9");
      }
      f.Focus();
      QWidget* w = widgetOf(f.Grid);
      for (int row : {3, 2, 4}) {
        QTest::mouseClick(w, Qt::LeftButton, {}, cellCentre(f, 2, row));
        Settle();
        ASSERT_TRUE(f.Grid->EditorMode());
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Up}) key(f, k);
      }
      // Tab into the next column and out of it again, and Escape.
      QTest::mouseClick(w, Qt::LeftButton, {}, cellCentre(f, 1, 2));
      Settle();
      key(f, Qt::Key_Tab);
      key(f, Qt::Key_Down);
      key(f, Qt::Key_Escape);
      key(f, Qt::Key_Down);
      EXPECT_EQ(table->State(), dsBrowse);
      table->Close();
    }
    std::vector<std::string> expected;
    for (const TPerson& p : numberedPeople(30)) expected.push_back(p.Name + "|" + std::to_string(p.Qty) + "|False");
    EXPECT_EQ(tableRows(file), expected);
  }
}

// What is typed reaches the field, also after moving away by a key or a
// click on another record; the editor is placed on its own cell, also after
// its column is made narrower.
TEST(XDBGridEditing, TypedTextIsWrittenAndTheEditorSitsOnItsCell) {
  TTempFolder folder;
  std::string file = folder.File("people201.dbf");
  {
    auto table = MakePeopleTable(folder, 201, SomePeople);
    TDBGridOnForm f(table.get(), 400, 200);
    f.Focus();
    QWidget* w = widgetOf(f.Grid);
    QTest::mouseClick(w, Qt::LeftButton, {}, cellCentre(f, 1, 2));
    Settle();
    ASSERT_NO_FATAL_FAILURE(expectEditorOnCell(f));
    typeText(f, "Бо");
    key(f, Qt::Key_Down);
    // The second column of the fourth record.
    QTest::mouseClick(w, Qt::LeftButton, {}, cellCentre(f, 2, 4));
    Settle();
    ASSERT_NO_FATAL_FAILURE(expectEditorOnCell(f));
    EXPECT_EQ(f.Grid->Col(), 2);
    typeText(f, "42");
    QTest::mouseClick(w, Qt::LeftButton, {}, cellCentre(f, 1, 1));
    Settle();
    ASSERT_NO_FATAL_FAILURE(expectEditorOnCell(f));
    // A narrower first column moves the editor with its cell.
    f.Grid->SetColWidths(1, 60);
    Settle();
    ASSERT_NO_FATAL_FAILURE(expectEditorOnCell(f));
    key(f, Qt::Key_Down);
    table->Close();
  }
  std::vector<std::string> rows = tableRows(file);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "Анна|3|True");
  EXPECT_EQ(rows[1], "Бо|0|False");
  EXPECT_EQ(rows[2], "Вера|7|True");
  EXPECT_EQ(rows[3], "Глеб|42|False");
}

namespace {
// A field handler that, while the grid writes the field, takes the focus for
// the grid and tries to hide the editor, and raises when asked to.
struct TMeddlingHandler : TObject {
  TDBGridOnForm* Form = nullptr;
  bool Armed = false, Raise = false;
  bool EditorFocused = false, EditorShown = false, TextSelected = false;
  void Changed(TObject*) {
    if (!Armed) return;
    Form->Grid->SetFocus();
    Settle();
    QWidget* editor = widgetOf(Form->Grid->Editor());
    EditorFocused = QApplication::focusWidget() == editor;
    auto* edit = dynamic_cast<TCustomEdit*>(Form->Grid->Editor());
    TextSelected = edit && edit->SelLength() > 0 && edit->SelLength() == QString::fromStdString(edit->Text()).size();
    Form->Grid->EditorHide();
    EditorShown = Form->Grid->Editor()->Visible();
    if (Raise) throw EDatabaseError("refused by the handler");
  }
};
}  // namespace

TEST(XDBGridEditing, WhileAFieldIsWrittenTheEditorKeepsTheFocusAndStaysShown) {
  auto people = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(people.get());
  TMeddlingHandler handler;
  handler.Form = &f;
  people->FieldByName("NAME")->OnChange = TFieldNotifyEvent::Of<&TMeddlingHandler::Changed>(&handler);
  f.Focus();
  key(f, Qt::Key_Return);
  ASSERT_TRUE(f.Grid->EditorMode());
  QTest::keyClick(focusWidget(f), Qt::Key_A, Qt::ControlModifier);
  // The text is written once, as Enter leaves the cell: that meets the handler.
  typeText(f, "Юлия");
  handler.Armed = true;
  key(f, Qt::Key_Return);
  EXPECT_EQ(name(*people), "Юлия");
  EXPECT_TRUE(handler.EditorFocused);
  EXPECT_TRUE(handler.TextSelected);
  EXPECT_TRUE(handler.EditorShown);
  EXPECT_FALSE(f.Grid->EditorLocked());

  // A handler that raises is reported; the editor keeps the text typed and
  // is free to hide afterwards.
  TDialogLog dialogs;
  handler.Raise = true;
  gridKey(f, Qt::Key_Left);
  key(f, Qt::Key_Return);
  ASSERT_TRUE(f.Grid->EditorMode());
  QTest::keyClick(focusWidget(f), Qt::Key_A, Qt::ControlModifier);
  typeText(f, "Юлиан");
  key(f, Qt::Key_Return);
  EXPECT_EQ(dialogs.Texts, std::vector<std::string>{"refused by the handler."});
  EXPECT_EQ(editorText(f), "Юлиан");
  EXPECT_FALSE(f.Grid->EditorLocked());
  f.Grid->EditorHide();
  EXPECT_FALSE(f.Grid->Editor()->Visible());
}

namespace {
// The ledger's record RecNo as its file holds it: NAME|QTY|PRICE|BORN|ACTIVE.
std::string ledgerRecord(const std::string& File, int RecNo) {
  TxDbf table;
  table.SetTableName(File);
  table.Open();
  table.SetRecNo(RecNo);
  std::string row;
  for (const char* field : {"NAME", "QTY", "PRICE", "BORN", "ACTIVE"})
    row += (row.empty() ? "" : "|") + table.FieldByName(field)->AsString();
  return row;
}

// Dates in the form users here type them.
struct TDottedDates {
  TScopedValue<std::string> format{FormatSettings().ShortDateFormat, "dd.mm.yyyy"};
  TScopedValue<char> separator{FormatSettings().DateSeparator, '.'};
};

// Opens the editor of a cell of the ledger by a click, its text all selected.
void clickCell(TDBGridOnForm& F, int aCol, int aRow) {
  QTest::mouseClick(widgetOf(F.Grid), Qt::LeftButton, {}, cellCentre(F, aCol, aRow));
  Settle();
}
}  // namespace

// What is typed stays in the editor, the field untouched, until the cell is
// left; then the field takes it once. Characters the field cannot hold are
// not typed at all.
TEST(XDBGridEditing, TypedTextIsWrittenWhenTheCellIsLeft) {
  TDottedDates dates;
  struct TCase {
    int Col;
    const char* Typed;
    Qt::Key Leave;
    const char* Record;
  } cases[] = {
      {2, "-5", Qt::Key_Down, "Name2|-5|2.5|02.01.2000|False"},
      {2, "4a2", Qt::Key_Up, "Name2|42|2.5|02.01.2000|False"},
      {3, "-3.75", Qt::Key_Tab, "Name2|2|-3.75|02.01.2000|False"},
      {4, "01.02.2003", Qt::Key_Return, "Name2|2|2.5|01.02.2003|False"},
      {1, "Юлия Ёж", Qt::Key_Down, "Юлия Ёж|2|2.5|02.01.2000|False"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    TTempFolder folder;
    auto table = MakeLedgerTable(folder, 4);
    TDBGridOnForm f(table.get(), 520);
    TxDbGridOptions options = f.Grid->Options();
    options.Include(xdgTabs);
    f.Grid->SetOptions(options);
    f.Focus();
    clickCell(f, c.Col, 2);
    ASSERT_TRUE(f.Grid->EditorMode());
    TField* field = f.Grid->SelectedField();
    const std::string stored = field->Text();
    for (const char* at = c.Typed; *at;) {
      const char* next = at + 1;
      while ((*next & 0xC0) == 0x80) ++next;
      typeText(f, std::string(at, next).c_str());
      EXPECT_EQ(field->Text(), stored) << "written while typing";
      at = next;
    }
    key(f, c.Leave);
    if (table->State() != dsBrowse) table->Post();
    table->Close();
    EXPECT_EQ(ledgerRecord(folder.File("ledger.dbf"), 2), c.Record);
  }
}

// A value the field refuses is reported as the cell is left; the editor stays
// with the text and the current record stays; Escape then shows the stored
// value again and nothing is written.
TEST(XDBGridEditing, ARefusedValueKeepsTheEditorAndEscapeRestores) {
  TDottedDates dates;
  struct TCase {
    int Col;
    const char* Typed;
    Qt::Key Leave;
    const char* Message;
  } cases[] = {
      {2, "1-2", Qt::Key_Down, "\"1-2\" is not a valid integer"},
      {4, "31.02.2003", Qt::Key_Return, "Invalid date"},
      {3, "--1", Qt::Key_Up, "\"--1\" is not a valid float"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    TTempFolder folder;
    auto table = MakeLedgerTable(folder, 4);
    TDBGridOnForm f(table.get(), 520);
    f.Focus();
    clickCell(f, c.Col, 2);
    typeText(f, c.Typed);
    TDialogLog dialogs;
    key(f, c.Leave);
    ASSERT_EQ(dialogs.Texts.size(), 1u);
    EXPECT_THAT(dialogs.Texts[0], testing::HasSubstr(c.Message));
    ASSERT_TRUE(f.Grid->EditorMode());
    EXPECT_EQ(editorText(f), c.Typed);
    EXPECT_EQ(f.Grid->Col(), c.Col);
    EXPECT_EQ(table->FieldByName("NAME")->AsString(), "Name2");
    // A click on another record is refused the same way.
    clickCell(f, c.Col, 4);
    EXPECT_EQ(dialogs.Texts.size(), 2u);
    EXPECT_EQ(table->FieldByName("NAME")->AsString(), "Name2");
    EXPECT_TRUE(f.Grid->EditorMode());
    key(f, Qt::Key_Escape);
    EXPECT_FALSE(f.Grid->EditorMode());
    key(f, Qt::Key_Down);
    EXPECT_EQ(table->State(), dsBrowse);
    table->Close();
    EXPECT_EQ(ledgerRecord(folder.File("ledger.dbf"), 2), "Name2|2|2.5|02.01.2000|False");
  }
}

// Another open of the table changes the record after the grid showed it: the
// key that starts the edit applies to the text stored now, which the editor
// shows first.
TEST(XDBGridEditing, AnEditStartsFromTheRecordAsStoredNow) {
  TDottedDates dates;
  TTempFolder folder;
  auto table = MakeLedgerTable(folder, 4);
  TDBGridOnForm f(table.get(), 520);
  f.Focus();
  clickCell(f, 1, 3);
  ASSERT_EQ(editorText(f), "Name3");
  {
    TxDbf other;
    other.SetTableName(folder.File("ledger.dbf"));
    other.Open();
    other.SetRecNo(3);
    other.Edit();
    other.FieldByName("NAME")->SetAsString("Held");
    other.Post();
  }
  key(f, Qt::Key_End);
  typeText(f, "Q");
  EXPECT_EQ(editorText(f), "HeldQ");
  key(f, Qt::Key_Down);
  table->Close();
  EXPECT_EQ(ledgerRecord(folder.File("ledger.dbf"), 3), "HeldQ|3|3.5|03.01.2000|True");
}

// A check-box cell has no editor: each click toggles it, so does Space, and
// typing does nothing. Without dgeCheckboxColumn the column edits its text.
TEST(XDBGridEditing, CheckBoxCellsToggleByClickAndSpace) {
  TDottedDates dates;
  TTempFolder folder;
  auto table = MakeLedgerTable(folder, 4);
  TDBGridOnForm f(table.get(), 520);
  f.Focus();
  TField* active = table->FieldByName("ACTIVE");
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    clickCell(f, 5, 2);
    seen.push_back(active->AsString());
    EXPECT_FALSE(f.Grid->EditorMode());
  }
  key(f, Qt::Key_Space);
  seen.push_back(active->AsString());
  typeText(f, "x");
  EXPECT_FALSE(f.Grid->EditorMode());
  EXPECT_EQ(seen, (std::vector<std::string>{"True", "False", "True", "False"}));
  key(f, Qt::Key_Down);
  EXPECT_EQ(ledgerRecord(folder.File("ledger.dbf"), 2), "Name2|2|2.5|02.01.2000|False");

  f.Grid->SetOptionsExtra(TxDbGridExtraOptions{dgeAutoColumns});
  clickCell(f, 5, 1);
  clickCell(f, 5, 1);
  ASSERT_TRUE(f.Grid->EditorMode());
  EXPECT_EQ(editorText(f), "True");
}

// Moving the focus from the editor to another control of the form leaves the
// grid: the text typed is written.
TEST(XDBGridEditing, AnotherControlTakingTheFocusWritesTheText) {
  TTempFolder folder;
  auto table = MakeLedgerTable(folder, 4);
  TDBGridOnForm f(table.get(), 400, 150);
  auto* other = new TEdit(f.Form.get());
  other->SetParent(f.Form.get());
  other->SetBounds(0, 160, 100, 24);
  f.Focus();
  clickCell(f, 2, 2);
  typeText(f, "-17");
  EXPECT_EQ(table->FieldByName("QTY")->AsInteger(), 2);
  other->SetFocus();
  Settle();
  EXPECT_FALSE(f.Grid->EditorMode());
  EXPECT_EQ(table->FieldByName("QTY")->AsInteger(), -17);
}

namespace {
// A dataset without record numbers.
class TUnnumbered : public TMemDataset {
 public:
  bool IsSequenced() override { return false; }
};
}  // namespace

TEST(XDBGridScrollBar, WithoutRecordNumbersTheBoxSitsAtTheStartTheMiddleOrTheEnd) {
  TUnnumbered data;
  data.FieldDefs()->Add("NAME", ftString, 20);
  data.CreateTable();
  data.Open();
  for (const char* n : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
    data.Append();
    data.FieldByName("NAME")->SetAsString(n);
    data.Post();
  }
  data.First();
  TDBGridOnForm f(&data);
  auto bar = [&] { return f.Grid->ScrollBarInfo(sbVertical); };
  EXPECT_EQ(bar().Position, 0);
  EXPECT_EQ(bar().Range, 6);
  EXPECT_EQ(bar().Page, 2);
  data.Next();
  EXPECT_EQ(bar().Position, 2);
  data.Last();
  EXPECT_EQ(bar().Position, 4);
  // Dragging the box: to the start, one step on, and far on to the end.
  for (auto [to, expected] : {std::pair{0, "a"}, std::pair{1, "b"}, std::pair{4, "h"}}) {
    int position = to;
    f.Grid->WidgetControlScrollCode(sbVertical, scPosition, position);
    EXPECT_EQ(name(data), expected) << to;
  }
  int unused = 0;
  f.Grid->WidgetControlScrollCode(sbVertical, scLineUp, unused);
  EXPECT_EQ(name(data), "g");
}

TEST(XDBGridMouse, ClicksPickTheRecordAndTheLineOfATwoLineCell) {
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TxColumn* c = f.Grid->Columns()->Add();
  c->SetFieldName("NAME");
  c->SetxFieldName("QTY");
  struct TCells : TObject {
    std::vector<TCellCursorPos> Lines;
    void Click(TObject*, TCellCursorPos Pos) { Lines.push_back(Pos); }
  } cells;
  f.Grid->OnCellClick = TxDBGridClickEvent::Of<&TCells::Click>(&cells);
  f.Focus();
  QWidget* w = widgetOf(f.Grid);
  QTest::mouseClick(w, Qt::LeftButton, {}, cellCentre(f, 1, 3, true));
  Settle();
  EXPECT_EQ(name(*data), "Вера");
  EXPECT_EQ(f.Grid->CellCursorPos, ccpBottom);
  // The editor the click opens edits the second line, and sits on it.
  ASSERT_TRUE(f.Grid->EditorMode());
  const TRect cell = f.Grid->CellRect(1, 3);
  EXPECT_GE(f.Grid->Editor()->Top(), cell.Top + (cell.Bottom - cell.Top) / 2 - 2);
  EXPECT_EQ(editorText(f), "7");
  // On the current cell the other line only changes the line.
  QTest::mouseClick(w, Qt::LeftButton, {}, cellCentre(f, 1, 3, false));
  Settle();
  EXPECT_EQ(name(*data), "Вера");
  EXPECT_EQ(f.Grid->CellCursorPos, ccpTop);
  EXPECT_EQ(cells.Lines, std::vector<TCellCursorPos>{ccpBottom});
}

// A lookup cell takes no typed characters; the name is chosen from its list.
TEST(XDBGridEditing, ALookupCellWritesTheKeyOfTheNameChosen) {
  TTempFolder folder;
  std::unique_ptr<TxDbf> people = MakePeopleTable(folder, 201, SomePeople);
  TRowStoreDataSet orders;
  TField* who = AddOrderFields(orders, people.get());
  orders.Open();
  orders.Append();
  orders.FieldByName("ID")->SetAsInteger(1);
  orders.FieldByName("CUST")->SetAsInteger(3);
  orders.Post();
  TDBGridOnForm f(&orders);
  f.Grid->Columns()->Add()->SetFieldName("WHO");
  f.Focus();
  ASSERT_EQ(who->AsString(), "Анна");
  key(f, Qt::Key_Return);
  ASSERT_TRUE(f.Grid->EditorMode());
  typeText(f, "Z");
  EXPECT_EQ(editorText(f), "Анна");
  chooseItem(f, "Дарья");
  key(f, Qt::Key_Return);
  orders.Post();
  EXPECT_EQ(orders.FieldByName("CUST")->AsInteger(), 2);
  EXPECT_EQ(who->AsString(), "Дарья");
  EXPECT_EQ(people->FieldByName("NAME")->AsString(), "Анна");

  // A field that caches its lookup pairs takes the key from the cache first:
  // the name since changed in the table still gives its key.
  who->SetLookupCache(true);
  who->RefreshLookupList();
  ASSERT_TRUE(people->Locate("QTY", Variant(2), {}));
  people->Edit();
  people->FieldByName("NAME")->SetAsString("Дарья Б.");
  people->Post();
  orders.Edit();
  orders.FieldByName("CUST")->SetAsInteger(3);
  orders.Post();
  key(f, Qt::Key_Return);
  ASSERT_TRUE(f.Grid->EditorMode());
  chooseItem(f, "Дарья");
  key(f, Qt::Key_Return);
  orders.Post();
  EXPECT_EQ(orders.FieldByName("CUST")->AsInteger(), 2);
}

TEST(XDBGridKeys, ColumnChangesFireExitThenEnterAndHomeEndPickTheRecord) {
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  struct TLog : TObject {
    std::vector<std::string> Events;
    void Exit(TObject*) { Events.push_back("exit"); }
    void Enter(TObject*) { Events.push_back("enter"); }
  } log;
  f.Grid->OnColExit = TNotifyEvent::Of<&TLog::Exit>(&log);
  f.Grid->OnColEnter = TNotifyEvent::Of<&TLog::Enter>(&log);
  f.Focus();
  key(f, Qt::Key_Right);
  EXPECT_EQ(f.Grid->SelectedField()->FieldName(), "QTY");
  EXPECT_EQ(log.Events, (std::vector<std::string>{"exit", "enter"}));
  key(f, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(name(*data), "Дарья");
  key(f, Qt::Key_Home);
  EXPECT_EQ(f.Grid->SelectedField()->FieldName(), "NAME");
  key(f, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(name(*data), "Анна");
  key(f, Qt::Key_PageDown);
  EXPECT_EQ(name(*data), "Дарья");
}

TEST(XDBGridKeys, CtrlEnterOnAnEllipsisColumnAndCtrlCCopy) {
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TxColumn* c = f.Grid->Columns()->Add();
  c->SetFieldName("NAME");
  c->SetxFieldName("QTY");
  c->SetButtonStyle(cbsxEllipsis);
  struct TButtons : TObject {
    std::vector<TCellCursorPos> Lines;
    void Click(TObject*, TObject*, TCellCursorPos Pos) { Lines.push_back(Pos); }
  } buttons;
  f.Grid->OnEditButtonClick = TOnEditButtonClick::Of<&TButtons::Click>(&buttons);
  f.Focus();
  key(f, Qt::Key_Down);    // to the second line
  key(f, Qt::Key_Return);  // Enter first shows the editor
  ASSERT_TRUE(f.Grid->EditorMode());
  key(f, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(buttons.Lines, std::vector<TCellCursorPos>{ccpBottom});

  key(f, Qt::Key_Escape);
  key(f, Qt::Key_Up);
  key(f, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), "Анна");
}

TEST(XDBGridKeys, InsertEscapeF4AndCtrlStar) {
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TxDbGridOptions o = f.Grid->Options();
  o.Include(xdgMultiselect);
  f.Grid->SetOptions(o);
  TCounter edits;
  auto* edit = new TBasicAction(f.Form.get());
  edit->OnExecute = TNotifyEvent::Of<&TCounter::Notify>(&edits);
  f.Grid->SetEditAction(edit);
  f.Focus();
  gridKey(f, Qt::Key_Insert);
  EXPECT_EQ(data->State(), dsInsert);
  // Escape first closes a shown editor, then cancels the record.
  gridKey(f, Qt::Key_Escape);
  EXPECT_FALSE(f.Grid->EditorMode());
  gridKey(f, Qt::Key_Escape);
  EXPECT_EQ(data->State(), dsBrowse);
  EXPECT_EQ(data->RecordCount(), 5);
  gridKey(f, Qt::Key_F4);
  EXPECT_EQ(edits.Calls, 1);
  // A read-only grid inserts nothing.
  f.Grid->SetReadOnly(true);
  gridKey(f, Qt::Key_Insert);
  EXPECT_EQ(data->State(), dsBrowse);
  gridKey(f, Qt::Key_Asterisk, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_TRUE(f.Grid->MarkedRows()->CurrentRowSelected());
  gridKey(f, Qt::Key_Asterisk, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_FALSE(f.Grid->MarkedRows()->CurrentRowSelected());
}

namespace {
// An OnKeyDown handler that takes every key it is shown and notes those
// other than the modifiers pressed with them.
struct TKeyTaker : TObject {
  std::vector<Word> Seen;
  void KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key != VK_CONTROL && Key != VK_SHIFT && Key != VK_MENU) Seen.push_back(Key);
    Key = 0;
  }
};
}  // namespace

// The grid shows its own keys to OnKeyDown first: a key the handler takes
// moves, inserts and deletes nothing. The zoom keys are not shown to it.
TEST(XDBGridKeys, AKeyTakenByOnKeyDownRunsNoneOfTheGridsOwnActions) {
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TKeyTaker taker;
  f.Grid->OnKeyDown = TKeyEvent::Of<&TKeyTaker::KeyDown>(&taker);
  f.Focus();
  struct TCase {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    Word Seen;
  };
  for (TCase c : {TCase{Qt::Key_Down, {}, VK_DOWN}, TCase{Qt::Key_End, Qt::ControlModifier, VK_END},
                  TCase{Qt::Key_PageDown, {}, VK_NEXT}, TCase{Qt::Key_Insert, {}, VK_INSERT},
                  TCase{Qt::Key_Delete, Qt::ControlModifier, VK_DELETE}, TCase{Qt::Key_Right, {}, VK_RIGHT}}) {
    SCOPED_TRACE(c.Seen);
    taker.Seen.clear();
    gridKey(f, c.Key, c.Mods);
    EXPECT_EQ(taker.Seen, std::vector<Word>{c.Seen});
    EXPECT_EQ(name(*data), "Анна");
    EXPECT_EQ(data->State(), dsBrowse);
    EXPECT_EQ(data->RecordCount(), 5);
    EXPECT_EQ(f.Grid->SelectedField()->FieldName(), "NAME");
  }
  taker.Seen.clear();
  int size = f.Grid->Font()->Size();
  gridKey(f, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_NE(f.Grid->Font()->Size(), size);
  EXPECT_TRUE(taker.Seen.empty());
}
