// An opened project under its name, saved under a new one: the caption names
// it, and a name typed without an extension is written with ".lm9", so the
// open dialog (which lists "*.lm9") shows it.
#include <filesystem>

#include "tests/e2e/studio/studio_e2e.h"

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
