// The editor window: pages closing (and the window with its last page), find
// and replace, the message list, and the read-only switch of external modules.
#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QWidget>

#include "platform/gui/dialogs.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/editor_host.h"
#include "studio/editor/editor_search.h"
#include "studio/editor/page_module.h"
#include "tests/editor_control/editor_control_test_support.h"
#include "tests/support/temp_folder.h"

namespace {
// A test window with a clean dialog log and host. The log is a shared object held by reference, so
// the assignments below empty that object itself, both its requests and its scripted answer.
struct WindowFixture {
  TDialogLog& dialogs = Dialogs();
  WindowFixture() {
    dialogs = TDialogLog{};
    EditorHost() = TEditorHost{};
    EnsureEditorForm();
  }
  ~WindowFixture() {
    // Some tests close the window themselves, which leaves EditorForm null; deleting null does
    // nothing.
    delete EditorForm;
    EditorHost() = TEditorHost{};
    dialogs = TDialogLog{};
    Settle();
  }
  TPageModule* open(const std::string& name, const std::string& text) {
    return EditorForm->OpenModulePage(nullptr, nullptr, name, text, "PASCAL");
  }
};

// The structure is filled by position, with the case flag before the word flag and the direction
// last, while this helper takes the direction first because the tests vary it most.
TEditorSearch search(const std::string& text, bool down = true, bool wholeWord = false, bool matchCase = false) {
  return TEditorSearch{text, matchCase, wholeWord, down};
}
}  // namespace

TEST(EditorForm, ClosingTheLastPageFreesTheWindow) {
  WindowFixture f;
  TPageModule* a = f.open("Unit1", "a");
  TPageModule* b = f.open("Unit2", "b");
  EXPECT_TRUE(EditorForm->ClosePage(a));
  EXPECT_EQ(EditorForm->PageCount(), 1);
  EXPECT_EQ(EditorForm->ActivePageModule(), b);
  EXPECT_TRUE(EditorForm->ClosePage(b));
  // Closing the last page also cleared the global pointer, so neither the form nor its pages may
  // be touched from here on.
  EXPECT_EQ(EditorForm, nullptr);
  Settle();
}

// The unmodified page closed before Unit2 raises no question. Unit2's prompt is then cancelled,
// which keeps it at index 1 with the one page before it; the single request shows that closing
// stopped there.
TEST(EditorForm, CloseAllPagesStopsAtTheFirstCancelledSavePrompt) {
  WindowFixture f;
  f.open("Unit1", "a");
  TPageModule* modified = f.open("Unit2", "b");
  f.open("Unit3", "c");
  modified->SetModified(true);
  f.dialogs.Answer = [](const TDialogRequest&) {
    TDialogAnswer a;
    a.Result = mrCancel;
    return a;
  };
  EditorForm->CloseAllPages();
  // The lines below go through EditorForm, so a window that closed after all has to end the test
  // here.
  ASSERT_NE(EditorForm, nullptr);
  EXPECT_EQ(EditorForm->PageCount(), 2);
  EXPECT_EQ(EditorForm->GetPage(1), modified);
  ASSERT_EQ(f.dialogs.Requests.size(), 1u);
  EXPECT_EQ(f.dialogs.Requests[0].Text, "Сохранить Unit2?");
}

