/*
 * Rewrites a TRegExpr pattern as PCRE2 text in one pass from left to right, and makes subjects
 * with bad bytes valid UTF-8. The Translator reads decoded characters at k_, writes through emit,
 * which ties every output byte to a source position, and keeps one set of modifiers per open group
 * on a stack. The first error recorded ends the pass. Patterns and subjects map a bad byte to the
 * same private code point, so such a byte in a pattern can match its equal in a subject.
 */
#include "platform/regex/regex_syntax.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/regex/regex_errors.h"
#include "platform/rtl/utf8.h"

namespace {

// Indexes into the result count characters, not bytes; that is why an index plus one can be
// reported as an error position.
std::vector<char32_t> decode(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    UTF8Char c = UTF8Decode(s, i);
    out.push_back(c.valid ? c.code : kRawByteBase + c.code);
    i += c.length;
  }
  return out;
}

// Gives 0x451 as \x{451}. Written this way, a "]", "^" or "-" from a character set cannot act as
// class syntax.
std::string hexEscape(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\x{%X}", unsigned(c));
  return buf;
}

// The members of a character set as the inside of a PCRE2 class.
std::string classItems(std::string_view set) {
  std::string out;
  for (char32_t c : decode(set)) out += hexEscape(c);
  return out;
}

bool isAsciiAlnum(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

int hexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}

// State of one rewrite. The bottom entry of stack_ holds the caller's modifiers and is never
// popped, so mods() has an entry to return throughout. run() moves the result out, so an object
// serves one pattern.
class Translator {
 public:
  Translator(std::string_view source, const RegexModifiers& modifiers, const RegexCharSets& sets)
      : src_(decode(source)) {
    stack_.push_back(modifiers);
    word_ = classItems(sets.wordChars);
    space_ = classItems(sets.spaceChars);
    separators_ = classItems(sets.lineSeparators);
    std::vector<char32_t> pair = decode(sets.linePairedSeparator);
    // With CR LF as the pair, the guard refuses the place between the two characters. A setting
    // that is not exactly two characters long leaves the guard empty, and the anchors then treat
    // each separator alone.
    if (pair.size() == 2) pairGuard_ = "(?!(?<=" + hexEscape(pair[0]) + ")" + hexEscape(pair[1]) + ")";
  }

  TranslatedPattern run() {
    if (stack_.back().i) emit("(?i)", 1);
    while (k_ < src_.size() && !out_.error.code) step();
    // Each open group holds one entry above the caller's, so more than one entry at the end means
    // a missing ")".
    if (!out_.error.code && stack_.size() > 1) fail(reUnmatchedOpenBracket, int(src_.size()));
    return std::move(out_);
  }

 private:
  // What stands before the cursor, as quantifier() needs to know it: None at the start, after "|"
  // and after an opening bracket, where there is nothing to repeat.
  enum class Prev { None, Atom, Quantifier };

  RegexModifiers& mods() { return stack_.back(); }
  void emit(std::string_view text, int position) {
    out_.pattern += text;
    // One position per byte keeps sourcePositions as long as pattern, so a byte offset into the
    // pattern indexes it directly.
    out_.sourcePositions.insert(out_.sourcePositions.end(), text.size(), position);
  }
  void fail(int code, int position) {
    // Keeps the first error; later calls change nothing.
    if (!out_.error.code) out_.error = {code, position};
  }
  int pos() const { return int(k_) + 1; }

  void emitLiteral(char32_t c, int position) {
    if (isAsciiAlnum(c)) {
      // Letters and digits go out bare, because a backslash would give many of them a meaning in
      // PCRE2.
      emit(std::string(1, char(c)), position);
    } else if (c < 0x80 && c > 0x20 && c != 0x7F) {
      // Before ASCII punctuation a backslash makes PCRE2 take the character literally, whether or
      // not it is special.
      emit(std::string{'\\', char(c)}, position);
    } else if (c < 0x80 || c >= kRawByteBase) {
      emit(hexEscape(c), position);
    } else {
      emit(UTF8Encode(c), position);
    }
  }

