// The multi-database layer on the Firebird test server: a fresh database a
// test, made and dropped through the Firebird client layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/string_list.h"
#include "platform/db/db_error.h"
#include "platform/db/fb/database.h"
#include "platform/db/field.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"
#include "platform/db/multi/firebird_event_alerter.h"
#include "platform/db/multi/sequence.h"
#include "platform/db/multi/sql_script_processor.h"
#include "platform/db/params.h"
#include "platform/classes/thread.h"

namespace {

// An unset variable and one set to nothing both come back as "", so callers need only empty(). The
// null test matters because building a std::string from a null pointer is undefined.
std::string env(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? value : "";
}

// Two handles share one database file: made_ creates and drops it, while connection_ is the layer
// under test. SetUp fills them in that order and TearDown lets go of them in reverse.
class FirebirdTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string host = env("VELKO_TEST_FIREBIRD_HOST");  // address/port
    // The skip returns before made_ is set. The test body is then left out but TearDown still
    // runs, and the null made_ tells it there is nothing to drop.
    if (host.empty()) GTEST_SKIP() << "no firebird peer (scripts/test-servers)";
    // Test name and process id keep the files of parallel runs apart: SequencePassesThirtyTwoBits
    // in process 812 uses multi-SequencePassesThirtyTwoBits-812.fdb. The path is resolved by the
    // server, not on the machine running the test.
    std::string path = env("VELKO_TEST_FIREBIRD_DATA") + "/multi-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                       std::to_string(::getpid()) + ".fdb";
    made_ = std::make_unique<TIBDatabase>();
    made_->DatabaseName = host + ":" + path;
    made_->Params()->Add("user_name=" + env("VELKO_TEST_FIREBIRD_USER"));
    made_->Params()->Add("password=" + env("VELKO_TEST_FIREBIRD_PASS"));
    made_->CreateDatabase();
    // Only the attachment ends here. The object keeps its name and login so that TearDown can open
    // the same database again.
    made_->Close();

    connection_ = std::make_unique<TZConnection>();
    connection_->Protocol = "firebird";
    // "db/3051" splits into host "db" and port 3051. Without a slash, find gives npos: the whole
    // text becomes the host, and npos + 1 wraps to 0, so atoi gets the whole text too and yields 0
    // for a name that starts with a letter.
    connection_->HostName = host.substr(0, host.find('/'));
    connection_->Port = std::atoi(host.substr(host.find('/') + 1).c_str());
    connection_->Database = path;
    connection_->User = env("VELKO_TEST_FIREBIRD_USER");
    connection_->Password = env("VELKO_TEST_FIREBIRD_PASS");
    connection_->Connect();
    // Firebird folds unquoted names to upper case, which is why the tests expect PEOPLE and ID
    // from the catalog.
    connection_->ExecuteDirect("CREATE TABLE people (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40), score FLOAT)");
    connection_->ExecuteDirect("INSERT INTO people VALUES (1, 'Anna', 1.5)");
    connection_->ExecuteDirect("INSERT INTO people VALUES (2, 'Борис', 2.5)");
    // The null score gives the reading test a row on which IsNull must hold.
    connection_->ExecuteDirect("INSERT INTO people VALUES (3, 'Vera', NULL)");
  }
  void TearDown() override {
    if (!made_) return;
    // The order matters: Firebird refuses to drop a database while another attachment is using it.
    // Queries local to a test are already gone by now, so none is left pointing at the connection.
    connection_.reset();
    made_->Open();
    made_->DropDatabase();
  }

  // The query comes back unopened, so the caller picks Open for rows or ExecSQL for a change. It
  // is given a plain pointer to the connection and must not outlive it.
  std::unique_ptr<TZQuery> query(const std::string& Sql) {
    auto q = std::make_unique<TZQuery>();
    q->SetConnection(connection_.get());
    q->SQL()->SetText(Sql);
    return q;
  }
  // A new query on each call reads what the table holds, not the rows some open dataset keeps. The
  // statement must yield a column called name; each value is followed by ";", and no rows give an
  // empty string.
  std::string names(const std::string& Sql = "SELECT id, name FROM people ORDER BY id") {
    auto q = query(Sql);
    q->Open();
    std::string text;
    for (q->First(); !q->Eof(); q->Next()) text += q->FieldByName("name")->AsString() + ";";
    return text;
  }

  std::unique_ptr<TIBDatabase> made_;
  std::unique_ptr<TZConnection> connection_;
};

