/*
 * These tests fix how TIniFile parses, looks up and rewrites ini text. Most write known bytes into
 * a temporary folder, open them through TIniFile, then compare the values read or the exact bytes
 * left behind. Reads work on the parsed sections. A write goes to the file or stream at once
 * unless caching is on, so the order of cache switches, writes and scope ends decides what the
 * file holds at each check.
 */
#include <gtest/gtest.h>

#include "platform/classes/ini_files.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "test_util.h"

namespace {
using L = std::vector<std::string>;

// Two headers differ just by case, one has blanks inside its brackets and one key is repeated, so
// lookups must choose between candidates. The text also has a line without "=", both quote styles
// and an indented comment.
const char* kSample =
    "; comment\r\n[Sec1]\r\nKey1=Val1\r\n key2 = val 2 \r\nnoeq\r\nk3=\"quoted\"\r\nk4='single'\r\n#hash=1\r\n"
    "  ;indented\r\n\r\n[sec1]\r\ndup=x\r\n[ Sec2 ]\r\na=1\r\na=2\r\n[Empty]\r\n";
}  // namespace

TEST(IniFileTest, ReadsThePlatformTextRules) {
  TTempFolder tmp;
  WriteFileBytes(tmp.File("a.ini"), kSample);
  TIniFile ini(tmp.File("a.ini"));
  // Without case sensitivity the first matching section wins: "sec1" finds [Sec1], so dup, which
  // stands under the second header, gives the default. Blanks inside the brackets belong to the
  // name, so "Sec2" misses and " Sec2 " hits. Of a=1 and a=2 the first counts.
  struct Case {
    const char *section, *ident, *expected;
  } cases[] = {
      {"sec1", "KEY1", "Val1"}, {"Sec1", "key2", "val 2"}, {"Sec1", "k3", "quoted"}, {"Sec1", "k4", "single"},
      {"Sec1", "dup", "def"},   {"Sec2", "a", "def"},      {" Sec2 ", "a", "1"},     {"Sec1", "#hash", "1"},
      {"Sec1", "noeq", "def"},  {"Sec1", "", "def"},       {"nope", "x", "def"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.ident, "def"), c.expected) << c.section << "/" << c.ident;

  TStringList sl;
  ini.ReadSections(&sl);
  EXPECT_EQ(Lines(sl), (L{"Sec1", "sec1", " Sec2 ", "Empty"}));
  ini.ReadSection("Sec1", &sl);
  EXPECT_EQ(Lines(sl), (L{"Key1", "key2", "k3", "k4", "#hash"}));
  ini.ReadSectionRaw("Sec1", &sl);
  // The raw form keeps quotes, the line without "=" and the indented comment, yet still trims
  // blanks around names and values.
  EXPECT_EQ(Lines(sl), (L{"Key1=Val1", "key2=val 2", "noeq", "k3=\"quoted\"", "k4='single'", "#hash=1", ";indented"}));
  ini.ReadSectionValues("Sec1", &sl);
  EXPECT_EQ(Lines(sl), (L{"Key1=Val1", "key2=val 2", "k3=quoted", "k4=single", "#hash=1"}));
  // Ordinal 2 adds the line without "=" to the result; the comment stays out and quotes are still
  // removed.
  ini.ReadSectionValues("Sec1", &sl, TSectionValuesOptions::FromOrdinal(2));
  EXPECT_EQ(Lines(sl), (L{"Key1=Val1", "key2=val 2", "noeq", "k3=quoted", "k4=single", "#hash=1"}));

  EXPECT_TRUE(ini.SectionExists("SEC1"));
  EXPECT_TRUE(ini.SectionExists("Empty"));
  EXPECT_FALSE(ini.SectionExists("nope"));
  EXPECT_TRUE(ini.ValueExists("sec1", "key1"));
  EXPECT_FALSE(ini.ValueExists("sec1", "noeq"));

  ini.SetCaseSensitive(true);
  // Exact case now selects the second section, [sec1], which holds just dup, so Key1 is no longer
  // found there.
  EXPECT_EQ(ini.ReadString("sec1", "Key1", "def"), "def");
  EXPECT_EQ(ini.ReadString("Sec1", "key1", "def"), "def");
  ini.SetStripQuotes(false);
  EXPECT_EQ(ini.ReadString("Sec1", "k3", ""), "\"quoted\"");
}

