/*
 * Checks how ReplaceOrderBy swaps, adds or removes a statement's outermost ORDER BY by comparing
 * whole result texts from a table of cases; no database is needed.
 */
#include "platform/db/fb/order_fields.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplaceOrderByTest, OnlyTheStatementsOwnOrderChanges) {
  struct Case {
    const char* sql;
    const char* order;
    const char* expected;
  };
  // The new order goes before a trailing ROWS or FOR UPDATE, and an empty order removes the
  // clause. An ORDER BY inside a subquery, string or comment stays. After a line comment the
  // clause must start on the new line, or it would be commented out.
  const Case cases[] = {
      {"SELECT * FROM T", "NAME DESC", "SELECT * FROM T ORDER BY NAME DESC"},
      {"SELECT * FROM T ORDER BY ID;", "NAME DESC", "SELECT * FROM T ORDER BY NAME DESC"},
      {"SELECT * FROM T order by ID ROWS 5", "NAME", "SELECT * FROM T ORDER BY NAME ROWS 5"},
      {"SELECT * FROM T ORDER BY ID FOR UPDATE WITH LOCK", "NAME",
       "SELECT * FROM T ORDER BY NAME FOR UPDATE WITH LOCK"},
      {"SELECT * FROM T WHERE ID IN (SELECT ID FROM U ORDER BY ID ROWS 1)", "NAME",
       "SELECT * FROM T WHERE ID IN (SELECT ID FROM U ORDER BY ID ROWS 1) ORDER BY NAME"},
      {"SELECT 'ORDER BY X' FROM T /* ORDER BY Y */ -- ORDER BY Z\n", "NAME",
       "SELECT 'ORDER BY X' FROM T /* ORDER BY Y */ -- ORDER BY Z\nORDER BY NAME"},
      {"SELECT \"ORDER\" FROM T ORDER BY 1", "", "SELECT \"ORDER\" FROM T"},
      {"SELECT * FROM T ROWS 3", "ID", "SELECT * FROM T ORDER BY ID ROWS 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(ReplaceOrderBy(c.sql, c.order), c.expected);
  }
}

}  // namespace
