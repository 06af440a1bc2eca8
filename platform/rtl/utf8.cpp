#include "platform/rtl/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/rtl/unicode_case_table.h"

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

char32_t MapCase(char32_t c, const CaseRun* runs, std::size_t count) {
  const CaseRun* end = runs + count;
  // The last run starting at or before c is the only one that can hold it.
  const CaseRun* it = std::upper_bound(runs, end, c, [](char32_t v, const CaseRun& r) { return v < r.first; });
  if (it == runs) return c;
  --it;
  if (c > it->last || (c - it->first) % it->stride != 0) return c;
  return static_cast<char32_t>(static_cast<std::int64_t>(c) + it->delta);
}

template <class Map>
std::string MapText(std::string_view s, Map map) {
  // The ASCII start, most often the whole text, is mapped byte for byte.
  std::size_t pos = 0;
  while (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
  std::string out(pos, '\0');
  for (std::size_t i = 0; i < pos; ++i) out[i] = static_cast<char>(map(static_cast<unsigned char>(s[i])));
  if (pos == s.size()) return out;
  out.reserve(s.size());
  while (pos < s.size()) {
    UTF8Char ch = UTF8Decode(s, pos);
    if (ch.valid) UTF8Append(out, map(ch.code));
    else out += s[pos];
    pos += ch.length;
  }
  return out;
}

}  // namespace

UTF8Char UTF8Decode(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  const UTF8Char invalid{b0, 1, false};
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t len;
  char32_t code;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    code = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    code = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    code = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return invalid;
  }
  if (s.size() - pos < len) return invalid;
  const auto b1 = static_cast<unsigned char>(s[pos + 1]);
  if (b1 < lo || b1 > hi) return invalid;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if (!IsContinuation(b)) return invalid;
    code = (code << 6) | (b & 0x3F);
  }
  return {code, len, true};
}

namespace {

// The byte length of the character at pos; ASCII, the usual case, without decoding.
inline std::size_t lengthAt(std::string_view s, std::size_t pos) {
  return static_cast<unsigned char>(s[pos]) < 0x80 ? 1 : UTF8Decode(s, pos).length;
}

}  // namespace

bool UTF8IsValid(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    if (static_cast<unsigned char>(s[pos]) < 0x80) {
      ++pos;
      continue;
    }
    UTF8Char ch = UTF8Decode(s, pos);
    if (!ch.valid) return false;
    pos += ch.length;
  }
  return true;
}

void UTF8Append(std::string& out, char32_t code) {
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string UTF8Encode(char32_t code) {
  std::string out;
  UTF8Append(out, code);
  return out;
}

std::size_t UTF8Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < s.size(); pos += lengthAt(s, pos)) ++n;
  return n;
}

std::size_t UTF8CharToByteIndex(std::string_view s, std::size_t charIndex) {
  std::size_t pos = 0;
  for (std::size_t i = 1; i < charIndex && pos < s.size(); ++i) pos += lengthAt(s, pos);
  return pos;
}

std::size_t UTF8CutBoundary(std::string_view s, std::size_t limit) {
  if (limit >= s.size()) return s.size();
  while (limit > 0 && (static_cast<unsigned char>(s[limit]) & 0xC0) == 0x80) --limit;
  return limit;
}

TUtf8Index::TUtf8Index(std::string_view s) { Extend(s, 0); }

