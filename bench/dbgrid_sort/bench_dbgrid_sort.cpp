// A title click on a data grid over a TxDbf table of 10^6 records, with
// LumoRun's sort hooks installed, the table opened the way a document opens
// it (shared): the index of the column's field is built and the first page
// painted. The grid paints on while the index is built: the longest gap
// between two paints (from the click to the end) is measured too, goal no gap
// over 100 ms. Beside it, SQLite on the same rows builds an index COLLATE
// NOCASE and reads the first page of the ORDER BY. Then 1,000 prefix locates
// on the indexed field against SQLite's indexed prefix lookups. The sides run
// in alternating rounds; medians with their ranges are printed. Goals: the
// title click within 1.5x of SQLite, the locates within 2x.
// "bench_dbgrid_sort FOLDER" keeps the files there. Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/xdbgrids.h"
#include "dbf/xdbf.h"
#include "dbf/table_file.h"
#include "dbf/field_defs.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "runhost/grid_sort_hooks.h"
#include "bench/support/rounds.h"
#include "bench/support/settle_events.h"

namespace {
constexpr int kRecords = 1000000;
constexpr int kNameWidth = 24;
constexpr int kPageRows = 40;
constexpr int kRounds = 5;
constexpr int kLocates = 1000;

// Names of mixed letter case, the same for both sides: "Kabuto 0123456".
std::string nameOf(int i) {
  static const char* const stems[] = {"Ivanov",  "petrov",    "SIDOROV", "Kuznetsov", "smirnov", "Popov",  "vasiliev",
                                      "Sokolov", "Mikhailov", "novikov", "Fedorov",   "MOROZOV", "Volkov", "alekseev"};
  unsigned h = unsigned(i) * 2654435761u;
  std::string name = stems[h % 14];
  char digits[16];
  std::snprintf(digits, sizeof digits, " %07u", (h >> 4) % 10000000u);
  return name + digits;
}

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void makeTable(const std::string& FileName) {
  {
    TxDbf t;
    t.SetTableName(FileName);
    TDbfFieldDefs defs;
    TDbfFieldDef* id = defs.AddFieldDef();
    id->FieldName = "ID";
    id->SetSize(8);
    id->SetNativeFieldType('N');
    TDbfFieldDef* name = defs.AddFieldDef();
    name->FieldName = "NAME";
    name->SetSize(kNameWidth);
    name->SetNativeFieldType('C');
    t.CreateTableEx(&defs);
  }
  TxDbf t;
  t.SetTableName(FileName);
  t.Exclusive = true;
  t.Open();
  t.Append();
  t.FieldByName("ID")->SetAsInteger(1);
  t.FieldByName("NAME")->SetAsString(nameOf(1));
  t.Post();
  // The other records are written straight through the table file: a blank,
  // the number right-aligned in 8, the name left-aligned in 24.
  std::vector<char> image(std::size_t(t.DbfFile()->RecordSize()));
  for (int i = 2; i <= kRecords; ++i) {
    std::snprintf(image.data(), image.size() + 1, " %8d%-24s", i, nameOf(i).c_str());
    t.DbfFile()->WriteRecord(i, reinterpret_cast<std::uint8_t*>(image.data()));
  }
  t.Close();
  TDbfFile raw;
  raw.SetFileName(FileName);
  raw.SetMode(pmExclusiveOpen);
  raw.Open();  // the count in the header follows the file's size
}

sqlite3* makeSqlite(const std::string& FileName) {
  std::remove(FileName.c_str());
  sqlite3* db = nullptr;
  check(sqlite3_open(FileName.c_str(), &db), db, "open");
  check(sqlite3_exec(db, "CREATE TABLE T(ID INTEGER PRIMARY KEY, NAME TEXT)", nullptr, nullptr, nullptr), db,
        "create");
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(db, "INSERT INTO T VALUES(?, ?)", -1, &insert, nullptr), db, "prepare");
  for (int i = 1; i <= kRecords; ++i) {
    std::string name = nameOf(i);
    sqlite3_bind_int(insert, 1, i);
    sqlite3_bind_text(insert, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
    check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  return db;
}

// Whether the first page of the table, from its start, is in byte order (the
// table's language has no collation of its own).
bool inOrder(TxDbf& Table) {
  Table.First();
  std::string previous;
  for (int i = 0; i < kPageRows && !Table.Eof(); ++i, Table.Next()) {
    std::string name = Table.FieldByName("NAME")->AsString();
    if (name < previous) return false;
    previous = name;
  }
  return true;
}

// Prefixes of names in the table: a stem's first letters and two digits.
std::vector<std::string> prefixes() {
  std::vector<std::string> result;
  for (int i = 0; i < kLocates; ++i) result.push_back(nameOf(i * 997 + 13).substr(0, 4));
  return result;
}

// A data grid that notes when it paints.
class TPaintClockGrid : public TxDBGrid {
 public:
  using TxDBGrid::TxDBGrid;
  std::vector<std::chrono::steady_clock::time_point> Paints;

 protected:
  void Paint() override {
    Paints.push_back(std::chrono::steady_clock::now());
    TxDBGrid::Paint();
  }
};

// The longest time, in ms, between Start, the paints and End.
double longestGap(std::chrono::steady_clock::time_point Start,
                  const std::vector<std::chrono::steady_clock::time_point>& Paints,
                  std::chrono::steady_clock::time_point End) {
  double longest = 0;
  auto last = Start;
  for (auto at : Paints) {
    longest = std::max(longest, std::chrono::duration<double, std::milli>(at - last).count());
    last = at;
  }
  return std::max(longest, std::chrono::duration<double, std::milli>(End - last).count());
}
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string folder;
  if (argc > 1) {
    folder = argv[1];
  } else {
    char pattern[] = "/tmp/bench_dbgrid_sort_XXXXXX";
    folder = ::mkdtemp(pattern);
  }
  new TApplication(nullptr);
  QApplication::setStyle("Fusion");
  InstallGridSortHooks();

  const std::string dbfName = folder + "/big.dbf", mdxName = folder + "/big.mdx", sqliteName = folder + "/big.db";
  makeTable(dbfName);
  sqlite3* db = makeSqlite(sqliteName);
  const std::vector<std::string> keys = prefixes();

  TRoundSamples dbfClick, dbfGap, sqliteSort, dbfGridLocate, dbfLocate, sqliteLocate;
  int dbfFound = 0, sqliteFound = 0, sqliteRows = 0;
  bool ordered = true;
  {
    // Opened as a document opens it: shared.
    TxDbf table;
    table.SetTableName(dbfName);
    table.Open();
    TForm form(nullptr);
    auto* source = new TDataSource(&form);
    auto* grid = new TPaintClockGrid(&form);
    grid->SetParent(&form);
    form.SetBounds(0, 0, 600, grid->DefaultRowHeight() * (kPageRows + 1) + 24);
    grid->SetBounds(0, 0, 580, grid->DefaultRowHeight() * (kPageRows + 1) + 4);
    source->SetDataSet(&table);
    grid->SetDataSource(source);
    form.Show();
    SettleEvents();
    TxColumn* column = grid->Columns()->Items(1);
    sqlite3_stmt* lookup = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT ID FROM T WHERE NAME LIKE ?1 ORDER BY NAME COLLATE NOCASE LIMIT 1", -1,
                             &lookup, nullptr),
          db, "prepare");
    const std::function<void()> sides[] = {
        [&] {
          // Each round starts from an unordered table without the index.
          if (!table.IndexName().empty()) table.SetIndexName(std::string());
          if (table.IndexDefs()->GetIndexByName("NAME")) {
            // Taking a tag away needs the table alone for a moment.
            table.TryExclusive();
            table.DeleteIndex("NAME");
            table.EndExclusive();
          }
          column->SetSorted(soxNone);
          table.First();
          grid->Update();
          SettleEvents();
          grid->Paints.clear();
          const auto start = std::chrono::steady_clock::now();
          grid->DoAutoSort(column, false);
          grid->Update();
          const auto end = std::chrono::steady_clock::now();
          dbfClick.Add(std::chrono::duration<double, std::milli>(end - start).count());
          dbfGap.Add(longestGap(start, grid->Paints, end));
          ordered = ordered && inOrder(table);
          auto locateAll = [&] {
            dbfFound = 0;
            for (const std::string& key : keys)
              dbfFound += table.Locate("NAME", Variant(key), TLocateOptions{loPartialKey});
          };
          dbfGridLocate.Add(TimeMs(locateAll));
          // The table alone, as SQLite's lookups are timed.
          source->SetDataSet(nullptr);
          dbfLocate.Add(TimeMs(locateAll));
          source->SetDataSet(&table);
        },
        [&] {
          check(sqlite3_exec(db, "DROP INDEX IF EXISTS BYNAME", nullptr, nullptr, nullptr), db, "drop");
          sqliteSort.Add(TimeMs([&] {
            check(sqlite3_exec(db, "CREATE INDEX BYNAME ON T(NAME COLLATE NOCASE)", nullptr, nullptr, nullptr), db,
                  "index");
            sqlite3_stmt* page = nullptr;
            check(sqlite3_prepare_v2(db, "SELECT ID, NAME FROM T ORDER BY NAME COLLATE NOCASE LIMIT 40", -1, &page,
                                     nullptr),
                  db, "prepare");
            sqliteRows = 0;
            while (sqlite3_step(page) == SQLITE_ROW) {
              sqliteRows += sqlite3_column_int(page, 0) > 0;
              sqliteRows += sqlite3_column_bytes(page, 1) > 0;
            }
            sqlite3_finalize(page);
          }));
          sqliteLocate.Add(TimeMs([&] {
            sqliteFound = 0;
            for (const std::string& key : keys) {
              // A bound pattern without a leading wildcard lets SQLite use the index.
              std::string pattern = key + "%";
              sqlite3_bind_text(lookup, 1, pattern.c_str(), int(pattern.size()), SQLITE_TRANSIENT);
              sqliteFound += sqlite3_step(lookup) == SQLITE_ROW;
              sqlite3_reset(lookup);
            }
          }));
        }};
    for (int round = 0; round < kRounds; ++round)
      for (int k = 0; k < 2; ++k) sides[(k + round) % 2]();
    sqlite3_finalize(lookup);
    source->SetDataSet(nullptr);
  }
  sqlite3_close(db);

  if (!ordered) std::fprintf(stderr, "the title click left the table unordered\n");
  std::printf("%d rounds, medians [ranges]\n", kRounds);
  std::printf("title click on 10^6 TxDbf records, opened shared (index built, page painted) %s\n",
              dbfClick.Text().c_str());
  std::printf("  longest gap between two paints meanwhile                                  %s (goal <= 100 ms)\n",
              dbfGap.Text().c_str());
  std::printf("SQLite CREATE INDEX ... COLLATE NOCASE and first ORDER BY page (%d rows)    %s\n", sqliteRows / 2,
              sqliteSort.Text().c_str());
  std::printf("%d prefix locates, TxDbf in the grid (page filled each time)                %s\n", kLocates,
              dbfGridLocate.Text().c_str());
  std::printf("%d prefix locates, TxDbf (found %d)                                         %s\n", kLocates, dbfFound,
              dbfLocate.Text().c_str());
  std::printf("%d prefix lookups, SQLite (found %d)                                         %s\n", kLocates,
              sqliteFound, sqliteLocate.Text().c_str());
  std::printf("title click / SQLite: %.2fx (goal <= 1.5x); locate / SQLite: %.2fx (goal <= 2x)\n",
              dbfClick.RatioTo(sqliteSort), dbfLocate.RatioTo(sqliteLocate));
  if (argc <= 1) {
    for (const std::string& name : {dbfName, mdxName, sqliteName}) std::remove(name.c_str());
    ::rmdir(folder.c_str());
  }
  delete Application;  // the application goes last, after the forms it owns
  return 0;
}
