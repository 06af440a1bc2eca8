/*
 * Feeds short Pascal texts to the tokenizer and compares every token's code, text, position and
 * kind, then checks the keyword tables on their own. Most tests go through scan, which parses a
 * text and copies the tokens into plain records; expectTokens compares those records with a list,
 * and closingEnds keeps just the ends that close a block. The token list always finishes with an
 * end token, which the helpers account for. Keywords are recognised in English and Russian alike,
 * whereas the text produced for a keyword code depends on the global language setting.
 */
#include "studio/editor/memo_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_support.h"
#include "studio/editor/ide_keywords.h"

namespace {

// Line and Col count from 0 and EndCol is one past the last character, so "abc" at 11 ends at 14.
// In the expected lists Kind is 1 for keywords and 2 for operators and punctuation.
struct TExpected {
  int Code;
  std::string Text;
  int Line, Col, EndCol, Kind;
  bool ClosesBlock = false;
};

std::vector<TExpected> scan(const std::string& text, const std::string& language = "PASCAL") {
  TZoMemoParser parser;
  parser.Init(text, language);
  TMemoTokens tokens;
  parser.Tokenize(tokens);
  std::vector<TExpected> list;
  // Count includes the end token, so the returned list is never empty and its last entry tells
  // where scanning stopped.
  for (int i = 0; i < tokens.Count(); ++i) {
    const TMemoToken& t = tokens.Item(i);
    list.push_back({t.Code, t.Text, t.Line, t.Col, t.EndCol, t.Kind, t.ClosesBlock});
  }
  return list;
}

void expectTokens(const std::string& text, const std::vector<TExpected>& expected) {
  SCOPED_TRACE(text);
  const std::vector<TExpected> got = scan(text);
  // The extra one is the end token, which callers leave out of their lists. This is an ASSERT
  // because the loop below indexes got by the size of expected.
  ASSERT_EQ(got.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const TExpected& e = expected[i];
    const TExpected& g = got[i];
    EXPECT_EQ(g.Code, e.Code);
    EXPECT_EQ(g.Text, e.Text);
    EXPECT_EQ(g.Line, e.Line);
    EXPECT_EQ(g.Col, e.Col);
    EXPECT_EQ(g.EndCol, e.EndCol);
    EXPECT_EQ(g.Kind, e.Kind);
    EXPECT_EQ(g.ClosesBlock, e.ClosesBlock);
  }
  EXPECT_EQ(got.back().Code, icEndOfText);
  EXPECT_EQ(got.back().Text, "");
}

TEST(MemoTokens, ScansNumbersSymbolsStringsAndCharacterCodes) {
  // Operators of two characters are not joined: ">=" comes out as ">" followed by "=", and ":=" in
  // the next line as ":" and "=". Code that reads the tokens has to look for the pair.
  expectTokens("a>=b", {{5, "a", 0, 0, 1, 0}, {19, ">", 0, 1, 2, 2}, {14, "=", 0, 2, 3, 2}, {5, "b", 0, 3, 4, 0}});
  expectTokens("x:=1", {{5, "x", 0, 0, 1, 0}, {9, ":", 0, 1, 2, 2}, {14, "=", 0, 2, 3, 2}, {27, "1", 0, 3, 4, 0}});
  // A point followed by another point does not belong to the number, so the range gives 1, ".."
  // and 5 and not a fraction.
  expectTokens("1..5", {{27, "1", 0, 0, 1, 0}, {34, "..", 0, 1, 3, 2}, {27, "5", 0, 3, 4, 0}});
  expectTokens("1.5 2e-3 12abc",
               {{28, "1.5", 0, 0, 3, 0}, {28, "2e-3", 0, 4, 8, 0}, {27, "12", 0, 9, 11, 0}, {5, "abc", 0, 11, 14, 0}});
  // A doubled quote stays inside the string, and the text keeps its quotes as written. An unclosed
  // string ends with its line, so x on the next line is a token of its own.
  expectTokens("'it''s' 'open\nx", {{29, "'it''s'", 0, 0, 7, 0}, {29, "'open", 0, 8, 13, 0}, {5, "x", 1, 0, 1, 0}});
  expectTokens("#13#10", {{30, "#13", 0, 0, 3, 0}, {30, "#10", 0, 3, 6, 0}});
  // A character code takes decimal digits only. Before a hexadecimal number the "#" becomes a
  // separate token of code 110, and a lone "$" still counts as a number.
  expectTokens("#$0D $ff $",
               {{110, "#", 0, 0, 1, 0}, {27, "$0D", 0, 1, 4, 0}, {27, "$ff", 0, 5, 8, 0}, {27, "$", 0, 9, 10, 0}});
  expectTokens("a$b;,.()[]+-/*@^", {{5, "a$b", 0, 0, 3, 0},
                                    {6, ";", 0, 3, 4, 2},
                                    {7, ",", 0, 4, 5, 2},
                                    {8, ".", 0, 5, 6, 2},
                                    {10, "(", 0, 6, 7, 2},
                                    {11, ")", 0, 7, 8, 2},
                                    {12, "[", 0, 8, 9, 2},
                                    {13, "]", 0, 9, 10, 2},
                                    {23, "+", 0, 10, 11, 2},
                                    {24, "-", 0, 11, 12, 2},
                                    {25, "/", 0, 12, 13, 2},
                                    {26, "*", 0, 13, 14, 2},
                                    {32, "@", 0, 14, 15, 2},
                                    {33, "^", 0, 15, 16, 2}});
}

TEST(MemoTokens, CommentsCountLinesAndColumnsCountCharacters) {
  expectTokens("{ one\ntwo } a (* x\n*) b // c\n  d",
               {{5, "a", 1, 6, 7, 0}, {5, "b", 2, 3, 4, 0}, {5, "d", 3, 2, 3, 0}});
  // CR is no character of a column; unclosed comments run to the end.
  expectTokens("a\r\n b { open", {{5, "a", 0, 0, 1, 0}, {5, "b", 1, 1, 2, 0}});
  expectTokens("(* open\n", {});
  // A Cyrillic identifier is one token; a tab and "«" are other characters.
  expectTokens("Имя\t«x",
               {{5, "Имя", 0, 0, 3, 0}, {110, "\t", 0, 3, 4, 2}, {110, "«", 0, 4, 5, 2}, {5, "x", 0, 5, 6, 0}});
}

TEST(MemoTokens, KeywordsInBothLanguagesAndReadOnlyInAProperty) {
  // Case does not matter and both languages are accepted in one text. The word string gets the
  // keyword kind but keeps the identifier code 5. Columns count characters and not bytes, so the
  // five Cyrillic letters at the end run from 20 to 25.
  expectTokens("BeGiN НАЧАЛО string конец", {{37, "BeGiN", 0, 0, 5, 1},
                                             {37, "НАЧАЛО", 0, 6, 12, 1},
                                             {5, "string", 0, 13, 19, 1},
                                             {45, "конец", 0, 20, 25, 1}});
  // The words read and write are keywords only between "property" and the next semicolon. The
  // first and last read lie outside that stretch and scan as identifiers, so they remain usable as
  // names.
  expectTokens("read property P: T read F write F; read", {{5, "read", 0, 0, 4, 0},
                                                           {84, "property", 0, 5, 13, 1},
                                                           {5, "P", 0, 14, 15, 0},
                                                           {9, ":", 0, 15, 16, 2},
                                                           {5, "T", 0, 17, 18, 0},
                                                           {57, "read", 0, 19, 23, 1},
                                                           {5, "F", 0, 24, 25, 0},
                                                           {74, "write", 0, 26, 31, 1},
                                                           {5, "F", 0, 32, 33, 0},
                                                           {6, ";", 0, 33, 34, 2},
                                                           {5, "read", 0, 35, 39, 0}});
  expectTokens("свойство читать;читать", {{84, "свойство", 0, 0, 8, 1},
                                          {57, "читать", 0, 9, 15, 1},
                                          {6, ";", 0, 15, 16, 2},
                                          {5, "читать", 0, 16, 22, 0}});
}

TEST(MemoTokens, EmptyTextAndTheEndToken) {
  const auto empty = scan("");
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].Code, icEndOfText);
  const auto tail = scan("a\n  ");
  EXPECT_EQ(tail.back().Line, 1);
  EXPECT_EQ(tail.back().Col, 2);

  TZoMemoParser parser;
  parser.Init("a b", "PASCAL");
  TMemoTokens tokens;
  parser.Tokenize(tokens);
  // An index outside the list gives the end token, so callers can look ahead or behind without
  // checking bounds.
  EXPECT_EQ(tokens.Item(-1).Code, icEndOfText);
  EXPECT_EQ(tokens.Item(99).Code, icEndOfText);
  // PeekNext leaves the position at 0. Next and Advance then move it to 2, the end token; Prev
  // steps back to 1 and returns b, and Back reaches a at 0.
  EXPECT_EQ(tokens.PeekNext().Text, "b");
  tokens.Next();
  tokens.Advance();
  EXPECT_EQ(tokens.Current().Code, icEndOfText);
  EXPECT_EQ(tokens.Prev().Text, "b");
  tokens.Back();
  EXPECT_EQ(tokens.Current().Text, "a");
  tokens.Last();
  // The last position is that of the end token, index 2 here, and not that of the last word.
  EXPECT_EQ(tokens.Position(), 2);
  tokens.First();
  EXPECT_EQ(tokens.Current().Text, "a");
}

