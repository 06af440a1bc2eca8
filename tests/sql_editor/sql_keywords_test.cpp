#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "studio/editor/sql_word_lists.h"
#include "studio/editor/synhighlightersqlex.h"

namespace {

std::vector<std::string> readWords(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

int commaCount(const char* list) { return static_cast<int>(std::count(list, list + std::strlen(list), ',')) + 1; }

// The SQLite library knows keywords that the highlighter's SQLite list (older
// than the library) leaves out; the difference is recorded, so a change on
// either side shows up here.
TEST(SQLKeywords, SQLiteLibraryAgainstTheSQLiteList) {
  TSynSQLSynEx highlighter(nullptr);
  highlighter.SetSQLDialect(sqlSQLite);
  std::vector<std::string> notReserved;
  for (int i = 0; i < sqlite3_keyword_count(); ++i) {
    const char* name = nullptr;
    int length = 0;
    ASSERT_EQ(sqlite3_keyword_name(i, &name, &length), SQLITE_OK);
    std::string word(name, static_cast<std::size_t>(length));
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    if (highlighter.WordKind(word) != TSynSQLSynEx::tkKey) notReserved.push_back(word);
  }
  std::sort(notReserved.begin(), notReserved.end());
  EXPECT_EQ(notReserved, readWords(VELKO_TEST_DATA "/sqlite_keywords_not_reserved.txt"));
}

// Each dialect's lists hold as many entries as the dialect table gives.
TEST(SQLKeywords, ListSizes) {
  const std::pair<const char*, int> sizes[] = {
      {kStandardReserved, 306},   {kInterbase6Types, 14},   {kInterbase6Functions, 9}, {kInterbase6Reserved, 251},
      {kMSSQL7Reserved, 197},     {kMSSQL7Types, 24},       {kMSSQL7Functions, 139},   {kMySQLReserved, 181},
      {kMySQLTypes, 29},          {kMySQLFunctions, 149},   {kOracleReserved, 615},    {kOracleTypes, 46},
      {kOracleExceptions, 20},    {kOracleFunctions, 371},  {kOracleCommentWords, 4},  {kOracleDefaultPackages, 181},
      {kOraclePLSQL, 163},        {kOracleSQLPlus, 184},    {kSybaseReserved, 373},    {kIngresTypes, 23},
      {kIngresReserved, 315},     {kIngresFunctions, 102},  {kMSSQL2KReserved, 171},   {kMSSQL2KTypes, 29},
      {kMSSQL2KFunctions, 168},   {kPostgresReserved, 466}, {kPostgresTypes, 58},      {kPostgresFunctions, 173},
      {kPostgresExceptions, 178}, {kFirebirdReserved, 253}};
  for (const auto& [list, size] : sizes) EXPECT_EQ(commaCount(list), size) << list;
}

}  // namespace
