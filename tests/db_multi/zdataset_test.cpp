// The connection and the datasets against real databases: SQLite in a
// temporary file, and PostgreSQL when scripts/test-servers started one.
#include "platform/db/multi/zdataset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/classes/string_list.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/multi/zconnection.h"
#include "platform/classes/thread.h"
#include "platform/db/multi/zpgeventalerter.h"
#include "platform/db/multi/zsequence.h"
#include "platform/db/multi/zsqlprocessor.h"
#include "platform/db/multi/zsqlupdate.h"
#include "platform/db/params.h"
#include "tests/support/temp_folder.h"

namespace {

// An unset variable becomes an empty string, since a std::string must not be built from a null
// pointer. Callers therefore can't tell unset from empty.
std::string env(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? value : "";
}

// Every TEST_P below runs once for each driver name and gets a fixture object of its own, with
// SetUp rebuilding the same three rows first. Tests may therefore change the table freely, but not
// at the same time against one server database, because they all use the name people.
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
      // The port alone decides whether a server is there. Skipping inside SetUp also keeps the
      // test body from running, so no test sees an unconnected connection_.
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
    // A server's database outlives the test, so the table left by the previous one has to go
    // first; in the new SQLite file there is nothing to drop.
    connection_->ExecuteDirect("DROP TABLE IF EXISTS people");
    connection_->ExecuteDirect("CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(40), score FLOAT)");
    // Vera's NULL score is what the null check in the reading test relies on. A failed insert ends
    // SetUp fatally, and the body is not run.
    ASSERT_TRUE(connection_->ExecuteDirect(
        "INSERT INTO people (id, name, score) VALUES (1, 'Anna', 1.5), (2, 'Борис', 2.5), (3, 'Vera', NULL)"));
  }

  // The query comes back unopened so that the caller can still bind parameters or set options. It
  // only borrows connection_, so it must be destroyed before the fixture is.
  std::unique_ptr<TZQuery> query(const std::string& Sql) {
    auto q = std::make_unique<TZQuery>();
    q->SetConnection(connection_.get());
    q->SQL()->SetText(Sql);
    return q;
  }

  // Reads through a second query, so the answer shows what the table holds and not what the
  // dataset under test has buffered. The untouched table gives "Anna;Борис;Vera;". Any other Sql
  // passed in must return a name column.
  std::string names(const std::string& Sql = "SELECT id, name, score FROM people ORDER BY id") {
    auto q = query(Sql);
    q->Open();
    std::string text;
    for (q->First(); !q->Eof(); q->Next()) text += q->FieldByName("name")->AsString() + ";";
    return text;
  }

  // Members are destroyed in reverse order, so the connection goes before the folder that holds
  // its SQLite file. Keep this order.
  TTempFolder folder_;
  std::unique_ptr<TZConnection> connection_;
};

TEST_P(ZDatasetTest, ReadsRowsWithTypesAndUtf8Texts) {
  auto q = query("SELECT id, name, score FROM people WHERE id >= :first ORDER BY id");
  // The value has to be bound before Open. With 2, ids 2 and 3 match, which gives the two records
  // expected below.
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
  EXPECT_GE(tables.IndexOf("people"), 0);
}

TEST_P(ZDatasetTest, ParametersAreBoundNotPasted) {
  auto q = query("UPDATE people SET name = :name WHERE id = :id");
  // If this value were pasted into the statement, its quote would end the literal and the rest
  // would run as SQL. Bound, it is stored character for character, and the semicolons inside it
  // show up again in the names() result.
  q->ParamByName("name")->SetAsString("O'Brien'; DROP TABLE people; --");
  q->ParamByName("id")->SetAsInteger(1);
  q->ExecSQL();
  EXPECT_EQ(q->RowsAffected(), 1);
  EXPECT_EQ(names(), "O'Brien'; DROP TABLE people; --;Борис;Vera;");
  // Changing the text keeps the values of the names that stay.
  q->SQL()->SetText("UPDATE people SET name = :name WHERE id = 3");
  q->ExecSQL();
  // The new text no longer mentions :id, so that parameter is gone, while :name keeps its value
  // and writes it to row 3 without being set again.
  EXPECT_EQ(q->Params()->Count(), 1);
  EXPECT_EQ(names(), "O'Brien'; DROP TABLE people; --;Борис;O'Brien'; DROP TABLE people; --;");
}

TEST_P(ZDatasetTest, EditsInsertsAndDeletesReachTheTableAtOnce) {
  auto q = query("SELECT id, name, score FROM people ORDER BY id");
  q->Open();
  q->Edit();
  q->FieldByName("name")->SetAsString("Анна");
  q->Post();
  q->Append();
  q->FieldByName("id")->SetAsInteger(4);
  q->FieldByName("name")->SetAsString("Gleb");
  q->Post();
  // The cursor is on the appended row after Post, so it must be moved to Vera before Delete, which
  // removes the current record.
  ASSERT_TRUE(q->Locate("id", Variant(3), {}));
  q->Delete();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(names(), "Анна;Борис;Gleb;");
}

