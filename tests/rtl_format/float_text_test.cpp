// Number texts. Every expected text below is what the platform's own run-time
// library printed for the same call (a small program compiled with fpc).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/decimal_digits.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/rtl_format/error_text.h"

namespace {

// Checks conversions between numbers and text in both directions. Fixed tables pin the layouts of
// FloatToStr, FloatToStrF and the currency routines, while seeded random loops compare the digit
// generator and the short ways of writing and reading with slower references built from snprintf,
// strtod or DecimalFromDouble. Parsing tests cover accepted, refused and raising input. Each test
// builds its own values and settings, so their order does not matter.
struct FloatCase {
  double value;
  const char* text;
};

TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  // The layout follows the value after rounding to fifteen digits: 1e14 is written out, but
  // 999999999999999.5 rounds up to sixteen integer digits and reads "1E15". At the small end
  // 0.00001 is still written out and 1e-6 becomes "1E-6".
  const FloatCase cases[] = {
      {0.1 + 0.2, "0.3"},
      {1e15, "1E15"},
      {1e14, "100000000000000"},
      {123456789012345678.0, "1.23456789012346E17"},
      {1e-5, "0.00001"},
      {1e-4, "0.0001"},
      {0.0001234, "0.0001234"},
      {-0.5, "-0.5"},
      {0, "0"},
      {-0.0, "0"},
      {inf, "+Inf"},
      {-inf, "-Inf"},
      {std::nan(""), "Nan"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {100, "100"},
      {1.5e300, "1.5E300"},
      {-1.25e-300, "-1.25E-300"},
      {123.456, "123.456"},
      // Exact halves at the sixteenth digit round away from zero.
      {123456789012344.5, "123456789012345"},
      {123456789012345.5, "123456789012346"},
      {-98765432109876.25, "-98765432109876.3"},
      {999999999999999.5, "1E15"},
      {1.00000000000005, "1.00000000000005"},
      {1e16, "1E16"},
      {999999999999999, "999999999999999"},
      {9999999999999999.0, "1E16"},
      {1.23456789012345678e-7, "1.23456789012346E-7"},
      {5e-324, "4.94065645841247E-324"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {12345678.9, "12345678.9"},
      {1e21, "1E21"},
      {1e-6, "1E-6"},
      {1.5e-5, "0.000015"},
      {0.000012345, "0.000012345"},
      {0.00000123, "1.23E-6"},
      {-1e-5, "-0.00001"},
      {1.0000000000000002, "1"},
      {123456789012345.6, "123456789012346"},
      {12345678901234.56, "12345678901234.6"},
      {0.000099999, "0.000099999"},
      {1e-10, "1E-10"},
      // Nines that round up to one more digit: the point moves.
      {0.99999999999999989, "1"},
      {-99.999999999999986, "-100"},
      {9.999999999999997e-7, "1E-6"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
}

// The digits at every precision up to 17 equal the exact binary value rounded
// half up, for values whose shortest digits are short, long, or just off a half.
TEST(DecimalFromDouble, DigitsAreTheExactValueRoundedHalfUp) {
  // Reference rounding done on decimal text. It returns the significant digits without trailing
  // zeros and sets Point to the number of digits before the decimal point, which is negative or
  // zero for small values.
  auto exactRounded = [](double Value, int Precision, int& Point) {
    // The longest text is one digit, a point, 60 decimals, a three-digit exponent with its sign,
    // and the terminator: 68 bytes.
    char text[100];
    // Sixty decimals leave far more digits than the 17 tested, so the digit after the cut exists
    // at every precision. The sign is dropped because only digits and point are compared.
    std::snprintf(text, sizeof text, "%.60e", std::fabs(Value));
    std::string digits;
    const char* p = text;
    for (; *p != 'e'; ++p)
      if (*p != '.') digits += *p;
    // The loop left p on the 'e'. For 123.4 the text is 1.234...e+02, so Point is 2 + 1 = 3.
    Point = std::atoi(p + 1) + 1;
    // Rounding half up needs just the first digit dropped, and it must be read before resize
    // removes it.
    const bool up = digits[std::size_t(Precision)] >= '5';
    digits.resize(std::size_t(Precision));
    if (up) {
      // The carry runs left through nines, turning them to zeros, until a digit can be raised or i
      // falls below zero.
      int i = Precision - 1;
      while (i >= 0 && digits[std::size_t(i)] == '9') digits[std::size_t(i--)] = '0';
      if (i >= 0) {
        ++digits[std::size_t(i)];
      } else {
        // All digits were nines. For 9.5 at precision 1, "9" becomes "0", then "10" with Point 2;
        // stripping the trailing zero leaves "1", which still means 10.
        digits.insert(digits.begin(), '1');
        ++Point;
      }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits;
  };
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(7);
  // Exact halves at some precision (0.125, 2^-16, 2^53 + 2) round up.
  std::vector<double> values = {0.1,
                                1.0 / 3,
                                2.0 / 3,
                                123456789012345.5,
                                1e-300,
                                2.5e-308,
                                9.5,
                                0.95,
                                0.125,
                                2.5,
                                std::ldexp(1.0, -16),
                                std::ldexp(1.0, 53) + 2,
                                99999999999999999.0};
  for (int i = 1; i < 3000; ++i) {
    // Thirds have long digit strings; the tenths on the next line have short ones or land just
    // beside a short decimal.
    values.push_back(i / 3.0);
    values.push_back(i * 0.1);
    // Shifting by 11 leaves 53 random bits, which a double holds exactly; the scale runs from
    // 2^-150 to 2^49.
    values.push_back(std::ldexp(double(random() >> 11), int(random() % 200) - 150));
  }
  for (double value : values)
    for (int precision = 1; precision <= 17; ++precision) {
      int point = 0;
      const std::string digits = exactRounded(value, precision, point);
      // The digits and the point are compared separately, because a lost carry can leave the
      // digits right and the point off by one.
      const DecimalDigits d = DecimalFromDouble(value, precision);
      ASSERT_EQ(d.digits, digits) << value << " at " << precision;
      ASSERT_EQ(d.point, point) << value << " at " << precision;
    }
}

// FloatToStr builds its text from the shortest digits where they settle the
// rounding; it must read as the general layout of the exactly rounded digits.
TEST(FloatToStr, ShortPathMatchesTheExactlyRoundedDigits) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    double value = std::ldexp(double(random() >> 11), int(random() % 160) - 120);
    if (i % 2) value = -value;
    // Every third value is replaced by a third scaled by a power of ten from -20 to 19, which also
    // drops the sign set above. Where i is a multiple of 3000 the value is zero, so that case is
    // covered too.
    if (i % 3 == 0) value = (i % 1000) / 3.0 * std::pow(10.0, i % 40 - 20);
    // The right side rounds to 15 digits first and lays them out afterwards, so a difference
    // points at the short path or the layout it chose.
    ASSERT_EQ(FloatToStr(value), GeneralText(DecimalFromDouble(value, 15), 15, '.')) << value;
  }
}

TEST(FloatToStr, UsesTheSettingsDecimalSeparator) {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(2.5, fs), "2,5");
  // The separator also applies to the mantissa of an exponent text.
  EXPECT_EQ(FloatToStr(1.5e-7, fs), "1,5E-7");
}

struct FloatFCase {
  double value;
  // The precision counts significant digits for ffGeneral and ffExponent. The digits field counts
  // decimals for the fixed, number and currency texts, and is the least number of exponent digits
  // for ffExponent.
  int precision, digits;
  const char* general;
  const char* exponent;
  const char* fixed;
  const char* number;
  const char* currency;
};

TEST(FloatToStrF, AllFormats) {
  // The exponent stops at four digits: a digits value of 10 gives "E+0004". A negative value that
  // rounds to zero loses its sign, so -0.001 with two decimals is "0.00", while -0.005 becomes
  // "-0.01".
  const FloatFCase cases[] = {
      {1234.5678, 6, 2, "1234.57", "1.23457E+03", "1234.57", "1,234.57", "1,234.57$"},
      {1234.5678, 3, 2, "1.23E3", "1.23E+03", "1234.57", "1,234.57", "1,234.57$"},
      {0.000012345, 4, 3, "0.00001235", "1.235E-005", "0.000", "0.000", "0.000$"},
      {1e20, 15, 2, "1E20", "1.00000000000000E+20", "100000000000000000000.00", "100,000,000,000,000,000,000.00",
       "100,000,000,000,000,000,000.00$"},
      {1234567.891, 15, 2, "1234567.891", "1.23456789100000E+06", "1234567.89", "1,234,567.89", "1,234,567.89$"},
      {-0.005, 15, 2, "-0.005", "-5.00000000000000E-03", "-0.01", "-0.01", "-0.01$"},
      {0.5, 15, 0, "0.5", "5.00000000000000E-1", "1", "1", "1$"},
      {2.5, 15, 0, "2.5", "2.50000000000000E+0", "3", "3", "3$"},
      {0, 15, 2, "0", "0.00000000000000E+00", "0.00", "0.00", "0.00$"},
      {-1234567.891, 15, 3, "-1234567.891", "-1.23456789100000E+006", "-1234567.891", "-1,234,567.891",
       "-1,234,567.891$"},
      {123, 2, 2, "1.2E2", "1.2E+02", "123.00", "123.00", "123.00$"},
      {12345.6789, 7, 10, "12345.68", "1.234568E+0004", "12345.6789000000", "12,345.6789000000", "12,345.6789000000$"},
      {-0.001, 15, 2, "-0.001", "-1.00000000000000E-03", "0.00", "0.00", "0.00$"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStrF(c.value, ffGeneral, c.precision, c.digits), c.general) << c.general;
    EXPECT_EQ(FloatToStrF(c.value, ffExponent, c.precision, c.digits), c.exponent) << c.general;
    EXPECT_EQ(FloatToStrF(c.value, ffFixed, c.precision, c.digits), c.fixed) << c.general;
    EXPECT_EQ(FloatToStrF(c.value, ffNumber, c.precision, c.digits), c.number) << c.general;
    EXPECT_EQ(FloatToStrF(c.value, ffCurrency, c.precision, c.digits), c.currency) << c.general;
  }
}

TEST(FloatToStrF, FixedRoundsTheFifteenDigitTextHalfUp) {
  // The double nearest 1.005 lies slightly below it, yet its fifteen-digit text is
  // 1.00500000000000, and that rounds up to "1.01". The picture "0.00" gives "1.00" for the same
  // value.
  const FloatCase cases[] = {{1.005, "1.01"}, {0.125, "0.13"}, {0.135, "0.14"}, {2.675, "2.68"},
                             {1.115, "1.12"}, {0.045, "0.05"}, {1e-3, "0.00"},  {1.23449, "1.23"}};
  for (const auto& c : cases) EXPECT_EQ(FloatToStrF(c.value, ffFixed, 15, 2), c.text) << c.text;
  // With 18 decimals a 17th significant digit of 0.1 shows up, which the sixteen-decimal text
  // below does not reach.
  EXPECT_EQ(FloatToStrF(0.1, ffFixed, 15, 18), "0.100000000000000010");
  EXPECT_EQ(FloatToStrF(0.1, ffFixed, 15, 16), "0.1000000000000000");
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 18), "1234.567800000000000000");
  EXPECT_EQ(FloatToStrF(1e23, ffFixed, 15, 2), "99999999999999992000000.00");
  // A precision of 1 still gives two significant digits in the exponent layout.
  EXPECT_EQ(FloatToStrF(1.2345, ffExponent, 1, 2), "1.2E+00");
  EXPECT_EQ(FloatToStrF(0.3, ffGeneral, 18, 0), "0.29999999999999999");
}