TEST(IniFileTest, TypedValues) {
  TTempFolder tmp;
  WriteFileBytes(tmp.File("i.ini"), "[S]\na=1\nb=\nc=True\nd=0\nf= 12 \ng=$1F\nh=x\nj=10\nk=01\n");
  TIniFile ini(tmp.File("i.ini"));
  EXPECT_TRUE(ini.ReadBool("S", "a", false));
  EXPECT_TRUE(ini.ReadBool("S", "b", true));  // empty: the default
  // "True" is not a true value here, even with a true default. 1 and 10 read as true, 0 and 01 as
  // false, which fits a test of the first character.
  EXPECT_FALSE(ini.ReadBool("S", "c", true));
  EXPECT_FALSE(ini.ReadBool("S", "d", true));
  EXPECT_TRUE(ini.ReadBool("S", "zz", true));
  EXPECT_TRUE(ini.ReadBool("S", "j", false));
  EXPECT_FALSE(ini.ReadBool("S", "k", true));
  EXPECT_EQ(ini.ReadString("S", "b", "def"), "");
  EXPECT_EQ(ini.ReadInteger("S", "b", 5), 5);
  EXPECT_EQ(ini.ReadInteger("S", "f", 0), 12);
  // The $ prefix marks hexadecimal: 1F is 1 * 16 + 15 = 31. Text that is no number, like x, gives
  // the default.
  EXPECT_EQ(ini.ReadInteger("S", "g", 0), 31);
  EXPECT_EQ(ini.ReadInteger("S", "h", 7), 7);
  ini.WriteBool("S", "x", false);
  ini.WriteInteger("S", "n", -5);
  // A write puts out the parsed form of the whole file, so "f= 12 " comes back as f=12 although
  // that key was never set.
  EXPECT_EQ(ReadFileBytes(tmp.File("i.ini")), "[S]\na=1\nb=\nc=True\nd=0\nf=12\ng=$1F\nh=x\nj=10\nk=01\nx=0\nn=-5\n");
}

TEST(IniFileTest, WritesKeepLayoutAndGoToTheFileAtOnce) {
  TTempFolder tmp;
  WriteFileBytes(tmp.File("f.ini"), "top=1\n; note\n[S]\na=1\n; c\n[T]\nb=2\n");
  {
    TIniFile ini(tmp.File("f.ini"));
    ini.WriteString("S", "c", "3");
    ini.WriteString("U", "d", "4");
    // A matches the existing a, so the value changes in place and the key keeps its old spelling.
    ini.WriteString("S", "A", "one");
    ini.EraseSection("T");
    ini.DeleteKey("U", "d");
    // The new key c lands after the comment in its section. Deleting the last key leaves [U]
    // standing, whereas EraseSection removes header and keys together.
    EXPECT_EQ(ReadFileBytes(tmp.File("f.ini")), "top=1\n; note\n[S]\na=one\n; c\nc=3\n\n[U]\n");
  }
  // Values that reading would trim or unquote are kept in quotes.
  TIniFile ini(tmp.File("g.ini"));
  ini.WriteString("S", "sp", "  lead");
  ini.WriteString("S", "q", "\"q\"");
  ini.WriteString("S", "p", "plain");
  // Inner quotes are not doubled; reading strips just the outer pair, so ""q"" gives back "q".
  EXPECT_EQ(ReadFileBytes(tmp.File("g.ini")), "[S]\nsp=\"  lead\"\nq=\"\"q\"\"\np=plain\n");
  TIniFile again(tmp.File("g.ini"));
  EXPECT_EQ(again.ReadString("S", "sp", ""), "  lead");
  EXPECT_EQ(again.ReadString("S", "q", ""), "\"q\"");
}

