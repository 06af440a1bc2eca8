// Integer, Boolean, string and file-name routines. Expected values are the
// platform's own output for the same calls (a small fpc program), except where
// a comment says why this system differs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>

#include "platform/rtl/bool_text.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/rtl_format/error_text.h"
#include "tests/support/temp_folder.h"

namespace {

// Two expected results are needed because the width of the reader changes the answer: "$FFFFFFFF"
// fills all 32 bits and reads as -1, while the 64-bit reader gives 4294967295.
struct IntCase {
  const char* text;
  const char* asInt;  // "fail" when refused
  const char* asInt64;
};

// Folds the success flag and the value into one string, so a refusal and a number can sit in the
// same table column. v starts uninitialised and is read only after the call has returned true.
std::string ReadInt(const char* text) {
  std::int32_t v;
  return TryStrToInt(text, v) ? std::to_string(v) : "fail";
}

std::string ReadInt64(const char* text) {
  std::int64_t v;
  return TryStrToInt64(text, v) ? std::to_string(v) : "fail";
}

TEST(IntText, AcceptedForms) {
  // Hex texts may use the whole bit pattern, so "$80000000" becomes the lowest 32-bit number, but
  // the decimal 2147483648 is refused there. Blanks are accepted in front and refused behind or
  // after the sign. "12/" and "1:2" use the characters directly below '0' and above '9', which a
  // digit test off by one would let through.
  const IntCase cases[] = {
      {"123", "123", "123"},
      {" 123", "123", "123"},
      {"123 ", "fail", "fail"},
      {"-123", "-123", "-123"},
      {"+123", "123", "123"},
      {"$FF", "255", "255"},
      {"0xFF", "255", "255"},
      {"0XFF", "255", "255"},
      {"xFF", "255", "255"},
      {"&17", "15", "15"},
      {"%101", "5", "5"},
      {"-$FF", "-255", "-255"},
      {"-2147483648", "-2147483648", "-2147483648"},
      {"$FFFFFFFF", "-1", "4294967295"},
      {"$80000000", "-2147483648", "2147483648"},
      {"9223372036854775808", "fail", "fail"},
      {"$FFFFFFFFFFFFFFFF", "fail", "-1"},
      {"", "fail", "fail"},
      {"1.0", "fail", "fail"},
      {"1e3", "fail", "fail"},
      {"- 1", "fail", "fail"},
      {"0x", "fail", "fail"},
      {"$", "fail", "fail"},
      {"00012", "12", "12"},
      {"0", "0", "0"},
      {"999999999", "999999999", "999999999"},
      {"2147483647", "2147483647", "2147483647"},
      {"12/", "fail", "fail"},
      {"1:2", "fail", "fail"},
      {"\t5", "5", "5"},
      {"12a", "fail", "fail"},
      {"-9223372036854775808", "fail", "-9223372036854775808"},
      // The platform wraps decimal texts beyond 32 bits into garbage; refused here.
      {"2147483648", "fail", "2147483648"},
      {"99999999999", "fail", "99999999999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(ReadInt64(c.text), c.asInt64) << c.text;
  }
}

TEST(IntText, ErrorsAndTexts) {
  EXPECT_EQ(ErrorText([] { StrToInt("abc"); }), "\"abc\" is an invalid integer");
  EXPECT_THROW(StrToInt64("abc"), EConvertError);
  EXPECT_EQ(StrToIntDef("x", 7), 7);
  EXPECT_EQ(StrToInt64Def("x", 8), 8);
  EXPECT_EQ(StrToInt64("-5"), -5);
  EXPECT_EQ(IntToStr(-5), "-5");
  // The lowest 64-bit number has no positive counterpart, so code that negates first and then
  // writes digits would overflow here.
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  // The second argument is a minimum width: 255 is padded to four digits, while 0x12345 keeps its
  // five digits although only two are asked for.
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(-1, 4), "FFFFFFFF");
  // The cast selects the 64-bit pattern. A plain -1 has only eight F digits, as the line with
  // width 4 shows.
  EXPECT_EQ(IntToHex(std::int64_t(-1), 16), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(255, 0), "FF");
  EXPECT_EQ(IntToHex(0x12345, 2), "12345");
}

// std::to_string serves as the reference. 4294967295 and 4294967296 lie on either side of the
// 32-bit limit, so a change of method for large values would show up there.
TEST(IntText, DecimalDigitsAtEveryLength) {
  // Odd and even digit counts, the pair boundaries and both ends of the range.
  for (std::int64_t v : {std::int64_t(0), std::int64_t(7), std::int64_t(10), std::int64_t(99), std::int64_t(100),
                         std::int64_t(905), std::int64_t(1000), std::int64_t(700007), std::int64_t(-1),
                         std::int64_t(-10), std::int64_t(-99), std::int64_t(-101), INT64_MAX, INT64_MIN + 1,
                         std::int64_t(4294967295), std::int64_t(4294967296), std::int64_t(-4294967296)})
    EXPECT_EQ(IntToStr(v), std::to_string(v));
}

TEST(BoolText, WordsAndNumbers) {
  // Words match in either case but not with blanks around them, whereas a number may have a
  // leading blank. A number other than zero counts as true, and the "$" prefix that the integer
  // readers take is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"true", "1"}, {"TRUE", "1"}, {"False", "0"},    {"yes", "fail"},   {"1", "1"},      {"0", "0"},
      {"-1", "1"},   {"2.5", "1"},  {" true", "fail"}, {"true ", "fail"}, {"T", "fail"},   {"", "fail"},
      {"0.0", "0"},  {" 1", "1"},   {"1e3", "1"},      {"$10", "fail"},   {"1,5", "fail"}, {"on", "fail"}};
  for (const auto& [text, expected] : cases) {
    bool v;
    // std::string("fail") turns the whole conditional into a std::string, so contents are
    // compared. With plain literals both sides would be pointers and EXPECT_EQ would compare
    // addresses.
    EXPECT_EQ(TryStrToBool(text, v) ? (v ? "1" : "0") : std::string("fail"), expected) << text;
  }
  EXPECT_EQ(ErrorText([] { StrToBool("abc"); }), "\"abc\" is not a valid boolean.");
  EXPECT_TRUE(StrToBoolDef("x", true));
  // The two results are joined: "-1" for true, then "0" for false.
  EXPECT_EQ(BoolToStr(true) + BoolToStr(false), "-10");
  EXPECT_EQ(BoolToStr(true, true) + BoolToStr(false, true), "TrueFalse");
  EXPECT_EQ(BoolToStr(true, "Y", "N"), "Y");
}