TEST(FloatToStrF, CurrencyPatternsFollowTheSettings) {
  TFormatSettings fs;
  fs.CurrencyString = "EUR";
  // The array index is the CurrencyFormat value: bit 0 puts the currency string behind the number,
  // bit 1 adds a blank between them.
  const char* positive[] = {"EUR1.50", "1.50EUR", "EUR 1.50", "1.50 EUR"};
  for (int f = 0; f < 4; ++f) {
    fs.CurrencyFormat = std::uint8_t(f);
    EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2, fs), positive[f]);
  }
  // The index is the NegCurrFormat value. Patterns 0, 4, 14 and 15 use brackets; the others place
  // a minus sign.
  const char* negative[] = {"(EUR1.50)", "-EUR1.50",  "EUR-1.50",   "EUR1.50-",  "(1.50EUR)", "-1.50EUR",
                            "1.50-EUR",  "1.50EUR-",  "-1.50 EUR",  "-EUR 1.50", "1.50 EUR-", "EUR 1.50-",
                            "EUR -1.50", "1.50- EUR", "(EUR 1.50)", "(1.50 EUR)"};
  for (int f = 0; f < 16; ++f) {
    fs.NegCurrFormat = std::uint8_t(f);
    EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, fs), negative[f]) << f;
  }
}

