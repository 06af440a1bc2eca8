// TIBExtract on a schema with an object of every kind: its script, run by
// isql into an empty database, gives a database whose isql -x output is the
// original's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <string>
#include <vector>

#include "platform/classes/string_list.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/ddl_extract.h"
#include "platform/db/fb/statement.h"
#include "tests/db_fb/fb_server.h"
#include "tests/support/run_command.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

// Builds a varied schema, has TIBExtract turn it into text, and tests that text by running it. The
// statements are executed in array order, and later ones refer to objects made by earlier ones, so
// a new entry belongs after whatever it uses. Schema scripts are compared through isql's own
// listing of both databases, and data scripts by reading the rows before and after they are put
// back. Extracted text collects in the extractor's Items, which the next ExtractObject call
// replaces, so a test copies what it wants to keep.
const char* const schema[] = {
    "CREATE DOMAIN D_AMOUNT AS NUMERIC(15, 2) DEFAULT 0 NOT NULL CHECK (VALUE >= 0)",
    "CREATE DOMAIN \"d lower\" AS VARCHAR(20) CHARACTER SET WIN1251",
    "CREATE SEQUENCE G_ORDERS",
    "CREATE EXCEPTION E_EMPTY 'Nothing to do: ''none'''",
    "CREATE ROLE CLERK",
    "CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL, "
    "NOTE BLOB SUB_TYPE TEXT, NICK \"d lower\", CONSTRAINT UQ_NAME UNIQUE (NAME))",
    "CREATE TABLE \"Order\" (NUM BIGINT NOT NULL, CUSTOMER INTEGER, AMOUNT D_AMOUNT, TAX COMPUTED BY (AMOUNT * 0.2), "
    "\"SELECT\" BOOLEAN DEFAULT TRUE, CONSTRAINT PK_ORDER PRIMARY KEY (NUM), "
    "CONSTRAINT FK_CUSTOMER FOREIGN KEY (CUSTOMER) REFERENCES CUSTOMERS (ID) ON DELETE CASCADE, "
    "CONSTRAINT CK_NO CHECK (NUM > 0))",
    "ALTER TABLE CUSTOMERS ADD CHECK (ID <> 0)",
    "CREATE DESCENDING INDEX IX_AMOUNT ON \"Order\" (AMOUNT)",
    "CREATE INDEX IX_UPPER ON CUSTOMERS COMPUTED BY (UPPER(NAME))",
    "CREATE VIEW BIG_ORDERS (NUM, AMOUNT) AS SELECT NUM, AMOUNT FROM \"Order\" WHERE AMOUNT > 100",
    "CREATE PROCEDURE TOTAL (C INTEGER) RETURNS (S NUMERIC(18, 2)) AS BEGIN "
    "SELECT SUM(AMOUNT) FROM \"Order\" WHERE CUSTOMER = :C INTO :S; SUSPEND; END",
    "CREATE PROCEDURE TOTAL_ALL RETURNS (S NUMERIC(18, 2)) AS DECLARE C INTEGER; BEGIN S = 0; "
    "FOR SELECT ID FROM CUSTOMERS INTO :C DO S = S + COALESCE((SELECT S FROM TOTAL(:C)), 0); SUSPEND; END",
    "CREATE TRIGGER T_ORDER_NO FOR \"Order\" ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
    "IF (NEW.NUM IS NULL) THEN NEW.NUM = NEXT VALUE FOR G_ORDERS; END",
    "CREATE TRIGGER T_CUSTOMER_CHECK FOR CUSTOMERS INACTIVE AFTER INSERT OR UPDATE POSITION 5 AS BEGIN "
    "IF (NEW.NAME = '') THEN EXCEPTION E_EMPTY; END",
    "GRANT SELECT ON CUSTOMERS TO PUBLIC",
    "GRANT UPDATE (NAME) ON CUSTOMERS TO CLERK",
    "GRANT SELECT, INSERT ON \"Order\" TO USER JOE WITH GRANT OPTION",
    "GRANT EXECUTE ON PROCEDURE TOTAL TO PROCEDURE TOTAL_ALL",
    "GRANT SELECT ON \"Order\" TO PROCEDURE TOTAL",
    "GRANT CLERK TO ANNA",
};

