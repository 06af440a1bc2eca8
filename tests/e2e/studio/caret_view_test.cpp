// The code editor keeps the caret in view while the user types.
#include "tests/e2e/studio/studio_e2e.h"

namespace {

std::string LongModule() {
  std::string text = "program Long;\nvar\n  I: Integer;\nbegin\n";
  for (int i = 0; i < 60; ++i) text += "  I := " + std::to_string(i) + ";\n";
  return text + "end.\n";
}

}  // namespace

// Return pressed again and again on the last line: the new lines scroll into
// view, so what is typed then is on the screen. Then a line typed past the
// right edge: the view follows it sideways.
TEST_F(StudioE2E, TheViewFollowsTheCaretPastTheBottomLineAndTheRightEdge) {
  TE2ESession& s = Session();
  StartStudio(WriteDocument("long/long.lm9", "PASCAL", "Long", LongModule()));
  const TE2EWindow editor = EditProgram();
  ASSERT_TRUE(editor) << s.Report();
  const TE2ERect page = EditorPage(editor);
  s.Key("ctrl+End");
  for (int i = 0; i < 40; ++i) s.Key("Return");
  s.Type("'видно'");
  EXPECT_TRUE(s.WaitUntil([&] { return s.Grab(page).Count(page, StringTeal) > 20; }))
      << "the typed line is not on the screen\n"
      << s.Report();
  s.SaveScreen("typed_below_the_old_bottom");

  // Some two hundred characters, a string at their end: it shows in the right
  // part of the page (the string above has gone left out of view).
  std::string sum = "\n  I := 0";
  for (int i = 0; i < 45; ++i) sum += " + 1";
  s.Type(sum + " + Length('справа');");
  const TE2ERect right{page.Left + page.Width * 2 / 5, page.Top, page.Width * 3 / 5, page.Height};
  EXPECT_TRUE(s.WaitUntil([&] { return s.Grab(right).Count(right, StringTeal) > 20; }))
      << "the end of the long line is not on the screen\n"
      << s.Report();
  s.SaveScreen("typed_past_the_right_edge");
}
