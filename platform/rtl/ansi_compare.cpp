#include "platform/rtl/ansi_compare.h"

#include "platform/rtl/utf8.h"

int AnsiCompareStr(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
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
    UTF8Char x = UTF8Decode(a, i), y = UTF8Decode(b, j);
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
