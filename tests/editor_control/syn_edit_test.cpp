// The editor control driven through its native window: keys under Latin and
// Russian layouts, selections, undo groups, block indent, bookmarks, paste and
// status events.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <memory>
#include <tuple>

#include "platform/classes/clipboard.h"
#include "platform/editor/syn_edit.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "studio/editor/plain_dialect_highlighter.h"
#include "tests/editor_control/editor_control_test_support.h"

namespace {
struct EditorFixture {
  TForm* form;
  TSynEdit* edit;
  EditorFixture(const std::string& text = "") {
    form = new TForm(Application);
    form->SetBounds(10, 10, 500, 400);
    edit = new TSynEdit(form);
    edit->SetParent(form);
    edit->SetAlign(alClient);
    edit->SetText(text);
    form->Show();
    edit->SetFocus();
    Settle();
  }
  ~EditorFixture() {
    delete form;
    Settle();
  }
  QString shown() const { return static_cast<QPlainTextEdit*>(NativeWidget(edit))->toPlainText(); }
};
}  // namespace

TEST(SynEdit, TypingEditsTheTextAndTheWindowShowsIt) {
  EditorFixture f("begin\nend");
  f.edit->SetCaretXY({6, 1});
  TypeText(f.edit, "\nx := 1;");
  EXPECT_EQ(f.edit->Text(), "begin\nx := 1;\nend");
  EXPECT_EQ(f.shown(), QString("begin\nx := 1;\nend"));
  EXPECT_EQ(f.edit->CaretXY(), (TTextPoint{8, 2}));
  SendKey(f.edit, Qt::Key_Backspace);
  SendKey(f.edit, Qt::Key_Home);
  SendKey(f.edit, Qt::Key_Delete);
  EXPECT_EQ(f.edit->Line(2), " := 1");
  EXPECT_EQ(f.shown(), QString("begin\n := 1\nend"));
  // Backspace at column 1 joins the line to the one above.
  SendKey(f.edit, Qt::Key_Backspace);
  EXPECT_EQ(f.edit->Text(), "begin := 1\nend");
  EXPECT_EQ(f.edit->CaretXY(), (TTextPoint{6, 1}));
}

TEST(SynEdit, EnterKeepsTheIndentOfTheLine) {
  EditorFixture f("  if a then");
  f.edit->SetCaretXY({12, 1});
  TypeText(f.edit, "\nb;");
  EXPECT_EQ(f.edit->Text(), "  if a then\n  b;");
}

TEST(SynEdit, ClipboardKeysWorkUnderLatinAndRussianLayouts) {
  struct Layout {
    const char* name;
    std::function<void(TWinControl*, char)> ctrl;
  };
  const Layout layouts[] = {
      {"latin",
       [](TWinControl* c, char letter) { SendKey(c, letter, Qt::ControlModifier, QString(QChar(letter - 64))); }},
      {"russian",
       [](TWinControl* c, char letter) {
         const char16_t cyrillic = letter == 'C' ? u'С' : letter == 'X' ? u'Ч' : letter == 'V' ? u'М' : u'Я';
         SendRussianCtrlKey(c, cyrillic);
       }},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    EditorFixture f("alpha beta");
    Clipboard()->SetAsText("");
    f.edit->SetSelection({1, 1}, {6, 1});
    layout.ctrl(f.edit, 'C');
    EXPECT_EQ(Clipboard()->AsText(), "alpha");
    layout.ctrl(f.edit, 'X');
    EXPECT_EQ(f.edit->Text(), " beta");
    f.edit->SetCaretXY({6, 1});
    layout.ctrl(f.edit, 'V');
    EXPECT_EQ(f.edit->Text(), " betaalpha");
    layout.ctrl(f.edit, 'Z');
    EXPECT_EQ(f.edit->Text(), " beta");
  }
}

TEST(SynEdit, ShiftWithArrowsSelectsAndTypingReplacesTheSelection) {
  EditorFixture f("one two");
  f.edit->SetCaretXY({1, 1});
  SendKey(f.edit, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.edit->SelText(), "one ");
  TypeText(f.edit, "1 ");
  EXPECT_EQ(f.edit->Text(), "1 two");
  EXPECT_FALSE(f.edit->HasSelection());
}

TEST(SynEdit, SelectionModesCutTheirOwnShapes) {
  EditorFixture f("abcdef\nghijkl\nmnopqr");
  f.edit->SetSelectionMode(smColumn);
  f.edit->SetSelection({2, 1}, {4, 3});
  EXPECT_EQ(f.edit->SelText(), "bc\nhi\nno");
  f.edit->ClearSelection();
  EXPECT_EQ(f.edit->Text(), "adef\ngjkl\nmpqr");

  f.edit->SetSelectionMode(smLine);
  f.edit->SetSelection({3, 1}, {2, 2});
  EXPECT_EQ(f.edit->SelText(), "adef\ngjkl\n");
  f.edit->ClearSelection();
  EXPECT_EQ(f.edit->Text(), "mpqr");
  // One undo brings the lines back.
  f.edit->Undo();
  EXPECT_EQ(f.edit->Text(), "adef\ngjkl\nmpqr");
}

