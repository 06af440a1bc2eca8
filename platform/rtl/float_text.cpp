#include "platform/rtl/float_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// Double values carry 17 significant decimal digits at most.
int clampPrecision(int precision) { return precision < 0 ? 17 : std::clamp(precision, 2, 17); }

// The amount placed around the currency string by the settings' patterns.
std::string currencyLayout(const std::string& amount, bool negative, const TFormatSettings& fs) {
  const std::string& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 0: return c + amount;
      case 2: return c + " " + amount;
      case 3: return amount + " " + c;
      default: return amount + c;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0: return "(" + c + amount + ")";
    case 1: return "-" + c + amount;
    case 2: return c + "-" + amount;
    case 3: return c + amount + "-";
    case 4: return "(" + amount + c + ")";
    case 6: return amount + "-" + c;
    case 7: return amount + c + "-";
    case 8: return "-" + amount + " " + c;
    case 9: return "-" + c + " " + amount;
    case 10: return amount + " " + c + "-";
    case 11: return c + " " + amount + "-";
    case 12: return c + " -" + amount;
    case 13: return amount + "- " + c;
    case 14: return "(" + c + " " + amount + ")";
    case 15: return "(" + amount + " " + c + ")";
    default: return "-" + amount + c;
  }
}

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Checks a strict number text, [sign] digits [sep digits] [e [sign] digits], and
// writes it with "." as the separator into plain; Inf and NaN are left to the caller.
bool plainNumberText(std::string_view text, char decimalSep, std::string& plain) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  plain.clear();
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
  auto digitsRun = [&] {
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') plain += text[i++];
    return i - start;
  };
  std::size_t mantissaDigits = digitsRun();
  if (i < text.size() && text[i] == decimalSep) {
    plain += '.';
    ++i;
    mantissaDigits += digitsRun();
  }
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    if (digitsRun() == 0) return false;
  }
  return i == text.size();
}

bool parseNonFinite(std::string_view text, double& value) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (AnsiSameText(text, "nan")) value = std::nan("");
  else if (AnsiSameText(text, "inf")) value = negative ? -HUGE_VAL : HUGE_VAL;
  else return false;
  return true;
}

// A short plain decimal, [sign] digits [separator digits] with at most 15
// digits in all, as its digits taken as an integer divided by a power of ten:
// both are exact in a double, so the one division gives the correctly rounded
// value the general conversion gives, without its work. False: not such a text.
bool shortDecimal(std::string_view text, char decimalSep, double& value) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t digits = 0;
  int count = 0, decimals = 0;
  bool separated = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (++count > 15) return false;
      digits = digits * 10 + std::uint64_t(c - '0');
      decimals += separated ? 1 : 0;
    } else if (c == decimalSep && !separated) {
      separated = true;
    } else {
      return false;
    }
  }
  if (count == 0) return false;
  const double magnitude = double(digits) / kPowers[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

bool parseFloat(std::string_view text, char decimalSep, double& value) {
  if (shortDecimal(text, decimalSep, value)) return true;
  std::string plain;
  if (!plainNumberText(text, decimalSep, plain)) return parseNonFinite(text, value);
  // The text is checked, so the C conversion only has to honour "." whatever
  // locale the process runs under.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  const double v = strtod_l(plain.c_str(), nullptr, cLocale);
  if (std::isinf(v)) return false;
  value = v;
  return true;
}

// Currency from its text exactly: the decimal digits scaled by 10000, a tail
// beyond four decimals rounded half to even.
bool parseCurrency(std::string_view text, char decimalSep, std::int64_t& scaled) {
  std::string plain;
  if (!plainNumberText(text, decimalSep, plain)) return false;
  const bool negative = plain[0] == '-';
  std::string digits;
  long exponent = 4;
  std::size_t i = (plain[0] == '-' || plain[0] == '+') ? 1 : 0;
  bool fraction = false;
  for (; i < plain.size() && plain[i] != 'e'; ++i) {
    if (plain[i] == '.') fraction = true;
    else {
      digits += plain[i];
      if (fraction) --exponent;
    }
  }
  if (i < plain.size()) exponent += std::clamp(std::strtol(plain.c_str() + i + 1, nullptr, 10), -100L, 100L);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  // Ten-thousandths down to the most negative 64-bit count.
  const __int128 limit = negative ? -__int128(INT64_MIN) : __int128(INT64_MAX);
  __int128 value = 0;
  std::size_t whole = digits.size();
  if (exponent < 0) whole = std::size_t(std::max<long>(0, long(digits.size()) + exponent));
  for (std::size_t k = 0; k < whole; ++k) {
    value = value * 10 + (digits[k] - '0');
    if (value > limit) return false;
  }
  for (long k = 0; exponent > 0 && k < exponent; ++k) {
    value *= 10;
    if (value > limit) return false;
  }
  const bool tailBelowTenth = exponent < 0 && long(digits.size()) + exponent < 0;
  if (whole < digits.size() && !tailBelowTenth) {
    const char first = digits[whole];
    const bool beyondHalf = digits.find_first_not_of('0', whole + 1) != std::string::npos;
    if (first > '5' || (first == '5' && (beyondHalf || (value & 1)))) ++value;
    if (value > limit) return false;
  }
  scaled = std::int64_t(negative ? -value : value);
  return true;
}

[[noreturn]] void invalidFloat(std::string_view text) {
  throw EConvertError("\"" + std::string(text) + "\" is an invalid float");
}

}  // namespace

