// Closing LumoStudio's main window ends the program.
#include "tests/e2e/studio/studio_e2e.h"

// A run opens the code editor window for its messages, with no module page.
TEST_F(StudioE2E, TheMainWindowClosesAfterARunWithoutPages) {
  TE2ESession& s = Session();
  TE2EProgram& studio = StartStudio(
      WriteDocument("close/close.lm9", "PASCAL", "Close", "program Close;\nbegin\n  DebugValue('done');\nend.\n"));
  const TE2EWindow main = MainBar();
  s.Focus(main);
  s.Key("F9");
  const TE2EWindow editor = WaitForEditor();
  ASSERT_TRUE(editor) << s.Report();
  // The run ends: its last message is in the list.
  const TE2ERect messages{editor.Left, editor.Bottom() - 180, editor.Width, 180};
  ASSERT_TRUE(s.WaitUntil([&] { return s.Grab(messages).RowBands(messages, E2EDark, 2).size() >= 2; })) << s.Report();
  ASSERT_TRUE(s.WaitUntil([&] { return s.ProcessesStartedBy(studio).empty(); })) << s.Report();
  s.Close(MainBar());
  EXPECT_EQ(studio.WaitForExit(std::chrono::seconds(30)), 0) << s.Report();
}

// Nothing was changed, so nothing is asked.
TEST_F(StudioE2E, TheMainWindowClosesWithAnOpenModule) {
  TE2ESession& s = Session();
  TE2EProgram& studio =
      StartStudio(WriteDocument("close/close.lm9", "PASCAL", "Close", "program Close;\nbegin\nend.\n"));
  OpenProjectLine(0);
  ASSERT_TRUE(WaitForEditor()) << s.Report();
  s.Close(MainBar());
  EXPECT_EQ(studio.WaitForExit(std::chrono::seconds(30)), 0) << s.Report();
}
