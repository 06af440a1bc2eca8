// The connection and the datasets against real databases: SQLite in a
// temporary file, and PostgreSQL when scripts/test-servers started one.
#include "platform/db/multi/datasets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "platform/classes/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/field_string.h"
#include "platform/db/multi/connection.h"
#include "platform/classes/thread.h"
#include "platform/db/multi/postgres_event_alerter.h"
#include "platform/db/multi/sequence.h"
#include "platform/db/multi/sql_monitor.h"
#include "platform/db/multi/sql_script_processor.h"
#include "platform/db/multi/update_sql.h"
#include "platform/db/params.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/int_text.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks the connection, the datasets and their helpers against live databases. Most tests run
// once per driver name: the fixture's SetUp connects, rebuilds the people table with three known
// rows, and skips a server driver whose port variable is unset. query() ties a dataset to the
// shared connection_, while names() opens a query of its own, so it shows what the server holds
// and not what an edited dataset shows. Where the SQL dialects differ, GetParam() picks the text.
// The tests after the instantiation make their own connections.
std::string env(const char* Name) {
  const char* value = std::getenv(Name);
  // A std::string cannot be built from a null pointer, so an unset variable reads as an empty
  // text, which SetUp takes for a missing peer.
  return value ? value : "";
}

// Each test gets its own folder, connection and freshly filled people table, so edits made by one
// test never reach the next. Test bodies may take an open connection for granted, because a skip
// or a fatal failure in SetUp keeps the body from running.
class ZDatasetTest : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    connection_ = std::make_unique<TZConnection>();
    if (GetParam() == "sqlite") {
      connection_->Protocol = "sqlite-3";
      connection_->Database = folder_.File("test.db");
    } else {
      // The peers' settings: VELKO_TEST_PG_PORT, VELKO_TEST_MARIADB_PORT ...
      std::string prefix = GetParam() == "postgresql" ? "VELKO_TEST_PG_" : "VELKO_TEST_MARIADB_";
      // Skipping here returns from SetUp before any connection is tried, so a machine without the
      // servers still passes the SQLite runs.
      if (env((prefix + "PORT").c_str()).empty())
        GTEST_SKIP() << "no " << GetParam() << " peer (scripts/test-servers)";
      connection_->Protocol = GetParam();
      connection_->HostName = "127.0.0.1";
      connection_->Port = std::atoi(env((prefix + "PORT").c_str()).c_str());
      connection_->Database = env((prefix + "DATABASE").c_str());
      connection_->User = env((prefix + "USER").c_str());
      connection_->Password = env((prefix + "PASS").c_str());
    }
    connection_->Connect();
    // The SQLite file is new for each test, but a server keeps its tables from one test and one
    // run to the next. Tests that make further tables or sequences drop them first for the same
    // reason.
    connection_->ExecuteDirect("DROP TABLE IF EXISTS people");
    connection_->ExecuteDirect("CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(40), score FLOAT)");
    // Vera's missing score gives the tests a null beside real values. The assertion stops the test
    // here, since nearly everything below compares against these three rows.
    ASSERT_TRUE(connection_->ExecuteDirect(
        "INSERT INTO people (id, name, score) VALUES (1, 'Anna', 1.5), (2, 'Борис', 2.5), (3, 'Vera', NULL)"));
  }

  // The query comes back closed, so a caller can still set parameters, cached updates or an index
  // before Open().
  std::unique_ptr<TZQuery> query(const std::string& Sql) {
    auto q = std::make_unique<TZQuery>();
    q->SetConnection(connection_.get());
    q->SQL()->SetText(Sql);
    return q;
  }

  // Any statement will do as long as it yields a column called name. Each value is followed by a
  // semicolon, so a lost row or an extra one changes the text even when its name is empty.
  std::string names(const std::string& Sql = "SELECT id, name, score FROM people ORDER BY id") {
    auto q = query(Sql);
    q->Open();
    std::string text;
    for (q->First(); !q->Eof(); q->Next()) text += q->FieldByName("name")->AsString() + ";";
    return text;
  }

  // Declared before connection_ and therefore destroyed after it: the SQLite file is let go of
  // before the folder object ends.
  TTempFolder folder_;
  std::unique_ptr<TZConnection> connection_;
};

TEST_P(ZDatasetTest, ReadsRowsWithTypesAndUtf8Texts) {
  auto q = query("SELECT id, name, score FROM people WHERE id >= :first ORDER BY id");
  // The parameter needs its value before Open(). With 2 the query returns Борис and Vera, which
  // puts a score and a null one step apart.
  q->ParamByName("first")->SetAsInteger(2);
  q->Open();
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->FieldByName("id")->AsInteger(), 2);
  EXPECT_EQ(q->FieldByName("name")->AsString(), "Борис");
  EXPECT_DOUBLE_EQ(q->FieldByName("score")->AsFloat(), 2.5);
  q->Next();
  EXPECT_TRUE(q->FieldByName("score")->IsNull());
  EXPECT_TRUE(connection_->Ping());
  TStringList tables;
  connection_->GetTableNames("", &tables);
  // Asks only that people is among the tables, as other tests leave tables of their own on the
  // servers.
  EXPECT_GE(tables.IndexOf("people"), 0);
}

