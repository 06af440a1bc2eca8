// Names typed into the save dialogs without an extension get the one of what
// is saved.
#include <filesystem>

#include "tests/e2e/studio/studio_e2e.h"

// An opened project under its name, saved under a new one: the caption names
// it, and a name typed without an extension is written with ".lm9", so the
// open dialog (which lists "*.lm9") shows it.
TEST_F(StudioE2E, SaveAsGivesATypedNameTheDocumentExtension) {
  TE2ESession& s = Session();
  StartStudio(WriteDocument("big/big.lm9", "PASCAL", "Big", "program Big;\nbegin\nend.\n"));
  EXPECT_TRUE(s.WaitUntil([&] { return MainBar().Title == std::string(kStudioTitle) + " - Big"; })) << MainBar().Title;

  const std::vector<TE2EWindow> before = s.Windows();
  ChooseMenuFromEnd(0, 3);  // "Файл", "Сохранить проект как"
  const TE2EWindow dialog = WaitForNewWindow(before);
  ASSERT_TRUE(dialog) << s.Report();
  s.Focus(dialog);
  s.Settle();
  s.SaveScreen("save_dialog");
  s.Key("ctrl+a");
  s.Type(s.Home().File("big") + "/bigcopy");
  s.Key("Return");
  EXPECT_FALSE(s.WaitForFile(s.Home().File("big/bigcopy.lm9")).empty()) << s.Report();
  EXPECT_FALSE(std::filesystem::exists(s.Home().File("big/bigcopy")));
}

// "Сохранить в файл" in a project of the extended dialect: the page's name,
// typed without an extension, is written as a ".vp" file.
TEST_F(StudioE2E, SaveInFileGivesATypedNameTheModuleExtension) {
  TE2ESession& s = Session();
  StartStudio(WriteDocument("big/big.lm9", "VPASCAL", "Big", "program Big;\nbegin\nend.\n"));
  ASSERT_TRUE(EditProgram()) << s.Report();
  const std::vector<TE2EWindow> before = s.Windows();
  ChooseMenu(0, 8);  // "Файл", "Сохранить в файл"
  const TE2EWindow dialog = WaitForNewWindow(before);
  ASSERT_TRUE(dialog) << s.Report();
  EXPECT_EQ(dialog.Title, "Сохранить файл как");
  s.Focus(dialog);
  s.Settle();
  s.Key("ctrl+a");
  s.Type(s.Home().File("big") + "/Big");
  s.Key("Return");
  EXPECT_NE(s.WaitForFile(s.Home().File("big/Big.vp")).find("program Big;"), std::string::npos) << s.Report();
  EXPECT_FALSE(std::filesystem::exists(s.Home().File("big/Big")));
}