TEST(StringUtils, TrimReplaceQuote) {
  // The explicit length keeps the leading NUL in the text; without it the view would end before
  // the first character.
  EXPECT_EQ(Trim(std::string_view("\0 a \t", 5)), "a");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight(" a  "), " a");
  EXPECT_EQ(StringReplace("aAbBaA", "a", "x", 0), "xAbBaA");
  EXPECT_EQ(StringReplace("aAbBaA", "a", "x", rfReplaceAll), "xAbBxA");
  EXPECT_EQ(StringReplace("aAbBaA", "a", "x", rfReplaceAll | rfIgnoreCase), "xxbBxx");
  // Ignoring case does not imply replacing all: only the first match changes.
  EXPECT_EQ(StringReplace("aAbBaA", "a", "x", rfIgnoreCase), "xAbBaA");
  EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
  // The search goes on behind the replaced part, so the first two letters become "b" and the
  // single "a" left over no longer matches.
  EXPECT_EQ(StringReplace("aaa", "aa", "b", rfReplaceAll), "ba");
  EXPECT_EQ(StringReplace("Привет ПРИВЕТ", "привет", "мир", rfReplaceAll | rfIgnoreCase), "мир мир");
  // Only the matched letter changes; the rest keeps its capitals, so a case-folded copy may serve
  // for searching but not for the result.
  EXPECT_EQ(StringReplace("ЁЛКА", "ё", "е", rfIgnoreCase), "еЛКА");
  EXPECT_EQ(AnsiQuotedStr("it's", '\''), "'it''s'");
  EXPECT_EQ(AnsiQuotedStr("", '"'), "\"\"");
  EXPECT_EQ(AnsiDequotedStr("'it''s'", '\''), "it's");
  // Text that does not start with the quote comes back as it is. Otherwise a doubled quote gives
  // one quote, a single one ends the result and drops what follows ("'ab'c'" gives "ab"), and a
  // missing closing quote is tolerated.
  EXPECT_EQ(AnsiDequotedStr("abc", '\''), "abc");
  EXPECT_EQ(AnsiDequotedStr("'abc", '\''), "abc");
  EXPECT_EQ(AnsiDequotedStr("'ab'c'", '\''), "ab");
  EXPECT_EQ(AnsiDequotedStr("''", '\''), "");
  EXPECT_EQ(AnsiDequotedStr("'", '\''), "");
  EXPECT_EQ(AnsiDequotedStr("'a''", '\''), "a'");
  // Line breaks become CR LF whatever they were.
  EXPECT_EQ(AdjustLineBreaks("a\r\nb\rc\nd\n\re"), "a\r\nb\r\nc\r\nd\r\n\r\ne");
}

