#include "platform/rtl/decimal_digits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/rtl/digit_pairs.h"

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
  const char* e = static_cast<const char*>(std::memchr(Text, 'e', std::size_t(End - Text)));
  Digits[0] = Text[0];
  int n = 1;
  // After the first digit come the point and the others, when there are others.
  if (e - Text > 2) {
    const int rest = std::min(int(e - Text - 2), Room - 1);
    std::memcpy(Digits + 1, Text + 2, std::size_t(rest));
    n += rest;
  }
  int exponent = 0;
  for (const char* p = e + 2; p < End; ++p) exponent = exponent * 10 + (*p - '0');
  Point = (e[1] == '-' ? -exponent : exponent) + 1;
  return n;
}

// Keeps the first Keep of the digits, one up in the last kept place when Up,
// without trailing zeros; answers how many stay. Rounding 9s up moves Point.
int keepDigits(char* Digits, int Keep, bool Up, int& Point) {
  int n = Keep;
  if (Up) {
    int i = Keep - 1;
    while (i >= 0 && Digits[i] == '9') Digits[i--] = '0';
    if (i >= 0) {
      ++Digits[i];
    } else {
      Digits[0] = '1';
      n = 1;
      ++Point;
    }
  }
  while (n > 0 && Digits[n - 1] == '0') --n;
  return n;
}

}  // namespace

