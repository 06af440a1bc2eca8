// What the completion finds in a statement and offers at the caret.
#include "studio/sqleditor/sql_completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/utf8.h"

namespace {

// The first list of an object holds the fields offered after a period or colon, and the fifth the
// inputs that show up in "P(:A, :B)".
const std::vector<TSQLObjectInfo> kObjects = {
    {"ORDERS", imgTable, {"ID", "CUSTOMER", "TOTAL"}, {"ID"}, {}, {}},
    {"CUSTOMERS", imgTable, {"ID", "NAME"}, {"ID"}, {}, {}},
    {"Товары", imgTable, {"Код", "Имя"}, {"Код"}, {}, {}},
    {"V", imgView, {"ID"}, {}, {}, {}},
    {"P", imgProcedure, {}, {}, {"A", "B"}, {"R"}},
};

// The caret is where "|" stands, else at the end.
TTextPoint caretOf(std::string& Text) {
  std::size_t at = Text.find('|');
  if (at == std::string::npos) at = Text.size();
  else Text.erase(at, 1);
  const std::string before = Text.substr(0, at);
  const std::size_t lineStart = before.rfind('\n') == std::string::npos ? 0 : before.rfind('\n') + 1;
  int line = 1;
  for (char c : before) line += c == '\n';
  // The caret counts characters from 1, so the bytes since the last line break are converted
  // first.
  return {int(UTF8Length(before.substr(lineStart))) + 1, line};
}

// Text is taken by value because caretOf removes the mark from it.
std::vector<std::string> offered(std::string Text, std::vector<int>* Kinds = nullptr) {
  const TTextPoint caret = caretOf(Text);
  const TSQLCompletionScan scan = ScanSQLForCompletion(Text, caret);
  std::vector<std::string> texts;
  for (const TSQLCompletionRow& row : CollectSQLCompletion(scan, kObjects, {"SELECT", "SET"})) {
    texts.push_back(row.Text);
    if (Kinds) Kinds->push_back(row.Kind);
  }
  return texts;
}

using Names = std::vector<std::string>;

TEST(SQLCompletion, AfterAnAliasAndPeriodOnlyThatTablesFieldsAreOffered) {
  // The alias is resolved although its FROM clause stands after the caret: the whole statement is
  // scanned, not just the part before it.
  EXPECT_EQ(offered("SELECT t.|\nFROM ORDERS t, CUSTOMERS c"), (Names{"ID", "CUSTOMER", "TOTAL"}));
  EXPECT_EQ(offered("SELECT * FROM ORDERS o LEFT OUTER JOIN CUSTOMERS c ON c."), (Names{"ID", "NAME"}));
  // The table's own name works like an alias, and the letters typed after the period narrow the
  // list.
  EXPECT_EQ(offered("UPDATE ORDERS SET ORDERS.TOT"), (Names{"TOTAL"}));
  EXPECT_EQ(offered("SELECT * FROM Товары т WHERE т."), (Names{"Код", "Имя"}));
  // The typed letter matches without regard to case outside ASCII as well.
  EXPECT_EQ(offered("SELECT * FROM Товары т WHERE т.и"), (Names{"Имя"}));
}

TEST(SQLCompletion, AfterAColonFieldsOfEveryTableAndTheBlocksNamesAreOffered) {
  std::vector<int> kinds;
  const std::string block =
      "EXECUTE BLOCK (QTY INTEGER = :F, AMOUNT DOUBLE PRECISION = ?, MEMO VARCHAR(10) = :N)\n"
      "RETURNS (SUMMA NUMERIC(10, 2), N INTEGER)\nAS\nDECLARE VARIABLE K INTEGER;\n"
      "BEGIN\n  SELECT COUNT(*) FROM ORDERS, CUSTOMERS WHERE ID = :";
  // Fields come first, table by table in FROM order, so ID appears twice. Then come the block's
  // variable, its returned values and its inputs. The types, such as DOUBLE PRECISION or
  // NUMERIC(10, 2), must not be taken for names.
  EXPECT_EQ(offered(block, &kinds),
            (Names{"ID", "CUSTOMER", "TOTAL", "ID", "NAME", "K", "SUMMA", "N", "QTY", "AMOUNT", "MEMO"}));
  EXPECT_EQ(kinds, (std::vector<int>{sckField, sckField, sckField, sckField, sckField, sckVariable, sckReturned,
                                     sckReturned, sckInput, sckInput, sckInput}));
}

TEST(SQLCompletion, AWordOffersKeywordsObjectsAndProceduresWithTheirInputs) {
  std::vector<int> kinds;
  // Nothing is typed yet, so no row is filtered out: keywords lead, then the objects in their
  // given order.
  EXPECT_EQ(offered("SELECT * FROM ", &kinds),
            (Names{"SELECT", "SET", "ORDERS", "CUSTOMERS", "Товары", "V", "P(:A, :B)"}));
  EXPECT_EQ(kinds, (std::vector<int>{sckKeyword, sckKeyword, sckTable, sckTable, sckTable, sckView, sckProcedure}));
  EXPECT_EQ(offered("SELECT * FROM s"), (Names{"SELECT", "SET"}));
  EXPECT_EQ(offered("SELECT * FROM тов"), (Names{"Товары"}));
  // An alias that names no table of the statement offers the general list.
  EXPECT_EQ(offered("SELECT x.c FROM ORDERS o WHERE x.c"), (Names{"CUSTOMERS"}));
}

}  // namespace
