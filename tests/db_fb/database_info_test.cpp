// TIBDatabaseInfo on a database of the test server, and the shape of a user
// exception's error (the code and lines LumoRun's error box relies on).
#include <gtest/gtest.h>

#include "platform/classes/string_list.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/database_info.h"
#include "platform/db/fb/statement.h"
#include "tests/db_fb/fb_server.h"

namespace {

using DatabaseInfoTest = TFbDatabaseTest;

// Checks what the database component and its info object report about a live connection, then how
// a server exception reaches the program. Expected values come from the server's defaults, from
// the connection's own settings, or from objects a test has just created. The transaction checks
// depend on their order, since each position in the database's list follows from the calls before
// it.
TEST_F(DatabaseInfoTest, AnswersWhatTheServerKnows) {
  exec("CREATE TABLE T (ID INTEGER)");
  exec("INSERT INTO T VALUES (1)");
  exec("INSERT INTO T VALUES (2)");
  TIBDatabaseInfo info;
  info.SetDatabase(database_.get());
  EXPECT_GE(info.PageSize(), 4096);
  EXPECT_EQ(info.DBSQLDialect(), 3);
  EXPECT_EQ(info.ODSMajorVersion(), 12);
  EXPECT_EQ(info.ReadOnly(), 0);
  EXPECT_EQ(info.SweepInterval(), 20000);
  EXPECT_GT(info.NumBuffers(), 0);
  EXPECT_GT(info.Allocation(), 0);
  EXPECT_GT(info.Fetches(), 0);
  EXPECT_NE(info.Version().find("3."), std::string::npos) << info.Version();
  // Drops the host in front of the path: "host:/dir/a.fdb" becomes "/dir/a.fdb". With no colon,
  // find gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  const std::string file = database_->DatabaseName.substr(database_->DatabaseName.find(':') + 1);
  EXPECT_EQ(info.DBFileName(), file);
  EXPECT_EQ(info.UserNames()->Text(), server_.User + "\n");
  // Two inserts into T: its "relation id=count" line says 2.
  TIBSQL relation;
  relation.SetDatabase(database_.get());
  relation.SQL()->SetText("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T'");
  relation.ExecQuery();
  // The counts are keyed by relation id, not by table name, hence the lookup of T's id first.
  EXPECT_EQ(info.InsertCount()->Values(relation.Fields(0)->AsString()), "2") << info.InsertCount()->Text();

  TIBDatabaseInfo unattached;
  EXPECT_THROW(unattached.PageSize(), EIBError);
}

TEST_F(DatabaseInfoTest, NamesAndTransactionsOfTheDatabase) {
  exec("CREATE TABLE B_TABLE (ID INTEGER, \"Mixed Name\" VARCHAR(5))");
  exec("CREATE TABLE A_TABLE (X INTEGER)");
  TStringList names;
  database_->GetTableNames(&names);
  // B_TABLE was created first, so the list comes out sorted by name.
  EXPECT_EQ(names.CommaText(), "A_TABLE,B_TABLE");
  // The flag adds the system tables, which alone number more than ten.
  database_->GetTableNames(&names, true);
  EXPECT_GT(names.Count(), 10);
  database_->GetFieldNames("B_TABLE", &names);
  // The table names from the previous call are gone: each call refills the list. CommaText puts
  // quotes round the name with a space.
  EXPECT_EQ(names.CommaText(), "ID,\"Mixed Name\"");
  EXPECT_TRUE(database_->TestConnected());
  EXPECT_FALSE(database_->IsReadOnly());
  EXPECT_THROW(database_->CheckInactive(), EIBError);

  TIBTransaction second;
  EXPECT_EQ(database_->FindTransaction(&second), -1);
  // Listing the names above started the database's internal transaction.
  EXPECT_EQ(database_->FindTransaction(database_->InternalTransaction()), 1);
  EXPECT_EQ(database_->AddTransaction(&second), 2);
  // Adding links both sides, so the transaction now lists the database too; removing it below
  // clears both again.
  EXPECT_EQ(second.FindDatabase(database_.get()), 0);
  EXPECT_EQ(database_->FindDefaultTransaction(), database_->DefaultTransaction());
  database_->RemoveTransaction(2);
  EXPECT_EQ(second.DatabaseCount(), 0);
  EXPECT_THROW(second.CheckDatabasesInList(), EIBError);
  // Positions 0 and 1 are left by now, so 5 is out of range.
  EXPECT_THROW(database_->RemoveTransaction(5), EIBError);
}

TEST_F(DatabaseInfoTest, UserExceptionTextIsTheThirdLine) {
  exec("CREATE EXCEPTION E_NO_STOCK 'Нет товара'");
  TIBSQL sql;
  sql.SetDatabase(database_.get());
  sql.SQL()->SetText("EXECUTE BLOCK AS BEGIN EXCEPTION E_NO_STOCK 'Нет товара на складе'; END");
  try {
    sql.ExecQuery();
    FAIL() << "the block raised nothing";
  } catch (const EIBInterBaseError& e) {
    EXPECT_EQ(e.SQLCode, -836);
    EXPECT_TRUE(e.IBErrorCode == 335544517 || e.IBErrorCode == 335544848) << e.IBErrorCode;
    TStringList lines;
    lines.SetText(e.Message);
    // An ASSERT, because reading the third line below needs it to exist.
    ASSERT_GE(lines.Count(), 3) << e.Message;
    // Index 2 is the third line. The text is the one given when the exception was raised, which
    // replaces the shorter one it was created with.
    EXPECT_EQ(lines.Get(2), "Нет товара на складе");
  }
}

}  // namespace
