/*
 * Converts text between character sets, either straight through iconv or through a pair of
 * functions to and from UTF-8. OwnCharsetCodec finds the pair by the set's ordinal in kOwnCodecs,
 * and UTF-8 is the common middle form between two sets. The pairs work by tables, by arithmetic on
 * code points, through ICU, or by rewriting bytes into an EUC form that IconvConversion then
 * converts. Templates turn names and tables into plain functions, which is what the two pointers
 * of a codec can hold. What has no counterpart in the target is generally left out, not replaced
 * by a question mark.
 */
#include "platform/net/mime_charset_codecs.h"

#include <iconv.h>
#include <unicode/ucnv.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/net/mime_charset_tables.h"
#include "platform/rtl/runtime_library.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"

// Output is gathered through a fixed buffer that is emptied after each iconv call, so text that
// grows in conversion needs no size estimate.
std::string IconvConversion(const std::string& Value, const std::string& From, const std::string& To) {
  const iconv_t cd = iconv_open((To + "//IGNORE").c_str(), From.c_str());
  // iconv_open reports failure as -1 cast to the handle type, not as null, and there is no handle
  // to close on this path.
  if (cd == iconv_t(-1)) return Value;
  std::string out;
  char* in = const_cast<char*>(Value.data());
  std::size_t inLeft = Value.size();
  char buffer[4096];
  while (true) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    // iconv itself advances in and outPtr and lowers both counts, so the next round resumes where
    // this one stopped. For an empty Value the null input makes this a mere state reset, which
    // succeeds and ends the loop.
    const std::size_t done = iconv(cd, inLeft ? &in : nullptr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, std::size_t(outPtr - buffer));
    if (done != std::size_t(-1)) {
      if (inLeft == 0) break;
      continue;
    }
    // A full buffer is no input error. Its content is already in out, so the next round goes on
    // with an empty one; this test must come before the skipping below, or a good byte would be
    // lost.
    if (errno == E2BIG) continue;
    // An invalid or cut-off sequence in the input: skip its first byte.
    if (inLeft == 0) break;
    // iconv leaves in at the sequence it rejected, so conversion is tried again one byte further
    // on. The inLeft test before this keeps the unsigned count from wrapping below zero.
    ++in;
    --inLeft;
  }
  // Flush any shift state (ISO-2022, UTF-7).
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  // Null input asks for the bytes that return a stateful set to its initial state, such as
  // ISO-2022-JP's switch back to ASCII. It has to happen before iconv_close, which discards that
  // state.
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, std::size_t(outPtr - buffer));
  iconv_close(cd);
  return out;
}

