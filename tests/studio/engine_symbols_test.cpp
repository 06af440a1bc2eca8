// What the long-lived engine offers completion and the information windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "core/compiler.h"
#include "studio/shell/ide_engine.h"
#include "studio/shell/import_info.h"

namespace {

using TItem = std::tuple<int, std::string, std::string, std::string>;

// An engine as the IDE sets it up, with a few routines of the test's own.
class EngineTables : public ::testing::Test {
 protected:
  // The handler is wrapped after SetUpIdeEngine, which would otherwise have the last word on it,
  // and before Compile, so the extra routines are in the tables by the time a test reads them.
  void SetUp() override {
    SetUpIdeEngine(engine_, {});
    // The lambda holds its own copy of the earlier handler. Calling engine_.OnAddMethod from
    // inside it would call the lambda itself without end, and leaving the copy out would lose the
    // routines already offered.
    auto shared = engine_.OnAddMethod;
    engine_.OnAddMethod = [shared](const TAddMethodProc& AddMethod) {
      shared(AddMethod);
      // One empty body serves the three routines, since the tests read only their headers.
      const TCallNativeMethod nothing = [](TObject*, Variant&) { return Variant(); };
      AddMethod("procedure Mixed(var A: Integer; const S: string)", nothing);
      AddMethod("function Grouped(A, B: Integer; var S: String): Boolean", nothing);
      AddMethod("procedure BothVar(var X, Y: Double)", nothing);
    };
    engine_.Compile();
  }
  // Keeps the order of enumeration, and a tuple lets one comparison check kind, name, parameters
  // and type together.
  std::vector<TItem> symbols() {
    std::vector<TItem> items;
    EnumEngineSymbols(&engine_, [&](int Kind, const std::string& Name, const std::string& Params,
                                    const std::string& Type) { items.emplace_back(Kind, Name, Params, Type); });
    return items;
  }
  // Matches whole lines, so case, spacing and indentation count.
  static bool has(const std::vector<std::string>& Lines, const std::string& Line) {
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
  }
  TVpCompiler engine_{nullptr};
};

TEST_F(EngineTables, CompletionListsConstantsRoutinesAndTypes) {
  const std::vector<TItem> items = symbols();
  auto named = [&](const std::string& Name) {
    // The first exact match wins. A missing name gives an item with empty strings, which equals
    // none of the expected ones.
    for (const TItem& item : items)
      if (std::get<1>(item) == Name) return item;
    return TItem{};
  };
  EXPECT_EQ(named("SW_SHOWNORMAL"), TItem(ckConstant, "SW_SHOWNORMAL", "", "Integer = 1"));
  // Type texts are the engine's names of the types ("string" is its String).
  EXPECT_EQ(named("ConfigPath"), TItem(ckConstant, "ConfigPath", "", "String"));
  EXPECT_EQ(named("Mixed"), TItem(ckProcedure, "Mixed", "var A: Integer, const S: String", ""));
  // A group is spread out here: "A, B: Integer" becomes two entries, each with its type.
  EXPECT_EQ(named("Grouped"), TItem(ckFunction, "Grouped", "A: Integer, B: Integer, var S: String", "Boolean"));
  EXPECT_EQ(named("DebugValue"), TItem(ckProcedure, "DebugValue", "V: Variant", ""));
  EXPECT_EQ(named("TStringList"), TItem(ckType, "TStringList", "", ""));
  EXPECT_EQ(named("TPoint"), TItem(ckType, "TPoint", "", "record"));
  // Types first, in table order.
  EXPECT_EQ(std::get<0>(items.front()), ckType);
  // Enumerating a second time neither adds symbols nor uses them up.
  EXPECT_TRUE(symbols().size() == items.size());
  int calls = 0;
  // A null engine is accepted and yields no callbacks.
  EnumEngineSymbols(nullptr, [&](int, const std::string&, const std::string&, const std::string&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST_F(EngineTables, RoutineHeadersGroupParametersOfOneTypeAndKind) {
  const std::vector<std::string> routines = ImportedRoutineLines(engine_);
  EXPECT_TRUE(has(routines, "function Grouped(A, B: Integer; var S: String): Boolean"));
  // The type is written once per group but "var" is repeated before each name. Unlike the
  // completion list, these headers show a const parameter without its "const".
  EXPECT_TRUE(has(routines, "procedure BothVar(var X, var Y: Double)"));
  EXPECT_TRUE(has(routines, "procedure Mixed(var A: Integer; S: String)"));
  EXPECT_TRUE(has(routines, "procedure GetEngineVersion(var VMajor, var VMinor, var VRevision: Integer)"));
}

TEST_F(EngineTables, ListsOfConstantsObjectsTypesAndClasses) {
  const std::vector<std::string> constants = ImportedConstLines(engine_);
  EXPECT_TRUE(has(constants, "SW_SHOWNORMAL = 1"));
  EXPECT_TRUE(has(constants, "ConfigPath = ''"));
  EXPECT_TRUE(std::is_sorted(constants.begin(), constants.end()));
  const std::vector<std::string> types = ImportedTypeLines(engine_);
  EXPECT_TRUE(has(types, "Integer"));
  // Classes are left out of this list, though completion gives TStringList as a type.
  EXPECT_FALSE(has(types, "TStringList"));
  EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));

  const std::vector<std::string> classes = ImportedClassLines(engine_);
  const auto heading = std::find(classes.begin(), classes.end(), "TStringList = class (TStringList)");
  ASSERT_NE(heading, classes.end());
  // A line of 46 dashes ends a class. The search starts at the heading so that an earlier class's
  // dashes are not taken.
  const auto end = std::find(heading, classes.end(), std::string(46, '-'));
  const std::vector<std::string> block(heading + 1, end);
  // Properties before methods, each part sorted.
  const auto firstMethod = std::find_if(block.begin(), block.end(), [](const std::string& l) {
    // rfind from position 0 succeeds only when the line starts with the prefix.
    return l.rfind("    procedure ", 0) == 0 || l.rfind("    function ", 0) == 0;
  });
  // Without a method the second sort check below would pass on an empty range.
  ASSERT_NE(firstMethod, block.end());
  EXPECT_TRUE(std::is_sorted(block.begin(), firstMethod));
  EXPECT_TRUE(std::is_sorted(firstMethod, block.end()));
  EXPECT_TRUE(has(block, "    Sorted: Boolean")) << ::testing::PrintToString(block);
}

TEST_F(EngineTables, TypeDescriptions) {
  EXPECT_TRUE(DescribeType(engine_, "NoSuchType").empty());
  const std::vector<std::string> set = DescribeType(engine_, "TFontStyles");
  // Guards the indexing below: three lines describe the set and the rest its element type.
  ASSERT_GE(set.size(), 4u) << ::testing::PrintToString(set);
  EXPECT_EQ(set[0], "TFontStyles");
  EXPECT_EQ(set[1], "Множество (Set)");
  EXPECT_EQ(set[2], "Множество из TFontStyle");
  // The element type is described in full after the set; four names give ordinals 0 to 3.
  EXPECT_EQ(std::vector<std::string>(set.begin() + 3, set.end()),
            (std::vector<std::string>{"TFontStyle", "Перечисление (Enum)", "MinVal 0", "MaxVal 3",
                                      "(fsBold, fsItalic, fsUnderline, fsStrikeOut)"}));
  const std::vector<std::string> cls = DescribeType(engine_, "TStringList");
  EXPECT_EQ(cls, (std::vector<std::string>{"TStringList", "Класс",
                                           "Иерархия: TStringList, TStringList, TStrings, TPersistent, TObject"}));
}

}  // namespace
