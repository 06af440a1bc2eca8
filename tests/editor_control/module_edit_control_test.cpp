// A module page's editor: LumoStudio's key table under both layouts and the
// configured control keys, bookmarks, breakpoints, Ctrl+click declaration
// links, one undo per code tool, folds and the word pair of "end".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "platform/classes/clipboard.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/editor_host.h"
#include "studio/editor/editor_settings.h"
#include "studio/editor/page_module.h"
#include "studio/editor/pascal_highlighter.h"
#include "tests/editor_control/editor_control_test_support.h"

namespace {
// The tests refer to this text by line number. DoIt is declared without a body, which gives class
// completion something to write, and Counter is declared in Unit2 only, so its link has to leave
// this module.
const char* const formUnit =
    "unit Unit1;\n"                  // 1
    "interface\n"                    // 2
    "uses Unit2;\n"                  // 3
    "type\n"                         // 4
    "  TForm1 = class(TForm)\n"      // 5
    "    procedure DoIt;\n"          // 6
    "  end;\n"                       // 7
    "\n"                             // 8
    "implementation\n"               // 9
    "procedure Work;\n"              // 10
    "begin\n"                        // 11
    "  Counter := 1;\n"              // 12
    "  if Counter > 0 then begin\n"  // 13
    "    Counter := 2;\n"            // 14
    "  end;\n"                       // 15
    "end;\n"                         // 16
    "end.";                          // 17
const char* const usedUnit =
    "unit Unit2;\n"
    "interface\n"
    "var\n"
    "  Counter: Integer;\n"
    "implementation\n"
    "end.";

// A page on formUnit with a host that writes down breakpoint calls: "+" for an added entry, "-"
// for a deleted one, in the order they arrive.
struct PageFixture {
  TPageModule* page;
  TZoSynEdit* edit;
  std::vector<std::string> breakpoints;
  PageFixture(const std::string& language = "PASCAL") {
    EditorHost() = TEditorHost{};
    EditorHost().AddBreakPoint = [this](const std::string& p) { breakpoints.push_back("+" + p); };
    EditorHost().DeleteBreakPoint = [this](const std::string& p) { breakpoints.push_back("-" + p); };
    // Finds a module only among the pages already open, so a test that follows a link has to open
    // the target first. The result says whether there was one.
    EditorHost().OpenModuleByName = [](const std::string& name) {
      TPageModule* other = EditorForm->FindPageByName(name);
      if (other) EditorForm->PageControl1->SetActivePage(other);
      return other != nullptr;
    };
    EnsureEditorForm();
    page = EditorForm->OpenModulePage(nullptr, nullptr, "Unit1", formUnit, language);
    edit = page->Editor();
    edit->SetFocus();
    Settle();
  }
  ~PageFixture() {
    // The window goes before the host is reset and while this fixture still exists, because the
    // breakpoint handlers hold a pointer to it.
    delete EditorForm;
    EditorHost() = TEditorHost{};
    // The key mode is a shared setting; a value left behind would change which keys work in later
    // tests.
    EditorSettings().SetControlKeyMode(0);
    Settle();
  }
};

// Turns a column and line, both from 1, into a pixel position in the viewport. The cursor
// rectangle lies at the left edge of the character, so two pixels to the right bring the point
// onto the character itself.
QPoint pointOf(TZoSynEdit* edit, int x, int y) {
  auto* text = static_cast<QPlainTextEdit*>(NativeWidget(edit));
  QTextCursor c(text->document()->findBlockByNumber(y - 1));
  c.setPosition(c.block().position() + x - 1);
  return text->cursorRect(c).center() + QPoint(2, 0);
}

void sendMouse(TZoSynEdit* edit, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods) {
  auto* text = static_cast<QPlainTextEdit*>(NativeWidget(edit));
  // Qt reports the button that changed apart from those held after the event: a move changes none,
  // a press holds the left one, and a release leaves none held.
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent e(type, at, text->viewport()->mapToGlobal(at), button, held, mods);
  // A QPlainTextEdit takes its mouse events through the viewport, so the event goes there and not
  // to the widget itself.
  QCoreApplication::sendEvent(text->viewport(), &e);
}

void ctrlClick(TZoSynEdit* edit, int x, int y) {
  QPoint at = pointOf(edit, x, y);
  // The pointer arrives over the word with Ctrl held before the press, as it would with a real
  // mouse.
  sendMouse(edit, QEvent::MouseMove, at, Qt::ControlModifier);
  sendMouse(edit, QEvent::MouseButtonPress, at, Qt::ControlModifier);
  sendMouse(edit, QEvent::MouseButtonRelease, at, Qt::ControlModifier);
}
}  // namespace