TEST(SynEdit, InsertKeyTogglesOverwriteAndReportsTheMode) {
  EditorFixture f("abcd");
  std::vector<TSynStatusChanges> changes;
  f.edit->OnStatusChange = [&](TObject*, TSynStatusChanges c) { changes.push_back(c); };
  f.edit->SetCaretXY({2, 1});
  SendKey(f.edit, Qt::Key_Insert);
  EXPECT_FALSE(f.edit->InsertMode());
  ASSERT_FALSE(changes.empty());
  EXPECT_TRUE(changes.back().Contains(scInsertMode));
  TypeText(f.edit, "XYZW");
  EXPECT_EQ(f.edit->Text(), "aXYZW");
}

TEST(SynEdit, UndoTakesBackOneGroupAtATime) {
  EditorFixture f("a");
  f.edit->SetCaretXY({2, 1});
  TypeText(f.edit, "b");
  {
    TTextUpdate group(*f.edit);
    f.edit->SetTextBetweenPoints({1, 1}, {1, 1}, "1");
    f.edit->SetTextBetweenPoints({1, 2}, {1, 2}, "2");  // a line below the text is made
  }
  EXPECT_EQ(f.edit->Text(), "1ab\n2");
  f.edit->Undo();
  EXPECT_EQ(f.edit->Text(), "ab");
  EXPECT_EQ(f.shown(), QString("ab"));
  f.edit->Redo();
  EXPECT_EQ(f.edit->Text(), "1ab\n2");
  f.edit->Undo();
  f.edit->Undo();
  EXPECT_EQ(f.edit->Text(), "a");
  EXPECT_FALSE(f.edit->CanUndo());
}

// With eoGroupUndo (the default) a run of typed characters, or of one
// deleting key, undoes at once; another key or a moved caret ends the run.
TEST(SynEdit, RunsOfTypingAndDeletingUndoAsOneStep) {
  EditorFixture f("");
  TypeText(f.edit, "abc");
  SendKey(f.edit, Qt::Key_Return);
  TypeText(f.edit, "de");
  SendKey(f.edit, Qt::Key_Backspace);
  SendKey(f.edit, Qt::Key_Backspace);
  f.edit->SetCaretXY({1, 1});
  TypeText(f.edit, "xy");
  const char* const steps[] = {"abc\n", "abc\nde", "abc\n", "abc", ""};
  EXPECT_EQ(f.edit->Text(), "xyabc\n");
  for (const char* text : steps) {
    f.edit->Undo();
    EXPECT_EQ(f.edit->Text(), text);
  }
  EXPECT_FALSE(f.edit->CanUndo());
  // Without the option each key is a step of its own.
  f.edit->SetOptions(f.edit->Options() - TSynEditorOptions{eoGroupUndo});
  TypeText(f.edit, "ab");
  f.edit->Undo();
  EXPECT_EQ(f.edit->Text(), "a");
}