class ExtractTest : public TFbDatabaseTest {
 protected:
  // isql's own DDL of a database, without the lines naming its file.
  std::string isqlSchema(const std::string& DatabaseName) {
    // isql takes the user and password from these variables, which keeps them off the command
    // line.
    TScopedEnvironment user("ISC_USER", server_.User), password("ISC_PASSWORD", server_.Password);
    int exitCode = 0;
    // Error output is folded into the text, so a failing run shows its reason in the assertion
    // message.
    const std::string text = RunCommand("isql-fb -x '" + DatabaseName + "' 2>&1", &exitCode);
    EXPECT_EQ(exitCode, 0) << text;
    std::string kept;
    // The two databases have different files, so a line holding a file name would make equal
    // schemas differ.
    for (const std::string& line : SplitLines(text))
      if (line.find(".fdb") == std::string::npos) kept += line + "\n";
    return kept;
  }
};

TEST_F(ExtractTest, ScriptRunsBackIntoTheSameSchema) {
  for (const char* statement : schema) exec(statement);
  TIBExtract extract;
  extract.SetDatabase(database_.get());
  extract.ExtractObject(eoDatabase);
  const std::string script = extract.Items()->Text();

  auto copy = server_.CreateDatabase("extract-copy");
  const std::string copyName = copy->DatabaseName;
  // The component just creates the empty file; from here isql fills it over its own connection.
  copy->Close();
  TTempFolder folder;
  folder.Write("schema.sql", script);
  {
    TScopedEnvironment user("ISC_USER", server_.User), password("ISC_PASSWORD", server_.Password);
    int exitCode = 0;
    // With -bail isql stops at the first failing statement and returns a non-zero code, so a
    // broken script is reported here and not as a puzzling schema difference.
    const std::string output =
        RunCommand("isql-fb -q -bail -i '" + folder.File("schema.sql") + "' '" + copyName + "' 2>&1", &exitCode);
    ASSERT_EQ(exitCode, 0) << output << "\n" << script;
  }
  EXPECT_EQ(isqlSchema(copyName), isqlSchema(database_->DatabaseName)) << script;
  // Dropping needs an open connection, and the copy was closed above.
  copy->Open();
  copy->DropDatabase();
}

TEST_F(ExtractTest, OneObjectAndItsParts) {
  for (const char* statement : schema) exec(statement);
  TIBExtract extract;
  extract.SetDatabase(database_.get());
  // Asks for the table with its indexes and grants; the other parts have to be named in the set to
  // be included.
  extract.ExtractObject(eoTable, "Order", TExtractTypes{etIndex, etGrant});
  const std::string script = extract.Items()->Text();
  EXPECT_NE(script.find("CREATE TABLE \"Order\""), std::string::npos) << script;
  EXPECT_NE(script.find("\"SELECT\" BOOLEAN DEFAULT TRUE"), std::string::npos) << script;
  EXPECT_NE(script.find("CREATE DESCENDING INDEX IX_AMOUNT"), std::string::npos) << script;
  EXPECT_NE(script.find("TO JOE WITH GRANT OPTION"), std::string::npos) << script;
  // This text would occur in the definition of CUSTOMERS, and also in a clause such as REFERENCES
  // CUSTOMERS (ID), so neither may turn up in the script for this one table.
  EXPECT_EQ(script.find("CUSTOMERS ("), std::string::npos) << script;

  // A name that would break a statement is only ever a parameter.
  extract.ExtractObject(eoTable, "X' OR 1=1 --");
  // No table has this name, so the result is empty; the previous script is cleared as well.
  EXPECT_EQ(extract.Items()->Count(), 0);

  // The scale is stored as a negative power of ten, so -4 becomes four decimals, with 18 as the
  // precision.
  EXPECT_EQ(extract.GetFieldType(16, 1, -4, 8, 18, 0), "NUMERIC(18, 4)");
  // The length is taken from the last argument, 20 characters, and not from the 80 bytes.
  EXPECT_EQ(extract.GetFieldType(37, 0, 0, 80, 0, 20), "VARCHAR(20)");
  EXPECT_EQ(extract.GetFieldType(261, 1, 0, 80, 0, 0), "BLOB SUB_TYPE TEXT SEGMENT SIZE 80");
  // The leading space lets the clause be appended straight to a type.
  EXPECT_EQ(extract.GetCharacterSets(52, 0, false), " CHARACTER SET WIN1251");
}

