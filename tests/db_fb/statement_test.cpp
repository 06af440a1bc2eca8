// TIBSQL, the databases and the transactions against the Firebird test server.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/classes/string_list.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/stored_procedure.h"
#include "platform/rtl/date_time.h"
#include "tests/db_fb/fb_server.h"

namespace {

// Adds a factory for statements on the test's database; the caller sets parameters and runs them.
// Work done through them stays in the open transaction until a test commits it or exec() does.
class IBSQLTest : public TFbDatabaseTest {
 protected:
  std::unique_ptr<TIBSQL> statement(const std::string& text) {
    auto sql = std::make_unique<TIBSQL>();
    sql->SetDatabase(database_.get());
    sql->SQL()->SetText(text);
    return sql;
  }
};

TEST_F(IBSQLTest, EveryTypeRoundTripsThroughParameters) {
  exec(
      "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, B BIGINT, N NUMERIC(18,4), D2 DECIMAL(9,2), "
      "F FLOAT, DB DOUBLE PRECISION, DT DATE, TM TIME, TS TIMESTAMP, C CHAR(6), V VARCHAR(40), BO BOOLEAN, "
      "MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY)");
  // One mebibyte is more than a single blob segment can hold (65535 bytes), so the value has to
  // travel in several pieces.
  std::string blob(1 << 20, '\0');
  // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is
  // 1. Lost or swapped pieces therefore show up, and zero bytes are included as well.
  for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = char(i * 7 + i / 251);
  const TDateTime stamp = EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 7, 250);
  auto insert =
      statement("INSERT INTO T VALUES (:ID, :S, :B, :N, :D2, :F, :DB, :DT, :TM, :TS, :C, :V, :BO, :MEMO, :BIN)");
  insert->ParamByName("ID")->SetAsInteger(1);
  insert->ParamByName("S")->SetAsShort(-1);
  // Close to the lower limit of 64 bits, so a detour through double or a 32-bit integer would
  // show.
  insert->ParamByName("B")->SetAsInt64(-9000000000000000000LL);
  insert->ParamByName("N")->SetAsCurrency(-12345678901234);  // -1234567890.1234
  insert->ParamByName("D2")->SetAsString("12.34");
  insert->ParamByName("F")->SetAsDouble(1.5);
  insert->ParamByName("DB")->SetAsDouble(3.141592653589793);
  insert->ParamByName("DT")->SetAsDate(EncodeDate(1812, 9, 7));
  insert->ParamByName("TM")->SetAsTime(EncodeTime(23, 59, 58, 100));
  insert->ParamByName("TS")->SetAsDateTime(stamp);
  insert->ParamByName("C")->SetAsString("Жук");
  insert->ParamByName("V")->SetAsString("Съешь ещё этих мягких булок");
  insert->ParamByName("BO")->SetAsBoolean(true);
  insert->ParamByName("MEMO")->SetAsString("Привет, мир");
  insert->ParamByName("BIN")->SetAsString(blob);
  insert->ExecQuery();
  EXPECT_EQ(insert->RowsAffected(), 1);
  // The second row sets only the key, which leaves every other column NULL for the checks at the
  // end.
  auto nulls = statement("INSERT INTO T (ID) VALUES (:ID)");
  nulls->ParamByName("ID")->SetAsInteger(2);
  nulls->ExecQuery();
  database_->DefaultTransaction()->Commit();

