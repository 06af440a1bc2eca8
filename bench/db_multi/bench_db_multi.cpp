// Reads 100,000 rows of 5 columns field by field through TZQuery, next to a
// raw client-library loop over the same query, on SQLite (a temporary file)
// and on PostgreSQL (when scripts/test-servers started one). Prints the best
// time of several runs of each and the ratio; the goal is at most 1.3. The
// best processor time of this process is shown beside it: on a busy machine
// the wall-clock times also hold the waits for a free core.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/classes/string_list.h"
#include "platform/db/field.h"
#include "platform/db/multi/zconnection.h"
#include "platform/db/multi/zdataset.h"
#include "platform/db/params.h"
#include "tests/support/temp_folder.h"

namespace {
constexpr int kRows = 100000;
constexpr int kRuns = 5;
const char* kSelect = "SELECT id, a, b, c, d FROM bench ORDER BY id";

struct TTimes {
  double Wall = 1e30, Cpu = 1e30;  // milliseconds
};

TTimes bestMs(const std::function<void()>& Run) {
  TTimes best;
  for (int i = 0; i < kRuns; ++i) {
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpuStart = std::clock();
    Run();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best.Wall = std::min(best.Wall, took.count());
    best.Cpu = std::min(best.Cpu, double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
  }
  return best;
}

void fill(TZConnection& Connection) {
  Connection.ExecuteDirect("DROP TABLE IF EXISTS bench");
  Connection.ExecuteDirect(
      "CREATE TABLE bench (id INTEGER PRIMARY KEY, a INTEGER, b FLOAT, c VARCHAR(20), d VARCHAR(20))");
  Connection.StartTransaction();
  TZQuery insert;
  insert.SetConnection(&Connection);
  insert.SQL()->SetText("INSERT INTO bench VALUES (:id, :a, :b, :c, :d)");
  for (int i = 0; i < kRows; ++i) {
    insert.ParamByName("id")->SetAsInteger(i);
    insert.ParamByName("a")->SetAsInteger(i * 7);
    insert.ParamByName("b")->SetAsFloat(i / 3.0);
    insert.ParamByName("c")->SetAsString("name " + std::to_string(i));
    insert.ParamByName("d")->SetAsString("строка");
    insert.ExecSQL();
  }
  Connection.Commit();
}

std::size_t readQuery(TZConnection& Connection) {
  TZQuery q;
  q.SetConnection(&Connection);
  q.SQL()->SetText(kSelect);
  q.Open();
  TField* fields[] = {q.FieldByName("id"), q.FieldByName("a"), q.FieldByName("b"), q.FieldByName("c"),
                      q.FieldByName("d")};
  std::size_t sum = 0;
  for (q.First(); !q.Eof(); q.Next())
    for (TField* f : fields) sum += f->AsString().size();
  return sum;
}

void report(const char* Name, TTimes Ours, TTimes Raw) {
  std::printf(
      "%-10s TZQuery %8.1f ms   raw %8.1f ms   ratio %.2f (goal <= 1.30)   processor time: %.1f / %.1f ms = %.2f\n",
      Name, Ours.Wall, Raw.Wall, Ours.Wall / Raw.Wall, Ours.Cpu, Raw.Cpu, Ours.Cpu / Raw.Cpu);
}

void benchSqlite() {
  TTempFolder folder;
  TZConnection connection;
  connection.Protocol = "sqlite-3";
  connection.Database = folder.File("bench.db");
  connection.Connect();
  fill(connection);
  std::size_t sum = 0;
  TTimes ours = bestMs([&] { sum += readQuery(connection); });
  // One open database for every run, as the dataset keeps its connection.
  sqlite3* db = nullptr;
  sqlite3_open(connection.Database.c_str(), &db);
  TTimes raw = bestMs([&] {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < 5; ++c) {
        sqlite3_column_text(st, c);
        sum += std::size_t(sqlite3_column_bytes(st, c));
      }
    sqlite3_finalize(st);
  });
  sqlite3_close(db);
  report("SQLite", ours, raw);
  if (sum == 0) std::printf("nothing read\n");
}

std::string env(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? value : "";
}

void benchPostgreSql() {
  if (env("VELKO_TEST_PG_PORT").empty()) {
    std::printf("PostgreSQL skipped: no peer (scripts/test-servers)\n");
    return;
  }
  TZConnection connection;
  connection.Protocol = "postgresql";
  connection.HostName = "127.0.0.1";
  connection.Port = std::atoi(env("VELKO_TEST_PG_PORT").c_str());
  connection.Database = env("VELKO_TEST_PG_DATABASE");
  connection.User = env("VELKO_TEST_PG_USER");
  connection.Password = env("VELKO_TEST_PG_PASS");
  connection.Connect();
  fill(connection);
  std::size_t sum = 0;
  TTimes ours = bestMs([&] { sum += readQuery(connection); });
  std::string port = env("VELKO_TEST_PG_PORT");
  const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
  const char* values[] = {
      "127.0.0.1", port.c_str(), connection.Database.c_str(), connection.User.c_str(), connection.Password.c_str(),
      nullptr};
  // One connection for every run, as the dataset keeps its own: connecting
  // is no part of reading.
  PGconn* conn = PQconnectdbParams(keys, values, 0);
  TTimes raw = bestMs([&] {
    PGresult* res = PQexec(conn, kSelect);
    int rows = PQntuples(res);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 5; ++c) sum += std::size_t(PQgetlength(res, r, c)) + (PQgetvalue(res, r, c) ? 0 : 1);
    PQclear(res);
  });
  PQfinish(conn);
  report("PostgreSQL", ours, raw);
  connection.ExecuteDirect("DROP TABLE bench");
  if (sum == 0) std::printf("nothing read\n");
}
}  // namespace

int main() {
  benchSqlite();
  benchPostgreSql();
}
