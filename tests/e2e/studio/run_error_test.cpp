// A program that fails while it runs: the message list shows the error in red
// with its place, and a double click on it goes there.
#include "tests/e2e/studio/studio_e2e.h"

TEST_F(StudioE2E, ARunTimeErrorIsListedInRedAndLeadsToItsLine) {
  TE2ESession& s = Session();
  StartStudio(WriteDocument("crash/crash.lm9", "PASCAL", "Crash",
                            "program Crash;\nvar\n  I, Z: Integer;\nbegin\n  Z := 0;\n  I := 10 div Z;\n"
                            "  DebugValue(I);\nend.\n"));
  s.Focus(MainBar());
  s.Key("F9");
  const TE2EWindow editor = WaitForEditor();
  ASSERT_TRUE(editor) << s.Report();
  const TE2ERect messages = MessageList(editor);
  std::vector<int> red;
  ASSERT_TRUE(s.WaitUntil([&] { return !(red = s.Grab(messages).RowBands(messages, RedInk, 2)).empty(); },
                          std::chrono::seconds(40)))
      << "no error line in the message list\n"
      << s.Report();
  s.SaveScreen("error_listed");
  ASSERT_EQ(red.size(), 1u);

  // The caret's place as the status bar shows it, after the double click and
  // after going to line 6, column 3 by hand.
  const TE2ERect caretPanel{editor.Left + 2, editor.Bottom() - 21, 146, 19};
  auto picture = [&] {
    const TE2EImage image = s.Grab(caretPanel);
    std::vector<TE2EColor> pixels;
    for (int y = caretPanel.Top; y < caretPanel.Bottom(); ++y)
      for (int x = caretPanel.Left; x < caretPanel.Right(); ++x) pixels.push_back(image.Pixel(x, y));
    return pixels;
  };
  s.Focus(editor);
  s.DoubleClick(editor.X(60), red.front());
  const TE2ERect page = EditorPage(editor);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Grab(page).Count(page, E2EDark) > 200; }))
      << "the module of the error did not open\n"
      << s.Report();
  s.Settle();
  const std::vector<TE2EColor> atError = picture();
  s.Key("ctrl+Home");
  for (int i = 0; i < 5; ++i) s.Key("Down");
  s.Key("Home");
  s.Settle();
  EXPECT_TRUE(picture() == atError) << "the double click did not go to line 6, column 3\n" << s.Report();
}