  std::string setClass(const std::string& items, bool negated) const {
    // An empty set cannot be written as "[]", since PCRE2 by default reads that "]" as a member.
    // The set itself then matches nothing, and its negation matches one character of any kind,
    // newlines included.
    if (items.empty()) return negated ? "(?s:.)" : "(?!)";
    return (negated ? "[^" : "[") + items + "]";
  }
  const std::string* setOf(char32_t letter) const {
    switch (letter) {
      case 'w':
      case 'W': return &word_;
      case 's':
      case 'S': return &space_;
      case 'd':
      case 'D': return &digits_;
      default: return nullptr;
    }
  }

  void step() {
    char32_t c = src_[k_];
    // Leaves prev_ alone, so under x the quantifier in "a +" still applies to the "a".
    if (mods().x && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')) {
      ++k_;
      return;
    }
    if (mods().x && c == '#') {
      while (k_ < src_.size() && src_[k_] != '\n') ++k_;
      return;
    }
    switch (c) {
      case '\\': escape(); return;
      case '[': characterClass(); return;
      case '(': openGroup(); return;
      case ')': closeGroup(); return;
      case '|':
        emit("|", pos());
        ++k_;
        prev_ = Prev::None;
        return;
      case '.':
        // The inline s makes the dot take newlines whatever options the pattern is compiled with.
        // Without modifier s the dot becomes a class that leaves out the line separators.
        emit(mods().s || separators_.empty() ? "(?s:.)" : "[^" + separators_ + "]", pos());
        ++k_;
        prev_ = Prev::Atom;
        return;
      case '^': lineAnchor(true); return;
      case '$': lineAnchor(false); return;
      case '*':
      case '+':
      case '?':
      case '{': quantifier(); return;
      default:
        emitLiteral(c, pos());
        ++k_;
        prev_ = Prev::Atom;
    }
  }

  void lineAnchor(bool start) {
    if (!mods().m || separators_.empty()) {
      // \z holds at the very end alone, while PCRE2's own "$" would by default also match before a
      // final newline.
      emit(start ? "\\A" : "\\z", pos());
    } else if (start) {
      // With CR and LF as separators and as the pair, "a", CR, LF, "b" has a line start after LF
      // but none between CR and LF, where the guard fails.
      emit("(?:\\A|(?<=[" + separators_ + "])" + pairGuard_ + ")", pos());
    } else {
      emit("(?:\\z|(?=[" + separators_ + "])" + pairGuard_ + ")", pos());
    }
    ++k_;
    prev_ = Prev::Atom;
  }

  // Checks the whole quantifier before k_ moves. The braces are judged first, so "{x" at the start
  // of a pattern reports bad braces, not a missing operand.
  void quantifier() {
    int at = pos();
    std::string text(1, char(src_[k_]));
    std::size_t next = k_ + 1;
    if (src_[k_] == '{') {
      std::size_t j = k_ + 1;
      std::string min, max;
      bool comma = false;
      while (j < src_.size() && isDigit(src_[j])) min += char(src_[j++]);
      if (j < src_.size() && src_[j] == ',') {
        comma = true;
        ++j;
        while (j < src_.size() && isDigit(src_[j])) max += char(src_[j++]);
      }
      // The lower bound is required: "{2}", "{2,}" and "{2,5}" pass, "{,5}" does not, and a lone
      // "{" is an error here, not a literal.
      if (min.empty() || j >= src_.size() || src_[j] != '}') return fail(reIncorrectBraces, at);
      // j is the index of "}", which as a 1-based position names the last digit before it: 5 for
      // "a{3,1}".
      if (comma && !max.empty() && std::stoull(max) < std::stoull(min)) return fail(reBracesMinGreaterMax, int(j));
      text = "{" + min + (comma ? "," : "") + max + "}";
      next = j + 1;
    }
    if (prev_ == Prev::None) return fail(reQuantifierFollowsNothing, at);
    if (prev_ == Prev::Quantifier) return fail(reNestedQuantifier, at - 1);
    k_ = next;
    if (k_ < src_.size() && (src_[k_] == '?' || src_[k_] == '+')) {
      text += char(src_[k_]);
      ++k_;
    } else if (!mods().g) {
      // With g off a bare quantifier turns lazy, so "a+" becomes "a+?". One that already carries
      // "?" or "+" is passed on as written.
      text += '?';
    }
    emit(text, at);
    prev_ = Prev::Quantifier;
  }

