// Reads 100,000 and 1,000,000 rows of 5 columns field by field through TZQuery,
// next to a raw client-library loop over the same query, on SQLite (a
// temporary file), PostgreSQL and MariaDB (when scripts/test-servers started
// them). The two run in turns, round after round; each prints the median and
// the best of its rounds, and the ratio of the medians, whose goal is at most
// 1.3. Both read every cell into a value of its column's type (the integers
// as 64-bit integers, the float as a double, the texts as strings) and answer
// the same sum of them. Processor times of this process stand beside: on a busy machine the
// wall-clock times also hold the waits for a free core.
//
//   bench_db_multi                       every server, both sizes, in turns
//   bench_db_multi SERVER ROWS rounds    that server and size only, in turns
//   bench_db_multi SERVER ROWS fill      makes the table (for timing runs whole)
//   bench_db_multi SERVER ROWS ours|raw  one read of it, as a whole process
//   bench_db_multi SERVER ROWS drop      drops it
// (SERVER sqlite, postgresql or mariadb; the SQLite file is
// /tmp/velko_bench_db_multi.db then.)
#include <libpq-fe.h>
#include <mysql.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/string_list.h"
#include "platform/db/field.h"
#include "platform/db/multi/zconnection.h"
#include "platform/db/multi/zdataset.h"
#include "tests/support/temp_folder.h"

namespace {
constexpr int kRounds = 5;

std::string env(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? value : "";
}

// The table's name: this process's own, so runs at the same time keep apart;
// a fixed one for the whole-process modes, which share it between calls.
std::string table = "bench_multi_" + std::to_string(::getpid());

std::string selectSql() { return "SELECT id, a, b, c, d FROM " + table + " ORDER BY id"; }

// What a read answers: the same from both loops when they read the same values.
struct TSum {
  std::int64_t Integers = 0;
  double Floats = 0;
  std::size_t TextBytes = 0;
  void Add(std::int64_t Id, std::int64_t A, double B, const std::string& C, const std::string& D) {
    Integers += Id + A;
    Floats += B;
    TextBytes += C.size() + D.size();
  }
  // The float sum rounded, so that the last bits of a text's shortest form do not count.
  std::string Text() const {
    char floats[64];
    std::snprintf(floats, sizeof floats, "%.6e", Floats);
    return std::to_string(Integers) + " " + floats + " " + std::to_string(TextBytes);
  }
  bool Empty() const { return TextBytes == 0; }
};

struct TTimes {
  std::vector<double> Wall, Cpu;  // milliseconds, one a round
};

double median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

double best(const std::vector<double>& Values) { return *std::min_element(Values.begin(), Values.end()); }

void timeOnce(const std::function<void()>& Run, TTimes& Times) {
  auto start = std::chrono::steady_clock::now();
  std::clock_t cpuStart = std::clock();
  Run();
  std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  Times.Wall.push_back(took.count());
  Times.Cpu.push_back(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
}

// A server: how the dataset connects, how its rows are made, and the raw loop
// of its own client library over the same SELECT (one connection for every
// round, as the dataset keeps its own: connecting is no part of reading).
struct TServer {
  std::string Name;
  std::function<void(TZConnection&)> Setup;
  std::function<std::string(int)> FillSql;
  std::function<TSum()> RawRead;
  std::function<void()> RawClose;
};

std::string fillFrom(const std::string& Rows, const std::string& Concat) {
  return "INSERT INTO " + table + " SELECT i, i * 7, i / 3.0, " + Concat + ", 'строка' FROM " + Rows;
}

TServer sqlite(const std::string& File) {
  TServer s;
  s.Name = "SQLite";
  s.Setup = [File](TZConnection& C) {
    C.Protocol = "sqlite-3";
    C.Database = File;
  };
  s.FillSql = [](int Rows) {
    return "WITH RECURSIVE seq(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM seq WHERE i < " + std::to_string(Rows - 1) +
           ") " + fillFrom("seq", "'name ' || i");
  };
  auto db = std::make_shared<sqlite3*>(nullptr);
  s.RawRead = [db, File] {
    if (!*db) sqlite3_open(File.c_str(), db.get());
    TSum sum;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(*db, selectSql().c_str(), -1, &st, nullptr);
    std::string c, d;
    auto text = [st](int Column, std::string& Value) {
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, Column));
      Value.assign(bytes ? bytes : "", std::size_t(sqlite3_column_bytes(st, Column)));
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
      text(3, c);
      text(4, d);
      sum.Add(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_double(st, 2), c, d);
    }
    sqlite3_finalize(st);
    return sum;
  };
  s.RawClose = [db] {
    if (*db) sqlite3_close(*db);
    *db = nullptr;
  };
  return s;
}