// Every value of a table, row by row, as the client reads it.
std::vector<std::string> tableValues(TIBDatabase* Database, const std::string& Select) {
  TIBSQL sql;
  sql.SetDatabase(Database);
  sql.SQL()->SetText(Select);
  std::vector<std::string> values;
  for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
    std::string row;
    for (int i = 0; i < sql.FieldCount(); ++i) {
      TIBXSQLVAR* field = sql.Fields(i);
      // Spelled out so that a NULL and an empty string do not compare equal.
      std::string value = field->IsNull() ? "<null>" : field->AsString();
      // Doubles to the last bit.
      if (!field->IsNull() && field->SQLType() == SQL_DOUBLE) {
        char digits[32];
        // to_chars without a precision writes the shortest text that reads back as the same
        // double, so equal text means equal values. It adds no terminator; the returned pointer
        // marks the end.
        value.assign(digits, std::to_chars(digits, digits + sizeof digits, field->AsDouble()).ptr);
      }
      row += value + "|";
    }
    values.push_back(row);
  }
  sql.Close();
  return values;
}

TEST_F(ExtractTest, RowsComeOutAsInsertsThatPutBackTheSameValues) {
  // TWICE is computed and cannot be inserted, so the extracted statements have to leave it out,
  // although SELECT * still reads it.
  exec(
      "CREATE TABLE \"Mixed\" (ID INTEGER NOT NULL PRIMARY KEY, BIG BIGINT, PRICE NUMERIC(15, 4), "
      "RATIO DOUBLE PRECISION, NAME VARCHAR(40), CODE CHAR(3) CHARACTER SET OCTETS, OK BOOLEAN, SEEN_ON DATE, "
      "SEEN_AT TIME, STAMP TIMESTAMP, NOTE BLOB SUB_TYPE TEXT, RAW BLOB SUB_TYPE BINARY, TWICE COMPUTED BY (ID * 2))");
  // Values that are easily damaged on the way: -9007199254740993 is one past 2 to the 53rd in size
  // and would be rounded in a double, the name holds a quote and non-ASCII letters, the binary
  // columns contain zero bytes, and the text blob has a line break.
  exec(
      "INSERT INTO \"Mixed\" (ID, BIG, PRICE, RATIO, NAME, CODE, OK, SEEN_ON, SEEN_AT, STAMP, NOTE, RAW) VALUES "
      "(1, -9007199254740993, -12.3456, 0.1, 'It''s Ёжик', X'00FF27', TRUE, '1899-12-30', '23:59:58.123', "
      "'2024-02-29 00:00:01.5', 'line one\nline two', X'0001FE')");
  // The unnamed columns stay NULL, and the tiny ratio needs an exponent.
  exec("INSERT INTO \"Mixed\" (ID, RATIO) VALUES (2, 3.3333333333333335E-200)");
  const std::string select = "SELECT * FROM \"Mixed\" ORDER BY ID";
  const std::vector<std::string> before = tableValues(database_.get(), select);

  TIBExtract extract;
  extract.SetDatabase(database_.get());
  extract.ExtractObject(eoData, "Mixed");
  std::vector<std::string> inserts;
  for (int i = 0; i < extract.Items()->Count(); ++i)
    if (!extract.Items()->Get(i).empty()) inserts.push_back(extract.Items()->Get(i));
  // Each statement is a single item, even the first, whose text blob contains a line break.
  ASSERT_EQ(inserts.size(), 2u) << extract.Items()->Text();
  EXPECT_EQ(inserts[1],
            "INSERT INTO \"Mixed\" (ID, BIG, PRICE, RATIO, NAME, CODE, OK, SEEN_ON, SEEN_AT, STAMP, NOTE, RAW) "
            "VALUES (2, NULL, NULL, 3.333333333333333e-200, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL);");

  // The old rows have to go first, or the inserts would collide with their primary keys.
  exec("DELETE FROM \"Mixed\"");
  // Cuts off the closing semicolon, which separates statements in a script and is not part of the
  // SQL sent to the server.
  for (const std::string& insert : inserts) exec(insert.substr(0, insert.size() - 1));
  // The ratio was written with 16 digits where the original insert had 17, so this also requires
  // that the shorter form gives the same double.
  EXPECT_EQ(tableValues(database_.get(), select), before);

  // The whole database's rows, and a table's with its definition.
  extract.ExtractObject(eoData);
  // Without a name, eoData covers the tables of the whole database, this one included.
  EXPECT_NE(extract.Items()->Text().find("INSERT INTO \"Mixed\""), std::string::npos);
  extract.ExtractObject(eoTable, "Mixed", TExtractTypes{etData});
  const std::string script = extract.Items()->Text();
  // The definition has to come before the rows, or the script could not be run from top to bottom.
  EXPECT_LT(script.find("CREATE TABLE \"Mixed\""), script.find("INSERT INTO \"Mixed\""));
  extract.ExtractObject(eoData, "X' OR 1=1 --");
  EXPECT_EQ(extract.Items()->Count(), 0);
}

}  // namespace
