// The main bar's keys work whatever control of LumoStudio has the focus:
// stepping through a program by F8 in the code editor, continuing by F9 from
// the message list.
#include "tests/e2e/studio/studio_e2e.h"

TEST_F(StudioE2E, F8StepsAndF9ContinuesWhileTheEditorWindowHasTheFocus) {
  TE2ESession& s = Session();
  TE2EProgram& studio = StartStudio(WriteDocument(
      "steps/steps.lm9", "PASCAL", "Steps",
      "program Steps;\nbegin\n  DebugValue(1);\n  DebugValue(2);\n  DebugValue(3);\n  DebugValue(4);\nend.\n"));
  OpenProjectLine(0);
  const TE2EWindow editor = WaitForEditor();
  ASSERT_TRUE(editor) << s.Report();
  const TE2ERect gutter{editor.Left, editor.Top + 25, 30, editor.Height - 200};
  auto arrowRow = [&] {
    const std::vector<int> rows = s.Grab(gutter).RowBands(gutter, LimeArrow, 2);
    return rows.empty() ? -1 : rows.front();
  };
  s.Focus(editor);
  s.Click(editor.X(400), editor.Y(200));  // into the text
  s.Key("F8");
  int first = -1;
  ASSERT_TRUE(s.WaitUntil([&] { return (first = arrowRow()) > 0; }, std::chrono::seconds(40))) << s.Report();
  // The step left the focus in the editor: the next F8 is the next step.
  s.Key("F8");
  int second = -1;
  EXPECT_TRUE(s.WaitUntil([&] { return (second = arrowRow()) > first; })) << s.Report();
  s.SaveScreen("second_step");
  // F9 from the message list: the program runs to its end and the arrow goes.
  s.Click(editor.X(400), editor.Bottom() - 80);
  s.Key("F9");
  EXPECT_TRUE(s.WaitUntil([&] { return arrowRow() < 0; })) << s.Report();
  EXPECT_TRUE(s.WaitUntil([&] { return s.ProcessesStartedBy(studio).empty(); })) << s.Report();
}