// Closing the window asks about every modified page before any closes:
// Cancel keeps all of them with their text; Yes stores, No drops, and then
// every page goes with the window.
TEST(EditorForm, ClosingTheWindowAsksAboutEachModifiedPage) {
  WindowFixture f;
  std::vector<std::string> stored;
  // Stands in for the host's saving: it records the page and clears the modified flag itself.
  EditorHost().SaveModulePage = [&](TPageModule* Page) {
    stored.push_back(Page->Caption());
    Page->SetModified(false);
  };
  f.open("Unit1", "a")->SetModified(true);
  f.open("Unit2", "b");
  f.open("Unit3", "c")->SetModified(true);
  std::vector<TModalResult> answers{mrNo, mrCancel};
  f.dialogs.Answer = [&](const TDialogRequest&) {
    TDialogAnswer a;
    // Each prompt uses up one answer from the front, so the list must hold as many answers as
    // there are prompts; front() on an empty list is undefined.
    a.Result = answers.front();
    answers.erase(answers.begin());
    return a;
  };
  EditorForm->Close();
  ASSERT_NE(EditorForm, nullptr);
  EXPECT_EQ(EditorForm->PageCount(), 3);
  // Unit3 was answered No before Unit1's Cancel, yet the page at index 2 is still modified: an
  // answer takes effect only once no prompt is cancelled.
  EXPECT_TRUE(EditorForm->GetPage(2)->GetModified());
  // The questions run from the last page to the first, and the unmodified Unit2 is passed over.
  EXPECT_EQ(f.dialogs.Texts(), (std::vector<std::string>{"Сохранить Unit3?", "Сохранить Unit1?"}));

  // The earlier No is not remembered, so both pages are asked about again: No for Unit3, then Yes
  // for Unit1, the only page stored.
  answers = {mrNo, mrYes};
  f.dialogs.Requests.clear();
  EditorForm->Close();
  EXPECT_EQ(EditorForm, nullptr);
  EXPECT_EQ(f.dialogs.Texts().size(), 2u);
  EXPECT_EQ(stored, std::vector<std::string>{"Unit1"});
  Settle();
}

TEST(EditorForm, FindGoesDownAndUpLineByLine) {
  WindowFixture f;
  TZoSynEdit* e = f.open("Unit1", "x := 1;\ny := x + x;\nBegin x end")->Editor();
  e->SetCaretXY({1, 3});
  // On the caret's line a downward search starts at the caret.
  ASSERT_TRUE(FindInEditor(*e, search("x")));
  EXPECT_EQ(e->BlockBegin(), (TTextPoint{7, 3}));
  // After a downward find the caret stands behind the match, so the same search repeated goes on
  // from there.
  EXPECT_EQ(e->CaretXY(), (TTextPoint{8, 3}));
  EXPECT_FALSE(FindInEditor(*e, search("x")));
  // Upward the first occurrence of each line is the one found, up to line 1.
  ASSERT_TRUE(FindInEditor(*e, search("x", false)));
  // After an upward find the caret stands in front of the match, at the start of the selection.
  EXPECT_EQ(e->CaretXY(), (TTextPoint{7, 3}));
  e->SetCaretXY({1, 3});
  ASSERT_TRUE(FindInEditor(*e, search("x", false)));
  EXPECT_EQ(e->CaretXY(), (TTextPoint{6, 2}));
  e->SetCaretXY({1, 2});
  ASSERT_TRUE(FindInEditor(*e, search("x", false)));
  EXPECT_EQ(e->CaretXY(), (TTextPoint{1, 1}));
  // Case is ignored in ASCII only.
  e->SetCaretXY({1, 1});
  EXPECT_TRUE(FindInEditor(*e, search("BEGIN")));
  EXPECT_FALSE(FindInEditor(*e, search("BEGIN", true, false, true)));
}

TEST(EditorForm, WholeWordAndCyrillicCase) {
  WindowFixture f;
  TZoSynEdit* e = f.open("Unit1", "begin for i in a do\nfor j in b do\nначало")->Editor();
  e->SetCaretXY({1, 1});
  // The first "in" of line 1 lies inside "begin": that line gives nothing.
  ASSERT_TRUE(FindInEditor(*e, search("in", true, true)));
  EXPECT_EQ(e->BlockBegin(), (TTextPoint{7, 2}));
  e->SetCaretXY({1, 1});
  EXPECT_FALSE(FindInEditor(*e, search("НАЧАЛО")));
  EXPECT_TRUE(FindInEditor(*e, search("начало")));
}

