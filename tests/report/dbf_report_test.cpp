// A report over a real dBASE table from the shared fixtures, with the amount
// functions in its summary, as a user's business report uses them.
#include <gtest/gtest.h>

#include "bindings/libs/report_function_library.h"
#include "dbf/xdbf.h"
#include "platform/report/report.h"
#include "platform/report/report_dataset.h"
#include "platform/report/report_export.h"
#include "tests/support/fixtures.h"

namespace {

TfrMemoView* addMemo(TfrPage& page, int top, const std::string& text) {
  auto memo = std::make_unique<TfrMemoView>();
  // The count of objects already on the page makes the name, so it stays unique while nothing is
  // removed. Bands count too: the memos here become Memo1 and Memo3.
  memo->Name = "Memo" + std::to_string(page.Objects.size());
  memo->y = top, memo->dx = 700, memo->dy = 16;
  memo->WordWrap = false;
  memo->Memo = {text};
  return page.Add(std::move(memo));
}

TfrBand* addBand(TfrPage& page, TfrBandType type, int top) {
  auto band = std::make_unique<TfrBand>();
  band->BandType = type;
  band->y = top, band->dx = 700, band->dy = 20;
  return page.Add(std::move(band));
}

TEST(ReportOverDbf, ListsTheTableWithTotalsInWords) {
  const std::string file = FixtureFile("dbf/cp1251.dbf");
  if (file.empty()) GTEST_SKIP() << "fixture dbf/cp1251.dbf is not there";
  RegisterVpFunctionLibrary();
  TxDbf table(nullptr);
  table.SetTableName(file);
  table.ReadOnly = true;
  // Declared after the table and before the report, so at the end of the test the report goes
  // first, then this, then the table it points to.
  TfrDBDataSet source;
  source.SetName("Orgs");
  source.DataSet = &table;
  TfrReport report;
  TfrPage& page = *report.Pages().Add();
  // The band refers to its rows by the name given to source above.
  addBand(page, btMasterData, 0)->DataSet = "Orgs";
  addMemo(page, 0, "[RN]. [NAME]");
  addBand(page, btReportSummary, 40);
  // RN runs from 1 to 4, so SUM(RN) is 10: 10 * 123.45 gives the 1234.50 put into words, and 10 /
  // 4 = 2.5 is rounded up to 3.
  addMemo(page, 40, "[COUNT()]: [SUMPROP(SUM(RN) * 123.45, 0, 1)] / [CEIL(SUM(RN) / 4)]");
  ASSERT_TRUE(report.PrepareReport());
  EXPECT_FALSE(table.Active());  // the report opened it and closes it again
  EXPECT_EQ(frCSVExport(report.EMFPages()),
            "1. амбулаторно-поликлиническое\n2. больничное\n3. НИИ\n4. образовательное медицинское учреждение\n"
            "4: Одна тысяча двести тридцать четыре рубля 50 копеек / 3\n");
}

}  // namespace
