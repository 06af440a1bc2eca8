// What Kestal starts: the real lumorun on documents whose script records what
// it was given, restarts and terminating, the desktop shortcut through a real
// launcher, and the folder handed to the desktop's opener.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "manager/main_window.h"
#include "platform/classes/process.h"
#include "platform/classes/string_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/list_box.h"
#include "tests/manager/kestal_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/xml_text.h"

namespace {

std::string PascalString(const std::string& Text) {
  std::string out = "'";
  for (char c : Text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// A document whose script writes its parameters, working folder and MYVAR to
// Record (through a temporary name, so the test never reads half of it), then
// ends (with an error) or, with Wait, sleeps until it is ended.
std::string RecordingDocument(const std::string& Record, bool Wait) {
  std::string code =
      "program Rec;\nvar\n  L: TStringList;\n  V: Variant;\n  N: Integer;\nbegin\n"
      "  L := TStringList.Create;\n  L.Add(IntToStr(ParamCount));\n  L.Add(ParamStr(1));\n"
      "  L.Add(GetCurrentDir);\n  L.Add(GetEnvironmentVariable('MYVAR'));\n"
      "  L.SaveToFile(" +
      PascalString(Record + ".part") +
      ");\n"
      "  RenameFile(" +
      PascalString(Record + ".part") + ", " + PascalString(Record) + ");\n";
  if (Wait) code += "  while True do Sleep(50);\n";
  else code += "  V := 'end';\n  N := V;\n";
  code += "end.\n";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumoEngineApp Version=\"1\">\n"
         "<Options>object ProjOption: TProjectOptions\nend\n</Options>\n"
         "<Metadata><Main ImageIndex=\"2\"><Code>" +
         XmlText(code) + "</Code></Main></Metadata>\n</LumoEngineApp>\n";
}

std::vector<std::string> RecordedLines(const std::string& Record) { return SplitLines(ReadFileBytes(Record)); }

bool Alive(pid_t Pid) { return ::kill(Pid, 0) == 0; }

class KestalPrograms : public KestalTest {
 protected:
  KestalPrograms() {
    AddPrograms(false);
    programs_.Write("evars.cfg", "myvar=из evars\n");
  }
  // The running list's lines.
  std::vector<std::string> Running() {
    std::vector<std::string> lines;
    for (int i = 0; i < form_->ListBox2->Items()->Count(); ++i) lines.push_back(form_->ListBox2->Items()->Get(i));
    return lines;
  }
  TProcess* RunningProcess(int Index) { return static_cast<TProcess*>(form_->ListBox2->Items()->GetObject(Index)); }
};

TEST_F(KestalPrograms, LumoRunGetsTheExpandedPathAloneInTheProgramFolderWithTheVariables) {
  const std::string record = home_.File("record.txt");
  home_.Write("apps/x.lm9", RecordingDocument(record, false));
  home_.Write(".config/VelkoPascal/Manager.cfg", "X=%HOME%/apps/x.lm9\n");
  Open();
  form_->ActRun->Execute();
  const std::string expanded = Home() + "/apps/x.lm9";
  EXPECT_EQ(Running(), std::vector<std::string>{"lumorun: " + expanded});
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record); }));
  std::string folder = ProgramFolder();
  folder.pop_back();
  EXPECT_EQ(RecordedLines(record), (std::vector<std::string>{"1", expanded, folder, "из evars"}));
  // Run once: the watch forgets it when it has ended.
  ASSERT_TRUE(WaitFor([&] {
    form_->Timer1Timer(nullptr);
    return Running().empty();
  }));
}

TEST_F(KestalPrograms, RestartsCountUntilTerminatedForGood) {
  const std::string record = home_.File("record.txt");
  home_.Write("apps/x.lm9", RecordingDocument(record, false));
  home_.Write(".config/VelkoPascal/Manager.cfg", "X=" + home_.File("apps/x.lm9") + "\n");
  Open();
  form_->ActRunWithRestart->Execute();
  const std::string line = "lumorun: " + home_.File("apps/x.lm9");
  for (const char* count : {"{1}", "{2}"}) {
    ASSERT_TRUE(WaitFor([&] {
      form_->Timer1Timer(nullptr);
      return Running() == std::vector<std::string>{line + count};
    })) << count;
  }
  form_->ListBox2->SetItemIndex(0);
  form_->TerminateButtonClick(nullptr);
  ASSERT_TRUE(WaitFor([&] {
    form_->Timer1Timer(nullptr);
    return Running().empty();
  }));
}

