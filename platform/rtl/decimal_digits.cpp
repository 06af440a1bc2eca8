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

}  // namespace

DecimalDigits DecimalFromDouble(double value, int sig) {
  DecimalDigits d;
  d.negative = value < 0;
  if (value == 0) return d;
  char buf[80];
  // Two digits past the kept ones, correctly rounded, settle the half-up
  // decision exactly unless they read "50": only then are the 45 digits needed.
  if (sig >= 1 && sig <= 40) {
    auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, sig + 1).ptr;
    // Rounded here, in place, so that only the kept digits reach the string.
    char digits[48];
    int n = 0;
    const char* p = buf;
    for (; p != end && *p != 'e'; ++p)
      if (*p != '.') digits[n++] = *p;
    if (!(digits[sig] == '5' && digits[sig + 1] == '0')) {
      int exponent = 0;
      bool negativeExponent = p[1] == '-';
      for (p += 2; p < end; ++p) exponent = exponent * 10 + (*p - '0');
      d.point = (negativeExponent ? -exponent : exponent) + 1;
      n = sig;
      if (digits[sig] >= '5') {
        int i = sig - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
          ++digits[i];
        } else {
          digits[0] = '1';
          n = 1;
          ++d.point;
        }
      }
      while (n > 0 && digits[n - 1] == '0') --n;
      d.digits.assign(digits, std::size_t(n));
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
  std::string out = d.negative ? "-" : "";
  const int exponent = d.point - 1;
  const int n = int(d.digits.size());
  if (exponent >= precision || exponent < -5) {
    out += d.digits[0];
    if (n > 1) out += decimalSep + d.digits.substr(1);
    out += 'E';
    out += std::to_string(exponent);
  } else if (d.point <= 0) {
    out += '0';
    out += decimalSep;
    out += zeros(-d.point) + d.digits;
  } else if (d.point >= n) {
    out += d.digits + zeros(d.point - n);
  } else {
    out += d.digits.substr(0, std::size_t(d.point)) + decimalSep + d.digits.substr(std::size_t(d.point));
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
