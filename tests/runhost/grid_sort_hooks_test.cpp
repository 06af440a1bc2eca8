// The data grid's sort hooks of LumoRun: installed by its start-up, then title
// sorting of TxDbf tables, buffered datasets and multi-database queries
// (SQLite in a temporary folder; PostgreSQL and MariaDB through
// scripts/test-servers), the marks following each reorder.
#include "runhost/grid_sort_hooks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "controls/xdbgrids.h"
#include "dbf/xdbf.h"
#include "dbf/index_def.h"
#include "dbf/index_defs.h"
#include "platform/db/buf_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"
#include "platform/db/fb/datasets.h"
#include "platform/gui/widget_set.h"
#include "runhost/lumo_app.h"
#include "tests/db_fb/fb_server.h"
#include "tests/support/temp_folder.h"

namespace {
const std::vector<std::pair<std::string, int>> people = {{"Вера", 3}, {"Анна", 1}, {"Борис", 2}, {"Глеб", 0}};

std::vector<std::string> names(TDataSet& D, const char* Field = "NAME") {
  std::vector<std::string> out;
  for (D.First(); !D.Eof(); D.Next()) out.push_back(D.FieldByName(Field)->AsString());
  return out;
}

void fill(TDataSet& D) {
  for (const auto& [name, qty] : people) {
    D.Append();
    D.FieldByName("NAME")->SetAsString(name);
    D.FieldByName("QTY")->SetAsInteger(qty);
    D.Post();
  }
}

// A grid over DataSet with one two-line column NAME / QTY.
struct TGridOver {
  std::unique_ptr<TDataSource> Source = std::make_unique<TDataSource>(nullptr);
  std::unique_ptr<TxDBGrid> Grid = std::make_unique<TxDBGrid>(nullptr);
  TxColumn* Column;
  explicit TGridOver(TDataSet* DataSet) {
    Source->SetDataSet(DataSet);
    Grid->SetDataSource(Source.get());
    Column = Grid->Columns()->Add();
    Column->SetFieldName("NAME");
    Column->SetxFieldName("QTY");
  }
  ~TGridOver() {
    Source->SetDataSet(nullptr);
    XDBGridSortStateHook = nullptr;
  }
  // The marks follow the order the dataset reports on each opening.
  void MarkFromReportedOrder() {
    TxDbGridOptions o = Grid->Options();
    o.Include(xdgAutoSortIcon);
    Grid->SetOptions(o);
    XDBGridSortStateHook = GetDataSetSortOrder;
  }
};

std::string orderOf(TDataSet* D, bool* Descending = nullptr) {
  std::string field;
  bool descending = true;
  GetDataSetSortOrder(D, field, descending);
  if (Descending) *Descending = descending;
  return field;
}
}  // namespace

TEST(GridSortHooks, LumoRunsStartUpInstallsThem) {
  ASSERT_EQ(XDBGridSortHook, nullptr);
  ASSERT_EQ(XDBGridSortStateHook, nullptr);
  TTempFolder folder;
  folder.Write("app.lm9",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumoEngineApp Version=\"1\">\n"
               "<Options>object ProjOption: TProjectOptions\nend\n</Options>\n"
               "<Metadata><Main ImageIndex=\"2\"><Code>program P;\nbegin\nend.\n</Code></Main></Metadata>\n"
               "</LumoEngineApp>\n");
  TLumoApp app(nullptr, ParseLumoCommandLine({folder.File("app.lm9")}));
  EXPECT_FALSE(app.Failed);
  EXPECT_EQ(XDBGridSortHook, &SortDataSetByColumn);
  EXPECT_EQ(XDBGridSortStateHook, &GetDataSetSortOrder);
}

