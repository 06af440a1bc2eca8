// Batches through delimited files: rows out of one table and into another
// arrive equal; a row with the wrong number of columns stops the input,
// naming its line, and nothing is committed.
#include <gtest/gtest.h>

#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/batch_files.h"
#include "platform/db/fb/batch_move.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/table_dataset.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "tests/db_fb/fb_server.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs rows through the batch classes against a live test database and judges the outcome by
// reading the tables back. The fixture gives each test two tables of the same shape. A TIBSQL
// drives the delimited-file objects, which carry the file name and format settings, while
// TIBBatchMove copies between two datasets and keeps counters. Work goes through the database's
// default transaction, so a test commits or rolls it back itself.
class BatchTest : public TFbDatabaseTest {
 protected:
  void SetUp() override {
    TFbDatabaseTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the tables
    // would be created with no database behind them.
    if (IsSkipped()) return;
    for (const char* table : {"SOURCE", "TARGET"})
      exec(std::string("CREATE TABLE ") + table +
           " (ID INTEGER, NAME VARCHAR(30), PRICE NUMERIC(15,2), BORN DATE, NOTE VARCHAR(10))");
  }
  // Boils a table down to count/sum/text in one row, so two tables compare as strings.
  // Concatenating a NULL gives NULL, which LIST leaves out; the COALESCE keeps rows without a NOTE
  // in the text and marks them with '-'. The inner ORDER BY puts the rows in ID order.
  std::string digest(const char* table) {
    TIBSQL sql;
    sql.SetDatabase(database_.get());
    sql.SQL()->SetText(std::string("SELECT COUNT(*), SUM(ID), LIST(NAME || PRICE || BORN || COALESCE(NOTE, '-'), '') "
                                   "FROM (SELECT * FROM ") +
                       table + " ORDER BY ID)");
    sql.ExecQuery();
    return sql.Fields(0)->AsString() + "/" + sql.Fields(1)->AsString() + "/" + sql.Fields(2)->AsString();
  }

  TTempFolder folder_;
};

TEST_F(BatchTest, RowsGoOutToAFileAndBackIntoAnotherTable) {
  // NOTE is NULL for multiples of 7, and the names hold non-ASCII letters, so both have to survive
  // the trip through the file.
  exec(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
      "INSERT INTO SOURCE VALUES (:I, 'имя ' || :I, :I * 1.25, DATEADD(:I DAY TO DATE '2000-01-01'), "
      "IIF(MOD(:I, 7) = 0, NULL, 'n' || MOD(:I, 3))); I = I + 1; END END");
  TIBOutputDelimitedFile output;
  output.Filename = folder_.File("rows.txt");
  output.OutputTitles = true;
  TIBSQL select;
  select.SetDatabase(database_.get());
  select.SQL()->SetText("SELECT * FROM SOURCE ORDER BY ID");
  select.BatchOutput(&output);

  TIBInputDelimitedFile input;
  input.Filename = output.Filename;
  // Must match OutputTitles above: the heading line would otherwise be read as a row, with the
  // text ID for an integer column.
  input.SkipTitles = true;
  input.ReadBlanksAsNull = true;
  TIBSQL insert;
  insert.SetDatabase(database_.get());
  insert.SQL()->SetText("INSERT INTO TARGET VALUES (:ID, :NAME, :PRICE, :BORN, :NOTE)");
  insert.BatchInput(&input);
  database_->DefaultTransaction()->Commit();
  EXPECT_EQ(digest("TARGET"), digest("SOURCE"));
  // Guards against two empty tables comparing equal: 1 + ... + 1000 is 500500, and "1000/500500/"
  // is 12 characters long.
  EXPECT_EQ(digest("TARGET").substr(0, 12), "1000/500500/");
}

TEST_F(BatchTest, GetColumnWalksTheFile) {
  folder_.Write("cols.txt", "a;b|c||last");
  TIBInputDelimitedFile input;
  input.Filename = folder_.File("cols.txt");
  input.ColDelimiter = ";";
  input.RowDelimiter = "|";
  input.ReadyFile();
  std::string column;
  // The state tells what ended the column: ';' gives NORMAL, '|' gives NEWLINE. The doubled '|'
  // yields an empty column, "last" arrives together with ENDOFFILE, and a further call repeats
  // ENDOFFILE with empty text.
  const std::pair<int, const char*> expected[] = {
      {TIBInputDelimitedFile::NORMAL, "a"},       {TIBInputDelimitedFile::NEWLINE, "b"},
      {TIBInputDelimitedFile::NEWLINE, "c"},      {TIBInputDelimitedFile::NEWLINE, ""},
      {TIBInputDelimitedFile::ENDOFFILE, "last"}, {TIBInputDelimitedFile::ENDOFFILE, ""}};
  for (const auto& [state, text] : expected) {
    EXPECT_EQ(input.GetColumn(column), state);
    EXPECT_EQ(column, text);
  }
}

