// Decimal numbers in their packed form; the bytes are those the platform's
// own conversion produced for the same texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/db/packed_decimal.h"

namespace {
// Takes decimal texts to their canonical form, packs them into bytes and reads them back, checking
// each stage; a second test compares decimals directly as texts. The hex helper writes a space
// after every byte, so expected strings end in one, and its count must not exceed the length of
// the bytes.
std::string hexOf(const std::string& bytes, std::size_t count) {
  std::string out;
  char pair[4];
  for (std::size_t k = 0; k < count; ++k) {
    // The cast keeps a byte above 7F from being sign-extended and printed with more than two
    // digits, which pair has no room for.
    std::snprintf(pair, sizeof pair, "%02X ", static_cast<unsigned char>(bytes[k]));
    out += pair;
  }
  return out;
}
}  // namespace

TEST(FmtBcd, TextsPackAsThePlatformPacksThemAndReadBack) {
  struct Case {
    const char *Text, *Canonical, *Bytes;
  };
  const Case cases[] = {
      {"0", "0", "00 00 00 00 00 00 "},
      {"0.00", "0", "00 00 00 00 00 00 "},
      {"0,5", "0.5", "01 01 50 00 00 00 "},
      {"-0.0001", "-0.0001", "04 84 00 01 00 00 "},
      {"100", "100", "03 00 10 00 00 00 "},
      {" +012.30 ", "12.3", "03 01 12 30 00 00 "},
      {"-123456789.0123", "-123456789.0123", "0D 84 12 34 56 78 "},
      {"-0", "0", "00 00 00 00 00 00 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    std::string canonical;
    // The comma is passed as the decimal separator, yet a point is accepted as well. Blanks, a
    // plus sign, needless zeros and the sign of a zero disappear.
    ASSERT_TRUE(TryCanonicalDecimal(c.Text, ',', canonical));
    EXPECT_EQ(canonical, c.Canonical);
    const std::string bytes = BCDBytesOf(canonical);
    ASSERT_EQ(bytes.size(), std::size_t(BCDByteSize));
    // Only the first six bytes are compared; the later digits of a long number are covered by
    // reading it back.
    EXPECT_EQ(hexOf(bytes, 6), c.Bytes);
    std::string back;
    ASSERT_TRUE(TryBCDTextOf(reinterpret_cast<const std::uint8_t*>(bytes.data()), back));
    EXPECT_EQ(back, c.Canonical);
  }
  std::string canonical;
  const std::string tooLong(65, '9');
  for (std::string_view bad :
       {std::string_view(""), std::string_view("-"), std::string_view("."), std::string_view("1.2.3"),
        std::string_view("1e5"), std::string_view("12a"), std::string_view(tooLong)})
    EXPECT_FALSE(TryCanonicalDecimal(bad, ',', canonical)) << bad;
  EXPECT_TRUE(TryCanonicalDecimal(std::string(64, '9'), ',', canonical));
  // A digit past nine or a count past 64 is no number.
  std::uint8_t corrupt[BCDByteSize] = {1, 0, 0xA0};
  EXPECT_FALSE(TryBCDTextOf(corrupt, canonical));
  corrupt[0] = 65;
  EXPECT_FALSE(TryBCDTextOf(corrupt, canonical));
}

TEST(FmtBcd, DecimalsCompareByValue) {
  EXPECT_LT(CompareDecimals("-10", "-9.5"), 0);
  EXPECT_LT(CompareDecimals("-0.1", "0"), 0);
  EXPECT_LT(CompareDecimals("9.99", "10"), 0);
  // Fractions compare place by place: as whole numbers, 05 and 5 would be equal.
  EXPECT_LT(CompareDecimals("1.05", "1.5"), 0);
  EXPECT_GT(CompareDecimals("123456789012345678901234567890.2", "123456789012345678901234567890.1"), 0);
  EXPECT_EQ(CompareDecimals("2.50", "2.5"), 0);
}
