/*
 * Compares the highlighter's keyword lists with outside sources: the linked SQLite library, live
 * PostgreSQL and MariaDB servers, and fixed entry counts. Words that a source reports go through
 * the highlighter's word lookup under the matching dialect, and those it does not recognise are
 * sorted and compared with a recorded word file. The server tests are skipped when the environment
 * gives no port for the server.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/db/field.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"
#include "studio/editor/sql_word_lists.h"
#include "studio/editor/sql_highlighter.h"

namespace {

// Words are separated by white space of any kind, so one per line works. A file that cannot be
// opened gives an empty list, which then fails the comparison unless nothing was left over either.
std::vector<std::string> readWords(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Entries are one more than the commas: "a,b,c" has two commas and counts as 3. A trailing comma
// would count as an entry, and an empty list would count as 1.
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
    // The library's names are not zero-terminated, so the length must be passed along.
    std::string word(name, static_cast<std::size_t>(length));
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    // Only the keyword kind counts as reserved here: a word the highlighter knows as a function or
    // a type is recorded too.
    if (highlighter.WordKind(word) != TSynSQLSynEx::tkKey) notReserved.push_back(word);
  }
  // The recorded file must be in this same byte order, since the two lists are compared position
  // by position.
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

namespace {

std::string peerSetting(const std::string& Name) {
  // An unset variable and an empty one look the same to callers, which take both to mean that
  // there is no server.
  const char* value = std::getenv(Name.c_str());
  return value ? value : "";
}

// The keywords a live server reports that the dialect's lists leave out (the
// lists are older than the servers); the differences are recorded.
std::vector<std::string> serverWordsNotListed(const std::string& Protocol, const std::string& Prefix,
                                              const std::string& Query, TSQLDialect Dialect) {
  TZConnection connection;
  connection.Protocol = Protocol;
  connection.HostName = "127.0.0.1";
  connection.Port = std::atoi(peerSetting(Prefix + "PORT").c_str());
  connection.Database = peerSetting(Prefix + "DATABASE");
  connection.User = peerSetting(Prefix + "USER");
  connection.Password = peerSetting(Prefix + "PASS");
  connection.Connect();
  // Declared after the connection, so it is destroyed first, while the connection it uses still
  // exists.
  TZQuery query;
  query.SetConnection(&connection);
  query.SQL()->SetText(Query);
  query.Open();
  TSynSQLSynEx highlighter(nullptr);
  highlighter.SetSQLDialect(Dialect);
  std::vector<std::string> notListed;
  for (query.First(); !query.Eof(); query.Next()) {
    // Fields are numbered from 1 here, so each query must give the word as its first column.
    const std::string word = query.FieldByNumber(1)->AsString();
    // Looser than the SQLite test: a word listed as a type, function or exception counts as
    // listed, and only a plain identifier is recorded.
    if (highlighter.WordKind(word) == TSynSQLSynEx::tkIdentifier) notListed.push_back(word);
  }
  // Sorted again here because the server orders by its own collation, which need not agree with
  // the byte order of the recorded file.
  std::sort(notListed.begin(), notListed.end());
  return notListed;
}

TEST(SQLKeywords, PostgreSQLServerAgainstThePostgresLists) {
  if (peerSetting("VELKO_TEST_PG_PORT").empty()) GTEST_SKIP() << "no PostgreSQL peer (scripts/test-servers)";
  EXPECT_EQ(serverWordsNotListed("postgresql", "VELKO_TEST_PG_", "SELECT word FROM pg_get_keywords() ORDER BY word",
                                 sqlPostgres),
            readWords(VELKO_TEST_DATA "/postgres_keywords_not_listed.txt"));
}

TEST(SQLKeywords, MariaDBServerAgainstTheMySQLLists) {
  if (peerSetting("VELKO_TEST_MARIADB_PORT").empty()) GTEST_SKIP() << "no MariaDB peer (scripts/test-servers)";
  // Only the words: the server lists its operators as keywords too.
  EXPECT_EQ(serverWordsNotListed("mysql", "VELKO_TEST_MARIADB_",
                                 "SELECT LOWER(WORD) FROM INFORMATION_SCHEMA.KEYWORDS "
                                 "WHERE WORD REGEXP '^[A-Za-z_][A-Za-z0-9_]*$' ORDER BY 1",
                                 sqlMySQL),
            readWords(VELKO_TEST_DATA "/mariadb_keywords_not_listed.txt"));
}

}  // namespace