namespace {

// ICU's converters, opened the first time a text needs one.
#define VELKO_ICU_FUNCTIONS(X) \
  X(ucnv_open)                 \
  X(ucnv_close)                \
  X(ucnv_setToUCallBack)       \
  X(ucnv_setFromUCallBack)     \
  X(ucnv_toUChars)             \
  X(ucnv_fromUChars)           \
  X(UCNV_TO_U_CALLBACK_SKIP)   \
  X(UCNV_FROM_U_CALLBACK_SKIP)
// icuConversion reaches ICU solely through icu(), so a further ICU function used there has to be
// added to the list above first.
VELKO_RUNTIME_API(TIcuApi, VELKO_ICU_FUNCTIONS)

const TIcuApi& icu() { return RuntimeApi<TIcuApi, Exception>("libicuuc.so." U_ICU_VERSION_SHORT); }

// Through UTF-16, skipping what either side cannot take; Value unchanged when
// ICU knows either set not.
std::string icuConversion(const std::string& Value, const char* From, const char* To) {
  UErrorCode error = U_ZERO_ERROR;
  UConverter* source = icu().ucnv_open(From, &error);
  // One error code runs through the whole conversion. ICU functions return at once when it already
  // holds a failure, so after a failed first open this call yields null.
  UConverter* target = icu().ucnv_open(To, &error);
  std::string out = Value;
  if (U_SUCCESS(error)) {
    icu().ucnv_setToUCallBack(source, icu().UCNV_TO_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &error);
    icu().ucnv_setFromUCallBack(target, icu().UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &error);
    // One UTF-16 unit per input byte plus a terminator. Should a text need more, ICU reports an
    // overflow in error, the next call does nothing, and Value is returned.
    std::vector<UChar> units(Value.size() + 1);
    const int32_t unitCount =
        icu().ucnv_toUChars(source, units.data(), int32_t(units.size()), Value.data(), int32_t(Value.size()), &error);
    // Eight bytes per unit leave room for multi-byte characters, and the extra 16 for escape
    // sequences: 10 units get 96 bytes. The resize below cuts this to the length really written.
    out.assign(std::size_t(unitCount) * 8 + 16, '\0');
    const int32_t length =
        icu().ucnv_fromUChars(target, out.data(), int32_t(out.size()), units.data(), unitCount, &error);
    out.resize(U_SUCCESS(error) ? std::size_t(length) : 0);
  }
  // Each converter is tested by itself, because the first may have opened when the second did not.
  if (source) icu().ucnv_close(source);
  if (target) icu().ucnv_close(target);
  return U_SUCCESS(error) ? out : Value;
}

// The set name is a template argument so that each instance has the plain signature TCharsetCodec
// needs. Such an argument must be a named array with static storage, hence constants like
// kMacGreek instead of string literals.
template <const char* Name>
std::string icuToUTF8(const std::string& Value) {
  return icuConversion(Value, Name, "UTF-8");
}
template <const char* Name>
std::string icuFromUTF8(const std::string& Value) {
  return icuConversion(Value, "UTF-8", Name);
}

// UTF-8 text in the escape notations: C99 writes \uXXXX, or \UXXXXXXXX beyond
// the 16-bit plane; JAVA writes \uXXXX, as surrogate pairs beyond it.
template <bool Java>
std::string escapeUnicode(const std::string& Value) {
  std::string out;
  // The longest text is a surrogate pair, 12 characters and the terminator.
  char text[16];
  for (std::size_t at = 0; at < Value.size();) {
    const UTF8Char c = UTF8Decode(Value, at);
    at += c.length;
    if (c.code < 0x80) {
      out += char(c.code);
    } else if (c.code < 0x10000) {
      std::snprintf(text, sizeof text, "\\u%04X", unsigned(c.code));
      out += text;
    } else if (!Java) {
      std::snprintf(text, sizeof text, "\\U%08X", unsigned(c.code));
      out += text;
    } else {
      const unsigned rest = unsigned(c.code) - 0x10000;
      std::snprintf(text, sizeof text, "\\u%04X\\u%04X", 0xD800 + (rest >> 10), 0xDC00 + (rest & 0x3FF));
      out += text;
    }
  }
  return out;
}

// The escapes of either notation back to UTF-8; anything else is kept.
std::string unescapeUnicode(const std::string& Value) {
  std::string out;
  char32_t highSurrogate = 0;
  for (std::size_t at = 0; at < Value.size();) {
    const std::size_t digits = at + 1 < Value.size() && Value[at] == '\\' ? Value[at + 1] == 'u'   ? 4
                                                                            : Value[at + 1] == 'U' ? 8
                                                                                                   : 0
                                                                          : 0;
    // No escape starts here, or the text ends before its digits do. One byte is copied and the
    // scan goes on behind it.
    if (digits == 0 || at + 2 + digits > Value.size()) {
      out += Value[at++];
      continue;
    }
    const std::string hex = Value.substr(at + 2, digits);
    char* end = nullptr;
    const char32_t code = char32_t(std::strtoul(hex.c_str(), &end, 16));
    if (end != hex.c_str() + hex.size()) {
      out += Value[at++];
      continue;
    }
    at += 2 + digits;
    // A high surrogate writes nothing yet; it waits for the low one that completes the character.
    if (code >= 0xD800 && code < 0xDC00) {
      highSurrogate = code;
    } else if (code >= 0xDC00 && code < 0xE000 && highSurrogate != 0) {
      // Reverses the split in escapeUnicode: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      UTF8Append(out, 0x10000 + ((highSurrogate - 0xD800) << 10) + (code - 0xDC00));
      highSurrogate = 0;
    } else {
      UTF8Append(out, code);
    }
  }
  return out;
}

// Single-byte sets: ASCII below 0x80, a table of the 128 bytes above (0: unused).
template <const char16_t* High>
std::string tableToUTF8(const std::string& Value) {
  std::string out;
  for (const char c : Value) {
    // Plain char may be signed, and a negative value would pass the ASCII test and miss the table.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) out += c;
    else if (High[byte - 0x80] != 0) UTF8Append(out, High[byte - 0x80]);
  }
  return out;
}
template <const char16_t* High>
std::string tableFromUTF8(const std::string& Value) {
  std::string out;
  for (std::size_t at = 0; at < Value.size();) {
    const UTF8Char c = UTF8Decode(Value, at);
    at += c.length;
    // ASCII, U+0000 included, is settled before the search, so a 0 that marks an unused table
    // entry cannot match a character.
    if (c.code < 0x80) {
      out += char(c.code);
      continue;
    }
    // From the top, so a character with a presentation variant takes its
    // own byte, which lies above the variants'.
    for (int i = 127; i >= 0; --i)
      if (High[i] == c.code) {
        out += char(0x80 + i);
        break;
      }
  }
  return out;
}


// JIS X 0201: ASCII with the yen sign and the overline in place of the
// backslash and the tilde, and the half-width katakana at 0xA1..0xDF.
std::string jisX0201ToUTF8(const std::string& Value) {
  std::string out;
  for (const char c : Value) {
    const auto byte = static_cast<unsigned char>(c);
    // The katakana differ by a constant offset: 0xA1 is U+FF61 and 0xDF is U+FF9F. Bytes
    // 0x80..0xA0 and 0xE0..0xFF yield nothing.
    if (byte == 0x5C) UTF8Append(out, 0xA5);
    else if (byte == 0x7E) UTF8Append(out, 0x203E);
    else if (byte < 0x80) out += c;
    else if (byte >= 0xA1 && byte <= 0xDF) UTF8Append(out, 0xFF61 + (byte - 0xA1));
  }
  return out;
}
std::string jisX0201FromUTF8(const std::string& Value) {
  std::string out;
  for (std::size_t at = 0; at < Value.size();) {
    const UTF8Char c = UTF8Decode(Value, at);
    at += c.length;
    // A real backslash or tilde is left out, since its byte would read back as the yen sign or the
    // overline.
    if (c.code == 0xA5) out += '\x5C';
    else if (c.code == 0x203E) out += '\x7E';
    else if (c.code < 0x80 && c.code != 0x5C && c.code != 0x7E) out += char(c.code);
    else if (c.code >= 0xFF61 && c.code <= 0xFF9F) out += char(0xA1 + (c.code - 0xFF61));
  }
  return out;
}

// The raw 94x94 sets: each character two bytes 0x21..0x7E, its EUC form with
// the high bits set (behind a 0x8F for JIS X 0212). Control bytes and the
// space stand for themselves; other lone bytes are not characters there.
constexpr char kEucJP[] = "EUC-JP", kEucCN[] = "GB2312", kEucKR[] = "EUC-KR";

bool graphic(unsigned char Byte) { return Byte >= 0x21 && Byte <= 0x7E; }
bool eucByte(unsigned char Byte) { return Byte >= 0xA1 && Byte <= 0xFE; }

// Rebuilds the EUC form and lets iconv do the mapping. With GB 2312, the pair 0x30 0x21 becomes
// 0xB0 0xA1, which is U+554A. A graphic byte without a graphic partner is dropped.
template <const char* Euc, bool Supplementary>
std::string rawToUTF8(const std::string& Value) {
  std::string euc;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(Value[i]);
    if (!graphic(byte)) {
      euc += char(byte);
    } else if (i + 1 < Value.size() && graphic(static_cast<unsigned char>(Value[i + 1]))) {
      if (Supplementary) euc += '\x8F';
      euc += char(byte | 0x80);
      euc += char(Value[++i] | 0x80);
    }
  }
  return IconvConversion(euc, Euc, "UTF-8");
}

