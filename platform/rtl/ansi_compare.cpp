#include "platform/rtl/ansi_compare.h"

#include <algorithm>

#include "platform/rtl/utf8.h"

int AnsiCompareStr(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

namespace {

bool isContinuation(std::string_view s, std::size_t at) {
  return at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
}

// The character at s[at]: the common two-byte form decoded here, the rest by
// UTF8Decode.
UTF8Char decodeAt(std::string_view s, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  if (b0 >= 0xC2 && b0 <= 0xDF && isContinuation(s, at + 1))
    return {char32_t((b0 & 0x1Fu) << 6 | (static_cast<unsigned char>(s[at + 1]) & 0x3Fu)), 2, true};
  return UTF8Decode(s, at);
}

}  // namespace

int AnsiCompareText(std::string_view a, std::string_view b) {
  // Equal leading bytes fold alike, so the comparison starts at the character
  // where the texts part. A byte that does not continue a character always
  // starts one (the decoder never takes such a byte into the character before
  // it), so backing up over continuation bytes finds that start in both texts.
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i =
      std::size_t(std::mismatch(a.begin(), a.begin() + std::ptrdiff_t(common), b.begin()).first - a.begin());
  if (i == a.size() && i == b.size()) return 0;
  while (i > 0 && (isContinuation(a, i) || isContinuation(b, i))) --i;
  std::size_t j = i;
  while (i < a.size() && j < b.size()) {
    // ASCII letters fold on their own byte; anything else is decoded.
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    if ((ca | cb) < 0x80) {
      const unsigned la = ca >= 'A' && ca <= 'Z' ? ca + 32u : ca, lb = cb >= 'A' && cb <= 'Z' ? cb + 32u : cb;
      if (la != lb) return la < lb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    UTF8Char x = decodeAt(a, i), y = decodeAt(b, j);
    // Invalid bytes compare by their byte value, after every valid character
    // of the same code so the order stays total.
    char32_t cx = x.valid ? UnicodeToLower(x.code) : x.code;
    char32_t cy = y.valid ? UnicodeToLower(y.code) : y.code;
    if (cx != cy) return cx < cy ? -1 : 1;
    if (x.valid != y.valid) return x.valid ? -1 : 1;
    i += x.length;
    j += y.length;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}