TEST(FileNames, Parts) {
  EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
  EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(ExtractFileExt("/a/b/c.tar.gz"), ".gz");
  EXPECT_EQ(ExtractFileDrive("/a/b"), "");
  // The folder normally loses its trailing delimiter, but the root keeps it, since an empty result
  // would mean no folder at all.
  EXPECT_EQ(ExtractFileDir("/c.txt"), "/");
  EXPECT_EQ(ExtractFilePath("c.txt"), "");
  EXPECT_EQ(ExtractFileDir("c.txt"), "");
  // A dot counts only inside the last part of the path and not as its first character, so neither
  // "/a.b/c" nor ".bashrc" has an extension.
  EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
  EXPECT_EQ(ExtractFileExt(".bashrc"), "");
  EXPECT_EQ(ExtractFileName("/a/b/"), "");
  EXPECT_EQ(ExtractFileDir("/a/b/"), "/a/b");
  EXPECT_EQ(ExtractFilePath("a\\b\\c.txt"), "a\\b\\");
  EXPECT_EQ(ExtractFileName("a\\b\\c.txt"), "c.txt");
  // Drive letters are not recognised; only a double delimiter followed by server and share gives a
  // drive part.
  EXPECT_EQ(ExtractFileDrive("C:\\x"), "");
  EXPECT_EQ(ExtractFileDrive("\\\\server\\share\\x"), "\\\\server\\share");
  EXPECT_EQ(ExtractFileDrive("//server/share/x"), "//server/share");
  EXPECT_EQ(ExtractFileDir("//a"), "//");
  EXPECT_EQ(ChangeFileExt("/a/b.txt", ".pas"), "/a/b.pas");
  EXPECT_EQ(ChangeFileExt("/a.b/c", ".x"), "/a.b/c.x");
  EXPECT_EQ(ChangeFileExt("a.txt", ""), "a");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  // An empty path turns into the root, not the current folder, so callers must handle empty input
  // themselves if they mean a relative path.
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
}

TEST(FileNames, ExpandAndSearch) {
  namespace fs = std::filesystem;
  const TTempFolder folder;
  const fs::path& dir = folder.Path();
  fs::create_directories(dir / "sub");
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the searches below look for it.
  std::ofstream(dir / "sub" / "found.txt") << "x";
  // The current folder belongs to the whole process, so it is saved here and put back at the end;
  // a failed EXPECT does not leave the test early.
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  const std::string here = dir.string();
  // No folder x or y was created: the dots are resolved on the text alone.
  EXPECT_EQ(ExpandFileName("x/../y/./z"), here + "/y/z");
  EXPECT_EQ(ExpandFileName("/a/b/../c"), "/a/c");
  EXPECT_EQ(ExpandFileName(""), here + "/");
  EXPECT_EQ(ExpandFileName("/a//b/"), "/a/b/");
  EXPECT_EQ(ExpandFileName("/.."), "/");
  EXPECT_EQ(ExpandFileName("a\\b"), here + "/a/b");
  if (const char* home = std::getenv("HOME")) {
    EXPECT_EQ(ExpandFileName("~/x"), std::string(home) + "/x");
  }
  // The list is separated by semicolons and a folder that does not exist is passed over. The
  // delimiter between folder and name is added only where it is lacking, as the "sub/" case shows.
  EXPECT_EQ(FileSearch("found.txt", "/nonexistent;" + here + "/sub"), here + "/sub/found.txt");
  EXPECT_EQ(FileSearch("found.txt", "sub/"), "sub/found.txt");
  // With an empty list the file is still found relative to the current folder; passing false as
  // the third argument turns that off.
  EXPECT_EQ(FileSearch("sub/found.txt", ""), "sub/found.txt");
  EXPECT_EQ(FileSearch("sub/found.txt", "", false), "");
  EXPECT_EQ(FileSearch("sub", "."), "");  // folders are not files
  EXPECT_EQ(FileSearch("missing.txt", here + ";" + here + "/sub"), "");
  fs::current_path(old);
}

}  // namespace
