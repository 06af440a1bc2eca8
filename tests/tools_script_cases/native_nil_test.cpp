#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/routines.h"
#include "core/vpcompil.h"
#include "platform/gui/application.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "project/host_setup.h"

namespace {

// Every native routine and method of the running program's world, called with
// nil for an object it needs, raises an error naming it before native code
// runs: none ends the process.
TEST(NativeNil, EveryBoundRoutineRefusesNilWhereItNeedsAnObject) {
  if (!Application) new TApplication(nullptr);
  TVpCompiler compiler(nullptr);
  SetUpScriptHost(compiler);
  compiler.OnGetUnitSource = [](const std::string& Name) {
    return Name == "!" ? std::string("program P; begin end.") : std::string();
  };
  ASSERT_TRUE(compiler.Compile());

  std::set<std::string> checked;
  int calls = 0;
  auto check = [&](TIdentObject* Ident, const std::string& Owner) {
    auto* routine = dynamic_cast<TExternalMethod*>(Ident);
    if (!routine || !routine->OnCallMethod) return;
    const std::int32_t n = routine->ParamCount();
    for (std::int32_t k = 0; k < n; ++k) {
      if (!NativeNeedsObject(routine, routine->Params(k))) continue;
      // Nil for this parameter; the others unassigned, as far as their types
      // take it.
      for (std::int32_t i = 0; i < n; ++i) {
        try {
          routine->Params(i)->SetValue(i == k ? Variant(0LL) : Variant());
        } catch (const std::exception&) {
        }
      }
      Variant result;
      try {
        routine->GetValue(result);
        ADD_FAILURE() << Owner << routine->Name << " took nil for " << routine->Params(k)->Name;
      } catch (const EAccessViolation& e) {
        EXPECT_NE(std::string(e.what()).find(routine->Name + " was given nil for "), std::string::npos) << e.what();
      }
      ++calls;
      checked.insert(Owner + routine->Name);
    }
  };
  for (TIdentObject* global : compiler.Globals.Items()) check(global, "");
  for (std::int32_t t = 0; t < compiler.Types.Count(); ++t) {
    TVpType* type = compiler.Types.GetItem(t);
    if (type->BaseType != btClass || type->IsScriptClass || type->AliasOf) continue;
    for (TIdentObject* member : type->Members.Items()) check(member, type->Name + ".");
  }
  // The calls that once ended the process are among them.
  for (const char* name : {"SplitRegExpr", "RegExprSubExpressions", "TRegExpr.Split", "TChart.PaintOnCanvas",
                           "TStrings.SaveToStream", "TCanvas.Draw"})
    EXPECT_TRUE(checked.count(name)) << name;
  EXPECT_GT(calls, 100);
}

}  // namespace
