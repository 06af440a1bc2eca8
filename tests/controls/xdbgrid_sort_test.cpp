// The data grid's title clicks with and without the sort hooks, the sort marks
// the state hook reports, and the user filter with its dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "controls/grid_filter_form.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/gui/edit.h"
#include "platform/gui/panel.h"
#include "platform/gui/screen.h"
#include "tests/controls/dbgrid_test_support.h"

namespace {
// Gives null when the handle is not a QWidget. The callers pass the result straight to QTest, so
// the control needs a real widget behind it.
QWidget* widgetOf(TWinControl* C) { return dynamic_cast<QWidget*>(C->Handle()); }

// Aims at the middle of the title's width, two pixels inside its top or bottom edge. In a title of
// two lines that hits the upper or the lower line, and it keeps clear of the borders at the sides.
void clickTitle(TDBGridOnForm& F, int aCol, bool Lower) {
  TRect r = F.Grid->CellRect(aCol, 0);
  QPoint p((r.Left + r.Right) / 2, Lower ? r.Bottom - 2 : r.Top + 2);
  QTest::mouseClick(widgetOf(F.Grid), Qt::LeftButton, {}, p);
  Settle();
}

// Keeps the field name rather than the column pointer, so the record stays readable after a column
// is gone. The cast is unchecked and relies on the grid sending a TxColumn.
struct TTitleClicks : TObject {
  std::vector<std::pair<std::string, TCellCursorPos>> Clicks;
  void Click(TObject* Column, TCellCursorPos Pos) {
    Clicks.push_back({static_cast<TxColumn*>(Column)->FieldName(), Pos});
  }
};

// What the test hooks saw and answer.
std::vector<std::pair<std::string, bool>> sortCalls;
// reportOrder reads these two each time it is called, so a test sets them before the dataset
// opens. THooks empties only sortCalls, and these values last from one test to the next.
std::string reportedOrder;
bool reportedDescending = false;
// Stores the field of the line that was clicked, xFieldName for the lower line and FieldName
// otherwise, so a mixed-up line shows in the name as well as in the flag.
void recordSort(TDataSet*, TxColumn* Column, bool BottomLine) {
  sortCalls.push_back({BottomLine ? Column->xFieldName() : Column->FieldName(), BottomLine});
}
void reportOrder(TDataSet*, std::string& FieldName, bool& Descending) {
  FieldName = reportedOrder;
  Descending = reportedDescending;
}

// Installs the test hooks for one test and empties them again.
struct THooks {
  // sortCalls is global and outlives a test, so it is emptied before the recording hook goes in.
  THooks() {
    sortCalls.clear();
    XDBGridSortHook = recordSort;
    XDBGridSortStateHook = reportOrder;
  }
  // Runs also when a failed ASSERT leaves the test early. The test without hooks asserts that both
  // pointers are null, so a hook left installed would fail it.
  ~THooks() {
    XDBGridSortHook = nullptr;
    XDBGridSortStateHook = nullptr;
  }
};

// Walks the dataset's own cursor from the first record to the end and leaves it there. Records
// dropped by an active filter do not turn up, which is how the filter tests see what was kept.
std::vector<std::string> names(TDataSet& D) {
  std::vector<std::string> out;
  for (D.First(); !D.Eof(); D.Next()) out.push_back(D.FieldByName("NAME")->AsString());
  return out;
}
}  // namespace

TEST(XDBGridSort, WithoutHooksATitleClickOnlyFiresOnTitleClick) {
  ASSERT_EQ(XDBGridSortHook, nullptr);
  ASSERT_EQ(XDBGridSortStateHook, nullptr);
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TTitleClicks titles;
  f.Grid->OnTitleClick = TxDBGridClickEvent::Of<&TTitleClicks::Click>(&titles);
  // Column 0 stands before the data columns, so cell column 1 is the first field and 2 the second,
  // QTY. No columns are added here; they come from the dataset.
  clickTitle(f, 2, false);
  ASSERT_EQ(titles.Clicks.size(), 1u);
  EXPECT_EQ(titles.Clicks[0].first, "QTY");
  EXPECT_EQ(f.Grid->SortedField(), "");
  // With no hook installed the grid makes no image list for the arrows. The next test shows the
  // opposite.
  EXPECT_EQ(f.Grid->TitleImageList(), nullptr);
}