TEST(IniFileTest, EscapedLineFeedsStayOnOneLine) {
  TTempFolder tmp;
  // In the file, path ends in two backslashes. With the option on, that pair means one literal
  // backslash and not a continuation, so after=1 stays a key of its own.
  WriteFileBytes(tmp.File("e.ini"), "[S]\nml=line1\\\nline2\nml2=x\\\n  y\\\nz\npath=C:\\dir\\\\\nafter=1\n");
  {
    TIniFile plain(tmp.File("e.ini"));
    EXPECT_FALSE(plain.EscapeLineFeeds());
    EXPECT_EQ(plain.ReadString("S", "ml", ""), "line1\\");
  }
  {
    TIniFile ini(tmp.File("e.ini"), {ifoEscapeLineFeeds});
    EXPECT_TRUE(ini.EscapeLineFeeds());
    EXPECT_EQ(ini.ReadString("S", "ml", ""), "line1line2");
    // Joining keeps the leading blanks of the continued line.
    EXPECT_EQ(ini.ReadString("S", "ml2", ""), "x  yz");
    EXPECT_EQ(ini.ReadString("S", "path", ""), "C:\\dir\\");
    EXPECT_EQ(ini.ReadString("S", "after", ""), "1");
    ini.WriteString("S", "w", "p\nq\r\nr\\n");
  }
  std::string text = ReadFileBytes(tmp.File("e.ini"));
  // LF and CR LF both become \n on writing, and a real backslash is doubled. Otherwise the final
  // backslash and n would read back as a line feed.
  EXPECT_NE(text.find("\nw=p\\nq\\nr\\\\n\n"), std::string::npos) << text;
  TIniFile ini(tmp.File("e.ini"), {ifoEscapeLineFeeds});
  EXPECT_EQ(ini.ReadString("S", "w", ""), "p\nq\nr\\n");
}

TEST(IniFileTest, CachingStreamsMarksAndErrors) {
  TTempFolder tmp;
  {
    TIniFile ini(tmp.File("d.ini"));
    ini.SetCacheUpdates(true);
    ini.WriteString("S", "k", "v");
    EXPECT_EQ(ReadFileBytes(tmp.File("d.ini")), "");
    // Turning caching off writes the pending changes.
    ini.SetCacheUpdates(false);
    EXPECT_EQ(ReadFileBytes(tmp.File("d.ini")), "[S]\nk=v\n");
    ini.SetCacheUpdates(true);
    ini.WriteString("S", "k2", "v2");
  }
  EXPECT_EQ(ReadFileBytes(tmp.File("d.ini")), "[S]\nk=v\nk2=v2\n");  // pending changes written at the end

  WriteFileBytes(tmp.File("g.ini"), "\xEF\xBB\xBF[S]\r\na=Я\r\n");
  {
    TIniFile ini(tmp.File("g.ini"));
    EXPECT_EQ(ini.ReadString("S", "a", ""), "Я");
    ini.WriteString("S", "b", "x");
  }
  // The UTF-8 byte order mark survives the rewrite, while CR LF line ends become LF.
  EXPECT_EQ(ReadFileBytes(tmp.File("g.ini")), "\xEF\xBB\xBF[S]\na=Я\nb=x\n");

  TMemoryStream m;
  m.WriteBytes("[A]\nx=1\n");
  TIniFile ini(&m);
  EXPECT_EQ(ini.FileName(), "");
  EXPECT_EQ(ini.Stream(), &m);
  EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
  ini.WriteString("A", "y", "2");
  // ReadAll starts at the current position, so the stream must be rewound first.
  m.SetPosition(0);
  EXPECT_EQ(m.ReadAll(), "[A]\nx=1\ny=2\n");

  // A file that cannot be opened reads as empty; the error comes with the first write.
  TIniFile bad(tmp.File("missing/c.ini"));
  EXPECT_EQ(bad.ReadString("a", "b", "d"), "d");
  EXPECT_THROW(bad.WriteString("a", "b", "c"), EFCreateError);
}