TEST_F(KestalPrograms, TerminateEndsAWaitingProgramAndOthersOutliveTheWindow) {
  const std::string first = home_.File("first.txt"), second = home_.File("second.txt");
  home_.Write("apps/first.lm9", RecordingDocument(first, true));
  home_.Write("apps/second.lm9", RecordingDocument(second, true));
  home_.Write(".config/VelkoPascal/Manager.cfg",
              "First=" + home_.File("apps/first.lm9") + "\nSecond=" + home_.File("apps/second.lm9") + "\n");
  Open();
  form_->ActRunWithRestart->Execute();
  form_->ListBox1->SetItemIndex(1);
  form_->ActRun->Execute();
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(first) && std::filesystem::exists(second); }));
  const pid_t firstPid = RunningProcess(0)->ProcessID(), secondPid = RunningProcess(1)->ProcessID();
  // Each in a session of its own, so nothing that ends Kestal's reaches it.
  EXPECT_EQ(::getsid(secondPid), secondPid);

  form_->ListBox2->SetItemIndex(0);
  form_->TerminateButtonClick(nullptr);
  ASSERT_TRUE(WaitFor([&] {
    form_->Timer1Timer(nullptr);
    return Running().size() == 1;
  })) << ::testing::PrintToString(Running())
      << " " << Alive(firstPid) << Alive(secondPid);
  EXPECT_FALSE(Alive(firstPid));
  EXPECT_EQ(RunningProcess(0)->ProcessID(), secondPid);

  Close();
  Application->ProcessMessages();
  EXPECT_TRUE(Alive(secondPid));
  ::kill(secondPid, SIGKILL);
  ::waitpid(secondPid, nullptr, 0);
}

TEST_F(KestalPrograms, ShortcutStartsLumoRunWithExactlyTheStoredPath) {
  if (RunCommand("command -v desktop-file-validate gio >/dev/null; echo $?") != "0\n")
    GTEST_SKIP() << "desktop-file-validate or gio (desktop-file-utils, libglib2.0-bin) is missing";
  const std::string desktop = Home() + "/Рабочий стол";
  std::filesystem::create_directories(desktop);
  home_.Write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n");
  const std::string folder = home_.File("Мои \"прил\" 100% $HOME `x` \\ ok");
  const std::string record = home_.File("record.txt");
  home_.Write(std::filesystem::path(folder).filename().string() + "/a b.lm9", RecordingDocument(record, false));
  home_.Write(".config/VelkoPascal/Manager.cfg", "a/../b=" + folder + "/a b.lm9\n");
  Open();
  form_->ActCreateShortCut->Execute();
  const std::string shortcut = desktop + "/a..b.desktop";
  ASSERT_TRUE(std::filesystem::exists(shortcut));
  int code = -1;
  std::string complaints = RunCommand("desktop-file-validate '" + shortcut + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << complaints;
  EXPECT_EQ(complaints, "");
  const std::string text = ReadFileBytes(shortcut);
  EXPECT_NE(text.find("\nComment=Приложение Велко-Паскаль\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nPath=" + ProgramFolder() + "\n"), std::string::npos) << text;

  RunCommand("gio launch '" + shortcut + "' >/dev/null 2>&1", &code);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(record); }));
  std::string programFolder = ProgramFolder();
  programFolder.pop_back();
  EXPECT_EQ(RecordedLines(record), (std::vector<std::string>{"1", folder + "/a b.lm9", programFolder, "из evars"}));
}

// A user whose desktop folder does not exist yet gets it, with the launcher.
TEST_F(KestalPrograms, AShortcutMakesAMissingDesktopFolder) {
  home_.Write(".config/VelkoPascal/Manager.cfg", "Склад=/srv/apps/sklad.lm9\n");
  Open();
  ASSERT_FALSE(std::filesystem::exists(Home() + "/Desktop"));
  form_->ActCreateShortCut->Execute();
  const std::string shortcut = Home() + "/Desktop/Склад.desktop";
  ASSERT_TRUE(std::filesystem::exists(shortcut));
  EXPECT_NE(ReadFileBytes(shortcut).find("sklad.lm9"), std::string::npos);
}

TEST_F(KestalPrograms, FolderOpeningHandsLocalFoldersToTheOpenerAndNoAddress) {
  // A recording xdg-open first on PATH.
  const std::string log = home_.File("opened.txt");
  home_.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + log + "'\n");
  std::filesystem::permissions(home_.File("bin/xdg-open"), std::filesystem::perms::owner_all);
  TScopedEnvironment path("PATH", home_.File("bin") + ":" + std::getenv("PATH"));
  home_.Write(".config/VelkoPascal/Manager.cfg",
              "web=https://host/apps/a.lm9\nftp=ftp://host/a.lm9\nlocal=/srv/Мои приложения/a.lm9\n");
  Open();
  for (int i = 0; i < 3; ++i) {
    form_->ListBox1->SetItemIndex(i);
    form_->ActOpenFolder->Execute();
  }
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(log); }));
  ::usleep(200000);  // an address handed on by mistake would arrive by now
  EXPECT_EQ(ReadFileBytes(log), "/srv/Мои приложения/\n");
}

}  // namespace
