// The completion list (Ctrl+Space) leaves the keyboard to the code editor:
// typing goes on in the text and narrows the list, Return writes the chosen
// name, "." writes the name and the dot.
#include "tests/e2e/studio/studio_e2e.h"

namespace {

// The right end of the text on the editor line whose centre is Y.
int LineEnd(TE2ESession& S, const TE2EWindow& Editor, int Y) {
  const TE2ERect row{Editor.Left + 40, Y - 5, Editor.Width - 60, 11};
  const std::vector<int> words = S.Grab(row).ColumnBands(row, Letter, 1);
  return words.empty() ? 0 : words.back();
}

}  // namespace

TEST_F(StudioE2E, TheCompletionListLeavesTheKeysToTheEditor) {
  TE2ESession& s = Session();
  StartStudio(WriteDocument("completion/completion.lm9", "PASCAL", "Completion",
                            "program Completion;\nvar\n  L: TStringList;\nbegin\n  IntT\nend.\n"));
  OpenProjectLine(0);
  const TE2EWindow editor = WaitForEditor();
  ASSERT_TRUE(editor) << s.Report();
  const TE2ERect page{editor.Left + 40, editor.Top + 30, editor.Width - 60, editor.Height - 230};
  std::vector<int> lines;
  ASSERT_TRUE(s.WaitUntil([&] {
    lines = s.Grab(page).RowBands(page, Letter, 2);
    return lines.size() >= 6;
  })) << s.Report();
  const int line = lines[4];  // "  IntT"
  s.Focus(editor);
  s.Click(editor.X(400), editor.Y(200));
  for (const char* key : {"ctrl+Home", "Down", "Down", "Down", "Down", "End"}) s.Key(key);
  const int typed = LineEnd(s, editor, line);
  const std::size_t windows = s.Windows().size();
  s.Key("ctrl+space");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Windows().size() > windows; })) << "no completion list\n" << s.Report();
  // Typing goes on in the line while the list is shown.
  s.Type("o");
  ASSERT_TRUE(s.WaitUntil([&] { return LineEnd(s, editor, line) > typed + 4; })) << s.Report();
  const int narrowed = LineEnd(s, editor, line);
  s.SaveScreen("completion_list");
  // Return writes the whole name and closes the list.
  s.Key("Return");
  EXPECT_TRUE(s.WaitUntil([&] { return LineEnd(s, editor, line) > narrowed + 20; })) << s.Report();
  EXPECT_TRUE(s.WaitUntil([&] { return s.Windows().size() == windows; })) << s.Report();
}
