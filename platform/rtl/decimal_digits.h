// The decimal digits of a number, rounded the way the platform's number texts
// round (halves away from zero), and the basic layouts every number text is
// built from: general, exponent and fixed with optional thousands grouping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct DecimalDigits {
  bool negative = false;
  std::string digits;  // significant digits without leading or trailing zeros; empty is zero
  int point = 0;       // the value is 0.digits times 10^point: point digits stand before the point
  bool isZero() const { return digits.empty(); }
};

// value (finite) rounded to sig significant digits (1..40) of its exact binary value.
DecimalDigits DecimalFromDouble(double value, int sig);
// The same digits without a heap buffer, for the texts every float a dataset
// or a script shows goes through: only for a normal value and sig up to 15,
// and only when its shortest round-trip digits settle the rounding; answers
// false otherwise (DecimalFromDouble then finds them).
struct ShortDecimal {
  bool negative = false;
  char digits[17];
  int count = 0;
  int point = 0;  // as DecimalDigits::point
};
bool ShortDecimalFromDouble(double value, int sig, ShortDecimal& d);
// The same for sig up to 17 and any normal value from about 10^-6 to below
// 10^sig, the digits found exactly; false for other values.
bool ExactDecimalFromDouble(double value, int sig, ShortDecimal& d);
// A currency (scaled by 10000), exactly.
DecimalDigits DecimalFromCurrency(std::int64_t scaled);
// Rounds to `decimals` digits after the point.
void RoundToDecimals(DecimalDigits& d, int decimals);
// Rounds to `sig` significant digits.
void RoundToSignificant(DecimalDigits& d, int sig);
// The same two for digits kept without a heap buffer.
void RoundToDecimals(ShortDecimal& d, int decimals);
void RoundToSignificant(ShortDecimal& d, int sig);

// "1.5", "0.00001", "1E15", "-1.25E-300": digits as they stand, scientific when
// the exponent reaches `precision` or falls below -5.
std::string GeneralText(const DecimalDigits& d, int precision, char decimalSep);
// The same layout written at out, which has room for the digits, |point| and
// 16 more bytes; answers the end of the text.
char* WriteGeneralText(bool negative, std::string_view digits, int point, int precision, char decimalSep, char* out);
// "1.2345E+003": `precision` mantissa digits and at least `expDigits` exponent digits.
std::string ExponentText(const DecimalDigits& d, int precision, int expDigits, char decimalSep, char expLetter = 'E');
// The unsigned digits with `decimals` fraction digits (d already rounded to them),
// the integer part grouped by thousands when thousandSep is not 0.
std::string FixedDigits(const DecimalDigits& d, int decimals, char decimalSep, char thousandSep);
// FixedDigits with a leading "-" for a negative value that is not zero.
std::string FixedText(const DecimalDigits& d, int decimals, char decimalSep, char thousandSep);
// Text for the values without digits: "+Inf", "-Inf", "Nan".
std::string NonFiniteText(double value);
