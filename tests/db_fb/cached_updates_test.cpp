// Cached updates of the Firebird datasets over the test server: changes wait
// in the dataset until ApplyUpdates; the update handlers decide what each
// does; a failure leaves everything pending and the table as it was.
#include <gtest/gtest.h>

#include <vector>

#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/update_sql.h"
#include "platform/db/field.h"
#include "tests/db_fb/fb_server.h"

namespace {

// Exercises a dataset that holds its edits back, and checks each step from two sides: the
// dataset's own view of pending records, and the table as a separate transaction reads it. SetUp
// opens the dataset on two rows, and most tests then queue an edit, a delete and an insert through
// one helper. ApplyUpdates sends the queue within the default transaction, so a commit has to
// follow before the separate reader can see the result. Handlers attached to the dataset steer
// individual changes through the action they hand back.
class CachedUpdatesTest : public TFbDatabaseTest {
 protected:
  void SetUp() override {
    TFbDatabaseTest::SetUp();
    if (IsSkipped()) return;
    exec("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20) NOT NULL)");
    exec("INSERT INTO ITEMS VALUES (1, 'one')");
    exec("INSERT INTO ITEMS VALUES (2, 'two')");
    data_ = std::make_unique<TIBDataSet>();
    data_->SetDatabase(database_.get());
    data_->SelectSQL()->SetText("SELECT ID, NAME FROM ITEMS ORDER BY ID");
    data_->SetCachedUpdates(true);
    data_->Open();
  }
  // The table as the server has it, in another transaction.
  std::string table() {
    // Firebird shows no uncommitted work to other transactions, so this reader sees just what has
    // been committed. Call commit() first when the test's own writes should count.
    TIBTransaction reader;
    reader.SetDefaultDatabase(database_.get());
    TIBSQL sql;
    sql.SetDatabase(database_.get());
    sql.SetTransaction(&reader);
    sql.SQL()->SetText("SELECT LIST(ID || '=' || NAME, ',') FROM (SELECT * FROM ITEMS ORDER BY ID)");
    sql.ExecQuery();
    std::string text = sql.Fields(0)->AsString();
    reader.Commit();
    return text;
  }
  void commit() { database_->DefaultTransaction()->Commit(); }
  // Edits row 1, deletes row 2 and adds row 3.
  void makeThreeChanges() {
    // Relies on the cursor standing on row 1, where Open leaves it. Afterwards the cursor is on
    // the new row 3, which callers use when they check the status without moving.
    data_->Edit();
    data_->FieldByName("NAME")->SetAsString("ONE");
    data_->Post();
    data_->Next();
    data_->Delete();
    data_->Append();
    data_->FieldByName("ID")->SetAsInteger(3);
    data_->FieldByName("NAME")->SetAsString("three");
    data_->Post();
  }