TEST(XDBGridSort, TitleClicksPassTheLineClickedToTheHook) {
  THooks hooks;
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  // One column shows two fields, NAME on the upper line and QTY on the lower, so two clicks in the
  // same title must name different fields.
  TxColumn* twoLine = f.Grid->Columns()->Add();
  twoLine->SetFieldName("NAME");
  twoLine->SetxFieldName("QTY");
  f.Grid->Columns()->Add()->SetFieldName("ACTIVE");
  Settle();
  clickTitle(f, 1, false);
  clickTitle(f, 1, true);
  // ACTIVE has no second field. A click at the lower edge of its title must therefore still be
  // reported as the upper line, with false.
  clickTitle(f, 2, true);
  EXPECT_EQ(sortCalls, (std::vector<std::pair<std::string, bool>>{{"NAME", false}, {"QTY", true}, {"ACTIVE", false}}));
  // The arrows were loaded once into a title image list of the grid's own.
  ASSERT_NE(f.Grid->TitleImageList(), nullptr);
  // The list starts out empty, so the ascending arrow gets index 0 and the descending one index 1.
  EXPECT_EQ(f.Grid->SortAscImageIndex(), 0);
  EXPECT_EQ(f.Grid->SortDescImageIndex(), 1);
  // AutoSort off leaves the hook out.
  f.Grid->AutoSort = false;
  clickTitle(f, 2, false);
  // Still the three calls from before: the click made after AutoSort went off added none.
  EXPECT_EQ(sortCalls.size(), 3u);
}

TEST(XDBGridSort, ReportedOrderMarksTheColumnShowingThatFieldIgnoringCase) {
  THooks hooks;
  // The last three members are the marks expected on the NAME line, on the QTY line below it and
  // on the ACTIVE column. At most one of them is set, since one field is reported at a time.
  struct Case {
    const char* order;
    bool descending;
    TxSortOrder name, xQty, active;
  };
  // The lower-case "name" has to match the column's NAME. An empty order means that nothing is
  // sorted and leaves the columns unmarked.
  for (Case c : {Case{"name", false, soxAscending, soxNone, soxNone},
                 Case{"QTY", true, soxNone, soxDescending, soxNone}, Case{"", false, soxNone, soxNone, soxNone}}) {
    reportedOrder = c.order;
    reportedDescending = c.descending;
    auto data = MakePeopleMemory(SomePeople);
    // The dataset is closed until the columns and the option are in place, so that opening it is
    // what makes the grid ask for the order and mark the columns.
    data->Close();
    TDBGridOnForm f(data.get());
    TxColumn* twoLine = f.Grid->Columns()->Add();
    twoLine->SetFieldName("NAME");
    twoLine->SetxFieldName("QTY");
    TxColumn* active = f.Grid->Columns()->Add();
    active->SetFieldName("ACTIVE");
    TxDbGridOptions o = f.Grid->Options();
    o.Include(xdgAutoSortIcon);
    f.Grid->SetOptions(o);
    data->Open();
    EXPECT_EQ(twoLine->Sorted(), c.name) << c.order;
    EXPECT_EQ(twoLine->xSorted(), c.xQty) << c.order;
    EXPECT_EQ(active->Sorted(), c.active) << c.order;
    // Only the case QTY descending puts an image on the second line. For "name" the mark belongs
    // to the first line and for "" there is none, so both expect -1.
    int expectedImage = c.xQty == soxDescending ? f.Grid->SortDescImageIndex() : -1;
    EXPECT_EQ(twoLine->Title()->xImageIndex(), expectedImage) << c.order;
  }
}

// At most one line in the whole grid carries a mark. Marking the lower line of b clears a,
// although the two marks are set through different setters, and no hook is needed for it.
TEST(XDBGridSort, ANewMarkClearsTheOthers) {
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  TxColumn* a = f.Grid->Columns()->Add();
  a->SetFieldName("NAME");
  TxColumn* b = f.Grid->Columns()->Add();
  b->SetFieldName("QTY");
  b->SetxFieldName("ACTIVE");
  a->SetSorted(soxAscending);
  b->SetxSorted(soxDescending);
  EXPECT_EQ(a->Sorted(), soxNone);
  EXPECT_EQ(b->xSorted(), soxDescending);
  // SortedField follows the marked line, so it names b's second field ACTIVE and not its first
  // field QTY.
  EXPECT_EQ(f.Grid->SortedField(), "ACTIVE");
  f.Grid->Columns()->ResetSorted();
  EXPECT_EQ(f.Grid->SortedField(), "");
}

