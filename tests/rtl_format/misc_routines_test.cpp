// Random numbers, MD5, Base64, GUIDs, URL splitting and edit masks. Mask and
// Base64 expectations are the platform's output for the same calls (a small fpc
// program) except where a comment says why this system differs; digests are
// those of the md5sum tool.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/rtl/base64.h"
#include "platform/rtl/edit_mask.h"
#include "platform/rtl/guid.h"
#include "platform/rtl/md5.h"
#include "platform/rtl/parse_url.h"
#include "platform/rtl/random.h"

namespace {

// Exercises small independent routines: random numbers, MD5, Base64, GUID text, URL splitting and
// edit masks. Most tests compare a table of inputs with fixed texts; the random and GUID tests
// check ranges, shape and repeatability, since their values are not known ahead. The random
// generator is the state that outlives a call here, so its test sets the seed before each sequence
// it compares.
TEST(Random, RangesAndRepeatableSeed) {
  SetRandSeed(42);
  std::vector<std::int32_t> first;
  for (int i = 0; i < 50; ++i) {
    const std::int32_t r = Random(10);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 10);
    first.push_back(r);
  }
  SetRandSeed(42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Random(10), first[std::size_t(i)]);
  // A range of zero or less gives 0 and raises nothing.
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  // The 64-bit argument must not be cut to 32 bits: 2^40 would then become 0.
  EXPECT_LT(Random(std::int64_t(1) << 40), std::int64_t(1) << 40);
  // Reseeding ends the repeatable sequence, so from here on just bounds and coverage can be
  // checked.
  Randomize();
  std::set<std::int32_t> seen;
  for (int i = 0; i < 200; ++i) {
    const double f = Random();
    EXPECT_GE(f, 0.0);
    EXPECT_LT(f, 1.0);
    seen.insert(Random(3));
  }
  // The chance that 200 draws miss one of three values is about 3 * (2/3)^200, too small to make
  // this fail by luck.
  EXPECT_EQ(seen.size(), 3u);
}

