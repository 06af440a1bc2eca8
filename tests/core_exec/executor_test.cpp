#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/vpcompil.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/core_exec/run_script.h"

namespace {

using Lines = std::vector<std::string>;

// A compiler with one text and Print; tracing and call hooks are up to the test.
struct Host {
  TVpCompiler c{nullptr};
  std::string source;
  Lines printed, errors;
  explicit Host(std::string text, TZoLanguage dialect = slPascal) : source(std::move(text)) {
    c.ZoLanguage = dialect;
    c.OnGetUnitSource = [this](const std::string& n) { return n == "!" ? source : std::string(); };
    c.OnError = [this](TVpCompilerMessage* m) { errors.push_back(m->GetText()); };
    c.OnAddMethod = [this](const TAddMethodProc& add) {
      add("procedure Print(V: Variant)", [this](TObject*, Variant& p) {
        printed.push_back(VarToStr(p.at(0)));
        return Variant();
      });
    };
  }
  void run() {
    ASSERT_TRUE(c.Compile()) << (errors.empty() ? "" : errors.front());
    Variant result;
    c.Run(result);
  }
};

// --- tracing -----------------------------------------------------------------

TEST(Tracing, EachInstructionReportsItsPositionBeforeItRuns) {
  Host h(
      "program T;\n"
      "var I: Integer;\n"
      "begin\n"
      "  I := 0;\n"
      "  while I < 2 do I := I + 1;\n"
      "  repeat\n"
      "    I := I - 1;\n"
      "  until I = 0;\n"
      "  for I := 1 to 2 do Print(I);\n"
      "end.");
  Lines trace;
  h.c.OnExecuteInstruction = [&](const std::string& unit, std::int32_t col, std::int32_t row) {
    trace.push_back(unit + ":" + std::to_string(row) + "," + std::to_string(col));
  };
  h.run();
  // The while condition is reported before each test (three), its body twice;
  // the repeat at its condition after each pass; the for once, its body twice.
  EXPECT_EQ(trace, (Lines{"T:3,2", "T:4,2", "T:4,17", "T:4,2", "T:4,17", "T:4,2", "T:6,4", "T:7,8",
                          "T:6,4", "T:7,8", "T:8,2", "T:8,21", "T:8,21"}));
  EXPECT_EQ(h.printed, (Lines{"1", "2"}));
}

TEST(Tracing, OffWithoutTheEventAndAfterCallFiresForScriptRoutinesOnly) {
  Host h(
      "program T;\n"
      "procedure P; begin Print('p'); end;\n"
      "begin P; P; end.");
  Lines calls;
  h.c.OnAfterCallProc = [&](TVpCustomProc* p) { calls.push_back(p->Name); };
  h.run();
  EXPECT_FALSE(h.c.Tracing);
  EXPECT_EQ(calls, (Lines{"P", "P", "T"}));
}

// --- compiling runs no script code --------------------------------------------

TEST(Compiling, AConstantMayNotCallAScriptRoutine) {
  Host h(
      "program T;\n"
      "function F: Integer; begin Print('ran'); Result := 1; end;\n"
      "const C = F + 1;\n"
      "begin end.");
  EXPECT_FALSE(h.c.Compile());
  EXPECT_EQ(h.errors, (Lines{"[Ошибка] T(3,16): Ожидается константа"}));
  EXPECT_EQ(h.printed, Lines{});
}

TEST(Compiling, SetElementsThatAreNoConstantsAreTakenEachTime) {
  Host h(
      "program T;\n"
      "function Next(var N: Integer): Integer; begin N := N + 1; Result := N; end;\n"
      "var I, K: Integer;\n"
      "begin\n"
      "  K := 0;\n"
      "  for I := 1 to 3 do\n"
      "    if I in [Next(K), 7] then Print(I);\n"
      "end.");
  h.run();
  // Next runs once per test, at run time: K is 1, 2, 3 when I is 1, 2, 3.
  EXPECT_EQ(h.printed, (Lines{"1", "2", "3"}));
}

// --- string characters ---------------------------------------------------------

TEST(Characters, WritingOneLeavesTheOthersWhateverTheCodePage) {
  Host h(
      "program T;\n"
      "var S: String; V: Variant;\n"
      "begin S := 'Привет'; S[1] := 'Z'; Print(S); V := 'é'; S[2] := V; Print(S); end.");
  h.c.SetAsniFunciton(af1252);  // it has no Cyrillic letters
  h.run();
  h.c.SetAsniFunciton(af1251);
  EXPECT_EQ(h.printed, (Lines{"Zривет", "Zéивет"}));
}

// --- declaration hints ---------------------------------------------------------

TEST(Hints, UnusedVariablesAndUnimplementedRoutinesWhenTheHostListens) {
  Host h(
      "program T;\n"
      "var Used, Unused: Integer;\n"
      "procedure Later; forward;\n"
      "begin Used := 1; end.");
  h.c.OnCompilerMessage = [](const std::string&) {};
  EXPECT_FALSE(h.c.Compile());
  // Names declared together take the position of the first one on their line.
  EXPECT_EQ(h.errors, (Lines{"[Подсказка] T(2,5): Переменная Unused объявлена и не использована",
                             "[Ошибка] T(3,1): Метод Later объявлен и не реализован"}));
}

// --- deep recursion ------------------------------------------------------------

TEST(Recursion, RunningOutOfStackIsAScriptExceptionTheScriptCanCatch) {
  Host h(
      "program T;\n"
      "var Depth: Integer;\n"
      "procedure Dive(N: Integer);\n"
      "begin Depth := N; if N < 100000 then Dive(N + 1); end;\n"
      "begin\n"
      "  try Dive(1); except on E: Exception do Print(E <> nil); end;\n"
      "  Print(Depth > 100);\n"
      "  Dive(99990);\n"
      "  Print(Depth);\n"
      "end.");
  h.c.OnAddClass = [](const TAddClassProc& AddClass) { AddClass(Exception::StaticClass(), ""); };
  h.run();
  EXPECT_EQ(h.printed, (Lines{"True", "True", "100000"}));
}

TEST(Recursion, TheUncaughtOverflowNamesItself) {
  const TScriptRun r = RunScript("program T; procedure P; begin P; end; begin P; end.");
  EXPECT_EQ(r.Exception, "EStackOverflow: Stack overflow");
}

}  // namespace