  // \xhh or \x{h...}; k_ is on the "x".
  char32_t hexValue() {
    char32_t v = 0;
    if (k_ + 1 < src_.size() && src_[k_ + 1] == '{') {
      std::size_t j = k_ + 2;
      while (j < src_.size() && hexDigit(src_[j]) >= 0) v = v * 16 + char32_t(hexDigit(src_[j++]));
      k_ = j < src_.size() && src_[j] == '}' ? j + 1 : j;
      return v;
    }
    ++k_;
    // Takes two digits at most: "\x414" gives 0x41 and leaves the "4" to be read as a literal.
    // With no digit at all the value is 0.
    for (int n = 0; n < 2 && k_ < src_.size() && hexDigit(src_[k_]) >= 0; ++n)
      v = v * 16 + char32_t(hexDigit(src_[k_++]));
    return v;
  }

  // The character an escape inside or outside a class stands for; k_ is on
  // the letter after the backslash and ends past the escape.
  char32_t escapedChar(bool inClass) {
    char32_t e = src_[k_];
    switch (e) {
      case 't': ++k_; return '\t';
      case 'n': ++k_; return '\n';
      case 'r': ++k_; return '\r';
      case 'f': ++k_; return '\f';
      case 'a': ++k_; return 7;
      case 'e': ++k_; return 27;
      // Inside a class \b is the backspace character; outside one, escape() has already taken it
      // as a word boundary.
      case 'b': ++k_; return inClass ? 8 : 'b';
      case 'x': return hexValue();
      default: ++k_; return e;
    }
  }

  void escape() {
    int at = pos();
    if (k_ + 1 >= src_.size()) return fail(reTrailingBackslash, at);
    ++k_;
    char32_t e = src_[k_];
    prev_ = Prev::Atom;
    if (const std::string* set = setOf(e)) {
      emit(setClass(*set, e == 'W' || e == 'S' || e == 'D'), at);
      ++k_;
    } else if (e == 'b' || e == 'B') {
      emit(boundary(e == 'b'), at);
      ++k_;
    } else if (e == 'A' || e == 'z' || e == 'Z' || e == 'G') {
      emit(std::string{'\\', char(e)}, at);
      ++k_;
    } else if (e >= '1' && e <= '9') {
      // The braces end the number: "\12" means group 1 followed by a literal "2", and comes out as
      // "\g{1}2".
      emit("\\g{" + std::string(1, char(e)) + "}", at);
      ++k_;
    } else {
      emitLiteral(escapedChar(false), at);
    }
  }

  // Built from lookarounds over the matcher's word characters, since PCRE2's \b would use its own.
  // A boundary has a word character on exactly one side. With no word characters there is no
  // boundary anywhere, so \b fails and \B holds.
  std::string boundary(bool atBoundary) const {
    if (word_.empty()) return atBoundary ? "(?!)" : "(?:)";
    std::string w = "[" + word_ + "]";
    if (atBoundary) return "(?:(?<=" + w + ")(?!" + w + ")|(?<!" + w + ")(?=" + w + "))";
    return "(?:(?<=" + w + ")(?=" + w + ")|(?<!" + w + ")(?!" + w + "))";
  }

