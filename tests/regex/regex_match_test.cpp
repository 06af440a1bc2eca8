// Matching: the syntax as the matcher reads it, positions in characters, the
// compile and run-time errors. Expected texts come from the platform's matcher.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/regex/reg_expr.h"
#include "platform/regex/regex_errors.h"
#include "platform/rtl/utf8.h"

namespace {

std::string esc(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += c < ' ' ? "#" + std::to_string(c) : std::string(1, char(c));
  return out;
}

// Every match of the expression over the text, one line each, as the fixture
// lists them: position, length and text of the match and of each group.
std::string allMatches(const std::string& re, const std::string& s) {
  std::string out;
  TRegExpr r(re);
  try {
    if (r.Exec(s)) do {
        std::string line = "  m";
        for (int i = 0; i <= r.SubExprMatchCount(); ++i)
          line +=
              " [" + std::to_string(r.MatchPos(i)) + "," + std::to_string(r.MatchLen(i)) + "," + esc(r.Match(i)) + "]";
        out += line + "\n";
      } while (r.ExecNext());
    out += "/" + esc(re) + "/ on \"" + esc(s) + "\" done\n";
  } catch (const ERegExpr& e) {
    out += "/" + esc(re) + "/ ERR ERegExpr: " + e.Message + " last=" + std::to_string(r.LastError()) + "\n";
  }
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RegexMatch, SyntaxAndErrorsMatchThePlatform) {
  const std::pair<const char*, const char*> cases[] = {
      {"a(b)?c", "xac abc"},
      {"(\\d+)-(\\w+)", "12-ab_3 x 7-y"},
      {"\\s+", "a \tb\nc"},
      {"^\\w+$", "abc\ndef"},
      {"(?m)^\\w+$", "abc\ndef\r\nghi"},
      {"(?m)^", "a\r\nb\rc\n"},
      {"$", "ab\n"},
      {"^", ""},
      {"a.c", "a\nc abc"},
      {"(?-s)a.c", "a\nc abc a\rc"},
      {"(?i)ABC", "xabcABC"},
      {"a+", "aaa"},
      {"(?-g)a+", "aaa"},
      {"(?-g)a+?", "aaa"},
      {"a*", "baac"},
      {"\\bfoo\\b", "foo foobar afoo foo"},
      {"\\Bo", "foo o"},
      {"[\\d\\s]+", "a1 2b"},
      {"[^\\w]+", "ab, cd"},
      {"[\\W]+", "ab, cd"},
      {"(?x) a b # comment", "ab"},
      {"(a)|(b)", "b"},
      {"(a)(?:x)(b)?", "ax"},
      {"\\x41\\t", "A\t"},
      {"a{2,3}", "aaaa"},
      {"(a", "a"},
      {"a)", "a"},
      {"[a", "a"},
      {"*a", "a"},
      {"a**", "a"},
      {"\\", "a"},
      {"a{3,2}", "a"},
      {"[z-a]", "a"},
      {"(?z)", "a"},
      {"\\1(a)", "a"},
      {"", "abc"},
  };
  std::string out;
  for (auto [re, s] : cases) out += allMatches(re, s);
  EXPECT_EQ(out, readFile(VELKO_TEST_DATA "/match_cases.txt"));
}

TEST(RegexMatch, MultiLineAnchorsDoNotSplitTheLinePair) {
  EXPECT_EQ(allMatches("(?m)$", "a\r\nb\nc"),
            "  m [2,0,]\n  m [5,0,]\n  m [7,0,]\n/(?m)$/ on \"a#13#10b#10c\" done\n");
  TRegExpr r("(?m)^b");
  r.SetLineSeparators(";");
  EXPECT_TRUE(r.Exec("a;b"));
  EXPECT_FALSE(r.Exec("a\nb"));
  r.SetExpression("(?-s).");
  EXPECT_FALSE(r.Exec(";"));
  EXPECT_TRUE(r.Exec("\n"));
}

TEST(RegexMatch, ModifiersAndTheirText) {
  TRegExpr r;
  EXPECT_EQ(r.ModifierStr(), "gsr-imx");
  r.SetModifierStr("im-g");
  EXPECT_EQ(r.ModifierStr(), "msri-gx");
  try {
    r.SetModifierStr("iq");
    ADD_FAILURE();
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.Message, "TRegExpr compile: unrecognized modifier (pos 2)");
  }
  EXPECT_EQ(r.ModifierStr(), "msri-gx");
  r.SetModifierStr("-m");
  r.SetExpression("abc");
  EXPECT_TRUE(r.Exec("xABC"));
  r.SetModifierI(false);
  EXPECT_FALSE(r.Exec("xABC"));

