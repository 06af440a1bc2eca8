/*
 * Checks how the script compiler fetches, orders and runs units. Each test gives a TScriptHost its
 * source texts by name, with the main program under "!", then compares the names asked for, the
 * lines printed or the error messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/script_host.h"

namespace {

using Lines = std::vector<std::string>;

TEST(Units, UsedUnitsRunOnceBeforeTheirFirstUserAndShareTheirDeclarations) {
  TScriptHost m;
  m.Texts["!"] =
      "program Main;\n"
      "uses Second, First;\n"
      "begin Print(Motto + ' ' + First.Greeting); Print(Twice(Base)); end.";
  m.Texts["First"] =
      "unit First;\n"
      "interface\n"
      "const Greeting = 'first';\n"
      "var Base: Integer;\n"
      "function Twice(N: Integer): Integer;\n"
      "implementation\n"
      "function Twice(N: Integer): Integer; begin Result := N * 2; end;\n"
      "initialization\n"
      "  Base := 21; Print('first starts');\n"
      "end.";
  m.Texts["Second"] =
      "unit Second;\n"
      "interface\n"
      "uses First;\n"
      "const Motto = 'second';\n"
      "implementation\n"
      "initialization\n"
      "  Print('second starts');\n"
      "end.";
  ASSERT_TRUE(m.CompileAndRun()) << (m.Messages.empty() ? "" : m.Messages.front());
  // Fetching follows the uses clauses as they are read, so Second is asked for before First.
  // Running goes the other way: Second uses First, so First starts before it and sets Base to 21,
  // which Twice turns into 42.
  EXPECT_EQ(m.Asked, (Lines{"!", "Second", "First"}));
  EXPECT_EQ(m.Printed, (Lines{"first starts", "second starts", "second first", "42"}));
}

TEST(Units, ACircularUseIsFetchedOnce) {
  TScriptHost m;
  // The program sees what A declares, not what the units A uses declare.
  m.Texts["!"] = "program Main; uses A; begin Print(FromA); end.";
  m.Texts["A"] = "unit A; interface uses B; const FromA = 1; implementation end.";
  m.Texts["B"] = "unit B; interface uses A; const FromB = 2; implementation end.";
  ASSERT_TRUE(m.CompileAndRun()) << (m.Messages.empty() ? "" : m.Messages.front());
  // A and B use each other in their interfaces, yet each name appears once, so the circle ends at
  // a unit already fetched.
  EXPECT_EQ(m.Asked, (Lines{"!", "A", "B"}));
  EXPECT_EQ(m.Printed, Lines{"1"});
}

TEST(Units, AMissingUnitAndAMissingEndAreErrors) {
  TScriptHost m;
  m.Texts["!"] = "program Main; uses Nowhere; begin end.";
  EXPECT_FALSE(m.Compiler.Compile());
  // Columns count from 1: "program Main; uses " takes 19 characters, so Nowhere starts at 20.
  EXPECT_EQ(m.Messages, Lines{"[Ошибка] Main(1,20): Неизвестный идентификатор 'Nowhere'"});

  TScriptHost open;
  open.Texts["!"] = "program Main; uses U; begin end.";
  open.Texts["U"] = "unit U; interface implementation var X: Integer;";
  EXPECT_FALSE(open.Compiler.Compile());
  // The text of U is 48 characters long, and the missing end is reported just past it, at column
  // 49.
  EXPECT_EQ(open.Messages, Lines{"[Ошибка] U(1,49): Ожидается завершение модуля (End)"});
}

TEST(Program, ANonEmptyTextThatIsNoProgramIsAnError) {
  TScriptHost m;
  m.Texts["!"] = "{ just a comment }";
  // A text with nothing but a comment compiles, while a unit in the program's place fails at its
  // first word.
  EXPECT_TRUE(m.Compiler.Compile());
  TScriptHost other;
  other.Texts["!"] = "unit U; interface implementation end.";
  EXPECT_FALSE(other.Compiler.Compile());
  EXPECT_EQ(other.Messages, Lines{"[Ошибка] (1,1): Ожидается 'PROGRAM'"});
}

}  // namespace
