// URL coding and character-set conversion as the one-call routines give them.
#include <gtest/gtest.h>

#include "platform/net/mime_charsets.h"
#include "platform/net/net_text.h"

namespace {

TEST(NetCodings, UrlElementAndWholeUrl) {
  EXPECT_EQ(EncodeURLElement("a b&c=d/e"), "a%20b%26c%3Dd%2Fe");
  EXPECT_EQ(EncodeURL("http://h/a b?x=1&y=\xD0\x96"), "http://h/a%20b?x=1&y=%D0%96");
  EXPECT_EQ(DecodeURL("a%20b%26c%3Dd%2Fe%zz%4"), "a b&c=d/e%zz%4");
}

TEST(NetCodings, ParsedUrlKeepsLoginOutOfTheDocument) {
  const TParsedURL url = ParseURL("https://joe:s%40cret@example.test:8443/p/q?x=1");
  EXPECT_EQ(url.Protocol, "https");
  EXPECT_EQ(url.User, "joe");
  EXPECT_EQ(url.Pass, "s@cret");
  EXPECT_EQ(url.Host, "example.test");
  EXPECT_EQ(url.Port, "8443");
  EXPECT_EQ(url.Document(), "/p/q?x=1");
  EXPECT_EQ(ParseURL("http://[::1]/").Host, "::1");
  EXPECT_EQ(ParseURL("example.test?a").Document(), "/?a");
}

constexpr TMimeChar kCP1251 = 14, kKOI8_R = 22, kUTF_8 = 27, kUTF_16LE = 33;

TEST(NetCodings, CyrillicBetweenSingleByteSets) {
  EXPECT_EQ(CharsetConversion("\xC0\xC1", kCP1251, kKOI8_R), "\xE1\xE2");
  EXPECT_EQ(CharsetConversion("\xD0\x90\xD0\x91", kUTF_8, kCP1251), "\xC0\xC1");
  EXPECT_EQ(CharsetConversion("A\xD0\x96", kUTF_8, kUTF_16LE), std::string("A\0\x16\x04", 4));
}

TEST(NetCodings, EscapeNotations) {
  constexpr TMimeChar kC99 = 36, kJAVA = 37;
  const std::string text = "a\xD0\x96\xF0\x9F\x98\x80";  // a, Cyrillic Zhe, an emoji
  EXPECT_EQ(CharsetConversion(text, kUTF_8, kC99), "a\\u0416\\U0001F600");
  EXPECT_EQ(CharsetConversion(text, kUTF_8, kJAVA), "a\\u0416\\uD83D\\uDE00");
  EXPECT_EQ(CharsetConversion("\\u0416\\uD83D\\uDE00 \\q", kJAVA, kUTF_8), "\xD0\x96\xF0\x9F\x98\x80 \\q");
  EXPECT_EQ(CharsetConversion("\\u0416", kC99, kCP1251), "\xC6");
}

// Each set that has them carries these samples of its repertoire there and back.
TEST(NetCodings, EverySetRoundTripsASample) {
  // One letter each beyond ASCII, so a set that lacks it gives nothing.
  const std::string latin = "Hello,123", cyrillic = "\xD0\x9F", greek = "\xCE\xB1", cjk = "\xE4\xB8\xAD";
  int converted = 0;
  for (TMimeChar set = 0; set < 108; ++set) {
    for (const std::string* sample : {&latin, &cyrillic, &greek, &cjk}) {
      const std::string there = CharsetConversion(*sample, kUTF_8, set);
      if (there.empty() || (there == *sample && set != kUTF_8)) continue;
      EXPECT_EQ(CharsetConversion(there, set, kUTF_8), *sample) << MimeCharName(set);
      ++converted;
    }
  }
  EXPECT_GT(converted, 100);
}

// Sets the system's iconv lacks, against bytes other encoders give.
TEST(NetCodings, SetsOfOurOwnAndOfICU) {
  struct TCase {
    TMimeChar Set;
    const char* Text;  // UTF-8
    std::string Bytes;
  };
  const TCase cases[] = {
      {46, "\xC5\xA0\xC4\x90", "\xA9\xD0"},              // MACCRO
      {47, "\xC4\x82\xC8\x98", "\xAE\xAF"},              // MACRO
      {50, "\xCE\xB1\xCE\xA9", "\xE1\xBF"},              // MACGREEK
      {51, "\xC4\x9E\xC5\x9F", "\xDA\xDF"},              // MACTURKISH
      {52, "\xD7\x90\xD7\xAA", "\xE0\xFA"},              // MACHEB
      {53, "\xD8\xA7\xD8\xA8\xD9\x80", "\xC7\xC8\xE0"},  // MACAR
      {54, "\xE0\xB8\x81\xE0\xB9\x88", "\xA1\xE8"},      // MACTH
      {56, "a\xC3\x80", "a\x81"},
      {61, "\xE0\xBA\x81\xE0\xBA\x84", "\xA1\xA4"},            // MULELAO                                   // NEXTSTEP
      {68, "\xEF\xBD\xB1\xC2\xA5z", "\xB1\x5Cz"},              // JIS_X0201
      {69, "\xE4\xB8\xAD \xE4\xB8\xAD", "\x43\x66 \x43\x66"},  // JIS_X0208
      {70, "\xE4\xB8\x82", "\x30\x21"},                        // JIS_X0212
      {72, "\xE4\xB8\xAD", "\x56\x50"},                        // GB_2312_80
      {73, "\xE5\x95\x8A\xE5\xB6\x92!", "\x30\x21\x7B\x21\x2A\x21"},  // ISO_IR_165
      {74, "\xED\x95\x9C", "\x47\x51"},                               // ISO_IR_149
      {79, "\xE4\xB8\xAD\xE4\xB8\x82", "\x1B$BCf\x1B$(D0!\x1B(B"},    // ISO_2022_JP1
      {86, "a\xE4\xB8\xAD~\xE4\xB8\xAD", "a~{VP~}~~~{VP~}"},          // HZ
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(MimeCharName(c.Set));
    EXPECT_EQ(CharsetConversion(c.Text, kUTF_8, c.Set), c.Bytes);
    EXPECT_EQ(CharsetConversion(c.Bytes, c.Set, kUTF_8), c.Text);
  }
  // Between two of them, and what a set lacks left out.
  EXPECT_EQ(CharsetConversion("\x56\x50", 72, 69), "\x43\x66");
  EXPECT_EQ(CharsetConversion("A\xE4\xB8\xAD", kUTF_8, 69), "\x43\x66");
  EXPECT_EQ(CharsetConversion("\xE4\xB8\x82", kUTF_8, 69), "");
  EXPECT_EQ(CharsetConversion("~{VP~}a~\nb", 86, kUTF_8),
            "\xE4\xB8\xAD"
            "ab");
}

}  // namespace
