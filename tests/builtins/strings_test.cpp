/*
 * Checks the script string routines on UTF-8 texts where bytes, characters and UTF-16 units give
 * different numbers. Length and Copy count characters, AnsiStrLength, AnsiPos and SetLength count
 * bytes, and Pos counts UTF-16 units. For routines with var parameters the test passes a vector of
 * arguments and reads the changed value back from it.
 */
#include <gtest/gtest.h>

#include "tests/builtins/call_routine.h"

namespace {

const Variant kHello("Привет");

TEST(Strings, CharactersBytesAndUtf16Positions) {
  EXPECT_EQ(CallRoutine("Length", {kHello}).toInt32(), 6);
  EXPECT_EQ(CallRoutine("AnsiStrLength", {kHello}).toInt32(), 12);
  EXPECT_EQ(CallRoutine("Copy", {kHello, Variant(2), Variant(3)}).toString(), "рив");
  EXPECT_EQ(CallRoutine("Copy", {kHello, Variant(6), Variant(9)}).toString(), "т");
  EXPECT_EQ(CallRoutine("Copy", {kHello, Variant(9), Variant(1)}).toString(), "");
  // The third letter starts after two letters of two bytes, at byte 5, while Pos below gives 3.
  EXPECT_EQ(CallRoutine("AnsiPos", {Variant("и"), kHello}).toInt32(), 5);
  EXPECT_EQ(CallRoutine("Pos", {Variant("и"), kHello}).toInt32(), 3);
  EXPECT_EQ(CallRoutine("Pos", {Variant("x"), kHello}).toInt32(), 0);
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  EXPECT_EQ(CallRoutine("Pos", {Variant("b"), Variant("\xF0\x9F\x98\x80"
                                                      "b")})
                .toInt32(),
            3);  // after a surrogate pair
}

// Pos answers UTF-16 positions whatever the texts hold: four-byte characters
// count twice, an invalid byte widens to the character of its value (so it
// matches that character written properly), other values are searched as text.
TEST(Strings, PosCountsUtf16UnitsForEveryText) {
  struct Case {
    Variant Sub, Text;
    int Expected;
  };
  // Two four-byte characters take units 1 to 4, which puts c at 5. The lone FF counts as one unit,
  // so b comes third in its text.
  const Case cases[] = {
      {Variant(""), kHello, 0},
      {Variant("\xF0\x9F\x98\x80"), Variant("a\xF0\x9F\x98\x80"), 2},
      {Variant("c"),
       Variant("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
               "c"),
       5},
      {Variant("\xE9"), Variant("caf\xC3\xA9"), 4},  // a lone byte E9 is é widened
      {Variant("b"),
       Variant("a\xFF"
               "b"),
       3},
      {Variant("\xFF"), Variant("\xC3\xBF"), 1},
      {Variant(2), Variant(1234), 2},
      {Variant("ет"), kHello, 5},
      // One ASCII character: before and after texts that are not ASCII.
      {Variant(";"),
       Variant("ab;\xFF"
               "\xD0\x9F"),
       3},
      {Variant(";"),
       Variant("\xD0\x9F\xFF;"
               ";"),
       3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallRoutine("Pos", {c.Sub, c.Text}).toInt32(), c.Expected)
        << c.Sub.toString() << " in " << c.Text.toString();
}

// Plain ASCII texts take a shorter path: the same answers at the edges.
TEST(Strings, CopyAndPosOnAsciiTexts) {
  struct Case {
    int From, Count;
    const char* Expected;
  };
  // A start below 1 is moved to 1 without shortening the count, so -5 and 2 still give two
  // characters; a count past the end is cut, and a start past it gives nothing.
  const Case copies[] = {{2, 3, "tem"}, {-5, 2, "it"}, {0, 2, "it"}, {9, 5, ";"},          {8, 5, "4;"},
                         {11, 1, ""},   {3, 0, ""},    {3, -1, ""},  {1, 100, "item1234;"}};
  for (const Case& c : copies)
    EXPECT_EQ(CallRoutine("Copy", {Variant("item1234;"), Variant(c.From), Variant(c.Count)}).toString(), c.Expected)
        << c.From << "," << c.Count;
  EXPECT_EQ(CallRoutine("Pos", {Variant(";"), Variant("item1234;")}).toInt32(), 9);
  EXPECT_EQ(CallRoutine("Pos", {Variant("item"), Variant("item1234;")}).toInt32(), 1);
  // The part 234; matches at the end, then the text runs out before the 5; a search must not read
  // on past it.
  EXPECT_EQ(CallRoutine("Pos", {Variant("234;5"), Variant("item1234;")}).toInt32(), 0);
  EXPECT_EQ(CallRoutine("Pos", {Variant("item1234;!"), Variant("item1234;")}).toInt32(), 0);
}

TEST(Strings, VarParametersComeBack) {
  std::vector<Variant> args{kHello, Variant(2), Variant(3)};
  CallRoutine("Delete", args);
  EXPECT_EQ(args[0].toString(), "Пет");
  args = {Variant("ab"), kHello, Variant(3)};
  CallRoutine("Insert", args);
  EXPECT_EQ(args[1].toString(), "Прabивет");
  // Ж is the two bytes D0 96; a length of 1 keeps the first and leaves half a letter.
  args = {Variant("Ж"), Variant(1)};
  CallRoutine("SetLength", args);
  EXPECT_EQ(args[0].toString(), "\xD0");
  args = {Variant("abcd"), Variant(2), Variant(2)};
  CallRoutine("AnsiDelete", args);
  EXPECT_EQ(args[0].toString(), "ad");
  args = {Variant("X"), Variant("abc"), Variant(10)};
  CallRoutine("AnsiInsert", args);
  EXPECT_EQ(args[1].toString(), "abcX");
}

TEST(Strings, RemoveCharRemovesWhatDeletionsBringTogether) {
  // Removing the inner ab joins the outer a and b into a new ab, which has to go too.
  std::vector<Variant> args{Variant("aabb"), Variant("ab")};
  CallRoutine("RemoveChar", args);
  EXPECT_EQ(args[0].toString(), "");
  args = {Variant("ёжик ёж"), Variant("ёж")};
  CallRoutine("RemoveChar", args);
  EXPECT_EQ(args[0].toString(), "ик ");
  args = {Variant(5), Variant("")};  // an empty C leaves S as it was, unconverted
  CallRoutine("RemoveChar", args);
  EXPECT_EQ(args[0].type(), varInteger);
}

TEST(Strings, CaseAndComparison) {
  EXPECT_EQ(CallRoutine("Uppercase", {Variant("ёжик")}).toString(), "ЁЖИК");
  EXPECT_EQ(CallRoutine("AnsiLowercase", {Variant("ЁЖИК")}).toString(), "ёжик");
  // SameText keeps П and п apart though it ignores Latin case; CompareText below treats them as
  // equal.
  EXPECT_FALSE(CallRoutine("SameText", {kHello, Variant("привет")}).toBool());
  EXPECT_TRUE(CallRoutine("SameText", {Variant("Hello"), Variant("hELLO")}).toBool());
  EXPECT_EQ(CallRoutine("CompareText", {kHello, Variant("привет")}).toInt32(), 0);
  // By raw bytes а, D0 B0, would come after Б, D0 91; the order has to be that of the alphabet.
  EXPECT_LT(CallRoutine("CompareText", {Variant("а"), Variant("Б")}).toInt32(), 0);
  EXPECT_EQ(CallRoutine("Trim", {Variant("\t ж \r\n")}).toString(), "ж");
}

TEST(Strings, CharacterClassesAndDelimiters) {
  struct Case {
    const char* Text;
    bool Digit, Letter, Symbol;
  };
  // The classes overlap: Ё is both letter and symbol, and a blank counts as a letter.
  for (const Case& c : {Case{"", false, false, false}, Case{" ", false, true, false}, Case{"z", false, true, false},
                        Case{"Ё", false, true, true}, Case{"я", false, true, false}, Case{"7", true, false, false},
                        Case{"~", false, false, true}}) {
    EXPECT_EQ(CallRoutine("IsDigit", {Variant(c.Text)}).toBool(), c.Digit) << c.Text;
    EXPECT_EQ(CallRoutine("IsLetter", {Variant(c.Text)}).toBool(), c.Letter) << c.Text;
    EXPECT_EQ(CallRoutine("IsSimbol", {Variant(c.Text)}).toBool(), c.Symbol) << c.Text;
  }
  EXPECT_TRUE(CallRoutine("IsNumericStr", {Variant("")}).toBool());
  EXPECT_FALSE(CallRoutine("IsNumericStr", {Variant("12a")}).toBool());
  // Counted in characters, since in bytes the slash would be at 11.
  EXPECT_EQ(CallRoutine("LastDelimiter", {Variant("\\/"), Variant("Папка/файл.txt")}).toInt32(), 6);
  EXPECT_EQ(CallRoutine("LastDelimiter", {Variant(""), Variant("a/b")}).toInt32(), 0);
}

}  // namespace
