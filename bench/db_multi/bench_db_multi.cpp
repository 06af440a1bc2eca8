// Reads 100,000 and 1,000,000 rows of 5 columns field by field through TZQuery,
// next to a raw client-library loop over the same query, on SQLite (a
// temporary file), PostgreSQL, MariaDB and Firebird (when scripts/test-servers
// started them). Each round runs in a process of its own, the two in turns,
// round after round, so that each has its own peak memory; a process reads
// twice, the first time into fresh memory, the second time as a program
// reads again. For each the median and the range of its rounds are printed:
// of the second read's time (goal: ours at most 1.3 times the raw loop's),
// of the first read's time beside it, and of the growth of the process's
// resident memory from before the reads to its peak (goal: ours at most
// twice the raw bytes fetched, the bytes of the values as the client library
// handed them over: a number's bytes in a binary form, a text's own bytes).
// Both read every cell into a value of its column's type (the
// integers as 64-bit integers, the float as a double, the texts as strings)
// and answer the same sum of them. Processor times stand beside: on a busy
// machine the wall-clock times also hold the waits for a free core.
//
//   bench_db_multi                       every server, both sizes, in turns
//   bench_db_multi SERVER ROWS rounds    that server and size only, in turns
//   bench_db_multi SERVER ROWS fill      makes the table (for timing runs whole)
//   bench_db_multi SERVER ROWS ours|raw  one read of it, as a whole process
//   bench_db_multi SERVER ROWS drop      drops it
// (SERVER sqlite, postgresql, mariadb or firebird; the SQLite file is
// /tmp/velko_bench_db_multi.db then.)
#include <ibase.h>
#include <libpq-fe.h>
#include <mysql.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/string_list.h"
#include "platform/db/fb/database.h"
#include "platform/db/field.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"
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

// What a read answers: the same from both loops when they read the same
// values; the raw loop also counts the bytes it was handed.
struct TSum {
  std::int64_t Integers = 0;
  double Floats = 0;
  std::size_t TextBytes = 0;
  std::size_t RawBytes = 0;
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

// One round as measured in its own process.
struct TRound {
  double Wall = 0, Cpu = 0;  // milliseconds, of the second read
  double FirstWall = 0;      // milliseconds, of the first read
  double PeakMiB = 0;        // resident memory's growth from before the reads to its peak
  double RawMiB = 0;         // the raw bytes fetched (raw loop only)
  char Sum[128] = {};
};

double median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

std::string spread(const std::vector<double>& Values) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f [%.1f-%.1f]", median(Values), *std::min_element(Values.begin(), Values.end()),
                *std::max_element(Values.begin(), Values.end()));
  return text;
}

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// Runs Open then Read twice in a child process, timing and measuring the reads only.
TRound inChild(const std::function<void()>& Open, const std::function<TSum()>& Read) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    TRound round;
    Open();
    const double before = residentMiB();
    auto start = std::chrono::steady_clock::now();
    Read();
    round.FirstWall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const TSum sum = Read();
    round.Wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    round.Cpu = double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
    round.PeakMiB = peakMiB() - before;
    round.RawMiB = double(sum.RawBytes) / (1024.0 * 1024.0);
    std::snprintf(round.Sum, sizeof round.Sum, "%s", sum.Text().c_str());
    if (::write(pipeEnds[1], &round, sizeof round) != ssize_t(sizeof round)) ::_exit(1);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  TRound round;
  if (::read(pipeEnds[0], &round, sizeof round) != ssize_t(sizeof round)) std::snprintf(round.Sum, 16, "failed");
  ::close(pipeEnds[0]);
  ::waitpid(child, nullptr, 0);
  return round;
}

