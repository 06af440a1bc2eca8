/*
 * Checks the conversions between UTF-8 and single-byte code pages, using fixed byte strings and
 * the C library's iconv as an independent reference. For each listed page, the bytes from 0x80 up
 * are decoded by both, compared, and encoded back. The remaining tests pin the substitutes: NUL
 * for an undefined byte, a question mark for a character the page lacks, and unchanged text for an
 * unsupported page.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include "platform/rtl/codepages.h"

namespace {

const int kCodePages[] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 437, 850, 852, 866, 874};

// What the C library's converter makes of one byte of a code page ("" when it
// calls the byte undefined).
std::string IconvDecode(int cp, unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", ("CP" + std::to_string(cp)).c_str());
  // This text is not empty, so a missing converter shows up as a mismatch instead of passing for
  // an undefined byte.
  if (cd == iconv_t(-1)) return "no converter";
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* inp = in;
  char* outp = out;
  size_t inLeft = 1, outLeft = sizeof out;
  // The second call, without input, flushes a character the converter may hold back until it knows
  // what follows.
  const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) &&
                  iconv(cd, nullptr, nullptr, &outp, &outLeft) != size_t(-1);
  iconv_close(cd);
  return ok ? std::string(out, outp) : std::string();
}

}  // namespace

TEST(CodePages, RussianTextRoundTrips) {
  const std::string text = "Привет";
  ASSERT_EQ(text.size(), 12u);
  EXPECT_EQ(UTF8ToCodePage(1251, text), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(UTF8ToCodePage(866, text), "\x8F\xE0\xA8\xA2\xA5\xE2");
  EXPECT_EQ(CodePageToUTF8(1251, "\xCF\xF0\xE8\xE2\xE5\xF2"), text);
  EXPECT_EQ(CodePageToUTF8(866, "\x8F\xE0\xA8\xA2\xA5\xE2"), text);
  EXPECT_EQ(UTF8ToCodePage(1251, "Ёё"), "\xA8\xB8");
  EXPECT_EQ(UTF8ToCodePage(866, "Ёё"), "\xF0\xF1");
}

TEST(CodePages, EveryTableMatchesTheCLibraryAndRoundTrips) {
  for (int cp : kCodePages) {
    ASSERT_TRUE(IsSupportedCodePage(cp)) << cp;
    // The counter is an int because an unsigned char would wrap after 0xFF and never end the loop.
    for (int b = 0x80; b <= 0xFF; ++b) {
      const std::string byte(1, static_cast<char>(b));
      const std::string utf8 = CodePageToUTF8(cp, byte);
      const std::string expected = IconvDecode(cp, static_cast<unsigned char>(b));
      if (expected.empty()) {
        // Expects one NUL character, not an empty string. NUL cannot lead back to the original
        // byte, so the round trip is skipped.
        EXPECT_EQ(utf8, std::string(1, '\0')) << "CP" << cp << " byte " << b;
        continue;
      }
      EXPECT_EQ(utf8, expected) << "CP" << cp << " byte " << b;
      EXPECT_EQ(UTF8ToCodePage(cp, utf8), byte) << "CP" << cp << " byte " << b;
    }
  }
}

TEST(CodePages, UndefinedAndMissingCharacters) {
  EXPECT_EQ(CodePageToUTF8(1251,
                           "a\x98"
                           "b"),
            std::string("a\0b", 3));
  EXPECT_EQ(CodePageByteOf(1251, U'€'), 0x88);
  EXPECT_EQ(CodePageByteOf(866, U'€'), -1);
  EXPECT_EQ(UTF8ToCodePage(866, "1€漢😀"), "1???");
  EXPECT_EQ(UTF8ToCodePage(1251,
                           "a\xFF"
                           "b"),
            "a?b");  // invalid UTF-8
  EXPECT_EQ(UTF8ToCodePage(1252, std::string("x\0y", 3)), std::string("x\0y", 3));
}

TEST(CodePages, UnsupportedNumbersLeaveTextAlone) {
  for (int cp : {0, 1249, 1259, 65001, 855}) {
    EXPECT_FALSE(IsSupportedCodePage(cp));
    EXPECT_EQ(CodePageHighTable(cp), nullptr);
    EXPECT_EQ(UTF8ToCodePage(cp, "Привет"), "Привет");
    EXPECT_EQ(CodePageToUTF8(cp, "\xCF\xF0"), "\xCF\xF0");
  }
}