TServer postgresql() {
  TServer s;
  s.Name = "PostgreSQL";
  s.Setup = [](TZConnection& C) {
    C.Protocol = "postgresql";
    C.HostName = "127.0.0.1";
    C.Port = std::atoi(env("VELKO_TEST_PG_PORT").c_str());
    C.Database = env("VELKO_TEST_PG_DATABASE");
    C.User = env("VELKO_TEST_PG_USER");
    C.Password = env("VELKO_TEST_PG_PASS");
  };
  s.FillSql = [](int Rows) {
    return fillFrom("generate_series(0, " + std::to_string(Rows - 1) + ") i", "'name ' || i");
  };
  auto conn = std::make_shared<PGconn*>(nullptr);
  s.RawRead = [conn] {
    if (!*conn) {
      std::string port = env("VELKO_TEST_PG_PORT"), database = env("VELKO_TEST_PG_DATABASE"),
                  user = env("VELKO_TEST_PG_USER"), password = env("VELKO_TEST_PG_PASS");
      const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
      const char* values[] = {"127.0.0.1", port.c_str(), database.c_str(), user.c_str(), password.c_str(), nullptr};
      *conn = PQconnectdbParams(keys, values, 0);
    }
    TSum sum;
    PGresult* res = PQexec(*conn, selectSql().c_str());
    std::string c, d;
    for (int r = 0, rows = PQntuples(res); r < rows; ++r) {
      c.assign(PQgetvalue(res, r, 3), std::size_t(PQgetlength(res, r, 3)));
      d.assign(PQgetvalue(res, r, 4), std::size_t(PQgetlength(res, r, 4)));
      sum.Add(std::strtoll(PQgetvalue(res, r, 0), nullptr, 10), std::strtoll(PQgetvalue(res, r, 1), nullptr, 10),
              std::strtod(PQgetvalue(res, r, 2), nullptr), c, d);
    }
    PQclear(res);
    return sum;
  };
  s.RawClose = [conn] {
    if (*conn) PQfinish(*conn);
    *conn = nullptr;
  };
  return s;
}

TServer mariadb() {
  TServer s;
  s.Name = "MariaDB";
  s.Setup = [](TZConnection& C) {
    C.Protocol = "mariadb";
    C.HostName = "127.0.0.1";
    C.Port = std::atoi(env("VELKO_TEST_MARIADB_PORT").c_str());
    C.Database = env("VELKO_TEST_MARIADB_DATABASE");
    C.User = env("VELKO_TEST_MARIADB_USER");
    C.Password = env("VELKO_TEST_MARIADB_PASS");
  };
  s.FillSql = [](int Rows) {
    return fillFrom("(SELECT seq AS i FROM seq_0_to_" + std::to_string(Rows - 1) + ") s", "CONCAT('name ', i)");
  };
  auto conn = std::make_shared<MYSQL*>(nullptr);
  s.RawRead = [conn] {
    if (!*conn) {
      *conn = mysql_init(nullptr);
      mysql_options(*conn, MYSQL_SET_CHARSET_NAME, "utf8mb4");
      mysql_real_connect(*conn, "127.0.0.1", env("VELKO_TEST_MARIADB_USER").c_str(),
                         env("VELKO_TEST_MARIADB_PASS").c_str(), env("VELKO_TEST_MARIADB_DATABASE").c_str(),
                         unsigned(std::atoi(env("VELKO_TEST_MARIADB_PORT").c_str())), nullptr, 0);
    }
    TSum sum;
    const std::string sql = selectSql();
    mysql_real_query(*conn, sql.data(), (unsigned long)sql.size());
    MYSQL_RES* res = mysql_use_result(*conn);
    std::string c, d;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
      const unsigned long* lengths = mysql_fetch_lengths(res);
      c.assign(row[3], lengths[3]);
      d.assign(row[4], lengths[4]);
      sum.Add(std::strtoll(row[0], nullptr, 10), std::strtoll(row[1], nullptr, 10), std::strtod(row[2], nullptr), c,
              d);
    }
    mysql_free_result(res);
    return sum;
  };
  s.RawClose = [conn] {
    if (*conn) mysql_close(*conn);
    *conn = nullptr;
  };
  return s;
}