// A server: how the dataset connects, how its table is made and filled, and
// the raw loop of its own client library over the same SELECT (connecting,
// as for the dataset, is no part of the read).
struct TServer {
  std::string Name;
  std::function<void(TZConnection&)> Setup;
  std::string Columns = "id INTEGER PRIMARY KEY, a INTEGER, b FLOAT, c VARCHAR(20), d VARCHAR(20)";
  std::function<std::string(int)> FillSql;
  std::function<void()> RawOpen;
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
  // Opened as the dataset's driver opens it: one thread uses the connection,
  // so it takes no lock of its own on every call.
  s.RawOpen = [db, File] {
    sqlite3_open_v2(File.c_str(), db.get(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  };
  s.RawRead = [db] {
    TSum sum;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(*db, selectSql().c_str(), -1, &st, nullptr);
    std::string c, d;
    auto text = [st, &sum](int Column, std::string& Value) {
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, Column));
      Value.assign(bytes ? bytes : "", std::size_t(sqlite3_column_bytes(st, Column)));
      sum.RawBytes += Value.size();
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
      text(3, c);
      text(4, d);
      sum.RawBytes += 3 * 8;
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
  s.RawOpen = [conn] {
    std::string port = env("VELKO_TEST_PG_PORT"), database = env("VELKO_TEST_PG_DATABASE"),
                user = env("VELKO_TEST_PG_USER"), password = env("VELKO_TEST_PG_PASS");
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {"127.0.0.1", port.c_str(), database.c_str(), user.c_str(), password.c_str(), nullptr};
    *conn = PQconnectdbParams(keys, values, 0);
  };
  // Row by row as the server sends them, as a large result is read.
  s.RawRead = [conn] {
    TSum sum;
    PQsendQuery(*conn, selectSql().c_str());
    PQsetSingleRowMode(*conn);
    std::string c, d;
    while (PGresult* res = PQgetResult(*conn)) {
      for (int r = 0, rows = PQntuples(res); r < rows; ++r) {
        for (int f = 0; f < 5; ++f) sum.RawBytes += std::size_t(PQgetlength(res, r, f));
        c.assign(PQgetvalue(res, r, 3), std::size_t(PQgetlength(res, r, 3)));
        d.assign(PQgetvalue(res, r, 4), std::size_t(PQgetlength(res, r, 4)));
        sum.Add(std::strtoll(PQgetvalue(res, r, 0), nullptr, 10), std::strtoll(PQgetvalue(res, r, 1), nullptr, 10),
                std::strtod(PQgetvalue(res, r, 2), nullptr), c, d);
      }
      PQclear(res);
    }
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
  // A FLOAT is a 4-byte float there: the double the others keep.
  s.Columns = "id INTEGER PRIMARY KEY, a INTEGER, b DOUBLE, c VARCHAR(20), d VARCHAR(20)";
  s.FillSql = [](int Rows) {
    return fillFrom("(SELECT seq AS i FROM seq_0_to_" + std::to_string(Rows - 1) + ") s", "CONCAT('name ', i)");
  };
  auto conn = std::make_shared<MYSQL*>(nullptr);
  s.RawOpen = [conn] {
    *conn = mysql_init(nullptr);
    mysql_options(*conn, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_real_connect(*conn, "127.0.0.1", env("VELKO_TEST_MARIADB_USER").c_str(),
                       env("VELKO_TEST_MARIADB_PASS").c_str(), env("VELKO_TEST_MARIADB_DATABASE").c_str(),
                       unsigned(std::atoi(env("VELKO_TEST_MARIADB_PORT").c_str())), nullptr, 0);
  };
  s.RawRead = [conn] {
    TSum sum;
    const std::string sql = selectSql();
    mysql_real_query(*conn, sql.data(), (unsigned long)sql.size());
    MYSQL_RES* res = mysql_use_result(*conn);
    std::string c, d;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
      const unsigned long* lengths = mysql_fetch_lengths(res);
      for (int f = 0; f < 5; ++f) sum.RawBytes += lengths[f];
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

// The database file the Firebird server keeps the table in.
std::string firebirdFile() { return env("VELKO_TEST_FIREBIRD_DATA") + "/bench_db_multi.fdb"; }

// Attaches to the bench database, making it the first time.
void makeFirebirdDatabase() {
  TIBDatabase db;
  db.DatabaseName = env("VELKO_TEST_FIREBIRD_HOST") + ":" + firebirdFile();
  db.Params()->Add("user_name=" + env("VELKO_TEST_FIREBIRD_USER"));
  db.Params()->Add("password=" + env("VELKO_TEST_FIREBIRD_PASS"));
  try {
    db.Open();
  } catch (const Exception&) {
    db.CreateDatabase();
  }
  db.Close();
}

// The isc API's status check: a failure ends the bench with its text.
void iscCheck(const ISC_STATUS* Status) {
  if (Status[0] != 1 || Status[1] == 0) return;
  char text[512];
  const ISC_STATUS* at = Status;
  fb_interpret(text, sizeof text, &at);
  std::fprintf(stderr, "Firebird: %s\n", text);
  std::exit(1);
}

TServer firebird() {
  TServer s;
  s.Name = "Firebird";
  s.Setup = [](TZConnection& C) {
    const std::string host = env("VELKO_TEST_FIREBIRD_HOST");
    C.Protocol = "firebird";
    C.HostName = host.substr(0, host.find('/'));
    C.Port = std::atoi(host.substr(host.find('/') + 1).c_str());
    C.Database = firebirdFile();
    C.User = env("VELKO_TEST_FIREBIRD_USER");
    C.Password = env("VELKO_TEST_FIREBIRD_PASS");
  };
  s.Columns = "id INTEGER NOT NULL PRIMARY KEY, a INTEGER, b DOUBLE PRECISION, c VARCHAR(20), d VARCHAR(20)";
  // Digits crossed give the row numbers (a recursive query stops at depth 1024).
  s.FillSql = [](int Rows) {
    std::string digits = "(SELECT 0 n FROM RDB$DATABASE";
    for (int i = 1; i < 10; ++i) digits += " UNION ALL SELECT " + std::to_string(i) + " FROM RDB$DATABASE";
    digits += ")";
    std::string number, from;
    int places = 0;
    for (int power = 1; power < Rows; power *= 10, ++places) {
      const std::string name = "d" + std::to_string(places);
      number += (number.empty() ? "" : " + ") + std::to_string(power) + " * " + name + ".n";
      from += (from.empty() ? "" : ", ") + digits + " " + name;
    }
    return "INSERT INTO " + table + " SELECT i, i * 7, i / 3.0, 'name ' || i, 'строка' FROM (SELECT " + number +
           " i FROM " + from + ") r";
  };
  struct TConnection {
    isc_db_handle Db = 0;
    isc_tr_handle Tr = 0;
  };
  auto conn = std::make_shared<TConnection>();
  s.RawOpen = [conn] {
    ISC_STATUS_ARRAY status;
    std::string dpb(1, char(isc_dpb_version1));
    auto add = [&dpb](char Tag, const std::string& Value) {
      dpb += Tag;
      dpb += char(Value.size());
      dpb += Value;
    };
    add(isc_dpb_user_name, env("VELKO_TEST_FIREBIRD_USER"));
    add(isc_dpb_password, env("VELKO_TEST_FIREBIRD_PASS"));
    add(isc_dpb_lc_ctype, "UTF8");
    const std::string name = env("VELKO_TEST_FIREBIRD_HOST") + ":" + firebirdFile();
    isc_attach_database(status, 0, name.c_str(), &conn->Db, short(dpb.size()), dpb.data());
    iscCheck(status);
    isc_start_transaction(status, &conn->Tr, 1, &conn->Db, 0, nullptr);
    iscCheck(status);
  };
  s.RawRead = [conn] {
    TSum sum;
    ISC_STATUS_ARRAY status;
    isc_stmt_handle st = 0;
    isc_dsql_allocate_statement(status, &conn->Db, &st);
    iscCheck(status);
    std::vector<char> space(XSQLDA_LENGTH(5));
    auto* out = reinterpret_cast<XSQLDA*>(space.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 5;
    const std::string sql = selectSql();
    isc_dsql_prepare(status, &conn->Tr, &st, 0, sql.c_str(), 3, out);
    iscCheck(status);
    // Each column into a buffer of its own size, as described.
    std::vector<std::vector<char>> buffers(5);
    std::vector<short> nulls(5);
    for (int f = 0; f < 5; ++f) {
      XSQLVAR& var = out->sqlvar[f];
      buffers[std::size_t(f)].resize(std::size_t(var.sqllen) + 2);
      var.sqldata = buffers[std::size_t(f)].data();
      var.sqlind = &nulls[std::size_t(f)];
    }
    isc_dsql_execute(status, &conn->Tr, &st, 3, nullptr);
    iscCheck(status);
    std::string c, d;
    auto text = [&sum](const XSQLVAR& Var, std::string& Value) {
      unsigned short length;
      std::memcpy(&length, Var.sqldata, 2);
      Value.assign(Var.sqldata + 2, length);
      sum.RawBytes += length;
    };
    while (isc_dsql_fetch(status, &st, 3, out) == 0) {
      std::int32_t id, a;
      double b;
      std::memcpy(&id, out->sqlvar[0].sqldata, 4);
      std::memcpy(&a, out->sqlvar[1].sqldata, 4);
      std::memcpy(&b, out->sqlvar[2].sqldata, 8);
      sum.RawBytes += 4 + 4 + 8;
      text(out->sqlvar[3], c);
      text(out->sqlvar[4], d);
      sum.Add(id, a, b, c, d);
    }
    isc_dsql_free_statement(status, &st, DSQL_drop);
    return sum;
  };
  s.RawClose = [conn] {
    ISC_STATUS_ARRAY status;
    if (conn->Tr) isc_commit_transaction(status, &conn->Tr);
    if (conn->Db) isc_detach_database(status, &conn->Db);
  };
  return s;
}

void fill(TZConnection& Connection, const TServer& Server, int Rows) {
  try {
    Connection.ExecuteDirect("DROP TABLE " + table);
  } catch (const Exception&) {
  }
  Connection.ExecuteDirect("CREATE TABLE " + table + " (" + Server.Columns + ")");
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

struct TRounds {
  std::vector<double> Wall, Cpu, FirstWall, Peak;
  void Add(const TRound& Round) {
    Wall.push_back(Round.Wall), Cpu.push_back(Round.Cpu), FirstWall.push_back(Round.FirstWall);
    Peak.push_back(Round.PeakMiB);
  }
};

void report(const TServer& Server, int Rows, const TRounds& Ours, const TRounds& Raw, double RawMiB) {
  std::printf(
      "%-10s %8d rows  time ms: TZQuery %s  raw %s  ratio %.2f (goal <= 1.30)  processor %.1f / %.1f = %.2f\n"
      "%-10s %8s       first read ms: TZQuery %s  raw %s  ratio %.2f\n"
      "%-10s %8s       memory MiB: TZQuery %s  raw loop %s  raw bytes fetched %.1f  ratio %.2f (goal <= 2.00)\n",
      Server.Name.c_str(), Rows, spread(Ours.Wall).c_str(), spread(Raw.Wall).c_str(),
      median(Ours.Wall) / median(Raw.Wall), median(Ours.Cpu), median(Raw.Cpu), median(Ours.Cpu) / median(Raw.Cpu), "",
      "", spread(Ours.FirstWall).c_str(), spread(Raw.FirstWall).c_str(),
      median(Ours.FirstWall) / median(Raw.FirstWall), "", "", spread(Ours.Peak).c_str(), spread(Raw.Peak).c_str(),
      RawMiB, median(Ours.Peak) / RawMiB);
  std::fflush(stdout);
}

void bench(const TServer& Server, int Rows) {
  {
    TZConnection connection;
    Server.Setup(connection);
    connection.Connect();
    fill(connection, Server, Rows);
  }
  auto ours = [&] {
    auto connection = std::make_shared<TZConnection>();
    return inChild([&] { Server.Setup(*connection), connection->Connect(); }, [&] { return readQuery(*connection); });
  };
  auto raw = [&] { return inChild(Server.RawOpen, Server.RawRead); };
  // One round of each first, not counted: caches settle.
  ours();
  raw();
  TRounds oursRounds, rawRounds;
  std::string oursSum, rawSum;
  double rawMiB = 0;
  for (int round = 0; round < kRounds; ++round) {
    const TRound o = ours(), r = raw();
    oursRounds.Add(o);
    rawRounds.Add(r);
    oursSum = o.Sum, rawSum = r.Sum, rawMiB = r.RawMiB;
  }
  report(Server, Rows, oursRounds, rawRounds, rawMiB);
  if (oursSum != rawSum) std::printf("the reads differ: %s against %s\n", oursSum.c_str(), rawSum.c_str());
  TZConnection connection;
  Server.Setup(connection);
  connection.Connect();
  connection.ExecuteDirect("DROP TABLE " + table);
}

bool serverRuns(const std::string& Name) {
  if (Name == "postgresql" && env("VELKO_TEST_PG_PORT").empty()) return false;
  if (Name == "mariadb" && env("VELKO_TEST_MARIADB_PORT").empty()) return false;
  if (Name == "firebird" && env("VELKO_TEST_FIREBIRD_HOST").empty()) return false;
  return true;
}

TServer serverNamed(const std::string& Name, const std::string& SqliteFile) {
  if (Name == "postgresql") return postgresql();
  if (Name == "mariadb") return mariadb();
  if (Name == "firebird") {
    makeFirebirdDatabase();
    return firebird();
  }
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
  else if (Mode == "raw") {
    server.RawOpen();
    sum = server.RawRead();
    server.RawClose();
  } else {
    return 2;
  }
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
  for (const std::string name : {"sqlite", "postgresql", "mariadb", "firebird"}) {
    if (!serverRuns(name)) {
      std::printf("%s skipped: no peer (scripts/test-servers)\n", name.c_str());
      continue;
    }
    for (int rows : {100000, 1000000}) bench(serverNamed(name, folder.File("bench.db")), rows);
  }
}
