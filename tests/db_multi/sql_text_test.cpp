#include "platform/db/multi/sql_text.h"

#include <gtest/gtest.h>

namespace {

std::string joined(const TSqlParamText& Split) {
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
  };
  for (const Case& c : cases) EXPECT_EQ(joined(SplitSqlParams(c.Sql)), c.Expected) << c.Sql;
}

TEST(SqlText, SelectTableNameSkipsQuotedFrom) {
  EXPECT_EQ(SelectTableName("SELECT 'from x' AS a FROM people WHERE 1 = 1"), "people");
  EXPECT_EQ(SelectTableName("select * from \"Odd Table\" order by 1"), "\"Odd Table\"");
  EXPECT_EQ(SelectTableName("SELECT 1"), "");
}

}  // namespace
