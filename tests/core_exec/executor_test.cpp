#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/sysutils_exceptions.h"
#include "tests/support/script_host.h"

namespace {

using Lines = std::vector<std::string>;

// --- tracing -----------------------------------------------------------------

TEST(Tracing, EachInstructionReportsItsPositionBeforeItRuns) {
  TScriptHost h(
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
  h.Compiler.OnExecuteInstruction = [&](const std::string& unit, std::int32_t col, std::int32_t row) {
    trace.push_back(unit + ":" + std::to_string(row) + "," + std::to_string(col));
  };
  ASSERT_TRUE(h.CompileAndRun()) << (h.Messages.empty() ? "" : h.Messages.front());
  // The while condition is reported before each test (three), its body twice;
  // the repeat at its condition after each pass; the for once, its body twice.
  EXPECT_EQ(trace, (Lines{"T:3,2", "T:4,2", "T:4,17", "T:4,2", "T:4,17", "T:4,2", "T:6,4", "T:7,8", "T:6,4", "T:7,8",
                          "T:8,2", "T:8,21", "T:8,21"}));
  EXPECT_EQ(h.Printed, (Lines{"1", "2"}));
}

TEST(Tracing, OffWithoutTheEventAndAfterCallFiresForScriptRoutinesOnly) {
  TScriptHost h(
      "program T;\n"
      "procedure P; begin Print('p'); end;\n"
      "begin P; P; end.");
  Lines calls;
  h.Compiler.OnAfterCallProc = [&](TVpCustomProc* p) { calls.push_back(p->Name); };
  ASSERT_TRUE(h.CompileAndRun()) << (h.Messages.empty() ? "" : h.Messages.front());
  EXPECT_FALSE(h.Compiler.Tracing);
  EXPECT_EQ(calls, (Lines{"P", "P", "T"}));
}

// --- compiling runs no script code --------------------------------------------

TEST(Compiling, AConstantMayNotCallAScriptRoutine) {
  TScriptHost h(
      "program T;\n"
      "function F: Integer; begin Print('ran'); Result := 1; end;\n"
      "const C = F + 1;\n"
      "begin end.");
  EXPECT_FALSE(h.Compiler.Compile());
  EXPECT_EQ(h.Messages, (Lines{"[Ошибка] T(3,16): Ожидается константа"}));
  EXPECT_EQ(h.Printed, Lines{});
}

TEST(Compiling, SetElementsThatAreNoConstantsAreTakenEachTime) {
  TScriptHost h(
      "program T;\n"
      "function Next(var N: Integer): Integer; begin N := N + 1; Result := N; end;\n"
      "var I, K: Integer;\n"
      "begin\n"
      "  K := 0;\n"
      "  for I := 1 to 3 do\n"
      "    if I in [Next(K), 7] then Print(I);\n"
      "end.");
  ASSERT_TRUE(h.CompileAndRun()) << (h.Messages.empty() ? "" : h.Messages.front());
  // Next runs once per test, at run time: K is 1, 2, 3 when I is 1, 2, 3.
  EXPECT_EQ(h.Printed, (Lines{"1", "2", "3"}));
}

// --- string characters ---------------------------------------------------------

TEST(Characters, WritingOneLeavesTheOthersWhateverTheCodePage) {
  TScriptHost h(
      "program T;\n"
      "var S: String; V: Variant;\n"
      "begin S := 'Привет'; S[1] := 'Z'; Print(S); V := 'é'; S[2] := V; Print(S); end.");
  h.Compiler.SetAsniFunciton(af1252);  // it has no Cyrillic letters
  ASSERT_TRUE(h.CompileAndRun()) << (h.Messages.empty() ? "" : h.Messages.front());
  h.Compiler.SetAsniFunciton(af1251);
  EXPECT_EQ(h.Printed, (Lines{"Zривет", "Zéивет"}));
}

// --- declaration hints ---------------------------------------------------------

TEST(Hints, UnusedVariablesAndUnimplementedRoutinesWhenTheHostListens) {
  TScriptHost h(
      "program T;\n"
      "var Used, Unused: Integer;\n"
      "procedure Later; forward;\n"
      "begin Used := 1; end.");
  h.Compiler.OnCompilerMessage = [](const std::string&) {};
  EXPECT_FALSE(h.Compiler.Compile());
  // Names declared together take the position of the first one on their line.
  EXPECT_EQ(h.Messages, (Lines{"[Подсказка] T(2,5): Переменная Unused объявлена и не использована",
                               "[Ошибка] T(3,1): Метод Later объявлен и не реализован"}));
}

// --- deep recursion ------------------------------------------------------------

TEST(Recursion, RunningOutOfStackIsAScriptExceptionTheScriptCanCatch) {
  TScriptHost h(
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
  ASSERT_TRUE(h.CompileAndRun()) << (h.Messages.empty() ? "" : h.Messages.front());
  EXPECT_EQ(h.Printed, (Lines{"True", "True", "100000"}));
}

TEST(Recursion, TheUncaughtOverflowNamesItself) {
  TScriptHost h("program T; procedure P; begin P; end; begin P; end.");
  ASSERT_TRUE(h.CompileAndRun());
  EXPECT_EQ(h.Exception, "EStackOverflow: Stack overflow");
}

// --- running out of memory -------------------------------------------------------

TEST(Memory, AnAllocationThatCannotBeHadIsAnOutOfMemoryTheScriptCatches) {
  TScriptHost h(
      "program T;\n"
      "begin\n"
      "  try\n"
      "    try Allocate(2305843009213693951); finally Print('finally'); end;\n"
      "  except on E: Exception do Print(Describe(E)); end;\n"
      "  Allocate(16);\n"
      "  Print('goes on');\n"
      "end.");
  const TOnAddMethod print = h.Compiler.OnAddMethod;
  h.Compiler.OnAddMethod = [print](const TAddMethodProc& AddMethod) {
    print(AddMethod);
    // More 8-byte words than the address space holds: the allocator refuses
    // at once, without touching memory.
    AddMethod("procedure Allocate(Words: Int64)", [](TObject*, Variant& p) {
      const auto words = static_cast<std::size_t>(p.at(0).toInt64());
      std::allocator<std::uint64_t> allocator;
      allocator.deallocate(allocator.allocate(words), words);
      return Variant();
    });
    AddMethod("function Describe(E: Exception): String", [](TObject*, Variant& p) {
      const auto* e = static_cast<const Exception*>(LiveObjects::Resolve(p.at(0).toInt64()));
      return Variant(e->ClassName() + ": " + e->Message);
    });
  };
  ASSERT_TRUE(h.CompileAndRun()) << (h.Messages.empty() ? "" : h.Messages.front());
  EXPECT_EQ(h.Printed, (Lines{"finally", "EOutOfMemory: Out of memory", "goes on"}));
  EXPECT_EQ(h.Exception, "");
}

}  // namespace