TEST_P(ZDatasetTest, PostOfARowChangedElsewhereFailsAndKeepsTheEdit) {
  auto q = query("SELECT id, name FROM people ORDER BY id");
  q->Open();
  // The row vanishes behind the dataset's back: q still shows id 1, but the update sent by Post
  // finds no row to change. That must raise an error and leave the dataset in dsEdit, so the typed
  // value is not lost.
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
  // Posting only queues the changes here; the table keeps its old rows until ApplyUpdates.
  EXPECT_EQ(names(), "Anna;Борис;Vera;");
  q->ApplyUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(names(), "Anya;Борис;Vera;Dina;");

  // A failing change rolls the whole batch back and leaves it pending.
  q->Edit();
  q->FieldByName("name")->SetAsString("Anna");
  q->Post();
  q->Append();
  // Id 2 belongs to Борис, so this insert breaks the primary key. The rename queued before it
  // would pass on its own, which is why the unchanged names below prove that the batch was rolled
  // back as a whole.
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
  // The current record is the appended id 8, so reverting it removes the row and the count returns
  // to 4. The two renames stay queued.
  q->RevertRecord();
  EXPECT_EQ(q->RecordCount(), 4);
  ASSERT_TRUE(q->Locate("id", Variant(2), {}));
  q->RevertRecord();
  EXPECT_EQ(q->FieldByName("name")->AsString(), "Борис");
  // With id 2 reverted as well, only the rename of id 1 is left to write.
  q->ApplyUpdates();
  EXPECT_EQ(names(), "first;Борис;Vera;Dina;");
}

