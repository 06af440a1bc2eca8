/*
 * Checks the table of core routines at two levels: the declaration texts in their registered
 * order, and the compiled globals a script host ends up with. The compile tests use an empty
 * program, so that messages point to the registered declarations and not to script code. The last
 * test calls through the Russian names and expects the results of the shared handlers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "builtins/core_routines.h"
#include "core/compiler.h"
#include "project/host_setup.h"
#include "tests/builtins/call_routine.h"

namespace {

TEST(CoreTable, RegistersEnglishRoutinesThenRussianTwinsInOrder) {
  const std::vector<std::string> decls = CoreDeclarations();
  // Indexes up to 181 follow, so a wrong count must stop the test here. Entries 0 to 163 are
  // English, 164 to 181 the 18 twins.
  ASSERT_EQ(decls.size(), 182u);
  EXPECT_EQ(decls[0], "function IntToStr(I: Int64): String");
  EXPECT_EQ(decls[23], "procedure DecodeDate(DateTime: TDateTime; var Year, Month, Day: Integer);");
  EXPECT_EQ(decls[152], "procedure SetKeyboardLayot(AParam: string)");
  EXPECT_EQ(decls[163],
            "function GetMobilePhone(S: string; SL: TSTrings; FirstNumber, ControlNumber: string): Boolean");
  EXPECT_EQ(decls[164], "процедура Сообщение(Стр: строка)");
  EXPECT_EQ(decls[181], "функция СтрокуВЛогическое(Стр: строка): Логическое");
}

TEST(CoreTable, IsListedOnceAndEveryDeclarationCompiles) {
  TMethods& table = CoreMethods();
  // Asking for the table again must neither build another one nor list it twice.
  EXPECT_EQ(&CoreMethods(), &table);
  EXPECT_EQ(std::count(MethodsDefList().begin(), MethodsDefList().end(), &table), 1);

  TVpCompiler compiler(nullptr);
  SetUpScriptHost(compiler);
  std::vector<std::string> reports;
  compiler.OnCompilerMessage = [&](const std::string& Text) { reports.push_back(Text); };
  compiler.OnGetUnitSource = [](const std::string&) { return std::string("program P; begin end."); };
  EXPECT_TRUE(compiler.Compile());
  for (const std::string& report : reports) EXPECT_EQ(report.find("Ошибка"), std::string::npos) << report;
  for (int i = 0; i < compiler.Messages.Count(); ++i) {
    auto* message = static_cast<TVpCompilerMessage*>(compiler.Messages.GetItem(i));
    EXPECT_NE(message->Kind, mkError) << message->GetText();
  }
}

// The start reads only the kind and name of a routine that a routine table or
// an importer registers and builds the rest at first use, so every such
// declaration must build then, in either dialect, without a message and under
// the name the start read.
TEST(CoreTable, EveryRegisteredRoutineBuildsCleanUnderItsName) {
  for (TZoLanguage dialect : {slPascal, slPPlus}) {
    TVpCompiler compiler(nullptr);
    SetUpScriptHost(compiler);
    compiler.ZoLanguage = dialect;
    std::vector<std::string> reports;
    compiler.OnCompilerMessage = [&](const std::string& Text) { reports.push_back(Text); };
    compiler.OnGetUnitSource = [](const std::string&) { return std::string("program P; begin end."); };
    ASSERT_TRUE(compiler.Compile());
    // Taken before the loop, so that only what Find causes counts as a failure.
    const std::size_t reported = reports.size();
    const int messages = compiler.Messages.Count();
    int routines = 0;
    for (TIdentObject* ident : compiler.Globals.Items()) {
      if (ident->Kind != ikRoutine) continue;
      ++routines;
      // Find by name triggers the deferred build, and it must return the very object being walked,
      // not a replacement.
      EXPECT_EQ(compiler.Globals.Find(ident->Name), ident) << ident->Name;
    }
    // Guards against a loop that passes because it saw too few routines; the core table alone has
    // 182.
    EXPECT_GT(routines, 300);
    EXPECT_FALSE(compiler.ErrorFlag);
    for (int i = messages; i < compiler.Messages.Count(); ++i)
      ADD_FAILURE() << static_cast<TVpCompilerMessage*>(compiler.Messages.GetItem(i))->GetText();
    for (std::size_t i = reported; i < reports.size(); ++i) ADD_FAILURE() << reports[i];
  }
}

TEST(CoreTable, TwinsShareTheEnglishHandlers) {
  EXPECT_EQ(CallRoutine("ЦелоеВСтроку", {Variant(42)}).toString(), "42");
  // True converts to -1, not to a word.
  EXPECT_EQ(CallRoutine("ЛогическоеВСтроку", {Variant(true)}).toString(), "-1");
  EXPECT_EQ(CallRoutine("СтрокуВДробное", {Variant("2,5")}).toDouble(), 2.5);
}

}  // namespace
