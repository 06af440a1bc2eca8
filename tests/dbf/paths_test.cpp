/*
 * Checks the helpers for table paths and for text in code pages. The free-name test works in a
 * temporary folder because its result depends on which files exist, while the other path checks
 * need only strings. The translation test goes from UTF-8 to a code page with true and back with
 * false, and compares the byte range with the platform's own tables.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "dbf/file_paths.h"
#include "dbf/code_page_text.h"
#include "platform/rtl/codepages.h"
#include "tests/dbf/dbf_test_util.h"

TEST(DbfPaths, FreeNamesBesideATable) {
  TTempFolder folder;
  int counter = 0;
  EXPECT_EQ(GetFreeFileName(folder.File("t.dbf"), counter), folder.File("t_1.dbf"));
  EXPECT_EQ(counter, 1);
  std::ofstream(folder.File("t_1.dbf")) << "x";
  std::ofstream(folder.File("t_2.dbf")) << "x";
  // The search starts over from 0 and passes the two names now taken, so it ends at 3.
  counter = 0;
  EXPECT_EQ(GetFreeFileName(folder.File("t.dbf"), counter), folder.File("t_3.dbf"));
}

TEST(DbfPaths, CompletePathsWithEitherSeparator) {
  EXPECT_TRUE(IsFullFilePath("/data/t.dbf"));
  EXPECT_TRUE(IsFullFilePath("\\data\\t.dbf"));
  EXPECT_FALSE(IsFullFilePath("data/t.dbf"));
  EXPECT_EQ(DbfNormalizePath("dir\\sub\\T.DBF"), "dir/sub/T.DBF");
  EXPECT_EQ(GetCompletePath("/base", "sub\\dir"), "/base/sub/dir/");
  EXPECT_EQ(GetCompletePath("/base/", "/abs"), "/abs/");
  EXPECT_EQ(GetCompleteFileName("/base", "sub\\t.dbf"), "/base/sub/t.dbf");
}

TEST(DbfTranslate, CyrillicCodePagesOnly) {
  const std::string word = "Привет";
  std::string cp866 = TranslateText(866, word, true);
  EXPECT_EQ(cp866, "\x8F\xE0\xA8\xA2\xA5\xE2");
  EXPECT_EQ(TranslateText(866, cp866, false), word);
  EXPECT_EQ(TranslateText(1251, TranslateText(1251, word, true), false), word);
  EXPECT_EQ(TranslateText(1252, word, true), word);  // other code pages pass as they are
  // The text ends at its first zero byte, though the string holds five.
  EXPECT_EQ(TranslateText(866, std::string("ab\0cd", 5), true), "ab");
  EXPECT_EQ(TranslateFixedText(1251, word, 4, false).size(), 4u);
  EXPECT_EQ(TranslateString(866, 1251, cp866), TranslateText(1251, word, true));
  // Every byte of both code pages reads as the platform's tables give it.
  std::string bytes;
  // Byte 0 is left out because translation stops there.
  for (int b = 1; b < 256; ++b) bytes += char(b);
  for (int cp : {866, 1251}) EXPECT_EQ(TranslateText(cp, bytes, false), CodePageToUTF8(cp, bytes)) << cp;
}