  auto select = statement("SELECT * FROM T ORDER BY ID");
  select->ExecQuery();
  ASSERT_FALSE(select->Eof());
  EXPECT_EQ(select->FieldByName("S")->AsShort(), -1);
  EXPECT_EQ(select->FieldByName("B")->AsInt64(), -9000000000000000000LL);
  EXPECT_EQ(select->FieldByName("N")->AsCurrency(), -12345678901234);
  EXPECT_EQ(select->FieldByName("N")->AsString(), "-1234567890.1234");
  // The column has two decimals and currency has four, so 12.34 is scaled up to 123400.
  EXPECT_EQ(select->FieldByName("D2")->AsCurrency(), 123400);
  EXPECT_DOUBLE_EQ(select->FieldByName("F")->AsDouble(), 1.5);
  EXPECT_DOUBLE_EQ(select->FieldByName("DB")->AsDouble(), 3.141592653589793);
  EXPECT_EQ(select->FieldByName("DT")->AsDate(), EncodeDate(1812, 9, 7));
  // Times are fractions of a day in a double, so they are compared with a tolerance. 1e-9 of a day
  // is about 0.09 milliseconds, below the server's step of 0.1 milliseconds.
  EXPECT_NEAR(select->FieldByName("TM")->AsTime(), EncodeTime(23, 59, 58, 100), 1e-9);
  EXPECT_NEAR(select->FieldByName("TS")->AsDateTime(), stamp, 1e-9);
  // CHAR(6) is padded to six characters, not bytes: three letters and three spaces, although the
  // letters alone take six bytes in UTF-8.
  EXPECT_EQ(select->FieldByName("C")->AsString(), "Жук   ");
  EXPECT_EQ(select->FieldByName("V")->AsString(), "Съешь ещё этих мягких булок");
  EXPECT_TRUE(select->FieldByName("BO")->AsBoolean());
  EXPECT_EQ(select->FieldByName("MEMO")->AsString(), "Привет, мир");
  // A plain comparison keeps a failure from printing a megabyte of binary data.
  EXPECT_TRUE(select->FieldByName("BIN")->AsString() == blob);
  EXPECT_EQ(select->FieldByName("N")->AsVariant().type(), varCurrency);
  ASSERT_TRUE(select->Next());
  // Starts at 1 because column 0 is the key, the one value this row has.
  for (int i = 1; i < select->FieldCount(); ++i) {
    SCOPED_TRACE(select->Fields(i)->Name());
    EXPECT_TRUE(select->Fields(i)->IsNull());
    EXPECT_TRUE(select->Fields(i)->AsVariant().isNull());
  }
  // Next gives null when no row is left, and only then does Eof turn true.
  EXPECT_EQ(select->Next(), nullptr);
  EXPECT_TRUE(select->Eof());
}

TEST_F(IBSQLTest, TextsTravelThroughTheConnectionsCharacterSet) {
  exec("CREATE TABLE T (V VARCHAR(20), M BLOB SUB_TYPE TEXT, O VARCHAR(4) CHARACTER SET OCTETS)");
  TIBDatabase legacy;
  legacy.DatabaseName = database_->DatabaseName;
  legacy.Params()->Add("user_name=" + server_.User);
  legacy.Params()->Add("password=" + server_.Password);
  // This connection speaks a one-byte character set while the program's strings are UTF-8, so
  // texts must be converted both ways: "Щука" is 8 bytes in the program and 4 on the wire.
  legacy.Params()->Add("lc_ctype=WIN1251");
  legacy.Open();
  TIBTransaction transaction;
  transaction.SetDefaultDatabase(&legacy);
  TIBSQL insert;
  insert.SetDatabase(&legacy);
  insert.SetTransaction(&transaction);
  insert.SQL()->SetText("INSERT INTO T VALUES (:V, :M, :O)");
  insert.ParamByName("V")->SetAsString("Щука");
  insert.ParamByName("M")->SetAsString("Ёлка");
  // The explicit length keeps the final zero byte. An OCTETS column holds raw bytes, which must
  // pass without conversion.
  insert.ParamByName("O")->SetAsString(std::string("\xD0\x01\xFF\x00", 4));
  insert.ExecQuery();
  TIBSQL select;
  // The read shares the insert's transaction, so it sees the row before the commit.
  select.SetDatabase(&legacy);
  select.SetTransaction(&transaction);
  select.SQL()->SetText("SELECT V, M, O, OCTET_LENGTH(V) FROM T");
  select.ExecQuery();
  EXPECT_EQ(select.Fields(0)->AsString(), "Щука");
  EXPECT_EQ(select.Fields(1)->AsString(), "Ёлка");
  EXPECT_EQ(select.Fields(2)->AsString(), std::string("\xD0\x01\xFF\x00", 4));
  select.Close();
  // The commit makes the row visible to the fixture's own connection, which reads it below.
  transaction.Commit();
  legacy.Close();
  // The server stored the letters themselves: a UTF8 connection reads the same text.
  auto check = statement("SELECT V, M FROM T");
  check->ExecQuery();
  EXPECT_EQ(check->Fields(0)->AsString(), "Щука");
  EXPECT_EQ(check->Fields(1)->AsString(), "Ёлка");
}