TEST_F(BatchTest, WrongColumnCountStopsTheInputNamingTheLine) {
  // The first row has five columns for the five parameters; the second stops after BORN.
  folder_.Write("bad.txt", "1\tone\t1.5\t2001-02-03\tx\r\n2\ttwo\t2.5\t2001-02-04\r\n");
  TIBInputDelimitedFile input;
  input.Filename = folder_.File("bad.txt");
  TIBSQL insert;
  insert.SetDatabase(database_.get());
  insert.SQL()->SetText("INSERT INTO TARGET VALUES (:ID, :NAME, :PRICE, :BORN, :NOTE)");
  try {
    insert.BatchInput(&input);
    FAIL() << "the short row was taken";
  } catch (const EIBError& e) {
    EXPECT_NE(e.Message.find("Line 2"), std::string::npos) << e.Message;
  }
  // The first row waits in the open transaction; nothing was committed.
  EXPECT_TRUE(database_->DefaultTransaction()->InTransaction());
  database_->DefaultTransaction()->Rollback();
  EXPECT_EQ(digest("TARGET").substr(0, 2), "0/");
}

TEST_F(BatchTest, MissingFileIsAClearError) {
  TIBInputDelimitedFile input;
  input.Filename = folder_.File("none.txt");
  TIBSQL insert;
  insert.SetDatabase(database_.get());
  insert.SQL()->SetText("INSERT INTO TARGET (ID) VALUES (:ID)");
  EXPECT_ANY_THROW(insert.BatchInput(&input));
}

TEST_F(BatchTest, BatchMoveCountsWhatItDid) {
  exec("CREATE TABLE KEYED (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30))");
  exec("INSERT INTO KEYED VALUES (2, 'old two')");
  for (int i = 1; i <= 4; ++i) exec("INSERT INTO SOURCE (ID, NAME) VALUES (" + std::to_string(i) + ", 'new')");
  TIBQuery source;
  source.SetDatabase(database_.get());
  source.SQL()->SetText("SELECT ID, NAME FROM SOURCE ORDER BY ID");
  TIBTable keyed;
  keyed.SetDatabase(database_.get());
  keyed.SetTableName("KEYED");
  TIBBatchMove move;
  move.SetSource(&source);
  move.SetDestination(&keyed);

  // With this off, a duplicate key is counted and the move carries on, so rows 1, 3 and 4 still
  // arrive.
  move.AbortOnKeyViol = false;
  move.Execute();  // append: 2 is a duplicate
  EXPECT_EQ(move.MovedCount(), 3);
  EXPECT_EQ(move.KeyViolCount(), 1);
  EXPECT_EQ(move.ChangedCount(), 0);

  // Leaves keys 1 and 2, so the next run has two rows to update and two to append.
  exec("DELETE FROM KEYED WHERE ID > 2");
  exec("UPDATE SOURCE SET NAME = 'newer'");
  move.Mode = batAppendUpdate;
  move.Execute();
  // Moved counts updated rows as well as appended ones, 2 + 2; the counters start afresh with each
  // Execute, so the earlier violation is gone.
  EXPECT_EQ(move.MovedCount(), 4);
  EXPECT_EQ(move.ChangedCount(), 2);
  EXPECT_EQ(move.KeyViolCount(), 0);

  move.Mode = batDelete;
  // Limits the run to the first three source rows, IDs 1 to 3 by the query's order, which leaves
  // row 4.
  move.RecordCount = 3;
  move.Execute();
  EXPECT_EQ(move.ChangedCount(), 3);
  database_->DefaultTransaction()->Commit();
  TIBSQL left;
  left.SetDatabase(database_.get());
  left.SQL()->SetText("SELECT LIST(ID || NAME) FROM KEYED");
  left.ExecQuery();
  EXPECT_EQ(left.Fields(0)->AsString(), "4newer");
}

}  // namespace
