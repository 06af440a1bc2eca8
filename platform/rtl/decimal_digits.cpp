#include "platform/rtl/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void stripTrailingZeros(DecimalDigits& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Keeps the first `keep` digits, rounding half up on the next one.
void roundAt(DecimalDigits& d, int keep) {
  if (keep >= int(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[std::size_t(keep)] >= '5';
  d.digits.resize(std::size_t(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[std::size_t(i)] == '9') d.digits[std::size_t(i--)] = '0';
    if (i >= 0) {
      ++d.digits[std::size_t(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  stripTrailingZeros(d);
}

std::string zeros(int n) { return n > 0 ? std::string(std::size_t(n), '0') : std::string(); }

// Reads to_chars' scientific text ("d.ddde-xx") into its digits (at most
// Room of them) and the place of the decimal point; answers the digit count.
int scientificDigits(const char* Text, const char* End, char* Digits, int Room, int& Point) {
  int n = 0;
  const char* p = Text;
  for (; p != End && *p != 'e'; ++p)
    if (*p != '.' && n < Room) Digits[n++] = *p;
  int exponent = 0;
  bool negativeExponent = p + 1 < End && p[1] == '-';
  for (p += 2; p < End; ++p) exponent = exponent * 10 + (*p - '0');
  Point = (negativeExponent ? -exponent : exponent) + 1;
  return n;
}

// Keeps the first Keep of the digits, one up in the last kept place when Up,
// without trailing zeros.
void keepDigits(DecimalDigits& d, char* Digits, int Keep, bool Up) {
  int n = Keep;
  if (Up) {
    int i = Keep - 1;
    while (i >= 0 && Digits[i] == '9') Digits[i--] = '0';
    if (i >= 0) {
      ++Digits[i];
    } else {
      Digits[0] = '1';
      n = 1;
      ++d.point;
    }
  }
  while (n > 0 && Digits[n - 1] == '0') --n;
  d.digits.assign(Digits, std::size_t(n));
}

}  // namespace

DecimalDigits DecimalFromDouble(double value, int sig) {
  DecimalDigits d;
  d.negative = value < 0;
  if (value == 0) return d;
  char buf[80];
  char digits[48];
  // The shortest digits that read back as a normal value lie within 2^-53 of
  // it, relatively: less than 0.12 of a unit in the 15th digit. Rounding them
  // instead of the value itself gives the same digits unless what follows the
  // kept ones reads within that much of a half, and they are much cheaper to
  // find than exactly rounded ones.
  if (sig >= 1 && sig <= 15 && std::isnormal(value)) {
    auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific).ptr;
    int n = scientificDigits(buf, end, digits, int(sizeof digits), d.point);
    if (n <= sig) {
      keepDigits(d, digits, n, false);
      return d;
    }
    int next = (digits[sig] - '0') * 10 + (sig + 1 < n ? digits[sig + 1] - '0' : 0);
    if (next < 38 || next > 62) {
      keepDigits(d, digits, sig, next > 62);
      return d;
    }
  }
  // Two digits past the kept ones, correctly rounded, settle the half-up
  // decision exactly unless they read "50": only then are the 45 digits needed.
  if (sig >= 1 && sig <= 40) {
    auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, sig + 1).ptr;
    // Rounded here, in place, so that only the kept digits reach the string.
    scientificDigits(buf, end, digits, int(sizeof digits), d.point);
    if (!(digits[sig] == '5' && digits[sig + 1] == '0')) {
      keepDigits(d, digits, sig, digits[sig] >= '5');
      return d;
    }
  }
  // 45 correctly rounded digits of the exact binary value are enough to place
  // any half-way decision at 40 digits or fewer.
  std::snprintf(buf, sizeof buf, "%.44e", std::fabs(value));
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') d.digits += *p;
  d.point = std::atoi(p + 1) + 1;
  roundAt(d, sig);
  stripTrailingZeros(d);
  return d;
}

DecimalDigits DecimalFromCurrency(std::int64_t scaled) {
  DecimalDigits d;
  d.negative = scaled < 0;
  std::uint64_t magnitude = d.negative ? 0 - std::uint64_t(scaled) : std::uint64_t(scaled);
  if (magnitude == 0) return d;
  d.digits = std::to_string(magnitude);
  d.point = int(d.digits.size()) - 4;
  std::size_t lead = d.digits.find_first_not_of('0');
  d.digits.erase(0, lead);
  stripTrailingZeros(d);
  return d;
}

void RoundToDecimals(DecimalDigits& d, int decimals) { roundAt(d, d.point + decimals); }

void RoundToSignificant(DecimalDigits& d, int sig) { roundAt(d, sig); }

std::string GeneralText(const DecimalDigits& d, int precision, char decimalSep) {
  if (d.isZero()) return "0";
  const int exponent = d.point - 1;
  const int n = int(d.digits.size());
  // Built in place: this runs for every float a dataset or a script shows.
  std::string out;
  out.reserve(std::size_t(n + std::abs(d.point)) + 8);
  if (d.negative) out += '-';
  if (exponent >= precision || exponent < -5) {
    out += d.digits[0];
    if (n > 1) {
      out += decimalSep;
      out.append(d.digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (d.point <= 0) {
    out += '0';
    out += decimalSep;
    out.append(std::size_t(-d.point), '0');
    out += d.digits;
  } else if (d.point >= n) {
    out += d.digits;
    out.append(std::size_t(d.point - n), '0');
  } else {
    out.append(d.digits, 0, std::size_t(d.point));
    out += decimalSep;
    out.append(d.digits, std::size_t(d.point));
  }
  return out;
}

std::string ExponentText(const DecimalDigits& d, int precision, int expDigits, char decimalSep, char expLetter) {
  std::string mantissa = d.digits + zeros(precision - int(d.digits.size()));
  if (d.isZero()) mantissa = zeros(precision);
  std::string out = d.negative && !d.isZero() ? "-" : "";
  out += mantissa[0];
  if (precision > 1) out += decimalSep + mantissa.substr(1);
  const int exponent = d.isZero() ? 0 : d.point - 1;
  out += expLetter;
  out += exponent < 0 ? '-' : '+';
  std::string e = std::to_string(std::abs(exponent));
  out += zeros(expDigits - int(e.size())) + e;
  return out;
}

std::string FixedDigits(const DecimalDigits& d, int decimals, char decimalSep, char thousandSep) {
  const int n = int(d.digits.size());
  std::string whole;
  if (d.point <= 0 || d.isZero()) {
    whole = "0";
  } else {
    whole = d.digits.substr(0, std::size_t(std::min(d.point, n))) + zeros(d.point - n);
  }
  if (thousandSep) {
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (i > 0 && (whole.size() - i) % 3 == 0) grouped += thousandSep;
      grouped += whole[i];
    }
    whole.swap(grouped);
  }
  if (decimals <= 0) return whole;
  std::string fraction;
  for (int i = 0; i < decimals; ++i) {
    const int k = d.point + i;  // index of this fraction digit in d.digits
    fraction += k >= 0 && k < n ? d.digits[std::size_t(k)] : '0';
  }
  return whole + decimalSep + fraction;
}

std::string FixedText(const DecimalDigits& d, int decimals, char decimalSep, char thousandSep) {
  std::string body = FixedDigits(d, decimals, decimalSep, thousandSep);
  return d.negative && !d.isZero() ? "-" + body : body;
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "Nan";
  return value > 0 ? "+Inf" : "-Inf";
}
