// "Правка", "Отменить" takes back what was typed in the code editor, a run of
// typing at once.
#include "tests/e2e/studio/studio_e2e.h"

TEST_F(StudioE2E, UndoInTheEditMenuTakesBackTyping) {
  TE2ESession& s = Session();
  StartStudio(WriteDocument("undo/undo.lm9", "PASCAL", "Undo", "program Undo;\nbegin\nend.\n"));
  OpenProjectLine(0);
  const TE2EWindow editor = WaitForEditor();
  ASSERT_TRUE(editor) << s.Report();
  // The lines below the program's three, where the typing goes.
  const TE2ERect below{editor.Left + 40, editor.Top + 100, editor.Width - 60, 120};
  auto typed = [&] { return s.Grab(below).Count(below, E2EDark) > 5; };
  s.Focus(editor);
  s.Click(editor.X(400), editor.Y(200));
  s.Key("ctrl+End");
  s.Type("\nWWWW WWWW");
  ASSERT_TRUE(s.WaitUntil(typed)) << s.Report();
  // "Правка": its first item, "Отменить", is on, and one choice takes back the
  // whole run of typing, not one letter.
  ChooseMenu(1, 0);
  EXPECT_TRUE(s.WaitUntil([&] { return !typed(); })) << s.Report();
  EXPECT_FALSE(s.FindWindow("Поиск")) << s.Report();
}
