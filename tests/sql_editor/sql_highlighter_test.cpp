/*
 * Checks how the SQL highlighter splits lines into tokens under several dialects, and how its word
 * lists and change notices behave. A helper feeds the lines in one at a time, walks the tokens of
 * each and collects pairs of kind and text, which a table of cases compares with the expected
 * pairs. The later tests keep one highlighter and change its dialect, table names and listeners,
 * then check what a word counts as and how often listeners were told.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "studio/editor/sql_highlighter.h"

namespace {

using K = TSynSQLSynEx;

using TTokens = std::vector<std::pair<int, std::string>>;

// The tokens of each line, spaces left out, with the range carried over lines.
TTokens scan(TSynSQLSynEx& highlighter, const std::vector<std::string>& lines) {
  TTokens tokens;
  highlighter.ResetRange();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    highlighter.SetLine(lines[i], static_cast<int>(i));
    // Kind and text belong to the current token, so both are read before Next moves on.
    for (; !highlighter.GetEol(); highlighter.Next())
      if (highlighter.GetTokenKind() != K::tkSpace)
        tokens.emplace_back(highlighter.GetTokenKind(), highlighter.GetToken());
  }
  return tokens;
}

struct ScanCase {
  TSQLDialect dialect;
  std::vector<std::string> lines;
  TTokens tokens;
};

TEST(SQLHighlighter, ScansByDialect) {
  // The same characters mean different things by dialect: ":x" is a symbol and an identifier in
  // Firebird, while ":v" is one variable in Oracle. MySQL keeps a string open past a backslashed
  // quote, but Sybase ends it at a doubled single quote and starts a second string.
  const ScanCase cases[] = {
      {sqlFirebird,
       {"RETURNING block :x @y"},
       {{K::tkKey, "RETURNING"},
        {K::tkKey, "block"},
        {K::tkSymbol, ":"},
        {K::tkIdentifier, "x"},
        {K::tkVariable, "@y"}}},
      {sqlInterbase6, {"returning"}, {{K::tkIdentifier, "returning"}}},
      {sqlSQLite, {"group_concat autoincrement"}, {{K::tkFunction, "group_concat"}, {K::tkKey, "autoincrement"}}},
      {sqlPostgres, {"int9 int8"}, {{K::tkDatatype, "int9"}, {K::tkDatatype, "int8"}}},
      {sqlOracle,
       {"REM a remark", ":v @"},
       {{K::tkComment, "REM a remark"}, {K::tkVariable, ":v"}, {K::tkSymbol, "@"}}},
      {sqlMySQL,
       {"# note", "'it\\'s' #x"},
       {{K::tkComment, "# note"}, {K::tkString, "'it\\'s'"}, {K::tkUnknown, "#"}, {K::tkIdentifier, "x"}}},
      {sqlMSSQL7, {"@@version @v"}, {{K::tkFunction, "@@version"}, {K::tkVariable, "@v"}}},
      {sqlStandard,
       {"a<<=b<=c<>d==e=>f", "x/=1.5e+3..2"},
       {{K::tkIdentifier, "a"},
        {K::tkSymbol, "<<="},
        {K::tkIdentifier, "b"},
        {K::tkSymbol, "<="},
        {K::tkIdentifier, "c"},
        {K::tkSymbol, "<"},
        {K::tkSymbol, ">"},
        {K::tkIdentifier, "d"},
        {K::tkSymbol, "=="},
        {K::tkIdentifier, "e"},
        {K::tkSymbol, "=>"},
        {K::tkIdentifier, "f"},
        {K::tkIdentifier, "x"},
        {K::tkSymbol, "/="},
        {K::tkNumber, "1.5e+3"},
        {K::tkSymbol, "."},
        {K::tkSymbol, "."},
        {K::tkNumber, "2"}}},
      {sqlSybase,
       {"/* open", "still */ 'str", "ing' \"q\"\"q\" x"},
       {{K::tkComment, "/* open"},
        {K::tkComment, "still */"},
        {K::tkString, "'str"},
        {K::tkString, "ing'"},
        {K::tkString, "\"q\"\"q\""},
        {K::tkIdentifier, "x"}}},
      {sqlSybase,
       {"'it''s' `$x"},
       {{K::tkString, "'it'"}, {K::tkString, "'s'"}, {K::tkUnknown, "`$"}, {K::tkIdentifier, "x"}}},
  };
  for (const ScanCase& c : cases) {
    // A new highlighter for each case keeps the dialect and an open range, such as the unclosed
    // string of the Sybase case, out of the next one.
    TSynSQLSynEx highlighter(nullptr);
    highlighter.SetSQLDialect(c.dialect);
    EXPECT_EQ(scan(highlighter, c.lines), c.tokens) << c.lines[0];
  }
}

TEST(SQLHighlighter, TableNamesAndKeywordList) {
  TSynSQLSynEx highlighter(nullptr);
  EXPECT_EQ(highlighter.SQLDialect(), sqlSybase);
  highlighter.SetSQLDialect(sqlFirebird);
  // Table names match without regard to case: "Customers" is added and "CUSTOMERS" is found.
  highlighter.TableNames()->Add("Customers");
  highlighter.TableNames()->Add("select");  // a keyword stays a keyword
  EXPECT_EQ(scan(highlighter, {"select * from CUSTOMERS"}),
            (TTokens{{K::tkKey, "select"}, {K::tkSymbol, "*"}, {K::tkKey, "from"}, {K::tkTableName, "CUSTOMERS"}}));
  // The list is consulted as it stands at each lookup: once it is empty, the same word is a plain
  // identifier again, with no change of dialect in between.
  highlighter.TableNames()->Clear();
  EXPECT_EQ(highlighter.WordKind("customers"), K::tkIdentifier);
  // The plain word list keeps the words of every dialect set so far.
  const auto& words = highlighter.KeywordList();
  EXPECT_NE(std::find(words.begin(), words.end(), "RETURNING"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), "NUMERIC"), words.end());
  highlighter.SetSQLDialect(sqlSQLite);
  EXPECT_EQ(highlighter.GetSampleSource(), "");
  EXPECT_TRUE(highlighter.IsKeyword("ZEROBLOB"));
  EXPECT_FALSE(highlighter.IsKeyword("zeroblobs"));
  EXPECT_EQ(highlighter.GetLanguageName(), "SQL");
  EXPECT_EQ(highlighter.DefaultFilter(), "SQL Files (*.sql)|*.sql");
  EXPECT_EQ(highlighter.AttrCount(), 15);
  EXPECT_EQ(highlighter.Attribute(8)->Caption(), "Reserved word (PL/SQL)");
  EXPECT_TRUE(highlighter.KeyAttri->Style == TFontStyles({fsBold}));
}

TEST(SQLHighlighter, ChangesNotifyListeners) {
  TSynSQLSynEx highlighter(nullptr);
  int notices = 0;
  const int hook = highlighter.AddChangeHook([&](TSynCustomHighlighter*) { ++notices; });
  // Two notices are expected: one for the change to MySQL, none for setting the same dialect
  // again, and one for the added table name.
  highlighter.SetSQLDialect(sqlMySQL);
  highlighter.SetSQLDialect(sqlMySQL);
  highlighter.TableNames()->Add("t");
  EXPECT_EQ(notices, 2);
  highlighter.RemoveChangeHook(hook);
  highlighter.SetSQLDialect(sqlOracle);
  EXPECT_EQ(notices, 2);
  bool placeable = false;
  for (TClass cls : GetPlaceableHighlighters()) placeable = placeable || cls == TSynSQLSynEx::StaticClass();
  EXPECT_TRUE(placeable);
}

}  // namespace