  struct Case {
    const char* re;
    const char* text;
    const char* match;
  };
  const Case cases[] = {
      {"(?-g)(a+)(b*)", "aabb", "a"},
      {"(?-g)a{1,3}", "aaa", "a"},
      {"(?-g)a{1,3}?", "aaa", "a"},
      {"(?-g)a+b", "aaab", "aaab"},
      {"(a(?i)b)c", "aBc", "aBc"},
      {"(?i)a(?-i)b", "Ab", "Ab"},
      {"(?i:a)b", "Ab", "Ab"},
      {"a\\yb\\%", "ayb%", "ayb%"},
      {"x{2}", "xxx", "xx"},
      // Modifier r: а-я and А-Я take in ё and Ё; without it they do not.
      {"[а-я]+", "ёлка", "ёлка"},
      {"(?-r)[а-я]+", "ёлка", "лка"},
      {"[А-Я]+", "ЁЖ", "ЁЖ"},
      {"(?i)жук", "ЖУК", "ЖУК"},
  };
  for (const Case& c : cases) {
    TRegExpr m(c.re);
    ASSERT_TRUE(m.Exec(c.text)) << c.re;
    EXPECT_EQ(m.Match(0), c.match) << c.re;
  }
  TRegExpr bad("x{2}y{a}");
  try {
    bad.Exec("xxy");
    ADD_FAILURE();
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.Message, "TRegExpr compile: incorrect {} braces (pos 6)");
    EXPECT_EQ(e.ErrorCode, reIncorrectBraces);
  }
  TRegExpr caseSensitive("(a(?i)b)c");
  EXPECT_FALSE(caseSensitive.Exec("aBC"));
}

TEST(RegexMatch, CharacterSetsComeFromTheMatcher) {
  TRegExpr r("a");
  r.SetSpaceChars("a");
  EXPECT_TRUE(r.Exec("a"));
  r.SetExpression("\\s");
  r.SetSpaceChars("_");
  ASSERT_TRUE(r.Exec("a_"));
  EXPECT_EQ(r.MatchPos(0), 2);
  r.SetExpression("\\w+");
  r.SetWordChars("ab");
  ASSERT_TRUE(r.Exec("xxabcab"));
  EXPECT_EQ(r.MatchPos(0), 3);
  EXPECT_EQ(r.Match(0), "ab");
  r.SetExpression("\\bab\\b");
  ASSERT_TRUE(r.Exec("abab ab"));
  EXPECT_EQ(r.MatchPos(0), 6);
  r.SetWordChars("");
  EXPECT_FALSE(r.Exec("ab"));
  r.SetExpression("[^\\W\\d]+");
  r.SetWordChars("abc123");
  ASSERT_TRUE(r.Exec("x1ab2"));
  EXPECT_EQ(r.Match(0), "ab");
}

