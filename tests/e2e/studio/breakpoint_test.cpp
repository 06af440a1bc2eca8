// Breakpoints stay with their line when lines are added above them.
#include "tests/e2e/studio/studio_e2e.h"

TEST_F(StudioE2E, ARunStopsAtABreakpointWhoseLineMovedDown) {
  TE2ESession& s = Session();
  TE2EProgram& studio = StartStudio(
      WriteDocument("stops/stops.lm9", "PASCAL", "Stops",
                    "program Stops;\nbegin\n  DebugValue(1);\n  DebugValue(2);\n  DebugValue(3);\nend.\n"));
  const TE2EWindow editor = EditProgram();
  ASSERT_TRUE(editor) << s.Report();
  const TE2ERect page = EditorPage(editor);
  const TE2ERect gutter{editor.Left, page.Top, 30, page.Height};
  // A breakpoint on "DebugValue(2)", then two lines above the program's body.
  s.Key("ctrl+Home");
  for (int i = 0; i < 3; ++i) s.Key("Down");
  s.Key("F5");
  s.Key("ctrl+Home");
  s.Key("End");
  s.Type("\n// первая\n// вторая");
  std::vector<int> dot;
  ASSERT_TRUE(s.WaitUntil([&] { return (dot = s.Grab(gutter).RowBands(gutter, RedInk, 2)).size() == 1; }))
      << s.Report();

  s.Key("F9");
  std::vector<int> arrow;
  ASSERT_TRUE(s.WaitUntil([&] { return !(arrow = s.Grab(gutter).RowBands(gutter, LimeArrow, 2)).empty(); },
                          std::chrono::seconds(40)))
      << "the run did not stop\n"
      << s.Report();
  s.SaveScreen("stopped_at_the_moved_breakpoint");
  EXPECT_NEAR(arrow.front(), dot.front(), 4);
  // Continued, the program runs to its end.
  s.Key("F9");
  EXPECT_TRUE(s.WaitUntil([&] { return s.ProcessesStartedBy(studio).empty(); })) << s.Report();
}