TEST(ZoSynEdit, CtrlLettersOfTheKeyTableUnderLatinAndRussianLayouts) {
  for (bool russian : {false, true}) {
    SCOPED_TRACE(russian ? "russian" : "latin");
    PageFixture f;
    // Both layouts press the same physical key. Under Latin the text is the control character, "S"
    // giving 83 - 64 = 19; under Russian the key code is the Cyrillic letter itself.
    auto ctrl = [&](char latin, char16_t cyrillic) {
      if (russian) SendRussianCtrlKey(f.edit, cyrillic);
      else SendKey(f.edit, latin, Qt::ControlModifier, QString(QChar(latin - 64)));
    };
    f.edit->SetSelection({1, 1}, {5, 1});
    // Emptied because the second round would otherwise find "unit" left over from the first.
    Clipboard()->SetAsText("");
    ctrl('S', u'Ы');  // copies
    EXPECT_EQ(Clipboard()->AsText(), "unit");
    f.edit->SetCaretXY({1, 8});
    ctrl('M', u'Ь');  // pastes
    EXPECT_EQ(f.edit->Line(8), "unit");
    ctrl('Q', u'Й');  // undoes
    EXPECT_EQ(f.edit->Line(8), "");
    f.edit->SetSelection({1, 1}, {5, 1});
    ctrl('X', u'Ч');  // cuts
    // The selection covers columns 1 to 4; column 5, the blank, is its open end and stays.
    EXPECT_EQ(f.edit->Line(1), " Unit1;");
  }
}