TEST(GridSortHooks, TxDbfGetsAnIndexOfTheFieldAndAlwaysSortsAscending) {
  TTempFolder folder;
  TxDbf table;
  table.SetTableName(folder.File("people.dbf"));
  table.SetTableLevel(4);
  table.SetLanguageID(201);
  table.FieldDefs()->Add("NAME", ftString, 20);
  table.FieldDefs()->Add("QTY", ftInteger, 6);
  table.CreateTable();
  table.Open();
  fill(table);
  TGridOver g(&table);
  EXPECT_EQ(orderOf(&table), "");

  for (int click = 0; click < 2; ++click) {
    SortDataSetByColumn(&table, g.Column, false);
    EXPECT_EQ(names(table), (std::vector<std::string>{"Анна", "Борис", "Вера", "Глеб"})) << click;
    EXPECT_EQ(g.Column->Sorted(), soxAscending) << click;
  }
  ASSERT_NE(table.IndexDefs()->GetIndexByField("NAME"), nullptr);
  EXPECT_FALSE(table.IndexName().empty());
  bool descending = true;
  EXPECT_EQ(orderOf(&table, &descending), "NAME");
  EXPECT_FALSE(descending);

  // The second line: sorted by QTY through an index made the same way.
  SortDataSetByColumn(&table, g.Column, true);
  EXPECT_EQ(names(table), (std::vector<std::string>{"Глеб", "Анна", "Борис", "Вера"}));
  EXPECT_EQ(g.Column->xSorted(), soxAscending);
  EXPECT_EQ(g.Column->Sorted(), soxNone);
  EXPECT_EQ(orderOf(&table), "QTY");
}