// The replacement may contain the text searched for, so the search has to go on behind what was
// just written; otherwise "a" replaced by "aa" would find its own output without end.
TEST(EditorForm, ReplaceAllEndsWhateverTheReplacementHolds) {
  struct Case {
    const char* find;
    const char* by;
    bool down;
    const char* expected;
  };
  const Case cases[] = {
      {"a", "aa", true, "aa baa\naa"},
      // Upward each line gives its first occurrence only.
      {"a", "aa", false, "aa ba\naa"},
      {"a", "A", true, "A bA\nA"},
      {"a", "A", false, "A ba\nA"},
      {"a", "", true, " b\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.find) + "->" + c.by + (c.down ? " down" : " up"));
    WindowFixture f;
    TZoSynEdit* e = f.open("Unit1", "a ba\na")->Editor();
    // The run starts at the end it moves away from: the top for a downward one, behind the last
    // "a" for an upward one. There is no wrapping to make up for a start in the middle.
    e->SetCaretXY(c.down ? TTextPoint{1, 1} : TTextPoint{2, 2});
    EditorForm->ReplaceDialog1->FindText = c.find;
    EditorForm->ReplaceDialog1->ReplaceText = c.by;
    EditorForm->ReplaceDialog1->Options = {frReplaceAll};
    // Direction is carried by this flag alone; without it the replacement runs upward.
    if (c.down) EditorForm->ReplaceDialog1->Options.Include(frDown);
    // Calls the dialog's handler directly, so no dialog has to be open.
    EditorForm->ReplaceDialog1Replace(EditorForm->ReplaceDialog1);
    EXPECT_EQ(e->Text(), c.expected);
  }
}

TEST(EditorForm, ReplaceOnAReadOnlyPageOnlySaysSo) {
  WindowFixture f;
  TPageModule* page = f.open("Unit1", "abc");
  page->SetReadOnly(true);
  EditorForm->ActReplace->Execute();
  ASSERT_EQ(f.dialogs.Requests.size(), 1u);
  EXPECT_EQ(f.dialogs.Requests[0].Text, "Module is ReadOnly");
  // With the text selected and frReplace set there is something to replace. The handler is called
  // without the action's check in front of it, so it has to refuse a read-only page itself.
  page->Editor()->SelectAll();
  EditorForm->ReplaceDialog1->ReplaceText = "x";
  EditorForm->ReplaceDialog1->Options = {frReplace};
  EditorForm->ReplaceDialog1Replace(EditorForm->ReplaceDialog1);
  EXPECT_EQ(page->Editor()->Text(), "abc");
}

TEST(EditorForm, DoubleClickedErrorGoesToItsPosition) {
  WindowFixture f;
  std::string text;
  for (int i = 1; i <= 15; ++i) text += "line " + std::to_string(i) + "\n";
  TPageModule* unit1 = f.open("Unit1", text);
  // Unit2 is now the active page, so the jump has to bring Unit1 to the front as well as move its
  // caret.
  f.open("Unit2", "x");
  EditorForm->AddMessage("[Ошибка] Unit1(12,5): Unknown identifier");
  EditorForm->AddMessage("Compiled");
  // The mouse handlers are called directly and no real click picks a row, so the row is chosen
  // here.
  EditorForm->ListBox1->SetItemIndex(0);
  EditorForm->ListBox1MouseDown(EditorForm->ListBox1, mbLeft, {ssLeft, ssDouble}, 5, 5);
  EditorForm->ListBox1MouseUp(EditorForm->ListBox1, mbLeft, {}, 5, 5);
  EXPECT_EQ(EditorForm->ActivePageModule(), unit1);
  // The message gives line before column, "(12,5)", while a point is column first.
  EXPECT_EQ(unit1->Editor()->CaretXY(), (TTextPoint{5, 12}));
  // A line without the bracketed kind does nothing.
  unit1->Editor()->SetCaretXY({1, 1});
  EditorForm->ListBox1->SetItemIndex(1);
  Word enter = 13;
  EditorForm->ListBox1KeyDown(EditorForm->ListBox1, enter, {});
  EXPECT_EQ(unit1->Editor()->CaretXY(), (TTextPoint{1, 1}));
}

TEST(EditorForm, MessageLinesAreColouredByTheirKind) {
  WindowFixture f;
  f.open("Unit1", "x");
  EditorForm->AddMessage("[Ошибка] Unit1(1,1): WWWWWWWW");
  EditorForm->AddMessage("[Предупреждение] WWWWWWWW");
  EditorForm->AddMessage("[Подсказка] WWWWWWWW");
  EditorForm->AddMessage("Информация WWWWWWWW");
  // Adding a line selects it; the selection is removed so that its highlight does not change the
  // colours of the last row.
  EditorForm->ListBox1->SetItemIndex(-1);
  Settle();
  QImage shot = NativeWidget(EditorForm->ListBox1)->grab().toImage();
  // Looks for at least one pixel of exactly this colour in a row. Smoothed glyph edges have mixed
  // colours, which is why the messages hold many wide letters. The mask leaves out the alpha byte,
  // and the limits keep the scan inside the picture.
  auto lineHas = [&](int index, QRgb colour) {
    TRect r = EditorForm->ListBox1->ItemRect(index);
    for (int y = r.Top; y < r.Bottom && y < shot.height(); ++y)
      for (int x = r.Left; x < r.Right && x < shot.width(); ++x)
        if ((shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
  };
  EXPECT_TRUE(lineHas(0, qRgb(255, 0, 0)));  // red
  EXPECT_TRUE(lineHas(1, qRgb(128, 0, 0)));  // maroon
  EXPECT_TRUE(lineHas(2, qRgb(0, 0, 255)));  // blue
  EXPECT_TRUE(lineHas(3, qRgb(0, 0, 0)));    // black
  // A plain line after coloured ones must not take over their red.
  EXPECT_FALSE(lineHas(3, qRgb(255, 0, 0)));
}

// A batch of lines is in the list at once but reaches the list's window only
// when the outermost batch ends (or its lines are asked for), the last line
// selected; a batch without lines leaves the user's selection alone.
TEST(EditorForm, BatchedMessageLinesReachTheWindowTogether) {
  WindowFixture f;
  // Counts the rows of the native list widget, whereas ListBox1->Count() also includes lines that
  // are still held back.
  auto shownRows = [] { return static_cast<QListWidget*>(NativeWidget(EditorForm->ListBox1))->count(); };
  EditorForm->AddMessage("before");
  EditorForm->BeginMessages();
  EditorForm->BeginMessages();
  EditorForm->AddMessage("one");
  EditorForm->AddMessage("two");
  EXPECT_EQ(EditorForm->ListBox1->Count(), 3);
  EXPECT_EQ(shownRows(), 1);
  // Ends the inner batch only; one level is still open, so the two lines stay held.
  EditorForm->EndMessages();
  EXPECT_EQ(shownRows(), 1);
  // Shows what is held so far without ending the batch, so "three" below is held again.
  EditorForm->ShowHeldMessages();
  EXPECT_EQ(shownRows(), 3);
  EditorForm->AddMessage("three");
  EXPECT_EQ(shownRows(), 3);
  EditorForm->EndMessages();
  EXPECT_EQ(shownRows(), 4);
  // The index counts from 0, so 3 is the last of the four rows.
  EXPECT_EQ(EditorForm->ListBox1->ItemIndex(), 3);
  // Unpaired ends do nothing; lines outside a batch are shown at once.
  EditorForm->EndMessages();
  EditorForm->ListBox1->SetItemIndex(0);
  EditorForm->BeginMessages();
  // If the unpaired end above had counted, this pair would no longer balance. The batch is empty,
  // so row 0 stays selected.
  EditorForm->EndMessages();
  EXPECT_EQ(EditorForm->ListBox1->ItemIndex(), 0);
  EditorForm->AddMessage("four");
  EXPECT_EQ(shownRows(), 5);
  EXPECT_EQ(EditorForm->ListBox1->ItemIndex(), 4);
}

TEST(EditorForm, ExternalModuleBecomesEditableOnlyWithAWritableFileAndAYes) {
  WindowFixture f;
  TTempFolder folder;
  const std::string dir = folder.Path().string();
  // The path list mixes a web address, a blank entry, a folder that does not exist and the real
  // folder. The file name in the first message shows that the entries before the real folder were
  // passed over.
  EditorHost().ExternalPath = [&] { return "http://example.org/lib; ; " + dir + "/missing;" + dir; };
  TPageModule* page = f.open("Lib1", "unit Lib1;");
  page->External = true;
  page->SetReadOnly(true);

  EditorForm->ActChangeReadOnly->Execute();
  // Lib1.pas does not exist yet; a missing file is reported like a protected one, and no question
  // is asked.
  ASSERT_EQ(f.dialogs.Requests.size(), 1u);
  EXPECT_EQ(f.dialogs.Requests[0].Text, "Файл " + dir + "/Lib1.pas защищен от записи.\nРедактирование недоступно.");
  EXPECT_TRUE(page->GetReadOnly());

  folder.Write("Lib1.pas", "unit Lib1;");
  // Only the log is emptied, so that the next count covers the next action alone.
  f.dialogs.Requests.clear();
  f.dialogs.Answer = [](const TDialogRequest&) {
    TDialogAnswer a;
    a.Result = mrNo;
    return a;
  };
  EditorForm->ActChangeReadOnly->Execute();
  ASSERT_EQ(f.dialogs.Requests.size(), 1u);
  EXPECT_EQ(f.dialogs.Requests[0].Caption, "Предупреждение: внешний модуль");
  EXPECT_EQ(f.dialogs.Requests[0].Text,
            "Модуль Lib1 является внешним (External).\n"
            "Его редактирование может повлиять на работу других программ VelkoPascal.\n"
            "Вы уверены, что хотите перейти в режим редактирования?");
  // The file can be written now, but No leaves the page as it was; both conditions have to hold.
  EXPECT_TRUE(page->GetReadOnly());
  f.dialogs.Answer = [](const TDialogRequest&) {
    TDialogAnswer a;
    a.Result = mrYes;
    return a;
  };
  EditorForm->ActChangeReadOnly->Execute();
  EXPECT_FALSE(page->GetReadOnly());
}

TEST(EditorForm, ReadOnlyProjectKeepsEveryPageReadOnly) {
  WindowFixture f;
  EditorHost().ProjectReadOnly = [] { return true; };
  TPageModule* page = f.open("Unit1", "abc");
  page->SetReadOnly(false);
  // The project's state outweighs the page's own switch, so clearing that switch has no effect.
  EXPECT_TRUE(page->GetReadOnly());
  page->Editor()->SetCaretXY({1, 1});
  TypeText(page->Editor(), "x");
  EXPECT_EQ(page->Editor()->Text(), "abc");
}

TEST(EditorForm, StatusBarShowsTheCaretAndTheInsertMode) {
  WindowFixture f;
  TPageModule* page = f.open("Unit1", "one\ntwo");
  page->Editor()->SetFocus();
  page->Editor()->SetCaretXY({3, 2});
  // The panel shows the line, padded with blanks on the left, and then the column, the reverse of
  // the order in a point.
  EXPECT_EQ(EditorForm->StatusBar1->Panels()->Items(0)->Text(), "   2 : 3");
  EXPECT_EQ(EditorForm->StatusBar1->Panels()->Items(1)->Text(), "ВСТ");
  SendKey(page->Editor(), Qt::Key_Insert);
  EXPECT_EQ(EditorForm->StatusBar1->Panels()->Items(1)->Text(), "ЗАМ");
}
