// Imports 100,000 delimited rows of five columns through TIBSQL's BatchInput,
// and runs the same prepared INSERT from a raw client-library loop over the
// same values in one transaction, in the same run; prints both times and their
// ratio (goal: within 1.3x). Needs the Firebird test server (scripts/test-servers
// start, then source the environment file it prints).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/db/fb/fb_client_library.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/batch_files.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"

namespace {
constexpr int kRows = 100000;
constexpr int kRuns = 3;
// The order of the parameters is a contract: the raw loop binds them by position 0 to 4, and the
// import file writes its fields in the same order.
constexpr char kInsert[] = "INSERT INTO ROWS5 VALUES (:ID, :NAME, :PRICE, :CODE, :RATE)";

// An unset variable comes back as an empty string, because a std::string must not be built from a
// null pointer; main takes an empty host as the sign to skip.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Commits at once, so the next statement starts from the finished table or the finished delete.
// The database must already have its default transaction.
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

struct TRow {
  int Id;
  std::string Name;
  std::string Price;
  std::string Code;
  double Rate;
};

std::vector<TRow> makeRows() {
  std::vector<TRow> rows;
  // Row 1000 becomes "Имя 1000", price "142.0", code "C3" and rate 500. The digits after the point
  // are not padded, so row 105 has price "15.5".
  for (int i = 0; i < kRows; ++i)
    rows.push_back({i, "Имя " + std::to_string(i), std::to_string(i / 7) + "." + std::to_string(i % 100),
                    "C" + std::to_string(i % 997), i * 0.5});
  return rows;
}

double viaBatchInput(TIBDatabase& db, const std::string& file) {
  // Emptying the table before the clock starts gives each run the same empty table and keeps the
  // delete out of the time.
  exec(db, "DELETE FROM ROWS5");
  TIBInputDelimitedFile input;
  input.Filename = file;
  TIBSQL insert;
  insert.SetDatabase(&db);
  insert.SQL()->SetText(kInsert);
  auto start = std::chrono::steady_clock::now();
  insert.BatchInput(&input);
  // The commit is timed here as it is in the raw loop, so both sides pay for making the rows
  // permanent.
  db.DefaultTransaction()->Commit();
  return seconds(start);
}

// The same prepared statement run by the client library with the values put
// straight into the descriptor: the floor the batch is measured against.
double viaRawLoop(TIBDatabase& db, const std::vector<TRow>& rows) {
  exec(db, "DELETE FROM ROWS5");
  TIBSQL insert;
  insert.SetDatabase(&db);
  insert.SQL()->SetText(kInsert);
  insert.Prepare();
  XSQLDA* in = insert.Params()->AsXSQLDA();
  const TFbClient& client = db.Client();
  // Every parameter as text of its own length, as the batch hands them over.
  std::vector<std::vector<char>> buffers(5, std::vector<char>(64));
  short nulls[5] = {};
  for (int k = 0; k < 5; ++k) {
    // The added 1 marks the parameter as nullable, which makes the client read sqlind; the zeros
    // in nulls then say that a value is present.
    in->sqlvar[k].sqltype = SQL_TEXT + 1;
    in->sqlvar[k].sqldata = buffers[std::size_t(k)].data();
    in->sqlvar[k].sqlind = &nulls[k];
  }
  auto put = [&](int k, const std::string& text) {
    std::memcpy(buffers[std::size_t(k)].data(), text.data(), text.size());
    // The length is set for every row, as a shorter text leaves old bytes behind it: "C0" after
    // "C996" leaves "C096" in the buffer, and length 2 sends just "C0".
    in->sqlvar[k].sqllen = short(text.size());
  };
  auto start = std::chrono::steady_clock::now();
  for (const TRow& row : rows) {
    put(0, std::to_string(row.Id));
    put(1, row.Name);
    put(2, row.Price);
    put(3, row.Code);
    put(4, std::to_string(row.Rate));
    ISC_STATUS_ARRAY status{};
    client.dsql_execute2(status, insert.TRHandle(), insert.Handle(), SQLDA_VERSION1, in, nullptr);
    IBCheck(client, status);
  }
  db.DefaultTransaction()->Commit();
  return seconds(start);
}

}  // namespace

int main() {
  const std::string host = environment("VELKO_TEST_FIREBIRD_HOST");
  if (host.empty()) {
    std::printf("bench_db_fb_batch: skipped, the Firebird test server is not running (scripts/test-servers)\n");
    return 0;
  }
  try {
    TIBDatabase db;
    db.DatabaseName =
        host + ":" + environment("VELKO_TEST_FIREBIRD_DATA") + "/bench-batch-" + std::to_string(::getpid()) + ".fdb";
    db.Params()->Add("user_name=" + environment("VELKO_TEST_FIREBIRD_USER"));
    db.Params()->Add("password=" + environment("VELKO_TEST_FIREBIRD_PASS"));
    db.CreateDatabase();
    auto* transaction = new TIBTransaction(&db);
    transaction->SetDefaultDatabase(&db);
    // This has to come before the first exec, which commits through the default transaction.
    db.SetDefaultTransaction(transaction);
    exec(db,
         "CREATE TABLE ROWS5 (ID INTEGER, NAME VARCHAR(30), PRICE NUMERIC(15,2), CODE VARCHAR(10), "
         "RATE DOUBLE PRECISION)");
    const std::vector<TRow> rows = makeRows();
    const std::string file = "/tmp/bench_db_fb_batch-" + std::to_string(::getpid()) + ".txt";
    {
      // The inner block closes the stream, so the whole file is written out before the first
      // import reads it.
      std::ofstream out(file, std::ios::binary);
      for (const TRow& row : rows)
        out << row.Id << '\t' << row.Name << '\t' << row.Price << '\t' << row.Code << '\t' << std::to_string(row.Rate)
            << "\r\n";
    }
    double batch = 1e30, raw = 1e30;
    for (int run = 0; run < kRuns; ++run) {
      // The two sides take turns, so a slow spell of the machine is less likely to hit just one of
      // them.
      raw = std::min(raw, viaRawLoop(db, rows));
      batch = std::min(batch, viaBatchInput(db, file));
    }
    ::unlink(file.c_str());
    std::printf("BatchInput from a delimited file: %.1f ms for %d rows\n", batch * 1000, kRows);
    std::printf("raw prepared-insert loop:          %.1f ms\n", raw * 1000);
    std::printf("ratio: %.2f (goal: at most 1.30)\n", batch / raw);
    db.DropDatabase();
  } catch (const EIBError& e) {
    std::printf("bench_db_fb_batch: %s\n", e.Message.c_str());
    return 1;
  }
  // The ratio is just printed: a run that misses the goal also ends with 0.
  return 0;
}
