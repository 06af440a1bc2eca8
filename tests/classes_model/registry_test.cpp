/*
 * Checks the published side of the platform classes and two shared globals. The first test walks
 * the registered classes and compares property and type names with a text file in both directions.
 * The others load, write and destroy a data module, read and set format settings by property name,
 * and swap the shared clipboard object. The last two change program-wide state, so they put the
 * former separator or object back before they end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "platform/classes/class_registry.h"
#include "platform/classes/clipboard.h"
#include "platform/classes/data_module.h"
#include "platform/classes/format_set.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"

// Scripts and stored forms find properties by these names, and the compiler types
// a property by its type's name, so every registered class's published
// properties must match the list (classes the program does not register yet are
// not checked).
TEST(Registry, PublishedPropertyTypesCarryThePlatformNames) {
  TDataModule module(nullptr);  // make sure these units are part of the program
  TFormatSet formatSet;

  std::map<std::string, std::string> expected;  // "Class.Property" -> type name
  std::set<std::string> listedClasses;
  std::ifstream in(std::string(VELKO_TEST_DATA) + "/published_types.txt");
  ASSERT_TRUE(in) << "published_types.txt missing";
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // A line such as "TFoo.Bar: LongInt" gives the key TFoo.Bar, the type LongInt and the listed
    // class TFoo.
    std::size_t colon = line.find(": ");
    std::string key = line.substr(0, colon);
    expected[key] = line.substr(colon + 2);
    listedClasses.insert(key.substr(0, key.find('.')));
  }

  std::set<std::string> seen;
  for (TClass cls : RegisteredClasses()) {
    std::string name = cls->name;
    if (name.rfind("TTest", 0) == 0 || !cls->published) continue;  // the tests' own classes
    for (const auto& p : cls->published->Properties) {
      std::string key = name + "." + p->Name;
      seen.insert(key);
      auto it = expected.find(key);
      if (it == expected.end()) {
        ADD_FAILURE() << key << ": " << p->PropType->Name << " is not in published_types.txt";
        continue;
      }
      EXPECT_EQ(p->PropType->Name, it->second) << key;
    }
    // The reverse check finds listed properties that the class does not publish. It runs just for
    // classes the file names, and the dot after the name keeps TFoo from claiming the entries of
    // TFooBar.
    if (listedClasses.count(name))
      for (const auto& [key, type] : expected)
        if (key.rfind(name + ".", 0) == 0 && !seen.count(key)) ADD_FAILURE() << key << " is not published";
  }
}

TEST(DataModule, EventsAndDesignedSizeInObjectText) {
  struct TOwnerOfHandlers : TComponent {
    using TComponent::TComponent;
    std::vector<std::string> calls;
    void Created(TObject*) { calls.push_back("create"); }
    void Destroyed(TObject*) { calls.push_back("destroy"); }
  } handlers(nullptr);
  const char* text =
      "object DataModule1: TDataModule\n"
      "  OldCreateOrder = False\n"
      "  Left = 5\n"
      "  Top = 7\n"
      "  Height = 160\n"
      "  HorizontalOffset = 271\n"
      "  VerticalOffset = 220\n"
      "  Width = 150\n"
      "  PPI = 120\n"
      "  object C1: TComponent\n"
      "    Left = 40\n"
      "    Top = 24\n"
      "  end\n"
      "end\n";
  TObjectTextReader reader;
  auto* module = static_cast<TDataModule*>(reader.ReadRootComponent(text));
  EXPECT_TRUE(reader.Warnings.empty());
  EXPECT_EQ(module->DesignOffset, (TPoint{271, 220}));
  // Width and Height become the two parts of DesignSize, while Left 5 and Top 7 are packed into
  // DesignInfo as 5 + 7 * 65536 = 458757.
  EXPECT_EQ(module->DesignSize, (TPoint{150, 160}));
  EXPECT_EQ(module->DesignPPI, 120);
  EXPECT_EQ(module->DesignInfo(), 5 | (7 << 16));
  EXPECT_EQ(TObjectTextWriter().WriteRootComponent(module), text);

  // handlers is declared before the module and outlives it, so the event still has a live target
  // while the module is being destroyed.
  module->OnDestroy = TNotifyEvent::Of<&TOwnerOfHandlers::Destroyed>(&handlers);
  delete module;
  EXPECT_EQ(handlers.calls, std::vector<std::string>{"destroy"});

  auto* made = new TDataModule(nullptr);
  made->OnCreate = TNotifyEvent::Of<&TOwnerOfHandlers::Created>(&handlers);
  made->DoCreate();
  EXPECT_EQ(handlers.calls.back(), "create");
  delete made;
}

TEST(FormatSet, CopiesTheGlobalSettingsOnce) {
  char saved = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = ',';
  // Both sets are built after the global separator became a comma, so both copy the comma; later
  // changes to a must reach neither b nor the global.
  TFormatSet a, b;
  EXPECT_EQ(GetPropValue(&a, "DecimalSeparator").toInt64(), ',');
  SetPropValue(&a, "DecimalSeparator", Variant("."));
  SetPropValue(&a, "ShortDateFormat", Variant("yyyy-mm-dd"));
  EXPECT_EQ(a.Settings.DecimalSeparator, '.');
  EXPECT_EQ(b.Settings.DecimalSeparator, ',');
  EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
  EXPECT_EQ(GetPropValue(&a, "ShortDateFormat").toString(), "yyyy-mm-dd");
  FormatSettings().DecimalSeparator = saved;
}

TEST(Clipboard, OneSharedObjectThatCanBeReplaced) {
  Clipboard()->SetAsText("copied");
  EXPECT_EQ(Clipboard()->AsText(), "copied");
  struct TFake : TClipboard {
    std::string AsText() override { return "fake"; }
    void SetAsText(const std::string&) override {}
  };
  TClipboard* old = SetClipboard(new TFake);
  EXPECT_EQ(Clipboard()->AsText(), "fake");
  // SetClipboard hands back the object it replaces, so this line restores the old clipboard and
  // frees the fake in one step.
  delete SetClipboard(old);
  EXPECT_EQ(Clipboard()->AsText(), "copied");
}
