// Texts made from matches: Substitute, Replace, Split and the global routines.
#include <gtest/gtest.h>

#include "platform/classes/string_list.h"
#include "platform/regex/reg_expr.h"
#include "platform/regex/regex_routines.h"

namespace {

TEST(RegexText, SubstituteTemplates) {
  TRegExpr r("(\\w+)@(\\w+)");
  ASSERT_TRUE(r.Exec("mail joe@host now"));
  EXPECT_EQ(r.Substitute("[$0|$&|$1|$2|${1}x|$1x|$3|\\$1|\\\\|\\n|\\t|$$|$]"),
            "[joe@host|joe@host|joe|host|joex|joex|$|$1|\\|\n|\t|$$|$]");
  EXPECT_EQ(r.Substitute("a\\nb\\r\\x41\\u$1\\U$1\\L$2"), "a\nb\rAJoeJOEhost");
  EXPECT_EQ(r.Substitute("${x}|$a|${"), "${x}|$a|${");
  TRegExpr miss("q");
  miss.Exec("abc");
  EXPECT_EQ(miss.Substitute("[$0]"), "[]");
  TRegExpr cyr("(ж\\w*)");
  cyr.SetWordChars("жук");
  ASSERT_TRUE(cyr.Exec("жук"));
  EXPECT_EQ(cyr.Substitute("\\u$1 \\U$1"), "Жук ЖУК");
}

TEST(RegexText, ReplaceAndSplit) {
  TRegExpr r("(\\w+)@(\\w+)");
  EXPECT_EQ(r.Replace("joe@host, ann@site", "<$2:$1>", true), "<host:joe>, <site:ann>");
  EXPECT_EQ(r.Replace("joe@host, ann@site", "<$2:$1>", false), "<$2:$1>, <$2:$1>");
  EXPECT_EQ(ReplaceRegExpr("a", "banana", "o", false), "bonono");
  EXPECT_EQ(ReplaceRegExpr("x*", "abc", "-", false), "-a-b-c-");
  EXPECT_EQ(ReplaceRegExpr("(a)(n)?", "banana", "[$2$1]", true), "b[na][na][a]");
  EXPECT_EQ(ReplaceRegExpr("ж", "\xffжa", "-"), "\xff-a");

  struct Case {
    const char* re;
    const char* text;
    const char* pieces;
  };
  const Case cases[] = {
      {"\\s*,\\s*", "a , b,c,,d,", "a,b,c,,d,"},
      {",", ",a,", ",a,"},
      {"x*", "abc", ",a,b,c,"},
      {",", "", "\"\""},
  };
  for (const Case& c : cases) {
    TStringList list;
    TRegExpr s(c.re);
    s.Split(c.text, &list);
    EXPECT_EQ(list.CommaText(), c.pieces) << c.re << " on " << c.text;
  }
  TStringList kept;
  kept.Add("keep");
  TRegExpr comma(",");
  comma.Split("a,b", &kept);
  EXPECT_EQ(kept.CommaText(), "keep,a,b");
  SplitRegExpr("\\d", "a1b2c", &kept);
  EXPECT_EQ(kept.CommaText(), "a,b,c");
  EXPECT_TRUE(ExecRegExpr("^\\d+$", "123"));
  EXPECT_FALSE(ExecRegExpr("^\\d+$", "12a"));
  EXPECT_THROW(ExecRegExpr("(", "a"), ERegExpr);
}

TEST(RegexText, SubExpressionsListGroupsWithTheirPlaces) {
  struct Case {
    const char* re;
    bool extended;
    long result;
    const char* list;
  };
  const Case cases[] = {
      {"(a(b)c)(?:d)(e)", false, 0, "(a(b)c)(?:d)(e),a(b)c,b,e"},
      {"(a)", false, 0, "a"},
      {"(a", false, -1, "(a"},
      {"a)", false, 2, "a)"},
      {"[(]x(y)", false, 0, "[(]x(y),y"},
      {"\\(x(y)", true, 0, "\\(x(y),y"},
      {"(?i)(y)", true, 0, "(?i)(y),y"},
      {"(y)#(z)", true, 0, "(y)#(z),y"},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.Add("old");
    EXPECT_EQ(RegExprSubExpressions(c.re, &list, c.extended), c.result) << c.re;
    EXPECT_EQ(list.CommaText(), c.list) << c.re;
  }
  TStringList list;
  RegExprSubExpressions("(a(b)c)(?:d)(e)", &list);
  const std::uintptr_t places[] = {983041, 458753, 196611, 196621};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.GetObject(i)), places[i]) << i;
}

}  // namespace