TEST_F(FirebirdTest, ConnectsReadsTypesAndListsTables) {
  EXPECT_TRUE(connection_->Ping());
  EXPECT_FALSE(connection_->ServerVersionStr().empty());
  EXPECT_FALSE(connection_->ClientVersionStr().empty());
  TStringList tables;
  connection_->GetTableNames("", &tables);
  EXPECT_EQ(tables.Text(), "PEOPLE\n");
  // The catalog names a view's type without the blank a CHAR column would pad it with.
  connection_->ExecuteDirect("CREATE VIEW names_only AS SELECT name FROM people");
  // MetadataType is left at its default here, and the check on TABLE_TYPE relies on that default
  // being the list of tables.
  TZSQLMetadata meta;
  meta.SetConnection(connection_.get());
  meta.TableName = "NAMES_ONLY";
  meta.Open();
  EXPECT_EQ(meta.FieldByName("TABLE_TYPE")->AsString(), "VIEW");
  meta.Close();

  auto q = query("SELECT id, name, score FROM people ORDER BY id");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 3);
  // The column is declared INTEGER, yet the layer is expected to present it as a 64-bit field.
  EXPECT_EQ(q->FieldByName("id")->DataType(), ftLargeint);
  EXPECT_EQ(q->FieldByName("score")->DataType(), ftFloat);
  q->Next();
  EXPECT_EQ(q->FieldByName("name")->AsString(), "Борис");
  EXPECT_DOUBLE_EQ(q->FieldByName("score")->AsFloat(), 2.5);
  q->Next();
  EXPECT_TRUE(q->FieldByName("score")->IsNull());
}

TEST_F(FirebirdTest, ParameterisedUpdateCountsItsRowAndEditsReachTheTable) {
  auto update = query("UPDATE people SET name = :name WHERE id = :id");
  // The quotes inside the value need no doubling, since it travels as a parameter and not as SQL
  // text.
  update->ParamByName("name")->SetAsString("Ёжик 'x'");
  update->ParamByName("id")->SetAsInteger(3);
  update->ExecSQL();
  EXPECT_EQ(update->RowsAffected(), 1);
  EXPECT_EQ(names(), "Anna;Борис;Ёжик 'x';");

  auto q = query("SELECT id, name FROM people ORDER BY id");
  q->Open();
  // Open leaves the cursor on the first row, so this edits id 1. With cached updates off, Post
  // writes to the table at once, as the next names() call confirms.
  q->Edit();
  q->FieldByName("name")->SetAsString("Ann");
  q->Post();
  q->Append();
  q->FieldByName("id")->SetAsInteger(4);
  q->FieldByName("name")->SetAsString("Gleb");
  q->Post();
  EXPECT_EQ(names(), "Ann;Борис;Ёжик 'x';Gleb;");

  // From here on, Delete and Post stay in the dataset until ApplyUpdates sends them or
  // CancelUpdates drops them.
  q->SetCachedUpdates(true);
  q->First();
  q->Delete();
  // This brings the deleted id 1 back, so the next First lands on it again. Were it still missing,
  // the edit would rename Борис instead.
  q->CancelUpdates();
  q->First();
  q->Edit();
  q->FieldByName("name")->SetAsString("Anya");
  q->Post();
  q->ApplyUpdates();
  EXPECT_EQ(names(), "Anya;Борис;Ёжик 'x';Gleb;");

  // The dataset sorts its own rows; the SQL still says ORDER BY id. Б is U+0411 and Ё is U+0401,
  // so Борис comes first in descending order, and the Latin names follow.
  q->SetIndexFieldNames("name DESC");
  std::string order;
  for (q->First(); !q->Eof(); q->Next()) order += q->FieldByName("name")->AsString() + ";";
  EXPECT_EQ(order, "Борис;Ёжик 'x';Gleb;Anya;");  // by code point
}

