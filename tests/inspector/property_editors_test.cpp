// The property-editor registry and the editors of each property kind.
#include <gtest/gtest.h>

#include "platform/classes/component.h"
#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/button.h"
#include "platform/gui/control_types.h"
#include "platform/gui/graphics_types.h"
#include "studio/inspector/property_editors.h"

namespace {

enum TSampleKind { skPlain, skFancy };
// Order must follow the enum: the name at index n is the text for ordinal n. With skFancy at 1,
// typing "skFancy" has to store 1 and read back the same name.
constexpr const char* TSampleKindNames[] = {"skPlain", "skFancy"};
constinit const TTypeInfo TI_TSampleKind = EnumTypeInfo("TSampleKind", TSampleKindNames);
constinit const TTypeInfo TI_TSampleKinds = SetTypeInfo("TSampleKinds", &TI_TSampleKind);
// A string type distinct from TI_AnsiString. Text is published with this one and Other with
// TI_AnsiString, so the registry test can tell a match on the exact type from a match on strings
// in general.
constinit const TTypeInfo TI_TSampleText{tkAString, "TSampleText"};

class TSample : public TComponent {
  VELKO_CLASS_DECLARE(TSample)
 public:
  using TComponent::TComponent;
  std::string Text, Other;
  int Count = 0;
  TSampleKind Kind = skPlain;
  TSetOf<TSampleKind> Kinds;
  double Ratio = 0;
  std::uint8_t Letter = 'A';
  int Color = 0;
  int Cursor = 0;
  int Keys = 0;
  // A plain reference without ownership; the published type is the class TSample itself, so the
  // editor can accept a component by class.
  TSample* Buddy = nullptr;
};
// Adds no property of its own. It exists to be one step nearer than TSample when registrations for
// both classes fit the same instance.
class TSampleChild : public TSample {
  VELKO_CLASS_DECLARE(TSampleChild)
 public:
  using TSample::TSample;
};
VELKO_CLASS_DEFINE(TSample, TComponent, nullptr)
VELKO_CLASS_DEFINE(TSampleChild, TSample, nullptr)

using namespace Published;
VELKO_PUBLISH(TSample) {
  P.List({
      Field("Text", &TI_TSampleText, &TSample::Text),
      Field("Other", &TI_AnsiString, &TSample::Other),
      Field("Count", &TI_LongInt, &TSample::Count),
      Field("Kind", &TI_TSampleKind, &TSample::Kind),
      Field("Kinds", &TI_TSampleKinds, &TSample::Kinds),
      Field("Ratio", &TI_Double, &TSample::Ratio),
      Field("Letter", &TI_Char, &TSample::Letter),
      Field("Color", &TI_TGraphicsColor, &TSample::Color),
      Field("Cursor", &TI_TCursor, &TSample::Cursor),
      Field("Keys", &TI_TShortCut, &TSample::Keys),
      Field("Buddy", ClassTypeInfo(TSample::StaticClass()), &TSample::Buddy),
  });
}
// The list is empty, yet Text must still be found on a TSampleChild: the registry test looks it up
// there and relies on the inherited entry.
VELKO_PUBLISH(TSampleChild) {}

// Editors that say who chose them.
template <int N>
class TMarkedEditor : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  // Ignores the property's value, so the text alone tells which registration supplied the editor.
  std::string GetValue() override { return "marked " + std::to_string(N); }
};

// Selects a single instance and passes no hook, so it suits properties whose editor needs no
// lookup of other components. A misspelt Name is not caught here.
std::unique_ptr<TPropertyEditor> editorFor(TPersistent* Instance, const char* Name) {
  return CreatePropertyEditor(nullptr, {Instance}, GetPropInfo(Instance, Name));
}

