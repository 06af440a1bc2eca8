// Whole-file writes and the names Kestal makes for shortcut files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "manager/desktop_shortcut.h"
#include "manager/kestal_files.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(KestalFiles, ReplacingWritesTheModeAndKeepsTheOldFileOnFailure) {
  TTempFolder folder;
  folder.Write("a.cfg", "old");
  // The length 9 counts the NUL in the middle (3 + 1 + 5), so the check below proves that bytes
  // after it are written too.
  ReplaceFileBytes(folder.File("a.cfg"), std::string("new\0bytes", 9), 0600);
  EXPECT_EQ(ReadFileBytes(folder.File("a.cfg")), std::string("new\0bytes", 9));
  struct stat info {};
  ::stat(folder.File("a.cfg").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(FileModeOr(folder.File("a.cfg"), 0644), 0600u);
  // For a missing file the second argument comes back as the mode.
  EXPECT_EQ(FileModeOr(folder.File("none"), 0644), 0644u);

  // A folder with something in it cannot be replaced by a file, so this write fails at its target;
  // the one into "missing" has no folder to write to.
  std::filesystem::create_directories(folder.File("busy/inside"));
  EXPECT_THROW(ReplaceFileBytes(folder.File("busy"), "x", 0600), EFCreateError);
  EXPECT_THROW(ReplaceFileBytes(folder.File("missing/a.cfg"), "x", 0600), EFCreateError);
  int entries = 0;
  // The iterator does not descend, so the two entries are a.cfg and busy.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
  EXPECT_EQ(entries, 2);  // no temporary file left behind
}

TEST(KestalFiles, ShortcutNamesStayInTheDesktopFolder) {
  // Slashes and control characters are dropped, then leading dots, which would hide the file. Dots
  // and spaces further in stay, and a name with nothing left becomes "Приложение".
  const std::pair<const char*, const char*> cases[] = {
      {"a/../b", "a..b"},  {"..hidden", "hidden"}, {"Склад\tиюнь\n", "Складиюнь"},
      {"/", "Приложение"}, {"a.b c", "a.b c"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(ShortcutFileName(name), file) << name;
}

TEST(KestalFiles, DesktopFolderComesFromTheUserDirsFile) {
  TTempFolder home;
  TScopedEnvironment homeVariable("HOME", home.Path().string());
  TScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
  // Without a user-dirs file the folder is Desktop under HOME.
  EXPECT_EQ(UserDesktopFolder(), home.Path().string() + "/Desktop/");
  // The comment line must be skipped and $HOME expanded; the result gains a closing slash.
  home.Write(".config/user-dirs.dirs", "# made by hand\nXDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n");
  EXPECT_EQ(UserDesktopFolder(), home.Path().string() + "/Рабочий стол/");
}

}  // namespace
