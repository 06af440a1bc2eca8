// Reads 100,000 rows of five columns of mixed types field by field through
// TIBQuery, and the same statement through a raw isc_dsql_fetch loop in the
// same run, and prints both times and their ratio (goal: within 1.3x).
// Needs the Firebird test server (scripts/test-servers start, then source the
// environment file it prints).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "platform/db/field.h"

namespace {
constexpr int kRows = 100000;  // as many as the insert below makes
constexpr int kRuns = 3;
constexpr char kSelect[] = "SELECT ID, NAME, PRICE, BORN, RATE FROM ROWS5";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void exec(TIBDatabase& db, const std::string& text) {
  TIBSQL sql;
  sql.SetDatabase(&db);
  sql.SQL()->SetText(text);
  sql.ExecQuery();
  db.DefaultTransaction()->Commit();
}

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every field of every row read the way a form reads it.
double viaQuery(TIBDatabase& db, double& sink) {
  TIBQuery query;
  query.SetDatabase(&db);
  query.SQL()->SetText(kSelect);
  auto start = std::chrono::steady_clock::now();
  query.Open();
  TField* fields[5];
  for (int i = 0; i < 5; ++i) fields[i] = query.Fields()->Fields(i);
  for (; !query.Eof(); query.Next()) {
    sink += fields[0]->AsInteger() + double(fields[1]->AsString().size()) + fields[2]->AsFloat() +
            fields[3]->AsDateTime() + fields[4]->AsFloat();
  }
  const double took = seconds(start);
  query.Close();
  return took;
}

// The client's fetch loop over the same statement (TIBSQL::Next is one
// isc_dsql_fetch), the values read in place from the descriptor.
double viaRawFetch(TIBDatabase& db, double& sink) {
  TIBSQL sql;
  sql.SetDatabase(&db);
  sql.SQL()->SetText(kSelect);
  sql.Prepare();
  XSQLDA* out = sql.Current()->AsXSQLDA();
  auto start = std::chrono::steady_clock::now();
  sql.ExecQuery();  // opens the cursor and reads the first row
  do {
    sink += *reinterpret_cast<const int*>(out->sqlvar[0].sqldata) +
            double(*reinterpret_cast<const unsigned short*>(out->sqlvar[1].sqldata)) +
            double(*reinterpret_cast<const ISC_INT64*>(out->sqlvar[2].sqldata)) / 100 +
            double(*reinterpret_cast<const ISC_DATE*>(out->sqlvar[3].sqldata)) +
            *reinterpret_cast<const double*>(out->sqlvar[4].sqldata);
  } while (sql.Next());
  const double took = seconds(start);
  sql.Close();
  return took;
}

}  // namespace

int main() {
  const std::string host = environment("VELKO_TEST_FIREBIRD_HOST");
  if (host.empty()) {
    std::printf("bench_db_fb: skipped, the Firebird test server is not running (scripts/test-servers)\n");
    return 0;
  }
  try {
    TIBDatabase db;
    db.DatabaseName =
        host + ":" + environment("VELKO_TEST_FIREBIRD_DATA") + "/bench-" + std::to_string(::getpid()) + ".fdb";
    db.Params()->Add("user_name=" + environment("VELKO_TEST_FIREBIRD_USER"));
    db.Params()->Add("password=" + environment("VELKO_TEST_FIREBIRD_PASS"));
    db.CreateDatabase();
    auto* transaction = new TIBTransaction(&db);
    transaction->SetDefaultDatabase(&db);
    db.SetDefaultTransaction(transaction);
    exec(db,
         "CREATE TABLE ROWS5 (ID INTEGER, NAME VARCHAR(30), PRICE NUMERIC(15,2), BORN DATE, RATE DOUBLE PRECISION)");
    // Five digit columns crossed give the row numbers 0 .. 99999.
    exec(db,
         "INSERT INTO ROWS5 WITH D AS (SELECT 0 N FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL "
         "SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE "
         "UNION ALL SELECT 5 FROM RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE UNION ALL SELECT 7 FROM "
         "RDB$DATABASE UNION ALL SELECT 8 FROM RDB$DATABASE UNION ALL SELECT 9 FROM RDB$DATABASE), "
         "R AS (SELECT A.N + 10 * B.N + 100 * C.N + 1000 * E.N + 10000 * F.N I FROM D A, D B, D C, D E, D F) "
         "SELECT I, 'Имя ' || I, I / 7.0, DATEADD(I / 10 DAY TO DATE '2000-01-01'), I * 0.5 FROM R");
    double sink = 0;
    double query = 1e30, raw = 1e30;
    for (int run = 0; run < kRuns; ++run) {
      raw = std::min(raw, viaRawFetch(db, sink));
      query = std::min(query, viaQuery(db, sink));
    }
    std::printf("TIBQuery, field by field: %.1f ms for %d rows\n", query * 1000, kRows);
    std::printf("raw isc_dsql_fetch loop:  %.1f ms\n", raw * 1000);
    std::printf("ratio: %.2f (goal: at most 1.30)   [%g]\n", query / raw, sink > 0 ? 1.0 : 0.0);
    db.DropDatabase();
  } catch (const EIBError& e) {
    std::printf("bench_db_fb: %s\n", e.Message.c_str());
    return 1;
  }
  return 0;
}
