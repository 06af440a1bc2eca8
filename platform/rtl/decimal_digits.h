// The decimal digits of a number, rounded the way the platform's number texts
// round (halves away from zero), and the basic layouts every number text is
// built from: general, exponent and fixed with optional thousands grouping.
#pragma once

#include <cstdint>
#include <string>

struct DecimalDigits {
  bool negative = false;
  std::string digits;  // significant digits without leading or trailing zeros; empty is zero
  int point = 0;       // the value is 0.digits times 10^point: point digits stand before the point
  bool isZero() const { return digits.empty(); }
};

// value (finite) rounded to sig significant digits (1..40) of its exact binary value.
DecimalDigits DecimalFromDouble(double value, int sig);
// A currency (scaled by 10000), exactly.
DecimalDigits DecimalFromCurrency(std::int64_t scaled);
// Rounds to `decimals` digits after the point.
void RoundToDecimals(DecimalDigits& d, int decimals);
// Rounds to `sig` significant digits.
void RoundToSignificant(DecimalDigits& d, int sig);

// "1.5", "0.00001", "1E15", "-1.25E-300": digits as they stand, scientific when
// the exponent reaches `precision` or falls below -5.
std::string GeneralText(const DecimalDigits& d, int precision, char decimalSep);
// "1.2345E+003": `precision` mantissa digits and at least `expDigits` exponent digits.
std::string ExponentText(const DecimalDigits& d, int precision, int expDigits, char decimalSep, char expLetter = 'E');
// The unsigned digits with `decimals` fraction digits (d already rounded to them),
// the integer part grouped by thousands when thousandSep is not 0.
std::string FixedDigits(const DecimalDigits& d, int decimals, char decimalSep, char thousandSep);
// FixedDigits with a leading "-" for a negative value that is not zero.
std::string FixedText(const DecimalDigits& d, int decimals, char decimalSep, char thousandSep);
// Text for the values without digits: "+Inf", "-Inf", "Nan".
std::string NonFiniteText(double value);
