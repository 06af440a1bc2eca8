/*
 * Checks how compiled scripts execute: the order of trace reports, when expressions are evaluated,
 * how values convert on their way into natives, variables and array elements, and how stack and
 * memory exhaustion reach the script. A test builds a TScriptHost from a program text, installs
 * its hooks, then compiles, or compiles and runs, and compares Printed, Messages and Exception.
 * CompileAndRun answers true even when the script ends in an exception, so that text needs a check
 * of its own. AddEchoRoutines supplies natives that reveal the type a value has on arrival.
 */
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
  // The column comes before the row in the call, but the trace text puts the row first. Both count
  // from 0 here, unlike compiler messages: I := 0 on the fourth line, behind two spaces, is T:3,2.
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

// The native Print is called twice and never reported. The program itself counts as a routine and
// comes last, since the report follows the end of a call.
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
  // Only Compile is called, so the empty Printed proves that F was not run to work out C. The
  // error stands at column 16, the semicolon, where the whole expression has been read.
  TScriptHost h(
      "program T;\n"
      "function F: Integer; begin Print('ran'); Result := 1; end;\n"
      "const C = F + 1;\n"
      "begin end.");
  EXPECT_FALSE(h.Compiler.Compile());
  EXPECT_EQ(h.Messages, (Lines{"[Ошибка] T(3,16): Ожидается константа"}));
  EXPECT_EQ(h.Printed, Lines{});
}

// Next changes K, so the result shows how often the set is built. A set built once would hold 1
// and 7 and let only 1 through.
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
  // The character written is kept exactly, also one the code page lacks.
  TScriptHost h(
      "program T;\n"
      "var S: String; V: Variant;\n"
      "begin S := 'Привет'; S[1] := 'Z'; Print(S); V := 'é'; S[2] := V; Print(S); V := 'ы'; S[3] := V; Print(S); "
      "end.");
  h.Compiler.SetAsniFunciton(af1252);  // it has no Cyrillic letters
  ASSERT_TRUE(h.CompileAndRun()) << (h.Messages.empty() ? "" : h.Messages.front());
  h.Compiler.SetAsniFunciton(af1251);
  // An index counts letters, and each write replaces exactly one: Z for the first, é for the
  // second, ы for the third. The letters not written come through unchanged although the code page
  // in force lacks them.
  EXPECT_EQ(h.Printed, (Lines{"Zривет", "Zéивет", "Zéывет"}));
}

// --- values crossing into natives and variables ------------------------------------

// A host with natives that answer what they were given and its type code.
void AddEchoRoutines(TScriptHost& h) {
  // Must be called before compiling. The handler in place is copied and called first, because it
  // declares Print.
  h.Compiler.OnAddMethod = [print = h.Compiler.OnAddMethod](const TAddMethodProc& AddMethod) {
    print(AddMethod);
    const auto echo = [](TObject*, Variant& p) { return p.at(0); };
    // AsInt and AsText share one body that hands back its argument untouched. Any change of type
    // therefore happened before the native was entered, and Kind makes it visible.
    AddMethod("function AsInt(X: Integer): Variant", echo);
    AddMethod("function AsText(S: String): Variant", echo);
    AddMethod("function Kind(V: Variant): Integer", [](TObject*, Variant& p) { return Variant(int(p.at(0).type())); });
    // The hundreds show A and the rest shows B, so a default that was filled in can be told from a
    // value that was passed: Pair(3) is 307, Pair(3, 4) is 304.
    AddMethod("function Pair(A: Integer; B: Integer = 7): Integer",
              [](TObject*, Variant& p) { return Variant(int(p.at(0).toInt64() * 100 + p.at(1).toInt64())); });
    AddMethod("function Join(A, B: String): String",
              [](TObject*, Variant& p) { return Variant(p.at(0).toString() + "|" + p.at(1).toString()); });
    AddMethod("procedure Bump(var X: Integer)", [](TObject*, Variant& p) {
      // A var parameter travels back through the argument array: the new value is put into its
      // slot, and the script variable takes it after the call.
      p.put(0, Variant(int(p.at(0).toInt64() + 1)));
      return Variant();
    });
  };
}

TEST(NativeArguments, ReachNativeCodeAsTheirParametersWouldHoldThem) {
  TScriptHost h(
      "program T;\n"
      "var V: Variant; I: Integer; S: String;\n"
      "begin\n"
      "  V := 7.6; Print(Kind(AsInt(V))); Print(AsInt(V));\n"
      "  V := 12; Print(Kind(AsText(V))); Print(AsText(V) + 'x');\n"
      "  V := 'zz';\n"
      "  try I := AsInt(V); except Print('refused'); end;\n"
      "  Print(Pair(3)); Print(Pair(3, 4)); Print(Pair(1) + Pair(2, 5));\n"
      "  S := 'b'; Print(Join('a', Join(S, S + 'c')));\n"
      "  I := 1; Bump(I); Bump(I); Print(I);\n"
      "end.");
  AddEchoRoutines(h);
  ASSERT_TRUE(h.CompileAndRun()) << (h.Messages.empty() ? "" : h.Messages.front());
  EXPECT_EQ(h.Exception, "");
  // 7.6 reaches an Integer parameter as 8, rounded and not cut off, and 12 reaches a String
  // parameter as text. 'zz' cannot become an Integer; the script catches that error. Pair(1) +
  // Pair(2, 5) is 107 + 205 = 312, and the inner Join gives 'b|bc' before the outer one puts 'a|'
  // ahead of it.
  EXPECT_EQ(h.Printed, (Lines{"3", "8", "256", "12x", "refused", "307", "304", "312", "a|b|bc", "3"}));
}