TEST(RegexMatch, PositionsCountCharactersAsLengthDoes) {
  TRegExpr r("(ж+)(\\d)");
  ASSERT_TRUE(r.Exec("ёжж1 ж2"));
  EXPECT_EQ(r.MatchPos(0), 2);
  EXPECT_EQ(r.MatchLen(0), 3);
  EXPECT_EQ(r.MatchPos(2), 4);
  ASSERT_TRUE(r.ExecNext());
  EXPECT_EQ(r.MatchPos(1), 6);
  ASSERT_TRUE(r.ExecPos(2));
  EXPECT_EQ(r.Match(0), "жж1");
  EXPECT_TRUE(r.ExecPos(6));
  EXPECT_FALSE(r.ExecPos(8));
  EXPECT_FALSE(r.ExecPos(40));

  // Invalid bytes are one character each and never break matching.
  const std::string broken =
      "a\xff\xfe"
      "ж\xc3"
      "b1";
  ASSERT_TRUE(
      r.Exec("\xff"
             "жж2"));
  EXPECT_EQ(r.MatchPos(0), 2);
  EXPECT_EQ(r.Match(0), "жж2");
  TRegExpr any("(?s).");
  int count = 0;
  std::string pieces;
  if (any.Exec(broken)) do {
      ++count;
      pieces += std::to_string(any.MatchPos(0)) + ":" + std::to_string(any.Match(0).size()) + " ";
    } while (any.ExecNext());
  EXPECT_EQ(count, 7);
  EXPECT_EQ(pieces, "1:1 2:1 3:1 4:2 5:1 6:1 7:1 ");
  // Overlong forms, surrogates, codes past U+10FFFF and cut sequences are bytes of their own.
  for (const char* bad :
       {"\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\xaf", "\xe2\x82", "ok\xf0\x9f\x98"}) {
    int n = 0;
    if (any.Exec(bad)) do
        ++n;
      while (any.ExecNext());
    EXPECT_EQ(std::size_t(n), UTF8Length(bad)) << esc(bad);
  }
  TRegExpr raw("\xfe.");
  ASSERT_TRUE(raw.Exec(broken));
  EXPECT_EQ(raw.Match(0),
            "\xfe"
            "ж");
  EXPECT_EQ(raw.MatchPos(0), 3);
}

TEST(RegexMatch, ExecStatesAndTheirErrors) {
  TRegExpr r("(a)(b)?");
  EXPECT_EQ(r.MatchPos(0), -1);
  EXPECT_EQ(r.SubExprMatchCount(), -1);
  try {
    r.ExecNext();
    ADD_FAILURE();
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.Message, "TRegExpr exec: ExecNext without Exec(Pos)");
    EXPECT_EQ(r.LastError(), reExecNextWithoutExec);
    EXPECT_EQ(r.LastError(), 0);
  }
  r.SetInputString("abc");
  try {
    r.ExecPos(0);
    ADD_FAILURE();
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.Message, "TRegExpr exec: offset must be >0");
    EXPECT_EQ(e.ErrorCode, reOffsetMustBePositive);
  }
  ASSERT_TRUE(r.Exec("xa"));
  EXPECT_EQ(r.SubExprMatchCount(), 2);
  EXPECT_EQ(r.MatchPos(2), -1);
  EXPECT_EQ(r.MatchPos(3), -1);
  EXPECT_EQ(r.Match(3), "");
  EXPECT_FALSE(r.Exec("zz"));
  EXPECT_EQ(r.SubExprMatchCount(), -1);
  EXPECT_FALSE(r.ExecNext());

  TRegExpr bad("[z-a]");
  try {
    bad.Compile();
    ADD_FAILURE();
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.ErrorCode, reInvalidRange);
    EXPECT_EQ(e.CompilerErrorPos, 3);
    EXPECT_EQ(bad.CompilerErrorPos(), 3);
  }
  TRegExpr unknown("(?<=a+)b");
  try {
    unknown.Compile();
    ADD_FAILURE();
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.ErrorCode, reCompileOther);
    EXPECT_NE(e.Message.find("lookbehind"), std::string::npos) << e.Message;
  }
}

TEST(RegexMatch, RunawayBacktrackingIsAnErrorNotANoMatch) {
  TRegExpr r("(a+)+$");
  try {
    r.Exec(std::string(40, 'a') + "b");
    ADD_FAILURE() << "no error";
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.ErrorCode, reMatchLimit);
    EXPECT_EQ(e.Message.rfind("TRegExpr exec: match limit exceeded", 0), 0u) << e.Message;
  }
  EXPECT_TRUE(r.Exec("aaa"));
}

TEST(RegexMatch, DumpShowsTheCompiledProgram) {
  TRegExpr r("a\\d");
  EXPECT_EQ(r.Dump().rfind("Expression: a\\d\nModifiers: gsr-imx\nProgram: ", 0), 0u);
  EXPECT_NE(r.Dump().find("Subexpressions: 0"), std::string::npos);
}

}  // namespace