// Integers at the ends of their range and binary values (each row its own,
// a null among them) come back exactly as the server has them.
TEST_P(ZDatasetTest, IntegerLimitsAndBinaryValuesComeBackExactly) {
  const bool pg = GetParam() == "postgresql";
  // PostgreSQL writes binary literals as '\x4243', the other two as X'4243'.
  auto bytes = [&](const std::string& Hex) { return pg ? "'\\x" + Hex + "'" : "X'" + Hex + "'"; };
  connection_->ExecuteDirect("DROP TABLE IF EXISTS blobs");
  connection_->ExecuteDirect(std::string("CREATE TABLE blobs (id INTEGER PRIMARY KEY, data ") +
                             (pg ? "BYTEA" : "BLOB") + ")");
  connection_->ExecuteDirect("INSERT INTO blobs VALUES (1, " + bytes("00ff41") + "), (2, " + bytes("4243") +
                             "), (3, NULL)");
  // The lowest 64-bit integer is written as a subtraction because its digits without the sign,
  // 9223372036854775808, are already one beyond the signed range.
  auto q = query(
      "SELECT id, data, -9223372036854775807 - 1 AS lo, 9223372036854775807 AS hi, -42 AS neg FROM blobs "
      "ORDER BY id");
  q->Open();
  EXPECT_EQ(q->FieldByName("lo")->AsLargeInt(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(q->FieldByName("hi")->AsLargeInt(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(q->FieldByName("neg")->AsString(), "-42");
  std::vector<std::string> data;
  for (q->First(); !q->Eof(); q->Next())
    data.push_back(q->FieldByName("data")->IsNull() ? "null" : q->FieldByName("data")->AsString());
  // The explicit length of 3 keeps the leading zero byte, which would otherwise end the text at
  // once. The literal is split before A because A is a hex digit and would be read as part of the
  // \xff escape.
  EXPECT_EQ(data, (std::vector<std::string>{std::string("\0\xff"
                                                        "A",
                                                        3),
                                            "BC", "null"}));
}

TEST_P(ZDatasetTest, ManyRowsKeepTheirOrderAndValues) {
  // Joining 1..100 with itself gives each number from 1 to 10000 once: a.k = 2 and b.k = 3 make (2
  // - 1) * 100 + 3 = 103. No table has to be filled for it.
  auto q = query(
      "WITH RECURSIVE seq(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM seq WHERE k < 100) "
      "SELECT (a.k - 1) * 100 + b.k AS n, ((a.k - 1) * 100 + b.k) * 2 AS twice FROM seq a, seq b ORDER BY 1");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 10000);
  int position = 0, wrong = 0;
  for (q->First(); !q->Eof(); q->Next()) {
    ++position;
    // Comparing n with a running counter catches a lost, repeated or misplaced row, and twice
    // shows whether both columns came from the same row. Mismatches are counted, so a broken load
    // reports one number and not thousands of lines.
    if (q->FieldByName("n")->AsInteger() != position || q->FieldByName("twice")->AsInteger() != 2 * position) ++wrong;
  }
  EXPECT_EQ(position, 10000);
  EXPECT_EQ(wrong, 0);
}

// A reading loop reads each row's numbers and texts in place, a row's values
// unpacked once; reads of other rows between them (a lookup, a filter) must
// not leave it showing their values.
TEST_P(ZDatasetTest, RowsReadInPlaceStayTheirOwnAroundReadsOfOtherRows) {
  // MariaDB takes || as a logical OR by default, so the text column is joined with CONCAT there.
  // The four columns cover an integer, a larger integer, a float and a text, each computed from k
  // and thus checkable from the row number alone.
  auto q = query(
      "WITH RECURSIVE seq(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM seq WHERE k < 40) "
      "SELECT k AS n, k * 3 AS m, k / 4.0 AS f, " +
      std::string(GetParam() == "mariadb" ? "CONCAT('r', k)" : "'r' || k") + " AS t FROM seq ORDER BY 1");
  q->Open();
  TField *n = q->FieldByName("n"), *m = q->FieldByName("m"), *f = q->FieldByName("f"), *t = q->FieldByName("t");
  auto wrong = [&](int K) {
    return n->AsInteger() != K || m->AsLargeInt() != 3 * K || f->AsFloat() != K / 4.0 ||
           t->AsString() != "r" + std::to_string(K);
  };
  int rows = 0, mistakes = 0;
  for (q->First(); !q->Eof(); q->Next()) {
    ++rows;
    // The text is read before the lookup as well as after it, so the row's values are already
    // unpacked when another row is read in between.
    if (t->AsString() != "r" + std::to_string(rows)) ++mistakes;
    // Picks the following row, and the first one from the last: row 1 looks up 2, row 39 looks up
    // 40, row 40 looks up 1. It is never the current row.
    const int other = rows % 40 + 1;
    if (q->Lookup("n", Variant(other), "t").toString() != "r" + std::to_string(other)) ++mistakes;
    if (wrong(rows)) ++mistakes;
  }
  // The filter reads each row a lookup passes before the lookup does; the
  // last row it rejects is read after the current one.
  q->SetFilter("n < 40");
  q->SetFiltered(true);
  // With the filter on, the last visible row is 39. It has to read right before the lookup,
  // otherwise the check after it would prove nothing.
  q->Last();
  ASSERT_FALSE(wrong(39));
  // No row has n = 0, so the lookup passes over every row, including 40, which the filter rejects,
  // and comes back null. The current row must still read as 39.
  EXPECT_TRUE(q->Lookup("n", Variant(0), "t").isNull());
  EXPECT_FALSE(wrong(39));
  EXPECT_EQ(rows, 40);
  EXPECT_EQ(mistakes, 0);
}

// A reading loop's fields read the current row's cells through a view bound
// once: every change of what they should read (a step, an edit and its end,
// the old value, a lookup, a data source, a refresh, reopening) must leave
// them reading the right record.
TEST_P(ZDatasetTest, BoundReadsFollowEveryChangeOfTheRecord) {
  auto q = query("SELECT id, name, score FROM people ORDER BY id");
  q->Open();
  TField *id = q->FieldByName("id"), *name = q->FieldByName("name"), *score = q->FieldByName("score");
  // Puts all three fields in one text. The buffer starts as "null" and is only overwritten when
  // there is a score, so row 3 reads "3 Vera null".
  auto row = [&] {
    char number[32] = "null";
    if (!score->IsNull()) std::snprintf(number, sizeof number, "%g", score->AsFloat());
    return std::to_string(id->AsLargeInt()) + " " + name->AsString() + " " + number;
  };
  EXPECT_EQ(row(), "1 Anna 1.5");
  q->Next();
  EXPECT_EQ(row(), "2 Борис 2.5");
  q->Edit();
  name->SetAsString("Boris");
  score->SetAsFloat(7.25);
  EXPECT_EQ(row(), "2 Boris 7.25");
  // During the edit the field shows the new name while OldValue() still gives the fetched one;
  // both reads go through the same field object.
  EXPECT_EQ(name->OldValue().toString(), "Борис");
  q->Cancel();
  EXPECT_EQ(row(), "2 Борис 2.5");
  // Only the score changes this time, so after Post() the row must mix a posted value with the
  // name restored by the Cancel() above.
  q->Edit();
  score->SetAsFloat(7.25);
  q->Post();
  EXPECT_EQ(row(), "2 Борис 7.25");
  q->Next();
  EXPECT_EQ(row(), "3 Vera null");
  q->Prior();
  EXPECT_EQ(row(), "2 Борис 7.25");
  // The lookup reads Vera's row while row 2 stays current, so the next line must again give the
  // posted 7.25 and not Vera's null.
  EXPECT_EQ(q->Lookup("id", Variant(3), "name").toString(), "Vera");
  EXPECT_EQ(row(), "2 Борис 7.25");
  // A data source attached in the middle of a loop.
  q->First();
  EXPECT_EQ(row(), "1 Anna 1.5");
  {
    // The source lives only within this block while the query stays open. The step inside it reads
    // with a source attached, the Next() after the block reads once it is gone.
    TDataSource source(nullptr);
    source.SetDataSet(q.get());
    q->Next();
    EXPECT_EQ(row(), "2 Борис 7.25");
  }
  q->Next();
  EXPECT_EQ(row(), "3 Vera null");
  // The server's row changes: a refresh reads it anew.
  connection_->ExecuteDirect("UPDATE people SET name = 'Wera' WHERE id = 3");
  // The update went past the dataset, which would otherwise keep showing the fetched Vera. The
  // refresh also has to stay on the third row.
  q->Refresh();
  EXPECT_EQ(row(), "3 Wera null");
}

// The same in a loop over more rows than a dataset's ten record buffers, so
// that steps read rows anew: the filter event and a calculated field read
// the row under test or calculation, never the current one; fields kept over
// closing and opening again read the new load.
struct TBoundReadEvents : TObject {
  // Both pointers are borrowed from the query's fields and have to be set before the events are
  // attached, since the handlers use them without a check.
  TField* Id = nullptr;
  TField* Label = nullptr;
  // Rejects the multiples of 3, which are 10 of the 30 rows, so 20 stay. If Id read the current
  // row and not the one under test, the wrong rows would drop out.
  void Filter(TObject*, bool& Accept) { Accept = Id->AsLargeInt() % 3 != 0; }
  // Builds the label from the id of the row being calculated; a label such as "#7" beside an id of
  // 8 would betray a read from another row.
  void Calc(TObject*) { Label->SetAsString("#" + std::to_string(Id->AsLargeInt())); }
};

TEST_P(ZDatasetTest, BoundReadsLeaveFilterEventsAndCalculatedFieldsTheirOwnRow) {
  auto q = query(
      "WITH RECURSIVE seq(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM seq WHERE k < 30) "
      "SELECT k AS id, k * 2 AS twice FROM seq ORDER BY 1");
  // This first opening serves only to fill FieldDefs. The fields are then created from them by
  // hand, so the calculated label can stand beside them and the pointers taken below stay valid
  // over Close() and Open().
  q->Open();  // the field definitions
  q->Close();
  for (int i = 0; i < q->FieldDefs()->Count(); ++i) q->FieldDefs()->Items(i)->CreateField(q.get());
  auto* label = new TStringField(q.get());
  label->SetFieldName("label");
  label->SetSize(20);
  // The select returns no column called label; a calculated field gets its value from
  // OnCalcFields. Name, size and kind are set before the field joins the dataset.
  label->SetFieldKind(fkCalculated);
  label->SetDataSet(q.get());
  TField *id = q->FieldByName("id"), *twice = q->FieldByName("twice");
  TBoundReadEvents events;
  events.Id = id;
  events.Label = label;
  q->OnCalcFields = TDataSetNotifyEvent::Of<&TBoundReadEvents::Calc>(&events);
  q->Open();
  auto loop = [&] {
    std::string wrong;
    int rows = 0;
    for (q->First(); !q->Eof(); q->Next()) {
      ++rows;
      const std::int64_t k = id->AsLargeInt();
      // With the filter on, a multiple of 3 that gets through counts as wrong too, so the loop
      // checks the filter as well as the fields.
      if (twice->AsLargeInt() != 2 * k || label->AsString() != "#" + std::to_string(k) ||
          (q->Filtered() && k % 3 == 0))
        wrong += std::to_string(k) + " ";
    }
    return std::to_string(rows) + " rows; wrong: " + wrong;
  };
  EXPECT_EQ(loop(), "30 rows; wrong: ");
  q->OnFilterRecord = TFilterRecordEvent::Of<&TBoundReadEvents::Filter>(&events);
  q->SetFiltered(true);
  EXPECT_EQ(loop(), "20 rows; wrong: ");
  q->SetFiltered(false);
  q->OnFilterRecord = {};
  q->First();
  EXPECT_EQ(id->AsLargeInt(), 1);
  q->Close();
  // The new text keeps the field names but shifts the ids by 100. A field still tied to the old
  // load would read 1 where 101 is due.
  q->SQL()->SetText(
      "WITH RECURSIVE seq(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM seq WHERE k < 30) "
      "SELECT k + 100 AS id, (k + 100) * 2 AS twice FROM seq ORDER BY 1");
  q->Open();
  EXPECT_EQ(id->AsLargeInt(), 101);
  EXPECT_EQ(loop(), "30 rows; wrong: ");
}

// Large loads reuse the memory of closed ones: a load must read only its own
// values (nulls too) and never share memory with a dataset still open.
TEST_P(ZDatasetTest, LargeLoadsReadOnlyTheirOwnValues) {
  const std::string number = "((a.k - 1) * 100 + b.k)";
  const std::string label = GetParam() == "mariadb" ? "CONCAT('label ', " + number + ")" : "'label ' || " + number;
  const std::string numbers =
      "WITH RECURSIVE seq(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM seq WHERE k < 100) SELECT " + number +
      " AS n, " + label + " AS label FROM seq a, seq b";
  // With OddOnly the even rows must have a null label and the odd ones their text; without it
  // every row must have its text. For n = 4 and OddOnly anything but null counts, for n = 5
  // anything but "label 5".
  auto countWrong = [](TZQuery& Query, bool OddOnly) {
    int wrong = 0;
    for (Query.First(); !Query.Eof(); Query.Next()) {
      int n = Query.FieldByName("n")->AsInteger();
      TField* text = Query.FieldByName("label");
      bool wanted = !OddOnly || n % 2 == 1;
      if (wanted ? text->AsString() != "label " + std::to_string(n) : !text->IsNull()) ++wrong;
    }
    return wrong;
  };
  // Stays open until the end and is checked last, so a later load that wrote into its memory would
  // show up there.
  auto kept = query(numbers + " ORDER BY 1");
  kept->Open();
  // Its memory, every label set, goes to the next load.
  auto closed = query(numbers + " ORDER BY 1");
  closed->Open();
  closed->Close();
  // The CASE has no ELSE, so even numbers get a null label. That is where a label left over from
  // the closed load would come through.
  auto odd = query("SELECT n, CASE WHEN n % 2 = 1 THEN label END AS label FROM (" + numbers + ") t ORDER BY 1");
  odd->Open();
  EXPECT_EQ(odd->RecordCount(), 10000);
  EXPECT_EQ(countWrong(*odd, true), 0);
  EXPECT_EQ(countWrong(*kept, false), 0);
}

// Rows of a large load lie in several blocks, a row larger than a block in
// one of its own: each is found again, read forwards and backwards.
TEST_P(ZDatasetTest, RowsOverManyBlocksReadBothWays) {
  // The lengths jump up and down rather than grow: 7919 for k = 1, 600000 for k = 3, 118785 for k
  // = 15 and 6704 for k = 16, since 16 * 7919 = 126704 wraps at 120000.
  const std::string length = "CASE WHEN k = 3 THEN 600000 ELSE k * 7919 % 120000 END";
  // SQLite has no repeat(): the hex text of a blob of n zero bytes is n pairs of 00, and replacing
  // each pair by one x leaves n letters. The number k at the end tells rows apart.
  const std::string text = GetParam() == "sqlite"    ? "replace(hex(zeroblob(" + length + ")), '00', 'x') || k"
                           : GetParam() == "mariadb" ? "CONCAT(REPEAT('x', " + length + "), k)"
                                                     : "repeat('x', " + length + ") || k";
  auto q = query("WITH RECURSIVE seq(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM seq WHERE k < 60) SELECT k, " + text +
                 " AS t FROM seq ORDER BY k");
  q->Open();
  // Works out the same length as the SQL does and compares the whole text, so a row cut short or
  // joined to its neighbour is noticed.
  auto wrong = [&](int K) {
    const std::string value = q->FieldByName("t")->AsString();
    const std::size_t x = K == 3 ? 600000 : std::size_t(K) * 7919 % 120000;
    return q->FieldByName("k")->AsInteger() != K || value != std::string(x, 'x') + std::to_string(K);
  };
  int rows = 0, forwards = 0, backwards = 0;
  // The counter goes up before each check here and down after each check below, so it runs from 1
  // to 60 and then from 60 back to 1. The second loop depends on the first having counted every
  // row.
  for (q->First(); !q->Eof(); q->Next()) forwards += wrong(++rows) ? 1 : 0;
  for (q->Last(); !q->Bof(); q->Prior()) backwards += wrong(rows--) ? 1 : 0;
  EXPECT_EQ(q->RecordCount(), 60);
  EXPECT_EQ(forwards, 0);
  EXPECT_EQ(backwards, 0);
}

// A load over the memory of a closed one, whose every value was set: nulls of
// each kind read as null and values read whole, with nothing left over.
TEST_P(ZDatasetTest, LoadsOverReusedMemoryKeepNullsOfEveryKind) {
  const std::string label = GetParam() == "mariadb" ? "CONCAT('label ', n)" : "'label ' || n";
  // Builds two statements of the same shape. With OddOnly each column but n becomes null in the
  // even rows, and the text shrinks from a label to a single letter, so remains of a longer value
  // would be visible.
  auto numbers = [&](bool OddOnly) {
    auto value = [&](const std::string& Expression) {
      return OddOnly ? "CASE WHEN n % 2 = 1 THEN " + Expression + " END" : Expression;
    };
    return "WITH RECURSIVE seq(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM seq WHERE k < 100) SELECT n, " +
           value("n * 2") + " AS i, " + value("n / 4.0") + " AS f, " + value("(n % 3 = 0)") + " AS b, " +
           value(OddOnly ? "'x'" : label) + " AS t FROM (SELECT (a.k - 1) * 100 + b.k AS n FROM seq a, seq b) s " +
           "ORDER BY 1";
  };
  // Loaded and closed only to leave memory in which each value was set; the load after it must not
  // read any of that.
  auto full = query(numbers(false));
  full->Open();
  full->Close();
  auto odd = query(numbers(true));
  odd->Open();
  int rows = 0, wrong = 0;
  for (odd->First(); !odd->Eof(); odd->Next(), ++rows) {
    int n = odd->FieldByName("n")->AsInteger();
    TField *i = odd->FieldByName("i"), *f = odd->FieldByName("f"), *b = odd->FieldByName("b"),
           *t = odd->FieldByName("t");
    // For n = 2 all four columns must be null. For n = 3 they must be 6, 0.75, true and "x", the
    // boolean being true since 3 divides by 3.
    if (n % 2 == 0) {
      if (!i->IsNull() || !f->IsNull() || !b->IsNull() || !t->IsNull()) ++wrong;
    } else if (i->AsInteger() != 2 * n || f->AsFloat() != n / 4.0 || b->AsBoolean() != (n % 3 == 0) ||
               t->AsString() != "x") {
      ++wrong;
    }
  }
  EXPECT_EQ(rows, 10000);
  EXPECT_EQ(wrong, 0);
}

// Every text a field reads equals the text of its value: floats whose server
// texts are short, shortest, long or off the usual forms, integers at their
// limits, UTF-8 texts and NULLs of each kind.
TEST_P(ZDatasetTest, FieldTextsAreTheTextsOfTheirValues) {
  const bool pg = GetParam() == "postgresql";
  std::vector<std::vector<std::string>> floatSets = {
      {"0.1 + 0.2", "1e300", "-1.5e-7", "1.0 / 3", "0.0", "-2.5", "1e15", "123456789012345.6", "99.999999999999986"}};
  // These forms are written with PostgreSQL's own casts: not-a-number, an infinity, a signed zero,
  // a single-precision value and numbers at the low end of the double range.
  if (pg)
    floatSets[0].insert(floatSets[0].end(), {"'NaN'::float8", "'-Infinity'::float8", "'-0'::float8",
                                             "'3.3333333'::real", "4.9e-324::float8", "2.2250738585072014e-308"});
  for (const std::vector<std::string>& floats : floatSets) {
    std::string select;
    for (std::size_t k = 0; k < floats.size(); ++k) {
      // The integers take turns: lowest, highest, zero. The texts alternate between empty for even
      // k and Cyrillic for odd k. Row 4 therefore has the highest integer and an empty text.
      const std::string integer = k % 3 == 0 ? "-9223372036854775807 - 1" : k % 3 == 1 ? "9223372036854775807" : "0";
      select += (k ? " UNION ALL SELECT " : "SELECT ") + std::to_string(k) + " AS n, " + floats[k] + " AS f, " +
                integer + " AS i, " + (k % 2 ? "'Борис ж'" : "''") + " AS t";
    }
    // Row 99 adds a null of each kind. The number cannot clash with the others, as the set holds
    // 15 values at the most, and it sorts last.
    auto q = query("SELECT n, f, i, t FROM (" + select + " UNION ALL SELECT 99, NULL, NULL, NULL) v ORDER BY n");
    q->Open();
    EXPECT_EQ(q->RecordCount(), int(floats.size()) + 1);
    TField *f = q->FieldByName("f"), *i = q->FieldByName("i"), *t = q->FieldByName("t");
    for (q->First(); !q->Eof(); q->Next()) {
      const int n = q->FieldByName("n")->AsInteger();
      const std::string fText = f->AsString(), iText = i->AsString(), tText = t->AsString();
      if (n == 99) {
        EXPECT_EQ(fText + iText + tText, "");
        EXPECT_TRUE(f->IsNull() && i->IsNull() && t->IsNull());
        continue;
      }
      // The expected text is made from the field's own number, not written out, so whichever way
      // the field gets its text, it has to agree with FloatToStr. The failing SQL expression is
      // added to the message.
      EXPECT_EQ(fText, FloatToStr(f->AsFloat())) << floats[std::size_t(n)];
      EXPECT_EQ(iText, IntToStr(i->AsLargeInt()));
      EXPECT_EQ(tText, n % 2 ? "Борис ж" : "");
      // An empty text must stay apart from null although both read as "".
      EXPECT_FALSE(t->IsNull());
    }
  }
}

// A numeric column keeps every digit the server sends, its text without the
// zeros that do not count.
TEST_P(ZDatasetTest, DecimalTextsKeepEveryDigit) {
  if (GetParam() == "sqlite") GTEST_SKIP() << "SQLite keeps a decimal as an integer, a float or a text";
  // Each pair holds what is sent and what must be read. The cast to 15 decimals turns 1.2500 into
  // 1.250000000000000, which has to come back as 1.25. The second value has 29 digits, far more
  // than a double can carry, so a detour through a float would lose some.
  const std::vector<std::pair<std::string, std::string>> decimals = {
      {"1.2500", "1.25"}, {"12345678901234567890.123456789", "12345678901234567890.123456789"},
      {"-0.000", "0"},    {"1.000000000000005", "1.000000000000005"},
      {"0.1", "0.1"},     {"-7", "-7"}};
  std::string select;
  for (std::size_t k = 0; k < decimals.size(); ++k)
    select += (k ? " UNION ALL SELECT " : "SELECT ") + std::to_string(k) + " AS n, CAST(" + decimals[k].first +
              " AS DECIMAL(38, 15)) AS d";
  auto q = query("SELECT n, d FROM (" + select + ") v ORDER BY n");
  q->Open();
  EXPECT_EQ(q->FieldByName("d")->DataType(), ftFMTBcd);
  for (q->First(); !q->Eof(); q->Next()) {
    std::string expected = decimals[std::size_t(q->FieldByName("n")->AsInteger())].second;
    // Field texts use the decimal separator of the format settings, so the expected text has to be
    // given the same one.
    std::replace(expected.begin(), expected.end(), '.', FormatSettings().DecimalSeparator);
    EXPECT_EQ(q->FieldByName("d")->AsString(), expected);
  }
}

// A text field keeps a text up to a zero byte in it: the fetched text reads
// the same before and after the row is edited.
TEST_P(ZDatasetTest, TextsWithAZeroByteReadTheSameFetchedAndEdited) {
  if (GetParam() == "postgresql") GTEST_SKIP() << "PostgreSQL texts hold no zero byte";
  const std::string zero = GetParam() == "mariadb" ? "CONCAT('ab', CHAR(0), 'cd')" : "'ab' || char(0) || 'cd'";
  connection_->ExecuteDirect("DROP TABLE IF EXISTS zero_texts");
  connection_->ExecuteDirect("CREATE TABLE zero_texts (n INTEGER PRIMARY KEY, t VARCHAR(20))");
  connection_->ExecuteDirect("INSERT INTO zero_texts (n, t) VALUES (1, 'plain'), (2, " + zero + ")");
  auto q = query("SELECT n, t FROM zero_texts ORDER BY n");
  q->Open();
  TField* t = q->FieldByName("t");
  EXPECT_EQ(t->AsString(), "plain");
  // The second row holds ab, a zero byte and cd. The first row, plain, shows that an ordinary text
  // in the same column is read whole.
  q->Next();
  EXPECT_EQ(t->AsString(), "ab");
  q->Edit();
  // Once the row is in edit its text comes from the record being edited and no longer from the
  // fetched result, and both ways must stop at the same place.
  EXPECT_EQ(t->AsString(), "ab");
  q->Cancel();
}

// A row being edited, or posted, shows its own values, not the fetched ones.
TEST_P(ZDatasetTest, EditedRowsShowTheirEditsAsTexts) {
  auto q = query("SELECT id, name, score FROM people ORDER BY id");
  q->Open();
  TField *name = q->FieldByName("name"), *score = q->FieldByName("score");
  q->Edit();
  name->SetAsString("Иван");
  // 0.25 and 1.5 are exact in binary, so their texts are short and do not depend on rounding.
  score->SetAsFloat(0.25);
  EXPECT_EQ(name->AsString() + " " + score->AsString(), "Иван 0.25");
  q->Cancel();
  EXPECT_EQ(name->AsString() + " " + score->AsString(), "Anna 1.5");
  q->Edit();
  score->Clear();
  q->Post();
  // Leaving the row and coming back shows that the posted null stays with it; the fetched 1.5 must
  // not reappear.
  q->Next();
  EXPECT_EQ(name->AsString() + " " + score->AsString(), "Борис 2.5");
  q->Prior();
  EXPECT_EQ(name->AsString() + " " + score->AsString(), "Anna ");
  EXPECT_EQ(names(), "Anna;Борис;Vera;");
}

TEST_P(ZDatasetTest, TextFieldsHoldTheirDeclaredLengthInAnyScript) {
  // name is VARCHAR(40): forty Cyrillic letters take eighty bytes.
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "ж";
  auto q = query("SELECT id, name FROM people ORDER BY id");
  q->Open();
  q->Edit();
  q->FieldByName("name")->SetAsString(forty);
  q->Post();
  EXPECT_EQ(names(), forty + ";Борис;Vera;");
  // Closing and opening again fetches the name from the server, which shows that neither writing
  // nor reading cut it at forty bytes.
  q->Close();
  q->Open();
  EXPECT_EQ(q->FieldByName("name")->AsString(), forty);
  // An expression's text has no declared length; it gets room all the same.
  auto longer = query("SELECT name || name AS name FROM people WHERE id = 1");
  // The CONCAT form is needed where || does not join texts. The result is eighty letters long,
  // twice what the column itself is declared to hold.
  if (GetParam() == "mariadb") longer->SQL()->SetText("SELECT CONCAT(name, name) AS name FROM people WHERE id = 1");
  longer->Open();
  EXPECT_EQ(longer->FieldByName("name")->AsString(), forty + forty);
}

TEST_P(ZDatasetTest, ParametersAreBoundNotPasted) {
  auto q = query("UPDATE people SET name = :name WHERE id = :id");
  // Pasted into the statement, the first quote would end the text and the rest would be read as
  // SQL. Bound, the whole line simply becomes a name.
  q->ParamByName("name")->SetAsString("O'Brien'; DROP TABLE people; --");
  q->ParamByName("id")->SetAsInteger(1);
  q->ExecSQL();
  EXPECT_EQ(q->RowsAffected(), 1);
  EXPECT_EQ(names(), "O'Brien'; DROP TABLE people; --;Борис;Vera;");
  // Changing the text keeps the values of the names that stay.
  q->SQL()->SetText("UPDATE people SET name = :name WHERE id = 3");
  q->ExecSQL();
  EXPECT_EQ(q->Params()->Count(), 1);
  EXPECT_EQ(names(), "O'Brien'; DROP TABLE people; --;Борис;O'Brien'; DROP TABLE people; --;");
}

TEST_P(ZDatasetTest, EditsInsertsAndDeletesReachTheTableAtOnce) {
  auto q = query("SELECT id, name, score FROM people ORDER BY id");
  q->Open();
  q->Edit();
  q->FieldByName("name")->SetAsString("Анна");
  // Cached updates are off here, so each Post() and Delete() goes straight to the table, and
  // nothing is left pending at the end.
  q->Post();
  q->Append();
  q->FieldByName("id")->SetAsInteger(4);
  q->FieldByName("name")->SetAsString("Gleb");
  q->Post();
  // The deletion works on the current row, so the test must stop if the row was not found;
  // otherwise it would delete some other one.
  ASSERT_TRUE(q->Locate("id", Variant(3), {}));
  q->Delete();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(names(), "Анна;Борис;Gleb;");
}

TEST_P(ZDatasetTest, AnEditChangesItsOwnRowOnlyAndKeepsTheOldValues) {
  // The fetched rows are stored together; an edit must work on a copy of one.
  auto q = query("SELECT id, name, score FROM people ORDER BY id");
  // Changes stay in the dataset, so restoring a row depends on its own log and not on reading the
  // server again.
  q->SetCachedUpdates(true);
  q->Open();
  q->Next();
  q->Edit();
  q->FieldByName("name")->SetAsString("Boris");
  q->FieldByName("score")->Clear();
  EXPECT_EQ(q->FieldByName("name")->OldValue().toString(), "Борис");
  EXPECT_DOUBLE_EQ(q->FieldByName("score")->OldValue().toDouble(), 2.5);
  q->Cancel();
  EXPECT_EQ(q->FieldByName("name")->AsString(), "Борис");
  EXPECT_DOUBLE_EQ(q->FieldByName("score")->AsFloat(), 2.5);
  q->Edit();
  q->FieldByName("name")->SetAsString("Boris");
  q->Post();
  std::string shown;
  // Walks q itself, since names() would read the server, where nothing has changed yet.
  for (q->First(); !q->Eof(); q->Next()) shown += q->FieldByName("name")->AsString() + ";";
  EXPECT_EQ(shown, "Anna;Boris;Vera;");
  q->CancelUpdates();
  // Looks the row up by its key again before reading it, without relying on where CancelUpdates()
  // leaves the cursor.
  ASSERT_TRUE(q->Locate("id", Variant(2), {}));
  EXPECT_EQ(q->FieldByName("name")->AsString(), "Борис");
}

// A row is read from the fetched result until it changes; each read must give
// that row's own values, nulls and empty texts apart, while rows around it are
// edited, cancelled, filtered, ordered and restored.
// Rows that were only read keep their place and values beside an edited one:
// bookmarks, old values and the change log see each row as itself.
TEST_P(ZDatasetTest, RowsOnlyReadKeepBookmarksAndOldValuesBesideEditedOnes) {
  auto q = query("SELECT id, name, score FROM people ORDER BY id");
  q->SetCachedUpdates(true);
  q->Open();
  TField* name = q->FieldByName("name");
  q->Last();
  // The bookmarks are taken before any change, so the jumps below check that they still lead to
  // their rows after a neighbour has been edited.
  const TBookmark third = q->GetBookmark();
  EXPECT_EQ(name->OldValue().toString(), "Vera");
  EXPECT_EQ(q->UpdateStatus(), usUnmodified);
  q->First();
  const TBookmark first = q->GetBookmark();
  EXPECT_LT(q->CompareBookmarks(first, third), 0);
  q->Next();
  q->Edit();
  name->SetAsString("Boris");
  q->Post();
  EXPECT_EQ(q->ChangeCount(), 1);
  // From the edited second row straight to one that was only read: its text, and its number 3,
  // must be its own.
  q->GotoBookmark(third);
  EXPECT_EQ(name->AsString(), "Vera");
  EXPECT_EQ(q->RecNo(), 3);
  q->GotoBookmark(first);
  EXPECT_EQ(name->OldValue().toString(), "Anna");
  EXPECT_TRUE(q->BookmarkValid(third));
  // Removes the first row, which until now was only read. Its bookmark becomes invalid, and the
  // log grows to 2, one for the edit and one for the deletion.
  q->Delete();
  EXPECT_FALSE(q->BookmarkValid(first));
  EXPECT_EQ(q->ChangeCount(), 2);
  // Undoes both entries. The server never saw them, so names() gives the three original rows, and
  // the dataset itself must show them in the original order too.
  q->CancelUpdates();
  EXPECT_EQ(names("SELECT id, name, score FROM people ORDER BY id"), "Anna;Борис;Vera;");
  std::string shown;
  for (q->First(); !q->Eof(); q->Next()) shown += name->AsString() + ";";
  EXPECT_EQ(shown, "Anna;Борис;Vera;");
  EXPECT_EQ(q->ChangeCount(), 0);
}

TEST_P(ZDatasetTest, EveryRowReadsItsOwnValuesAroundEdits) {
  // Row 4 has an empty name and row 5 a null one, so the two cases stand next to each other and
  // mixing them up changes the text.
  connection_->ExecuteDirect("INSERT INTO people (id, name, score) VALUES (4, '', 4.5), (5, NULL, NULL)");
  auto q = query("SELECT id, name, score FROM people ORDER BY id");
  q->SetCachedUpdates(true);
  q->Open();
  TField *name = q->FieldByName("name"), *score = q->FieldByName("score");
  // A null shows as "-" and an empty text as "<>", which AsString() alone could not tell apart.
  auto text = [](TField* Field) { return Field->IsNull() ? std::string("-") : "<" + Field->AsString() + ">"; };
  auto rows = [&] {
    std::string shown;
    for (q->First(); !q->Eof(); q->Next()) shown += text(name) + text(score) + ";";
    return shown;
  };
  const std::string fetched = "<Anna><1.5>;<Борис><2.5>;<Vera>-;<><4.5>;--;";
  EXPECT_EQ(rows(), fetched);
  // Empty to null and null to empty; the old values stay those fetched.
  ASSERT_TRUE(q->Locate("id", Variant(4), {}));
  q->Edit();
  name->Clear();
  q->Post();
  q->Next();
  q->Edit();
  name->SetAsString("");
  EXPECT_TRUE(name->OldValue().isNull());
  q->Post();
  // Row 4 now reads as null, but its old value must still be the fetched empty text and not a
  // null.
  q->Prior();
  EXPECT_EQ(name->OldValue().toString(), "");
  EXPECT_FALSE(name->OldValue().isNull());
  q->First();
  q->Edit();
  name->SetAsString("Anya");
  q->Cancel();
  EXPECT_EQ(rows(), "<Anna><1.5>;<Борис><2.5>;<Vera>-;-<4.5>;<>-;");
  // Only 2.5 and 4.5 are above 2. The score 1.5 fails the test, and the two rows without a score
  // are left out as well.
  q->SetFilter("score > 2");
  q->SetFiltered(true);
  EXPECT_EQ(rows(), "<Борис><2.5>;-<4.5>;");
  q->SetFiltered(false);
  // Sorts 4.5, 2.5, 1.5, then the rows without a score, which keep their order by id.
  q->SetIndexFieldNames("score DESC");
  EXPECT_EQ(rows(), "-<4.5>;<Борис><2.5>;<Anna><1.5>;<Vera>-;<>-;");
  q->First();
  q->Edit();
  // Changes the field the rows are sorted by: with 0.5 the row moves from first place to third,
  // behind 2.5 and 1.5 but still ahead of the nulls.
  score->SetAsFloat(0.5);
  q->Post();
  EXPECT_EQ(rows(), "<Борис><2.5>;<Anna><1.5>;-<0.5>;<Vera>-;<>-;");
  q->CancelUpdates();
  q->SetIndexFieldNames("");
  EXPECT_EQ(rows(), fetched);
}

TEST_P(ZDatasetTest, PostOfARowChangedElsewhereFailsAndKeepsTheEdit) {
  auto q = query("SELECT id, name FROM people ORDER BY id");
  q->Open();
  // The row disappears behind the dataset's back, so the update sent by Post() finds nothing to
  // change. This must raise, not pass as done, and the dataset stays in dsEdit with the typed text
  // kept.
  connection_->ExecuteDirect("DELETE FROM people WHERE id = 1");
  q->Edit();
  q->FieldByName("name")->SetAsString("lost");
  EXPECT_THROW(q->Post(), EDatabaseError);
  EXPECT_EQ(q->State(), dsEdit);
}

TEST_P(ZDatasetTest, CachedUpdatesApplyInOneGoOrStayPending) {
  auto q = query("SELECT id, name, score FROM people ORDER BY id");
  q->SetCachedUpdates(true);
  q->Open();
  q->Edit();
  q->FieldByName("name")->SetAsString("Anya");
  q->Post();
  q->Append();
  q->FieldByName("id")->SetAsInteger(5);
  q->FieldByName("name")->SetAsString("Dina");
  q->Post();
  EXPECT_TRUE(q->UpdatesPending());
  // Read through a separate query: the server still has the old rows while both changes wait.
  EXPECT_EQ(names(), "Anna;Борис;Vera;");
  q->ApplyUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(names(), "Anya;Борис;Vera;Dina;");

  // A failing change rolls the whole batch back and leaves it pending.
  q->Edit();
  q->FieldByName("name")->SetAsString("Anna");
  q->Post();
  q->Append();
  // The key 2 belongs to Борис, so the insert fails. The edit before it would succeed by itself;
  // that it is missing on the server afterwards shows the batch is undone as a whole.
  q->FieldByName("id")->SetAsInteger(2);  // taken
  q->Post();
  EXPECT_THROW(q->ApplyUpdates(), EDatabaseError);
  EXPECT_TRUE(q->UpdatesPending());
  EXPECT_EQ(names(), "Anya;Борис;Vera;Dina;");
  q->CancelUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  q->First();
  EXPECT_EQ(q->FieldByName("name")->AsString(), "Anya");

  // RevertRecord undoes the current record's change and leaves the others.
  q->Edit();
  q->FieldByName("name")->SetAsString("first");
  q->Post();
  q->Next();
  q->Edit();
  q->FieldByName("name")->SetAsString("second");
  q->Post();
  q->Append();
  q->FieldByName("id")->SetAsInteger(8);
  q->Post();
  // The current record is the new row 8. Reverting an insert removes the row, which brings the
  // count from 5 back to 4.
  q->RevertRecord();
  EXPECT_EQ(q->RecordCount(), 4);
  ASSERT_TRUE(q->Locate("id", Variant(2), {}));
  // Reverting an edit restores the fetched name. The change to the first row is still pending and
  // is the only one the next ApplyUpdates() sends.
  q->RevertRecord();
  EXPECT_EQ(q->FieldByName("name")->AsString(), "Борис");
  q->ApplyUpdates();
  EXPECT_EQ(names(), "first;Борис;Vera;Dina;");
}

TEST_P(ZDatasetTest, UpdateRecordEventDecidesTheAction) {
  auto q = query("SELECT id, name FROM people ORDER BY id");
  struct Handler : TObject {
    int Calls = 0;
    // The answer given for each record. uaApplied tells the dataset that the handler has dealt
    // with the change, so no statement of its own is sent; the test later switches it to uaFail.
    TUpdateAction Answer = uaApplied;
    void Handle(TObject*, TUpdateKind, TUpdateAction& Action) {
      ++Calls;
      Action = Answer;
    }
  } handler;
  q->OnUpdateRecord = TUpdateRecordEvent::Of<&Handler::Handle>(&handler);
  q->SetCachedUpdates(true);
  q->Open();
  q->Edit();
  q->FieldByName("name")->SetAsString("handled");
  q->Post();
  q->ApplyUpdates();
  EXPECT_EQ(handler.Calls, 1);
  EXPECT_EQ(names(), "Anna;Борис;Vera;");  // the handler applied it (by doing nothing)
  q->Edit();
  q->FieldByName("name")->SetAsString("refused");
  q->Post();
  // A refusal has to come out of ApplyUpdates() as an exception and leave the change in the log.
  handler.Answer = uaFail;
  EXPECT_THROW(q->ApplyUpdates(), EDatabaseError);
  EXPECT_TRUE(q->UpdatesPending());
}

TEST_P(ZDatasetTest, IndexFieldNamesOrdersLocally) {
  auto q = query("SELECT id, name FROM people");
  q->SetIndexFieldNames("name DESC");
  q->Open();
  std::string order;
  for (q->First(); !q->Eof(); q->Next()) order += q->FieldByName("id")->AsString();
  // Cyrillic letters sort after Latin ones, so descending by name gives Борис, Vera, Anna, which
  // are the ids 2, 3, 1.
  EXPECT_EQ(order, "231");
  // Given while the dataset is open; the rows are put in a new order without opening it again.
  q->SetIndexFieldNames("id ASC");
  q->First();
  EXPECT_EQ(q->FieldByName("id")->AsInteger(), 1);
  EXPECT_THROW(q->SetIndexFieldNames("nosuch DESC"), EDatabaseError);
  // The failed call must leave the earlier order in force.
  EXPECT_EQ(q->IndexFieldNames(), "id ASC");
}

TEST_P(ZDatasetTest, TableAndReadOnlyQuery) {
  TZTable table;
  table.SetConnection(connection_.get());
  table.TableName = "people";
  table.Open();
  EXPECT_EQ(table.RecordCount(), 3);
  table.Close();
  // Not a valid table name. Opening must fail, and the names() call after it shows that the second
  // half was not run as a statement.
  table.TableName = "people; DROP TABLE people";
  EXPECT_THROW(table.Open(), EDatabaseError);
  EXPECT_EQ(names(), "Anna;Борис;Vera;");

  TZReadOnlyQuery ro;
  ro.SetConnection(connection_.get());
  ro.SQL()->SetText("SELECT id, name FROM people");
  ro.Open();
  EXPECT_FALSE(ro.CanModify());
}

TEST_P(ZDatasetTest, TransactionsCommitAndRollBack) {
  connection_->StartTransaction();
  EXPECT_TRUE(connection_->InTransaction());
  connection_->ExecuteDirect("DELETE FROM people");
  // The deletion was carried out inside the transaction, so all three rows must return.
  connection_->Rollback();
  EXPECT_EQ(names(), "Anna;Борис;Vera;");
  // The rollback ended the transaction, so there is nothing left to commit, and this counts as an
  // error rather than a silent success.
  EXPECT_THROW(connection_->Commit(), EDatabaseError);
  EXPECT_THROW(query("SELEC nonsense")->Open(), EDatabaseError);
}

TEST_P(ZDatasetTest, SqlProcessorRunsEveryStatementWithBoundParams) {
  TZSQLProcessor processor;
  processor.SetConnection(connection_.get());
  // One set of parameters serves the whole script: :gone is used by the first statement and :name
  // by the second. The semicolon inside 'semi;colon' must not split the last statement, so there
  // are three.
  processor.Script()->SetText(
      "DELETE FROM people WHERE id = :gone;\n"
      "-- a name with a delimiter in it\n"
      "INSERT INTO people (id, name) VALUES (7, :name);\n"
      "UPDATE people SET name = 'semi;colon' WHERE id = 2;");
  processor.ParamByName("gone")->SetAsInteger(3);
  processor.ParamByName("name")->SetAsString("Ёлка");
  EXPECT_EQ(processor.StatementCount(), 3);
  processor.Execute();
  // The middle semicolon belongs to the name of row 2. Row 3 is gone and row 7 has been added.
  EXPECT_EQ(names(), "Anna;semi;colon;Ёлка;");
  if (GetParam() != "postgresql") return;
  processor.Clear();
  // The function body between the $$ marks is full of semicolons, which must not end the
  // statement. The update then calls the function: 21 * 2 = 42.
  processor.Script()->SetText(
      "CREATE OR REPLACE FUNCTION twice(n integer) RETURNS integer AS $$\n"
      "DECLARE r integer;\nBEGIN\n  r := n * 2;\n  RETURN r;\nEND;\n$$ LANGUAGE plpgsql;\n"
      "UPDATE people SET score = twice(21) WHERE id = 1;");
  processor.Execute();
  auto q = query("SELECT score FROM people WHERE id = 1");
  q->Open();
  EXPECT_EQ(q->FieldByName("score")->AsInteger(), 42);
}

TEST_P(ZDatasetTest, UpdateSqlRunsItsOwnStatementsWithNewAndOldValues) {
  TZUpdateSQL update;
  // :name takes the edited value, :OLD_id the value from before the edit. The query has no field
  // called bonus, so that one comes from Params(). With OLD_id shared by both statements there are
  // three parameters.
  update.ModifySQL()->SetText("UPDATE people SET name = :name, score = :bonus WHERE id = :OLD_id");
  update.DeleteSQL()->SetText("UPDATE people SET name = 'deleted' WHERE id = :OLD_id");
  EXPECT_EQ(update.ParamCount(), 3);
  update.Params()->ParamByName("bonus")->SetAsFloat(9.5);
  auto q = query("SELECT id, name FROM people ORDER BY id");
  q->SetUpdateObject(&update);
  EXPECT_EQ(update.DataSet(), q.get());
  q->Open();
  q->Edit();
  q->FieldByName("name")->SetAsString("Ann");
  q->Post();
  q->Last();
  // The delete statement is an UPDATE on purpose: that row 3 stays in the table, renamed, shows
  // that this text ran and not a generated DELETE.
  q->Delete();
  EXPECT_EQ(names(), "Ann;Борис;deleted;");
  auto check = query("SELECT score FROM people WHERE id = 1");
  check->Open();
  EXPECT_DOUBLE_EQ(check->FieldByName("score")->AsFloat(), 9.5);
}

TEST_P(ZDatasetTest, SequenceValuesPass32Bits) {
  if (GetParam() == "sqlite") return;  // SQLite has no sequences
  connection_->ExecuteDirect("DROP SEQUENCE IF EXISTS big_seq");
  // 4294967296 is 2 to the power of 32, the first value that no longer fits in 32 bits; cut to
  // that size it would read as 0.
  connection_->ExecuteDirect("CREATE SEQUENCE big_seq START WITH 4294967296");
  TZSequence sequence;
  sequence.SetConnection(connection_.get());
  sequence.SequenceName = "big_seq";
  EXPECT_EQ(sequence.GetNextValue(), 4294967296LL);
  EXPECT_EQ(sequence.GetNextValue(), 4294967297LL);
  // Reading the current value must not move the sequence on: it repeats the last value handed out.
  EXPECT_EQ(sequence.GetCurrentValue(), 4294967297LL);

  // A new record without its key takes the sequence's next value.
  connection_->ExecuteDirect("DROP SEQUENCE IF EXISTS key_seq");
  connection_->ExecuteDirect("CREATE SEQUENCE key_seq START WITH 10");
  sequence.SequenceName = "key_seq";
  auto q = query("SELECT id, name FROM people");
  q->SetSequence(&sequence);
  q->SetSequenceField("id");
  q->Open();
  q->Append();
  // The id is left unset on purpose. Post() fills it with 10, the start of key_seq, and the key
  // has to appear both in the dataset and in the table.
  q->FieldByName("name")->SetAsString("Gleb");
  q->Post();
  EXPECT_EQ(q->FieldByName("id")->AsLargeInt(), 10);
  EXPECT_EQ(names("SELECT id, name FROM people WHERE id = 10"), "Gleb;");
}

TEST_P(ZDatasetTest, DetailsFollowTheMasterRecord) {
  connection_->ExecuteDirect("DROP TABLE IF EXISTS pets");
  connection_->ExecuteDirect("CREATE TABLE pets (id INTEGER PRIMARY KEY, owner INTEGER, name VARCHAR(20))");
  connection_->ExecuteDirect("INSERT INTO pets (id, owner, name) VALUES (1, 1, 'Rex'), (2, 1, 'Tom'), (3, 2, 'Kit')");
  TDataSource source(nullptr);
  auto master = query("SELECT id, name FROM people ORDER BY id");
  source.SetDataSet(master.get());
  master->Open();
  // One detail takes the master's id as its parameter, one matches its rows by fields.
  auto byParam = query("SELECT id, owner, name FROM pets WHERE owner = :id ORDER BY id");
  byParam->SetDataSource(&source);
  auto byFields = query("SELECT id, owner, name FROM pets ORDER BY id");
  byFields->SetMasterSource(&source);
  byFields->SetMasterFields("id");
  byFields->SetLinkedFields("owner");
  byParam->Open();
  byFields->Open();
  auto petsOf = [](TZQuery& Q) {
    std::string text;
    for (Q.First(); !Q.Eof(); Q.Next()) text += Q.FieldByName("name")->AsString() + ";";
    return text;
  };
  EXPECT_EQ(petsOf(*byParam) + "|" + petsOf(*byFields), "Rex;Tom;|Rex;Tom;");
  master->Next();
  EXPECT_EQ(petsOf(*byParam) + "|" + petsOf(*byFields), "Kit;|Kit;");
  // Vera owns no pets, so both details must become empty and not keep Kit.
  master->Next();
  EXPECT_EQ(petsOf(*byParam) + "|" + petsOf(*byFields), "|");

  master->First();
  // The owner is not set here. A detail linked by fields gives a new row the master's key, 1 for
  // Anna, and the server read below confirms that the row was stored with it.
  byFields->Append();
  byFields->FieldByName("id")->SetAsInteger(4);
  byFields->FieldByName("name")->SetAsString("Bo");
  byFields->Post();
  EXPECT_EQ(byFields->FieldByName("owner")->AsInteger(), 1);
  EXPECT_EQ(names("SELECT name FROM pets WHERE owner = 1 ORDER BY id"), "Rex;Tom;Bo;");
}

TEST_P(ZDatasetTest, StoredProceduresTakeTheirParametersFromTheCatalog) {
  TZStoredProc proc;
  proc.SetConnection(connection_.get());
  if (GetParam() == "sqlite") {
    TStringList names;
    connection_->GetStoredProcNames("", &names);
    EXPECT_EQ(names.Count(), 0);
    proc.SetStoredProcName("add_score");
    EXPECT_THROW(proc.ExecProc(), EDatabaseError);  // SQLite has no stored procedures
    return;
  }
  bool pg = GetParam() == "postgresql";
  // PostgreSQL has functions where MariaDB has procedures, hence the two sets of statements. Both
  // versions of add_score add p_add to a score, return the result in new_score and append "!" to
  // tag.
  connection_->ExecuteDirect(pg ? "DROP FUNCTION IF EXISTS add_score" : "DROP PROCEDURE IF EXISTS add_score");
  connection_->ExecuteDirect(pg ? "DROP FUNCTION IF EXISTS people_above" : "DROP PROCEDURE IF EXISTS people_above");
  if (pg) {
    ASSERT_TRUE(connection_->ExecuteDirect(
        "CREATE FUNCTION add_score(p_id integer, p_add float, OUT new_score float, INOUT tag varchar) AS $$ "
        "BEGIN UPDATE people SET score = coalesce(score, 0) + p_add WHERE id = p_id; "
        "SELECT score INTO new_score FROM people WHERE id = p_id; tag := tag || '!'; END $$ LANGUAGE plpgsql"));
    ASSERT_TRUE(connection_->ExecuteDirect(
        "CREATE FUNCTION people_above(lim float) RETURNS TABLE(id integer, name varchar) AS $$ "
        "SELECT id, name FROM people WHERE score > lim ORDER BY id $$ LANGUAGE sql"));
  } else {
    ASSERT_TRUE(connection_->ExecuteDirect(
        "CREATE PROCEDURE add_score(IN p_id INT, IN p_add DOUBLE, OUT new_score DOUBLE, INOUT tag VARCHAR(40)) "
        "BEGIN UPDATE people SET score = COALESCE(score, 0) + p_add WHERE id = p_id; "
        "SELECT score INTO new_score FROM people WHERE id = p_id; SET tag = CONCAT(tag, '!'); END"));
    ASSERT_TRUE(
        connection_->ExecuteDirect("CREATE PROCEDURE people_above(IN lim DOUBLE) "
                                   "BEGIN SELECT id, name FROM people WHERE score > lim ORDER BY id; END"));
  }
  TStringList names;
  // A pattern in which % stands for any text; people_above does not end in score and must stay out
  // of the list.
  connection_->GetStoredProcNames("%_score", &names);
  EXPECT_EQ(names.CommaText(), "add_score");
  TZSQLMetadata meta;
  meta.SetConnection(connection_.get());
  meta.MetadataType = mdProcedures;
  meta.ProcedureName = "people_above";
  meta.Open();
  EXPECT_EQ(meta.RecordCount(), 1);
  EXPECT_EQ(meta.FieldByName("PROCEDURE_NAME")->AsString(), "people_above");
  meta.Close();
  meta.MetadataType = mdProcedureColumns;
  meta.ProcedureName = "add_score";
  meta.Open();
  std::string columns;
  for (meta.First(); !meta.Eof(); meta.Next())
    columns += meta.FieldByName("COLUMN_NAME")->AsString() + " " + meta.FieldByName("COLUMN_TYPE")->AsString() + ";";
  // The columns come in the order they were declared. The numbers tell the direction: 1 for an
  // input, 2 for a value passed both ways, 3 for an output.
  EXPECT_EQ(columns, "p_id 1;p_add 1;new_score 3;tag 2;");
  meta.Close();

  proc.SetStoredProcName("add_score");
  // The test never creates a parameter: after the name is set, ParamByName() finds those described
  // by the catalog, with their directions.
  proc.ParamByName("p_id")->SetValue(Variant(2));
  proc.ParamByName("p_add")->SetValue(Variant(1.25));
  proc.ParamByName("tag")->SetValue(Variant("тег"));
  ASSERT_EQ(proc.Params()->Count(), 4);
  EXPECT_EQ(proc.ParamByName("new_score")->ParamType(), ptOutput);
  EXPECT_EQ(proc.ParamByName("tag")->ParamType(), ptInputOutput);
  proc.ExecProc();
  // Борис starts at 2.5, and adding 1.25 gives 3.75.
  EXPECT_DOUBLE_EQ(proc.ParamByName("new_score")->Value().toDouble(), 3.75);
  EXPECT_EQ(proc.ParamByName("tag")->Value().toString(), "тег!");
  // A second call reuses the parameters and sees the first one's change.
  proc.ExecProc();
  // 3.75 + 1.25 = 5.0, so the first call was stored and p_add kept its value.
  EXPECT_DOUBLE_EQ(proc.ParamByName("new_score")->Value().toDouble(), 5.0);

  // A procedure that returns rows opens as a dataset; a new name brings new parameters.
  proc.SetStoredProcName("people_above");
  // Anna has 1.5 and Борис 5.0 by now, both above 1.0. Vera's null score does not pass the
  // comparison.
  proc.ParamByName("lim")->SetValue(Variant(1.0));
  proc.Open();
  std::string text;
  for (proc.First(); !proc.Eof(); proc.Next()) text += proc.FieldByName("name")->AsString() + ";";
  EXPECT_EQ(text, "Anna;Борис;");
  proc.Close();

  proc.SetStoredProcName("no_such_procedure");
  EXPECT_THROW(proc.ExecProc(), EDatabaseError);
  if (!pg) return;
  // A PostgreSQL function without output parameters answers through returnValue.
  connection_->ExecuteDirect("DROP FUNCTION IF EXISTS proc_twice");
  connection_->ExecuteDirect("CREATE FUNCTION proc_twice(x integer) RETURNS integer AS 'SELECT x * 2' LANGUAGE sql");
  proc.SetStoredProcName("proc_twice");
  proc.ParamByName("x")->SetValue(Variant(21));
  proc.ExecProc();
  // The result has no name in the function's declaration, so it gets a parameter of its own,
  // marked ptResult.
  EXPECT_EQ(proc.ParamByName("returnValue")->ParamType(), ptResult);
  EXPECT_EQ(proc.ParamByName("returnValue")->Value().toInt64(), 42);
}

TEST_P(ZDatasetTest, MetadataListsTablesColumnsKeysAndIndexes) {
  // pair_notes refers to pairs, so it has to be dropped first, or the servers would refuse to drop
  // the table it points to.
  connection_->ExecuteDirect("DROP TABLE IF EXISTS pair_notes");
  connection_->ExecuteDirect("DROP TABLE IF EXISTS pairs");
  // The key is declared as (b, a), against the order of the columns, so a listing that used the
  // column order would be told apart from one in key order.
  connection_->ExecuteDirect(
      "CREATE TABLE pairs (a INTEGER NOT NULL, b INTEGER NOT NULL, note VARCHAR(20), PRIMARY KEY (b, a))");
  connection_->ExecuteDirect("CREATE UNIQUE INDEX pairs_note ON pairs (note)");
  TZSQLMetadata meta;
  meta.SetConnection(connection_.get());
  auto column = [&](const char* Name) {
    std::string text;
    for (meta.First(); !meta.Eof(); meta.Next()) text += meta.FieldByName(Name)->AsString() + ";";
    return text;
  };
  meta.Open();  // every table by default
  // Looks for the two names side by side, as other tests may have left tables before or after
  // them.
  EXPECT_NE(column("TABLE_NAME").find("pairs;people;"), std::string::npos);
  meta.Close();
  meta.TableName = "pairs";
  meta.Open();
  EXPECT_EQ(column("TABLE_NAME") + column("TABLE_TYPE"), "pairs;TABLE;");
  meta.Close();
  struct {
    TZMetadataType Type;
    const char* Column;
    const char* Expected;
  } cases[] = {{mdColumns, "COLUMN_NAME", "a;b;note;"},
               {mdColumns, "ORDINAL_POSITION", "1;2;3;"},
               {mdPrimaryKeys, "COLUMN_NAME", "b;a;"},
               {mdPrimaryKeys, "KEY_SEQ", "1;2;"}};
  // The same object is opened once for each kind and closed in between; TableName stays set, so
  // each listing is about pairs.
  for (const auto& c : cases) {
    meta.MetadataType = c.Type;
    meta.Open();
    EXPECT_EQ(column(c.Column), c.Expected) << c.Column;
    EXPECT_FALSE(meta.CanModify());
    meta.Close();
  }
  meta.MetadataType = mdColumns;
  // Narrows the listing to one column. note was declared without NOT NULL, so NULLABLE is 1.
  meta.ColumnName = "note";
  meta.Open();
  EXPECT_EQ(column("NULLABLE"), "1;");
  meta.Close();
  // The unique index on note is listed with its column, whatever the
  // server names its primary-key index.
  meta.MetadataType = mdIndexInfo;
  meta.Open();
  bool found = false;
  for (meta.First(); !meta.Eof(); meta.Next())
    if (meta.FieldByName("INDEX_NAME")->AsString() == "pairs_note") {
      found = true;
      EXPECT_EQ(meta.FieldByName("COLUMN_NAME")->AsString(), "note");
      EXPECT_FALSE(meta.FieldByName("NON_UNIQUE")->AsBoolean());
    }
  EXPECT_TRUE(found);
  meta.Close();
  meta.MetadataType = mdTableTypes;
  meta.Open();
  EXPECT_EQ(column("TABLE_TYPE"), "TABLE;VIEW;");
  meta.Close();
  // Schemas: PostgreSQL's public one, SQLite's main database; MariaDB has none.
  meta.MetadataType = mdSchemas;
  meta.Open();
  std::string schemas = column("TABLE_SCHEM");
  EXPECT_EQ(schemas.find(GetParam() == "postgresql" ? "public;"
                         : GetParam() == "sqlite"   ? "main;"
                                                    : ""),
            0u)
      << schemas;
  meta.Close();
  if (GetParam() != "sqlite") {
    connection_->ExecuteDirect("DROP SEQUENCE IF EXISTS listed_seq");
    connection_->ExecuteDirect("CREATE SEQUENCE listed_seq");
    meta.MetadataType = mdSequences;
    meta.SequenceName = "listed_seq";
    meta.Open();
    EXPECT_EQ(column("SEQUENCE_NAME"), "listed_seq;");
    meta.Close();
  }
  // Foreign keys: imported by the table that holds them, exported by the one they name.
  connection_->ExecuteDirect(
      "CREATE TABLE pair_notes (id INTEGER PRIMARY KEY, pa INTEGER, pb INTEGER, FOREIGN KEY (pb, pa) REFERENCES "
      "pairs (b, a))");
  // Writes each key column as child.column>parent.column, which checks the direction and the
  // pairing of the columns at once. It changes the type and the table on the shared meta object,
  // and later listings start from there.
  auto keys = [&](TZMetadataType Type, const char* Table) {
    meta.MetadataType = Type;
    meta.TableName = Table;
    meta.Open();
    std::string text;
    for (meta.First(); !meta.Eof(); meta.Next())
      text += meta.FieldByName("FKTABLE_NAME")->AsString() + "." + meta.FieldByName("FKCOLUMN_NAME")->AsString() +
              ">" + meta.FieldByName("PKTABLE_NAME")->AsString() + "." +
              meta.FieldByName("PKCOLUMN_NAME")->AsString() + ";";
    meta.Close();
    return text;
  };
  // The key is declared as (pb, pa) against (b, a), so pb goes with b and comes first.
  EXPECT_EQ(keys(mdImportedKeys, "pair_notes"), "pair_notes.pb>pairs.b;pair_notes.pa>pairs.a;");
  EXPECT_EQ(keys(mdExportedKeys, "pairs"), "pair_notes.pb>pairs.b;pair_notes.pa>pairs.a;");
  EXPECT_EQ(keys(mdImportedKeys, "pairs"), "");
  // A cross reference needs both ends: pairs as the table referred to and this one as the table
  // that refers. With people, which has no such key, the list is empty.
  meta.ForeignTableName = "pair_notes";
  EXPECT_EQ(keys(mdCrossReference, "pairs"), "pair_notes.pb>pairs.b;pair_notes.pa>pairs.a;");
  meta.ForeignTableName = "people";
  EXPECT_EQ(keys(mdCrossReference, "pairs"), "");
  // Removed now, so that no key refers to pairs any longer.
  connection_->ExecuteDirect("DROP TABLE pair_notes");
  meta.MetadataType = mdBestRowIdentifier;
  meta.TableName = "pairs";
  meta.Open();
  // The best identifier of a row is the primary key, given in key order.
  EXPECT_EQ(column("COLUMN_NAME"), "b;a;");
  meta.Close();
  // The owner's own privileges on the table (SQLite grants nothing; MariaDB
  // lists grants on single tables only).
  meta.MetadataType = mdTablePrivileges;
  meta.Open();
  std::string privileges = column("PRIVILEGE");
  if (GetParam() == "postgresql") {
    EXPECT_NE(privileges.find("SELECT;"), std::string::npos) << privileges;
  }
  if (GetParam() == "sqlite") {
    EXPECT_EQ(privileges, "");
  }
  meta.Close();
  meta.MetadataType = mdTypeInfo;
  // This kind is not carried, and opening it raises rather than returning an empty list.
  EXPECT_THROW(meta.Open(), EDatabaseError);
}

TEST_P(ZDatasetTest, MonitorTracesStatementsAndErrorsButNeverThePassword) {
  TZSQLMonitor monitor, idle;
  monitor.FileName = folder_.File("trace.log");
  monitor.AutoSave = true;
  monitor.SetActive(true);
  struct Veto : TObject {
    int Calls = 0;
    void Handle(TObject*, TZLoggingEvent* Event, bool& LogTrace) {
      // The ping arrives under lcOther. Clearing LogTrace keeps it out of the trace, and the
      // counter shows that the handler was asked about it.
      if (Event->Category == lcOther) LogTrace = false, ++Calls;
    }
  } veto;
  monitor.OnTrace = TZTraceEvent::Of<&Veto::Handle>(&veto);
  // A password that a statement happens to hold is masked as well.
  std::string password = connection_->Password.empty() ? "local-secret" : connection_->Password;
  connection_->Password = password;
  // Disconnects and connects under the eyes of the monitor, which is why the first two lines of
  // the trace are a Disconnect and a Connect.
  connection_->Reconnect();
  connection_->Ping();
  auto q = query("UPDATE people SET name = :name WHERE id = 1");
  q->ParamByName("name")->SetValue(Variant("Ann"));
  q->ExecSQL();
  connection_->StartTransaction();
  connection_->Rollback();
  EXPECT_THROW(connection_->ExecuteDirect("SELEKT 1"), EDatabaseError);
  connection_->ExecuteDirect("SELECT '" + password + "' AS p");

  std::vector<std::string> lines;
  for (int i = 0; i < monitor.TraceCount(); ++i) lines.push_back(monitor.TraceList(i)->AsString());
  // Disconnect, connect, update, start, rollback, the failing statement and the last select make
  // at least seven entries. The assertion also protects the two indexed reads below.
  ASSERT_GE(lines.size(), 7u);
  EXPECT_NE(lines[0].find("cat: Disconnect, proto: " + connection_->Protocol), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("cat: Connect"), std::string::npos) << lines[1];
  EXPECT_EQ(veto.Calls, 1);  // the ping, kept out by OnTrace
  auto has = [&](const std::string& Part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(Part) != std::string::npos; });
  };
  // The compared part stops before the placeholder, so the check does not depend on how a driver
  // writes it.
  EXPECT_TRUE(has("cat: Execute, proto: " + connection_->Protocol + ", msg: UPDATE people SET name = "));
  EXPECT_TRUE(has("cat: Transaction"));
  EXPECT_TRUE(has("msg: SELEKT 1, errcode: 0, error: "));
  EXPECT_TRUE(has("msg: SELECT '*****' AS p"));
  EXPECT_FALSE(has("Ann"));  // parameter values travel bound, so they are not in the text
  EXPECT_FALSE(has(password));

  monitor.SaveToFile(folder_.File("saved.log"));
  std::string saved = ReadFileBytes(folder_.File("saved.log")), autoSaved = ReadFileBytes(monitor.FileName);
  // AutoSave writes the entries as they arrive and SaveToFile writes the list in one go; both
  // files must have the same bytes.
  EXPECT_EQ(saved, autoSaved);
  EXPECT_EQ(saved.find(password), std::string::npos);
  EXPECT_EQ(idle.TraceCount(), 0);  // an inactive monitor sees nothing

  // With a limit of 2 the oldest entries make way. The ping is vetoed again, so the two selects
  // are what should remain, the newer one last.
  monitor.MaxTraceCount = 2;
  connection_->Ping();
  connection_->ExecuteDirect("SELECT 1");
  connection_->ExecuteDirect("SELECT 2");
  ASSERT_EQ(monitor.TraceCount(), 2);
  EXPECT_NE(monitor.TraceList(1)->AsString().find("msg: SELECT 2"), std::string::npos);
}

// Rows arrive one by one: a statement that fails after sending some raises
// with the server's message and opens nothing, and a COPY (not carried) is
// refused without waiting on data; either way the connection serves the next
// statement at once.
TEST_P(ZDatasetTest, PgFailuresPartWayLeaveTheConnectionReady) {
  if (GetParam() != "postgresql") return;
  // Rows for x from 1 to 49 are fine, and x = 50 divides by zero, so the failure comes after a
  // good part of the result could already have been sent.
  auto failing = query("SELECT 100 / (50 - x) AS q FROM generate_series(1, 100) AS x");
  try {
    failing->Open();
    ADD_FAILURE() << "a division by zero at row 50 opened";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("division by zero"), std::string::npos) << e.Message;
  }
  EXPECT_FALSE(failing->Active());
  // A complete query after each failure shows that nothing of the broken answer is left on the
  // connection to be mistaken for the next one.
  EXPECT_EQ(names(), "Anna;Борис;Vera;");
  EXPECT_THROW(connection_->ExecuteDirect("COPY people FROM STDIN"), EDatabaseError);
  EXPECT_EQ(names(), "Anna;Борис;Vera;");
  EXPECT_THROW(connection_->ExecuteDirect("COPY people TO STDOUT"), EDatabaseError);
  EXPECT_EQ(names(), "Anna;Борис;Vera;");
}

