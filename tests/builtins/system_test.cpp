#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "builtins/keyboard_layout.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/dialogs.h"
#include "platform/link/link_path.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/builtins/call_routine.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(Dialogs, AreAnsweredByTheResponder) {
  std::vector<std::string> shown;
  // Accepts the default answers but adds ! to input, so a result of Вася! proves that the
  // responder's value came back and not just the initial text.
  SetDialogResponder([&](const TDialogRequest& Request, TDialogAnswer& Answer) {
    shown.push_back(Request.Caption + "|" + Request.Text);
    Answer = DefaultDialogAnswer(Request);
    if (Request.Kind == dkInput) Answer.Value += "!";
    return true;
  });
  CallRoutine("ShowMessage", {Variant("Привет")});
  CallRoutine("Сообщение", {Variant("Пока")});
  EXPECT_EQ(CallRoutine("ВвестиСтроку", {Variant("Имя"), Variant("Введите"), Variant("Вася")}).toString(), "Вася!");
  EXPECT_EQ(CallRoutine("Inputbox", {Variant("a"), Variant("b"), Variant("c")}).toString(), "c!");
  // With 4 and 0x100 the default answer is 7, the same number an mrNo answer gives further down.
  EXPECT_EQ(CallRoutine("MessageBox", {Variant("Да?"), Variant("Вопрос"), Variant(4 | 0x100)}).toInt32(), 7);
  EXPECT_EQ(CallRoutine("ОкноСообщения", {Variant("?"), Variant("c"), Variant(3)}).toInt32(), 6);
  // A cancelled input box gives the initial text, whatever was typed.
  SetDialogResponder([&](const TDialogRequest& Request, TDialogAnswer& Answer) {
    shown.push_back(Request.Caption + "|" + Request.Text);
    Answer.Value = "набрано";
    Answer.Result = Request.Kind == dkInput ? mrCancel : mrNo;
    return true;
  });
  EXPECT_EQ(CallRoutine("Inputbox", {Variant("a"), Variant("b"), Variant("исходный")}).toString(), "исходный");
  EXPECT_EQ(CallRoutine("MessageBox", {Variant("?"), Variant("c"), Variant(4)}).toInt32(), 7);
  SetDialogResponder(nullptr);
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[1].substr(shown[1].find('|')), "|Пока");
  EXPECT_EQ(shown[2], "Имя|Введите");
  EXPECT_EQ(shown[4], "Вопрос|Да?");
}

TEST(Exceptions, RaiseExceptionAndAutomation) {
  try {
    CallRoutine("СоздатьИсключение", {Variant("Ошибка данных")});
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), "Exception");
    EXPECT_EQ(e.Message, "Ошибка данных");
  }
  EXPECT_THROW(CallRoutine("CreateOleObject", {Variant("Excel.Application")}), ENotSupportedException);
  EXPECT_THROW(CallRoutine("GetActiveOleObject", {Variant("Word.Application")}), ENotSupportedException);
}

TEST(System, InstanceRunningRegistersOncePerIdentifier) {
  const TTempFolder folder;
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
  const TScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path().string());
  const Variant id("{5A0C2F3E-1111-4C2B-9D7A-000000000001}");
  // The first call registers the identifier and answers false, so the second finds it.
  EXPECT_FALSE(CallRoutine("InstanceRunning", {id, Variant(false)}).toBool());
  EXPECT_TRUE(CallRoutine("InstanceRunning", {id, Variant(true)}).toBool());
  EXPECT_FALSE(CallRoutine("InstanceRunning", {Variant("another"), Variant(false)}).toBool());

  // A socket left by a process that crashed does not count as running.
  const std::string stale = "{5A0C2F3E-1111-4C2B-9D7A-000000000002}";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = LinkSocketPath(stale, true);
  // The address was zeroed, so copying one byte less than the array holds keeps a terminator. A
  // path too long for it would be cut, and the exists check below would then fail.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // Binding creates the socket file; with no listen before the close, the file stays on disk with
  // nobody behind it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(std::filesystem::exists(path));
  // The first call has to replace the leftover and register itself, or the second could not answer
  // true.
  EXPECT_FALSE(CallRoutine("InstanceRunning", {Variant(stale), Variant(false)}).toBool());
  EXPECT_TRUE(CallRoutine("InstanceRunning", {Variant(stale), Variant(false)}).toBool());
}