TEST(StrToFloat, AcceptedAndRejectedTexts) {
  const FloatCase accepted[] = {{1.5, "1.5"}, {1.5, " 1.5 "}, {1000, "1e3"}, {1000, "1E+3"}, {-0.5, "-.5"},
                                {0.5, ".5"},  {5, "5."},      {5, "+5"},     {0, "1e-400"},  {2, "\t2"}};
  for (const auto& c : accepted) {
    // No accepted text stands for -1, so a result left unwritten would fail the comparison, also
    // for "1e-400", which underflows to 0.
    double v = -1;
    EXPECT_TRUE(TryStrToFloat(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  double v;
  ASSERT_TRUE(TryStrToFloat("Inf", v));
  EXPECT_EQ(FloatToStr(v), "+Inf");
  ASSERT_TRUE(TryStrToFloat("-inf", v));
  EXPECT_EQ(FloatToStr(v), "-Inf");
  ASSERT_TRUE(TryStrToFloat("nan", v));
  EXPECT_TRUE(std::isnan(v));
  // Overflow is refused, unlike underflow. Thousand separators, hexadecimal and a bare exponent
  // are refused as well.
  for (const char* bad :
       {"1,5", "", "abc", "1.5x", "$10", "1,000.5", "1e400", "0x10", "1 000", "- 1", "1e", "1.2.3", "  ", "e5"})
    EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
}

// Short decimals take a way of their own: each reads as the C conversion
// reads it, to the last bit, at every length and separator position up to and
// past the fifteen digits that way takes.
TEST(StrToFloat, ShortDecimalsReadAsTheCConversion) {
  std::mt19937 random(7);
  for (int n = 0; n < 20000; ++n) {
    const int digits = 1 + int(random() % 17);
    // The range is -1 to digits: 0 puts the point first, as in ".5", and digits puts it last, as
    // in "5.", which is appended after the loop.
    const int point = int(random() % std::uint32_t(digits + 2)) - 1;  // -1: none
    std::string text = random() % 4 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += char('0' + random() % 10);
    }
    if (point == digits) text += '.';
    double v = 1;
    ASSERT_TRUE(TryStrToFloat(text, v)) << text;
    const double expected = std::strtod(text.c_str(), nullptr);
    // Comparing bytes tells -0.0 from 0.0, which an ordinary equality test would treat as equal.
    EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << text;
  }
  double v = 0;
  ASSERT_TRUE(TryStrToFloat("-0.0", v));
  EXPECT_TRUE(std::signbit(v));
}

TEST(StrToFloat, RaisesTheConversionError) {
  EXPECT_EQ(ErrorText([] { StrToFloat("abc"); }), "\"abc\" is an invalid float");
  EXPECT_EQ(StrToFloatDef("x", 7.5), 7.5);
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  EXPECT_EQ(StrToFloat("2,5", fs), 2.5);
  // The configured separator replaces the point; the point is no longer accepted beside it.
  EXPECT_THROW(StrToFloat("2.5", fs), EConvertError);
}

struct CurrCase {
  const char* text;
  const char* back;  // CurrToStr of the result, or nullptr when the text is refused
};

TEST(Currency, TextRoundTrip) {
  // A currency is an int64 counting ten-thousandths, so "1234.5678" is 12345678 and the limits are
  // those of int64. A fifth decimal is rounded: 1234.56789 goes up to .5679, while the halves
  // 1234.56785 and -1.00005 land on the even neighbours 12345678 and -10000.
  const CurrCase cases[] = {{"1234.5678", "1234.5678"},
                            {"1234.56789", "1234.5679"},
                            {"1234.56785", "1234.5678"},
                            {"-1.00005", "-1"},
                            {" 12 ", "12"},
                            {"1e3", "1000"},
                            {"922337203685477.5807", "922337203685477.5807"},
                            {"-922337203685477.5807", "-922337203685477.5807"},
                            {"-922337203685477.5808", "-922337203685477.5808"},
                            {"-922337203685477.5809", nullptr},
                            {"0.0001", "0.0001"},
                            {"0.00001", "0"},
                            {"922337203685477.5808", nullptr},
                            {"1,5", nullptr},
                            {"abc", nullptr}};
  for (const auto& c : cases) {
    std::int64_t scaled = 0;
    EXPECT_EQ(TryStrToCurr(c.text, scaled), c.back != nullptr) << c.text;
    if (c.back) {
      EXPECT_EQ(CurrToStr(scaled), c.back) << c.text;
    }
  }
  EXPECT_THROW(StrToCurr("abc"), EConvertError);
  EXPECT_EQ(CurrToStr(12345), "1.2345");
  EXPECT_EQ(CurrToStr(-1), "-0.0001");
  EXPECT_EQ(CurrToStr(0), "0");
  EXPECT_EQ(CurrToStr(123456789012345000), "12345678901234.5");
  EXPECT_EQ(CurrToStrF(12345678, ffCurrency, 2), "1,234.57$");
  EXPECT_EQ(CurrToStrF(-12345678, ffNumber, 3), "-1,234.568");
  // Here 1234.5 rounds up to 1235; the even-neighbour results of the parsing rows do not carry
  // over to formatting.
  EXPECT_EQ(CurrToStrF(12345000, ffFixed, 0), "1235");
}

}  // namespace
