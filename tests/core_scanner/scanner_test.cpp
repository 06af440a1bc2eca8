/*
 * Checks how the scanner splits script text into tokens and how the token list serves them to a
 * reader. Tables of short inputs are rendered as "code:text" and compared, each scanned once in
 * full and once on demand through the cursor, which must agree in tokens and positions. Further
 * tests cover positions, hashes, malformed literals and literal values. The last groups cover the
 * list itself: cursor limits, releasing tokens already read, scanning as the cursor moves, and a
 * list that outlives its scanner.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/scanner.h"
#include "platform/rtl/ident_hash.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// Scans everything before returning; the parser is a local, so the list must be complete without
// it.
std::unique_ptr<TTokensList> scan(std::string_view text, TZoLanguage lang = slPascal, bool russian = false) {
  TVpParser p(russian, lang);
  p.SetText(text);
  return p.Tokenize();
}

// Tokens as "code:text", blank separated; the end token shows as "0:".
// The same text scanned as a reader asks for its tokens.
std::unique_ptr<TTokensList> scanOnDemand(std::string_view text, TZoLanguage lang = slPascal, bool russian = false) {
  // The parser moves into the list, because tokens are still scanned from it after this function
  // returns.
  auto p = std::make_unique<TVpParser>(russian, lang);
  p->SetText(text);
  return TTokensList::OnDemand(std::move(p));
}

// Count() of an on-demand list covers only the tokens scanned so far, so such a list has to be
// read to its end before its rendering is complete.
std::string render(const TTokensList& l) {
  std::string s;
  for (std::int32_t i = 0; i < l.Count(); ++i) {
    const TTokenRec& t = l.Get(i);
    if (!s.empty()) s += ' ';
    s += std::to_string(t.Code) + ":" + t.Text;
  }
  return s;
}

// Lines and columns are printed as stored, both counted from 0.
std::string positions(const TTokensList& l) {
  std::string s;
  for (std::int32_t i = 0; i < l.Count(); ++i) {
    const TTokenRec& t = l.Get(i);
    if (!s.empty()) s += ' ';
    s += std::to_string(t.Line) + "," + std::to_string(t.Col);
  }
  return s;
}

struct Case {
  const char* text;
  TZoLanguage lang;
  bool russian;
  const char* tokens;
};

class TokenTable : public ::testing::TestWithParam<Case> {};

TEST_P(TokenTable, GivesTheTokens) {
  const Case& c = GetParam();
  EXPECT_EQ(render(*scan(c.text, c.lang, c.russian)), c.tokens) << "input: " << c.text;
  // Read on with the cursor, as the parser reads: the same tokens, the same
  // positions.
  auto whole = scan(c.text, c.lang, c.russian);
  // The loop below asks Count() first, because an empty text gives a list with no tokens at all,
  // on which Current() throws.
  auto lazy = scanOnDemand(c.text, c.lang, c.russian);
  while (lazy->Count() > 0 && lazy->Current().Code != tcEOF) lazy->Next();
  EXPECT_EQ(render(*lazy), c.tokens) << "input: " << c.text;
  // The table holds no positions, so the full scan supplies the ones expected.
  EXPECT_EQ(positions(*lazy), positions(*whole)) << "input: " << c.text;
}

// The dialect decides how signs group. In slPascal x:=1 holds the single token 10, while slPPlus
// reads ':' as 5 and gives 10 to the '='. There '==' is one token 15, whereas slPascal gives 15 to
// each '='. A character that fits no token becomes code 105 with its own text, and a multi-byte
// one stays whole, as C2 A7 does.
INSTANTIATE_TEST_SUITE_P(
    Dialects, TokenTable,
    ::testing::Values(
        Case{"x:=1", slPascal, false, "1:x 10::= 25:1 0:"}, Case{"x:=1", slPPlus, false, "1:x 5:: 10:= 25:1 0:"},
        Case{"a==b", slPPlus, false, "1:a 15:== 1:b 0:"}, Case{"a==b", slPascal, false, "1:a 15:= 15:= 1:b 0:"},
        Case{"a<=b>=c<>d", slPascal, false, "1:a 20:<= 1:b 18:>= 1:c 16:<> 1:d 0:"},
        Case{"a<=b>=c<>d", slPPlus, false, "1:a 20:<= 1:b 18:>= 1:c 16:<> 1:d 0:"},
        Case{"i++ j-- k+=1 l-=2", slPPlus, false, "1:i 11:++ 1:j 12:-- 1:k 13:+= 25:1 1:l 14:-= 25:2 0:"},
        Case{"a<<2>>b shl c SHR d", slPascal, false, "1:a 58:<< 25:2 59:>> 1:b 58:shl 1:c 59:SHR 1:d 0:"},
        Case{";,.:()[]+-/*@^< >", slPascal, false,
             "2:; 3:, 4:. 5:: 6:( 7:) 8:[ 9:] 21:+ 22:- 23:/ 24:* 30:@ 31:^ 19:< 17:> 0:"},
        Case{"! & % ? ~ \" \\ | }", slPascal, false, "105:! 105:& 105:% 105:? 105:~ 105:\" 105:\\ 105:| 105:} 0:"},
        Case{"\tx", slPascal, false, "105:\t 1:x 0:"},
        Case{"a\xC2\xA7"
             "b \xE2\x82\xAC",
             slPascal, false, "1:a 105:\xC2\xA7 1:b 105:\xE2\x82\xAC 0:"}));

// Case does not matter for keywords, but the token keeps the spelling it was written in. Russian
// spellings count only when the flag is set: начало is 35 with it and the plain identifier 1
// without.
INSTANTIATE_TEST_SUITE_P(Keywords, TokenTable,
                         ::testing::Values(Case{"BEGIN Begin begin", slPascal, false, "35:BEGIN 35:Begin 35:begin 0:"},
                                           Case{"Начало начало", slPascal, true, "35:Начало 35:начало 0:"},
                                           Case{"начало", slPascal, false, "1:начало 0:"},
                                           Case{"вместе_с ИЛИ естьв", slPPlus, true, "70:вместе_с 51:ИЛИ 47:естьв 0:"},
                                           // Words that look like keywords but are not.
                                           Case{"string chr ord label строка метка возвр и_или", slPascal, true,
                                                "1:string 1:chr 1:ord 1:label 1:строка 1:метка 1:возвр 1:и_или 0:"},
                                           // Keywords without a Russian spelling stay English-only.
                                           Case{"xor property out", slPascal, true, "71:xor 80:property 101:out 0:"},
                                           Case{"nil пусто true правда false ложь", slPascal, true,
                                                "102:nil 102:пусто 104:true 104:правда 103:false 103:ложь 0:"},
                                           Case{"a$b _x1 x1$", slPascal, false, "1:a$b 1:_x1 1:x1$ 0:"},
                                           // A letter whose lower case is ASCII is still no English keyword.
                                           Case{"brea\xE2\x84\xAA", slPascal, false, "1:brea\xE2\x84\xAA 0:"}));

// Whole numbers are 25, those with a fraction or an exponent 26. A dot joins a number only before
// a digit, so 1..10 gives 25, 32, 25 and "2." gives 25, 4. An e is taken even without digits after
// it: 1else splits into 1e and lse. One byte in quotes is 28, none or several 27, which is why 'я'
// with its two bytes is 27. A character code keeps its low byte: #321 is 321 - 256 = 65, the
// letter A.
INSTANTIATE_TEST_SUITE_P(
    Literals, TokenTable,
    ::testing::Values(Case{"1..10", slPascal, false, "25:1 32:.. 25:10 0:"},
                      Case{"1.5e-3 2E+4 3e7", slPascal, false, "26:1.5e-3 26:2E+4 26:3e7 0:"},
                      Case{"2. x", slPascal, false, "25:2 4:. 1:x 0:"},
                      Case{"1.2.3 1e", slPascal, false, "26:1.2.3 26:1e 0:"},
                      Case{"1else", slPascal, false, "26:1e 1:lse 0:"},
                      Case{"$ $1F $ffz", slPascal, false, "25:$ 25:$1F 25:$ff 1:z 0:"},
                      Case{"'it''s' 'A' '' ''''", slPascal, false, "27:it's 28:A 27: 28:' 0:"},
                      Case{"'я'", slPascal, false, "27:я 0:"}, Case{"'abc\nx", slPascal, false, "27:ab 1:x 0:"},
                      Case{"'abя\r\n", slPascal, false, "27:ab 0:"},
                      Case{"Name: String = ')", slPascal, false, "1:Name 5:: 1:String 15:= 27: 0:"},
                      Case{"#13#10", slPascal, false, "28:\r 28:\n 0:"},
                      Case{"#65#200", slPascal, false, "28:A 28:\xC8 0:"}, Case{"#321", slPascal, false, "28:A 0:"},
                      Case{"#$0D", slPascal, false, "105: 25:$0D 0:"}));

// Comments do not nest: in "{ a { b } c }" the first } closes the comment and leaves c and a stray
// }. In "(*)*)" the star of the opening does not also serve the closing. An empty text has no
// tokens, while one of blanks or comments still has the end token.
INSTANTIATE_TEST_SUITE_P(BlanksAndComments, TokenTable,
                         ::testing::Values(Case{"", slPascal, false, ""},
                                           Case{"  \b{c}(* d *)// e\r\n", slPascal, false, "0:"},
                                           Case{"a{ never closed", slPascal, false, "1:a 0:"},
                                           Case{"a(* never closed", slPascal, false, "1:a 0:"},
                                           Case{"{ a { b } c }", slPascal, false, "1:c 105:} 0:"},
                                           Case{"(*)*) x", slPascal, false, "1:x 0:"},
                                           Case{"a//b\nc", slPascal, false, "1:a 1:c 0:"},
                                           Case{"(a)", slPascal, false, "6:( 1:a 7:) 0:"}));

TEST(Scanner, EmbeddedNulEndsTheText) {
  // The length is given because a string built from the literal alone would stop at the NUL; the
  // five characters are a, blank, NUL, blank, b.
  const std::string text("a \0 b", 5);
  EXPECT_EQ(render(*scan(text)), "1:a 0:");
}

TEST(Scanner, LinesAndColumns) {
  // CR LF counts one line; CR alone none.
  EXPECT_EQ(positions(*scan("a\r\nb")), "0,0 1,0 1,1");
  // Each CR takes up a column, so b is at 2 and c at 4.
  EXPECT_EQ(positions(*scan("a\rb\rc")), "0,0 0,2 0,4 0,5");
  // After a comment that spans lines, columns count from the line's start.
  EXPECT_EQ(positions(*scan("{ a\nb } x")), "1,4 1,5");
  // Columns count characters, not bytes; a tab is one character.
  EXPECT_EQ(positions(*scan("ёж := 'щ';\n\tx")), "0,0 0,3 0,6 0,9 1,0 1,1 1,2");
  // An invalid byte counts as one character.
  EXPECT_EQ(positions(*scan("\xD0 x")), "0,0 0,2 0,3");
  // A character code's column is that of its first digit.
  EXPECT_EQ(positions(*scan(" #65")), "0,2 0,4");
}

TEST(Scanner, WordsCarryTheHashOfTheirLowerCase) {
  auto l = scan("Привет BEGIN 12 'x'", slPascal, false);
  // The lower-casing covers Cyrillic too, so Привет hashes like привет.
  EXPECT_EQ(l->Get(0).Hash, NameHash("привет"));
  EXPECT_EQ(l->Get(1).Hash, NameHash("begin"));
  // Numbers and strings are not names and carry a hash of 0.
  EXPECT_EQ(l->Get(2).Hash, 0u);
  EXPECT_EQ(l->Get(3).Hash, 0u);
}

TEST(Scanner, MalformedLiteralsAreProblemsAtTheirTokens) {
  auto l = scan("x 1.2.3 1e $ 99999999999999999999 $1FFFFFFFFFFFFFFFF #99999999999 1e999 ok");
  // Malformed literals stay in the list as tokens, so the scan goes on to "ok" and the indices do
  // not shift.
  EXPECT_EQ(render(*l),
            "1:x 26:1.2.3 26:1e 25:$ 25:99999999999999999999 25:$1FFFFFFFFFFFFFFFF 28: 26:1e999 "
            "1:ok 0:");
  std::string problems;
  for (const TScanProblem& p : l->Problems)
    problems += std::to_string(p.Index) + "/" + std::to_string(p.Code) + "/" + p.Param + ";";
  // Each entry reads index/code/parameter, with the index pointing at the token: 1.2.3 is token 1
  // and "ok", token 8, has no entry. A character code too large gets code 4, the bad numbers code
  // 38.
  EXPECT_EQ(problems,
            "1/38/Ошибочное число '1.2.3';2/38/Ошибочное число '1e';3/38/Ошибочное число '$';"
            "4/38/Ошибочное число '99999999999999999999';"
            "5/38/Ошибочное число '$1FFFFFFFFFFFFFFFF';6/4/#99999999999;"
            "7/38/Ошибочное число '1e999';");
  // The largest values that still fit are no problems: the top of a signed 64-bit integer, sixteen
  // hex digits, and 2147483647 as a character code. A real too small for a double is none either.
  EXPECT_TRUE(scan("9223372036854775807 $FFFFFFFFFFFFFFFF #2147483647 1e-999")->Problems.empty());
}

TEST(LiteralValues, IntegersAndReals) {
  std::int64_t i = 1;
  EXPECT_TRUE(TryIntLiteral("9223372036854775807", i));
  EXPECT_EQ(i, INT64_MAX);
  // Sixteen F digits set all 64 bits, which read as the signed value -1.
  EXPECT_TRUE(TryIntLiteral("$FFFFFFFFFFFFFFFF", i));
  EXPECT_EQ(i, -1);
  EXPECT_TRUE(TryIntLiteral("$ff", i));
  EXPECT_EQ(i, 255);
  // One more than INT64_MAX fails in decimal notation, although hex digits may fill the sign bit.
  EXPECT_FALSE(TryIntLiteral("9223372036854775808", i));
  // A sign is not part of a literal.
  EXPECT_FALSE(TryIntLiteral("-1", i));
  EXPECT_FALSE(TryIntLiteral("", i));
  double d = 1;
  EXPECT_TRUE(TryRealLiteral("1.5e-3", d));
  EXPECT_DOUBLE_EQ(d, 0.0015);
  // This is 1e-405, below the smallest double, and it succeeds as 0.
  EXPECT_TRUE(TryRealLiteral("0.00001e-400", d));
  EXPECT_EQ(d, 0.0);
  // The size of the value decides, not the exponent alone: 100000e304 is 1e309, and a double ends
  // near 1.8e308.
  EXPECT_FALSE(TryRealLiteral("100000e304", d));
  EXPECT_FALSE(TryRealLiteral("1e+", d));
  EXPECT_FALSE(TryRealLiteral(".5", d));
  EXPECT_FALSE(TryRealLiteral("1.", d));
}

TEST(TokensList, CursorAndBounds) {
  auto l = scan("a b");
  // Two words and the end token.
  ASSERT_EQ(l->Count(), 3);
  // On the first token Prev leaves the cursor where it is.
  l->Prev();
  EXPECT_EQ(l->Index, 0);
  EXPECT_EQ(l->PeekNext().Text, "b");
  l->Next();
  l->Next();
  l->Next();
  // Three steps from index 0 would reach 3, but the cursor stops on the end token at 2.
  EXPECT_EQ(l->Index, 2);
  EXPECT_EQ(l->Current().Code, tcEOF);
  try {
    l->PeekNext();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Index out of bounds. 3");
  }
  auto empty = scan("");
  EXPECT_EQ(empty->Count(), 0);
  EXPECT_THROW(empty->Current(), Exception);
  // Add returns the index of the new token, 0 in an empty list.
  EXPECT_EQ(empty->Add("z", tcIdentifier, 1, 2, 3), 0);
  empty->Clear();
  EXPECT_EQ(empty->Count(), 0);
}

TEST(TokensList, ReleasedTokensKeepTheIndicesOfTheOthers) {
  auto l = scan("a b c d");
  l->Index = 2;
  l->Release(l->Index);
  // Released tokens still count, four words and the end token, so indices noted earlier stay valid
  // for what is kept.
  EXPECT_EQ(l->Count(), 5);
  EXPECT_EQ(l->Current().Text, "c");
  EXPECT_EQ(l->PeekNext().Text, "d");
  EXPECT_THROW(l->Get(1), Exception);
  // The new token's index follows from the full count of 5, not from the three tokens still held.
  EXPECT_EQ(l->Add("e", tcIdentifier, 0, 0, 0), 5);
  EXPECT_EQ(l->Get(5).Text, "e");
  l->Release(99);  // past the end: all of them
  EXPECT_EQ(l->Count(), 6);
  EXPECT_THROW(l->Get(5), Exception);
}

TEST(TokensList, ReleasingAcrossBlocksKeepsEveryTokenAfterTheCut) {
  // A text of thousands of tokens, released in steps that fall inside blocks
  // and on their edges, as the parser releases a long program's.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "w" + std::to_string(i) + " ";
  auto l = scan(text);
  ASSERT_EQ(l->Count(), 3001);
  for (std::int32_t cut : {0, 511, 512, 1000, 1024, 2998}) {
    l->Release(cut);
    // A cut at 0 releases nothing, so there is no earlier index to try.
    if (cut > 0) {
      EXPECT_THROW(l->Get(cut - 1), Exception) << cut;
    }
    // The first token kept, the one after it and the last word must all be reachable after each
    // cut.
    for (std::int32_t i : {cut, cut + 1, 2999}) {
      EXPECT_EQ(l->Get(i).Text, "w" + std::to_string(i)) << cut << " " << i;
    }
  }
  EXPECT_EQ(l->Get(3000).Code, tcEOF);
  EXPECT_EQ(l->Add("x", tcIdentifier, 0, 0, 0), 3001);
  EXPECT_EQ(l->Get(3001).Text, "x");
}

TEST(TokensList, ScannedOnDemandAsTheCursorMovesAndReleases) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "w" + std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
  auto l = scanOnDemand(text);
  EXPECT_EQ(l->Count(), 1);  // the first token only, so an empty text differs from one of comments
  EXPECT_EQ(scanOnDemand("")->Count(), 0);
  EXPECT_EQ(render(*scanOnDemand("{ x }")), "0:");
  // A token held while the list grows keeps its place.
  const TTokenRec& first = l->Current();
  EXPECT_EQ(l->PeekNext().Text, "w1");
  for (int i = 0; i < 1500; ++i) l->Next();
  EXPECT_EQ(first.Text, "w0");
  EXPECT_EQ(l->Current().Text, "w1500");
  // A line ends after every seventh word from w0 on: w0, w7 up to w1498 are 215 breaks before
  // w1500, and 1500 / 7 + 1 = 215.
  EXPECT_EQ(l->Current().Line, 1500 / 7 + 1);
  l->Release(l->Index);
  EXPECT_THROW(l->Get(1023), Exception);
  // Backtracking within what is kept, then on to the end, where the cursor stays.
  const std::int32_t at = l->Index;
  for (int i = 0; i < 600; ++i) l->Next();
  // The cursor may be set back to an index not yet released; the 600 tokens scanned meanwhile stay
  // in the list.
  l->Index = at;
  EXPECT_EQ(l->Current().Text, "w1500");
  EXPECT_EQ(l->Get(2999).Text, "w2999");
  for (int i = 0; i < 2000; ++i) l->Next();
  // From 1500 another 2000 steps would lead to 3500, but the cursor halts at the end token, index
  // 3000.
  EXPECT_EQ(l->Index, 3000);
  EXPECT_EQ(l->Current().Code, tcEOF);
  EXPECT_THROW(l->PeekNext(), Exception);
  // A copy of a list still being scanned has every token.
  auto partly = scanOnDemand("a b c");
  EXPECT_EQ(render(TTokensList(*partly)), "1:a 1:b 1:c 0:");
}

TEST(Scanner, FindsProblemsWithoutKeepingTokensAndStartsOver) {
  for (const char* bad : {"x := 1e;", "s := #99999999999;", "a\n{ c }\n $ b"}) {
    TVpParser p(false, slPascal);
    p.SetText(bad);
    EXPECT_TRUE(p.HasProblems()) << bad;
    // HasProblems has already run through the text, so equal tokens show that Tokenize starts
    // again from the beginning.
    EXPECT_EQ(render(*p.Tokenize()), render(*scan(bad))) << bad;
  }
  TVpParser p(false, slPascal);
  // What looks malformed inside a string or a comment is no literal and must not be reported.
  p.SetText("x := '1e' { 1e } // #99999999999\n 1.5");
  EXPECT_FALSE(p.HasProblems());
  EXPECT_EQ(p.Tokenize()->Get(3).Line, 1);
}

TEST(Scanner, TokenListOutlivesTheScanner) {
  // Declared outside the block, so that the parser is gone before the list is read.
  std::unique_ptr<TTokensList> l;
  {
    TVpParser p(false, slPascal);
    p.SetText("a");
    l = p.Tokenize();
  }
  EXPECT_EQ(render(*l), "1:a 0:");
}

}  // namespace
