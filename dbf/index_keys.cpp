/*
 * Numbers are turned into fixed-size key bytes, and two keys of a tag are put in order. An NDX key
 * holds the double itself, while an MDX key is laid out by PutDecimal, which the integer and float
 * encoders both feed with digits and an exponent. KeyCompare chooses the comparison by the tag's
 * kind and reverses it for descending tags, so the stored bytes do not depend on direction.
 * NumericKeyText reads the layout back and must change together with PutDecimal.
 */
#include "dbf/index_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "dbf/byte_order.h"
#include "platform/rtl/float_text.h"

namespace {

constexpr std::uint8_t kExponentBase = 0x34;
constexpr std::uint8_t kNegative = 0x80;

// The decimal form: digits without trailing zeros and the number of digits
// before the decimal point.
void PutDecimal(const std::string& Digits, int Exponent, bool Negative, std::uint8_t* Key) {
  std::memset(Key, 0, MdxNumericKeyLength);
  std::string d = Digits;
  while (!d.empty() && d.back() == '0') d.pop_back();
  if (d.size() > 20) d.resize(20);
  if (d.empty()) {
    Key[0] = kExponentBase;
    Key[1] = 0x01;
    return;
  }
  Key[0] = std::uint8_t(kExponentBase + Exponent);
  // Digits are counted in whole bytes: 12.5 arrives as digits 125 with exponent 2, counts as 4
  // digits and starts with the hex bytes 36 11 12 50; for -12.5 the second byte is 91.
  int even = int((d.size() + 1) / 2 * 2);
  Key[1] = std::uint8_t(even * 4 + 1) | (Negative ? kNegative : 0);
  for (std::size_t i = 0; i < d.size(); ++i) {
    std::uint8_t nibble = std::uint8_t(d[i] - '0');
    Key[2 + i / 2] |= i % 2 ? nibble : std::uint8_t(nibble << 4);
  }
}

void EncodeMdxInteger(std::int64_t v, std::uint8_t* Key) {
  bool negative = v < 0;
  // The unsigned subtraction also gives the magnitude of the smallest 64-bit value, where negating
  // v would overflow.
  std::string digits = std::to_string(negative ? 0 - std::uint64_t(v) : std::uint64_t(v));
  if (v == 0) digits.clear();
  PutDecimal(digits, int(digits.size()), negative, Key);
}

// Significant digits of the double's decimal form at 15 digits of precision.
void EncodeMdxFloat(double v, std::uint8_t* Key) {
  // Infinities and NaN have no decimal digits and are stored as zero.
  if (v == 0 || !std::isfinite(v)) {
    PutDecimal(std::string(), 0, false, Key);
    return;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", std::fabs(v));  // d.dddddddddddddde±x
  std::string digits;
  const char* p = text;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  // The printed form has one digit before its point, hence the added 1: 12.5 prints as 1.25...e+01
  // and gets exponent 2.
  int exponent = std::atoi(p + 1) + 1;
  PutDecimal(digits, exponent, v < 0, Key);
}

bool IsMdxZero(const std::uint8_t* k) { return k[0] == kExponentBase && k[1] == 0x01; }

int CompareMdxNumeric(const std::uint8_t* a, const std::uint8_t* b) {
  bool negA = a[1] & kNegative, negB = b[1] & kNegative;
  if (negA != negB) return negA ? -1 : 1;
  int r;
  // Zero shares its exponent byte, 34 hex, with numbers like 0.5. Against 0.05, whose byte is 33,
  // the exponents alone would rank zero higher, so zero is tested before they are compared.
  if (a[0] == b[0]) {
    r = 0;
    for (int i = 2; i <= 9 && r == 0; ++i) r = int(a[i]) - int(b[i]);
  } else if (IsMdxZero(a)) {
    r = -1;
  } else if (IsMdxZero(b)) {
    r = 1;
  } else {
    r = int(a[0]) - int(b[0]);
  }
  return negA ? -r : r;
}

int CompareNdxNumeric(const std::uint8_t* a, const std::uint8_t* b) {
  double x = GetDoubleLE(a), y = GetDoubleLE(b);
  return x < y ? -1 : x > y ? 1 : 0;  // values that do not compare are equal
}

}  // namespace

int KeyCompare(const TKeyComparer& Tag, const std::uint8_t* KeyA, const std::uint8_t* KeyB) {
  int r;
  switch (Tag.Kind) {
    case TKeyComparer::kNdxNumeric: r = CompareNdxNumeric(KeyA, KeyB); break;
    case TKeyComparer::kMdxNumeric: r = CompareMdxNumeric(KeyA, KeyB); break;
    // Subtracting 2 centres the collation result on 0, so that its sign can be reversed below.
    default: r = CollateCompare(Tag.Collation, KeyA, Tag.KeyLength, Tag.KeyLength, KeyB) - 2; break;
  }
  return Tag.Descending ? -r : r;
}

void EncodeNumericKey(const void* Value, TExprKind ValueType, bool Mdx, std::uint8_t* Key) {
  std::int64_t i = 0;
  double d = 0;
  bool isFloat = ValueType == ekFloat || ValueType == ekDateTime;
  if (ValueType == ekInteger) {
    std::int32_t v;
    std::memcpy(&v, Value, sizeof v);
    i = v;
  } else if (ValueType == ekLargeInt) {
    std::memcpy(&i, Value, sizeof i);
  } else {
    std::memcpy(&d, Value, sizeof d);
  }
  if (!Mdx) {
    PutDoubleLE(Key, isFloat ? d : double(i));
    return;
  }
  if (isFloat) EncodeMdxFloat(d, Key);
  else EncodeMdxInteger(i, Key);
}

std::string NumericKeyText(const std::uint8_t* Key, bool Mdx) {
  if (!Mdx) return FloatToStr(GetDoubleLE(Key));
  if (IsMdxZero(Key)) return "0";
  // A second byte of 11 hex gives 4 digits, 1250; without the padding zero and with exponent 2 the
  // text is 12.5. The cap of 20 keeps the loop within the key's ten digit bytes.
  int count = std::min(((Key[1] & 0x7F) - 1) / 4, 20);
  std::string digits;
  for (int i = 0; i < count; ++i) digits += char('0' + (i % 2 ? Key[2 + i / 2] & 0x0F : Key[2 + i / 2] >> 4));
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  int exponent = int(Key[0]) - kExponentBase;
  std::string text;
  if (exponent <= 0) text = "0." + std::string(std::size_t(-exponent), '0') + digits;
  else if (exponent >= int(digits.size())) text = digits + std::string(std::size_t(exponent) - digits.size(), '0');
  else text = digits.substr(0, std::size_t(exponent)) + "." + digits.substr(std::size_t(exponent));
  return (Key[1] & kNegative ? "-" : "") + text;
}
