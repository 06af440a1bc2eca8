// The pattern syntax of TRegExpr rewritten as a PCRE2 pattern. What PCRE2 would
// read differently is spelt out: \w \s \d and \b from the matcher's own word
// and space characters, "." "^" "$" from its line separators, modifier r
// (Cyrillic ranges with ё and Ё), g (greediness), s, m and x; unknown escapes are
// literal characters and a bad byte stands for itself (see SubjectCodePoint).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RegexModifiers {
  bool i = false, r = true, s = true, g = true, m = false, x = false;
  bool operator==(const RegexModifiers&) const = default;
};

struct RegexCharSets {
  std::string wordChars, spaceChars, lineSeparators, linePairedSeparator;
};

// A compile error found while rewriting: the matcher's error code and the
// 1-based character position in the source pattern.
struct RegexSyntaxError {
  int code = 0;
  int position = 0;
};

struct TranslatedPattern {
  std::string pattern;
  // For every byte of pattern, the 1-based character position in the source
  // that produced it, so PCRE2's error offsets can be reported in the source.
  std::vector<int> sourcePositions;
  RegexSyntaxError error;  // code 0 when the rewrite succeeded
};

TranslatedPattern TranslateRegex(std::string_view source, const RegexModifiers& modifiers, const RegexCharSets& sets);

// Invalid UTF-8 bytes in subjects and patterns become these private code points
// (U+10FF00 + byte), one character each, as the text helpers count them.
constexpr char32_t kRawByteBase = 0x10FF00;
// The subject with every invalid byte replaced; empty when it is valid UTF-8.
std::string TranscodeInvalidBytes(std::string_view text);
