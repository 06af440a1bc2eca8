// The comparison of the executor's quick ways with its general way catches a
// quick way that gives another result than the general way, even where the
// expected output was taken from the wrong result.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "core/type_descriptors.h"
#include "tests/support/temp_folder.h"
#include "tools/script_cases/case_check.h"
#include "tools/script_cases/case_files.h"
#include "tools/script_cases/case_host.h"

namespace {

using namespace std::chrono_literals;

// Twice(N): the general way doubles N; the direct way in, which a call whose
// argument is read in place takes, is one off.
Variant twice(TObject*, Variant& Params) { return Variant(Params.at(0).toInt64() * 2); }
void twiceOneOff(std::span<const Variant* const> Args, Variant& Result) {
  Result = Variant(Args[0]->toInt64() * 2 + 1);
}

class ExecutorWays : public ::testing::Test {
 protected:
  void SetUp() override {
    TDirectNative direct;
    direct.Call = twiceOneOff;
    direct.Arity = 1;
    SetCaseHostRoutines({{"function Twice(N: Int64): Int64", TNativeWithDirect{twice, direct}}});
  }
  void TearDown() override { SetCaseHostRoutines({}); }

  // The case printing Twice of a variable and of a sum, its expected output
  // as the quick way prints it.
  TScriptCase plantedCase() {
    folder_.Write("twice.pas",
                  "program P;\nvar I: Int64;\nbegin\n  I := 20;\n  Print(Twice(I));\n  Print(Twice(I + 1));\nend.\n");
    folder_.Write("twice.out", "41\n43\n");
    return FindScriptCases(folder_.File("twice.pas")).at(0);
  }

  TTempFolder folder_;
};

TEST_F(ExecutorWays, AWrongQuickWayIsCaughtByTheGeneralWay) {
  const TScriptCase planted = plantedCase();
  // The expected output agrees with the wrong quick way: run as programs run,
  // the case passes.
  EXPECT_TRUE(CheckScriptCase(planted, 30s).Passed);
  for (const TExecutorWays ways : {TExecutorWays::General, TExecutorWays::Both}) {
    const TCaseVerdict verdict = CheckScriptCase(planted, 30s, ways);
    EXPECT_FALSE(verdict.Passed);
    std::string problems;
    for (const std::string& problem : verdict.Problems) problems += problem + "\n";
    EXPECT_NE(problems.find("the quick ways differ from the general way: output line 1: expected '40', got '41'"),
              std::string::npos)
        << problems;
  }
}

TEST_F(ExecutorWays, BothWaysPassWhereTheyAgree) {
  folder_.Write("agree.pas", "program P;\nvar I: Int64;\nbegin\n  I := 20;\n  Print(I * 2);\nend.\n");
  folder_.Write("agree.out", "40\n");
  EXPECT_TRUE(CheckScriptCase(FindScriptCases(folder_.File("agree.pas")).at(0), 30s, TExecutorWays::Both).Passed);
}

}  // namespace
