/*
 * Names the character sets by ordinal and converts text from one set to another. CharsetConversion
 * looks for a codec through OwnCharsetCodec, first for the source and then for the target, with
 * UTF-8 as the meeting point; the remaining pairs go to IconvConversion under their names from
 * kIconvNames. The ordinals tie this together: the positions in the name table, kUTF8 and the
 * numbers in the codec table have to agree, so a name inserted in the middle shifts the meaning of
 * those behind it. No error is raised for a pair that cannot be converted by name; the text comes
 * back as it was.
 */
#include "platform/net/mime_charsets.h"

#include <array>

#include "platform/net/mime_charset_codecs.h"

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

// The position of "UTF-8" in kIconvNames, counted from 0. CharsetConversion hands this ordinal to
// itself for its middle step, so it must move with the name. It must also have no row in the codec
// table, because the recursion ends on UTF-8 being an iconv set.
constexpr TMimeChar kUTF8 = 27;

}  // namespace

// The sets with a codec have names here too, such as "C99" at 36, so a name does not imply that
// iconv is used for the set.
std::string MimeCharName(TMimeChar Value) {
  // The test covers both ends, since the ordinal indexes the array unchecked: 107 gives "CP1125",
  // while -1 and 108 give the empty string that CharsetConversion takes as unknown.
  return Value >= 0 && Value < int(kIconvNames.size()) ? kIconvNames[std::size_t(Value)] : "";
}

std::string CharsetConversion(const std::string& Value, TMimeChar CharFrom, TMimeChar CharTo) {
  // Equal sets return the text byte for byte, so invalid input is not filtered out in that case.
  // The inner calls rely on this as well: when one side already is UTF-8, the step from UTF-8 to
  // UTF-8 costs no conversion.
  if (CharFrom == CharTo || Value.empty()) return Value;
  // The sets of our own go through UTF-8, which iconv takes for every other set.
  if (const TCharsetCodec* own = OwnCharsetCodec(CharFrom))
    return CharsetConversion(own->ToUTF8(Value), kUTF8, CharTo);
  // Reached when the source has no codec, so the inner call can bring the text to UTF-8 through
  // iconv or return it at once if it is UTF-8 already. The codec has to come last, because
  // FromUTF8 reads its input as UTF-8. From ISO-8859-1 (0) to JIS_X0201 (68), the byte A5 becomes
  // C2 A5 and then 5C.
  if (const TCharsetCodec* own = OwnCharsetCodec(CharTo))
    return own->FromUTF8(CharsetConversion(Value, CharFrom, kUTF8));
  // The names are fetched after both codec checks, so those of sets with a codec are not handed to
  // iconv from here.
  const std::string from = MimeCharName(CharFrom), to = MimeCharName(CharTo);
  // An ordinal outside the table has no name to give iconv, so the text is returned untouched, for
  // example from 0 to 108.
  if (from.empty() || to.empty()) return Value;
  // IconvConversion also returns the text unchanged when iconv does not know one of the names. A
  // caller therefore cannot tell from the result alone whether a conversion took place.
  return IconvConversion(Value, from, to);
}
