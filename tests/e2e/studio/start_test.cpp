// LumoStudio started by a new user: a fresh settings folder, no document.
#include <algorithm>

#include "tests/e2e/studio/studio_e2e.h"

TEST_F(StudioE2E, StartsWithItsWindowsInPlace) {
  TE2ESession& s = Session();
  StartStudio();
  const TE2EWindow main = MainBar();
  // The bar runs along the top of the screen, 14 pixels short of its right edge.
  EXPECT_EQ(main.Left, 0);
  EXPECT_EQ(main.Top, 0);
  EXPECT_NEAR(main.Width, s.ScreenWidth() - 14, 2);
  // As high as the settings file's default makes it on later starts.
  EXPECT_EQ(main.Height, 96);
  // The inspector below it on the left, the project manager on the right,
  // both down to 74 pixels above the screen's bottom.
  const TE2EWindow inspector = s.WaitForWindow("Object Inspector");
  const TE2EWindow manager = s.WaitForWindow("Менеджер проекта");
  ASSERT_TRUE(inspector && manager) << s.Report();
  EXPECT_EQ(inspector.Left, 0);
  EXPECT_NEAR(inspector.Top, main.Bottom() + 38, 30);
  EXPECT_NEAR(inspector.Bottom(), s.ScreenHeight() - 74, 30);
  EXPECT_NEAR(manager.Right(), s.ScreenWidth() - 14, 2);
  EXPECT_EQ(manager.Top, inspector.Top);

  // "Файл", "Слияние приложений": its window beside the inspector, below the
  // bar, inside the screen.
  ChooseMenuFromEnd(0, 1);
  const TE2EWindow merge = s.WaitForWindow("Merge config");
  ASSERT_TRUE(merge) << s.Report();
  EXPECT_GE(merge.Left, inspector.Right());
  EXPECT_GE(merge.Top, main.Bottom());
  EXPECT_LE(merge.Right(), s.ScreenWidth());
  EXPECT_LE(merge.Bottom(), s.ScreenHeight());
}

// The two tool bars left of the palette: a picture on every button (an icon
// of the installed theme, a tile with letters, or a drawn one), not blank
// squares.
TEST_F(StudioE2E, TheToolBarsShowPictures) {
  TE2ESession& s = Session();
  StartStudio();
  const TE2EWindow main = MainBar();
  ASSERT_TRUE(main) << s.Report();
  const TE2ERect bars{main.Left, main.Top + 20, 215, 56};
  const TE2ERect first{bars.Left, bars.Top, bars.Width, 26}, second{bars.Left, bars.Top + 26, bars.Width, 30};
  // Pixels that are not the bar's grey: pictures, and the thin dividers.
  auto drawn = [&](const TE2ERect& Bar) {
    const TE2EImage image = s.Grab(Bar);
    const TE2EColor ground = image.Dominant(Bar);
    return image.Count(Bar, [&](TE2EColor C) { return E2EDistance(C, ground) > 60; });
  };
  auto coloured = [&](const TE2ERect& Bar) {
    return s.Grab(Bar).Count(Bar, [](TE2EColor C) {
      return std::max({E2ERed(C), E2EGreen(C), E2EBlue(C)}) - std::min({E2ERed(C), E2EGreen(C), E2EBlue(C)}) > 60;
    });
  };
  EXPECT_TRUE(s.WaitUntil([&] { return drawn(first) > 150 && drawn(second) > 150 && drawn(bars) > 1200; }))
      << drawn(first) << " " << drawn(second) << "\n"
      << s.Report();
  EXPECT_GT(coloured(bars), 300);
  // The run and step buttons of the second bar in colour: they look enabled.
  EXPECT_GT(coloured(second), 150) << s.Report();
  s.SaveScreen("tool_bars");
}