namespace {

static_assert(std::numeric_limits<long double>::digits >= 64, "the scaled digits need extended precision");
// The powers of ten that long double holds exactly.
constexpr long double tenPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                     1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                     1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int maxTenPower = 27;
// The same up to 10^15, as integers.
constexpr auto wholeTenPowers = [] {
  std::array<std::uint64_t, 16> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// Writes the Count decimal digits of Value (which has no more) at Out. The
// low eight digits at a time go through 32-bit arithmetic, which is cheaper.
void writeDigits(std::uint64_t Value, char* Out, int Count) {
  char* p = Out + Count;
  while (Count >= 8) {
    std::uint32_t low = std::uint32_t(Value % 100000000);
    Value /= 100000000;
    for (int i = 0; i < 4; ++i) {
      p -= 2;
      std::memcpy(p, DigitPairs + 2 * (low % 100), 2);
      low /= 100;
    }
    Count -= 8;
  }
  auto rest = std::uint32_t(Value);
  for (; Count >= 2; Count -= 2) {
    p -= 2;
    std::memcpy(p, DigitPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (Count > 0) *--p = char('0' + rest);
}

// Sig digits of a normal value from one multiplication or division by an
// exact power of ten in extended precision: off by 2^-64 relatively at most,
// so less than 0.0001 of a unit in the last kept digit, the scaled value
// rounds the way the exact one does unless its fraction lies within a
// thousandth of a half. Answers false then, and for values whose scale needs
// a power of ten long double does not hold.
bool scaledDigits(double value, int sig, ShortDecimal& d) {
  const long double magnitude = std::fabs(value);
  // floor(log10) of the value, or one less: from the binary exponent (the
  // value is normal), times log10(2) as 78913 / 2^18 in integers.
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int binaryExponent = int((bits >> 52) & 0x7ff) - 1023;
  int exponent = (binaryExponent * 78913) >> 18;
  for (int tries = 0; tries < 3; ++tries) {
    const int scale = sig - 1 - exponent;
    if (scale < -maxTenPower || scale > maxTenPower) return false;
    const long double scaled = scale >= 0 ? magnitude * tenPowers[scale] : magnitude / tenPowers[-scale];
    if (scaled >= tenPowers[sig]) {
      ++exponent;
      continue;
    }
    if (scaled < tenPowers[sig - 1]) {
      --exponent;
      continue;
    }
    // Below 10^15, so the signed conversion, the cheaper one, holds it.
    auto whole = std::uint64_t(std::int64_t(scaled));
    const long double fraction = scaled - (long double)whole;
    if (fraction > 0.499L && fraction < 0.501L) return false;
    if (fraction > 0.5L) ++whole;
    d.point = exponent + 1;
    // 99.96 kept to three digits is 100: one digit, and the point moves.
    if (whole == wholeTenPowers[std::size_t(sig)]) {
      d.digits[0] = '1';
      d.count = 1;
      ++d.point;
      return true;
    }
    writeDigits(whole, d.digits, sig);
    int n = sig;
    while (n > 0 && d.digits[n - 1] == '0') --n;
    d.count = n;
    return true;
  }
  return false;
}

// Sig digits of a normal value worked out exactly in integers: the value is
// Mantissa / 2^Shift, so the value times 10^scale is (Mantissa * 10^scale) >>
// Shift, and the bits shifted out decide the rounding, half up. 128 bits hold
// that product for scales up to 22: values from about 10^-6 up to 10^sig.
__extension__ using Wide = unsigned __int128;
constexpr int maxWideTenPower = 22;
constexpr auto wideTenPowers = [] {
  std::array<Wide, maxWideTenPower + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

bool exactDigits(double value, int sig, ShortDecimal& d) {
  if (sig < 1 || sig > 17 || !std::isnormal(value)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int binaryExponent = int((bits >> 52) & 0x7ff) - 1023;
  const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
  const int shift = 52 - binaryExponent;
  // floor(log10) of the value, or one less (as scaledDigits finds it).
  int exponent = (binaryExponent * 78913) >> 18;
  for (int tries = 0; tries < 3; ++tries) {
    const int scale = sig - 1 - exponent;
    if (scale < 0 || scale > maxWideTenPower || shift >= 128) return false;
    Wide whole = Wide(mantissa) * wideTenPowers[std::size_t(scale)];
    bool up = false;
    if (shift <= 0) {
      if (-shift > 10) return false;
      whole <<= -shift;
    } else {
      const Wide rest = whole & ((Wide(1) << shift) - 1);
      whole >>= shift;
      up = rest >= Wide(1) << (shift - 1);
    }
    if (whole >= wideTenPowers[std::size_t(sig)]) {
      ++exponent;
      continue;
    }
    if (whole < wideTenPowers[std::size_t(sig - 1)]) {
      --exponent;
      continue;
    }
    d.negative = value < 0;
    d.point = exponent + 1;
    const std::uint64_t kept = std::uint64_t(whole) + (up ? 1 : 0);
    // 99.96 kept to three digits is 100: one digit, and the point moves.
    if (kept == std::uint64_t(wideTenPowers[std::size_t(sig)])) {
      d.digits[0] = '1';
      d.count = 1;
      ++d.point;
      return true;
    }
    writeDigits(kept, d.digits, sig);
    int n = sig;
    while (n > 0 && d.digits[n - 1] == '0') --n;
    d.count = n;
    return true;
  }
  return false;
}

}  // namespace

bool ShortDecimalFromDouble(double value, int sig, ShortDecimal& d) {
  if (sig < 1 || sig > 15 || !std::isnormal(value)) return false;
  d.negative = value < 0;
  if (scaledDigits(value, sig, d)) return true;
  // The shortest digits that read back as a normal value lie within 2^-53 of
  // it, relatively: less than 0.12 of a unit in the 15th digit. Rounding them
  // instead of the value itself gives the same digits unless what follows the
  // kept ones reads within that much of a half, and they are much cheaper to
  // find than exactly rounded ones.
  char buf[32];
  char digits[24];
  auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific).ptr;
  int n = scientificDigits(buf, end, digits, int(sizeof digits), d.point);
  bool up = false;
  if (n > sig) {
    int next = (digits[sig] - '0') * 10 + (sig + 1 < n ? digits[sig + 1] - '0' : 0);
    if (next >= 38 && next <= 62) return false;
    up = next > 62;
  }
  n = keepDigits(digits, std::min(n, sig), up, d.point);
  std::memcpy(d.digits, digits, std::size_t(n));
  d.count = n;
  return true;
}

bool ExactDecimalFromDouble(double value, int sig, ShortDecimal& d) { return exactDigits(value, sig, d); }

DecimalDigits DecimalFromDouble(double value, int sig) {
  DecimalDigits d;
  d.negative = value < 0;
  if (value == 0) return d;
  ShortDecimal shortest;
  if (ShortDecimalFromDouble(value, sig, shortest) || exactDigits(value, sig, shortest)) {
    d.digits.assign(shortest.digits, std::size_t(shortest.count));
    d.point = shortest.point;
    return d;
  }
  char buf[80];
  char digits[48];
  // Two digits past the kept ones, correctly rounded, settle the half-up
  // decision exactly unless they read "50": only then are the 45 digits needed.
  if (sig >= 1 && sig <= 40) {
    auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, sig + 1).ptr;
    // Rounded here, in place, so that only the kept digits reach the string.
    scientificDigits(buf, end, digits, int(sizeof digits), d.point);
    if (!(digits[sig] == '5' && digits[sig + 1] == '0')) {
      d.digits.assign(digits, std::size_t(keepDigits(digits, sig, digits[sig] >= '5', d.point)));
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

namespace {

void roundAt(ShortDecimal& d, int keep) {
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    return;
  }
  d.count = keepDigits(d.digits, keep, d.digits[keep] >= '5', d.point);
}

}  // namespace

void RoundToDecimals(ShortDecimal& d, int decimals) { roundAt(d, d.point + decimals); }

void RoundToSignificant(ShortDecimal& d, int sig) { roundAt(d, sig); }

char* WriteGeneralText(bool negative, std::string_view digits, int point, int precision, char decimalSep, char* out) {
  if (digits.empty()) {
    *out++ = '0';
    return out;
  }
  const int exponent = point - 1;
  const std::size_t n = digits.size();
  if (negative) *out++ = '-';
  if (exponent >= precision || exponent < -5) {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = decimalSep;
      out = std::copy(digits.begin() + 1, digits.end(), out);
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, exponent).ptr;
  }
  if (point <= 0) {
    *out++ = '0';
    *out++ = decimalSep;
    out = std::fill_n(out, -point, '0');
    return std::copy(digits.begin(), digits.end(), out);
  }
  if (std::size_t(point) >= n) {
    out = std::copy(digits.begin(), digits.end(), out);
    return std::fill_n(out, point - int(n), '0');
  }
  out = std::copy(digits.begin(), digits.begin() + point, out);
  *out++ = decimalSep;
  return std::copy(digits.begin() + point, digits.end(), out);
}

std::string GeneralText(const DecimalDigits& d, int precision, char decimalSep) {
  std::string out(d.digits.size() + std::size_t(std::abs(d.point)) + 16, '\0');
  out.resize(
      std::size_t(WriteGeneralText(d.negative, d.digits, d.point, precision, decimalSep, out.data()) - out.data()));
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