TEST_P(ZDatasetTest, PgNotificationsReachTheMainThread) {
  if (GetParam() != "postgresql") return;  // LISTEN/NOTIFY is PostgreSQL's
  struct Handler : TObject {
    std::vector<std::string> Seen;
    bool OnMainThread = false;
    void Handle(TObject*, const std::string& Event, std::int32_t ProcessID, const std::string& Payload) {
      // Records the channel, the payload and whether a process id came with them, so one text
      // comparison covers all three.
      Seen.push_back(Event + " " + Payload + (ProcessID > 0 ? " pid" : " nopid"));
      OnMainThread = TThread::IsMainThread();
    }
  } handler;
  TZPgEventAlerter alerter;
  alerter.SetConnection(connection_.get());
  // Only chan is listened to; the notification on other must not show up in Seen.
  alerter.Events()->Add("chan");
  alerter.OnNotify = TZPgNotifyEvent::Of<&Handler::Handle>(&handler);
  alerter.SetActive(true);
  connection_->ExecuteDirect("NOTIFY chan, 'hello'");
  connection_->ExecuteDirect("NOTIFY other, 'unheard'");
  // Waits in steps of 50 ms, about five seconds at most, and stops at the first notification.
  // CheckSynchronize runs the calls queued for the main thread, so without it the handler would
  // not be called.
  for (int i = 0; i < 100 && handler.Seen.empty(); ++i) CheckSynchronize(50);
  ASSERT_EQ(handler.Seen, std::vector<std::string>{"chan hello pid"});
  EXPECT_TRUE(handler.OnMainThread);
  alerter.SetActive(false);
  connection_->ExecuteDirect("NOTIFY chan, 'late'");
  // Gives a late notification 200 ms to arrive before the count is checked, since one that is
  // merely slow would otherwise go unnoticed.
  CheckSynchronize(200);
  EXPECT_EQ(handler.Seen.size(), 1u);
}