TEST(System, VersionTicksGuidsAndMetrics) {
  const std::string version = CallRoutine("GetOSVersion").toString();
  EXPECT_EQ(version.rfind("Linux-", 0), 0u) << version;
  const Variant ticks = CallRoutine("GetTickCount");
  EXPECT_EQ(ticks.type(), varLongWord);
  const std::string guid = CallRoutine("CreateStrGUID").toString();
  EXPECT_EQ(guid.size(), 36u);
  EXPECT_EQ(guid.find_first_of("{}abcdef"), std::string::npos);
  EXPECT_NE(guid, CallRoutine("CreateStrGUID").toString());
  EXPECT_EQ(CallRoutine("GetSystemMetrics", {Variant(11)}).toInt32(), 32);
  EXPECT_EQ(CallRoutine("GetSystemMetrics", {Variant(9999)}).toInt32(), 0);
  CallRoutine("SetFontQuality", {Variant(int(fqAntialiased))});
  EXPECT_EQ(DefFontData.Quality, fqAntialiased);
  // 99 is no font quality, so the global default must keep the value set just before.
  CallRoutine("SetFontQuality", {Variant(99)});
  EXPECT_EQ(DefFontData.Quality, fqAntialiased);
  EXPECT_GE(CallRoutine("ParamCount").toInt32(), 0);
  // Ties the test to the name of its program: renaming the executable breaks this line.
  EXPECT_EQ(std::filesystem::path(CallRoutine("ParamStr", {Variant(0)}).toString()).filename(), "test_builtins");
  EXPECT_EQ(CallRoutine("ParamStr", {Variant(1000)}).toString(), "");
}

TEST(System, KeyboardLayoutsSwitchOnlyUnderX11) {
  // Runs before DISPLAY is removed, so on a machine with a display the refusal comes from the
  // language and not from a missing display.
  EXPECT_FALSE(ActivateKeyboardLayout(0x04130413));  // a language without a layout name
  const TScopedEnvironment display("DISPLAY", std::nullopt);
  EXPECT_FALSE(ActivateKeyboardLayout(0x04190419));
  CallRoutine("SetKeyboardLayot", {Variant("RU")});
  CallRoutine("ActivateKeyboardLayot", {Variant(0x04090409), Variant(0)});
}

TEST(System, ParseURLWritesTheSevenParts) {
  // One input and seven out slots, written in place; the returned text is the path with its query.
  std::vector<Variant> args(8);
  args[0] = Variant("http://user:pw@example.com:8080/path/doc?x=1");
  const std::string request = CallRoutine("ParseURL", args).toString();
  std::string parts;
  for (int i = 1; i < 8; ++i) parts += args[std::size_t(i)].toString() + "|";
  EXPECT_EQ(parts, "http|user|pw|example.com|8080|/path/doc|x=1|");
  EXPECT_EQ(request, "/path/doc?x=1");
}

// The browser is BROWSER's first entry when that is a program, else the
// desktop's opener found on PATH; PATH names only folders made here, so what the
// machine has installed plays no part. Both out parameters are always written.
TEST(System, FindDefaultBrowserLooksAtBrowserThenPath) {
  const TTempFolder withPrograms, empty;
  for (const char* program : {"xdg-open", "mybrowser"}) {
    withPrograms.Write(program, "#!/bin/sh\n");
    std::filesystem::permissions(withPrograms.File(program), std::filesystem::perms::owner_all);
  }
  struct Case {
    // A reference, because the context text below compares addresses to tell which folder is in
    // use.
    const TTempFolder& Path;
    std::optional<std::string> Browser;
    bool Found;
    std::string Outs;  // ABrowser|AParams
  };
  // Only the first BROWSER entry counts, with blanks around it dropped: missing:mybrowser falls
  // through to xdg-open though mybrowser exists. A program that PATH does not reach is not found.
  const Case cases[] = {
      {withPrograms, std::nullopt, true, "xdg-open|%s"},
      {empty, std::nullopt, false, "|"},
      {withPrograms, " mybrowser :other", true, "mybrowser|%s"},
      {withPrograms, "missing:mybrowser", true, "xdg-open|%s"},
      {empty, "mybrowser", false, "|"},
  };
  for (const Case& c : cases) {
    const TScopedEnvironment path("PATH", c.Path.Path().string());
    const TScopedEnvironment browser("BROWSER", c.Browser);
    // Preset to old so that a case without a browser shows that both were cleared.
    std::vector<Variant> args{Variant("old"), Variant("old")};
    const bool found = CallRoutine("FindDefaultBrowser", args).toBool();
    const std::string context = c.Browser.value_or("no BROWSER") + (&c.Path == &empty ? ", no opener" : "");
    EXPECT_EQ(found, c.Found) << context;
    EXPECT_EQ(args[0].toString() + "|" + args[1].toString(), c.Outs) << context;
  }
}

