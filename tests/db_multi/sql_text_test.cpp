/*
 * Checks how SQL text is cut up before use: into the pieces around its named parameters, into the
 * table name of a SELECT, and into the statements of a script. The parameter cases pass through
 * joined(), which glues a split back into one string with the names in angle brackets, so a single
 * comparison covers both the pieces and the names. The script cases compare the statements
 * returned under three end rules: a delimiter, a GO line and an empty line.
 */
#include "platform/db/multi/sql_text.h"

#include <gtest/gtest.h>

namespace {

std::string joined(const TSqlParamText& Split) {
  // Pieces must hold one entry more than Names: piece 0 comes before the first name and piece i +
  // 1 follows name i. Text without parameters still needs its one piece here.
  std::string text = Split.Pieces[0];
  for (std::size_t i = 0; i < Split.Names.size(); ++i) text += "<" + Split.Names[i] + ">" + Split.Pieces[i + 1];
  return text;
}

TEST(SqlText, ParametersAreFoundOnlyOutsideQuotedText) {
  struct Case {
    const char* Sql;
    const char* Expected;
  } cases[] = {
      {"UPDATE t SET a = :a WHERE id = :ID", "UPDATE t SET a = <a> WHERE id = <ID>"},
      {"SELECT ':no', \":no\", `:no` FROM t WHERE x = :yes", "SELECT ':no', \":no\", `:no` FROM t WHERE x = <yes>"},
      {"SELECT 'it''s :no' -- :no\n, :p /* :no */", "SELECT 'it''s :no' -- :no\n, <p> /* :no */"},
      {"SELECT x::int, :p", "SELECT x::int, <p>"},
      {"SELECT $$ :no; $$, $tag$ :no $tag$, :p", "SELECT $$ :no; $$, $tag$ :no $tag$, <p>"},
      {"SELECT :\"Odd name\", :t.col", "SELECT <Odd name>, <t.col>"},
      {"BEGIN x := 1; END", "BEGIN x := 1; END"},
      // Routine bodies name their own variables with ":".
      {"CREATE PROCEDURE p (a INT) AS BEGIN x = :a; END", "CREATE PROCEDURE p (a INT) AS BEGIN x = :a; END"},
      {"/* c */ create or alter trigger t AS BEGIN new.x = :y; END",
       "/* c */ create or alter trigger t AS BEGIN new.x = :y; END"},
      {"EXECUTE BLOCK AS BEGIN x = :y; END", "EXECUTE BLOCK AS BEGIN x = :y; END"},
      {"CREATE TABLE t AS SELECT :p", "CREATE TABLE t AS SELECT <p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(joined(SplitSqlParams(c.Sql)), c.Expected) << c.Sql;
}

TEST(SqlText, SelectTableNameSkipsQuotedFrom) {
  EXPECT_EQ(SelectTableName("SELECT 'from x' AS a FROM people WHERE 1 = 1"), "people");
  // The quotes stay part of the returned name.
  EXPECT_EQ(SelectTableName("select * from \"Odd Table\" order by 1"), "\"Odd Table\"");
  EXPECT_EQ(SelectTableName("SELECT 1"), "");
}

}  // namespace

namespace {

TEST(SqlText, ScriptsSplitOnlyAtDelimitersOutsideQuotedText) {
  const char* firebird =
      "CREATE TABLE t (id INTEGER, s VARCHAR(10));\n"
      "INSERT INTO t VALUES (1, 'a;b');\n"
      "SET TERM ^ ;\n"
      "CREATE PROCEDURE p AS\nBEGIN\n  INSERT INTO t VALUES (2, 'x');\n  /* ; */ EXIT;\nEND^\n"
      "SET TERM ; ^\n"
      "-- only a comment;\n"
      "INSERT INTO t VALUES (3, \"q;\");\n"
      "EXECUTE PROCEDURE p";
  std::vector<std::string> statements = SplitSqlScript(firebird, TSqlScriptEnd::Delimiter);
  // SET TERM lines switch the delimiter and are not returned as statements; the last statement
  // counts although nothing ends it. The assertion stops the test before the indexing below could
  // run past the end.
  ASSERT_EQ(statements.size(), 5u);
  EXPECT_EQ(statements[1], "INSERT INTO t VALUES (1, 'a;b')");
  EXPECT_EQ(statements[2], "CREATE PROCEDURE p AS\nBEGIN\n  INSERT INTO t VALUES (2, 'x');\n  /* ; */ EXIT;\nEND");
  EXPECT_EQ(statements[3], "-- only a comment;\nINSERT INTO t VALUES (3, \"q;\")");
  EXPECT_EQ(statements[4], "EXECUTE PROCEDURE p");

  std::vector<std::string> pg = SplitSqlScript(
      "CREATE FUNCTION f() RETURNS int AS $$ BEGIN PERFORM 1; RETURN 2; END; $$ LANGUAGE plpgsql;\nSELECT f();",
      TSqlScriptEnd::Delimiter);
  ASSERT_EQ(pg.size(), 2u);
  EXPECT_EQ(pg[1], "SELECT f()");

  // GO counts in either case and with blanks around it, while a semicolon is then ordinary text
  // and stays.
  EXPECT_EQ(SplitSqlScript("SELECT 1;\nGO\nSELECT 2\n go \n", TSqlScriptEnd::Go),
            (std::vector<std::string>{"SELECT 1;", "SELECT 2"}));
  EXPECT_EQ(SplitSqlScript("SELECT 1;\nSELECT 2\n\nSELECT 3", TSqlScriptEnd::EmptyLine),
            (std::vector<std::string>{"SELECT 1;\nSELECT 2", "SELECT 3"}));
  EXPECT_EQ(SplitSqlScript("DELIMITER //\nSELECT 1; SELECT 2//\nDELIMITER ;\nSELECT 3;", TSqlScriptEnd::Delimiter),
            (std::vector<std::string>{"SELECT 1; SELECT 2", "SELECT 3"}));
}

}  // namespace