TEST_F(FirebirdTest, ExplicitTransactionsCommitAndRollBack) {
  connection_->StartTransaction();
  connection_->ExecuteDirect("DELETE FROM people WHERE id = 1");
  connection_->Rollback();
  EXPECT_EQ(names(), "Anna;Борис;Vera;");
  connection_->StartTransaction();
  connection_->ExecuteDirect("DELETE FROM people WHERE id = 1");
  connection_->Commit();
  EXPECT_EQ(names(), "Борис;Vera;");
  // A savepoint is the server's: rolling back to it keeps the transaction.
  connection_->StartTransaction();
  connection_->ExecuteDirect("SAVEPOINT before_delete");
  // The savepoint brings id 2 back, while the later delete of id 3 is committed. Id 1 went in the
  // transaction before, so one name is left.
  connection_->ExecuteDirect("DELETE FROM people WHERE id = 2");
  connection_->ExecuteDirect("ROLLBACK TO SAVEPOINT before_delete");
  connection_->ExecuteDirect("DELETE FROM people WHERE id = 3");
  connection_->Commit();
  EXPECT_EQ(names(), "Борис;");
}

TEST_F(FirebirdTest, ScriptWithSetTermMakesAProcedureThatRuns) {
  TZSQLProcessor processor;
  processor.SetConnection(connection_.get());
  // SET TERM makes ^ the terminator, so the semicolons in the procedure body do not cut it into
  // pieces. The line restoring ";" must itself end in ^, which is still in force there.
  processor.Script()->SetText(
      "CREATE TABLE log_lines (n INTEGER);\n"
      "INSERT INTO log_lines VALUES (1);\n"
      "SET TERM ^ ;\n"
      "CREATE PROCEDURE add_up (a INTEGER, b INTEGER) RETURNS (total INTEGER) AS\n"
      "BEGIN\n"
      "  total = :a + :b;\n"
      "  INSERT INTO log_lines VALUES (:total);\n"
      "END^\n"
      "SET TERM ; ^\n"
      "INSERT INTO log_lines VALUES (2);\n"
      "COMMIT;\n");
  processor.Execute();
  // Rows 1 and 2 show that the statements on both sides of the procedure ran, and that creating it
  // did not run its body. The alias is there because names() reads a column called name.
  EXPECT_EQ(names("SELECT n AS name FROM log_lines ORDER BY n"), "1;2;");

  TZStoredProc proc;
  proc.SetConnection(connection_.get());
  proc.SetStoredProcName("add_up");
  // The test adds no parameters itself; setting the procedure name must be enough for A, B and
  // TOTAL to be found.
  proc.ParamByName("A")->SetAsInteger(20);
  proc.ParamByName("B")->SetAsInteger(22);
  proc.ExecProc();
  EXPECT_EQ(proc.ParamByName("TOTAL")->AsInteger(), 42);
  EXPECT_EQ(names("SELECT n AS name FROM log_lines ORDER BY n"), "1;2;42;");
}

TEST_F(FirebirdTest, SequencePassesThirtyTwoBits) {
  connection_->ExecuteDirect("CREATE SEQUENCE big_seq");
  // 4294967296 is 2^32, so the next value is 2^32 + 1. Cut to 32 bits it would read as 1.
  connection_->ExecuteDirect("ALTER SEQUENCE big_seq RESTART WITH 4294967296");
  TZSequence sequence;
  sequence.SetConnection(connection_.get());
  sequence.SequenceName = "big_seq";
  EXPECT_EQ(sequence.GetNextValue(), 4294967297LL);
  // Reading the current value must not advance the sequence, so the same number comes back.
  EXPECT_EQ(sequence.GetCurrentValue(), 4294967297LL);
}