TEST(SynEdit, TabIndentsASelectionAndShiftTabTakesItBack) {
  EditorFixture f("a\n  b\nc");
  f.edit->SetOptions(f.edit->Options() - TSynEditorOptions{eoSmartTabs} + TSynEditorOptions{eoTabIndent});
  f.edit->SetSelection({1, 1}, {2, 3});
  SendKey(f.edit, Qt::Key_Tab);
  EXPECT_EQ(f.edit->Text(), "  a\n    b\n  c");
  EXPECT_TRUE(f.edit->HasSelection());
  SendKey(f.edit, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(f.edit->Text(), "a\n  b\nc");
  f.edit->Undo();
  EXPECT_EQ(f.edit->Text(), "  a\n    b\n  c");
  // Without a selection Tab goes to the next tab stop in blanks.
  f.edit->SetCaretXY({1, 1});
  f.edit->SetTabWidth(2);
  SendKey(f.edit, Qt::Key_Tab);
  EXPECT_EQ(f.edit->Line(1), "    a");
}

TEST(SynEdit, BookmarksAreSetMovedWithTheTextClearedAndReached) {
  EditorFixture f("l1\nl2\nl3\nl4");
  f.edit->SetCaretXY({2, 3});
  SendKey(f.edit, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier, "#");
  int x = 0, y = 0;
  ASSERT_TRUE(f.edit->GetBookMark(3, x, y));
  EXPECT_EQ(y, 3);
  // A line added above carries the bookmark down.
  f.edit->SetTextBetweenPoints({1, 1}, {1, 1}, "new\n");
  ASSERT_TRUE(f.edit->GetBookMark(3, x, y));
  EXPECT_EQ(y, 4);
  f.edit->SetCaretXY({1, 1});
  SendKey(f.edit, Qt::Key_3, Qt::ControlModifier, "3");
  EXPECT_EQ(f.edit->CaretXY(), (TTextPoint{2, 4}));
  // The same keys at the bookmark's line clear it.
  SendKey(f.edit, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier, "#");
  EXPECT_FALSE(f.edit->IsBookmarkSet(3));
}

TEST(SynEdit, PasteEventChoosesTheModeOrStopsThePaste) {
  EditorFixture f("ab\ncd");
  Clipboard()->SetAsText("X\nY");
  TSynCopyPasteAction action = scaContinue;
  f.edit->OnPaste = [&](TObject*, std::string&, TSynSelectionMode& mode, TTextPoint, TSynCopyPasteAction& a) {
    mode = smColumn;
    a = action;
  };
  f.edit->SetCaretXY({2, 1});
  SendKey(f.edit, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
  EXPECT_EQ(f.edit->Text(), "aXb\ncYd");
  action = scaAbort;
  f.edit->PasteFromClipboard();
  EXPECT_EQ(f.edit->Text(), "aXb\ncYd");
}

TEST(SynEdit, ReadOnlyEditorTakesNoEditsButCopies) {
  EditorFixture f("text");
  f.edit->SetReadOnly(true);
  f.edit->SelectAll();
  TypeText(f.edit, "x");
  SendKey(f.edit, Qt::Key_Delete);
  SendKey(f.edit, Qt::Key_X, Qt::ControlModifier, QString(QChar(24)));
  EXPECT_EQ(f.edit->Text(), "text");
  SendKey(f.edit, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
  EXPECT_EQ(Clipboard()->AsText(), "text");
}

TEST(SynEdit, ColumnsCountCharactersNotBytesOrUtf16Units) {
  EditorFixture f("при😀вет");
  f.edit->SetCaretXY({5, 1});
  TypeText(f.edit, "!");
  EXPECT_EQ(f.edit->Text(), "при😀!вет");
  EXPECT_EQ(f.shown(), QString::fromUtf8("при😀!вет"));
  QTextCursor c = static_cast<QPlainTextEdit*>(NativeWidget(f.edit))->textCursor();
  EXPECT_EQ(c.positionInBlock(), 6);  // the emoji is two UTF-16 units
  f.edit->SetSelection({4, 1}, {6, 1});
  EXPECT_EQ(f.edit->SelText(), "😀!");
}

// A changed line reaches the window as the part that differs; that part never
// splits a character of two UTF-16 units, however the texts around it agree.
TEST(SynEdit, WindowTakesLineChangesWholeAroundCharactersOfTwoUnits) {
  struct Case {
    const char* before;
    TTextPoint from, to;
    const char* inserted;
    const char* after;
  };
  const Case cases[] = {
      {"a😀b", {2, 1}, {3, 1}, "😁", "a😁b"},                                      // same first unit, other second one
      {"a😀b", {2, 1}, {3, 1}, "", "ab"},   {"😀😀", {2, 1}, {2, 1}, "😀", "😀😀😀"},  // the same pair on both sides
      {"x😀", {3, 1}, {3, 1}, "y", "x😀y"},  {"ёж", {1, 1}, {3, 1}, "ёлка", "ёлка"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    EditorFixture f(c.before);
    f.edit->SetTextBetweenPoints(c.from, c.to, c.inserted);
    EXPECT_EQ(f.edit->Text(), c.after);
    EXPECT_EQ(f.shown(), QString::fromUtf8(c.after));
  }
}

// Colours land on the same characters whatever their encoded length: a line
// with a two-unit character in a string looks exactly like one with two
// Latin letters there.
TEST(SynEdit, LineColoursFollowCharactersOutsideAscii) {
  auto formatsOf = [](const std::string& line) {
    // Made first so that it outlives the editor.
    std::unique_ptr<TSynRPasSyn> highlighter(new TSynRPasSyn(nullptr));
    EditorFixture f(line);
    f.edit->SetHighlighter(highlighter.get());
    Settle();
    std::vector<std::tuple<int, int, QColor>> out;
    QTextBlock block = static_cast<QPlainTextEdit*>(NativeWidget(f.edit))->document()->firstBlock();
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
      out.emplace_back(r.start, r.length, r.format.foreground().color());
    return out;
  };
  const auto wide = formatsOf("s := 'ё😀' + Count; // ё");
  EXPECT_FALSE(wide.empty());
  EXPECT_EQ(wide, formatsOf("s := 'exy' + Count; // e"));
}