TEST(ZoSynEdit, ClassCompletionFollowsTheConfiguredControlKeys) {
  struct Case {
    int mode;
    Qt::KeyboardModifiers mods;
    bool completes;
  };
  const Case cases[] = {
      {0, Qt::ControlModifier | Qt::ShiftModifier, true},
      {1, Qt::ControlModifier | Qt::AltModifier, true},
      {1, Qt::ControlModifier | Qt::ShiftModifier, false},
      {0, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PageFixture f;
    // Set after the page is open, so the mode has to be obeyed at the time of the key press.
    EditorSettings().SetControlKeyMode(c.mode);
    // Inside the name DoIt in the class declaration.
    f.edit->SetCaretXY({16, 6});
    SendKey(f.edit, Qt::Key_C, c.mods);
    // formUnit has no such heading, so finding it means that the completion wrote the body.
    EXPECT_EQ(f.edit->Text().find("procedure TForm1.DoIt;") != std::string::npos, c.completes);
  }
}

TEST(ZoSynEdit, BookmarkIsSetMovedClearedAndReached) {
  PageFixture f;
  const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  int x = 0, y = 0;
  f.edit->SetCaretXY({3, 5});
  SendKey(f.edit, Qt::Key_3, ctrlShift, "#");
  ASSERT_TRUE(f.edit->GetBookMark(3, x, y));
  EXPECT_EQ(y, 5);
  f.edit->SetCaretXY({2, 12});
  SendKey(f.edit, Qt::Key_3, ctrlShift, "#");  // moved
  ASSERT_TRUE(f.edit->GetBookMark(3, x, y));
  EXPECT_EQ((TTextPoint{x, y}), (TTextPoint{2, 12}));
  f.edit->SetCaretXY({1, 1});
  SendKey(f.edit, Qt::Key_3, Qt::ControlModifier, "3");
  EXPECT_EQ(f.edit->CaretXY(), (TTextPoint{2, 12}));
  // The jump before put the caret on the bookmark, and there the same key clears it instead of
  // moving it.
  SendKey(f.edit, Qt::Key_3, ctrlShift, "#");  // at the caret: cleared
  EXPECT_FALSE(f.edit->IsBookmarkSet(3));
  f.edit->SetCaretXY({1, 1});
  SendKey(f.edit, Qt::Key_3, Qt::ControlModifier, "3");  // nothing to reach
  EXPECT_EQ(f.edit->CaretXY(), (TTextPoint{1, 1}));
}

TEST(ZoSynEdit, F5TogglesBreakpointsExceptOnTheFirstAndEmptyLines) {
  PageFixture f;
  // Marks of a line include bookmarks, so those are left out of the count.
  auto breakpointsOn = [&](int line) {
    int n = 0;
    for (TSynEditMark* m : f.edit->MarksOfLine(line)) n += !m->IsBookmark() && m->ImageIndex == 0;
    return n;
  };
  for (int line : {1, 8}) {
    f.edit->SetCaretXY({1, line});
    SendKey(f.edit, Qt::Key_F5);
    EXPECT_EQ(breakpointsOn(line), 0) << line;
  }
  EXPECT_TRUE(f.breakpoints.empty());
  f.edit->SetCaretXY({3, 12});
  SendKey(f.edit, Qt::Key_F5);
  EXPECT_EQ(breakpointsOn(12), 1);
  SendKey(f.edit, Qt::Key_F5);
  EXPECT_EQ(breakpointsOn(12), 0);
  EXPECT_EQ(f.breakpoints, (std::vector<std::string>{"+Unit1=11", "-Unit1=11"}));
}

// The breakpoint list follows the dots: lines added or deleted above one move
// its entry, lines below leave it, and removing it names its current line.
TEST(ZoSynEdit, BreakpointEntriesMoveWithTheirLines) {
  PageFixture f;
  f.edit->SetCaretXY({3, 12});
  SendKey(f.edit, Qt::Key_F5);
  f.edit->SetTextBetweenPoints({1, 10}, {1, 10}, "// one\n// two\n");
  f.edit->SetTextBetweenPoints({1, 16}, {1, 16}, "// below\n");
  f.edit->SetTextBetweenPoints({1, 10}, {1, 11}, "");
  EXPECT_EQ(f.breakpoints,
            (std::vector<std::string>{"+Unit1=11", "-Unit1=11", "+Unit1=13", "-Unit1=13", "+Unit1=12"}));
  f.edit->SetCaretXY({1, 13});
  SendKey(f.edit, Qt::Key_F5);
  EXPECT_EQ(f.breakpoints.back(), "-Unit1=12");
}

TEST(ZoSynEdit, CtrlClickOpensTheDeclarationInTheUsedModuleButNotOnAKeyword) {
  PageFixture f;
  TPageModule* unit2 = EditorForm->OpenModulePage(nullptr, nullptr, "Unit2", usedUnit, "PASCAL");
  // Opening Unit2 brought it to the front; going back makes the page change caused by the click
  // visible.
  EditorForm->PageControl1->SetActivePage(f.page);
  Settle();
  ctrlClick(f.edit, 2, 11);  // "begin"
  EXPECT_EQ(EditorForm->ActivePageModule(), f.page);
  EXPECT_TRUE(f.edit->LinkWord.empty());
  ctrlClick(f.edit, 4, 12);  // "Counter"
  EXPECT_EQ(EditorForm->ActivePageModule(), unit2);
  EXPECT_EQ(unit2->Editor()->CaretXY(), (TTextPoint{3, 4}));
  EXPECT_TRUE(f.edit->LinkWord.empty());
}

TEST(ZoSynEdit, EachCodeToolIsOneUndoStep) {
  PageFixture f;
  const std::string before = f.edit->Text();
  f.edit->SetSelection({1, 10}, {1, 13});
  f.edit->ToggleComment();
  EXPECT_EQ(f.edit->Line(10), "//procedure Work;");
  EXPECT_EQ(f.edit->Line(12), "//  Counter := 1;");
  // A single call has to take back the marks on all the lines, so the tool must keep its edits in
  // one bracket.
  f.edit->Undo();
  EXPECT_EQ(f.edit->Text(), before);
  f.edit->AddUsedUnit("Unit3");  // a unit gets its own clause after "implementation"
  EXPECT_EQ(f.edit->Line(10), "uses Unit3;");
  f.edit->Undo();
  EXPECT_EQ(f.edit->Text(), before);
}

TEST(ZoSynEdit, FoldsHideTheBlockAndTheWordPairOfEndIsItsBegin) {
  PageFixture f;
  auto fold = f.edit->FoldAt(11);
  ASSERT_TRUE(fold);
  EXPECT_EQ(fold->EndLine, 16);
  ASSERT_TRUE(f.edit->FoldLine(11));
  EXPECT_TRUE(f.edit->IsLineHidden(12));
  EXPECT_TRUE(f.edit->IsLineHidden(15));
  EXPECT_FALSE(f.edit->IsLineHidden(16));
  auto* text = static_cast<QPlainTextEdit*>(NativeWidget(f.edit));
  EXPECT_FALSE(text->document()->findBlockByNumber(12).isVisible());
  // Down from the folded line the caret skips the hidden lines.
  f.edit->SetCaretXY({1, 11});
  SendKey(f.edit, Qt::Key_Down);
  EXPECT_EQ(f.edit->CaretY(), 16);
  f.edit->UnfoldLine(11);
  EXPECT_FALSE(f.edit->IsLineHidden(12));
  EXPECT_TRUE(text->document()->findBlockByNumber(12).isVisible());

  auto pair = f.edit->WordGroupPairAt({4, 15});  // the inner "end"
  ASSERT_TRUE(pair);
  // In "  if Counter > 0 then begin" the word "begin" starts at column 23; the position asked
  // about may lie inside "end".
  EXPECT_EQ(pair->Start, (TTextPoint{23, 13}));
  pair = f.edit->WordGroupPairAt({1, 16});  // the routine's "end"
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->Start, (TTextPoint{1, 11}));
  EXPECT_FALSE(f.edit->WordGroupPairAt({3, 12}));
}