TEST_F(IBSQLTest, GenIDCountsBeyondThirtyTwoBits) {
  exec("CREATE SEQUENCE G");
  // The sequence is set to 2^32, so the default step of 1 gives 4294967297; a result cut to 32
  // bits would be 1.
  exec("SET GENERATOR G TO 4294967296");
  EXPECT_EQ(database_->GenID("G"), 4294967297);
  EXPECT_EQ(database_->GenID("G", 10), 4294967307);
}

TEST_F(IBSQLTest, RollbackDiscardsAndCommitKeeps) {
  exec("CREATE TABLE T (A INTEGER)");
  TIBTransaction* transaction = database_->DefaultTransaction();
  // The statement is a temporary that is gone at the end of this line, before the rollback. No
  // transaction is started by hand: running a statement starts one when needed.
  statement("INSERT INTO T VALUES (1)")->ExecQuery();
  transaction->Rollback();
  statement("INSERT INTO T VALUES (2)")->ExecQuery();
  // Keeps the inserted row but leaves the transaction open, which is why a separate Commit has to
  // end it.
  transaction->CommitRetaining();
  EXPECT_TRUE(transaction->InTransaction());
  transaction->Commit();
  auto count = statement("SELECT LIST(A) FROM T");
  count->ExecQuery();
  EXPECT_EQ(count->Fields(0)->AsString(), "2");
}

TEST_F(IBSQLTest, ProcedureGivesItsOutputParameters) {
  // The body contains semicolons, but exec() sends the whole text as one statement, so no change
  // of terminator is needed.
  exec(
      "CREATE PROCEDURE P (A INTEGER, B VARCHAR(10)) RETURNS (SUM_OUT INTEGER, TEXT_OUT VARCHAR(20)) AS "
      "BEGIN SUM_OUT = A + 1; TEXT_OUT = B || '!'; END");
  auto call = statement("EXECUTE PROCEDURE P(:A, :B)");
  call->ParamByName("A")->SetAsInteger(41);
  call->ParamByName("B")->SetAsString("ура");
  call->ExecQuery();
  EXPECT_EQ(call->SQLType(), SQLExecProcedure);
  // The outputs of a procedure can be read as fields right after ExecQuery, with no call of Next.
  EXPECT_EQ(call->FieldByName("SUM_OUT")->AsInteger(), 42);
  EXPECT_EQ(call->FieldByName("TEXT_OUT")->AsString(), "ура!");
}

TEST_F(IBSQLTest, StoredProcFillsItsOutputParams) {
  exec(
      "CREATE PROCEDURE P (A INTEGER, B VARCHAR(10)) RETURNS (SUM_OUT INTEGER, TEXT_OUT VARCHAR(20)) AS "
      "BEGIN SUM_OUT = A + 1; TEXT_OUT = B || '!'; END");
  TIBStoredProc proc;
  proc.SetDatabase(database_.get());
  proc.SetStoredProcName("P");
  // Only the name was given, so the two inputs and two outputs, with their directions, come from
  // the database.
  ASSERT_EQ(proc.Params()->Count(), 4);
  EXPECT_EQ(proc.Params()->ParamByName("TEXT_OUT")->ParamType(), ptOutput);
  proc.Params()->ParamByName("A")->SetAsInteger(1);
  proc.Params()->ParamByName("B")->SetAsString("щи");
  proc.ExecProc();
  EXPECT_EQ(proc.Params()->ParamByName("SUM_OUT")->AsInteger(), 2);
  EXPECT_EQ(proc.Params()->ParamByName("TEXT_OUT")->AsString(), "щи!");
  EXPECT_TRUE(proc.Prepared());
  EXPECT_EQ(proc.OutParamCount(), 2);
  // Both ways lead to the same object, not to a copy of the value.
  EXPECT_EQ(proc.OutParam("SUM_OUT"), proc.Params()->ParamByName("SUM_OUT"));
  // An input is not an output parameter: the Find form answers null for it, and the other form
  // raises.
  EXPECT_EQ(proc.FindOutParam("A"), nullptr);
  EXPECT_THROW(proc.OutParam("A"), EIBError);
  EXPECT_EQ(proc.StoredProcedureNames()->CommaText(), "P");
  // Run again with new inputs through the prepared statement.
  proc.Params()->ParamByName("A")->SetAsInteger(40);
  // Only A has changed; B keeps its value from the first run.
  proc.ExecProc();
  EXPECT_EQ(proc.Params()->ParamByName("SUM_OUT")->AsInteger(), 41);
  // The statement's own parameters: an input that Params gives no value
  // keeps the one given here; an output holds the last answer.
  TIBStoredProc direct;
  direct.SetDatabase(database_.get());
  direct.SetStoredProcName("P");
  direct.ParamByName("A")->SetAsInteger(7);
  direct.ParamByName("B")->SetAsString("да");
  direct.ExecProc();
  EXPECT_EQ(direct.ParamByName("SUM_OUT")->AsInteger(), 8);
  EXPECT_EQ(direct.ParamByName("TEXT_OUT")->AsString(), "да!");
  EXPECT_EQ(direct.OutParam("TEXT_OUT")->AsString(), "да!");
  EXPECT_THROW(direct.ParamByName("NONE"), EIBError);
}