TEST_P(ZDatasetTest, UpdateRecordEventDecidesTheAction) {
  auto q = query("SELECT id, name FROM people ORDER BY id");
  struct Handler : TObject {
    int Calls = 0;
    TUpdateAction Answer = uaApplied;
    // Action is passed by reference, and the value left in it tells ApplyUpdates what to do with
    // the change: uaApplied counts it as done without a statement being sent, uaFail makes the
    // call throw and keeps the change pending.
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
  // Descending by name puts the Cyrillic Борис (2) before Vera (3) and Anna (1), hence "231".
  EXPECT_EQ(order, "231");
  // The new order takes effect on the open dataset, without running the query again.
  q->SetIndexFieldNames("id ASC");
  q->First();
  EXPECT_EQ(q->FieldByName("id")->AsInteger(), 1);
  // An unknown field is refused and the earlier order stays in force.
  EXPECT_THROW(q->SetIndexFieldNames("nosuch DESC"), EDatabaseError);
  EXPECT_EQ(q->IndexFieldNames(), "id ASC");
}

TEST_P(ZDatasetTest, TableAndReadOnlyQuery) {
  TZTable table;
  table.SetConnection(connection_.get());
  table.TableName = "people";
  table.Open();
  EXPECT_EQ(table.RecordCount(), 3);
  table.Close();
  // A name carrying a second statement must fail on Open, and the three names read afterwards show
  // that the table survived.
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
  connection_->Rollback();
  EXPECT_EQ(names(), "Anna;Борис;Vera;");
  // Rollback has already ended the transaction, so there is nothing left to commit and the call
  // must throw.
  EXPECT_THROW(connection_->Commit(), EDatabaseError);
  EXPECT_THROW(query("SELEC nonsense")->Open(), EDatabaseError);
}

TEST_P(ZDatasetTest, SqlProcessorRunsEveryStatementWithBoundParams) {
  TZSQLProcessor processor;
  processor.SetConnection(connection_.get());
  processor.Script()->SetText(
      "DELETE FROM people WHERE id = :gone;\n"
      "-- a name with a delimiter in it\n"
      "INSERT INTO people (id, name) VALUES (7, :name);\n"
      "UPDATE people SET name = 'semi;colon' WHERE id = 2;");
  // Parameters are gathered from the whole script and bound by name before Execute, whichever
  // statement uses them.
  processor.ParamByName("gone")->SetAsInteger(3);
  processor.ParamByName("name")->SetAsString("Ёлка");
  // The comment line belongs to the INSERT after it, and the semicolon in 'semi;colon' is quoted,
  // so neither adds a statement.
  EXPECT_EQ(processor.StatementCount(), 3);
  processor.Execute();
  // There are three rows here, not four: the second name itself contains a semicolon.
  EXPECT_EQ(names(), "Anna;semi;colon;Ёлка;");
  if (GetParam() != "postgresql") return;
  processor.Clear();
  // The semicolons between the $$ marks must not split the function, and := must not be taken for
  // a parameter. The UPDATE then stores twice(21), so the score read back is 42.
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
  // :name takes the field's new value and :OLD_id the value id had before the edit. :bonus matches
  // no field of the query, so its value comes from the update object's own Params.
  update.ModifySQL()->SetText("UPDATE people SET name = :name, score = :bonus WHERE id = :OLD_id");
  update.DeleteSQL()->SetText("UPDATE people SET name = 'deleted' WHERE id = :OLD_id");
  // Both statements use OLD_id, so the different names are name, bonus and OLD_id.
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
  q->Delete();
  // DeleteSQL is really an UPDATE, so the row of id 3 is still in the table, renamed. This shows
  // that the given statement ran in place of a generated DELETE.
  EXPECT_EQ(names(), "Ann;Борис;deleted;");
  auto check = query("SELECT score FROM people WHERE id = 1");
  check->Open();
  EXPECT_DOUBLE_EQ(check->FieldByName("score")->AsFloat(), 9.5);
}

TEST_P(ZDatasetTest, SequenceValuesPass32Bits) {
  if (GetParam() == "sqlite") return;  // SQLite has no sequences
  connection_->ExecuteDirect("DROP SEQUENCE IF EXISTS big_seq");
  // The start value is 2^32, the first one that no longer fits in 32 bits; cut to 32 bits it would
  // read as 0.
  connection_->ExecuteDirect("CREATE SEQUENCE big_seq START WITH 4294967296");
  TZSequence sequence;
  sequence.SetConnection(connection_.get());
  sequence.SequenceName = "big_seq";
  EXPECT_EQ(sequence.GetNextValue(), 4294967296LL);
  EXPECT_EQ(sequence.GetNextValue(), 4294967297LL);
  // Reading the current value must not advance the sequence, so it equals the last value fetched.
  EXPECT_EQ(sequence.GetCurrentValue(), 4294967297LL);
}

TEST_P(ZDatasetTest, PgNotificationsReachTheMainThread) {
  if (GetParam() != "postgresql") return;  // LISTEN/NOTIFY is PostgreSQL's
  struct Handler : TObject {
    std::vector<std::string> Seen;
    bool OnMainThread = false;
    void Handle(TObject*, const std::string& Event, std::int32_t ProcessID, const std::string& Payload) {
      Seen.push_back(Event + " " + Payload + (ProcessID > 0 ? " pid" : " nopid"));
      OnMainThread = TThread::IsMainThread();
    }
  } handler;
  TZPgEventAlerter alerter;
  alerter.SetConnection(connection_.get());
  alerter.Events()->Add("chan");
  alerter.OnNotify = TZPgNotifyEvent::Of<&Handler::Handle>(&handler);
  alerter.SetActive(true);
  connection_->ExecuteDirect("NOTIFY chan, 'hello'");
  // Only "chan" was added to Events, so this one must never appear in Seen.
  connection_->ExecuteDirect("NOTIFY other, 'unheard'");
  // The handler runs from within CheckSynchronize, so the main thread has to keep calling it. The
  // loop ends at the first event or after 100 rounds of 50 ms, about five seconds.
  for (int i = 0; i < 100 && handler.Seen.empty(); ++i) CheckSynchronize(50);
  ASSERT_EQ(handler.Seen, std::vector<std::string>{"chan hello pid"});
  EXPECT_TRUE(handler.OnMainThread);
  alerter.SetActive(false);
  connection_->ExecuteDirect("NOTIFY chan, 'late'");
  // Gives a wrongly delivered event time to arrive before the count is checked; without the wait
  // the check could pass too early.
  CheckSynchronize(200);
  EXPECT_EQ(handler.Seen.size(), 1u);
}

// The strings become GetParam(): "sqlite" needs no server, while the other two are also used as
// the connection's Protocol and skip when their port variable is missing.
INSTANTIATE_TEST_SUITE_P(Drivers, ZDatasetTest, testing::Values("sqlite", "postgresql", "mariadb"));

TEST(ZConnection, ClearErrorsForProtocolsThatCannotConnect) {
  TZConnection c;
  c.Protocol = "nosuch";
  EXPECT_THROW(c.Connect(), EDatabaseError);
  c.Protocol = "oracle";
  // A try block is used because the message is checked too. FAIL is reached only if Connect
  // returns without throwing.
  try {
    c.Connect();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("not available"), std::string::npos);
  }
  EXPECT_FALSE(c.Connected());
}

TEST(ZConnection, WrongPasswordIsRefusedWithoutShowingIt) {
  struct Peer {
    const char* Protocol;
    const char* Prefix;
    const char* Refusal;
  } peers[] = {{"postgresql", "VELKO_TEST_PG_", "password authentication failed"},
               {"mariadb", "VELKO_TEST_MARIADB_", "Access denied"}};
  // Counts the servers found, so that the test is reported as skipped only when neither is there;
  // one of them is enough to run it.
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
    // The quote and the host= part would change a key=value connection string if the password were
    // pasted in unescaped. Getting the peer's own refusal shows that it travelled as one value.
    c.Password = "wrong' host='elsewhere";
    try {
      c.Connect();
      ADD_FAILURE() << peer.Protocol << " took a wrong password";
    } catch (const EDatabaseError& e) {
      // "wrong" occurs in the password, so finding it in the message would mean that the password
      // leaked into the error text.
      EXPECT_EQ(e.Message.find("wrong"), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find(peer.Refusal), std::string::npos) << e.Message;
    }
    EXPECT_FALSE(c.Connected());
  }
  if (tried == 0) GTEST_SKIP() << "no PostgreSQL or MariaDB peer (scripts/test-servers)";
}

}  // namespace
