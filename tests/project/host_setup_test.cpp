#include "project/host_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/compiler.h"

// What a host adds joins what every host shares: its routines follow the
// routine tables, its constants the platform constants; Russian keywords are on.
TEST(HostSetup, HostRoutinesAndConstantsJoinTheSharedOnes) {
  TVpCompiler compiler(nullptr);
  std::vector<std::string> notes;
  SetUpScriptHost(compiler,
                  {{"procedure Note(V: Variant)",
                    [&](TObject*, Variant& Params) {
                      notes.push_back(Params.at(0).toString());
                      return Variant();
                    }}},
                  [](const TAddConstProc& AddConst) { AddConst("HOST_NAME", "string", Variant("case")); });
  compiler.OnGetUnitSource = [](const std::string&) {
    return std::string(
        "program P;\nначало\n  Note(IntToStr(SW_SHOWMAXIMIZED));\n  Note(LINUX);\n  Note(WINDOWS or MACOS);\n"
        "  Note(HOST_NAME);\nконец.");
  };
  std::vector<std::string> errors;
  compiler.OnError = [&](TVpCompilerMessage* Message) { errors.push_back(Message->GetText()); };
  ASSERT_TRUE(compiler.Compile()) << (errors.empty() ? "" : errors.front());
  Variant result;
  compiler.Run(result);
  EXPECT_EQ(notes, (std::vector<std::string>{"3", "True", "False", "case"}));
}