// The way back through EUC: iconv leaves out what the EUC set lacks, and the loop then keeps the
// characters of the one wanted set with their high bits cleared.
template <const char* Euc, bool Supplementary>
std::string rawFromUTF8(const std::string& Value) {
  const std::string euc = IconvConversion(Value, "UTF-8", Euc);
  std::string out;
  for (std::size_t i = 0; i < euc.size();) {
    const auto byte = static_cast<unsigned char>(euc[i]);
    // Past the end this gives 0, which eucByte refuses, so a cut-off character is dropped without
    // reading beyond the string.
    const auto next = [&](std::size_t k) { return i + k < euc.size() ? static_cast<unsigned char>(euc[i + k]) : 0; };
    if (byte < 0x80) {
      // Graphic ASCII is left out, because in the raw form it would be taken for half of a pair.
      if (!graphic(byte)) out += char(byte);
      ++i;
    } else if (byte == 0x8E) {  // half-width katakana
      i += 2;
    } else if (byte == 0x8F) {  // JIS X 0212
      if (Supplementary && eucByte(next(1)) && eucByte(next(2))) {
        out += char(next(1) & 0x7F);
        out += char(next(2) & 0x7F);
      }
      // The step covers the whole three-byte character even when it is not kept; otherwise its
      // trailing bytes would be read as a character of their own.
      i += 3;
    } else {
      if (!Supplementary && eucByte(byte) && eucByte(next(1))) {
        out += char(byte & 0x7F);
        out += char(next(1) & 0x7F);
      }
      i += 2;
    }
  }
  return out;
}

