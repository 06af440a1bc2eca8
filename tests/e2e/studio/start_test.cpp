// LumoStudio started by a new user: a fresh settings folder, no document.
#include "tests/e2e/studio/studio_e2e.h"

TEST_F(StudioE2E, StartsWithItsWindowsInPlace) {
  TE2ESession& s = Session();
  StartStudio();
  const TE2EWindow main = MainBar();
  // The bar runs along the top of the screen, 14 pixels short of its right edge.
  EXPECT_EQ(main.Left, 0);
  EXPECT_EQ(main.Top, 0);
  EXPECT_NEAR(main.Width, s.ScreenWidth() - 14, 2);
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
}
