/*
 * Checks that ApplyEnvVarsFile applies name=value lines to the process environment and hands back
 * the lines read, and that a missing file leaves the given list alone. The variables are real
 * ones, so the test removes them at the end.
 */
#include "builtins/evars_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/classes/string_list.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(EnvVarsFile, SetsUpperCasedNamesAndKeepsTheLines) {
  TTempFolder dir;
  const std::string file = dir.File("evars.cfg");
  setenv("EVT_GONE", "old", 1);
  {
    std::ofstream out(file, std::ios::binary);
    // Only the first = splits a line, so the path keeps its "=1". An empty value removes the
    // variable, and a line without = is kept in the list but sets nothing.
    out << "evt_path=/opt/app=1\r\nevt_путь=Папка\r\nno separator\r\nEVT_GONE=\r\n";
  }
  TStringList lines;
  ASSERT_TRUE(ApplyEnvVarsFile(file, &lines));
  EXPECT_EQ(lines.Count(), 4);
  EXPECT_STREQ(std::getenv("EVT_PATH"), "/opt/app=1");
  EXPECT_STREQ(std::getenv("EVT_ПУТЬ"), "Папка");
  EXPECT_EQ(std::getenv("EVT_GONE"), nullptr);
  EXPECT_EQ(std::getenv("no separator"), nullptr);

  TStringList untouched;
  untouched.Add("kept");
  EXPECT_FALSE(ApplyEnvVarsFile(dir.File("missing.cfg"), &untouched));
  EXPECT_EQ(untouched.Count(), 1);
  unsetenv("EVT_PATH");
  unsetenv("EVT_ПУТЬ");
}

}  // namespace
