// "Информация о импортированном типе" (Ctrl+Shift+T) on the word at the
// code editor's caret.
#include "tests/e2e/studio/studio_e2e.h"

TEST_F(StudioE2E, CtrlShiftTDescribesTheTypeAtTheCaret) {
  TE2ESession& s = Session();
  StartStudio(
      WriteDocument("types/types.lm9", "PASCAL", "Types", "program Types;\nvar\n  L: TStringList;\nbegin\nend.\n"));
  const TE2EWindow editor = EditProgram();
  ASSERT_TRUE(editor) << s.Report();
  // The caret inside "TStringList" on the third line.
  for (const char* key : {"ctrl+Home", "Down", "Down", "End", "Left", "Left"}) s.Key(key);
  EXPECT_FALSE(s.FindWindow("Информация"));
  s.Key("ctrl+shift+t");
  const TE2EWindow info = s.WaitForWindow("Информация", std::chrono::seconds(20));
  ASSERT_TRUE(info) << s.Report();
  // Its memo holds the description: the name, "Класс" and the hierarchy.
  EXPECT_TRUE(s.WaitUntil([&] {
    const TE2ERect memo{info.Left + 4, info.Top + 4, info.Width - 8, info.Height - 60};
    return s.Grab(memo).RowBands(memo, E2EDark, 2).size() >= 3;
  })) << s.Report();
  s.SaveScreen("type_information");
}