TEST(XDBGridFilter, ActivateFilterKeepsContainingOrStartingTexts) {
  struct Case {
    const char* value;
    bool caseInsensitive, containing;
    std::vector<std::string> kept;
  };
  const std::vector<TPerson> people = {{"AB x", 1, true}, {"x Ab", 2, true}, {"ab z", 3, true},
                                       {"cd", 4, true},   {"", 5, true},     {"Ёж", 6, true}};
  // With the second member false the match ignores case, so "ab" also finds "AB x"; with true only
  // "ab z" is left. The third chooses between anywhere in the text and its start, which drops "x
  // Ab". An empty value keeps just the empty name instead of everything, and the last row checks
  // that case is ignored beyond ASCII too.
  const Case cases[] = {
      {"ab", false, true, {"AB x", "x Ab", "ab z"}},
      {"ab", true, true, {"ab z"}},
      {"ab", false, false, {"AB x", "ab z"}},
      {"", false, true, {""}},
      {"ёж", false, true, {"Ёж"}},
  };
  for (const Case& c : cases) {
    auto data = MakePeopleMemory(people);
    TDBGridOnForm f(data.get());
    f.Grid->ActivateFilter("NAME", c.value, c.caseInsensitive, c.containing);
    EXPECT_EQ(names(*data), c.kept) << c.value << c.caseInsensitive << c.containing;
    f.Grid->ResetFilter();
    // The reset must bring back all six records, so the filter hides records and removes none.
    EXPECT_EQ(names(*data).size(), people.size());
  }
}

TEST(XDBGridFilter, ResetFilterGivesTheScriptItsHandlerBackAfterOneOrTwoActivations) {
  struct TScriptFilter : TObject {
    void Filter(TObject*, bool& Accept) { Accept = true; }
  } script;
  for (int activations : {1, 2}) {
    auto data = MakePeopleMemory(SomePeople);
    TDBGridOnForm f(data.get());
    data->OnFilterRecord = TFilterRecordEvent::Of<&TScriptFilter::Filter>(&script);
    // Copied before the first activation, because the grid then puts a handler of its own into
    // OnFilterRecord.
    TMethod scriptHandler = data->OnFilterRecord.Method;
    // On the second round the handler in place is already the grid's own. Saving that one as the
    // script's would make the reset hand back the wrong handler.
    for (int i = 0; i < activations; ++i) f.Grid->ActivateFilter("NAME", "а");
    EXPECT_NE(data->OnFilterRecord.Method, scriptHandler);
    f.Grid->ResetFilter();
    EXPECT_FALSE(data->Filtered());
    EXPECT_EQ(data->OnFilterRecord.Method, scriptHandler) << activations;
  }
  // Without a handler of the script's there is none afterwards.
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  f.Grid->ActivateFilter("NAME", "а");
  f.Grid->ResetFilter();
  EXPECT_FALSE(data->OnFilterRecord.Assigned());
}

TEST(XDBGridFilter, AMissingFieldRaisesAndTheCursorComesBack) {
  auto data = MakePeopleMemory(SomePeople);
  TDBGridOnForm f(data.get());
  EXPECT_ANY_THROW(f.Grid->ActivateFilter("NOSUCH", "a"));
  // The exception must not leave another cursor on the screen: it is back to the default although
  // the call did not end normally.
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(XDBGridFilter, CtrlFOnTheSecondLineAsksForThatLinesField) {
  auto data = MakePeopleMemory({{"Анна", 12, true}, {"Борис", 3, true}, {"Вера", 120, true}});
  TDBGridOnForm f(data.get());
  TxColumn* c = f.Grid->Columns()->Add();
  c->SetFieldName("NAME");
  c->SetxFieldName("QTY");
  c->Title()->SetxCaption("Количество");
  f.Focus();
  // In a cell of two lines Down first goes from the upper to the lower line, and Ctrl+F then asks
  // for the field shown there.
  QTest::keyClick(widgetOf(f.Grid), Qt::Key_Down);
  ASSERT_EQ(f.Grid->CellCursorPos, ccpBottom);
  std::string shownCaption, shownField;
  // Queued before the key is sent, so the lambda runs from the event loop while the dialog is
  // open. It reads the dialog there, because GridFilterForm is null again once the dialog has
  // closed.
  QTimer::singleShot(0, [&] {
    TGridFilterForm* dialog = GridFilterForm;
    // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on with empty
    // strings, and the checks below then fail.
    ASSERT_NE(dialog, nullptr);
    shownCaption = dialog->Panel1->Caption();
    shownField = dialog->FilterField->FieldName();
    dialog->Edit1->SetText("12");
    // Ctrl+Enter in the edit filters and closes the dialog.
    QTest::keyClick(widgetOf(dialog->Edit1), Qt::Key_Return, Qt::ControlModifier);
  });
  QTest::keyClick(widgetOf(f.Grid), Qt::Key_F, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(shownCaption, "Количество");
  EXPECT_EQ(shownField, "QTY");
  EXPECT_EQ(GridFilterForm, nullptr);
  // The number is matched as text: "12" is contained in 12 and in 120 but not in 3.
  EXPECT_EQ(names(*data), (std::vector<std::string>{"Анна", "Вера"}));
}