// A stand-in desktop opener first on PATH records every argument it gets, so
// no real desktop program opens.
class DesktopOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    // A blank in the folder's name: paths reach the opener as one argument.
    folder_ = temp_.Path() / "velko opener";
    std::filesystem::create_directories(folder_);
    log_ = (folder_ / "opened").string();
    // The script appends its first argument and a line feed to the log. The single quotes in it
    // keep the blank in the log's path from splitting it.
    std::ofstream(folder_ / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log_ << "'\n";
    std::filesystem::permissions(folder_ / "xdg-open", std::filesystem::perms::owner_all);
    // Set here and not in the member list because the folder does not exist before SetUp. The old
    // PATH stays behind it, and a null from getenv must not reach std::string.
    path_.emplace("PATH", folder_.string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : ""));
  }
  // The lines the opener has written once Count of them are there (or after
  // two seconds).
  std::string Opened(long Count) {
    std::string lines;
    // Up to 200 rounds of 10 ms. The file is read afresh in each, and a timeout returns what is
    // there, so the caller's searches fail and print it.
    for (int i = 0; i < 200 && std::count(lines.begin(), lines.end(), '\n') < Count; ++i) {
      CallRoutine("Sleep", {Variant(10)});
      std::ifstream in(log_);
      lines.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return lines;
  }
  static Variant Shell(const std::string& File) {
    return CallRoutine("ShellExecute",
                       {Variant(0), Variant("open"), Variant(File), Variant(""), Variant(""), Variant(1)});
  }

  const TTempFolder temp_;
  std::filesystem::path folder_;
  std::string log_;
  std::optional<TScopedEnvironment> path_;
  const TScopedEnvironment browser_{"BROWSER", std::nullopt};
};

TEST_F(DesktopOpener, DocumentsAndAddressesGoToTheOpener) {
  // A shell would split this name at the blanks and end the command at the semicolon; it has to
  // arrive as one argument.
  const std::string document = (folder_ / "мой файл; rm -rf x.txt").string();
  std::ofstream(document) << "x";
  EXPECT_TRUE(CallRoutine("OpenDocument", {Variant(document)}).toBool());
  EXPECT_TRUE(CallRoutine("OpenURL", {Variant("https://example.com/?a=1&b=2")}).toBool());
  EXPECT_EQ(Shell("mailto:кто@example.com").toInt64(), 42);
  EXPECT_EQ(Shell(folder_.string()).toInt64(), 42);
  std::vector<Variant> args{Variant(), Variant()};
  EXPECT_TRUE(CallRoutine("FindDefaultBrowser", args).toBool());
  EXPECT_EQ(args[0].toString() + " " + args[1].toString(), "xdg-open %s");
  // The openers run side by side, so the lines may come in any order and are searched for one by
  // one.
  const std::string lines = Opened(4);
  EXPECT_NE(lines.find(document + "\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("https://example.com/?a=1&b=2\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("mailto:кто@example.com\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find(folder_.string() + "\n"), std::string::npos) << lines;
}

// Nothing that names no file reaches the opener; without an opener every
// desktop routine fails.
TEST_F(DesktopOpener, FailuresAreReportedAndNothingIsOpened) {
  const std::string missing = (folder_ / "нет такого.txt").string();
  EXPECT_FALSE(CallRoutine("OpenDocument", {Variant(missing)}).toBool());
  EXPECT_FALSE(CallRoutine("OpenDocument", {Variant("")}).toBool());
  EXPECT_FALSE(CallRoutine("OpenURL", {Variant("")}).toBool());
  // 2 is the failure answer, where a successful open gives 42.
  EXPECT_EQ(Shell(missing).toInt64(), 2);
  EXPECT_EQ(Shell("").toInt64(), 2);
  EXPECT_EQ(Shell("x:").toInt64(), 2);
  ::setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(CallRoutine("OpenURL", {Variant("https://example.com/")}).toBool());
  EXPECT_FALSE(CallRoutine("OpenDocument", {Variant(folder_.string())}).toBool());
  EXPECT_EQ(Shell("https://example.com/").toInt64(), 2);
  std::vector<Variant> args{Variant("old"), Variant("old")};
  EXPECT_FALSE(CallRoutine("FindDefaultBrowser", args).toBool());
  EXPECT_EQ(args[0].toString() + args[1].toString(), "");
  // The script creates its log when it first runs, so no log means it wrote nothing.
  EXPECT_FALSE(std::filesystem::exists(log_));
}

TEST(System, ShellExecuteStartsProgramsWithoutAShell) {
  const TTempFolder folder;
  const std::string marker = folder.File("velko shell");
  // The parameters are split into arguments, not read by a shell: the ";"
  // reaches touch as part of a file name.
  const Variant result =
      CallRoutine("ShellExecute", {Variant(0), Variant("open"), Variant("touch"),
                                   Variant("\"" + marker + "\" \"" + marker + ";x\""), Variant(""), Variant(1)});
  // By the Windows convention a result above 32 means success.
  EXPECT_GT(result.toInt64(), 32);
  // touch makes its files in argument order, so once the second is there the first is too.
  for (int i = 0; i < 200 && !std::filesystem::exists(marker + ";x"); ++i) CallRoutine("Sleep", {Variant(10)});
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_TRUE(std::filesystem::exists(marker + ";x"));
}

}  // namespace