// Nothing takes these registrations back when the test ends. The other tests therefore stay away
// from Text and Other and use properties that none of these entries fits.
TEST(PropertyEditorRegistry, TheMostSpecificRegistrationWins) {
  RegisterPropertyEditor(&TI_AnsiString, nullptr, "Text", PropertyEditorMaker<TMarkedEditor<1>>());
  // Fits Text by exact type and class but gives no name, so for a plain TSample it loses to the
  // entry that names the property.
  RegisterPropertyEditor(&TI_TSampleText, TSample::StaticClass(), "", PropertyEditorMaker<TMarkedEditor<2>>());
  RegisterPropertyEditor(nullptr, TSample::StaticClass(), "Text", PropertyEditorMaker<TMarkedEditor<3>>());
  // Lower-case "text" must still match the property Text, which the child's "marked 4" proves.
  RegisterPropertyEditor(nullptr, TSampleChild::StaticClass(), "text", PropertyEditorMaker<TMarkedEditor<4>>());
  // For Other, this entry and the one for TI_TSampleText rank equal: same class, no name, both
  // string types. Being registered later decides for 5 over 2.
  RegisterPropertyEditor(&TI_AnsiString, TSample::StaticClass(), "", PropertyEditorMaker<TMarkedEditor<5>>());
  TSample sample(nullptr);
  TSampleChild child(nullptr);
  // A name beats a class, a nearer class a farther one.
  EXPECT_EQ(editorFor(&sample, "Text")->GetValue(), "marked 3");
  EXPECT_EQ(editorFor(&child, "Text")->GetValue(), "marked 4");
  // Without a name: the later of two equal registrations; a string type stands for all.
  EXPECT_EQ(editorFor(&sample, "Other")->GetValue(), "marked 5");
  // A selection mixing classes takes what fits them all.
  EXPECT_EQ(CreatePropertyEditor(nullptr, {&child, &sample}, GetPropInfo(&sample, "Text"))->GetValue(), "marked 3");
  // Registered again: the new editor.
  RegisterPropertyEditor(nullptr, TSample::StaticClass(), "TEXT", PropertyEditorMaker<TMarkedEditor<6>>());
  // "TEXT" equals "Text" here, so entry 6 has the same type, class and name as entry 3 and takes
  // its place.
  EXPECT_EQ(editorFor(&sample, "Text")->GetValue(), "marked 6");
}

TEST(PropertyEditors, EachKindShowsAndTakesItsValues) {
  TSample sample(nullptr);
  // Typed goes into SetValue and Shown is what GetValue must give back. They differ where the
  // editor normalises the input.
  struct Case {
    const char* Property;
    const char* Typed;
    const char* Shown;
  };
  // "$10" is hexadecimal, hence 16. "#64" is a character code and shows as "@", while "#10", a
  // line feed, keeps its code form. Of "Zed" only the first character is stored.
  const Case cases[] = {
      {"Count", "$10", "16"},
      {"Kind", "skFancy", "skFancy"},
      {"Kinds", "[skFancy]", "[skFancy]"},
      {"Ratio", "2.5", "2.5"},
      {"Letter", "#64", "@"},
      {"Letter", "Zed", "Z"},
      {"Letter", "#10", "#10"},
      {"Color", "clRed", "clRed"},
      {"Color", "$00123456", "$00123456"},
      {"Cursor", "crHandPoint", "crHandPoint"},
      {"Keys", "Ctrl+S", "Ctrl+S"},
      {"Keys", "(None)", "(None)"},
  };
  // Each case gets a new editor on the same sample, so values stay in the sample from one case to
  // the next.
  for (const Case& c : cases) {
    auto editor = editorFor(&sample, c.Property);
    editor->SetValue(c.Typed);
    EXPECT_EQ(editor->GetValue(), c.Shown) << c.Property << " " << c.Typed;
  }
  // Refused input: a name outside the enum, digits followed by a letter, and an unknown modifier
  // key.
  EXPECT_THROW(editorFor(&sample, "Kind")->SetValue("skNone"), Exception);
  EXPECT_THROW(editorFor(&sample, "Count")->SetValue("12x"), Exception);
  EXPECT_THROW(editorFor(&sample, "Keys")->SetValue("Nonsense+Q"), Exception);
  // Still the value set by the "Kind" case above, so the refused "skNone" changed nothing. Moving
  // this check to a fresh sample would lose that meaning.
  EXPECT_EQ(sample.Kind, skFancy);
}

