/*
 * Converts text between UTF-8 and single-byte code pages using the tables of upper-half
 * characters. Decoding indexes a table directly; encoding searches a reverse table, sorted by
 * character, that is derived from it.
 */
#include "platform/rtl/codepages.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/rtl/codepage_tables.h"
#include "platform/rtl/utf8.h"

namespace {

const CodePageTable* FindTable(int cp) {
  for (std::size_t i = 0; i < kCodePageTablesCount; ++i)
    if (kCodePageTables[i].codePage == cp) return &kCodePageTables[i];
  return nullptr;
}

// Character -> byte for the upper half of one code page, sorted by character.
using ReverseTable = std::vector<std::pair<char16_t, unsigned char>>;

// The first call builds the reverse tables of all code pages, and later calls reuse them. The
// index comes from the address of table, so it must be an element of kCodePageTables, not a copy.
const ReverseTable& ReverseOf(const CodePageTable& table) {
  static const std::vector<ReverseTable> all = [] {
    std::vector<ReverseTable> result(kCodePageTablesCount);
    for (std::size_t t = 0; t < kCodePageTablesCount; ++t) {
      for (int i = 0; i < 128; ++i) {
        const char16_t c = kCodePageTables[t].high[i];
        if (c != 0) result[t].emplace_back(c, static_cast<unsigned char>(0x80 + i));
      }
      // ByteOf's binary search depends on this order.
      std::sort(result[t].begin(), result[t].end());
    }
    return result;
  }();
  return all[static_cast<std::size_t>(&table - kCodePageTables)];
}

}  // namespace

bool IsSupportedCodePage(int cp) { return FindTable(cp) != nullptr; }

const char16_t* CodePageHighTable(int cp) {
  const CodePageTable* table = FindTable(cp);
  return table ? table->high : nullptr;
}

std::string CodePageToUTF8(int cp, std::string_view s) {
  const CodePageTable* table = FindTable(cp);
  if (!table) return std::string(s);
  std::string out;
  // Only an estimate: a character may need three bytes, and the string then grows.
  out.reserve(s.size() * 2);
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    UTF8Append(out, b < 0x80 ? char32_t(b) : char32_t(table->high[b - 0x80]));
  }
  return out;
}

namespace {

int ByteOf(const CodePageTable& table, char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  // Without this test the cast to char16_t below would drop the high bits, and U+10410 would be
  // looked up as U+0410.
  if (c > 0xFFFF) return -1;
  const ReverseTable& reverse = ReverseOf(table);
  // Stored bytes are 0x80 or more, so pairing c with 0 finds the first entry for c, the lowest
  // byte if several share it.
  auto it = std::lower_bound(reverse.begin(), reverse.end(),
                             std::make_pair(static_cast<char16_t>(c), static_cast<unsigned char>(0)));
  return it != reverse.end() && it->first == c ? it->second : -1;
}

}  // namespace

int CodePageByteOf(int cp, char32_t c) {
  const CodePageTable* table = FindTable(cp);
  return table ? ByteOf(*table, c) : -1;
}

std::string UTF8ToCodePage(int cp, std::string_view s) {
  const CodePageTable* table = FindTable(cp);
  if (!table) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    const UTF8Char ch = UTF8Decode(s, pos);
    // Steps by the decoded length, so a multi-byte character yields a single output byte.
    pos += ch.length;
    const int b = ch.valid ? ByteOf(*table, ch.code) : -1;
    out += b >= 0 ? static_cast<char>(b) : '?';
  }
  return out;
}