// ISO-IR-165: GB 2312 in the raw form, with the places of the additions
// table changed or added.
const TRawPairEntry* isoIr165Addition(std::uint16_t Pair) {
  const auto* end = std::end(kIsoIr165Additions);
  // The binary search relies on the table being sorted by Pair. It finds the first entry not below
  // the key, which may be a different pair or the end, hence the test that follows.
  const auto* found = std::lower_bound(std::begin(kIsoIr165Additions), end, Pair,
                                       [](const TRawPairEntry& Entry, std::uint16_t Key) { return Entry.Pair < Key; });
  return found != end && found->Pair == Pair ? found : nullptr;
}

std::string isoIr165ToUTF8(const std::string& Value) {
  std::string out, gb;  // gb: what goes through GB 2312 next
  for (std::size_t i = 0; i < Value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(Value[i]);
    const auto next = i + 1 < Value.size() ? static_cast<unsigned char>(Value[i + 1]) : 0;
    if (!graphic(byte)) {
      gb += char(byte);
    } else if (graphic(next)) {
      if (const TRawPairEntry* added = isoIr165Addition(std::uint16_t(byte << 8 | next))) {
        // The GB 2312 text gathered so far must be written before the added character, or the two
        // would change places.
        out += rawToUTF8<kEucCN, false>(gb);
        gb.clear();
        UTF8Append(out, added->Code);
      } else {
        gb += char(byte);
        gb += char(next);
      }
      ++i;
    }
  }
  return out + rawToUTF8<kEucCN, false>(gb);
}

std::string isoIr165FromUTF8(const std::string& Value) {
  // Built once, on the first call. emplace keeps the first entry for a code, so a character listed
  // under several pairs gets the lowest one.
  static const std::unordered_map<char32_t, std::uint16_t> places = [] {
    std::unordered_map<char32_t, std::uint16_t> map;
    for (const TRawPairEntry& entry : kIsoIr165Additions) map.emplace(entry.Code, entry.Pair);
    return map;
  }();
  std::string out, text;  // text: what goes through GB 2312 next
  const auto flush = [&] {
    // GB 2312's places that ISO-IR-165 changed hold other characters there.
    const std::string raw = rawFromUTF8<kEucCN, false>(text);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const auto byte = static_cast<unsigned char>(raw[i]);
      if (!graphic(byte)) {
        out += char(byte);
      } else if (i + 1 < raw.size()) {
        // A pair that the additions redefine is dropped, since isoIr165ToUTF8 would read it back
        // as another character.
        if (!isoIr165Addition(std::uint16_t(byte << 8 | static_cast<unsigned char>(raw[i + 1]))))
          out += raw.substr(i, 2);
        ++i;
      }
    }
    text.clear();
  };
  for (std::size_t at = 0; at < Value.size();) {
    const UTF8Char c = UTF8Decode(Value, at);
    const auto place = places.find(c.code);
    if (place != places.end()) {
      // Pending text goes out first to keep the order. The additions are asked before GB 2312, so
      // their place wins where both have the character.
      flush();
      out += char(place->second >> 8);
      out += char(place->second & 0xFF);
    } else {
      text += Value.substr(at, c.length);
    }
    at += c.length;
  }
  flush();
  return out;
}