TEST_F(IBSQLTest, RepeatedParameterTakesOneValueAndPlanIsReported) {
  exec("CREATE TABLE T (A INTEGER, B INTEGER)");
  exec("INSERT INTO T VALUES (5, 5)");
  // The last two :X stand inside quotes and :Y in a comment, so they are text and not parameters.
  auto select = statement("SELECT COUNT(*) FROM T WHERE A = :X AND B = :X AND ':X' = ':X' -- :Y\n");
  // Each use of X has its own place in the list, although both share one name.
  EXPECT_EQ(select->Params()->Count(), 2);
  // Setting by name must fill both places. If the second stayed NULL, B = :X would not hold and
  // the count would be 0.
  select->ParamByName("X")->SetAsInteger(5);
  select->ExecQuery();
  EXPECT_EQ(select->Fields(0)->AsInteger(), 1);
  EXPECT_NE(select->Plan().find("PLAN"), std::string::npos);
  // The unnamed COUNT(*) column gets the name COUNT from the server; an unknown name gives -1 and
  // no exception.
  EXPECT_EQ(select->FieldIndex("COUNT"), 0);
  EXPECT_EQ(select->FieldIndex("NONE"), -1);
  EXPECT_NO_THROW(select->CheckOpen());
  // The statement is still open after its query, so the check for a closed one raises.
  EXPECT_THROW(select->CheckClosed(), EIBError);
}

TEST_F(IBSQLTest, BadStatementRaisesAndChangesNothing) {
  exec("CREATE TABLE T (A INTEGER)");
  auto bad = statement("INSERT INTO T VALUES ('not a number')");
  try {
    bad->ExecQuery();
    FAIL() << "no error";
  } catch (const EIBInterBaseError& e) {
    // Both codes have to be filled in, the SQL code and the server's own error code, since callers
    // may branch on either.
    EXPECT_NE(e.SQLCode, 0);
    EXPECT_NE(e.IBErrorCode, 0);
    EXPECT_NE(e.Message.find("conversion"), std::string::npos) << e.Message;
  }
  EXPECT_THROW(statement("SELEKT 1 FROM RDB$DATABASE")->ExecQuery(), EIBInterBaseError);
  // The same transaction has to stay usable after the two failed statements.
  auto count = statement("SELECT COUNT(*) FROM T");
  count->ExecQuery();
  EXPECT_EQ(count->Fields(0)->AsInteger(), 0);
}

TEST_F(IBSQLTest, ErrorTextsTakeTheChosenParts) {
  struct Case {
    TIBDataBaseErrorMessages parts;
    bool sqlCode, text;
  };
  // The parts form a bit set, one bit for each part. Every case checks what must be absent as well
  // as what must be present.
  const Case cases[] = {{1u << ShowSQLCode, true, false},
                        {1u << ShowIBMessage, false, true},
                        {(1u << ShowSQLCode) | (1u << ShowIBMessage), true, true}};
  // The setting belongs to the whole process and not to a connection, so it is restored after the
  // loop; otherwise later tests would see different messages.
  const TIBDataBaseErrorMessages saved = GetIBDataBaseErrorMessages();
  for (const Case& c : cases) {
    SetIBDataBaseErrorMessages(c.parts);
    try {
      statement("SELECT * FROM NO_SUCH_TABLE")->ExecQuery();
      // Unlike FAIL, this does not leave the function, so the saved setting is restored even when
      // a case goes wrong.
      ADD_FAILURE() << "no error";
    } catch (const EIBInterBaseError& e) {
      // -204 is the SQL code for an unknown table.
      EXPECT_EQ(e.Message.find("SQLCODE: -204") != std::string::npos, c.sqlCode) << e.Message;
      EXPECT_EQ(e.Message.find("NO_SUCH_TABLE") != std::string::npos, c.text) << e.Message;
    }
  }
  SetIBDataBaseErrorMessages(saved);
}

