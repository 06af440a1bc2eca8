/*
 * Runs functions, programs and whole script cases in child processes, and checks what comes back
 * to the parent: the text, the way the child ended and the words that describe it. The case tests
 * write a .pas file and its .out file to a temporary folder, find the case there and read the
 * verdict, whose problems stand in the order the checker adds them. Time limits are generous where
 * the child should finish and short where it should hang. The comparison and line-splitting tests
 * need no child.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/object.h"
#include "tests/support/temp_folder.h"
#include "tools/script_cases/case_check.h"
#include "tools/script_cases/case_compare.h"
#include "tools/script_cases/case_files.h"
#include "tools/script_cases/case_outcome.h"
#include "tools/script_cases/child_run.h"

namespace {

using namespace std::chrono_literals;

TEST(ChildRun, ReturnsTheWorkText) {
  TChildResult r = RunInChild([] { return std::string("one\ntwo\n"); }, 10s);
  EXPECT_EQ(r.End, TChildResult::ceExited);
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Output, "one\ntwo\n");
  EXPECT_EQ(DescribeChildEnd(r, 10s), "");
}

TEST(ChildRun, KillsAHungChildAtTheLimit) {
  auto start = std::chrono::steady_clock::now();
  TChildResult r = RunInChild(
      []() -> std::string {
        for (;;) pause();
      },
      300ms);
  EXPECT_EQ(r.End, TChildResult::ceTimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  // The limit in the text comes from the argument, not from the run: the child had 300 ms, yet the
  // text says 2 s.
  EXPECT_EQ(DescribeChildEnd(r, 2s), "timed out after 2 s");
}

TEST(ChildRun, ReportsACrashAndAnExitCode) {
  TChildResult crashed = RunInChild(
      []() -> std::string {
        // SIGKILL cannot be caught, so the child has no chance to turn it into an exit code; the
        // return below only satisfies the signature.
        std::raise(SIGKILL);
        return "";
      },
      10s);
  EXPECT_EQ(crashed.End, TChildResult::ceSignalled);
  EXPECT_EQ(DescribeChildEnd(crashed, 10s), "ended by signal 9");
  TChildResult exited = RunInChild([]() -> std::string { std::_Exit(3); }, 10s);
  EXPECT_EQ(DescribeChildEnd(exited, 10s), "exited with code 3");
  // An exception ends the child; it never unwinds into the caller's code.
  TChildResult raised = RunInChild([]() -> std::string { throw 1; }, 10s);
  EXPECT_EQ(DescribeChildEnd(raised, 10s), "ended by an exception");
}

TEST(ChildRun, CarriesMoreThanAPipeFull) {
  // 1 << 20 is 1,048,576 bytes, more than a pipe holds by default. The child blocks in its write
  // until the parent reads, so a parent that waited for the end first would run into the limit.
  std::string big(1 << 20, 'x');
  EXPECT_EQ(RunInChild([&] { return big; }, 20s).Output.size(), big.size());
}

TEST(ChildRun, RunsAProgramWithItsOutputCaptured) {
  TChildResult echoed = RunProgram({"/bin/echo", "hi"}, 10s);
  EXPECT_EQ(echoed.Output, "hi\n");
  EXPECT_EQ(echoed.Code, 0);
  EXPECT_EQ(RunProgram({"/nonexistent/program"}, 10s).Code, 127);
}

TEST(CaseOutcome, SurvivesTheTripThroughText) {
  TCaseOutcome in{{"a", "", "Exception E: x"}, {"[Ошибка] P(1,2): y"}};
  TCaseOutcome out = DecodeOutcome(EncodeOutcome(in));
  EXPECT_EQ(out.Output, in.Output);
  EXPECT_EQ(out.Messages, in.Messages);
  // A child cut short leaves what it had sent, line by line as it printed.
  const std::string sent = EncodeOutputText("a\nb\n") + EncodeOutputText("\n");
  EXPECT_EQ(DecodeOutcome(sent).Output, (std::vector<std::string>{"a", "b", ""}));
  // Messages sent after the output are kept apart from it, so both parts can travel in one text.
  EXPECT_EQ(DecodeOutcome(sent + EncodeMessages({"m"})).Messages, (std::vector<std::string>{"m"}));
}

// What a case printed before it hung reaches the runner, which shows it and
// then the time-out.
TEST(ChildRun, WhatAHungCasePrintedIsShownBeforeTheTimeOut) {
  TChildResult r = RunInChild(
      []() -> std::string {
        // Sent while the work still runs; text that is only returned would be lost when the child
        // is killed.
        SendToParent("sent early\n");
        for (;;) pause();
      },
      300ms);
  EXPECT_EQ(r.End, TChildResult::ceTimedOut);
  EXPECT_EQ(r.Output, "sent early\n");

  TTempFolder folder;
  folder.Write("hangs.pas", "program P;\nbegin\n  Print('before');\n  while True do ;\nend.\n");
  folder.Write("hangs.out", "before\n");
  const std::vector<TScriptCase> cases = FindScriptCases(folder.File("hangs.pas"));
  ASSERT_EQ(cases.size(), 1u);
  const TCaseVerdict verdict = CheckScriptCase(cases[0], 2s);
  EXPECT_FALSE(verdict.Passed);
  // The printed line matches hangs.out, so these problems come from the time-out alone. The
  // assertion guards the indexing below.
  ASSERT_GE(verdict.Problems.size(), 3u);
  EXPECT_EQ(verdict.Problems[0], "the case printed:");
  EXPECT_EQ(verdict.Problems[1], "  before");
  EXPECT_EQ(verdict.Problems[2], "the run timed out after 2 s");
}

// The runner checks the memory pools once a case has run: a pool whose rules
// are broken fails the case, the broken rule among its problems.
TEST(ScriptCases, ABrokenMemoryPoolFailsTheCase) {
  TTempFolder folder;
  folder.Write(
      "objects.pas",
      "program P;\ntype\n  TThing = class(TObject)\n  public\n    A: Integer;\n  end;\nvar T: TThing;\nbegin\n"
      "  T := TThing.Create;\n  T.A := 5;\n  Print(T.A);\n  T.Free;\nend.\n");
  folder.Write("objects.out", "5\n");
  const std::vector<TScriptCase> cases = FindScriptCases(folder.File("objects.pas"));
  ASSERT_EQ(cases.size(), 1u);
  // Passing first shows that the later failure comes from the pool and not from the script.
  EXPECT_TRUE(CheckScriptCase(cases[0], 30s).Passed);
  // Memory of the object pool with no object made in it: handed out, yet not
  // marked live.
  void* taken = LiveObjects::TakePooled(64);
  const TCaseVerdict verdict = CheckScriptCase(cases[0], 30s);
  LiveObjects::GivePooled(taken, 64);
  EXPECT_FALSE(verdict.Passed);
  std::string problems;
  for (const std::string& problem : verdict.Problems) problems += problem + "\n";
  EXPECT_NE(problems.find("Pool: the object at"), std::string::npos) << problems;
  EXPECT_NE(problems.find("not marked live"), std::string::npos) << problems;
}

TEST(CaseCompare, NamesTheFirstDifferingLine) {
  using L = std::vector<std::string>;
  struct Row {
    L expected, actual;
    std::optional<std::string> difference;
  };
  const Row rows[] = {
      {{"a", "b"}, {"a", "b"}, std::nullopt},
      {{"a", "b"}, {"a", "c"}, "line 2: expected 'b', got 'c'"},
      {{"a"}, {"a", "b"}, "line 2: expected the end, got 'b'"},
      {{"a", ""}, {"a"}, "line 2: expected '', got the end"},
  };
  for (const Row& row : rows) EXPECT_EQ(FirstDifference(row.expected, row.actual), row.difference);
}

// A line feed ends a line and does not start another: "a\n\nb\n" is three lines, not four. An
// empty expected file therefore means no output at all.
TEST(SplitLines, AFinalLineFeedEndsTheLastLine) {
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitLines("a"), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
