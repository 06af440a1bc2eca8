// FormatFloat pictures; each expected text is the platform's output for the
// same picture and value (a small fpc program).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "platform/rtl/float_picture.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/text_room.h"
#include "tests/rtl_format/error_text.h"

namespace {

// Checks that pictures turn numbers into the expected text in two ways. Table rows run through
// FormatFloat, which returns a string, and again through FormatFloatInto, which writes into a
// caller's buffer and may decline with TTextRoom::kNoRoom. Two further tests pin down when it
// declines and how separators, infinities and NaN come out. The tests share no state.
struct PictureCase {
  const char* picture;
  double value;
  const char* text;
};

TEST(FormatFloat, Pictures) {
  // Rows with several sections pick the section by the value before rounding: 0.001 under
  // "0.00;(0.00);zero" reads "0.00", not "zero", and -0.04 under "0.0;(0.0)" reads "(0.0)". One
  // third shows 17 significant digits and then zeros.
  const PictureCase cases[] = {
      {"0.00", 1234.567, "1234.57"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", -1234567.891, "-1,234,567.89"},
      {"0", 2.5, "3"},
      {"0", 3.5, "4"},
      {"0", -2.5, "-3"},
      {"#", 0, ""},
      {"#.##", 0, ""},
      {"0.##", 1.5, "1.5"},
      {"0.##", 1.555, "1.55"},
      {"#.##", 0.5, ".5"},
      {"000", 5, "005"},
      {"(000) 000", 1234567, "(1234) 567"},
      {"0-0-0", 12345, "123-4-5"},
      {"#,##0", 1234, "1,234"},
      {"#,#", 1234567, "1,234,567"},
      {"0,0", 1234567, "1,234,567"},
      {"0.0,0", 1234.56, "1,234.56"},
      {",0", 1234, "1,234"},
      {"0.00;(0.00)", -5.5, "(5.50)"},
      {"0.00;(0.00);zero", 0, "zero"},
      {"0.00;(0.00);zero", 0.001, "0.00"},
      {"0.00;;zero", -5, "-5"},
      {"0.00;", -5, "-5"},
      {"0.00;-", -5, "-"},
      {";0.00", 5, "5"},
      {"0.00;0.00", -5, "5.00"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"0.00E+00", 0.00012345, "1.23E-04"},
      {"0.00E-00", 0.00012345, "1.23E-04"},
      {"##0.0E+0", 12345, "123.5E+2"},
      {"0E+0", 5, "5E+0"},
      {"0.###E+000", 1234.5, "1.235E+003"},
      {"#.00e+00", 0.5, "5.00e-01"},
      {"0.00E", 1234.5, "1234.50E"},
      {"0.00E5", 1234.5, "1234.50E5"},
      {"0.00E+", 1234.5, "1234.50E+"},
      {"\"abc\" 0.00", 5, "abc 5.00"},
      {"'x'0", 5, "x5"},
      {"0 \"x;y\" 0", 55, "5 x;y 5"},
      {"\\0", 5, "\\5"},
      {"$#,##0.00", 1234.5, "$1,234.50"},
      {"0%", 0.5, "1%"},
      {"0.0", -0.04, "-0.0"},
      {"0.0;(0.0)", -0.04, "(0.0)"},
      {"", 1.5, "1.5"},
      {"", 1234567.891, "1234567.891"},
      {"x", 5, "x"},
      {"0.00", 1e16, "10000000000000000.00"},
      {"0.00", 1e17, "1E17"},
      {"0.00", 1e20, "1E20"},
      {"#", 1e20, "1E20"},
      {"0.0000000000000000000000", 1.0 / 3, "0.3333333333333333100000"},
      {"0.00", -0.0, "0.00"},
      {"0.00", 1.005, "1.00"},
      {"0.00", 1.115, "1.12"},
      {"0", 0.5, "1"},
      {"0", 1.5, "2"},
      {"00.00", 0.5, "00.50"},
      {".00", 0.5, ".50"},
      {"#.00", 0.5, ".50"},
      {"0.", 5, "5"},
      {"0.#", 5, "5"},
      {"#0.0#", 12.3456, "12.35"},
      {"0.0000", 12.3456, "12.3456"},
  };
  // The cases change picture from one to the next, as a program alternating
  // two pictures does: each is read for what it is, not as the one before.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFloat(c.picture, c.value), c.text) << c.picture << " " << c.value;
    // The same text written into a caller's room, where the picture gives one.
    char room[64];
    const std::size_t size = FormatFloatInto(c.picture, c.value, room, sizeof room);
    // A declined row, such as 1e20 or the empty picture, passes here without a comparison; the
    // FormatFloat check above still covers it.
    if (size != TTextRoom::kNoRoom) {
      EXPECT_EQ(std::string_view(room, size), c.text) << c.picture << " " << c.value;
    }
  }
}

TEST(FormatFloat, IntoARoomThatIsTooSmallOrANumberWithoutPicture) {
  char room[8];
  // An exact fit: "1234.57" has seven characters and the stated size is 7, so no byte is needed
  // for a terminator.
  EXPECT_EQ(FormatFloatInto("0.00", 1234.567, room, 7), 7u);
  EXPECT_EQ(std::string_view(room, 7), "1234.57");
  // The minus sign makes eight characters. The array could hold them, but the size passed is 7 and
  // that limit decides.
  EXPECT_EQ(FormatFloatInto("0.00", -1234.567, room, 7), TTextRoom::kNoRoom);
  // Texts FormatFloat makes another way, or refuses, are left to it.
  EXPECT_EQ(FormatFloatInto("0.00", 1e20, room, 8), TTextRoom::kNoRoom);
  EXPECT_EQ(FormatFloatInto("", 1.5, room, 8), TTextRoom::kNoRoom);
  // FormatFloat raises EInvalidOp for NaN and gives "+Inf" for infinity, so neither has a picture
  // text to write here.
  EXPECT_EQ(FormatFloatInto("0.00", std::nan(""), room, 8), TTextRoom::kNoRoom);
  EXPECT_EQ(FormatFloatInto("0.00", std::numeric_limits<double>::infinity(), room, 8), TTextRoom::kNoRoom);
}

TEST(FormatFloat, SettingsAndSpecialValues) {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = ' ';
  // Comma and point inside a picture are symbols for grouping and decimals; the characters written
  // come from the settings.
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891, fs), "1 234 567,89");
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FormatFloat("0.00", inf), "+Inf");
  EXPECT_EQ(FormatFloat("0.00", -inf), "-Inf");
  // EInvalidOp is named because ErrorText catches EConvertError by default and lets an unrelated
  // type escape.
  EXPECT_EQ(ErrorText<EInvalidOp>([] { FormatFloat("0.00", std::nan("")); }), "Invalid floating point operation");
}

}  // namespace
