#include "platform/db/sql_scanner.h"

#include <gtest/gtest.h>

namespace {

// Each text's quoted part starts at 0; Any and Firebird say where it ends in
// each dialect (0: not a quoted part there).
TEST(SqlScanner, QuotedPartsEndWhereTheirDialectSays) {
  struct Case {
    const char* Sql;
    std::size_t Any, Firebird;
  } cases[] = {
      {"'it''s' x", 7, 7},  {"\"a \"\" b\" x", 8, 8},
      {"'open", 5, 5},      {"-- note\nx", 8, 8},
      {"-- note", 7, 7},    {"/* a */ x", 7, 7},
      {"/* open", 7, 7},    {"`n`` m` x", 7, 0},
      {"$$ a; $$ x", 8, 0}, {"$body$ a $$ b $body$ x", 20, 0},
      {"$open$ x", 8, 0},   {"$1 x", 0, 0},
      {"- 1", 0, 0},        {"/ 2", 0, 0},
      {"x", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SkipSqlQuoted(c.Sql, 0, AnySqlDialect), c.Any) << c.Sql;
    EXPECT_EQ(SkipSqlQuoted(c.Sql, 0, FirebirdSqlDialect), c.Firebird) << c.Sql;
  }
  // A "$" inside a name starts no tag.
  EXPECT_EQ(SkipSqlQuoted("RDB$X$ a", 3, AnySqlDialect), 3u);
}

}  // namespace