TEST(ZoSynEdit, DividersFollowTheClosingBlocksKindAndDepth) {
  PageFixture f;
  // The class's "end;" (line 7) and the routine's (16) get one; the inner
  // begin/end (15) none: its kind draws no divider by default.
  EXPECT_EQ(f.edit->CodeLineDivider(6), clGray);
  EXPECT_EQ(f.edit->CodeLineDivider(15), clGray);
  EXPECT_EQ(f.edit->CodeLineDivider(14), clNone);
  EXPECT_EQ(f.edit->CodeLineDivider(11), clNone);
  // The window draws it as the last pixel row of the line, across the text.
  auto* text = static_cast<QPlainTextEdit*>(NativeWidget(f.edit));
  QImage shot = text->viewport()->grab().toImage();
  // Whether a grey pixel lies near the right edge between the top of a line
  // and the next one's.
  auto greyBelow = [&](int Line0) {
    auto top = [&](int L) { return text->cursorRect(QTextCursor(text->document()->findBlockByNumber(L))).top(); };
    for (int y = top(Line0); y < top(Line0 + 1) && y < shot.height(); ++y)
      if (shot.pixelColor(shot.width() - 10, y) == QColor(128, 128, 128)) return true;
    return false;
  };
  // Lines count from 0 here too: 15 is the routine's "end;" and 14 the inner one.
  EXPECT_TRUE(greyBelow(15));
  EXPECT_FALSE(greyBelow(14));
  // A kind's colour and depth come from its configuration.
  auto* pascal = dynamic_cast<TSynPascalHighlighter*>(f.edit->Highlighter());
  ASSERT_NE(pascal, nullptr);
  // Held by reference, so a change reaches the highlighter at once and the next divider query sees
  // it.
  TSynDividerDrawConfig& routine = pascal->DividerDrawConfig(TSynPascalHighlighter::pddlProcedure);
  const TSynDividerDrawConfig saved = routine;
  routine.TopColor = clRed;
  EXPECT_EQ(f.edit->CodeLineDivider(15), clRed);
  // A depth of 0 turns this kind's divider off even for the outermost routine, whatever its
  // colour.
  routine.MaxDrawDepth = 0;
  EXPECT_EQ(f.edit->CodeLineDivider(15), clNone);
  // Puts the configuration back as it was found; the checks above are EXPECTs, which do not leave
  // the test early, so this line is reached even when one fails.
  routine = saved;
}