// The window is served while the index of a title sort is built; Escape
// pressed meanwhile cancels the build: the table stays in record order,
// without the index or an index file, and the column unmarked.
TEST(GridSortHooks, EscapeDuringTheIndexBuildCancelsIt) {
  TTempFolder folder;
  TxDbf table;
  table.SetTableName(folder.File("people.dbf"));
  table.SetTableLevel(4);
  table.SetLanguageID(201);
  table.FieldDefs()->Add("NAME", ftString, 20);
  table.FieldDefs()->Add("QTY", ftInteger, 6);
  table.CreateTable();
  table.Open();
  fill(table);
  TGridOver g(&table);
  WidgetSet();
  QCoreApplication::postEvent(qApp, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  SortDataSetByColumn(&table, g.Column, false);
  EXPECT_EQ(table.IndexDefs()->GetIndexByField("NAME"), nullptr);
  EXPECT_EQ(table.IndexName(), "");
  EXPECT_EQ(g.Column->Sorted(), soxNone);
  EXPECT_FALSE(std::filesystem::exists(folder.File("people.mdx")));
  EXPECT_EQ(names(table), (std::vector<std::string>{"Вера", "Анна", "Борис", "Глеб"}));

  SortDataSetByColumn(&table, g.Column, false);
  EXPECT_EQ(names(table), (std::vector<std::string>{"Анна", "Борис", "Вера", "Глеб"}));
  EXPECT_EQ(g.Column->Sorted(), soxAscending);
}

TEST(GridSortHooks, BufferedDatasetSortsAscendingByIndexFieldNames) {
  TBufDataset buffered;
  buffered.FieldDefs()->Add("NAME", ftString, 20);
  buffered.FieldDefs()->Add("QTY", ftInteger);
  buffered.CreateDataset();
  buffered.Open();
  fill(buffered);
  TGridOver g(&buffered);
  for (int click = 0; click < 2; ++click) {
    SortDataSetByColumn(&buffered, g.Column, true);
    EXPECT_EQ(buffered.IndexFieldNames(), "QTY");
    EXPECT_EQ(names(buffered), (std::vector<std::string>{"Глеб", "Анна", "Борис", "Вера"}));
    EXPECT_EQ(g.Column->xSorted(), soxAscending);
  }
  EXPECT_EQ(orderOf(&buffered), "");
}

class GridSortHooksZQuery : public testing::TestWithParam<std::string> {};

TEST_P(GridSortHooksZQuery, ClicksToggleTheOrderAndTheMarkFollows) {
  TTempFolder folder;
  TZConnection connection;
  if (GetParam() == "sqlite") {
    connection.Protocol = "sqlite-3";
    connection.Database = folder.File("test.db");
  } else {
    std::string prefix = GetParam() == "postgresql" ? "VELKO_TEST_PG_" : "VELKO_TEST_MARIADB_";
    auto env = [&](const char* Name) {
      const char* value = std::getenv((prefix + Name).c_str());
      return std::string(value ? value : "");
    };
    if (env("PORT").empty()) GTEST_SKIP() << "no " << GetParam() << " peer (scripts/test-servers)";
    connection.Protocol = GetParam();
    connection.HostName = "127.0.0.1";
    connection.Port = std::atoi(env("PORT").c_str());
    connection.Database = env("DATABASE");
    connection.User = env("USER");
    connection.Password = env("PASS");
  }
  connection.Connect();
  connection.ExecuteDirect("DROP TABLE IF EXISTS sortpeople");
  connection.ExecuteDirect("CREATE TABLE sortpeople (name VARCHAR(20), qty INTEGER)");
  ASSERT_TRUE(connection.ExecuteDirect(
      "INSERT INTO sortpeople (name, qty) VALUES ('Vera', 3), ('Anna', 1), ('Boris', 2), ('Gleb', 0)"));
  TZQuery query;
  query.SetConnection(&connection);
  query.SQL()->SetText("SELECT name AS NAME, qty AS QTY FROM sortpeople");
  query.Open();
  TGridOver g(&query);
  g.MarkFromReportedOrder();

  SortDataSetByColumn(&query, g.Column, false);
  EXPECT_EQ(names(query), (std::vector<std::string>{"Anna", "Boris", "Gleb", "Vera"}));
  EXPECT_EQ(g.Column->Sorted(), soxAscending);
  SortDataSetByColumn(&query, g.Column, false);
  EXPECT_EQ(names(query), (std::vector<std::string>{"Vera", "Gleb", "Boris", "Anna"}));
  EXPECT_EQ(g.Column->Sorted(), soxDescending);
  // Reported as the plain name, so a reopened query's marks follow it.
  bool descending = false;
  EXPECT_EQ(orderOf(&query, &descending), "NAME");
  EXPECT_TRUE(descending);
  g.Grid->Columns()->ResetSorted();
  query.Close();
  query.Open();
  EXPECT_EQ(g.Column->Sorted(), soxDescending);
  connection.ExecuteDirect("DROP TABLE sortpeople");
}

INSTANTIATE_TEST_SUITE_P(Servers, GridSortHooksZQuery, testing::Values("sqlite", "postgresql", "mariadb"));

class GridSortHooksFirebird : public TFbDatabaseTest {};

TEST_F(GridSortHooksFirebird, ClicksToggleTheOrderAndTheReopenedDatasetKeepsTheMark) {
  exec("CREATE TABLE PEOPLE (NAME VARCHAR(20), QTY INTEGER)");
  for (const char* row : {"'Vera', 3", "'Anna', 1", "'Boris', 2", "'Gleb', 0"})
    exec(std::string("INSERT INTO PEOPLE (NAME, QTY) VALUES (") + row + ")");
  TIBDataSet data;
  data.SetDatabase(database_.get());
  data.SelectSQL()->SetText("SELECT NAME, QTY FROM PEOPLE");
  data.Open();
  TGridOver g(&data);
  g.MarkFromReportedOrder();

  SortDataSetByColumn(&data, g.Column, false);
  EXPECT_EQ(data.OrderFields(), "NAME");
  EXPECT_EQ(names(data), (std::vector<std::string>{"Anna", "Boris", "Gleb", "Vera"}));
  EXPECT_EQ(g.Column->Sorted(), soxAscending);
  SortDataSetByColumn(&data, g.Column, true);
  EXPECT_EQ(data.OrderFields(), "QTY");
  EXPECT_EQ(g.Column->xSorted(), soxAscending);
  EXPECT_EQ(g.Column->Sorted(), soxNone);
  SortDataSetByColumn(&data, g.Column, true);
  EXPECT_EQ(data.OrderFields(), "QTY DESC");
  EXPECT_EQ(names(data), (std::vector<std::string>{"Vera", "Boris", "Anna", "Gleb"}));
  EXPECT_EQ(g.Column->xSorted(), soxDescending);
  // The order read back after a reopen carries the descending mark.
  g.Grid->Columns()->ResetSorted();
  data.Close();
  data.Open();
  EXPECT_EQ(g.Column->xSorted(), soxDescending);
}
