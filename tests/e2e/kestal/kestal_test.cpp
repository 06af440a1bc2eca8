// Kestal with a fresh profile: the run-only mode, the entry dialog and the
// desktop launcher, driven by X input.
#include "tests/e2e/harness/e2e_session.h"

namespace {

const char kTitle[] = "Менеджер приложений";

class KestalE2E : public TE2ETest {
 protected:
  // One entry, "Склад", for a document of the session's HOME.
  void WriteEntry() {
    TE2ESession& s = Session();
    s.Home().Write("apps/sklad.lm9", "<LumoEngineApp/>\n");
    s.Home().Write(".config/VelkoPascal/Manager.cfg", "Склад=" + s.Home().File("apps/sklad.lm9") + "\n");
  }
  TE2EWindow StartKestal(const std::vector<std::string>& Arguments = {}) {
    TE2ESession& s = Session();
    kestal_ = &s.Start("kestal", Arguments);
    const TE2EWindow window = s.WaitForWindow(kTitle, std::chrono::seconds(60), kestal_->Pid());
    EXPECT_TRUE(window) << s.Report();
    return window;
  }
  // Dark pixels (text, borders) in a part of the window.
  int DarkIn(const TE2EWindow& Window, int X, int Y, int Width, int Height) {
    return Session().Grab().Count({Window.X(X), Window.Y(Y), Width, Height}, E2EDark);
  }
  TE2EProgram* kestal_ = nullptr;
};

}  // namespace

// "-v": only running. The designer's button is not there, and neither F8 nor
// the greyed menu item starts LumoStudio.
TEST_F(KestalE2E, RunOnlyModeNeverStartsTheDesigner) {
  TE2ESession& s = Session();
  WriteEntry();
  const TE2EWindow window = StartKestal({"-v"});
  ASSERT_TRUE(window);
  s.Focus(window);
  s.Settle();
  // "Запустить" stands at the top right; "Дизайнер" would be under it.
  EXPECT_GT(DarkIn(window, 272, 36, 100, 16), 20);
  EXPECT_EQ(DarkIn(window, 272, 69, 100, 16), 0);
  s.Click(window.X(60), window.Y(40));
  s.Key("F8");
  // The list's menu: its third item is "Дизайнер".
  s.Click(window.X(60), window.Y(80), 3);
  s.Settle();
  s.Click(window.X(60) + 30, window.Y(80) + 55);
  s.Settle(std::chrono::seconds(2));
  EXPECT_TRUE(s.ProcessesStartedBy(*kestal_).empty()) << s.Report();
  EXPECT_FALSE(s.FindWindow("Велко-Паскаль"));
}

// The entry dialog: "Выбрать" stands beside the path, inside the dialog, and
// opens the file dialog.
TEST_F(KestalE2E, TheEntryDialogShowsItsChooseButton) {
  TE2ESession& s = Session();
  const TE2EWindow window = StartKestal();
  ASSERT_TRUE(window);
  s.Focus(window);
  s.Click(window.X(60), window.Y(40));
  s.Key("Insert");
  const TE2EWindow dialog = s.WaitForWindow("Приложение", std::chrono::seconds(20), kestal_->Pid());
  ASSERT_TRUE(dialog) << s.Report();
  // The path's row: the edit from the left, the button's caption at the right.
  EXPECT_GT(DarkIn(dialog, dialog.Width - 116, 26, 104, 20), 20) << s.SaveScreen("dialog");
  s.Click(dialog.X(dialog.Width - 60), dialog.Y(35));
  EXPECT_TRUE(s.WaitForWindow("Open existing file", std::chrono::seconds(20), kestal_->Pid())) << s.Report();
  s.SaveScreen("file_dialog");
}

// "Кнопку на стол" for a user whose desktop folder does not exist yet: the
// folder is made with the launcher in it.
TEST_F(KestalE2E, ADesktopLauncherMakesAMissingDesktopFolder) {
  TE2ESession& s = Session();
  WriteEntry();
  const TE2EWindow window = StartKestal();
  ASSERT_TRUE(window);
  s.Focus(window);
  s.Click(window.X(60), window.Y(40));
  // The list's menu: its last item is "Кнопку на стол".
  s.Click(window.X(60), window.Y(80), 3);
  s.Settle();
  s.Key("Up");
  s.Key("Return");
  const std::string launcher = s.WaitForFile(s.Home().File("Desktop/Склад.desktop"));
  EXPECT_NE(launcher.find("sklad.lm9"), std::string::npos) << s.Report();
  EXPECT_TRUE(s.FindWindow(kTitle)) << s.Report();
}