TEST_F(FirebirdTest, MetadataListsColumnsAndKeys) {
  TZSQLMetadata meta;
  meta.SetConnection(connection_.get());
  meta.MetadataType = mdColumns;
  meta.TableName = "people";
  meta.Open();
  std::string columns;
  for (meta.First(); !meta.Eof(); meta.Next()) columns += meta.FieldByName("COLUMN_NAME")->AsString() + ";";
  EXPECT_EQ(columns, "ID;NAME;SCORE;");
  meta.Close();
  // The kind of list is changed while the dataset is closed, and the next Open fetches the new
  // one. TableName stays "people" throughout.
  meta.MetadataType = mdPrimaryKeys;
  meta.Open();
  EXPECT_EQ(meta.FieldByName("COLUMN_NAME")->AsString(), "ID");
  meta.Close();
  connection_->ExecuteDirect("CREATE TABLE pets (id INTEGER NOT NULL PRIMARY KEY, owner INTEGER REFERENCES people)");
  // Exported keys are those in other tables that refer to this one, so the row names PETS.OWNER
  // although the table asked about is people.
  meta.MetadataType = mdExportedKeys;
  meta.Open();
  EXPECT_EQ(meta.FieldByName("FKTABLE_NAME")->AsString() + "." + meta.FieldByName("FKCOLUMN_NAME")->AsString(),
            "PETS.OWNER");
  EXPECT_EQ(meta.RecordCount(), 1);
  meta.Close();
  // The table's owner holds every privilege on it.
  meta.MetadataType = mdTablePrivileges;
  meta.Open();
  std::string privileges;
  for (meta.First(); !meta.Eof(); meta.Next()) privileges += meta.FieldByName("PRIVILEGE")->AsString() + ";";
  // Only SELECT is looked for, so the test does not depend on the full set of privileges or their
  // order.
  EXPECT_NE(privileges.find("SELECT;"), std::string::npos) << privileges;
}

// Integers, floats and texts are read straight from the client's buffers,
// scaled numbers and fixed-length texts through the column's accessors: both
// give every value of a row, at the limits of each type and as nulls.
TEST_F(FirebirdTest, ReadsEachColumnTypeAtItsLimitsAndAsNull) {
  connection_->ExecuteDirect(
      "CREATE TABLE limits (n INTEGER NOT NULL PRIMARY KEY, s SMALLINT, i INTEGER, b BIGINT, f FLOAT, d DOUBLE "
      "PRECISION, v VARCHAR(10), m NUMERIC(9, 2), c CHAR(3))");
  // The lowest BIGINT is written as a subtraction because 9223372036854775808 without its sign
  // does not fit a signed 64-bit literal.
  connection_->ExecuteDirect(
      "INSERT INTO limits VALUES (1, -32768, -2147483648, -9223372036854775807 - 1, -1.5, -1.25e300, 'ёжик', "
      "-1234567.89, 'я')");
  connection_->ExecuteDirect(
      "INSERT INTO limits VALUES (2, 32767, 2147483647, 9223372036854775807, 0.25, 1e-300, '', 0.01, 'abc')");
  connection_->ExecuteDirect("INSERT INTO limits (n) VALUES (3)");
  auto q = query("SELECT s, i, b, f, d, v, m, c FROM limits ORDER BY n");
  q->Open();
  // Every field is followed by "|", so eight nulls give eight bars. CHAR(3) pads 'я' with two
  // blanks. An empty string and a null look alike in this text, hence the IsNull checks at the
  // end.
  const char* const expected[] = {"-32768|-2147483648|-9223372036854775808|-1.5|-1.25E300|ёжик|-1234567.89|я  |",
                                  "32767|2147483647|9223372036854775807|0.25|1E-300||0.01|abc|", "||||||||"};
  for (const char* row : expected) {
    std::string text;
    for (int f = 0; f < q->FieldCount(); ++f) text += q->Fields()->Fields(f)->AsString() + "|";
    EXPECT_EQ(text, row);
    q->Next();
  }
  // Three calls of Next, one for each expected row, must run past the last one; an extra row would
  // fail here.
  EXPECT_TRUE(q->Eof());
  q->First();
  EXPECT_EQ(q->FieldByName("b")->AsLargeInt(), INT64_MIN);
  EXPECT_DOUBLE_EQ(q->FieldByName("d")->AsFloat(), -1.25e300);
  q->Last();
  EXPECT_TRUE(q->FieldByName("v")->IsNull());
  EXPECT_TRUE(q->FieldByName("s")->IsNull());
}