// The indexes of the tokens whose ClosesBlock is set.
std::vector<std::string> closingEnds(const std::string& text, const std::string& language) {
  std::vector<std::string> found;
  // Each entry is written as line:column, both counted from 0, so the expected values can be read
  // off the text.
  for (const TExpected& t : scan(text, language))
    if (t.ClosesBlock) found.push_back(std::to_string(t.Line) + ":" + std::to_string(t.Col));
  return found;
}

TEST(MemoTokens, ClosesBlockInBothDialects) {
  const std::string nested = "procedure P;\nbegin\n  begin\n  end;\nend;";
  EXPECT_EQ(closingEnds(nested, "PASCAL"), (std::vector<std::string>{"4:0"}));
  EXPECT_EQ(closingEnds(nested, "VPASCAL"), (std::vector<std::string>{"4:0"}));
  // The extended dialect closes if with "end"; in the plain dialect that "end"
  // already ends the routine.
  const std::string withIf = "method P;\nbegin\n  if A then\n  end;\nend;";
  // In the extended dialect begin and if open two levels, so the end at 3:2 closes the if and the
  // one at 4:0 the routine. In the plain dialect only begin counts, so the first end already
  // brings the depth to zero.
  EXPECT_EQ(closingEnds(withIf, "VPASCAL"), (std::vector<std::string>{"4:0"}));
  EXPECT_EQ(closingEnds(withIf, "PASCAL"), (std::vector<std::string>{"3:2"}));
  // Routine keywords inside a class leave the depth; after it they reset it.
  const std::string cls = "type T = class\n  procedure A;\n  function B: Integer;\nend;\nprocedure X;\nbegin\nend;";
  // The headings of A and B must not reset the depth, or the end of the class at 3:0 would not be
  // matched. The begin of X then starts a new count, closed at 6:0.
  EXPECT_EQ(closingEnds(cls, "PASCAL"), (std::vector<std::string>{"3:0", "6:0"}));
  EXPECT_EQ(closingEnds("класс конец; выбор конец", "PASCAL"), (std::vector<std::string>{"0:6", "0:19"}));
}