  void characterClass() {
    int at = pos();
    ++k_;
    bool negated = k_ < src_.size() && src_[k_] == '^';
    if (negated) ++k_;
    std::string items;
    std::vector<const std::string*> negatedSets;
    bool first = true;
    for (;;) {
      if (k_ >= src_.size()) return fail(reUnmatchedSquareBracket, int(src_.size()));
      char32_t c = src_[k_];
      // A "]" in first place, also after "^", is a member: "[]a]" holds "]" and "a".
      if (c == ']' && !first) break;
      first = false;
      char32_t low;
      if (c == '\\') {
        if (k_ + 1 >= src_.size()) return fail(reUnmatchedSquareBracket, int(src_.size()));
        char32_t e = src_[k_ + 1];
        if (const std::string* set = setOf(e)) {
          if (e == 'W' || e == 'S' || e == 'D') negatedSets.push_back(set);
          else items += *set;
          // A set cannot start a range, so the range test is passed over: in "[\w-z]" the "-" and
          // the "z" are members of their own.
          k_ += 2;
          continue;
        }
        ++k_;
        low = escapedChar(true);
      } else {
        low = c;
        ++k_;
      }
      // A "-" right before the closing "]" is a literal, as in "[a-]".
      if (k_ + 1 < src_.size() && src_[k_] == '-' && src_[k_ + 1] != ']') {
        int dash = pos();
        ++k_;
        char32_t high;
        if (src_[k_] == '\\' && k_ + 1 < src_.size()) {
          ++k_;
          high = escapedChar(true);
        } else {
          high = src_[k_++];
        }
        if (high < low) return fail(reInvalidRange, dash);
        items += hexEscape(low) + "-" + hexEscape(high);
        // Modifier r: the Russian alphabet ranges take in ё and Ё, which lie outside them.
        if (mods().r && low == 0x430 && high == 0x44F) items += hexEscape(0x451);
        // Both ends must fit exactly; a part of the alphabet, such as 0x410 to 0x41F, gains no
        // extra letter.
        if (mods().r && low == 0x410 && high == 0x42F) items += hexEscape(0x401);
      } else {
        items += hexEscape(low);
      }
    }
    ++k_;
    prev_ = Prev::Atom;
    emit(classWithNegatedSets(items, negated, negatedSets), at);
  }

  // A class holding \W, \S or \D cannot be one PCRE2 class: it becomes an
  // alternation (positive) or an intersection of lookaheads (negated).
  std::string classWithNegatedSets(const std::string& items, bool negated,
                                   const std::vector<const std::string*>& negatedSets) const {
    if (negatedSets.empty()) {
      // No items here means the class held nothing but sets such as \w that are themselves empty.
      if (items.empty()) return negated ? "(?s:.)" : "(?!)";
      return (negated ? "[^" : "[") + items + "]";
    }
    std::string out = "(?:";
    if (!negated) {
      // "[a\W]" becomes "(?:[\x{61}]|[^...])", with the word characters in the second class.
      if (!items.empty()) out += "[" + items + "]|";
      for (std::size_t i = 0; i < negatedSets.size(); ++i) out += (i ? "|" : "") + setClass(*negatedSets[i], true);
    } else {
      // "[^a\W]" excludes "a" and requires a word character. The lookaheads test without
      // consuming, and the last set then takes the one character.
      if (!items.empty()) out += "(?![" + items + "])";
      for (std::size_t i = 0; i + 1 < negatedSets.size(); ++i) out += "(?=" + setClass(*negatedSets[i], false) + ")";
      out += setClass(*negatedSets.back(), false);
    }
    return out + ")";
  }

  void openGroup() {
    int at = pos();
    prev_ = Prev::None;
    if (k_ + 1 >= src_.size() || src_[k_ + 1] != '?') {
      emit("(", at);
      // The group starts with a copy of the current modifiers, so changes made inside it vanish
      // when closeGroup pops the copy.
      stack_.push_back(mods());
      ++k_;
      return;
    }
    if (k_ + 2 >= src_.size()) return fail(reUnmatchedOpenBracket, int(src_.size()));
    char32_t kind = src_[k_ + 2];
    if (kind == '#') {
      while (k_ < src_.size() && src_[k_] != ')') ++k_;
      if (k_ >= src_.size()) return fail(reUnmatchedOpenBracket, int(src_.size()));
      ++k_;
      return;
    }
    if (kind == ':' || kind == '=' || kind == '!' || kind == '>' || kind == '<' || kind == 'P' || kind == '|') {
      std::string head = "(?";
      head += char(kind);
      k_ += 3;
      // Copying up to the first ">", "=" or "!" serves "(?<name>" as well as the lookbehinds
      // "(?<=" and "(?<!".
      if (kind == '<' || kind == 'P') {
        while (k_ < src_.size() && src_[k_] != '>' && src_[k_] != '=' && src_[k_] != '!') head += char(src_[k_++]);
        if (k_ < src_.size()) head += char(src_[k_++]);
      }
      emit(head, at);
      stack_.push_back(mods());
      return;
    }
    modifierGroup(at);
  }

