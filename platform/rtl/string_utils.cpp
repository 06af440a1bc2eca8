/*
 * Builds each result as a new string, so the views passed in need to live only for the call.
 * Replacing walks the text once and asks the matcher at each position how many bytes to skip; text
 * already put in is not searched again. The quoting pair works byte by byte with a single-byte
 * quote.
 */
#include "platform/rtl/string_utils.h"

#include "platform/rtl/utf8.h"

namespace {

// Without the cast, where char is signed, the bytes of non-ASCII UTF-8 characters would be
// negative and count as blanks.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Byte length of the match of pattern at s[pos], or npos; characters compare
// through their simple lower-case mapping when ignoreCase is set.
std::size_t matchAt(std::string_view s, std::size_t pos, std::string_view pattern, bool ignoreCase) {
  // Needs pos <= s.size(), or compare throws; StringReplace keeps its position below the size.
  if (!ignoreCase) return s.compare(pos, pattern.size(), pattern) == 0 ? pattern.size() : std::string_view::npos;
  std::size_t i = pos, j = 0;
  while (j < pattern.size()) {
    if (i >= s.size()) return std::string_view::npos;
    const UTF8Char a = UTF8Decode(s, i);
    const UTF8Char b = UTF8Decode(pattern, j);
    // Malformed bytes have no code to fold, so they match only the same bytes.
    const bool same = a.valid && b.valid
                          ? UnicodeToLower(a.code) == UnicodeToLower(b.code)
                          : a.length == b.length && s.compare(i, a.length, pattern.substr(j, b.length)) == 0;
    if (!same) return std::string_view::npos;
    i += a.length;
    j += b.length;
  }
  // The length is counted in s, not in pattern: the two cases of a letter may take different
  // numbers of UTF-8 bytes.
  return i - pos;
}

}  // namespace

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && isBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags) {
  if (oldPattern.empty()) return std::string(s);
  const bool ignoreCase = flags & rfIgnoreCase;
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t matched = matchAt(s, i, oldPattern, ignoreCase);
    if (matched == std::string_view::npos) {
      // Folding decodes characters, so an unmatched one is copied whole; stepping by one byte
      // would start the next match inside it.
      const std::size_t step = ignoreCase ? UTF8Decode(s, i).length : 1;
      out.append(s.substr(i, step));
      i += step;
      continue;
    }
    out.append(newPattern);
    i += matched;
    if (!(flags & rfReplaceAll)) {
      // Only the first match is replaced, so the rest is copied as it stands.
      out.append(s.substr(i));
      break;
    }
  }
  return out;
}

std::string AdjustLineBreaks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      out += "\r\n";
      // Skips the LF of a CR LF pair, which would otherwise give a second line break.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

std::string AnsiDequotedStr(std::string_view s, char quote) {
  if (s.empty() || s[0] != quote) return std::string(s);
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] != quote) {
      out += s[i];
    } else if (i + 1 < s.size() && s[i + 1] == quote) {
      out += quote;
      ++i;
    } else {
      // A lone quote closes the text, and what follows it is dropped: 'ab'cd with the quote '
      // gives ab.
      break;
    }
  }
  return out;
}
