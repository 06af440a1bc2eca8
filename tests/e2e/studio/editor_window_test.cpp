// The code editor window as it first opens: beside the inspector and below
// the main bar, its status bar following the caret and the insert mode.
#include "tests/e2e/studio/studio_e2e.h"

TEST_F(StudioE2E, TheEditorWindowOpensBesideTheInspectorAndShowsTheCaret) {
  TE2ESession& s = Session();
  StartStudio(WriteDocument("place/place.lm9", "PASCAL", "Place",
                            "program Place;\nbegin\n  DebugValue(1);\n  DebugValue(2);\nend.\n"));
  OpenProjectLine(0);
  const TE2EWindow editor = WaitForEditor();
  const TE2EWindow inspector = s.FindWindow("Object Inspector");
  ASSERT_TRUE(editor && inspector) << s.Report();
  EXPECT_EQ(editor.Left, inspector.Right() + 20);
  EXPECT_EQ(editor.Top, inspector.Top);
  EXPECT_GE(editor.Top, MainBar().Bottom());
  EXPECT_EQ(editor.Width, 800);
  EXPECT_EQ(editor.Height, 600);

  // The status bar: the caret's place in its first panel, the mode in the second.
  const TE2ERect caretPanel{editor.Left + 2, editor.Bottom() - 21, 146, 19};
  const TE2ERect modePanel{editor.Left + 152, editor.Bottom() - 21, 46, 19};
  auto picture = [&](const TE2ERect& Panel) {
    const TE2EImage image = s.Grab(Panel);
    std::vector<TE2EColor> pixels;
    for (int y = Panel.Top; y < Panel.Bottom(); ++y)
      for (int x = Panel.Left; x < Panel.Right(); ++x) pixels.push_back(image.Pixel(x, y));
    return pixels;
  };
  auto written = [&](const TE2ERect& Panel) { return s.Grab(Panel).Count(Panel, E2EDark) > 10; };
  s.Focus(editor);
  s.Click(editor.X(400), editor.Y(200));
  ASSERT_TRUE(s.WaitUntil([&] { return written(caretPanel) && written(modePanel); })) << s.Report();
  const auto caretBefore = picture(caretPanel), modeBefore = picture(modePanel);
  s.Key("ctrl+Home");
  EXPECT_TRUE(s.WaitUntil([&] { return picture(caretPanel) != caretBefore; })) << s.Report();
  s.Key("Insert");
  EXPECT_TRUE(s.WaitUntil([&] { return picture(modePanel) != modeBefore; })) << s.Report();
  s.SaveScreen("overwrite_mode");
}