TEST(MD5, Digests) {
  EXPECT_EQ(MD5String(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(MD5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(MD5String("Привет"), "8a669e9418750c81ab90ae159a8ec410");
  EXPECT_EQ(MD5String("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  // Lengths at the padding boundaries and over several blocks.
  EXPECT_EQ(MD5String(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
  EXPECT_EQ(MD5String(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
  EXPECT_EQ(MD5String(std::string(1000, 'a')), "cabe45dcc9ae5b66ba86600cca6b8ba8");
}

TEST(Base64, EncodeStandard) {
  EXPECT_EQ(EncodeBase64(""), "");
  EXPECT_EQ(EncodeBase64("f"), "Zg==");
  EXPECT_EQ(EncodeBase64("fo"), "Zm8=");
  EXPECT_EQ(EncodeBase64("foo"), "Zm9v");
  EXPECT_EQ(EncodeBase64("foob"), "Zm9vYg==");
  // The length is given because the data starts with a zero byte, which would end a C string. The
  // bits of 00 FF 80 split into 0, 15, 62 and 0, which are A, P, + and A.
  EXPECT_EQ(EncodeBase64(std::string("\0\xff\x80", 3)), "AP+A");
}

TEST(Base64, DecodeLeniently) {
  // Characters outside the alphabet are skipped, and the first "=" after data ends decoding, so
  // "SG=VsbG8=" gives just "H". An unfinished group yields its whole bytes: "SG" carries 12 bits,
  // one byte and four bits that are dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"SGVsbG8=", "Hello"},
      {"SGVsbG8", "Hello"},
      {"SGVs bG8=", "Hello"},
      {"SGVs\r\nbG8=", "Hello"},
      {"!!SGVsbG8=", "Hello"},
      {"SG=VsbG8=", "H"},
      {"SGVsbG8=SGVsbG8=", "Hello"},
      {"SG", "H"},
      {"SGV", "He"},
      {"Zm9v!YmFy", "foobar"},
      {"Zm9vYmFy====", "foobar"},
      {"Zm8=Zm8=", "fo"},
      {"Zg", "f"},
      {"Zh==", "f"},
      // The platform's decoder fails on these; nothing to decode is simply empty here.
      {"S", ""},
      {"====", ""},
      {"-_", ""}};
  for (const auto& [text, data] : cases) EXPECT_EQ(DecodeBase64(text), data) << text;
  std::string all;
  for (int i = 0; i < 256; ++i) all += char(i);
  // All 256 byte values must survive, zero included. The length is 85 * 3 + 1, so the padded last
  // group is covered too.
  EXPECT_EQ(DecodeBase64(EncodeBase64(all)), all);
}

TEST(GUID, RandomAndUpperCaseText) {
  // The fixed 4 and the [89AB] digit are the version and variant marks of a random GUID; the
  // remaining digits are free.
  const std::regex shape("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  const std::string a = GUIDToString(CreateGUID());
  EXPECT_TRUE(std::regex_match(a, shape)) << a;
  EXPECT_NE(a, GUIDToString(CreateGUID()));
  TGUID g;
  g.D1 = 0x0123ABCD;
  g.D2 = 0x00EF;
  g.D3 = 0x4A5B;
  // The first two bytes form the fourth group and the other six the last one. The small values
  // show that each byte keeps its leading zero.
  const std::uint8_t d4[8] = {0x8C, 0x0D, 1, 2, 3, 4, 5, 0xFE};
  std::copy(d4, d4 + 8, g.D4);
  EXPECT_EQ(GUIDToString(g), "{0123ABCD-00EF-4A5B-8C0D-0102030405FE}");
}

TEST(ParseURL, PartsAndDefaults) {
  struct Case {
    const char* url;
    // The initializers below follow the member order: Prot, User, Pass, Host, Port, Path, Para.
    TURLParts parts;
    const char* request;
  };
  // A missing protocol reads as http and a missing port follows the protocol, found without regard
  // to case: "FTP" stays as written and gets 21. An "@" after the first slash belongs to the path.
  // Brackets around an IPv6 host are removed, which keeps its colons apart from the port.
  const Case cases[] = {
      {"http://user:pw@example.com:8080/dir/file.lm9?a=1&b=2",
       {"http", "user", "pw", "example.com", "8080", "/dir/file.lm9", "a=1&b=2"},
       "/dir/file.lm9?a=1&b=2"},
      {"https://example.com", {"https", "", "", "example.com", "443", "/", ""}, "/"},
      {"FTP://files.example.com/pub/x.zip",
       {"FTP", "", "", "files.example.com", "21", "/pub/x.zip", ""},
       "/pub/x.zip"},
      {"example.com/path", {"http", "", "", "example.com", "80", "/path", ""}, "/path"},
      {"http:///only/path", {"http", "", "", "localhost", "80", "/only/path", ""}, "/only/path"},
      {"http://anon@host/", {"http", "anon", "", "host", "80", "/", ""}, "/"},
      {"http://host/a@b", {"http", "", "", "host", "80", "/a@b", ""}, "/a@b"},
      {"http://[::1]:81/x", {"http", "", "", "::1", "81", "/x", ""}, "/x"},
      {"http://[fe80::1]/", {"http", "", "", "fe80::1", "80", "/", ""}, "/"},
      {"http://host/p?", {"http", "", "", "host", "80", "/p", ""}, "/p?"},
  };
  for (const auto& c : cases) {
    TURLParts p;
    // The request is path and query together. For "/p?" it keeps the question mark although Para
    // is empty.
    EXPECT_EQ(ParseURL(c.url, p), c.request) << c.url;
    EXPECT_EQ(p.Prot, c.parts.Prot) << c.url;
    EXPECT_EQ(p.User, c.parts.User) << c.url;
    EXPECT_EQ(p.Pass, c.parts.Pass) << c.url;
    EXPECT_EQ(p.Host, c.parts.Host) << c.url;
    EXPECT_EQ(p.Port, c.parts.Port) << c.url;
    EXPECT_EQ(p.Path, c.parts.Path) << c.url;
    EXPECT_EQ(p.Para, c.parts.Para) << c.url;
  }
}

TEST(EditMask, FormatMaskText) {
  // Each row holds mask, value and expected text. With flag 0 the value has just the entered
  // characters; with 1, also the default, it must contain the literals. Thus "1234" under
  // "00-00;1;_" stops at the 3, where "-" is expected, and gives "12-  ". A leading "!" fills from
  // the right, so "12" under "!9999" reads "  12". Unfilled places come out as spaces whatever
  // blank character the mask names.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"(999) 000-0000;0;_", "5551234567", "(555) 123-4567"},
      {"(999) 000-0000;1;_", "(555) 123-4567", "(555) 123-4567"},
      {"(999) 000-0000;0;_", "555123", "(555) 123-    "},
      {"(999) 000-0000;1;_", "5551234567", "(   )    -    "},
      {"(999) 000-0000;0;*", "555", "(555)    -    "},
      {"(999) 000-0000", "5551234567", "(   )    -    "},
      {"(999) 000-0000;0", "5551234567", "(555) 123-4567"},
      {"00/00/0000;0;_", "01022024", "01-02-2024"},
      {"00/00/0000;1;_", "01/02/2024", "01-  -    "},
      {"!99/99/9999;0;_", "122024", "  -12-2024"},
      {"0000;0;_", "12a4", "12a4"},
      {"0000;0;_", "12", "12  "},
      {"!9999;0;_", "12", "  12"},
      {"AAA-aaa;0;_", "x1yz2w", "x1y-z2w"},
      {"CCC;0;_", "a b", "a b"},
      {"###;0;_", "+1-", "+1-"},
      {"\\(000\\);0;_", "123", "(123)"},
      {"00:00;0;_", "1230", "12:30"},
      {"00_00;0;_", "1230", "12_30"},
      {"00.00;0;_", "1230", "12.30"},
      {"000;1;_", "abc", "abc"},
      {"0;0;_", "12345", "1"},
      {"LL;0; ", "a", "a "},
      {"00-00;1;_", "1234", "12-  "},
      {"00-00;1;_", "12-34", "12-34"},
      {"00-00;1;_", "12x34", "12-  "},
      {"9-9;0;_", "12", "1-2"},
      {"9-9;1;_", "12", "1- "},
      {"c-c;0;_", "ab", "a-b"},
      {"!>LLL;0;_", "ab", " AB"},
      {"00;0;_", "1 2", "1 "},
      {"00;0;_", "1_2", "1 "},
      {"99;0;_", "_2", " 2"},
      {"L0L 0L0;0;_", "k1a2b3", "k1a 2b3"},
      // Letter case is applied as a masked edit applies it (the platform's
      // routine leaves it), and characters are whole UTF-8 characters.
      {">LL<ll;0;_", "abCD", "ABcd"},
      {"<>LL;0;_", "aB", "aB"},
      {">LLL;0;_", "абв", "АБВ"},
      {"LL-LL;0;_", "ёжик", "ёж-ик"},
      // An empty mask leaves the text as it is (the platform's routine returns "").
      {"", "abc", "abc"},
  };
  for (const auto& [mask, value, text] : cases) EXPECT_EQ(FormatMaskText(mask, value), text) << mask << " " << value;
}

TEST(EditMask, PlacesForTheMaskedEdit) {
  // The ">" sets the letter case and takes no place, and the backslash makes the next L a literal,
  // which leaves seven items.
  const TEditMask mask = ParseEditMask(">L0\\L a/#;0;*", TFormatSettings());
  EXPECT_FALSE(mask.saveLiterals);
  EXPECT_EQ(mask.blank, "*");
  ASSERT_EQ(mask.items.size(), 7u);
  EXPECT_EQ(mask.items[0].kind, TMaskCharKind::Letter);
  EXPECT_TRUE(mask.items[0].required);
  EXPECT_EQ(mask.items[0].letterCase, TMaskCase::Upper);
  EXPECT_EQ(mask.items[2].literal, "L");
  EXPECT_EQ(mask.items[3].literal, " ");
  EXPECT_FALSE(mask.items[4].required);
  // The "/" stands for the date separator, which is "-" in default settings.
  EXPECT_EQ(mask.items[5].literal, "-");
  EXPECT_TRUE(EditMaskAccepts(mask.items[0], U'ж'));
  EXPECT_FALSE(EditMaskAccepts(mask.items[0], U'5'));
  EXPECT_TRUE(EditMaskAccepts(mask.items[1], U'5'));
  EXPECT_FALSE(EditMaskAccepts(mask.items[1], U'x'));
  EXPECT_TRUE(EditMaskAccepts(mask.items[6], U'-'));
  // A literal place accepts no typed character, not even its own.
  EXPECT_FALSE(EditMaskAccepts(mask.items[2], U'L'));
  // Case is applied apart from acceptance: item 0 takes the small letter above, and this call
  // turns it into the capital.
  EXPECT_EQ(EditMaskCase(mask.items[0], U'ж'), U'Ж');
}

}  // namespace
