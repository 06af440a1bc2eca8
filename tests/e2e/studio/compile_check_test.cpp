// "Сохранить и компилировать" on a project whose module does not compile.
#include "tests/e2e/studio/studio_e2e.h"

TEST_F(StudioE2E, TheCompileCheckListsTheErrorInTheMessageList) {
  TE2ESession& s = Session();
  const std::string document = WriteDocument("bad/bad.lm9", "PASCAL", "Bad",
                                             "program Bad;\nuses\n  Helper;\nbegin\n  Greet;\nend.\n",
                                             {{"Helper",
                                               "unit Helper;\n\ninterface\n\nprocedure Greet;\n\nimplementation\n\n"
                                               "procedure Greet;\nbegin\n  UnknownThing := 1;\nend;\n\nend.\n"}});
  StartStudio(document);
  OpenProjectLine(1);
  const TE2EWindow editor = WaitForEditor();
  ASSERT_TRUE(editor) << s.Report();
  const TE2ERect messages{editor.Left, editor.Bottom() - 180, editor.Width, 180};
  EXPECT_EQ(RedPixels(messages), 0);
  ChooseMenu(3, 2);  // "Запуск", "Сохранить и компилировать"
  EXPECT_TRUE(s.WaitUntil([&] { return RedPixels(messages) > 30; })) << s.Report();
  s.SaveScreen("error_listed");
  // Every part of the program was joined at start-up.
  EXPECT_EQ(studio_->Output().find("is not assigned"), std::string::npos) << studio_->Output();
}
