// Runs the core table's script cases (data/scripts: NAME.pas or NAME.vp with
// the expected NAME.out) the way the script-case runner does, in a host that
// carries the table: compile errors, printed lines, dialogs as "Dialog: TEXT"
// with their default answers, and the exception that escapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gui/dialogs.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/builtins/stand_in_host.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& Path) {
  std::ostringstream text;
  text << std::ifstream(Path, std::ios::binary).rdbuf();
  return text.str();
}

std::string RunCase(const fs::path& Source) {
  std::string output;
  auto line = [&](const std::string& Text) { output += Text + "\n"; };
  const TDialogResponder saved = SetDialogResponder([&](const TDialogRequest& Request, TDialogAnswer& Answer) {
    line("Dialog: " + Request.Text);
    Answer = DefaultDialogAnswer(Request);
    return true;
  });
  TVpCompiler compiler(nullptr);
  PrepareStandInHost(compiler);
  compiler.ZoLanguage = Source.extension() == ".vp" ? slPPlus : slPascal;
  const std::string text = ReadFile(Source);
  compiler.OnGetUnitSource = [&](const std::string& Name) { return Name == "!" ? text : std::string(); };
  compiler.OnError = [&](TVpCompilerMessage* Message) {
    if (Message->Kind == mkError) line(Message->GetText());
  };
  compiler.OnAddMethod = [&](const TAddMethodProc& AddMethod) {
    AddMethod("procedure Print(V: Variant)", [&](TObject*, Variant& Params) {
      line(VarToStr(Params.at(0)));
      return Variant();
    });
  };
  try {
    if (compiler.Compile()) {
      Variant result;
      compiler.Run(result);
    }
  } catch (const Exception& e) {
    line("Exception " + e.ClassName() + ": " + e.Message);
  }
  SetDialogResponder(saved);
  return output;
}

TEST(ScriptCases, GiveTheirExpectedOutput) {
  int cases = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(VELKO_TEST_DATA) / "scripts")) {
    const fs::path source = entry.path();
    if (source.extension() != ".pas" && source.extension() != ".vp") continue;
    ++cases;
    fs::path expected = source;
    expected.replace_extension(".out");
    ASSERT_TRUE(fs::exists(expected)) << expected;
    EXPECT_EQ(RunCase(source), ReadFile(expected)) << source.filename();
  }
  EXPECT_GT(cases, 0);
}

}  // namespace