bool TUtf8Index::Extend(std::string_view s, std::size_t From) {
  if (!valid_) return false;
  std::size_t pos = From;
  if (ascii_) {
    // An ASCII run, eight bytes at a time, before anything needs decoding.
    for (std::uint64_t word; pos + sizeof word <= s.size(); pos += sizeof word) {
      std::memcpy(&word, s.data() + pos, sizeof word);
      if (word & 0x8080808080808080ULL) break;
    }
    while (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
    length_ = pos;
    if (pos == s.size()) return true;
    // The characters so far are bytes: their marks are their offsets.
    ascii_ = false;
    marks_.reserve(s.size() / kStep + 1);
    for (std::size_t at = 0; at < pos; at += kStep) marks_.push_back(at);
  }
  while (pos < s.size()) {
    if (length_ % kStep == 0) marks_.push_back(pos);
    const UTF8Char ch = UTF8Decode(s, pos);
    valid_ = valid_ && ch.valid;
    pos += ch.length;
    ++length_;
  }
  return true;
}

std::size_t TUtf8Index::walkTo(std::string_view s, std::size_t index) const {
  const std::uint64_t last = last_.load(std::memory_order_relaxed);
  const std::size_t lastIndex = last >> 32, lastPos = last & 0xFFFFFFFF;
  // The character after the last one found (a loop over the text): one step.
  // A pair is only stored for a text whose offsets fit 32 bits.
  if (last != 0 && index == lastIndex + 1 && valid_) {
    const auto lead = static_cast<unsigned char>(s[lastPos]);
    const std::size_t pos = lastPos + (lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4);
    last_.store(std::uint64_t(index) << 32 | pos, std::memory_order_relaxed);
    return pos;
  }
  // From the last character found when the one asked for is a little way
  // after it, else from the mark before it.
  std::size_t at = index / kStep * kStep, pos = marks_[index / kStep];
  const bool fits = s.size() <= 0xFFFFFFFF;
  if (fits && last != 0 && lastIndex <= index && lastIndex > at) {
    at = lastIndex;
    pos = lastPos;
  }
  // A valid text's lead bytes give each character's length.
  if (valid_)
    for (; at < index; ++at) {
      const auto lead = static_cast<unsigned char>(s[pos]);
      pos += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
  else
    for (; at < index; ++at) pos += lengthAt(s, pos);
  if (fits) last_.store(std::uint64_t(index) << 32 | pos, std::memory_order_relaxed);
  return pos;
}

std::size_t UTF8ByteToCharIndex(std::string_view s, std::size_t pos) {
  std::size_t index = 1;
  for (std::size_t p = 0; p < s.size(); ++index) {
    p += UTF8Decode(s, p).length;
    if (p > pos) return index;
  }
  return index;
}

std::string UTF8Copy(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t count) {
  if (count <= 0) return {};
  const std::size_t from = UTF8CharToByteIndex(s, start < 1 ? 1 : static_cast<std::size_t>(start));
  std::size_t to = from;
  for (std::ptrdiff_t i = 0; i < count && to < s.size(); ++i) to += lengthAt(s, to);
  return std::string(s.substr(from, to - from));
}

char32_t UnicodeToLower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // The two-byte characters (Latin, Greek, Cyrillic...) from a table made once.
  static const auto* const twoByte = [] {
    auto* table = new char16_t[0x800];
    for (char32_t code = 0; code < 0x800; ++code)
      table[code] = static_cast<char16_t>(MapCase(code, kLowerCaseRuns, kLowerCaseRunsCount));
    return table;
  }();
  if (c < 0x800) return twoByte[c];
  return MapCase(c, kLowerCaseRuns, kLowerCaseRunsCount);
}

char32_t UnicodeToUpper(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  return MapCase(c, kUpperCaseRuns, kUpperCaseRunsCount);
}

// Lambdas, so the ASCII case of the mapping is compiled into the loop.
std::string UTF8LowerCase(std::string_view s) {
  return MapText(s, [](char32_t c) { return UnicodeToLower(c); });
}
std::string UTF8UpperCase(std::string_view s) {
  return MapText(s, [](char32_t c) { return UnicodeToUpper(c); });
}

std::u16string UTF8ToUTF16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    UTF8Char ch = UTF8Decode(s, pos);
    pos += ch.length;
    if (ch.code < 0x10000) {
      out += static_cast<char16_t>(ch.code);
    } else {
      const char32_t v = ch.code - 0x10000;
      out += static_cast<char16_t>(0xD800 | (v >> 10));
      out += static_cast<char16_t>(0xDC00 | (v & 0x3FF));
    }
  }
  return out;
}

std::string UTF16ToUTF8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    UTF8Append(out, c);  // a lone surrogate becomes U+FFFD there
  }
  return out;
}
