// The statements the editor writes for a table, a view and a procedure.
#include "studio/sqleditor/sql_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the SQL text that the statement generators write, character for character. The sample
// objects differ in what shapes a statement: a key of one field, a key of two, no key, and a
// procedure with an input. Each case calls its generator while the table of cases is built, and
// the loop at the end compares the results. This helper joins the expected lines with CR LF and
// puts none after the last, so a text that ended with a line break would fail.
std::string lines(const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& line : Lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

// The braces after the kind hold the fields, the key fields, the inputs and the outputs, in that
// order.
const TSQLObjectInfo kTable{"T", imgTable, {"ID", "NAME", "PRICE"}, {"ID"}, {}, {}};
const TSQLObjectInfo kTwoKeys{"T2", imgTable, {"A", "B", "C"}, {"A", "B"}, {}, {}};
const TSQLObjectInfo kNoKey{"LOG", imgTable, {"AT", "TEXT"}, {}, {}, {}};
const TSQLObjectInfo kProcedure{"P", imgProcedure, {}, {}, {"X"}, {"A", "B"}};

struct TCase {
  const char* Name;
  std::string Text;
  std::vector<std::string> Expected;
};

TEST(SQLStatements, EachGeneratorWritesItsLines) {
  // The first flag adds a WHERE on the key to a table's select and changes nothing for a
  // procedure. The second leaves the key fields out of the insert and lists them after RETURNING.
  const TSQLGenOptions plain, refresh{true, false}, returning{false, true};
  // Spaces count too: the WHERE line from GenSelectSQL ends with one, the line from
  // GenSelectAllSQL does not.
  const TCase cases[] = {
      {"select * of a table", GenSelectAllSQL(kTable, plain), {"SELECT *", "FROM T"}},
      {"refresh by the key", GenSelectAllSQL(kTable, refresh), {"SELECT *", "FROM T", "WHERE", "  ID = :ID"}},
      {"refresh by two keys",
       GenSelectAllSQL(kTwoKeys, refresh),
       {"SELECT *", "FROM T2", "WHERE", "  A = :A AND", "  B = :B"}},
      {"select of a refresh",
       GenSelectSQL(kTable, refresh),
       {"SELECT", "  ID,", "  NAME,", "  PRICE", "FROM T", "WHERE ", "  ID = :ID"}},
      {"select from a procedure",
       GenSelectSQL(kProcedure, refresh),
       {"SELECT", "  A,", "  B", "FROM P", "  (", "  :X", "  )"}},
      {"select * from a procedure", GenSelectAllSQL(kProcedure, plain), {"SELECT *", "FROM P", "  (", "  :X", "  )"}},
      {"insert of every field",
       GenInsertSQL(kTable, plain),
       {"INSERT INTO T", "  (", "  ID,", "  NAME,", "  PRICE", "  )", "VALUES", "  (", "  :ID,", "  :NAME,",
        "  :PRICE", "  )"}},
      {"insert returning the key",
       GenInsertSQL(kTable, returning),
       {"INSERT INTO T", "  (", "  NAME,", "  PRICE", "  )", "VALUES", "  (", "  :NAME,", "  :PRICE", "  )",
        "RETURNING ID"}},
      {"insert returning two keys",
       GenInsertSQL(kTwoKeys, returning),
       {"INSERT INTO T2", "  (", "  C", "  )", "VALUES", "  (", "  :C", "  )", "RETURNING A, B"}},
      {"update by the key",
       GenUpdateSQL(kTable),
       {"UPDATE T SET", "  NAME = :NAME,", "  PRICE = :PRICE", "WHERE", "  ID = :ID"}},
      {"update by two keys",
       GenUpdateSQL(kTwoKeys),
       {"UPDATE T2 SET", "  C = :C", "WHERE", "  A = :A AND", "  B = :B"}},
      {"update without a key", GenUpdateSQL(kNoKey), {"UPDATE LOG SET", "  AT = :AT,", "  TEXT = :TEXT"}},
      {"delete by two keys", GenDeleteSQL(kTwoKeys), {"DELETE FROM T2", "WHERE", "  A = :A AND", "  B = :B"}},
      {"delete without a key", GenDeleteSQL(kNoKey), {"DELETE FROM LOG"}},
      {"execute a procedure", GenExecProcSQL(kProcedure), {"EXECUTE PROCEDURE P", "  (", "  :X", "  )"}},
      {"execute without inputs",
       GenExecProcSQL(TSQLObjectInfo{"Q", imgProcedure, {}, {}, {}, {"R"}}),
       {"EXECUTE PROCEDURE Q"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Text, lines(c.Expected)) << c.Name;
}

}  // namespace