TEST(IBSQLWithoutDatabaseTest, MissingDatabaseOrTransactionRaises) {
  TIBSQL sql;
  sql.SQL()->SetText("SELECT 1 FROM RDB$DATABASE");
  // With no database the run must raise an error of the library instead of using a null pointer.
  EXPECT_THROW(sql.ExecQuery(), EIBError);
  TIBDatabase closed;
  // Having a database is not enough: this one is not connected and the statement has no
  // transaction.
  sql.SetDatabase(&closed);
  EXPECT_THROW(sql.ExecQuery(), EIBError);
}

// Needs only the server's address and login. It does not create a database, because each case
// makes a connection that is meant to fail.
class IBConnectTest : public ::testing::Test {
 protected:
  TFbServer server_ = TFbServer::FromEnvironment();
};

TEST_F(IBConnectTest, FailuresAreClearAndLeaveItDisconnected) {
  SKIP_WITHOUT_FIREBIRD(server_);
  struct Case {
    const char* what;
    std::string name, password, library, expected;
  };
  // Built from the real password with a prefix, so it is sure to differ from it.
  const std::string wrongPassword = "Wr0ng-" + server_.Password;
  // No case gets as far as opening none.fdb: the login, the port or the client library fails
  // first. The last column is a word that the error must contain, so the user can tell the causes
  // apart.
  const Case cases[] = {
      {"wrong password", server_.DatabaseName("none.fdb"), wrongPassword, "", "password"},
      {"closed port", "127.0.0.1/1:" + server_.Data + "/none.fdb", server_.Password, "", "connect"},
      {"missing library", server_.DatabaseName("none.fdb"), server_.Password, "/nonexistent/libfbclient.so",
       "/nonexistent/libfbclient.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TIBDatabase database;
    database.DatabaseName = c.name;
    database.LibraryName = c.library;
    database.Params()->Add("user_name=" + server_.User);
    database.Params()->Add("password=" + c.password);
    try {
      database.Open();
      ADD_FAILURE() << "connected";
    } catch (const EIBError& e) {
      // The message must name the cause, and it must not contain the password that was tried.
      EXPECT_NE(e.Message.find(c.expected), std::string::npos) << e.Message;
      EXPECT_EQ(e.Message.find(c.password), std::string::npos) << "the password shows in the error";
    }
    EXPECT_FALSE(database.Connected());
  }
}

TEST(PreprocessSQLTest, NamesBecomeMarkersOutsideTextsAndComments) {
  struct Case {
    const char* text;
    const char* expected;
    std::vector<std::string> names;
  };
  // Doubled quotes do not end a string, so the :X after it''s stays text. A line comment ends at
  // the line break, after which names count again. A quoted name loses its quotes, and a repeated
  // name is listed once for each marker, in order, so that markers and names pair up by position.
  const Case cases[] = {
      {"SELECT * FROM T WHERE A = :A AND B=:b_2", "SELECT * FROM T WHERE A = ? AND B=?", {"A", "b_2"}},
      {"SELECT ':A', \":B\" FROM T", "SELECT ':A', \":B\" FROM T", {}},
      {"SELECT 'it''s :X' FROM T WHERE A = :Y", "SELECT 'it''s :X' FROM T WHERE A = ?", {"Y"}},
      {"SELECT 1 /* :A */ FROM T -- :B\nWHERE C = :\"Mixed Name\"",
       "SELECT 1 /* :A */ FROM T -- :B\nWHERE C = ?",
       {"Mixed Name"}},
      {"UPDATE T SET A = :A WHERE A = :A", "UPDATE T SET A = ? WHERE A = ?", {"A", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> names;
    EXPECT_EQ(PreprocessSQL(c.text, names), c.expected);
    EXPECT_EQ(names, c.names);
  }
}

}  // namespace
