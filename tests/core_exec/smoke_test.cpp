/*
 * Checks in one short program that recursion, both loop kinds and string building work together.
 */
#include <gtest/gtest.h>

#include "tests/core_exec/run_script.h"

namespace {

using Lines = std::vector<std::string>;

TEST(Smoke, FibAndLoops) {
  const TScriptRun r = RunScript(R"(program P;
var i, s: Integer; t: String;
function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;
begin
  s := 0;
  for i := 1 to 10 do s := s + i;
  Print(s);
  Print(Fib(15));
  t := '';
  while t <> 'xxx' do t := t + 'x';
  Print(t);
end.)");
  EXPECT_EQ(r.Messages, Lines{});
  // The sum of 1 to 10 is 55, Fib(15) is 610, and the while loop stops at three letters.
  EXPECT_EQ(r.Printed, (Lines{"55", "610", "xxx"}));
  EXPECT_EQ(r.Exception, "");
}

}  // namespace