void fill(TZConnection& Connection, const TServer& Server, int Rows) {
  try {
    Connection.ExecuteDirect("DROP TABLE " + table);
  } catch (const Exception&) {
  }
  Connection.ExecuteDirect("CREATE TABLE " + table +
                           " (id INTEGER PRIMARY KEY, a INTEGER, b FLOAT, c VARCHAR(20), d VARCHAR(20))");
  Connection.ExecuteDirect(Server.FillSql(Rows));
}

TSum readQuery(TZConnection& Connection) {
  TZQuery q;
  q.SetConnection(&Connection);
  q.SQL()->SetText(selectSql());
  q.Open();
  TField *id = q.FieldByName("id"), *a = q.FieldByName("a"), *b = q.FieldByName("b"), *c = q.FieldByName("c"),
         *d = q.FieldByName("d");
  TSum sum;
  for (q.First(); !q.Eof(); q.Next())
    sum.Add(id->AsLargeInt(), a->AsLargeInt(), b->AsFloat(), c->AsString(), d->AsString());
  return sum;
}

void report(const TServer& Server, int Rows, const TTimes& Ours, const TTimes& Raw) {
  std::printf(
      "%-10s %9d rows  TZQuery median %8.1f ms (best %8.1f)  raw median %8.1f ms (best %8.1f)  ratio %.2f "
      "(goal <= 1.30)  processor: %.1f / %.1f ms = %.2f\n",
      Server.Name.c_str(), Rows, median(Ours.Wall), best(Ours.Wall), median(Raw.Wall), best(Raw.Wall),
      median(Ours.Wall) / median(Raw.Wall), median(Ours.Cpu), median(Raw.Cpu), median(Ours.Cpu) / median(Raw.Cpu));
  std::fflush(stdout);
}

void bench(const TServer& Server, int Rows) {
  TZConnection connection;
  Server.Setup(connection);
  connection.Connect();
  fill(connection, Server, Rows);
  TSum ours, raw;
  TTimes oursTimes, rawTimes;
  // One round of each first, not counted: caches and pools settle.
  ours = readQuery(connection);
  raw = Server.RawRead();
  for (int round = 0; round < kRounds; ++round) {
    timeOnce([&] { ours = readQuery(connection); }, oursTimes);
    timeOnce([&] { raw = Server.RawRead(); }, rawTimes);
  }
  Server.RawClose();
  report(Server, Rows, oursTimes, rawTimes);
  if (ours.Empty() || ours.Text() != raw.Text())
    std::printf("the reads differ: %s against %s\n", ours.Text().c_str(), raw.Text().c_str());
  connection.ExecuteDirect("DROP TABLE " + table);
}

bool serverRuns(const std::string& Name) {
  if (Name == "postgresql" && env("VELKO_TEST_PG_PORT").empty()) return false;
  if (Name == "mariadb" && env("VELKO_TEST_MARIADB_PORT").empty()) return false;
  return true;
}

TServer serverNamed(const std::string& Name, const std::string& SqliteFile) {
  if (Name == "postgresql") return postgresql();
  if (Name == "mariadb") return mariadb();
  return sqlite(SqliteFile);
}

// One step of a timing run made of whole processes.
int runMode(const std::string& Name, int Rows, const std::string& Mode) {
  if (!serverRuns(Name)) {
    std::fprintf(stderr, "%s: no peer (scripts/test-servers)\n", Name.c_str());
    return 1;
  }
  table = "bench_multi_" + std::to_string(Rows);
  TServer server = serverNamed(Name, "/tmp/velko_bench_db_multi.db");
  TZConnection connection;
  server.Setup(connection);
  connection.Connect();
  TSum sum;
  if (Mode == "fill") fill(connection, server, Rows);
  else if (Mode == "drop") connection.ExecuteDirect("DROP TABLE " + table);
  else if (Mode == "ours") sum = readQuery(connection);
  else if (Mode == "raw") sum = server.RawRead();
  else return 2;
  server.RawClose();
  std::printf("%s\n", sum.Text().c_str());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  TTempFolder folder;
  if (argc == 4 && std::string(argv[3]) == "rounds") {
    if (!serverRuns(argv[1])) return 1;
    bench(serverNamed(argv[1], folder.File("bench.db")), std::atoi(argv[2]));
    return 0;
  }
  if (argc == 4) return runMode(argv[1], std::atoi(argv[2]), argv[3]);
  for (const std::string name : {"sqlite", "postgresql", "mariadb"}) {
    if (!serverRuns(name)) {
      std::printf("%s skipped: no peer (scripts/test-servers)\n", name.c_str());
      continue;
    }
    for (int rows : {100000, 1000000}) bench(serverNamed(name, folder.File("bench.db")), rows);
  }
}
