/*
 * Pins down the SQL parser that turns a text into a list of coded tokens, each with its text, line
 * and column. The tests parse short statements and check the codes, the positions, how the token
 * cursor moves and how the keyword list treats repeated names. An end token with code 0 closes the
 * list even for an empty text, so counts and expected codes include it.
 */
#include "studio/editor/sql_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> codesOf(const std::string& sql) {
  TSQLParser parser;
  TSQLTokens tokens;
  parser.SetText(sql);
  parser.Parse(tokens);
  std::vector<int> codes;
  for (int i = 0; i < tokens.Count(); ++i) codes.push_back(tokens.Items(i).Code);
  return codes;
}

struct CodesCase {
  const char* sql;
  std::vector<int> codes;
};

TEST(SQLParser, TokenCodes) {
  // A fraction has a code of its own: "1.5" is one token, 288, while "1." is the whole number 289
  // followed by the period, 8. A doubled quote stays inside its string, so 'it''s' gives a single
  // 25. Blanks and line breaks give no token.
  const CodesCase cases[] = {
      {"", {0}},
      {"select a.b from t", {225, 5, 8, 5, 113, 5, 0}},
      {"x<>1", {5, 19, 289, 0}},
      {"1.5", {288, 0}},
      {"1.", {289, 8, 0}},
      {"0x1F", {289, 0}},
      {"KEY db_key", {78, 5, 0}},
      {"a\tb", {5, 27, 5, 0}},
      {"--", {4, 0}},
      {"/*/ x", {4, 5, 0}},
      {"a>=b<=c>d<e", {5, 12, 5, 15, 5, 13, 5, 14, 5, 0}},
      {"; , : ( ) [ ] = + - * / ? !", {6, 7, 9, 10, 11, 16, 17, 20, 21, 22, 23, 24, 26, 27, 0}},
      {"'it''s' \"q\"", {25, 25, 0}},
      {"MESSAGE active upper", {145, 28, 303, 0}},
      {"2abc", {289, 5, 0}},
      {"   \n  ", {0}},
  };
  for (const CodesCase& c : cases) EXPECT_EQ(codesOf(c.sql), c.codes) << c.sql;
}

TEST(SQLParser, CommentAndStringStopAtLineEnd) {
  TSQLParser parser;
  TSQLTokens tokens;
  parser.SetText("/* open\n  still */ x\n'abc\ny");
  parser.Parse(tokens);
  // Stops here on a wrong count, since the loop below indexes six tokens, the end token among
  // them.
  ASSERT_EQ(tokens.Count(), 6);
  const std::vector<std::string> texts = {"/* open", "still */", "x", "'abc", "y", ""};
  const std::vector<int> lines = {0, 1, 1, 2, 3, 3};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(tokens.Items(i).Text, texts[i]) << i;
    EXPECT_EQ(tokens.Items(i).Line, lines[i]) << i;
  }
  EXPECT_EQ(tokens.Items(1).Code, sqtComment);
  // Lines and columns count from 0: "still" stands behind two blanks, so its column is 2.
  EXPECT_EQ(tokens.Items(1).Col, 2);
  EXPECT_EQ(tokens.Items(3).Code, sqtString);
}

TEST(SQLParser, UTF8WordsAndColumnsInCharacters) {
  TSQLParser parser;
  TSQLTokens tokens;
  parser.SetText("select т.имя from Товары т");
  parser.Parse(tokens);
  ASSERT_EQ(tokens.Count(), 8);
  EXPECT_EQ(tokens.Items(1).Text, "т");
  EXPECT_EQ(tokens.Items(3).Text, "имя");
  // Columns count characters, not bytes: "select " takes 0 to 6, the alias 7 and the period 8, so
  // the name starts at 9. EndCol is the column behind the last character, 9 + 3 = 12.
  EXPECT_EQ(tokens.Items(3).Col, 9);
  EXPECT_EQ(tokens.Items(3).EndCol, 12);
  EXPECT_EQ(tokens.Items(5).Text, "Товары");
  EXPECT_EQ(tokens.Items(5).Code, sqtWord);
  EXPECT_EQ(tokens.Items(5).Col, 18);
  EXPECT_EQ(tokens.Items(6).Col, 25);
  EXPECT_EQ(tokens.Items(7).Col, 26);  // the end token sits behind the last character
}

TEST(SQLParser, CursorSkipsCommentsAndClampsReads) {
  TSQLParser parser;
  TSQLTokens tokens;
  parser.SetText("a /* c */ b -- d\n c");
  parser.Parse(tokens);
  tokens.First();
  EXPECT_EQ(tokens.Current().Text, "a");
  // Following looks at the very next token, comments included, whereas Next and Prev pass over
  // them. Step, used below, also moves by a single token and so lands on the comment.
  EXPECT_EQ(tokens.Following().Code, sqtComment);
  tokens.Next();
  EXPECT_EQ(tokens.Current().Text, "b");
  tokens.Next();
  EXPECT_EQ(tokens.Current().Text, "c");
  tokens.Prev();
  EXPECT_EQ(tokens.Current().Text, "b");
  tokens.Step();
  EXPECT_EQ(tokens.Current().Code, sqtComment);
  // More moves than there are tokens: the cursor stays on the end token.
  for (int i = 0; i < 10; ++i) tokens.Next();
  EXPECT_EQ(tokens.Current().Code, sqtEnd);
  EXPECT_EQ(tokens.Items(-5).Code, sqtEnd);
  tokens.Clear();
  EXPECT_EQ(tokens.Current().Code, sqtEnd);
}

TEST(SQLParser, KeywordListAddsEachNameOnce) {
  THashKeywordList list;
  list.AddKeyword("Select", 1);
  // The first entry wins: the second spelling is dropped and the code stays 1.
  list.AddKeyword("SELECT", 2);
  ASSERT_EQ(list.Count(), 1);
  ASSERT_NE(list.FindKeyword("sElEcT"), nullptr);
  EXPECT_EQ(list.FindKeyword("select")->Code, 1);
  EXPECT_EQ(list.FindKeyword("selec"), nullptr);
  TSQLParser parser;
  EXPECT_EQ(parser.Keywords().Count(), 274);
}

}  // namespace