  std::unique_ptr<TIBDataSet> data_;
};

TEST_F(CachedUpdatesTest, ChangesWaitForApplyUpdates) {
  makeThreeChanges();
  EXPECT_TRUE(data_->UpdatesPending());
  EXPECT_EQ(data_->CachedUpdateStatus(), cusInserted);
  data_->First();
  EXPECT_EQ(data_->CachedUpdateStatus(), cusModified);
  EXPECT_EQ(data_->FieldByName("NAME")->OldValue().toString(), "one");
  // Committing before ApplyUpdates shows that nothing had been sent yet; the pending changes
  // outlast the commit and are applied after it.
  commit();
  EXPECT_EQ(table(), "1=one,2=two");
  data_->ApplyUpdates();
  EXPECT_FALSE(data_->UpdatesPending());
  EXPECT_EQ(data_->CachedUpdateStatus(), cusUnmodified);
  commit();
  EXPECT_EQ(table(), "1=ONE,3=three");
}

TEST_F(CachedUpdatesTest, FailedApplyRaisesAndKeepsEveryChangePending) {
  makeThreeChanges();
  // A second new row with an existing key fails after the others were sent.
  data_->Append();
  data_->FieldByName("ID")->SetAsInteger(1);
  data_->FieldByName("NAME")->SetAsString("duplicate");
  data_->Post();
  EXPECT_THROW(data_->ApplyUpdates(), EIBInterBaseError);
  EXPECT_TRUE(data_->UpdatesPending());
  // Makes permanent whatever the failed apply left in the transaction. The unchanged table shows
  // that the edit, delete and insert sent before the duplicate were taken back.
  commit();
  EXPECT_EQ(table(), "1=one,2=two");
  // Once the offending row is gone the rest still goes through.
  data_->Last();
  // The duplicate was appended last, so this removes it. Deleting a row that was never written
  // just withdraws the insert: the server's own row with ID 1 is still there at the end.
  data_->Delete();
  data_->ApplyUpdates();
  commit();
  EXPECT_EQ(table(), "1=ONE,3=three");
}

TEST_F(CachedUpdatesTest, UpdateErrorHandlerDecidesWhatAFailedChangeDoes) {
  struct Handler : TObject {
    TIBUpdateAction Answer = TIBUpdateAction::uaSkip;
    std::vector<TUpdateKind> Kinds;
    std::string Message;
    void Error(TObject*, TObject* E, TUpdateKind Kind, TIBUpdateAction& Action) {
      // The action arrives preset to uaFail, and the handler overwrites it with the answer the
      // test has chosen.
      EXPECT_EQ(Action, TIBUpdateAction::uaFail);
      Kinds.push_back(Kind);
      Message = dynamic_cast<EDatabaseError*>(E)->Message;
      Action = Answer;
    }
  } handler;
  data_->OnUpdateError = TIBUpdateErrorEvent::Of<&Handler::Error>(&handler);
  data_->Edit();
  data_->FieldByName("NAME")->SetAsString("ONE");
  data_->Post();
  data_->Append();
  data_->FieldByName("ID")->SetAsInteger(2);  // the key exists
  data_->FieldByName("NAME")->SetAsString("again");
  data_->Post();

  data_->ApplyUpdates();  // uaSkip: the insert stays pending, the edit goes
  // The edit succeeded, so the handler heard of the insert alone.
  EXPECT_EQ(handler.Kinds, std::vector<TUpdateKind>{ukInsert});
  EXPECT_NE(handler.Message.find("PRIMARY"), std::string::npos) << handler.Message;
  EXPECT_TRUE(data_->UpdatesPending());
  EXPECT_EQ(data_->CachedUpdateStatus(), cusInserted);
  data_->First();
  EXPECT_EQ(data_->CachedUpdateStatus(), cusUnmodified);
  commit();
  EXPECT_EQ(table(), "1=ONE,2=two");

  handler.Answer = TIBUpdateAction::uaAbort;
  // uaAbort ends the apply with EAbort in place of the server's error, and the insert is still
  // pending for the next attempt.
  EXPECT_THROW(data_->ApplyUpdates(), EAbort);
  EXPECT_TRUE(data_->UpdatesPending());

  // uaApplied marks the change as done without a row being written: nothing is pending any more,
  // yet ID 2 still reads "two".
  handler.Answer = TIBUpdateAction::uaApplied;
  data_->ApplyUpdates();
  EXPECT_FALSE(data_->UpdatesPending());
  commit();
  EXPECT_EQ(table(), "1=ONE,2=two");
}

TEST_F(CachedUpdatesTest, UpdateRecordHandlerWritesOrSkipsChanges) {
  struct Handler : TObject {
    TIBCustomDataSet* DataSet = nullptr;
    TIBDatabase* Database = nullptr;
    void Record(TObject*, TUpdateKind Kind, TIBUpdateAction& Action) {
      EXPECT_EQ(Action, TIBUpdateAction::uaFail);
      if (Kind == ukDelete) {
        // A skipped change is not sent and stays in the queue, so row 2 remains in the table.
        Action = TIBUpdateAction::uaSkip;
        return;
      }
      if (Kind == ukInsert) {
        // The handler writes the row itself, with its own text.
        TIBSQL sql;
        sql.SetDatabase(Database);
        sql.SQL()->SetText("INSERT INTO ITEMS VALUES (:ID, :NAME)");
        // While the handler runs, the dataset's fields give the record being applied, so ID 3 is
        // written as 30.
        sql.ParamByName("ID")->SetAsInteger(DataSet->FieldByName("ID")->AsInteger() * 10);
        sql.ParamByName("NAME")->SetAsString("by handler");
        sql.ExecQuery();
        // Tells the dataset that the row is taken care of; otherwise it would go on to write
        // 3=three itself.
        Action = TIBUpdateAction::uaApplied;
        return;
      }
      // Hands the edit back to the dataset, which writes it in its usual way.
      Action = TIBUpdateAction::uaApply;
    }
  } handler;
  handler.DataSet = data_.get();
  handler.Database = database_.get();
  data_->OnUpdateRecord = TIBUpdateRecordEvent::Of<&Handler::Record>(&handler);
  makeThreeChanges();
  data_->ApplyUpdates();
  EXPECT_TRUE(data_->UpdatesPending());  // the skipped delete
  commit();
  EXPECT_EQ(table(), "1=ONE,2=two,30=by handler");
}

TEST_F(CachedUpdatesTest, CancelAndRevertUndoChanges) {
  makeThreeChanges();
  data_->First();
  data_->Undelete();  // the record is changed, not deleted: it stays changed
  EXPECT_EQ(data_->FieldByName("NAME")->AsString(), "ONE");
  EXPECT_EQ(data_->CachedUpdateStatus(), cusModified);
  // Undoes the current record alone; the delete and the insert stay queued until CancelUpdates.
  data_->RevertRecord();
  EXPECT_EQ(data_->FieldByName("NAME")->AsString(), "one");
  EXPECT_EQ(data_->CachedUpdateStatus(), cusUnmodified);
  data_->CancelUpdates();
  EXPECT_FALSE(data_->UpdatesPending());
  // Row 2 is back and the appended row 3 is gone.
  EXPECT_EQ(data_->RecordCount(), 2);
  data_->Last();
  EXPECT_EQ(data_->FieldByName("NAME")->AsString(), "two");
}

TEST_F(CachedUpdatesTest, UpdateObjectStatementsWriteTheChanges) {
  exec("CREATE TABLE LOG_ITEMS (ID INTEGER, WHAT VARCHAR(40))");
  TIBUpdateSQL update;
  // Logs the rename instead of performing it, so the table tells whether this statement really
  // replaced the dataset's own update. Parameters with the OLD_ prefix take the value from before
  // the edit, plain names the new one. The casts give the parameters a type where no column
  // supplies one.
  update.ModifySQL()->SetText(
      "INSERT INTO LOG_ITEMS VALUES (:OLD_ID, 'renamed ' || CAST(:OLD_NAME AS VARCHAR(20)) || ' to ' || CAST(:NAME AS VARCHAR(20)))");
  update.InsertSQL()->SetText("INSERT INTO ITEMS VALUES (:ID, UPPER(CAST(:NAME AS VARCHAR(20))))");
  update.DeleteSQL()->SetText("DELETE FROM ITEMS WHERE ID = :OLD_ID");
  // The dataset is closed while its update mode and update object change, then opened again, which
  // also puts the cursor back on row 1 for the helper.
  data_->Close();
  data_->SetCachedUpdates(false);
  data_->SetUpdateObject(&update);
  EXPECT_EQ(update.DataSet(), data_.get());
  data_->Open();
  makeThreeChanges();  // each goes at once, through the update object
  commit();
  // Row 1 keeps its name because the modify statement merely logged it, row 2 went through the
  // delete statement, and the capitals come from UPPER in the insert statement.
  EXPECT_EQ(table(), "1=one,3=THREE");
  TIBSQL log;
  log.SetDatabase(database_.get());
  log.SQL()->SetText("SELECT WHAT FROM LOG_ITEMS");
  log.ExecQuery();
  EXPECT_EQ(log.Fields(0)->AsString(), "renamed one to ONE");
}

}  // namespace
