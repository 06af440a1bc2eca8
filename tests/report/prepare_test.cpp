// Preparing reports over a memory dataset, and the exports of the result.
#include <gtest/gtest.h>

#include "platform/classes/publish.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/params.h"

#include "platform/report/report_export.h"
#include "platform/report/report_expression.h"
#include "tests/report/report_test_support.h"
#include "tests/support/temp_folder.h"

// A memory table that publishes query parameters, as the SQL datasets do.
class TParamTable : public TMemDataset {
  VELKO_CLASS_DECLARE(TParamTable)
 public:
  using TMemDataset::TMemDataset;
  // A pointer to the member, so what the report sets through it is what the test reads back later.
  TParams* Params() { return &params_; }

 private:
  TParams params_{this};
};
VELKO_CLASS_DEFINE(TParamTable, TMemDataset, nullptr)
VELKO_PUBLISH(TParamTable) {
  // The report code does not know this class, so the published name is its way to the parameters.
  P.List({Published::Property("Params", ClassTypeInfo(TParams::StaticClass()), &TParamTable::Params)});
}

namespace {

// Title, page header, a group per region with its total, and a summary.
void buildGroupedReport(TSalesFixture& f) {
  // The second argument of AddBand is the band's top and the third its height. A memo is given the
  // top of its band, such as 80 for the group header, so moving a band means moving its memos with
  // it.
  f.AddBand(btReportTitle, 0, 20);
  f.AddMemo(0, 0, 400, "Sales by region");
  f.AddBand(btPageHeader, 40, 20);
  f.AddMemo(0, 40, 200, "Page [PAGE#] of [TOTALPAGES]");
  // The condition is worked out for the records in turn, and a changed result closes the group and
  // opens the next. The sales must therefore come ordered by region, or North could open twice.
  f.AddBand(btGroupHeader, 80, 20)->GroupCondition = "[REGION]";
  f.AddMemo(0, 80, 200, "Region: [REGION]");
  f.AddBand(btMasterData, 120, 20);
  f.AddMemo(16, 120, 120, "[ITEM]");
  f.AddMemo(160, 120, 80, "[AMOUNT]")->Alignment = frtaRight;
  f.AddBand(btGroupFooter, 160, 20);
  f.AddMemo(16, 160, 120, "Total [REGION]");
  // In a group footer SUM covers the records of that group: 10.5 + 20 = 30.5 for North and 7.25
  // for South. The same function in the summary covers the whole report, 37.75.
  f.AddMemo(160, 160, 80, "[SUM([AMOUNT])]")->Alignment = frtaRight;
  f.AddBand(btReportSummary, 200, 20);
  f.AddMemo(0, 200, 300, "Rows: [COUNT()] Sum: [SUM(AMOUNT)] Max: [MAX(Sales.AMOUNT)]");
}

TEST(ReportPrepare, GroupsAndTotalsExportAsTextCsvAndHtml) {
  TSalesFixture f;
  buildGroupedReport(f);
  ASSERT_TRUE(f.Report.PrepareReport());
  ASSERT_EQ(f.Report.EMFPages().Count(), 1);
  // The page header comes out above the title although it was added later. Positions become
  // characters at 8 units each: the indent of 16 gives two spaces, and the amounts, right aligned
  // in a memo from 160 to 240, end at character 30.
  EXPECT_EQ(frTextExport(f.Report.EMFPages()),
            "Page 1 of 1\n"
            "Sales by region\n"
            "Region: North\n"
            "  Tea                     10.5\n"
            "  Coffee                    20\n"
            "  Total North             30.5\n"
            "Region: South\n"
            "  Tea                     7.25\n"
            "  Total South             7.25\n"
            "Rows: 3 Sum: 37.75 Max: 20\n");
  // In CSV the memos of a row are joined by semicolons and the layout is dropped, so neither
  // indent nor padding is left.
  EXPECT_EQ(frCSVExport(f.Report.EMFPages()),
            "Page 1 of 1\nSales by region\nRegion: North\nTea;10.5\nCoffee;20\nTotal North;30.5\nRegion: South\n"
            "Tea;7.25\nTotal South;7.25\nRows: 3 Sum: 37.75 Max: 20\n");
  std::string html = frHTMExport(f.Report.EMFPages());
  EXPECT_NE(html.find("<tr><td>Coffee</td><td align=\"right\">20</td></tr>"), std::string::npos) << html;
}

TEST(ReportPrepare, BreaksPagesAndCountsThemInTwoPasses) {
  TSalesFixture f;
  // The two 38s are the top and bottom margins. Between them lie 80 units: 20 for the header, 40
  // for two rows and 20 for the footer, so the third record needs a second page.
  f.Page->pgHeight = 38 + 20 + 40 + 20 + 38;  // header, two rows, footer
  f.AddBand(btPageHeader, 0, 20);
  f.AddMemo(0, 0, 200, "[PAGE#]/[TOTALPAGES]");
  f.AddBand(btMasterData, 40, 20);
  f.AddMemo(0, 40, 200, "[LINE#] [ITEM]");
  f.AddBand(btPageFooter, 80, 20);
  // In a page footer SUM covers the records of that page, 30.5 and then 7.25, not a running total.
  f.AddMemo(0, 80, 200, "sum [SUM(AMOUNT)]");
  ASSERT_TRUE(f.Report.PrepareReport());
  ASSERT_EQ(f.Report.EMFPages().Count(), 2);
  // The first page already prints 1/2, though the number of pages is known only when the last
  // record has been placed.
  EXPECT_EQ(frCSVExport(f.Report.EMFPages()), "1/2\n1 Tea\n2 Coffee\nsum 30.5\n2/2\n3 Tea\nsum 7.25\n");
}

TEST(ReportPrepare, EventsComeInOrder) {
  TSalesFixture f;
  f.AddBand(btReportTitle, 0, 20);
  f.AddBand(btMasterData, 40, 20);
  f.AddMemo(0, 40, 200, "[ITEM]");
  std::string log;
  TReportHandlers h;
  h.BeginDoc = [&] { log += "doc("; };
  h.EndDoc = [&] { log += ")doc"; };
  h.BeginPage = [&](int n) { log += "page" + std::to_string(n) + "("; };
  h.EndPage = [&](int n) { log += ")page" + std::to_string(n); };
  h.BeginBand = [&](TfrBand* b) { log += "<" + std::to_string(b->BandType); };
  h.EndBand = [&](TfrBand*) { log += ">"; };
  // The handler may edit the memo text before it is output. The result shows a single exclamation
  // mark per record, so an edit does not carry over to the next one.
  h.EnterRect = [&](TStringList* memo, TfrView*) {
    log += "r";
    memo->Put(0, memo->Get(0) + "!");
  };
  h.Attach(f.Report);
  f.Report.PrepareReport();
  // The log holds the band types as numbers, 0 for the title and 5 for the data band, so
  // renumbering the enumeration breaks this test. The title has no memo and therefore no r.
  EXPECT_EQ(log, "doc(page1(<0><5r><5r><5r>)page1)doc");
  EXPECT_EQ(frCSVExport(f.Report.EMFPages()), "Tea!\nCoffee!\nTea!\n");
}

TEST(ReportPrepare, VariablesValuesAndEvents) {
  TSalesFixture f;
  // A global variable, found by its name in the memo just like the report's own values below.
  frVariables().SetVariable("Company", "Acme");
  TfrValue& rate = f.Report.Values.Add("Doubled");
  // With vtOther the Field text is an expression, worked out afresh for the records: 10.5 gives
  // 21, 20 gives 40 and 7.25 gives 14.5. With vtDBField, as in the next value, it names a field of
  // DataSet.
  rate.Typ = vtOther;
  rate.Field = "[AMOUNT] * 2";
  TfrValue& item = f.Report.Values.Add("What");
  item.Typ = vtDBField;
  item.DataSet = "Sales";
  item.Field = "ITEM";
  f.AddBand(btMasterData, 0, 20);
  f.AddMemo(0, 0, 300, "[Company] [What] [Doubled] [Extra] [TWICE(3)]");
  TReportHandlers h;
  // The handler sets a value for the one name it knows and leaves the variable untouched for
  // others.
  h.GetValue = [](const std::string& name, Variant& value) {
    if (name == "Extra") value = "x";
  };
  h.UserFunction = [](const std::string& name, const Variant& p1, const Variant&, const Variant&, Variant& val) {
    if (name == "TWICE") val = VarBinaryOp(VarOp::Mul, p1, Variant(2));
  };
  h.Attach(f.Report);
  f.Report.PrepareReport();
  EXPECT_EQ(frCSVExport(f.Report.EMFPages()), "Acme Tea 21 x 6\nAcme Coffee 40 x 6\nAcme Tea 14.5 x 6\n");
  Variant v;
  // The report also answers for global variables, not just for its own values.
  f.Report.GetVariableValue("Company", v);
  EXPECT_EQ(v.toString(), "Acme");
  // The list is global, so entries left here would show up in the tests that run later.
  frVariables().Clear();
}

TEST(ReportPrepare, ErrorsNameTheMemoAndWriteNothing) {
  const struct {
    const char* memo;
    const char* message;
  } cases[] = {
      {"[NOSUCH]", "Memo2: Unknown variable or field \"NOSUCH\""},
      {"[Sales.NOSUCH]", "Memo2: Unknown field \"Sales.NOSUCH\""},
      {"[NOFUNC(1)]", "Memo2: Unknown function \"NOFUNC\""},
      {"[1 +]", "Memo2: Bad expression \"1 +\": operand expected"},
      {"[ITEM", "Memo2: \"]\" expected in \"[ITEM\""},
  };
  for (auto& c : cases) {
    // A fresh fixture per case keeps the generated name at Memo2; adding to one report would raise
    // the number.
    TSalesFixture f;
    f.AddBand(btMasterData, 0, 20);
    f.AddMemo(0, 0, 200, c.memo);
    try {
      f.Report.PrepareReport();
      ADD_FAILURE() << c.memo;
    } catch (const EReportError& e) {
      EXPECT_EQ(e.Message, c.message);
    }
  }
  TTempFolder folder;
  TSalesFixture f;
  // An unknown extension is refused, and no empty file may be left behind under that name.
  EXPECT_THROW(frExportTo(f.Report.EMFPages(), folder.File("out.xyz")), EReportError);
  EXPECT_FALSE(std::filesystem::exists(folder.File("out.xyz")));
  // A report accepts no dialog pages; the class name is refused when the page is added.
  EXPECT_THROW(f.Report.Pages().Add("TfrPageDialog"), EReportError);
}

TEST(ReportPrepare, ExportToPicksTheFormatByExtension) {
  TTempFolder folder;
  TSalesFixture f;
  f.AddBand(btMasterData, 0, 20);
  f.AddMemo(0, 0, 200, "[ITEM] & <[AMOUNT]>");
  f.Report.PrepareReport();
  frExportTo(f.Report.EMFPages(), folder.File("a.csv"));
  // The extension is matched without regard to case, so .HTML selects the same format as .html.
  frExportTo(f.Report.EMFPages(), folder.File("a.HTML"));
  frExportTo(f.Report.EMFPages(), folder.File("a.txt"));
  EXPECT_EQ(ReadFileBytes(folder.File("a.csv")), "Tea & <10.5>\nCoffee & <20>\nTea & <7.25>\n");
  // Only the HTML export escapes the ampersand and the angle brackets; CSV and plain text keep
  // them as they are.
  EXPECT_NE(ReadFileBytes(folder.File("a.HTML")).find("<td>Tea &amp; &lt;10.5&gt;</td>"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(folder.File("a.txt")), "Tea & <10.5>\nCoffee & <20>\nTea & <7.25>\n");
}

}  // namespace

namespace {

TEST(ReportPrepare, UserDataSetCountsRowsAndStretchedBandsGrow) {
  TfrUserDataset rows;
  // The band refers to its dataset by this name, so the two texts must agree.
  rows.SetName("Rows");
  // With reCount the dataset ends after RangeEndCount rows, so the band prints twice without a
  // table behind it.
  rows.RangeEnd = reCount;
  rows.RangeEndCount = 2;
  TfrReport report;
  TfrPage* page = report.Pages().Add();
  auto band = std::make_unique<TfrBand>();
  band->BandType = btMasterData;
  band->DataSet = "Rows";
  band->dy = 20;
  band->Stretched = true;
  page->Add(std::move(band));
  auto memo = std::make_unique<TfrMemoView>();
  memo->Name = "Text";
  memo->dx = 60, memo->dy = 16;  // six characters a line
  memo->Stretched = true;
  memo->Memo = {"row [LINE#] of words"};
  page->Add(std::move(memo));
  ASSERT_TRUE(report.PrepareReport());
  auto& views = report.EMFPages().Pages.at(0).Views;
  ASSERT_EQ(views.size(), 2u);
  // "row 1 of" has eight characters and "of words" has eight too, so neither fits into six and the
  // text breaks into three lines. They need more than the band's 20, which is why it grows.
  EXPECT_EQ(views[0].Lines, (std::vector<std::string>{"row 1", "of", "words"}));
  EXPECT_EQ(views[1].y - views[0].y, views[0].dy);  // the second row starts below the grown first
  EXPECT_GT(views[0].dy, 20);
}

}  // namespace

namespace {

TEST(ReportPrepare, CompositeReportJoinsThePagesOfItsReports) {
  TSalesFixture first, second;
  first.AddBand(btReportTitle, 0, 20);
  first.AddMemo(0, 0, 200, "first");
  second.AddBand(btMasterData, 0, 20);
  second.AddMemo(0, 0, 200, "[ITEM]");
  TfrCompositeReport both;
  // The composite holds plain pointers, so both reports must outlive it. Being declared after
  // them, it is destroyed first.
  both.Reports = {&first.Report, &second.Report};
  ASSERT_TRUE(both.PrepareReport());
  // The pages are put one after another, not merged: the second report starts on a page of its own
  // although the first has room left.
  EXPECT_EQ(both.EMFPages().Count(), 2);
  EXPECT_EQ(frCSVExport(both.EMFPages()), "first\nTea\nCoffee\nTea\n");
}

TEST(ReportPrepare, GlobalVariablesByNameAndPosition) {
  TfrVariables& vars = frVariables();
  // The positions used below hold only if the global list is empty at the start, which is why
  // tests that add variables remove them again.
  vars.SetVariable("A", 1);
  vars.SetVariable("B", "two");
  EXPECT_EQ(VarToStr(vars.Value(0)), VarToStr(vars.Variable(vars.Name(0))));
  // Position 1 is B, so this replaces "two" with 3. The lookup by "b" then shows that names ignore
  // case.
  vars.SetValue(1, 3);
  EXPECT_EQ(vars.Variable("b").toInt32(), 3);
  vars.Delete(0);
  // Deleting position 0 moves the later entries up, so B is now first.
  EXPECT_EQ(vars.IndexOf("B"), 0);
  EXPECT_THROW(vars.Value(5), EReportError);
  vars.Clear();
}

}  // namespace

namespace {

TEST(ReportPrepare, ManualBuildShowsBandsInTheHandlersOrder) {
  TSalesFixture f;
  f.AddBand(btReportTitle, 0, 20)->Name = "Title";
  f.AddMemo(0, 0, 200, "title");
  f.AddBand(btReportSummary, 40, 20);
  f.AddMemo(0, 40, 200, "summary [PAGE#]");
  TReportHandlers h;
  // With this handler set, bands print when it shows them and not by their type: the summary comes
  // first, and the title waits for the second page.
  h.ManualBuild = [](TfrPage* page) {
    page->ShowBandByType(btReportSummary);
    page->NewPage();
    page->ShowBandByName("Title");
    // Checked inside the handler, because bands can be shown only while the report is being
    // prepared.
    EXPECT_THROW(page->ShowBandByName("Nothing"), EReportError);
  };
  h.Attach(f.Report);
  f.Report.PrepareReport();
  EXPECT_EQ(frCSVExport(f.Report.EMFPages()), "summary 1\ntitle\n");
  EXPECT_EQ(f.Report.EMFPages().Count(), 2);
  EXPECT_THROW(f.Page->ShowBandByType(btReportTitle), EReportError);  // not being prepared any more
}

}  // namespace

namespace {

// Where each prepared view went, page by page: "text@x,y ... | ".
std::string placesOf(const TfrEMFPages& pages) {
  std::string placed;
  for (auto& page : pages.Pages) {
    // Uses the first line of a view, and at() throws for a view without lines, so the tests
    // calling this give their memos text.
    for (auto& v : page.Views) placed += v.Lines.at(0) + "@" + std::to_string(v.x) + "," + std::to_string(v.y) + " ";
    placed += "| ";
  }
  return placed;
}

TEST(ReportPrepare, DataFillsColumnsBeforeANewPage) {
  TSalesFixture f;
  // The page is 146 high and its usable part ends at 108. The title takes 38 to 58 and two rows
  // reach 98, so the 10 left cannot hold a third row.
  f.Page->pgHeight = 38 + 20 + 40 + 10 + 38;  // room for the title and two rows
  f.Page->ColCount = 2;
  f.Page->ColWidth = 200;
  f.Page->ColGap = 40;
  f.AddBand(btReportTitle, 0, 20);
  f.AddMemo(0, 0, 100, "T");
  f.AddBand(btMasterData, 40, 20);
  f.AddMemo(0, 40, 100, "[ITEM]");
  f.AddBand(btReportSummary, 80, 20);
  f.AddMemo(0, 80, 100, "S");
  f.Report.PrepareReport();
  ASSERT_EQ(f.Report.EMFPages().Count(), 2);
  // The third row goes to the second column at 200 + 40 = 240 and starts at 58, level with the
  // first row and below the title. The summary would start under the longer column at 98 and need
  // 118, so it moves to a new page.
  EXPECT_EQ(placesOf(f.Report.EMFPages()), "T@0,38 Tea@0,58 Coffee@0,78 Tea@240,58 | S@0,38 | ");
}

TEST(ReportPrepare, ManualBuildsMoveToTheNextColumnAndThenAPage) {
  TSalesFixture f;
  f.Page->ColCount = 2;
  f.Page->ColWidth = 200;
  f.AddBand(btMasterData, 40, 20)->Name = "Row";
  f.AddMemo(0, 40, 100, "r");
  TReportHandlers h;
  // Rows are 20 high and start at 38, so two calls give 38 and 58. NewColumn then goes back to the
  // top of the next column, at x 200 because no gap is set.
  h.ManualBuild = [](TfrPage* page) {
    page->ShowBandByName("Row");
    page->ShowBandByName("Row");
    page->NewColumn(nullptr);
    page->ShowBandByName("Row");
    page->NextColumn(nullptr);  // past the last column: a new page
    page->ShowBandByName("Row");
    page->NewColumn(nullptr);
    page->ShowBandByName("Row");
    page->StartColumn();  // below the lowest column, in the first one again
    page->ShowBandByName("Row");
  };
  h.Attach(f.Report);
  f.Report.PrepareReport();
  std::string placed;
  for (auto& page : f.Report.EMFPages().Pages) {
    for (auto& v : page.Views) placed += std::to_string(v.x) + "," + std::to_string(v.y) + " ";
    placed += "| ";
  }
  EXPECT_EQ(placed, "0,38 0,58 200,38 | 0,38 200,38 0,58 | ");
  // A new page fills columns downwards unless LayoutOrder says otherwise.
  EXPECT_FALSE(f.Page->RowsLayout());
  f.Page->LayoutOrder = loRows;
  EXPECT_TRUE(f.Page->RowsLayout());
}

TEST(ReportPrepare, RowsLayoutFillsAcrossBeforeDownAndBreaksWholeRows) {
  TSalesFixture f;
  // Two more records make five, an odd number, so the last row of a two-column page stays half
  // filled.
  for (const char* item : {"Milk", "Juice"}) {
    f.Table.Append();
    f.Table.FieldByName("ITEM")->SetAsString(item);
    f.Table.Post();
  }
  // The page is 166 high and its usable part ends at 128. Rows start at 58 and 88, and a third one
  // from 118 would need 148, so the fifth record begins a new page.
  f.Page->pgHeight = 38 + 20 + 2 * 30 + 10 + 38;  // room for the title and two rows
  f.Page->ColCount = 2;
  f.Page->ColWidth = 200;
  f.Page->ColGap = 40;
  f.Page->LayoutOrder = loRows;
  f.AddBand(btReportTitle, 0, 20);
  f.AddMemo(0, 0, 100, "T");
  f.AddBand(btMasterData, 40, 30);
  f.AddMemo(0, 40, 100, "[ITEM]");
  f.AddBand(btReportSummary, 80, 20);
  f.AddMemo(0, 80, 100, "S");
  f.Report.PrepareReport();
  // The summary starts below the unfinished last row, across the page.
  EXPECT_EQ(placesOf(f.Report.EMFPages()),
            "T@0,38 Tea@0,58 Coffee@240,58 Tea@0,88 Milk@240,88 | Juice@0,38 S@0,68 | ");
  // Printing the summary ended the half filled row, so no row is left in progress.
  EXPECT_FALSE(f.Page->RowStarted);
  EXPECT_EQ(f.Page->LastBandType, btReportSummary);
}

TEST(ReportPrepare, ManualRowsAdvanceSkipAndEndRows) {
  TSalesFixture f;
  f.Page->ColCount = 3;
  f.Page->ColWidth = 100;
  f.Page->LayoutOrder = loRows;
  f.AddBand(btMasterData, 40, 20)->Name = "Row";
  f.AddMemo(0, 40, 100, "r");
  f.AddBand(btMasterData, 80, 30)->Name = "Tall";
  f.AddMemo(0, 80, 100, "t");
  f.AddBand(btGroupHeader, 120, 10)->Name = "Line";
  f.AddMemo(0, 120, 100, "l");
  // Holds CurY, LastRowHeight and RowStarted after a step, to show how the three move together.
  std::vector<std::string> states;
  TReportHandlers h;
  h.ManualBuild = [&](TfrPage* page) {
    auto state = [&](const char* step) {
      states.push_back(std::string(step) + ":" + std::to_string(page->CurY) + "," +
                       std::to_string(page->LastRowHeight) + "," + (page->RowStarted ? "started" : "-"));
    };
    page->ShowBandByName("Row");
    state("row");
    // While a row is open CurY stays at its top, 38, and LastRowHeight grows to the tallest cell
    // so far, from 20 to 30. Ending the row adds that height: 38 + 30 = 68.
    page->ShowBandByName("Tall");
    state("tall");
    EXPECT_TRUE(page->AdvanceRow(nullptr));  // skips the third cell: the row is full
    state("advanced");
    EXPECT_FALSE(page->AdvanceRow(nullptr));  // no row in progress: nothing moves
    page->ShowBandByName("Row");
    // Ends the row begun at 68 after a single cell, moving CurY to 68 + 20 = 88, so that the band
    // shown next starts at the left, below the row.
    page->StartRowsLayoutNonDataBand(nullptr);
    state("ended");
    page->ShowBandByName("Line");
  };
  h.Attach(f.Report);
  f.Report.PrepareReport();
  EXPECT_EQ(placesOf(f.Report.EMFPages()), "r@0,38 t@100,38 r@0,68 l@0,88 | ");
  EXPECT_EQ(states, (std::vector<std::string>{"row:38,20,started", "tall:38,30,started", "advanced:68,30,-",
                                              "ended:88,20,-"}));
  // Outside the rows layout both do nothing.
  f.Page->LayoutOrder = loColumns;
  // The states are not compared again; the placed views are enough to show that the second row
  // simply follows the first.
  states.clear();
  h.ManualBuild = [&](TfrPage* page) {
    page->ShowBandByName("Row");
    EXPECT_FALSE(page->AdvanceRow(nullptr));
    page->StartRowsLayoutNonDataBand(nullptr);
    page->ShowBandByName("Row");
  };
  h.Attach(f.Report);
  f.Report.PrepareReport();
  EXPECT_EQ(placesOf(f.Report.EMFPages()), "r@0,38 r@0,58 | ");
}

TEST(ReportPrepare, ViewsAreFoundByTheirIDs) {
  TSalesFixture f;
  f.AddBand(btMasterData, 0, 20);
  TfrMemoView* memo = f.AddMemo(0, 0, 100, "[ITEM]");
  // The result is a position on the page, not an identifier: the band was added first and is 0,
  // the memo is 1, and -1 means not found.
  EXPECT_EQ(f.Page->FindObjectByID(memo->ID()), 1);
  EXPECT_EQ(f.Page->FindObjectByID(-5), -1);
  // A copy gets an identifier of its own and belongs to no page until it is added, so the page
  // does not find it.
  std::unique_ptr<TfrView> copy = memo->Clone();
  EXPECT_NE(copy->ID(), memo->ID());
  EXPECT_EQ(f.Page->FindObjectByID(copy->ID()), -1);
}

}  // namespace

namespace {

TEST(ReportPrepare, VariablesComeByCategory) {
  TfrReport report;
  // Categories and variables share one list, and a variable belongs to the category added before
  // it. The positions are Firm 0, Name 1, Town 2, Totals 3 and Sum 4, which is why the search for
  // "sum" gives 4.
  report.Values.AddCategory("Firm");
  report.Values.Add("Name");
  report.Values.Add("Town");
  report.Values.AddCategory("Totals");
  report.Values.Add("Sum");
  TStringList list;
  report.GetCategoryList(&list);
  EXPECT_EQ(list.CommaText(), "Firm,Totals");
  // The number counts categories, not list positions: Totals is category 1 although it stands at
  // position 3. The call replaces what the list held before.
  report.GetVarList(0, &list);
  EXPECT_EQ(list.CommaText(), "Name,Town");
  report.GetVarList(1, &list);
  EXPECT_EQ(list.CommaText(), "Sum");
  EXPECT_EQ(report.FindVariable("sum"), 4);
}

}  // namespace

namespace {

TEST(ReportPrepare, PreparedPagesAreAddedInsertedAndDeleted) {
  TSalesFixture f;
  f.AddBand(btReportTitle, 0, 20);
  f.AddMemo(0, 0, 100, "T");
  f.Report.PrepareReport();
  TfrEMFPages& pages = f.Report.EMFPages();
  TfrPage landscape;
  landscape.pgWidth = 1123, landscape.pgHeight = 794;
  // An inserted page takes its size from the given page and has no views. The prepared page moves
  // to position 1, where its single memo is found below.
  pages.Insert(0, landscape);
  pages.Add(landscape);
  ASSERT_EQ(pages.Count(), 3);
  EXPECT_EQ(pages.Pages[0].pgWidth, 1123);
  EXPECT_EQ(pages.Pages[1].Views.size(), 1u);
  pages.Delete(0);
  EXPECT_EQ(pages.Pages[0].Views.size(), 1u);
  // Two pages are left, so position 2 is already past the last one, and 3 is too far even for an
  // insertion.
  EXPECT_THROW(pages.Delete(2), EReportError);
  EXPECT_THROW(pages.Insert(3, landscape), EReportError);
}

}  // namespace

namespace {

TEST(ReportDesigner, HookMakesOneDesignerAndOpensIt) {
  TfrReport report;
  // No hook has been set at this point, so the call has nothing to open and throws.
  EXPECT_THROW(report.DesignReport(), EReportError);  // no designer unit yet
  int made = 0;
  std::vector<int> opened;
  // The three functions make a designer, tell whether one exists, and open it on a page. The
  // second function is what keeps the repeated PrepareDsigner from making another.
  frDesignerHook() = {[&] { ++made; }, [&] { return made > 0; },
                      [&](TfrReport&, int PageIndex) { opened.push_back(PageIndex); }};
  report.PrepareDsigner();
  report.PrepareDsigner();
  report.DesignReport();
  report.EditPreparedReport(2);
  // The hook is global and its functions refer to locals of this test, so it must be emptied
  // before they go out of scope.
  frDesignerHook() = {};
  EXPECT_EQ(made, 1);
  // DesignReport passes -1 as it names no page; EditPreparedReport passes on the page it was
  // given.
  EXPECT_EQ(opened, (std::vector<int>{-1, 2}));
}

}  // namespace

namespace {

TEST(ReportPrepare, QueryParametersTakeTheValuesOfVariablesOfTheirNames) {
  TParamTable table;
  table.FieldDefs()->Add("N", ftInteger);
  table.CreateTable();
  TfrDBDataSet source;
  source.SetName("Query");
  source.DataSet = &table;
  TParams& params = *table.Params();
  params.CreateParam(ftString, "Region", ptInput);
  params.CreateParam(ftInteger, "Limit", ptInput);
  // No variable is called Other, so this parameter has to keep its 7.
  params.CreateParam(ftInteger, "Other", ptInput)->SetValue(Variant(7));
  TfrReport report;
  TfrPage* page = report.Pages().Add();
  auto band = std::make_unique<TfrBand>();
  band->BandType = btMasterData;
  // The band leads the report to the query: its text matches the name of the source, which in turn
  // points to the table with the parameters.
  band->DataSet = "Query";
  band->dy = 20;
  page->Add(std::move(band));
  TfrValue& region = report.Values.Add("Region");
  region.Typ = vtOther;
  // An expression, so the parameter must receive the joined text North and not the formula.
  region.Field = "'No' + 'rth'";
  // Limit comes from the global variables and Region from the report's own values; both are
  // matched by name.
  frVariables().SetVariable("Limit", Variant(5));

  report.FillQueryParams();
  EXPECT_EQ(VarToStr(params.ParamByName("Region")->Value()), "North");
  EXPECT_EQ(params.ParamByName("Limit")->Value().toInt32(), 5);
  EXPECT_EQ(params.ParamByName("Other")->Value().toInt32(), 7);

  // Preparing fills them first.
  frVariables().SetVariable("Limit", Variant(6));
  report.PrepareReport();
  EXPECT_EQ(params.ParamByName("Limit")->Value().toInt32(), 6);
  // Removes just the entry this test added, so the global list does not pass it on.
  frVariables().Delete(frVariables().IndexOf("Limit"));
}

}  // namespace