// HZ: ASCII, with runs of GB 2312 characters in their raw form between "~{"
// and "~}"; "~~" is a tilde and "~" before a line end joins the lines.
std::string hzToUTF8(const std::string& Value) {
  std::string euc;
  bool chinese = false;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    const char c = Value[i];
    const char next = i + 1 < Value.size() ? Value[i + 1] : '\0';
    // Both switches are consumed in either mode and write nothing. "~{0!~}" leaves 0x30 0x21,
    // which become the EUC bytes 0xB0 0xA1.
    if (c == '~' && (next == '{' || next == '}')) {
      chinese = next == '{';
      ++i;
    } else if (!chinese && c == '~' && (next == '~' || next == '\n')) {
      if (next == '~') euc += '~';
      ++i;
    } else if (chinese && graphic(static_cast<unsigned char>(c)) && graphic(static_cast<unsigned char>(next))) {
      euc += char(c | 0x80);
      euc += char(next | 0x80);
      ++i;
    } else if (!chinese || !graphic(static_cast<unsigned char>(c))) {
      // Within a run, control bytes and spaces are kept, while a graphic byte without a partner
      // falls through and is dropped.
      euc += c;
    }
  }
  return IconvConversion(euc, kEucCN, "UTF-8");
}

std::string hzFromUTF8(const std::string& Value) {
  const std::string euc = IconvConversion(Value, "UTF-8", kEucCN);
  std::string out;
  bool chinese = false;
  for (std::size_t i = 0; i < euc.size(); ++i) {
    const auto byte = static_cast<unsigned char>(euc[i]);
    if (byte < 0x80) {
      // A run is closed before any ASCII byte, line ends included, so it does not reach into the
      // next line. U+554A followed by A gives "~{0!~}A".
      if (chinese) out += "~}";
      chinese = false;
      out += byte == '~' ? "~~" : std::string(1, char(byte));
    } else if (i + 1 < euc.size() && eucByte(byte) && eucByte(static_cast<unsigned char>(euc[i + 1]))) {
      if (!chinese) out += "~{";
      chinese = true;
      out += char(byte & 0x7F);
      out += char(euc[++i] & 0x7F);
    }
  }
  if (chinese) out += "~}";
  return out;
}

constexpr char kMacGreek[] = "x-mac-greek", kMacTurkish[] = "x-mac-turkish", kIso2022JP1[] = "ISO-2022-JP-1";

struct TOwnCodec {
  TMimeChar Set;
  TCharsetCodec Codec;
};

// Set is the position of the name in kIconvNames of mime_charsets.cpp, so the numbers must follow
// changes there. The order of rows is free, as the lookup goes through them one by one. UTF-8
// itself must stay out: CharsetConversion passes through it and would recurse without end.
const TOwnCodec kOwnCodecs[] = {
    {36, {unescapeUnicode, escapeUnicode<false>}},  // C99
    {37, {unescapeUnicode, escapeUnicode<true>}},   // JAVA
    {50, {icuToUTF8<kMacGreek>, icuFromUTF8<kMacGreek>}},
    {51, {icuToUTF8<kMacTurkish>, icuFromUTF8<kMacTurkish>}},
    {46, {tableToUTF8<kMacCroatian>, tableFromUTF8<kMacCroatian>}},
    {47, {tableToUTF8<kMacRomanian>, tableFromUTF8<kMacRomanian>}},
    {52, {tableToUTF8<kMacHebrew>, tableFromUTF8<kMacHebrew>}},
    {53, {tableToUTF8<kMacArabic>, tableFromUTF8<kMacArabic>}},
    {54, {tableToUTF8<kMacThai>, tableFromUTF8<kMacThai>}},
    {56, {tableToUTF8<kNextStep>, tableFromUTF8<kNextStep>}},
    {61, {tableToUTF8<kMuleLao>, tableFromUTF8<kMuleLao>}},
    {68, {jisX0201ToUTF8, jisX0201FromUTF8}},
    {69, {rawToUTF8<kEucJP, false>, rawFromUTF8<kEucJP, false>}},  // JIS X 0208
    {70, {rawToUTF8<kEucJP, true>, rawFromUTF8<kEucJP, true>}},    // JIS X 0212
    {72, {rawToUTF8<kEucCN, false>, rawFromUTF8<kEucCN, false>}},  // GB 2312-80
    {73, {isoIr165ToUTF8, isoIr165FromUTF8}},
    {74, {rawToUTF8<kEucKR, false>, rawFromUTF8<kEucKR, false>}},  // KS C 5601 (ISO-IR-149)
    {79, {icuToUTF8<kIso2022JP1>, icuFromUTF8<kIso2022JP1>}},
    {86, {hzToUTF8, hzFromUTF8}},
};

}  // namespace

// The result points into a constant table that lives as long as the program, so the caller must
// not free it.
const TCharsetCodec* OwnCharsetCodec(TMimeChar Value) {
  for (const TOwnCodec& own : kOwnCodecs)
    if (own.Set == Value) return &own.Codec;
  return nullptr;
}
