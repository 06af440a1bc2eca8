// Format over script values. Expected texts are the platform's output for the
// same format and arguments (a small fpc program, arguments passed as the
// values' own kinds).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/format.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/rtl_format/error_text.h"

namespace {

// Runs Format over lists of Variant values and compares whole result strings. The Fmt helpers turn
// a raised conversion error into text starting with "error: ", so good and failing calls can be
// compared alike. Separate tests cover integers, texts, floats, argument indexing and refused
// arguments; these constants supply the extreme integers and one number in two kinds.
const Variant kInt64Min = Variant(std::int64_t(INT64_MIN));
const Variant kQWordMax = Variant(std::uint64_t(UINT64_MAX));
const Variant kExt = Variant(1234.5678);
// Currency is stored times 10000, so this is 1234.5678, the same number as kExt; differing texts
// come from the kind alone.
const Variant kCurr = Variant::ofCurrency(12345678);

// The text, or "error: " and the message of the conversion error.
std::string Fmt(std::string_view f, std::span<const Variant> args) {
  std::string text;
  // The lambda stores the result outside itself because ErrorText returns only the message.
  // Exceptions other than EConvertError are not turned into text.
  const std::string error = ErrorText([&] { text = Format(f, args); });
  return error == "(no exception)" ? text : "error: " + error;
}

// Lets calls pass a braced list. The list's array lives until the calling expression ends, so the
// span stays valid during the call.
std::string Fmt(std::string_view f, std::initializer_list<Variant> args) {
  return Fmt(f, std::span<const Variant>(args.begin(), args.size()));
}

struct FormatCase {
  const char* format;
  std::vector<Variant> args;
  const char* text;
};

TEST(Format, Integers) {
  // Precision is a minimum digit count that leaves out the sign: -42 under %.5d is "-00042". Width
  // then pads with blanks.
  EXPECT_EQ(Fmt("%d|%5d|%-5d|%.5d|%5.3d|%d", {42, 42, 42, -42, 7, kInt64Min}),
            "42|   42|42   |-00042|  007|-9223372036854775808");
  // The plain -1 is read as 32 bits and gives 4294967295, not the 64-bit maximum.
  EXPECT_EQ(Fmt("%u|%u|%u", {42, -1, kQWordMax}), "42|4294967295|18446744073709551615");
  // Negative values show the width of their kind: eight digits for the 32-bit -1, sixteen for the
  // 64-bit minimum. A width of 8 does not shorten the sixteen digits of kQWordMax.
  EXPECT_EQ(Fmt("%x|%X|%.4x|%x|%x|%8x", {255, 255, 255, -1, kInt64Min, kQWordMax}),
            "FF|FF|00FF|FFFFFFFF|8000000000000000|FFFFFFFFFFFFFFFF");
  EXPECT_EQ(Fmt("%d", {kQWordMax}), "-1");
  // A LongWord keeps its 32 bits, so a large one prints negative under %d.
  EXPECT_EQ(Fmt("%d|%x", {Variant::ofInt(varLongWord, 4000000000), Variant::ofInt(varLongWord, 4000000000)}),
            "-294967296|EE6B2800");
  EXPECT_EQ(Fmt("%d %d %d %d", {Variant::ofInt(varWord, 65535), Variant::ofInt(varShortInt, -5),
                                Variant::ofInt(varByte, 200), Variant::ofInt(varSmallint, -300)}),
            "65535 -5 200 -300");
  // A leading zero in the width does not ask for zero padding: %05d of 5 gives four blanks and the
  // digit.
  EXPECT_EQ(Fmt("%d|%10.4d|%-10.4d|%.3x|%0d|%05d|%x|%.0d", {-2147483648, -42, 42, -1, 5, 5, 0, 0}),
            "-2147483648|     -0042|0042      |FFFFFFFF|5|    5|0|0");
  EXPECT_EQ(Fmt("%p|%p", {0x1234ABCD, 0}), "000000001234ABCD|0000000000000000");
}

TEST(Format, Texts) {
  EXPECT_EQ(Fmt("%s|%5s|%-5s|%.2s|%s", {"abc", "ab", "ab", "abcdef", "x"}), "abc|   ab|ab   |ab|x");
  // Width counts bytes, not letters: two Cyrillic letters take four bytes in UTF-8, so a width of
  // 10 adds six blanks.
  EXPECT_EQ(Fmt("%s|%10s|%-10s|", {"Привет", "аб", "аб"}), "Привет|      аб|аб      |");
  // A point without digits means precision 0, which cuts the text to nothing; the width still pads
  // it.
  EXPECT_EQ(Fmt("x%.s|x%5.s|%5s|", {"abc", "abc", ""}), "x|x     |     |");
  // Empty and Null are empty text.
  EXPECT_EQ(Fmt("[%s][%s]", {Variant(), Variant::null()}), "[][]");
  EXPECT_EQ(Fmt("%s", {Variant::ofOleStr("wide")}), "wide");
}

TEST(Format, Floats) {
  EXPECT_EQ(Fmt("%f|%.2f|%.0f|%10.3f|%-10.1f|", {kExt, kExt, kExt, kExt, kExt}),
            "1234.57|1234.57|1235|  1234.568|1234.6    |");
  // For %e the precision counts all significant digits, so %.3e gives 1.23, whereas for %f and %n
  // it counts decimals. Without a precision %e shows 17 digits.
  EXPECT_EQ(Fmt("%e|%.3e|%g|%.3g|%n|%.1n|%m|%.0m",
                {kExt, kExt, kExt, kExt, Variant(1234567.8), Variant(1234567.8), kExt, kExt}),
            "1.2345678000000000E+003|1.23E+003|1234.5678|1.23E3|1,234,567.80|1,234,567.8|1,234.57$|1,235$");
  EXPECT_EQ(Fmt("%e|%g|%g|%g", {-0.000012345, 1e20, 123456789012345678.0, 0.00001}),
            "-1.2345000000000000E-005|1E20|1.2345678901234568E17|0.000010000000000000001");
  EXPECT_EQ(Fmt("%m|%f|%n|%g|%e", {kCurr, kCurr, kCurr, kCurr, kCurr}),
            "1,234.57$|1234.57|1,234.57|1234.5678|1.2345678000000000E+003");
  EXPECT_EQ(Fmt("%m|%m", {-12.5, Variant::ofCurrency(-12345678)}), "-12.50$|-1,234.57$");
  EXPECT_EQ(Fmt("%g|%e|%.2e|%.18g|%.16g|%.1g", {0.1, 0.1, 0.1, 0.1, 0.1, 0.1}),
            "0.10000000000000001|1.0000000000000001E-001|1.0E-001|0.10000000000000001|0.1|0.1");
  // One third reads the same at 18 and 19 decimals, so 18 is the most that is written.
  EXPECT_EQ(Fmt("%.18f|%.18f|%.19f|%.18f", {1234.5678, 1.0 / 3, 1.0 / 3, 123456789.123}),
            "1234.567800000000033830|0.333333333333333315|0.333333333333333315|123456789.122999995947000000");
  // Here 1.005 gives "1.00", while FloatToStrF in fixed layout gives "1.01"; the two do not round
  // from the same digits.
  EXPECT_EQ(Fmt("%.2f|%.2f|%.0f|%.0f|%.1f|%.2f", {1.005, 0.125, 2.5, -0.5, -0.04, 1e30}),
            "1.00|0.13|3|-1|0.0|1000000000000000019880000000000.00");
  EXPECT_EQ(Fmt("%f|%g|%e", {-0.0, -0.0, -0.0}), "0.00|0|0.0000000000000000E+000");
  EXPECT_EQ(Fmt("%.0f|%.20e", {Variant::ofCurrency(15000), 1.0 / 3}), "2|3.3333333333333331E-001");
  EXPECT_EQ(Fmt("%5.1f|%-8.2e|%08.3f", {3.14159, 3.14159, 3.14159}), "  3.1|3.1E+000|   3.142");
  const double inf = std::numeric_limits<double>::infinity();
  // NaN is written as text here, whereas FormatFloat raises an error for it.
  EXPECT_EQ(Fmt("%f|%f|%e", {inf, std::nan(""), -inf}), "+Inf|Nan|-Inf");
  EXPECT_EQ(Fmt("%.2f", {Variant::ofDate(1.5)}), "1.50");
  EXPECT_EQ(Fmt("%g", {Variant::ofSingle(0.5f)}), "0.5");
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = ' ';
  fs.CurrencyString = "р.";
  fs.CurrencyFormat = 3;
  const Variant args[] = {Variant(1234.5)};
  EXPECT_EQ(Format("%n|%0:m", args, fs), "1 234,50|1 234,50 р.");
}

TEST(Format, IndexesWidthsAndOddSpecifiers) {
  // An explicit index also moves the running position: after the second %0:s, the plain %s takes
  // argument 1, "b".
  EXPECT_EQ(Fmt("%0:s-%1:s-%0:s-%s", {"a", "b"}), "a-b-a-b");
  // A star takes its number from the arguments ahead of the value, so 5 is the width and 42 the
  // value.
  EXPECT_EQ(Fmt("%*d|%-*d|%.*f", {5, 42, 4, 7, 2, 3.14159}), "   42|7   |3.14");
  EXPECT_EQ(Fmt("%-*.*f|", {8, 2, 3.14159}), "3.14    |");
  // A negative star width does not pad on the left, and a negative star precision has no effect.
  EXPECT_EQ(Fmt("%*s|%.*d", {-5, "a", -2, 5}), "a|5");
  EXPECT_EQ(Fmt("%0:d %0:x %1:s", {255, "z"}), "255 FF z");
  EXPECT_EQ(Fmt("%%|%d", {1}), "%|1");
  EXPECT_EQ(Fmt("%D %S %X %U", {1, "a", 10, 3}), "1 a A 3");
  // Unknown type letters write nothing and take no argument.
  EXPECT_EQ(Fmt("a%qb", {1}), "ab");
  // The blank is read as an unknown type letter and swallowed, so "db" stays as plain text.
  EXPECT_EQ(Fmt("a% db", {1}), "adb");
  EXPECT_EQ(Fmt("a%cb|%s", {"x", "y"}), "ab|x");
  EXPECT_EQ(Fmt("a%+5db", {1}), "a5db");
  EXPECT_EQ(Fmt("%:d", {1}), "1");
  // A lone "%" at the end writes nothing; a cut-off specifier is an error.
  EXPECT_EQ(Fmt("abc%", {}), "abc");
  EXPECT_EQ(Fmt("%", {1}), "");
}

TEST(Format, Errors) {
  // Arguments are not converted between kinds: %f refuses an integer and %s a number. In "%1:s %s
  // %s" the position moves on from 1, so the last %s asks for argument 3 of a list that ends at 2.
  // A cut-off specifier or a text given for a star yields the other message.
  const FormatCase cases[] = {
      {"%s", {true}, "error: Invalid argument index in format \"%s\""},
      {"%d", {true}, "error: Invalid argument index in format \"%d\""},
      {"%s", {42}, "error: Invalid argument index in format \"%s\""},
      {"%s", {1.5}, "error: Invalid argument index in format \"%s\""},
      {"%d", {1.5}, "error: Invalid argument index in format \"%d\""},
      {"%f", {42}, "error: Invalid argument index in format \"%f\""},
      {"%f", {kInt64Min}, "error: Invalid argument index in format \"%f\""},
      {"%x", {1.5}, "error: Invalid argument index in format \"%x\""},
      {"%s", {kCurr}, "error: Invalid argument index in format \"%s\""},
      {"%d %d", {1}, "error: Invalid argument index in format \"%d %d\""},
      {"%2:s", {"a"}, "error: Invalid argument index in format \"%2:s\""},
      {"%1:s %s %s", {"a", "b", "c"}, "error: Invalid argument index in format \"%1:s %s %s\""},
      {"%3:*d", {1, 2, 3, 4}, "error: Invalid argument index in format \"%3:*d\""},
      {"%5", {1}, "error: Invalid format specifier : \"%5\""},
      {"x%-", {1}, "error: Invalid format specifier : \"x%-\""},
      {"%*d", {"x", 1}, "error: Invalid format specifier : \"%*d\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fmt(c.format, c.args), c.text) << c.format;
  }
}

}  // namespace
