#include "platform/rtl/int_text.h"

#include <cstring>

#include "platform/rtl/digit_pairs.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

std::string hexDigits(std::uint64_t value, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), kHex[value & 15]);
    value >>= 4;
  } while (value);
  if (int(out.size()) < digits) out.insert(0, std::size_t(digits) - out.size(), '0');
  return out;
}

// Reads the text into a magnitude no larger than `unsignedLimit` (for based
// texts) or `signedLimit` (+1 when negative, for decimal texts).
bool readInteger(std::string_view s, std::uint64_t unsignedLimit, std::uint64_t signedLimit, std::uint64_t& bits) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  unsigned base = 10;
  if (i < s.size() && s[i] == '$') base = 16, ++i;
  else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) base = 16, i += 2;
  else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) base = 16, ++i;
  else if (i < s.size() && s[i] == '&') base = 8, ++i;
  else if (i < s.size() && s[i] == '%') base = 2, ++i;
  const std::uint64_t limit = base == 10 ? signedLimit + (negative ? 1 : 0) : unsignedLimit;
  if (i == s.size()) return false;
  std::uint64_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
    else return false;
    if (d >= base || v > (limit - d) / base) return false;
    v = v * base + d;
  }
  bits = negative ? 0 - v : v;
  return true;
}

[[noreturn]] void invalidInteger(std::string_view text) {
  throw EConvertError("\"" + std::string(text) + "\" is an invalid integer");
}

}  // namespace

namespace {

// Writes Magnitude's digits to the left of End; answers where they start.
template <class Unsigned>
char* digitsBefore(Unsigned Magnitude, char* End) {
  char* p = End;
  while (Magnitude >= 100) {
    p -= 2;
    std::memcpy(p, DigitPairs + 2 * (Magnitude % 100), 2);
    Magnitude /= 100;
  }
  if (Magnitude >= 10) {
    p -= 2;
    std::memcpy(p, DigitPairs + 2 * Magnitude, 2);
  } else {
    *--p = char('0' + Magnitude);
  }
  return p;
}

}  // namespace

std::string IntToStr(std::int64_t value) {
  // Built on the stack: every integer a dataset or a script shows comes
  // through here. Most fit 32 bits, whose arithmetic is the cheaper.
  char text[20];  // INT64_MIN: a minus and 19 digits
  char* end = text + sizeof text;
  const std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
  char* p = magnitude <= UINT32_MAX ? digitsBefore(std::uint32_t(magnitude), end) : digitsBefore(magnitude, end);
  if (value < 0) *--p = '-';
  return std::string(p, end);
}

std::string IntToHex(std::int32_t value, int digits) { return hexDigits(std::uint32_t(value), digits); }

std::string IntToHex(std::int64_t value, int digits) { return hexDigits(std::uint64_t(value), digits); }

bool TryStrToInt(std::string_view text, std::int32_t& value) {
  // Up to nine plain decimal digits, the usual text of a number read from a
  // file, cannot overflow: read without looking for a sign, blanks or a base.
  if (!text.empty() && text.size() <= 9) {
    std::uint32_t v = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
      const unsigned d = static_cast<unsigned char>(text[i]) - unsigned('0');
      if (d > 9) break;
      v = v * 10 + d;
    }
    if (i == text.size()) {
      value = static_cast<std::int32_t>(v);
      return true;
    }
  }
  std::uint64_t bits;
  if (!readInteger(text, UINT32_MAX, INT32_MAX, bits)) return false;
  value = std::int32_t(std::uint32_t(bits));
  return true;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value) {
  std::uint64_t bits;
  if (!readInteger(text, UINT64_MAX, INT64_MAX, bits)) return false;
  value = std::int64_t(bits);
  return true;
}

std::int32_t StrToInt(std::string_view text) {
  std::int32_t v;
  if (!TryStrToInt(text, v)) invalidInteger(text);
  return v;
}

std::int64_t StrToInt64(std::string_view text) {
  std::int64_t v;
  if (!TryStrToInt64(text, v)) invalidInteger(text);
  return v;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
  std::int32_t v;
  return TryStrToInt(text, v) ? v : fallback;
}

std::int64_t StrToInt64Def(std::string_view text, std::int64_t fallback) {
  std::int64_t v;
  return TryStrToInt64(text, v) ? v : fallback;
}