TEST(PropertyEditors, ValueListsAndAttributes) {
  TSample sample(nullptr);
  // Keeps the order in which the editor reports its values; the check on Kind depends on it and
  // expects ordinal order.
  auto values = [&](const char* Name) {
    std::vector<std::string> list;
    editorFor(&sample, Name)->GetValues([&](const std::string& S) { list.push_back(S); });
    return list;
  };
  EXPECT_EQ(values("Kind"), (std::vector<std::string>{"skPlain", "skFancy"}));
  // Only membership is checked for colors and cursors, so their lists may grow or change order
  // without breaking the test.
  auto colors = values("Color");
  EXPECT_NE(std::find(colors.begin(), colors.end(), "clBtnFace"), colors.end());
  auto cursors = values("Cursor");
  EXPECT_NE(std::find(cursors.begin(), cursors.end(), "crHourGlass"), cursors.end());

  auto kinds = editorFor(&sample, "Kinds");
  EXPECT_TRUE(kinds->GetAttributes().Contains(paSubProperties));
  std::vector<std::string> elements;
  // The callback receives ownership of each sub-editor, which is gone when the callback returns;
  // only its name is kept. The set is empty at this point, so there is one sub-editor per possible
  // element, not per contained one.
  kinds->GetProperties([&](std::unique_ptr<TPropertyEditor> E) { elements.push_back(E->GetName()); });
  EXPECT_EQ(elements, (std::vector<std::string>{"skPlain", "skFancy"}));
  EXPECT_TRUE(editorFor(&sample, "Kind")->GetAttributes().Contains(paPickList));
  EXPECT_TRUE(editorFor(&sample, "Color")->GetAttributes().Contains(paDialog));
}

TEST(PropertyEditors, ReferencesListAndFindComponentsThroughTheHook) {
  // Owns the three components created below, so they are not deleted by hand. It is declared
  // before the hook and the editor and therefore outlives both.
  TComponent root(nullptr);
  root.SetName("Form1");
  auto* sample = new TSample(&root);
  sample->SetName("Sample1");
  auto* buddy = new TSample(&root);
  buddy->SetName("Sample2");
  auto* button = new TButton(&root);
  button->SetName("Button1");
  TPropertyEditorHook hook;
  hook.SetLookupRoot(&root);
  std::vector<TClass> asked;
  // Reports only Sample2, although Sample1 is a TSample too. The editor's list must be exactly
  // this answer, and the recorded class must be the property's declared class, asked for once.
  hook.OnGetComponentNames = [&](TClass Class, const TPropertyEditorHook::TReportName& Report) {
    asked.push_back(Class);
    Report("Sample2");
  };
  // Looks up by name alone, so "Button1" is found and "Nobody" gives nullptr. Rejecting a
  // component of the wrong class is left to the editor.
  hook.OnGetComponent = [&](const std::string& Name) { return root.FindComponent(Name); };
  auto editor = CreatePropertyEditor(&hook, {sample}, GetPropInfo(sample, "Buddy"));
  std::vector<std::string> names;
  editor->GetValues([&](const std::string& S) { names.push_back(S); });
  EXPECT_EQ(names, std::vector<std::string>{"Sample2"});
  EXPECT_EQ(asked, std::vector<TClass>{TSample::StaticClass()});
  editor->SetValue("Sample2");
  EXPECT_EQ(sample->Buddy, buddy);
  EXPECT_EQ(editor->GetValue(), "Sample2");
  // A component of another class, or none of that name: refused, unchanged.
  EXPECT_THROW(editor->SetValue("Button1"), Exception);
  EXPECT_THROW(editor->SetValue("Nobody"), Exception);
  EXPECT_EQ(sample->Buddy, buddy);
  // Empty text is valid input and clears the reference, unlike a name that is not found.
  editor->SetValue("");
  EXPECT_EQ(sample->Buddy, nullptr);
}

}  // namespace