// These names choose the branch in SetUp. The two server names are also used as the Protocol as
// they stand, while sqlite becomes sqlite-3.
INSTANTIATE_TEST_SUITE_P(Drivers, ZDatasetTest, testing::Values("sqlite", "postgresql", "mariadb"));

TEST(ZConnection, ClearErrorsForProtocolsThatCannotConnect) {
  TZConnection c;
  c.Protocol = "nosuch";
  EXPECT_THROW(c.Connect(), EDatabaseError);
  // Here the text of the message counts, not just the exception type: it must say that the
  // protocol is not available. FAIL() leaves the test if the connection is made after all.
  c.Protocol = "oracle";
  try {
    c.Connect();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("not available"), std::string::npos);
  }
  EXPECT_FALSE(c.Connected());

  // FreeTDS to a port nothing listens on: the client's reason, not the password.
  c.Protocol = "FreeTDS_MsSQL>=2005";
  c.HostName = "127.0.0.1";
  c.Port = 9;
  c.User = "sa";
  c.Password = "secret-pass-word";
  try {
    c.Connect();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("FreeTDS"), std::string::npos) << e.Message;
    // The password was given to the client library, so the reason it reports is checked for a copy
    // of it.
    EXPECT_EQ(e.Message.find(c.Password), std::string::npos) << e.Message;
  }
  EXPECT_FALSE(c.Connected());
}