TEST_F(FirebirdTest, ErrorsAreClearAndChangeNothing) {
  EXPECT_THROW(connection_->ExecuteDirect("UPDATE nosuch SET x = 1"), EDatabaseError);
  // The same connection must still work after the failed statement, with the rows untouched.
  EXPECT_EQ(names(), "Anna;Борис;Vera;");

  TZConnection wrong;
  wrong.Protocol = "firebird";
  wrong.HostName = connection_->HostName;
  wrong.Port = connection_->Port;
  wrong.Database = connection_->Database;
  wrong.User = connection_->User;
  // The prefix guarantees a password that differs from the real one, whatever that is.
  wrong.Password = "not-the-password-" + connection_->Password;
  try {
    wrong.Connect();
    ADD_FAILURE() << "a wrong password was taken";
  } catch (const EDatabaseError& e) {
    // The error text must not repeat the password that was tried.
    EXPECT_EQ(e.Message.find(wrong.Password), std::string::npos);
  }
}

TEST_F(FirebirdTest, PostedEventsReachTheMainThreadUntilAlertsAreCancelled) {
  struct Handler : TObject {
    std::vector<std::string> Seen;
    bool OnMainThread = false;
    bool Cancel = false;
    void Handle(TObject*, const std::string& Name, std::int32_t Count, bool& CancelAlerts) {
      Seen.push_back(Name + " " + std::to_string(Count));
      OnMainThread = TThread::IsMainThread();
      CancelAlerts = Cancel;
    }
  } handler;
  // Declared after handler, so it is destroyed first and its callback never points at a dead
  // object.
  TZIBEventAlerter alerter;
  alerter.SetConnection(connection_.get());
  alerter.Events()->Add("stock_low");
  alerter.Events()->Add("other");
  alerter.OnEventAlert = TZIBEventAlerter::TEventAlert::Of<&Handler::Handle>(&handler);
  alerter.RegisterEvents();
  ASSERT_TRUE(alerter.Registered());
  // POST_EVENT is allowed only in procedural code, hence the block. Firebird delivers events when
  // the transaction commits.
  auto post = [&] { connection_->ExecuteDirect("EXECUTE BLOCK AS BEGIN POST_EVENT 'stock_low'; END"); };
  // Alerts are handled inside CheckSynchronize, so the main thread has to keep calling it. The
  // loop ends at the wanted count or after 100 rounds and reports no failure itself; the caller
  // must check Seen.
  auto waitFor = [&](std::size_t Count) {
    for (int i = 0; i < 100 && handler.Seen.size() < Count; ++i) CheckSynchronize(50);
  };
  post();
  waitFor(1);
  ASSERT_EQ(handler.Seen, std::vector<std::string>{"stock_low 1"});
  EXPECT_TRUE(handler.OnMainThread);

  // Set before the post, so the second alert is still delivered and its handler then asks for
  // cancellation.
  handler.Cancel = true;
  post();
  waitFor(2);
  ASSERT_EQ(handler.Seen.size(), 2u);
  EXPECT_FALSE(alerter.Registered());
  post();
  // Nothing should arrive, so there is no count to wait for; a fixed wait gives a stray alert time
  // to show up.
  CheckSynchronize(500);
  EXPECT_EQ(handler.Seen.size(), 2u);
}

}  // namespace
