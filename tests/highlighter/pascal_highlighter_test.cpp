/*
 * Checks the Pascal highlighters of two dialects, TSynRPasSyn and TSynVPasSyn, by scanning short
 * texts through TSynHighlightedLines. Three helpers turn the result of a line into something to
 * compare: its tokens with their text, the fold blocks open after it, or the kind of one word. The
 * state carries over from line to line, so many texts begin with lines that only set up the
 * context for the one under test. Line indexes count from 0, so inserting a line into a text
 * shifts the indexes in the checks after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/editor/highlighted_lines.h"
#include "studio/editor/plain_dialect_highlighter.h"
#include "studio/editor/extended_dialect_highlighter.h"

namespace {

using P = TSynPascalHighlighter;
using TTokens = std::vector<std::pair<int, std::string>>;

// The significant tokens of one line (spaces left out).
TTokens tokensOf(TSynHighlightedLines& lines, int index) {
  // Pos and Length count bytes, as substr does, so Cyrillic words, which take two bytes a letter
  // in UTF-8, come out whole.
  TTokens tokens;
  for (const TSynHighlightToken& token : lines.Tokens(index))
    if (token.Kind != P::tkSpace)
      tokens.emplace_back(token.Kind, lines.Line(index).substr(static_cast<std::size_t>(token.Pos),
                                                               static_cast<std::size_t>(token.Length)));
  return tokens;
}

// The open fold blocks after a line, innermost last.
std::vector<int> blocksAfter(TSynHighlightedLines& lines, int index) {
  // The chain runs from the innermost block outwards, so each one is put in front. A range with no
  // open block has a null Top and gives an empty list.
  std::vector<int> blocks;
  for (const TSynFoldBlock* b = static_cast<const TSynCustomHighlighterRange*>(lines.EndRange(index))->Top; b;
       b = b->Parent)
    blocks.insert(blocks.begin(), b->BlockType);
  return blocks;
}

// Finds the first token with exactly this text, so a word that occurs twice in a line is judged by
// its first place. The result is -1 when no token matches, which also happens when the scanner
// cuts the text differently.
int kindOfWord(TSynHighlightedLines& lines, int index, const std::string& word) {
  for (const auto& [kind, text] : tokensOf(lines, index))
    if (text == word) return kind;
  return -1;
}

TEST(PascalHighlighter, RemappedSumsAreTheWordsSums) {
  // Different words can have the same sum, such as "до" and "не" with 530, so a sum alone does not
  // identify a keyword.
  const std::pair<int, std::vector<const char*>> sums[] = {{264, {"и"}},
                                                           {525, {"на"}},
                                                           {527, {"из"}},
                                                           {530, {"до", "не"}},
                                                           {746, {"тип"}},
                                                           {1002, {"если"}},
                                                           {1270, {"метод", "перем"}},
                                                           {1281, {"конец"}},
                                                           {1534, {"начало"}},
                                                           {2163, {"интерфейс", "процедура"}},
                                                           {2268, {"иначеесли"}},
                                                           {3285, {"инициализация"}},
                                                           {3610, {"опубликованные"}}};
  for (const auto& [sum, words] : sums)
    for (const char* word : words) EXPECT_EQ(P::KeywordHashSum(word), sum) << word;
  // English keywords sit in the slot of their own sum.
  for (const auto& [word, slot] : std::vector<std::pair<const char*, int>>{
           {"If", 15}, {"Sealed", 46}, {"Property", 133}, {"Resourcestring", 191}, {"vectorcall", 111}})
    EXPECT_EQ(P::KeywordHashSum(word), slot) << word;
}

TEST(PascalHighlighter, RussianKeywordsOnlyInLowerCase) {
  TSynRPasSyn highlighter(nullptr);
  TSynHighlightedLines lines(highlighter);
  // English keywords match in any case, Russian ones only in lower case, so "Если" is a plain
  // name. The words from "выход" to "символ" are in lower case and still no keywords.
  lines.SetText({"начало если Если BEGIN выход ложь правда прервать продолжить символ Переменная", "конец;"});
  const TTokens expected = {{P::tkKey, "начало"},
                            {P::tkKey, "если"},
                            {P::tkIdentifier, "Если"},
                            {P::tkKey, "BEGIN"},
                            {P::tkIdentifier, "выход"},
                            {P::tkIdentifier, "ложь"},
                            {P::tkIdentifier, "правда"},
                            {P::tkIdentifier, "прервать"},
                            {P::tkIdentifier, "продолжить"},
                            {P::tkIdentifier, "символ"},
                            {P::tkIdentifier, "Переменная"}};
  EXPECT_EQ(tokensOf(lines, 0), expected);
  EXPECT_EQ(kindOfWord(lines, 1, "конец"), P::tkKey);
}

TEST(PascalHighlighter, ContextKeywords) {
  TSynRPasSyn highlighter(nullptr);
  TSynHighlightedLines lines(highlighter);
  lines.SetText({"unit u;", "interface", "type", "  TA = class", "  strict private", "    FX: Integer;",
                 "    property X: Integer read FX write FX;", "    property Y: Integer читать FX;", "  strict",
                 "  end;", "implementation", "procedure P; begin read(x); strict := 1; p^ := ^A; end;", "end."});
  EXPECT_EQ(kindOfWord(lines, 4, "strict"), P::tkKey);
  EXPECT_EQ(kindOfWord(lines, 4, "private"), P::tkKey);
  EXPECT_EQ(kindOfWord(lines, 6, "read"), P::tkKey);
  EXPECT_EQ(kindOfWord(lines, 6, "write"), P::tkKey);
  EXPECT_EQ(kindOfWord(lines, 7, "читать"), P::tkKey);
  EXPECT_EQ(kindOfWord(lines, 8, "strict"), P::tkIdentifier);  // followed by "end"
  EXPECT_EQ(kindOfWord(lines, 11, "read"), P::tkIdentifier);
  EXPECT_EQ(kindOfWord(lines, 11, "strict"), P::tkIdentifier);
  // The two carets give different token texts, "^" and "^A", which is what lets the helper tell
  // them apart in one line.
  EXPECT_EQ(kindOfWord(lines, 11, "^"), P::tkSymbol);   // p^: a pointer
  EXPECT_EQ(kindOfWord(lines, 11, "^A"), P::tkString);  // a control character
  // The final "end." leaves nothing open, neither the section nor the unit.
  EXPECT_EQ(blocksAfter(lines, 12), std::vector<int>{});
}

TEST(PascalHighlighter, ScannerTokens) {
  TSynRPasSyn highlighter(nullptr);
  TSynHighlightedLines lines(highlighter);
  // The cases sit close to each other on purpose. The two dots in "1..5" must not be taken for a
  // decimal point, while the plus in "1.5e+3" belongs to the number. The doubled quote stays
  // inside its string, and an ampersand leads a number before digits but a name before letters.
  lines.SetText({"x := 1..5 + 1.5e+3 + $FF + %101 + &17 + #$0D#13 + 'it''s' + &begin;", "Имя|\x7f"});
  const TTokens expected = {{P::tkIdentifier, "x"},  {P::tkSymbol, ":="},         {P::tkNumber, "1"},
                            {P::tkSymbol, ".."},     {P::tkNumber, "5"},          {P::tkSymbol, "+"},
                            {P::tkNumber, "1.5e+3"}, {P::tkSymbol, "+"},          {P::tkNumber, "$FF"},
                            {P::tkSymbol, "+"},      {P::tkNumber, "%101"},       {P::tkSymbol, "+"},
                            {P::tkNumber, "&17"},    {P::tkSymbol, "+"},          {P::tkString, "#$0D"},
                            {P::tkString, "#13"},    {P::tkSymbol, "+"},          {P::tkString, "'it''s'"},
                            {P::tkSymbol, "+"},      {P::tkIdentifier, "&begin"}, {P::tkSymbol, ";"}};
  EXPECT_EQ(tokensOf(lines, 0), expected);
  // The name must end before the bar. The bar and the control character come out as two unknown
  // tokens and not as one.
  EXPECT_EQ(tokensOf(lines, 1), (TTokens{{P::tkIdentifier, "Имя"}, {P::tkUnknown, "|"}, {P::tkUnknown, "\x7f"}}));
}

TEST(PascalHighlighter, SlashCommentRunsFoldAsOne) {
  TSynRPasSyn highlighter(nullptr);
  TSynHighlightedLines lines(highlighter);
  lines.SetText({"// one", "// two", "", "x"});
  EXPECT_EQ(blocksAfter(lines, 0), std::vector<int>{P::cfbtSlashComment});
  EXPECT_EQ(blocksAfter(lines, 1), std::vector<int>{P::cfbtSlashComment});
  EXPECT_EQ(blocksAfter(lines, 2), std::vector<int>{});
  lines.SetText({"// one", "  x"});
  // Code closes the comment block just as an empty line does, even after a single comment line.
  EXPECT_EQ(blocksAfter(lines, 1), std::vector<int>{});
  EXPECT_EQ(kindOfWord(lines, 1, "x"), P::tkIdentifier);
}

TEST(PascalHighlighter, NestedCommentsFollowTheMode) {
  TSynRPasSyn highlighter(nullptr);
  TSynHighlightedLines lines(highlighter);
  lines.SetText({"{ a { b } c } x"});
  // Without nesting the first closing brace ends the comment, so "c" and what follows are scanned
  // as code.
  EXPECT_EQ(tokensOf(lines, 0).front(), std::make_pair(static_cast<int>(P::tkComment), std::string("{ a { b }")));
  lines.SetText({"{$mode objfpc}", "{ a { b } c } x"});
  EXPECT_EQ(highlighter.CompilerMode(), pcmObjFPC);
  EXPECT_EQ(tokensOf(lines, 1), (TTokens{{P::tkComment, "{ a { b } c }"}, {P::tkIdentifier, "x"}}));
  EXPECT_EQ(tokensOf(lines, 0), (TTokens{{P::tkDirective, "{$mode objfpc}"}}));
}

TEST(PascalHighlighter, ClassForwardAndClassOf) {
  TSynRPasSyn highlighter(nullptr);
  TSynHighlightedLines lines(highlighter);
  lines.SetText({"type", "  TA = class;", "  TB = class of TA;", "  TC = class(TA)", "  end;"});
  EXPECT_EQ(blocksAfter(lines, 1), std::vector<int>{P::cfbtVarType});
  EXPECT_EQ(blocksAfter(lines, 2), std::vector<int>{P::cfbtVarType});
  EXPECT_EQ(blocksAfter(lines, 3), (std::vector<int>{P::cfbtVarType, P::cfbtClass}));
  EXPECT_EQ(blocksAfter(lines, 4), std::vector<int>{P::cfbtVarType});
}

TEST(PascalHighlighter, IfThenElseClosedBySemicolon) {
  TSynRPasSyn highlighter(nullptr);
  TSynHighlightedLines lines(highlighter);
  lines.SetText({"begin", "if a then b else c;", "if a then", "  x", "else"});
  const auto nodes = lines.FoldNodes(1);
  std::vector<std::pair<int, bool>> events;  // (type, opens)
  // A node that does not open a block counts as closing one, as those are the two cases expected
  // here.
  for (const TSynFoldNodeInfo& node : nodes) events.emplace_back(node.FoldType, node.FoldAction.Contains(sfaOpen));
  // The if-then block opens and closes twice before the if-else block, which the semicolon closes.
  // Opens and closes balance, so only the "begin" is left after the line.
  const std::vector<std::pair<int, bool>> expected = {{P::cfbtIfThen, true}, {P::cfbtIfThen, false},
                                                      {P::cfbtIfThen, true}, {P::cfbtIfThen, false},
                                                      {P::cfbtIfElse, true}, {P::cfbtIfElse, false}};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(blocksAfter(lines, 1), std::vector<int>{P::cfbtBeginEnd});
  // No semicolon follows the last "else", so its block stays open, while the if-then block before
  // it is closed.
  EXPECT_EQ(blocksAfter(lines, 4), (std::vector<int>{P::cfbtBeginEnd, P::cfbtIfElse}));
}

TEST(PascalHighlighter, ExtendedDialectDifferences) {
  TSynVPasSyn extended(nullptr);
  TSynRPasSyn plain(nullptr);
  TSynHighlightedLines v(extended), r(plain);
  // Both dialects scan the same text. In it "если" runs to its own "конец" and "for" to its own
  // "end", with several statements between them.
  const std::vector<std::string> text = {"begin",
                                         "если a тогда",
                                         "  x; y;",
                                         "иначеесли b тогда",
                                         "  z;",
                                         "иначе",
                                         "  w;",
                                         "конец;",
                                         "for i := 1..10 do",
                                         "  a; b;",
                                         "end;",
                                         "{$mode delphi} elseif method метод vectorcall",
                                         "end."};
  v.SetText(text);
  r.SetText(text);
  // In the extended dialect the semicolons inside the branch do not close it, unlike the one after
  // "else c" in the plain dialect.
  EXPECT_EQ(blocksAfter(v, 2), (std::vector<int>{P::cfbtBeginEnd, P::cfbtIfThen}));
  EXPECT_EQ(blocksAfter(v, 5), (std::vector<int>{P::cfbtBeginEnd, P::cfbtIfThen, P::cfbtIfElse, P::cfbtIfElse}));
  EXPECT_EQ(blocksAfter(v, 7), std::vector<int>{P::cfbtBeginEnd});
  EXPECT_EQ(blocksAfter(v, 9), (std::vector<int>{P::cfbtBeginEnd, P::cfbtForDo}));
  EXPECT_EQ(blocksAfter(v, 10), std::vector<int>{P::cfbtBeginEnd});
  // The extended dialect takes the whole range as one number, whereas the plain one ends the
  // number before the dots. The helper looks for the exact text, so each check also proves the
  // cut.
  EXPECT_EQ(kindOfWord(v, 8, "1..10"), P::tkNumber);
  EXPECT_EQ(kindOfWord(r, 8, "1"), P::tkNumber);
  for (const char* word : {"elseif", "method", "метод"}) {
    EXPECT_EQ(kindOfWord(v, 11, word), P::tkKey) << word;
    EXPECT_EQ(kindOfWord(r, 11, word), P::tkIdentifier) << word;
  }
  EXPECT_EQ(kindOfWord(v, 11, "vectorcall"), P::tkIdentifier);
  // The text holds a directive that asks for another mode, but this dialect keeps its own.
  EXPECT_EQ(extended.CompilerMode(), pcmVP);
  EXPECT_FALSE(extended.NestedComments());
  EXPECT_EQ(extended.DefaultFilter(), "VelkoPascal Files (*.vps)|*.vps");
  EXPECT_EQ(plain.GetLanguageName(), "ObjectPascal");
}

TEST(PascalHighlighter, CaseLabelsAndElse) {
  TSynVPasSyn extended(nullptr);
  TSynHighlightedLines lines(extended);
  lines.SetText({"begin", "case x of", "  1: a;", "  otherwise b;", "else c;", "end;", "end."});
  EXPECT_EQ(blocksAfter(lines, 1), (std::vector<int>{P::cfbtBeginEnd, P::cfbtCase}));
  // This "else" belongs to the case, so it opens no if-else block, and the semicolon after it
  // leaves the case block open until "end".
  EXPECT_EQ(blocksAfter(lines, 4), (std::vector<int>{P::cfbtBeginEnd, P::cfbtCase}));
  EXPECT_EQ(blocksAfter(lines, 5), std::vector<int>{P::cfbtBeginEnd});
  EXPECT_EQ(kindOfWord(lines, 3, "otherwise"), P::tkKey);
  // The case label takes the case-label modifier merged into its attribute.
  lines.Tokens(2);
  // The line has been read once before the colour changes, so the second reading shows that the
  // merged attribute follows the change and is not left over from the first.
  extended.CaseLabelAttri->Background = clYellow;
  const auto tokens = lines.Tokens(2);
  ASSERT_FALSE(tokens.empty());
  // Stays false when the line has no number token, so the test also fails if the label "1" is not
  // found.
  bool merged = false;
  for (const auto& token : tokens)
    if (token.Kind == P::tkNumber) merged = token.Attribute->Background == clYellow;
  EXPECT_TRUE(merged);
}

TEST(PascalHighlighter, DirectiveAndRegionFolds) {
  TSynRPasSyn highlighter(nullptr);
  TSynHighlightedLines lines(highlighter);
  // The region and the conditional overlap, with "$ELSE" inside the region. The last argument of
  // the level calls picks the kind of fold to count, here 3 for the conditional and 2 for the
  // region, so neither disturbs the other.
  lines.SetText({"{$IFDEF A}", "{$region 'x' /fold}", "{$ELSE}", "{$endregion}", "{$ENDIF}", "{$endif}"});
  EXPECT_EQ(highlighter.FoldEndLevel(lines.EndRange(0), 3), 1);
  EXPECT_EQ(highlighter.FoldEndLevel(lines.EndRange(1), 2), 1);
  // "$ELSE" closes the first branch and opens the second on one line. The end level alone, 1
  // before and 1 after, would not show this; the lowest level, 0, does.
  EXPECT_EQ(highlighter.FoldMinLevel(lines.EndRange(2), 3), 0);
  EXPECT_EQ(highlighter.FoldEndLevel(lines.EndRange(2), 3), 1);
  EXPECT_EQ(highlighter.FoldEndLevel(lines.EndRange(4), 3), 0);
  EXPECT_EQ(highlighter.FoldEndLevel(lines.EndRange(5), 3), 0);  // a closer without an opener
  const auto region = lines.FoldNodes(1);
  ASSERT_EQ(region.size(), 1u);
  // The "/fold" in the region line is what asks for the region to start collapsed.
  EXPECT_TRUE(region[0].FoldAction.Contains(sfaDefaultCollapsed));
}

}  // namespace
