// Code completion on a module page against a compiler set up as the script
// hosts set theirs up: rows after a dotted name, the prefix filter, and how an
// accepted row is written.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/compiler.h"
#include "project/host_setup.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/editor_host.h"
#include "studio/editor/page_module.h"
#include "tests/editor_control/editor_control_test_support.h"

namespace {
const char* const formUnit =
    "unit Unit1;\n"                           // 1
    "interface\n"                             // 2
    "type\n"                                  // 3
    "  TForm1 = class(TForm)\n"               // 4
    "    Button1: TButton;\n"                 // 5
    "    procedure DoIt;\n"                   // 6
    "  end;\n"                                // 7
    "var\n"                                   // 8
    "  Form1: TForm1;\n"                      // 9
    "implementation\n"                        // 10
    "function Twice(A: Integer): Integer;\n"  // 11
    "begin\n"                                 // 12
    "  Result := A * 2;\n"                    // 13
    "end;\n"                                  // 14
    "procedure TForm1.DoIt;\n"                // 15
    "begin\n"                                 // 16
    "  Button1.\n"                            // 17
    "  X := 1;\n"                             // 18
    "  Self.\n"                               // 19
    "  X := 2;\n"                             // 20
    "  Form1.Butt\n"                          // 21
    "  ;\n"                                   // 22
    "  Tw(5);\n"                              // 23
    "  Tw\n"                                  // 24
    "end;\n"                                  // 25
    "end.";                                   // 26

// Built on the first call and then shared by the tests of this file; it is never deleted, so the
// pointer handed to the editor host stays valid until the process ends.
TVpCompiler& ideCompiler() {
  static TVpCompiler* compiler = [] {
    auto* c = new TVpCompiler(nullptr);
    SetUpScriptHost(*c);
    // Whatever unit name is asked for, the answer is the same empty program, so no source file is
    // needed. The handler has to be in place before Compile runs.
    c->OnGetUnitSource = [](const std::string&) { return std::string("program P;\nbegin\nend."); };
    c->Compile();
    return c;
  }();
  return *compiler;
}

// Opens formUnit in a fresh editor window. The window is the only thing deleted at the end; page
// and edit are borrowed pointers into it.
struct CompletionFixture {
  TPageModule* page;
  TZoSynEdit* edit;
  CompletionFixture() {
    // The host is one shared object, so handlers left by another test are dropped first. The
    // compiler hook must come after this reset, which would erase it.
    EditorHost() = TEditorHost{};
    EditorHost().IDECompiler = [] { return &ideCompiler(); };
    EnsureEditorForm();
    page = EditorForm->OpenModulePage(nullptr, nullptr, "Unit1", formUnit, "PASCAL");
    edit = page->Editor();
    edit->SetFocus();
    Settle();
  }
  ~CompletionFixture() {
    delete EditorForm;
    EditorHost() = TEditorHost{};
    Settle();
  }
  // Fills the list with the caret at the end of that line.
  std::vector<std::pair<std::string, int>> rowsAt(int line) {
    // The caret column is one past the last character: "  Button1." has 10 characters, giving
    // column 11. size() counts bytes, which fits because formUnit is plain ASCII.
    edit->SetCaretXY({int(edit->Line(line).size()) + 1, line});
    // Fills the page's items without opening the popup; Qualifiers and Prefix are set by the same
    // call, so the tests read them afterwards.
    page->FillCompletionList();
    std::vector<std::pair<std::string, int>> rows;
    // Rows keep the order of the page's list, which the test for Self relies on.
    for (const auto& [name, item] : page->CompletionItems) rows.push_back({name, item.Kind});
    return rows;
  }
  static bool has(const std::vector<std::pair<std::string, int>>& rows, const std::string& name, int kind) {
    return std::find(rows.begin(), rows.end(), std::make_pair(name, kind)) != rows.end();
  }
};
}  // namespace

TEST(Completion, AfterAFieldComeItsEngineMembersAndPublishedPropertiesOnly) {
  CompletionFixture f;
  auto rows = f.rowsAt(17);
  EXPECT_EQ(f.page->Qualifiers, (std::vector<std::string>{"Button1"}));
  EXPECT_TRUE(f.page->Prefix.empty());
  EXPECT_TRUE(CompletionFixture::has(rows, "Caption", ckProperty));
  EXPECT_TRUE(CompletionFixture::has(rows, "OnClick", ckProperty));
  // Button1 and DoIt belong to TForm1. Either of them here would mean that the members of the
  // enclosing class were offered instead of those of the button.
  for (const auto& [name, kind] : rows) {
    EXPECT_NE(name, "Button1");
    EXPECT_NE(name, "DoIt");
  }
}