TEST(ZConnection, WrongPasswordIsRefusedWithoutShowingIt) {
  struct Peer {
    const char* Protocol;
    const char* Prefix;
    // The words the server itself uses for a refusal. Finding them shows that the attempt got as
    // far as the password check and did not fail for some other reason.
    const char* Refusal;
  } peers[] = {{"postgresql", "VELKO_TEST_PG_", "password authentication failed"},
               {"mariadb", "VELKO_TEST_MARIADB_", "Access denied"}};
  int tried = 0;
  for (const Peer& peer : peers) {
    std::string prefix = peer.Prefix;
    if (env((prefix + "PORT").c_str()).empty()) continue;
    ++tried;
    TZConnection c;
    c.Protocol = peer.Protocol;
    c.HostName = "127.0.0.1";
    c.Port = std::atoi(env((prefix + "PORT").c_str()).c_str());
    c.Database = env((prefix + "DATABASE").c_str());
    c.User = env((prefix + "USER").c_str());
    // In a connection string put together without quoting, the quote would end the password and
    // host= would be taken as a setting. The server's own refusal shows that it was passed on as
    // one value, and the word "wrong" makes a leak easy to find.
    c.Password = "wrong' host='elsewhere";
    try {
      c.Connect();
      // Records the failure without leaving the loop, so the other server is still tried.
      ADD_FAILURE() << peer.Protocol << " took a wrong password";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message.find("wrong"), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find(peer.Refusal), std::string::npos) << e.Message;
    }
    EXPECT_FALSE(c.Connected());
  }
  // The test is skipped only if neither server is there; with one of them it counts as run.
  if (tried == 0) GTEST_SKIP() << "no PostgreSQL or MariaDB peer (scripts/test-servers)";
}

}  // namespace
