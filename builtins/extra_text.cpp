/*
 * Converts, splits and scans byte strings, keeping nothing between calls. WordPosition finds where
 * a word starts, and ExtractWord and SkipWords cut the text from there. RecodeStr turns a list of
 * names into TCodec values, then sends the data through decode once and through encode for each
 * later name, and these two hand over to the hexadecimal, percent, Base64 and code page
 * conversions. CookieScan walks its entries separately and shares only the case-blind comparison
 * with the codec lookup.
 */
#include "builtins/extra_text.h"

#include <array>
#include <vector>

#include "platform/rtl/base64.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/core_shared.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Gives 0 to 15, or -1 for a character that is no digit; callers must test the sign before
// combining two digits.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// With an empty WordDelims no byte is a delimiter, so a whole non-empty text counts as one word.
bool isDelimiter(char c, std::string_view WordDelims) { return WordDelims.find(c) != std::string_view::npos; }

// Bytes from 0x80 up stay as they are, so letters outside ASCII match only when their bytes are
// identical.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The order must match kNames in codecNamed, which casts an index to this type.
enum class TCodec { AsIs, RawByte, Utf8, Ansi, Base64, Url, Hex };

TCodec codecNamed(std::string_view Name) {
  static constexpr std::array<std::string_view, 7> kNames = {"AsIs",   "RawByte", "Utf8", "Ansi",
                                                             "Base64", "Url",     "Hex"};
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (SameAsciiText(Name, kNames[i])) return static_cast<TCodec>(i);
  return TCodec::AsIs;
}

// "%41" becomes 4 * 16 + 1 = 65, "A". A "%" before a line break vanishes together with the break,
// and "+" stays a plus sign.
std::string urlDecode(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '%') {
      out += Text[i];
      continue;
    }
    if (i + 2 >= Text.size()) break;  // a "%" in one of the last two places ends the text
    const int high = hexValue(Text[i + 1]), low = hexValue(Text[i + 2]);
    if (high >= 0 && low >= 0) {
      out += static_cast<char>(high * 16 + low);
      // The loop adds one more, so all three characters of the escape are passed.
      i += 2;
    } else if (Text[i + 1] == '\r' && Text[i + 2] == '\n') {
      i += 2;
    } else if (Text[i + 1] == '\r' || Text[i + 1] == '\n') {
      i += 1;
    } else {
      // Only the "%" is consumed here, so the next two characters are read afresh: "%%41" gives
      // "%A".
      out += '%';
    }
  }
  return out;
}

// Escaping "%" itself (37) is what lets urlDecode restore the text exactly. Characters such as
// "&", "=", "+" and "/" pass unescaped.
bool urlEscaped(unsigned char c) {
  return c <= 32 || c == 34 || c == 37 || c == 60 || c == 62 || (c >= 91 && c <= 96) || c >= 123;
}

std::string urlEncode(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (const char c : Text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!urlEscaped(byte)) {
      out += c;
      continue;
    }
    out += '%';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 15];
  }
  return out;
}

// AsIs, RawByte and Utf8 take the default branch and leave the bytes unchanged.
std::string decode(TCodec Codec, std::string_view Text) {
  switch (Codec) {
    case TCodec::Ansi: return UTF8ToAnsiCP(Text);
    case TCodec::Base64: {
      std::string padded(Text);
      // Restores padding that was left off: 6 characters get (4 - 2) % 4 = 2 signs. The outer
      // remainder keeps a length of 8 from getting 4.
      padded.append((4 - padded.size() % 4) % 4, '=');
      return DecodeBase64(padded);
    }
    case TCodec::Url: return urlDecode(Text);
    case TCodec::Hex: return HexToStr(Text);
    default: return std::string(Text);
  }
}

// Unlike decode, this converts for Utf8 as well; Ansi runs the same conversion in both.
std::string encode(TCodec Codec, std::string_view Text) {
  switch (Codec) {
    case TCodec::Utf8: return AnsiCPToUTF8(Text);
    case TCodec::Ansi: return UTF8ToAnsiCP(Text);
    case TCodec::Base64: return EncodeBase64(Text);
    case TCodec::Url: return urlEncode(Text);
    case TCodec::Hex: return StrToHex(Text);
    default: return std::string(Text);
  }
}

// The cast keeps bytes from 0x80 up from turning negative where char is signed and passing as
// separators.
bool isMethodSeparator(char c) { return static_cast<unsigned char>(c) <= 32 || c == ',' || c == ';'; }

}  // namespace

bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

std::string StrToHex(std::string_view Str) {
  std::string out;
  out.reserve(Str.size() * 2);
  for (const char c : Str) {
    const auto byte = static_cast<unsigned char>(c);
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 15];
  }
  return out;
}

