// The option dialogs close with Escape, as with their "Отмена" button.
#include "tests/e2e/studio/studio_e2e.h"

TEST_F(StudioE2E, EscapeClosesTheOptionDialogs) {
  TE2ESession& s = Session();
  StartStudio();
  const struct {
    int Item;
    const char* Title;
  } dialogs[] = {{0, "Настройки среды"}, {1, "Опции проекта"}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.Title);
    ChooseMenu(4, d.Item);  // "Опции"
    const TE2EWindow dialog = s.WaitForWindow(d.Title);
    ASSERT_TRUE(dialog) << s.Report();
    s.Focus(dialog);
    s.Settle();
    s.Key("Escape");
    EXPECT_TRUE(s.WaitForWindowGone(d.Title)) << s.Report();
  }
}
