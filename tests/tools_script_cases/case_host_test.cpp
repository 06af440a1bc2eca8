#include <gtest/gtest.h>

#include <algorithm>

#include "core/routine_tables.h"
#include "platform/gui/dialogs.h"
#include "tests/support/temp_folder.h"
#include "tools/script_cases/case_host.h"

namespace {

// A routine table with one routine that opens a dialog, as the dialog routines
// of the script library do.
class TAskTable : public TMethodsDef {
 public:
  void AddMethods(const TAddMethodProc& AddMethod) override {
    AddMethod("function Ask(Prompt: String): String", [](TObject*, Variant& Params) {
      return Variant(InputBox("Question", Params.at(0).toString(), "default"));
    });
  }
};

class CaseHost : public testing::Test {
 protected:
  void SetUp() override { MethodsDefList().push_back(&table_); }
  void TearDown() override { std::erase(MethodsDefList(), &table_); }
  TAskTable table_;
};

TEST_F(CaseHost, PrintsLinesDialogsAndTheEscapingException) {
  TCaseOutcome out = RunScriptCase(
      "program P;\n"
      "var X: Integer;\n"
      "begin\n"
      "  Print('a' + #10 + 'b');\n"
      "  Print(Ask('Name?'));\n"
      "  X := 0;\n"
      "  Print(1 div X);\n"
      "end.\n",
      slPascal);
  EXPECT_EQ(out.Output, (std::vector<std::string>{"a", "b", "Dialog: Name?", "default",
                                                  "Exception EDivByZero: Division by zero"}));
  EXPECT_TRUE(out.Messages.empty());
}

TEST_F(CaseHost, OutputHoldsTheErrorsAndMessagesEveryKind) {
  TCaseOutcome out = RunScriptCase(
      "program P;\n"
      "var I: Integer;\n"
      "begin\n"
      "  while I < 1 do begin I = Missing end\n"
      "end.\n",
      slPPlus);
  EXPECT_EQ(out.Output, (std::vector<std::string>{"[Ошибка] P(4,28): Неизвестный идентификатор 'Missing'"}));
  EXPECT_EQ(out.Messages, (std::vector<std::string>{"[Подсказка] P(4,18): begin применен неуместно",
                                                    "[Ошибка] P(4,28): Неизвестный идентификатор 'Missing'"}));
}

// A case's units come from its unit folder; without one no unit is found.
TEST_F(CaseHost, UnitsComeFromTheUnitFolder) {
  TTempFolder folder;
  folder.Write("units/shared.pas",
               "unit shared; interface function Twice(N: Integer): Integer; implementation\n"
               "function Twice(N: Integer): Integer; begin Result := N * 2; end; end.");
  const std::string program = "program P; uses shared; begin Print(Twice(21)); end.";
  EXPECT_EQ(RunScriptCase(program, slPascal, nullptr, folder.Path() / "units").Output,
            (std::vector<std::string>{"42"}));
  const std::vector<std::string> alone = RunScriptCase(program, slPascal).Output;
  ASSERT_FALSE(alone.empty());
  EXPECT_NE(alone.front().find("shared"), std::string::npos) << alone.front();
}

// Cases run on a compiler whose imports were prepared ahead (and after the
// host's declarations were read) must come out as the first did.
TEST_F(CaseHost, CasesComeOutAlikeFromPreparedCompilers) {
  const char* const kProgram =
      "program P;\n"
      "var L: TStringList;\n"
      "begin\n"
      "  L := TStringList.Create;\n"
      "  L.Add(IntToStr(Pos('b', 'abc')));\n"
      "  Print(L.Text + Copy('hello', 2, 3));\n"
      "  L.Free;\n"
      "end.\n";
  const TCaseOutcome first[] = {RunScriptCase(kProgram, slPascal), RunScriptCase(kProgram, slPPlus)};
  EXPECT_EQ(first[0].Output, (std::vector<std::string>{"2", "ell"}));
  PrepareCaseHost(slPascal);
  PrepareCaseHost(slPPlus);
  for (int i = 0; i < 2; ++i) {
    const TCaseOutcome later = RunScriptCase(kProgram, i == 0 ? slPascal : slPPlus);
    EXPECT_EQ(later.Output, first[i].Output) << i;
    EXPECT_EQ(later.Messages, first[i].Messages) << i;
  }
}

TEST_F(CaseHost, LeavesNoResponderBehind) {
  RunScriptCase("program P; begin end.", slPascal);
  // The host's responder is gone: installing another hands back none.
  EXPECT_FALSE(SetDialogResponder(nullptr));
}

}  // namespace
