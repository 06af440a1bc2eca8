#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/ident_hash.h"
#include "platform/rtl/utf8.h"

TEST(UTF8, Validity) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"abc", true},
      {"Привет", true},
      {"\xF0\x9F\x98\x80", true},   // U+1F600
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xC0\xAF", false},          // overlong '/'
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE2\x82", false},          // cut off
      {"a\x80"
       "b",
       false},  // stray continuation
      {"\xFF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(UTF8IsValid(c.text), c.valid) << c.text;
}

TEST(UTF8, InvalidBytesCountAsOneCharacterEach) {
  EXPECT_EQ(UTF8Length("Привет"), 6u);
  EXPECT_EQ(UTF8Length("a\xFF"
                       "b"),
            3u);
  EXPECT_EQ(UTF8Length("\xE2\x82"), 2u);
  EXPECT_EQ(UTF8Length("\xF0\x9F\x98\x80!"), 2u);
  UTF8Char ch = UTF8Decode("\xE2\x82", 0);
  EXPECT_FALSE(ch.valid);
  EXPECT_EQ(ch.code, 0xE2u);
  EXPECT_EQ(ch.length, 1u);
}

TEST(UTF8, EncodeDecodeAtSequenceBoundaries) {
  for (char32_t code : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    const std::string s = UTF8Encode(code);
    UTF8Char ch = UTF8Decode(s, 0);
    EXPECT_TRUE(ch.valid) << std::uint32_t(code);
    EXPECT_EQ(ch.code, code);
    EXPECT_EQ(ch.length, s.size());
  }
  EXPECT_EQ(UTF8Encode(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(UTF8Encode(0x110000), "\xEF\xBF\xBD");
}

TEST(UTF8, CopyByCharacters) {
  struct Case {
    std::string text;
    std::ptrdiff_t start, count;
    std::string expected;
  };
  const Case cases[] = {
      {"Привет", 2, 3, "рив"},
      {"Привет", 1, 6, "Привет"},
      {"Привет", 0, 2, "Пр"},  // a start below 1 is taken as 1
      {"Привет", -5, 1, "П"},
      {"Привет", 5, 10, "ет"},  // cut off at the end
      {"Привет", 7, 1, ""},
      {"Привет", 2, 0, ""},
      {"Привет", 2, -1, ""},
      {"a\xFF"
       "бв",
       2, 2,
       "\xFF"
       "б"},
      {"", 1, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UTF8Copy(c.text, c.start, c.count), c.expected) << c.text << " " << c.start << " " << c.count;
}

TEST(UTF8, CharacterIndexAndByteOffset) {
  const std::string s = "aПb😀c";  // bytes: a 0, П 1-2, b 3, 😀 4-7, c 8
  EXPECT_EQ(UTF8CharToByteIndex(s, 1), 0u);
  EXPECT_EQ(UTF8CharToByteIndex(s, 2), 1u);
  EXPECT_EQ(UTF8CharToByteIndex(s, 4), 4u);
  EXPECT_EQ(UTF8CharToByteIndex(s, 5), 8u);
  EXPECT_EQ(UTF8CharToByteIndex(s, 99), s.size());
  EXPECT_EQ(UTF8ByteToCharIndex(s, 0), 1u);
  EXPECT_EQ(UTF8ByteToCharIndex(s, 2), 2u);  // inside П
  EXPECT_EQ(UTF8ByteToCharIndex(s, 6), 4u);  // inside 😀
  EXPECT_EQ(UTF8ByteToCharIndex(s, 8), 5u);
  EXPECT_EQ(UTF8ByteToCharIndex(s, 9), 6u);  // past the end
}

TEST(UTF8, SimpleCaseMapping) {
  struct Case {
    std::string upper, lower;
  };
  const Case pairs[] = {
      {"HELLO, МИР!", "hello, мир!"},
      {"ЁЖИК ЕЛЬ", "ёжик ель"},
      {"ЀЏЂЯ", "ѐџђя"},
      {"ÀÉÎÕÜÞ", "àéîõüþ"},
      {"ŁŻĆŐŰ", "łżćőű"},
      {"ΑΒΓΔ ΆΏ", "αβγδ άώ"},
      {"ԱՖ ႠႥ", "աֆ ⴀⴅ"},  // Armenian, Georgian
      {"ҐЄІЇЎ", "ґєіїў"},
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},  // Deseret, four-byte letters
  };
  for (const Case& c : pairs) {
    EXPECT_EQ(UTF8LowerCase(c.upper), c.lower);
    EXPECT_EQ(UTF8UpperCase(c.lower), c.upper);
  }
  // One-way mappings of the simple case tables.
  EXPECT_EQ(UTF8UpperCase("ς"), "Σ");
  EXPECT_EQ(UTF8UpperCase("ÿ"), "Ÿ");
  EXPECT_EQ(UTF8LowerCase("Ÿ"), "ÿ");
  EXPECT_EQ(UTF8LowerCase("İ"), "i");
  EXPECT_EQ(UTF8UpperCase("ß"), "ß");  // no single-character capital
  EXPECT_EQ(UTF8LowerCase("Ⱥ"), "ⱥ");  // the small letter takes one byte more
  EXPECT_EQ(UTF8LowerCase("1+2 №§"), "1+2 №§");
}

TEST(UTF8, CaseMappingKeepsInvalidBytes) {
  EXPECT_EQ(UTF8LowerCase("A\xFF"
                          "B\xD0"),
            "a\xFF"
            "b\xD0");
  EXPECT_EQ(UTF8UpperCase("\xC0\xAF"
                          "ё"),
            "\xC0\xAF"
            "Ё");
}

TEST(UTF8, UTF16Conversions) {
  EXPECT_EQ(UTF8ToUTF16("Привет😀"), u"Привет😀");
  EXPECT_EQ(UTF16ToUTF8(u"Привет😀"), "Привет😀");
  EXPECT_EQ(UTF8ToUTF16("a\xFF"), std::u16string(u"a\u00FF"));
  EXPECT_EQ(UTF16ToUTF8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(UTF16ToUTF8(std::u16string{char16_t(0xDC00), u'x'}), "\xEF\xBF\xBDx");
}

TEST(NameHash, LowerCaseNames) {
  static_assert(NameHash("abc") == 26499);
  EXPECT_EQ(NameHash(UTF8LowerCase("ABC")), 26499u);
  EXPECT_EQ(NameHash(""), 0xFFFFFFFFu);
  EXPECT_EQ(NameHash("tmainform"), 0x0804CDBDu);
  EXPECT_EQ(NameHash(UTF8LowerCase("ПЕРЕМЕННАЯ")), 0x04418FDFu);
  EXPECT_EQ(NameHash(std::string(20, 'a')), 0x07777101u);  // folds the top nibble
  EXPECT_EQ(NameHash(UTF8LowerCase("Ёлка")), NameHash("ёлка"));
}

// Texts of every kind of character and of invalid bytes, long enough to be
// indexed.
std::vector<std::string> indexedTexts() {
  std::string cyrillic, mixed, emoji;
  for (int i = 0; i < 70; ++i) cyrillic += "ж";
  for (int i = 0; i < 50; ++i) mixed += i % 3 ? "a" : "ё\xF0\x9F\x98\x80";
  for (int i = 0; i < 40; ++i) emoji += "\xF0\x9F\x98\x80z";
  return {
      "",
      std::string(200, 'x'),            // ASCII only
      std::string(64, 'a') + cyrillic,  // an ASCII run ending on a mark
      std::string(100, 'a') + cyrillic + std::string(90, 'b'),
      mixed,
      emoji,
      std::string(70, 'q') + "\xE2\x82" + cyrillic,               // cut-off sequence
      cyrillic + "\x80\xFF" + std::string(80, 'r') + "\xC0\xAF",  // stray and overlong bytes
  };
}

// Index answers as the walks from the start of S do, for every character and
// in any order of asking (its remembered last position is only a shortcut).
void expectIndexOf(const TUtf8Index& Index, const std::string& S) {
  EXPECT_EQ(Index.Length(), UTF8Length(S)) << S;
  EXPECT_EQ(Index.Valid(), UTF8IsValid(S)) << S;
  const std::size_t last = Index.Length() + 2;
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i <= last; ++i) order.push_back(i);                    // a scan
  for (std::size_t i = last + 1; i-- > 0;) order.push_back(i);                   // backwards
  for (std::size_t i = 0; i <= last; ++i) order.push_back(i * 37 % (last + 1));  // jumps
  for (std::size_t i : order) ASSERT_EQ(Index.ByteOf(S, i), UTF8CharToByteIndex(S, i)) << S << " at " << i;
}

TEST(UTF8, CharacterIndexAgreesWithTheWalk) {
  for (const std::string& s : indexedTexts()) expectIndexOf(TUtf8Index(s), s);
}

// An index made of a text's start and extended as the text grows answers as
// one made of the whole text, for every place the text may have grown from;
// it refuses to extend a text that is not valid (its last bytes may join the
// ones added), which is then indexed afresh.
TEST(UTF8, CharacterIndexExtendedByAppendsAgreesWithTheWalk) {
  for (const std::string& s : indexedTexts())
    for (std::size_t from = 0; from <= s.size(); from += 7) {
      TUtf8Index index(std::string_view(s).substr(0, from));
      const bool validStart = index.Valid();
      // Grown in two appends, as a text built up piece by piece is.
      const std::size_t middle = from + (s.size() - from) / 2;
      const bool extended = index.Extend(std::string_view(s).substr(0, middle), from) && index.Extend(s, middle);
      if (!validStart) {
        EXPECT_FALSE(extended) << s << " from " << from;
        continue;
      }
      // A valid start followed by invalid bytes takes the first part and
      // refuses the next once it holds invalid ones.
      if (extended) expectIndexOf(index, s);
      else EXPECT_FALSE(UTF8IsValid(std::string_view(s).substr(0, middle))) << s << " from " << from;
    }
}

// Case-insensitive order: texts that share leading bytes part inside a
// character (a continuation byte) or where one of them ends mid-character, and
// invalid bytes sit after the valid character of the same code.
TEST(UTF8, CompareTextIgnoresCaseAndOrdersInvalidBytes) {
  struct Case {
    std::string A, B;
    int Sign;
  };
  const std::vector<Case> cases = {
      {"abc", "ABC", 0},
      {"ab", "abc", -1},
      {"аб", "АБ", 0},  // differ in the second byte of each letter
      {"я", "Я", 0},    // differ in the first byte
      {"аб", "ав", -1},
      {"Zebra", "яблоко", -1},
      {"ä", "Ä", 0},
      {"\xD0", "\xD0\xB0", -1},  // a lone lead byte before the letter it starts
      {"x\xD0\xB0", "x\xD0", 1},
      {"a\xC3\xA4", "a\xC3", 1},
      {"\xC3\xA4", "\xE4", -1},        // U+00E4 before the invalid byte E4
      {"\xE0\x80x", "\xE0\x80y", -1},  // an invalid sequence shared by both
      {"\xE0\x80\x80", "\xE0\x80\xBF", -1},
      {"\xE2\x82\xAC", "\xE2\x82\xAD", -1},
      {"", "", 0},
      {"", "а", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiCompareText(c.A, c.B), c.Sign) << c.A << " / " << c.B;
    EXPECT_EQ(AnsiCompareText(c.B, c.A), -c.Sign) << c.B << " / " << c.A;
  }
}