  // (?imsxrg-imsxrg) changes the modifiers to the end of the enclosing group;
  // (?...:pattern) only inside. PCRE2 sees only i; the rest is done here.
  void modifierGroup(int at) {
    RegexModifiers changed = mods();
    bool on = true;
    std::size_t j = k_ + 2;
    for (; j < src_.size() && src_[j] != ')' && src_[j] != ':'; ++j) {
      switch (src_[j]) {
        case '-': on = false; break;
        case 'i': changed.i = on; break;
        case 'r': changed.r = on; break;
        case 's': changed.s = on; break;
        case 'g': changed.g = on; break;
        case 'm': changed.m = on; break;
        case 'x': changed.x = on; break;
        default: return fail(reUnrecognizedModifier, int(j) + 1);
      }
    }
    if (j >= src_.size()) return fail(reUnmatchedOpenBracket, int(src_.size()));
    // Stays empty when i does not change; "(?s)" then emits nothing and "(?s:" comes out as "(?:".
    std::string caseFlag = changed.i == mods().i ? "" : changed.i ? "i" : "-i";
    if (src_[j] == ')') {
      if (!caseFlag.empty()) emit("(?" + caseFlag + ")", at);
      // Overwrites the entry of the enclosing group, so the change lasts until that group closes,
      // which is also how far PCRE2 carries "(?i)".
      mods() = changed;
    } else {
      emit("(?" + caseFlag + ":", at);
      stack_.push_back(changed);
    }
    k_ = j + 1;
  }

  void closeGroup() {
    if (stack_.size() == 1) return fail(reUnmatchedCloseBracket, int(k_));
    stack_.pop_back();
    emit(")", pos());
    ++k_;
    prev_ = Prev::Atom;
  }

  std::vector<char32_t> src_;
  std::vector<RegexModifiers> stack_;
  std::string word_, space_, separators_, pairGuard_;
  const std::string digits_ = classItems("0123456789");
  std::size_t k_ = 0;
  Prev prev_ = Prev::None;
  TranslatedPattern out_;
};

}  // namespace

TranslatedPattern TranslateRegex(std::string_view source, const RegexModifiers& modifiers, const RegexCharSets& sets) {
  return Translator(source, modifiers, sets).run();
}

namespace {
// Subjects are mostly ASCII: skip it eight bytes at a time and decode only the rest.
bool isValidUtf8(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      std::uint64_t high = word & 0x8080808080808080ull;
      if (!high) {
        p += 8;
        continue;
      }
      // Relies on little-endian order, where the lowest bits are the first byte in memory: a first
      // high bit in byte 3 is bit 31, and 31 / 8 = 3.
      p += std::countr_zero(high) / 8;  // the ASCII bytes before the first other one
    }
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    // The well-formed sequences (no overlongs, surrogates or codes past U+10FFFF)
    // checked in line: this runs over every subject, so it must not cost a call
    // per character.
    auto cont = [&](std::ptrdiff_t i) { return p + i < end && (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80; };
    unsigned char b = static_cast<unsigned char>(*p);
    // The 0 used at the end of the text decides nothing, because cont(1) fails there first.
    unsigned char b1 = p + 1 < end ? static_cast<unsigned char>(p[1]) : 0;
    if (b >= 0xC2 && b <= 0xDF) {
      if (!cont(1)) return false;
      p += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would be
      // a surrogate, as ED A0 80 is for U+D800.
      if (!cont(1) || !cont(2) || (b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F)) return false;
      p += 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3) || (b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 > 0x8F)) return false;
      p += 4;
    } else {
      return false;
    }
  }
  return true;
}
}  // namespace

std::string TranscodeInvalidBytes(std::string_view text) {
  if (isValidUtf8(text)) return {};
  // Each replaced byte takes four bytes in UTF-8, so byte offsets into the result do not fit the
  // original text.
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) {
    UTF8Char c = UTF8Decode(text, i);
    if (c.valid) out.append(text.substr(i, c.length));
    else UTF8Append(out, kRawByteBase + c.code);
    i += c.length;
  }
  return out;
}