std::string FormatDecimal(DecimalDigits d, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  digits = std::clamp(digits, 0, 18);
  switch (format) {
    case ffGeneral: RoundToSignificant(d, precision); return GeneralText(d, precision, fs.DecimalSeparator);
    case ffExponent:
      RoundToSignificant(d, precision);
      return ExponentText(d, precision, std::clamp(digits, 0, 4), fs.DecimalSeparator);
    case ffFixed: RoundToDecimals(d, digits); return FixedText(d, digits, fs.DecimalSeparator, 0);
    case ffNumber: RoundToDecimals(d, digits); return FixedText(d, digits, fs.DecimalSeparator, fs.ThousandSeparator);
    case ffCurrency:
      RoundToDecimals(d, digits);
      return currencyLayout(FixedDigits(d, digits, fs.DecimalSeparator, fs.ThousandSeparator),
                            d.negative && !d.isZero(), fs);
  }
  return {};
}

std::string FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }

std::string FloatToStr(double value, const TFormatSettings& fs) { return FloatToStrF(value, ffGeneral, 15, 0, fs); }

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  precision = clampPrecision(precision);
  // FloatToStr's own layout, the one every float a dataset or a script shows
  // takes: built on the stack when the shortest digits settle it.
  ShortDecimal shortest;
  if (format == ffGeneral && precision == 15 && ShortDecimalFromDouble(value, 15, shortest)) {
    char text[48];
    char* end = WriteGeneralText(shortest.negative, std::string_view(shortest.digits, std::size_t(shortest.count)),
                                 shortest.point, 15, fs.DecimalSeparator, text);
    return std::string(text, end);
  }
  // Short precisions round the 15-digit text again, as the platform does.
  if (format == ffGeneral || format == ffExponent)
    return FormatDecimal(DecimalFromDouble(value, std::max(precision, 15)), format, precision, digits, fs);
  // Fixed layouts keep 15 significant digits for short texts and up to 17 when
  // more decimals are asked for, so 1.005 with two decimals gives 1.01.
  const int wholeDigits = DecimalFromDouble(value, 17).point;
  const int sig = std::clamp(wholeDigits + std::clamp(digits, 0, 18), 15, 17);
  return FormatDecimal(DecimalFromDouble(value, sig), format, precision, digits, fs);
}

bool TryStrToFloat(std::string_view text, double& value) { return TryStrToFloat(text, value, FormatSettings()); }

bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& fs) {
  return parseFloat(text, fs.DecimalSeparator, value);
}

double StrToFloat(std::string_view text) { return StrToFloat(text, FormatSettings()); }

double StrToFloat(std::string_view text, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(text, v, fs)) invalidFloat(text);
  return v;
}

double StrToFloatDef(std::string_view text, double fallback) {
  return StrToFloatDef(text, fallback, FormatSettings());
}

double StrToFloatDef(std::string_view text, double fallback, const TFormatSettings& fs) {
  double v;
  return TryStrToFloat(text, v, fs) ? v : fallback;
}

std::string CurrToStr(std::int64_t scaled) { return CurrToStr(scaled, FormatSettings()); }

std::string CurrToStr(std::int64_t scaled, const TFormatSettings& fs) {
  return GeneralText(DecimalFromCurrency(scaled), 19, fs.DecimalSeparator);
}

std::string CurrToStrF(std::int64_t scaled, TFloatFormat format, int digits) {
  return CurrToStrF(scaled, format, digits, FormatSettings());
}

std::string CurrToStrF(std::int64_t scaled, TFloatFormat format, int digits, const TFormatSettings& fs) {
  return FormatDecimal(DecimalFromCurrency(scaled), format, 19, digits, fs);
}

bool TryStrToCurr(std::string_view text, std::int64_t& scaled) { return TryStrToCurr(text, scaled, FormatSettings()); }

bool TryStrToCurr(std::string_view text, std::int64_t& scaled, const TFormatSettings& fs) {
  return parseCurrency(text, fs.DecimalSeparator, scaled);
}

std::int64_t StrToCurr(std::string_view text) { return StrToCurr(text, FormatSettings()); }

std::int64_t StrToCurr(std::string_view text, const TFormatSettings& fs) {
  std::int64_t c;
  if (!TryStrToCurr(text, c, fs)) invalidFloat(text);
  return c;
}

std::int64_t StrToCurrDef(std::string_view text, std::int64_t fallback) {
  std::int64_t c;
  return TryStrToCurr(text, c) ? c : fallback;
}