TEST(Completion, SelfGivesTheAncestorsMembersThenTheClassOwn) {
  CompletionFixture f;
  auto rows = f.rowsAt(19);
  // Guards the indexing from the end below: size() is unsigned, so size() - 2 would wrap around on
  // a shorter list.
  ASSERT_GE(rows.size(), 3u);
  EXPECT_TRUE(CompletionFixture::has(rows, "Caption", ckProperty));
  // The class's own field and method come last.
  EXPECT_EQ(rows[rows.size() - 2], std::make_pair(std::string("Button1"), int(ckVariable)));
  EXPECT_EQ(rows.back(), std::make_pair(std::string("DoIt"), int(ckProcedure)));
}

TEST(Completion, ThePrefixFiltersTheRowsIgnoringCase) {
  CompletionFixture f;
  auto rows = f.rowsAt(21);
  // "Form1.Butt" is split at the dot: the part before it picks the type, the part after it filters
  // the rows.
  EXPECT_EQ(f.page->Prefix, "Butt");
  EXPECT_EQ(f.page->Qualifiers, (std::vector<std::string>{"Form1"}));
  // An empty list would let the loop below pass without checking a row.
  ASSERT_FALSE(rows.empty());
  for (const auto& [name, kind] : rows) EXPECT_EQ(name.substr(0, 4), "Butt") << name;
  EXPECT_TRUE(CompletionFixture::has(rows, "Button1", ckVariable));
}

TEST(Completion, AcceptedRoutineGetsItsParametersUnlessAParenthesisFollows) {
  CompletionFixture f;
  f.edit->SetCaretXY({5, 23});  // "Tw|(5)"
  SendKey(f.edit, Qt::Key_Space, Qt::ControlModifier, " ");
  ASSERT_TRUE(f.page->Completion()->IsActive());
  // "Tw" matches one row, so Return accepts it without any move in the list.
  ASSERT_EQ(f.page->Completion()->ItemList, (std::vector<std::string>{"Twice"}));
  SendKey(f.edit, Qt::Key_Return, Qt::NoModifier, "\r");
  // The parenthesis already there keeps its argument; only "Tw" is replaced by the full name.
  EXPECT_EQ(f.edit->Line(23), "  Twice(5);");
  f.edit->SetCaretXY({5, 24});  // "Tw|"
  SendKey(f.edit, Qt::Key_Space, Qt::ControlModifier, " ");
  SendKey(f.edit, Qt::Key_Return, Qt::NoModifier, "\r");
  // Nothing follows "Tw" here, so the parameters are written as they stand in the declaration.
  EXPECT_EQ(f.edit->Line(24), "  Twice(A: Integer)");
}

TEST(Completion, TypingEqualsAcceptsWithBlanksAroundIt) {
  CompletionFixture f;
  f.edit->SetCaretXY({5, 24});
  SendKey(f.edit, Qt::Key_Space, Qt::ControlModifier, " ");
  // The key both accepts the row and is typed itself: the parameters are added as with Return,
  // then " = " follows.
  SendKey(f.edit, Qt::Key_Equal, Qt::NoModifier, "=");
  EXPECT_FALSE(f.page->Completion()->IsActive());
  EXPECT_EQ(f.edit->Line(24), "  Twice(A: Integer) = ");
}

TEST(Completion, TypingNarrowsTheListAndEscapeClosesIt) {
  CompletionFixture f;
  // Column 3 is in front of the existing "Tw", so the prefix is empty and the list starts
  // unfiltered.
  f.edit->SetCaretXY({3, 24});
  SendKey(f.edit, Qt::Key_Space, Qt::ControlModifier, " ");
  auto* completion = f.page->Completion();
  ASSERT_TRUE(completion->IsActive());
  const std::size_t all = completion->ItemList.size();
  TypeText(f.edit, "Tw");
  // The typed letters go into the text as well as into the filter, in front of the "Tw" already
  // there.
  EXPECT_EQ(f.edit->Line(24), "  TwTw");
  EXPECT_LT(completion->ItemList.size(), all);
  // The prefix is now "Twq", which no row starts with; the empty list reports position -1.
  TypeText(f.edit, "q");
  EXPECT_TRUE(completion->ItemList.empty());
  EXPECT_EQ(completion->Position(), -1);
  SendKey(f.edit, Qt::Key_Escape);
  EXPECT_FALSE(completion->IsActive());
}