TEST(IdeKeywords, KeywordTextInBothLanguages) {
  TScopedLangID english(0);
  EXPECT_EQ(KeywordText(37), "begin");
  EXPECT_EQ(KeywordText(69), "Exit");
  EXPECT_EQ(KeywordText(59), "record");
  EXPECT_EQ(KeywordText(99), "goto");
  EXPECT_EQ(KeywordText(108), "False");
  // Codes without a word give an empty text and not an error. That holds even for 57, which the
  // tokenizer does assign to read inside a property.
  for (int code : {57, 101, 34, 110, 0}) EXPECT_EQ(KeywordText(code), "") << code;
  EXPECT_EQ(IdentifierText("Destroy"), "Destroy");
  // An unknown identifier comes back unchanged in English but as an empty text in Russian, as Free
  // shows below, so callers have to handle the empty result.
  EXPECT_EQ(IdentifierText("Anything"), "Anything");
  {
    TScopedLangID russian(1);
    EXPECT_EQ(KeywordText(37), "начало");
    EXPECT_EQ(KeywordText(40), "деление_цел");
    EXPECT_EQ(KeywordText(106), "возвр");
    for (int code : {57, 101, 99}) EXPECT_EQ(KeywordText(code), "") << code;
    EXPECT_EQ(IdentifierText("Destroy"), "Разрушить");
    EXPECT_EQ(IdentifierText("AOwner"), "Владелец");
    EXPECT_EQ(IdentifierText("CREATE"), "Создать");
    EXPECT_EQ(IdentifierText("Free"), "");
  }
  // What the tokenizer scans: "div" has no Russian word, "record" scans as class.
  EXPECT_EQ(KeywordCode("record"), 76);
  EXPECT_EQ(KeywordCode("деление_цел"), 0);
  EXPECT_EQ(KeywordCode("goto"), 0);
  // The Russian word is found although the inner scope has ended and the setting is English again,
  // so scanning does not depend on it.
  EXPECT_EQ(KeywordCode("вместе_с"), 73);
}

}  // namespace