// Kind tells what a variable really holds after an assignment: 3 for the Int64 value 5 and for the
// text '42', both stored in I, but 20 for Big, which does not fit 32 bits. V still prints 9 after
// J := 10, so a Variant keeps the value and no link to the variable it came from.
TEST(Assignments, AVariableOrConstantIsStoredAsTheTargetStoresIt) {
  TScriptHost h(
      "program T;\n"
      "const Big = 5000000000;\n"
      "var I, J: Integer; S: String; V, W: Variant; L: Int64;\n"
      "begin\n"
      "  L := 5; I := L; Print(Kind(I));\n"
      "  V := '42'; I := V; Print(Kind(I)); Print(I + 1);\n"
      "  J := 9; V := J; S := V; Print(Kind(S)); Print(S + '!');\n"
      "  I := Big; Print(Kind(I)); Print(I);\n"
      "  W := J; V := W; J := 10; Print(V);\n"
      "  S := 'x'; S := S; Print(S);\n"
      "end.");
  AddEchoRoutines(h);
  ASSERT_TRUE(h.CompileAndRun()) << (h.Messages.empty() ? "" : h.Messages.front());
  EXPECT_EQ(h.Exception, "");
  // An Integer variable holds Int64 only beyond 32 bits, a text variable a
  // text; a text assigned to itself stays.
  EXPECT_EQ(h.Printed, (Lines{"3", "3", "43", "256", "9!", "20", "5000000000", "9", "x"}));
}

// B[2] takes 1 as a Boolean, and N[1] takes '7' as an Integer, so adding 1 gives 8. The text '2'
// serves as an index. V := N copies the array: N[1] := 1 leaves V[1] at 7. The write to B[4] lies
// past the upper bound 3 and stands last, because its error ends the program.
TEST(Assignments, AnArrayElementStoresAsItsElementTypeStoresIt) {
  TScriptHost h(
      "program T;\n"
      "var B: array[0..3] of Boolean; N: array[1..2] of Integer; W: array[0..1] of Variant;\n"
      "  I, One: Integer; Flag: Boolean; S: String; U, V: Variant;\n"
      "begin\n"
      "  Flag := True; I := 1; One := 1; S := '7'; U := 1;\n"
      "  B[I] := Flag; B[2] := U; Print(Kind(B[1])); Print(Kind(B[2])); Print(B[2] and B[1]);\n"
      "  U := S; N[I] := U; Print(Kind(N[1])); Print(N[1] + 1);\n"
      "  V := '2'; N[V] := One; Print(N[2]);\n"
      "  W[0] := W; W[I] := S; Print(Kind(W[0])); Print(W[1]);\n"
      "  V := N; N[I] := One; Print(V[1]); Print(N[1]);\n"
      "  I := 4; B[I] := Flag;\n"
      "end.");
  AddEchoRoutines(h);
  ASSERT_TRUE(h.CompileAndRun()) << (h.Messages.empty() ? "" : h.Messages.front());
  // A value of another type is converted; an array stored into its own
  // element is a copy; a copy of the array keeps its elements; an index
  // outside the bounds raises.
  EXPECT_EQ(h.Printed, (Lines{"11", "11", "True", "3", "8", "1", "8204", "7", "7", "1"}));
  EXPECT_EQ(h.Exception, "EVariantBadIndexError: Variant array bounds error");
}

// --- declaration hints ---------------------------------------------------------

TEST(Hints, UnusedVariablesAndUnimplementedRoutinesWhenTheHostListens) {
  TScriptHost h(
      "program T;\n"
      "var Used, Unused: Integer;\n"
      "procedure Later; forward;\n"
      "begin Used := 1; end.");
  h.Compiler.OnCompilerMessage = [](const std::string&) {};
  // The missing body of Later is an error and makes the compile fail; the unused variable is only
  // a hint.
  EXPECT_FALSE(h.Compiler.Compile());
  // Names declared together take the position of the first one on their line.
  EXPECT_EQ(h.Messages, (Lines{"[Подсказка] T(2,5): Переменная Unused объявлена и не использована",
                               "[Ошибка] T(3,1): Метод Later объявлен и не реализован"}));
}

// --- deep recursion ------------------------------------------------------------

TEST(Recursion, RunningOutOfStackIsAScriptExceptionTheScriptCanCatch) {
  // The first Dive would need 100000 nested calls and runs out of stack long before, which the
  // except branch catches. The second starts at 99990 and ends after 11 calls with Depth at
  // 100000, so the stack is usable again after the failure.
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
  // The count is 2^61 - 1; times 8 bytes that makes 2^64 - 8, which still fits a 64-bit size
  // without wrapping round to a small request. The inner finally has to run before the outer
  // handler, and Allocate(16) shows that later requests succeed.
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
      // The block is given back at once with the same count, as the allocator requires, so the
      // small request leaves nothing behind.
      allocator.deallocate(allocator.allocate(words), words);
      return Variant();
    });
    AddMethod("function Describe(E: Exception): String", [](TObject*, Variant& p) {
      // The exception object arrives as its reference number and has to be resolved to a pointer
      // before its class name and message can be read.
      const auto* e = static_cast<const Exception*>(LiveObjects::Resolve(p.at(0).toInt64()));
      return Variant(e->ClassName() + ": " + e->Message);
    });
  };
  ASSERT_TRUE(h.CompileAndRun()) << (h.Messages.empty() ? "" : h.Messages.front());
  EXPECT_EQ(h.Printed, (Lines{"finally", "EOutOfMemory: Out of memory", "goes on"}));
  EXPECT_EQ(h.Exception, "");
}

}  // namespace