std::string HexToStr(std::string_view Hex) {
  std::string out;
  out.reserve(Hex.size() / 2);
  // Testing i + 1 keeps the second digit inside the text and drops an odd last one.
  for (std::size_t i = 0; i + 1 < Hex.size(); i += 2) {
    const int high = hexValue(Hex[i]), low = hexValue(Hex[i + 1]);
    if (high < 0 || low < 0) break;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

std::int32_t WordCount(std::string_view S, std::string_view WordDelims) {
  std::int32_t count = 0;
  bool inWord = false;
  for (const char c : S) {
    const bool delimiter = isDelimiter(c, WordDelims);
    // Counts only the step from a delimiter, or from the start, into a word.
    if (!delimiter && !inWord) ++count;
    inWord = !delimiter;
  }
  return count;
}

std::int32_t WordPosition(std::int32_t N, std::string_view S, std::string_view WordDelims) {
  std::int32_t count = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < S.size(); ++i) {
    const bool delimiter = isDelimiter(S[i], WordDelims);
    // The count rises only at a word start, since && stops earlier otherwise. For "ab,cd" and N =
    // 2 the match is at index 3, so the result is 4. With N below 1 nothing matches and the result
    // is 0.
    if (!delimiter && !inWord && ++count == N) return static_cast<std::int32_t>(i + 1);
    inWord = !delimiter;
  }
  return 0;
}

std::string ExtractWord(std::int32_t N, std::string_view S, std::string_view WordDelims) {
  const std::int32_t position = WordPosition(N, S, WordDelims);
  if (position < 1) return {};
  std::size_t end = std::size_t(position - 1);
  while (end < S.size() && !isDelimiter(S[end], WordDelims)) ++end;
  return std::string(S.substr(std::size_t(position - 1), end - std::size_t(position - 1)));
}

std::string SkipWords(std::int32_t N, std::string_view S, std::string_view WordDelims) {
  // N + 1 below would overflow a signed integer, which is undefined behaviour.
  if (N == INT32_MAX) return {};
  // N = 0 drops just the leading delimiters; a negative N finds no word and gives an empty text.
  const std::int32_t position = WordPosition(N + 1, S, WordDelims);
  return position < 1 ? std::string() : std::string(S.substr(std::size_t(position - 1)));
}

std::string CookieScan(std::string_view Buff, std::string_view Name, std::int32_t Mode) {
  if (Buff.empty() || Name.empty()) return {};
  const char separator = static_cast<char>(Mode & 0xFF);
  const char fallback = static_cast<char>((Mode >> 16) & 0xFF);
  const bool caseSensitive = Mode & csmCaseSensitive;
  const bool trimName = !(Mode & csmNotTrimName), trimValue = !(Mode & csmNotTrimValue);
  // The scan ends at the first zero byte; without one, find gives npos and the minimum is the
  // size.
  const std::size_t end = std::min(Buff.find('\0'), Buff.size());
  for (std::size_t start = 0; start < end;) {
    std::size_t stop = start;
    while (stop < end && Buff[stop] != separator && Buff[stop] != '\r' && Buff[stop] != '\n') ++stop;
    const std::string_view token = Buff.substr(start, stop - start);
    // Steps over the separator. A CR LF pair yields an empty token, which the size test below
    // skips.
    start = stop + 1;
    const std::size_t equals = token.find('=');
    // The part before "=" must be at least as long as Name, as trimming can only shorten it:
    // "ab=1" cannot match "abc".
    if (token.size() <= Name.size() || equals == std::string_view::npos || equals < Name.size()) continue;
    const std::string key = trimName ? Trim(token.substr(0, equals)) : std::string(token.substr(0, equals));
    if (caseSensitive ? key != Name : !SameAsciiText(key, Name)) continue;
    // The split is at the first "=", so "a=b=c" has the value "b=c".
    const std::string_view value = token.substr(equals + 1);
    return trimValue ? Trim(value) : std::string(value);
  }
  // Reached only when no entry matched; an entry with an empty value returns empty above, not the
  // default character.
  return fallback ? std::string(1, fallback) : std::string();
}

// With "Hex,Url" the data "4125" is decoded to "A%" and then encoded to "A%25". An empty list
// returns Data unchanged.
std::string RecodeStr(std::string_view Data, std::string_view Methods) {
  std::vector<TCodec> codecs;
  for (std::size_t i = 0; i < Methods.size();) {
    if (isMethodSeparator(Methods[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < Methods.size() && !isMethodSeparator(Methods[end])) ++end;
    // An unknown name still takes a place, so when it comes first the next name encodes.
    codecs.push_back(codecNamed(Methods.substr(i, end - i)));
    i = end;
  }
  std::string result(Data);
  for (std::size_t k = 0; k < codecs.size(); ++k)
    result = k == 0 ? decode(codecs[k], result) : encode(codecs[k], result);
  return result;
}
