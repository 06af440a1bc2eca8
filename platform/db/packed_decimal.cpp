/*
 * Converts decimal numbers between free text, canonical text and the packed bytes, and compares
 * canonical texts, working on digit strings so that no rounding occurs. The functions meet in
 * TDecimalParts, whose trim() drops the zeros that do not count; zero then has two empty digit
 * strings. The zero test, the digit limit and the comparison rely on that trimmed form, so trim()
 * has to run before the parts are used.
 */
#include "platform/db/packed_decimal.h"

#include <algorithm>

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Sign, integer digits and fraction digits of a number, without the zeros that
// do not count.
struct TDecimalParts {
  bool Negative = false;
  std::string Integer, Fraction;

  std::string canonical() const {
    // Tested before the sign, so "-0.00" comes out as "0".
    if (Integer.empty() && Fraction.empty()) return "0";
    std::string text = Negative ? "-" : "";
    text += Integer.empty() ? "0" : Integer;
    if (!Fraction.empty()) text += "." + Fraction;
    return text;
  }
  void trim() {
    // With zeros alone the searches find nothing: min() then erases the whole integer part, and
    // npos + 1 is 0, which erases the whole fraction.
    Integer.erase(0, std::min(Integer.find_first_not_of('0'), Integer.size()));
    Fraction.erase(Fraction.find_last_not_of('0') + 1);
  }
};

TDecimalParts partsOf(const std::string& Canonical) {
  TDecimalParts parts;
  std::string_view text = Canonical;
  if (text.starts_with('-')) {
    parts.Negative = true;
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  parts.Integer = std::string(text.substr(0, point));
  if (point != std::string_view::npos) parts.Fraction = std::string(text.substr(point + 1));
  parts.trim();
  return parts;
}

int compareMagnitudes(const TDecimalParts& A, const TDecimalParts& B) {
  // Without leading zeros the longer integer part is the larger, as 100 against 99. Fractions are
  // padded to one length first: 0.5 against 0.45 compares "50" with "45".
  if (A.Integer.size() != B.Integer.size()) return A.Integer.size() < B.Integer.size() ? -1 : 1;
  if (int c = A.Integer.compare(B.Integer)) return c < 0 ? -1 : 1;
  const std::size_t n = std::max(A.Fraction.size(), B.Fraction.size());
  std::string a = A.Fraction, b = B.Fraction;
  a.resize(n, '0');
  b.resize(n, '0');
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
}  // namespace

bool TryCanonicalDecimal(std::string_view Text, char DecimalSeparator, std::string& Canonical) {
  while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
  TDecimalParts parts;
  if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
    parts.Negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  std::size_t at = 0;
  while (at < Text.size() && isDigit(Text[at])) parts.Integer += Text[at++];
  if (at < Text.size() && (Text[at] == '.' || Text[at] == DecimalSeparator)) {
    ++at;
    while (at < Text.size() && isDigit(Text[at])) parts.Fraction += Text[at++];
  }
  // Text left over, as in "1,234.5", fails; "5." and ".5" pass, a lone point does not.
  if (at != Text.size() || (parts.Integer.empty() && parts.Fraction.empty())) return false;
  parts.trim();
  // Counted after trimming, so padding zeros do not use up the limit.
  if (parts.Integer.size() + parts.Fraction.size() > std::size_t(BCDMaxDigits)) return false;
  Canonical = parts.canonical();
  return true;
}

// "-12.5" gives the digits 125 and the bytes 03 81 12 50 (hex), then zeros. The text must keep to
// BCDMaxDigits, as the length is not checked here.
std::string BCDBytesOf(const std::string& Canonical) {
  std::string bytes(BCDByteSize, '\0');
  const TDecimalParts parts = partsOf(Canonical);
  const std::string digits = parts.Integer + parts.Fraction;
  if (digits.empty()) return bytes;
  bytes[0] = char(digits.size());
  bytes[1] = char((parts.Negative ? 0x80 : 0) | parts.Fraction.size());
  for (std::size_t k = 0; k < digits.size(); ++k)
    bytes[2 + k / 2] = char(bytes[2 + k / 2] | (digits[k] - '0') << (k % 2 ? 0 : 4));
  return bytes;
}

bool TryBCDTextOf(const std::uint8_t* Bytes, std::string& Canonical) {
  const int count = Bytes[0], places = Bytes[1] & 0x3F;
  if (count > BCDMaxDigits || (Bytes[1] & 0x40)) return false;
  std::string digits;
  for (int k = 0; k < count; ++k) {
    const int digit = (Bytes[2 + k / 2] >> (k % 2 ? 0 : 4)) & 0x0F;
    if (digit > 9) return false;
    digits += char('0' + digit);
  }
  // More places than digits: the digits follow zeros after the point.
  if (places > count) digits.insert(0, std::size_t(places - count), '0');
  TDecimalParts parts;
  parts.Negative = (Bytes[1] & 0x80) != 0;
  parts.Integer = digits.substr(0, digits.size() - std::size_t(places));
  parts.Fraction = digits.substr(digits.size() - std::size_t(places));
  parts.trim();
  Canonical = parts.canonical();
  return true;
}

int CompareDecimals(const std::string& A, const std::string& B) {
  const TDecimalParts a = partsOf(A), b = partsOf(B);
  const bool aZero = a.Integer.empty() && a.Fraction.empty(), bZero = b.Integer.empty() && b.Fraction.empty();
  const int aSign = aZero ? 0 : a.Negative ? -1 : 1, bSign = bZero ? 0 : b.Negative ? -1 : 1;
  if (aSign != bSign) return aSign < bSign ? -1 : 1;
  const int magnitude = compareMagnitudes(a, b);
  // Among negatives the larger magnitude is the smaller number: -2 against -1 gives 1, turned into
  // -1.
  return aSign < 0 ? -magnitude : magnitude;
}
