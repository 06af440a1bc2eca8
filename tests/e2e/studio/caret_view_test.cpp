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
// view, so what is typed then is on the screen.
TEST_F(StudioE2E, TheViewFollowsTheCaretPastTheBottomLine) {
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
}
