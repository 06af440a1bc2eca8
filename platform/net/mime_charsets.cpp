#include "platform/net/mime_charsets.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/utf8.h"

namespace {

// By TMimeChar ordinal. C99 and JAVA are the escape notations \uXXXX.
constexpr std::array<const char*, 108> kIconvNames = {"ISO-8859-1",
                                                      "ISO-8859-2",
                                                      "ISO-8859-3",
                                                      "ISO-8859-4",
                                                      "ISO-8859-5",
                                                      "ISO-8859-6",
                                                      "ISO-8859-7",
                                                      "ISO-8859-8",
                                                      "ISO-8859-9",
                                                      "ISO-8859-10",
                                                      "ISO-8859-13",
                                                      "ISO-8859-14",
                                                      "ISO-8859-15",
                                                      "CP1250",
                                                      "CP1251",
                                                      "CP1252",
                                                      "CP1253",
                                                      "CP1254",
                                                      "CP1255",
                                                      "CP1256",
                                                      "CP1257",
                                                      "CP1258",
                                                      "KOI8-R",
                                                      "CP895",
                                                      "CP852",
                                                      "UCS-2BE",
                                                      "UCS-4BE",
                                                      "UTF-8",
                                                      "UTF-7",
                                                      "UTF-7-IMAP",
                                                      "UCS-2LE",
                                                      "UCS-4LE",
                                                      "UTF-16BE",
                                                      "UTF-16LE",
                                                      "UTF-32BE",
                                                      "UTF-32LE",
                                                      "C99",
                                                      "JAVA",
                                                      "ISO-8859-16",
                                                      "KOI8-U",
                                                      "KOI8-RU",
                                                      "CP862",
                                                      "CP866",
                                                      "MACINTOSH",
                                                      "MAC-CENTRALEUROPE",
                                                      "MAC-IS",
                                                      "MACCROATIAN",
                                                      "MACROMANIA",
                                                      "MAC-CYRILLIC",
                                                      "MACUKRAINIAN",
                                                      "MACGREEK",
                                                      "MACTURKISH",
                                                      "MACHEBREW",
                                                      "MACARABIC",
                                                      "MACTHAI",
                                                      "HP-ROMAN8",
                                                      "NEXTSTEP",
                                                      "ARMSCII-8",
                                                      "GEORGIAN-ACADEMY",
                                                      "GEORGIAN-PS",
                                                      "KOI8-T",
                                                      "MULELAO-1",
                                                      "CP1133",
                                                      "TIS-620",
                                                      "CP874",
                                                      "VISCII",
                                                      "TCVN",
                                                      "ISO-IR-14",
                                                      "JIS_X0201",
                                                      "JIS_X0208",
                                                      "JIS_X0212",
                                                      "GB_1988-80",
                                                      "GB_2312-80",
                                                      "ISO-IR-165",
                                                      "ISO-IR-149",
                                                      "EUC-JP",
                                                      "SHIFT_JIS",
                                                      "CP932",
                                                      "ISO-2022-JP",
                                                      "ISO-2022-JP-1",
                                                      "ISO-2022-JP-2",
                                                      "GB2312",
                                                      "CP936",
                                                      "GB18030",
                                                      "ISO-2022-CN",
                                                      "ISO-2022-CN-EXT",
                                                      "HZ",
                                                      "EUC-TW",
                                                      "BIG5",
                                                      "CP950",
                                                      "BIG5-HKSCS",
                                                      "EUC-KR",
                                                      "CP949",
                                                      "CP1361",
                                                      "ISO-2022-KR",
                                                      "CP737",
                                                      "CP775",
                                                      "CP853",
                                                      "CP855",
                                                      "CP857",
                                                      "CP858",
                                                      "CP860",
                                                      "CP861",
                                                      "CP863",
                                                      "CP864",
                                                      "CP865",
                                                      "CP869",
                                                      "CP1125"};

constexpr TMimeChar kUTF8 = 27, kC99 = 36, kJAVA = 37;

// UTF-8 text in the escape notations: C99 writes \uXXXX, or \UXXXXXXXX beyond
// the 16-bit plane; JAVA writes \uXXXX, as surrogate pairs beyond it.
std::string escapeUnicode(const std::string& Value, bool Java) {
  std::string out;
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
    if (code >= 0xD800 && code < 0xDC00) {
      highSurrogate = code;
    } else if (code >= 0xDC00 && code < 0xE000 && highSurrogate != 0) {
      UTF8Append(out, 0x10000 + ((highSurrogate - 0xD800) << 10) + (code - 0xDC00));
      highSurrogate = 0;
    } else {
      UTF8Append(out, code);
    }
  }
  return out;
}

std::string iconvConversion(const std::string& Value, TMimeChar CharFrom, TMimeChar CharTo);

}  // namespace

std::string MimeCharName(TMimeChar Value) {
  return Value >= 0 && Value < int(kIconvNames.size()) ? kIconvNames[std::size_t(Value)] : "";
}

std::string CharsetConversion(const std::string& Value, TMimeChar CharFrom, TMimeChar CharTo) {
  if (CharFrom == CharTo || Value.empty()) return Value;
  // The escape notations go through UTF-8, which iconv takes for every other set.
  if (CharFrom == kC99 || CharFrom == kJAVA) return CharsetConversion(unescapeUnicode(Value), kUTF8, CharTo);
  if (CharTo == kC99 || CharTo == kJAVA)
    return escapeUnicode(CharsetConversion(Value, CharFrom, kUTF8), CharTo == kJAVA);
  return iconvConversion(Value, CharFrom, CharTo);
}

namespace {

std::string iconvConversion(const std::string& Value, TMimeChar CharFrom, TMimeChar CharTo) {
  const std::string from = MimeCharName(CharFrom), to = MimeCharName(CharTo) + "//IGNORE";
  if (from.empty() || to == "//IGNORE") return Value;
  const iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == iconv_t(-1)) return Value;
  std::string out;
  char* in = const_cast<char*>(Value.data());
  std::size_t inLeft = Value.size();
  char buffer[4096];
  while (true) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = iconv(cd, inLeft ? &in : nullptr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, std::size_t(outPtr - buffer));
    if (done != std::size_t(-1)) {
      if (inLeft == 0) break;
      continue;
    }
    if (errno == E2BIG) continue;
    // An invalid or cut-off sequence in the input: skip its first byte.
    if (inLeft == 0) break;
    ++in;
    --inLeft;
  }
  // Flush any shift state (ISO-2022, UTF-7).
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, std::size_t(outPtr - buffer));
  iconv_close(cd);
  return out;
}

}  // namespace
