#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/vpcompil.h"

namespace {

using Lines = std::vector<std::string>;

// A host that answers module texts by name and records each request.
struct Modules {
  TVpCompiler c{nullptr};
  std::map<std::string, std::string> texts;
  Lines asked, printed, errors;
  Modules() {
    c.OnGetUnitSource = [this](const std::string& name) {
      asked.push_back(name);
      auto it = texts.find(name);
      return it == texts.end() ? std::string() : it->second;
    };
    c.OnError = [this](TVpCompilerMessage* m) { errors.push_back(m->GetText()); };
    c.OnAddMethod = [this](const TAddMethodProc& add) {
      add("procedure Print(V: Variant)", [this](TObject*, Variant& p) {
        printed.push_back(VarToStr(p.at(0)));
        return Variant();
      });
    };
  }
  bool compileAndRun() {
    if (!c.Compile()) return false;
    Variant result;
    c.Run(result);
    return true;
  }
};

TEST(Units, UsedUnitsRunOnceBeforeTheirFirstUserAndShareTheirDeclarations) {
  Modules m;
  m.texts["!"] =
      "program Main;\n"
      "uses Second, First;\n"
      "begin Print(Motto + ' ' + First.Greeting); Print(Twice(Base)); end.";
  m.texts["First"] =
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
  m.texts["Second"] =
      "unit Second;\n"
      "interface\n"
      "uses First;\n"
      "const Motto = 'second';\n"
      "implementation\n"
      "initialization\n"
      "  Print('second starts');\n"
      "end.";
  ASSERT_TRUE(m.compileAndRun()) << (m.errors.empty() ? "" : m.errors.front());
  EXPECT_EQ(m.asked, (Lines{"!", "Second", "First"}));
  EXPECT_EQ(m.printed, (Lines{"first starts", "second starts", "second first", "42"}));
}

TEST(Units, ACircularUseIsFetchedOnce) {
  Modules m;
  // The program sees what A declares, not what the units A uses declare.
  m.texts["!"] = "program Main; uses A; begin Print(FromA); end.";
  m.texts["A"] = "unit A; interface uses B; const FromA = 1; implementation end.";
  m.texts["B"] = "unit B; interface uses A; const FromB = 2; implementation end.";
  ASSERT_TRUE(m.compileAndRun()) << (m.errors.empty() ? "" : m.errors.front());
  EXPECT_EQ(m.asked, (Lines{"!", "A", "B"}));
  EXPECT_EQ(m.printed, Lines{"1"});
}

TEST(Units, AMissingUnitAndAMissingEndAreErrors) {
  Modules m;
  m.texts["!"] = "program Main; uses Nowhere; begin end.";
  EXPECT_FALSE(m.c.Compile());
  EXPECT_EQ(m.errors, Lines{"[Ошибка] Main(1,20): Неизвестный идентификатор 'Nowhere'"});

  Modules open;
  open.texts["!"] = "program Main; uses U; begin end.";
  open.texts["U"] = "unit U; interface implementation var X: Integer;";
  EXPECT_FALSE(open.c.Compile());
  EXPECT_EQ(open.errors, Lines{"[Ошибка] U(1,49): Ожидается завершение модуля (End)"});
}

TEST(Program, ANonEmptyTextThatIsNoProgramIsAnError) {
  Modules m;
  m.texts["!"] = "{ just a comment }";
  EXPECT_TRUE(m.c.Compile());
  Modules other;
  other.texts["!"] = "unit U; interface implementation end.";
  EXPECT_FALSE(other.c.Compile());
  EXPECT_EQ(other.errors, Lines{"[Ошибка] (1,1): Ожидается 'PROGRAM'"});
}

}  // namespace
