// The core table's value conversions, code-page routines and encodings.
#include <charconv>
#include <cstring>
#include <string>

#include "builtins/method_args.h"
#include "builtins/core_routines.h"
#include "platform/classes/format_set.h"
#include "platform/rtl/bool_text.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/edit_mask.h"
#include "platform/rtl/float_picture.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/md5.h"
#include "platform/rtl/text_room.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/core_shared.h"

namespace {

// The format settings a date conversion uses: those of the TFormatSet passed as
// argument 1 when the declaration has that parameter and it is not nil, the
// current ones otherwise.
const TFormatSettings& SettingsArg(const Variant& Params) {
  if (DeclaredParamCount(Params) >= 2)
    if (auto* set = ObjectParam<TFormatSet>(Params, 1)) return set->Settings;
  return FormatSettings();
}

std::string UCS2Bytes(std::string_view Utf8, bool BigEndian) {
  std::string out;
  for (char16_t unit : UTF8ToUTF16(Utf8)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += BigEndian ? high : low;
    out += BigEndian ? low : high;
  }
  return out;
}

// A trailing odd byte is no character and is dropped.
std::string UCS2ToUTF8(std::string_view Bytes, bool BigEndian) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(Bytes[i]), second = static_cast<unsigned char>(Bytes[i + 1]);
    units += static_cast<char16_t>(BigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return UTF16ToUTF8(units);
}

// Called in loops that build texts: an integer is written into a buffer on the
// stack and becomes the result's text directly.
Variant intToStr(const Variant& Value) {
  if (Value.type() != varInteger && Value.type() != varInt64) return Value.toString();
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, Value.rawInt()).ptr;
  return Variant(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

Variant TMethods::Call_IntToStr(TObject*, Variant& Params) { return intToStr(Arg(Params, 0)); }
void TMethods::Direct_IntToStr(std::span<const Variant* const> Args, Variant& Result) { Result = intToStr(*Args[0]); }
std::size_t TMethods::Spell_IntToStr(std::span<const Variant* const> Args, char* Into) {
  const Variant& value = *Args[0];
  if (value.type() != varInteger && value.type() != varInt64) return TDirectNative::kNotSpelled;
  // The digits as to_chars writes them, two at a time from the last.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const std::int64_t signedValue = value.rawInt();
  std::uint64_t rest = signedValue < 0 ? 0 - static_cast<std::uint64_t>(signedValue) : signedValue;
  std::size_t digits = 1;
  for (std::uint64_t bound = 10; digits < 20 && rest >= bound; bound *= 10) ++digits;
  const std::size_t size = digits + (signedValue < 0 ? 1 : 0);
  Into[0] = '-';
  char* at = Into + size;
  while (rest >= 100) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) std::memcpy(at - 2, kPairs + 2 * rest, 2);
  else at[-1] = static_cast<char>('0' + rest);
  return size;
}
Variant TMethods::Call_FloatToStr(TObject*, Variant& Params) { return TextArg(Params, 0); }
Variant TMethods::Call_DateToStr(TObject*, Variant& Params) { return DateToStr(FloatArg(Params, 0)); }
Variant TMethods::Call_TimeToStr(TObject*, Variant& Params) { return TimeToStr(FloatArg(Params, 0)); }
Variant TMethods::Call_DateTimeToStr(TObject*, Variant& Params) { return DateTimeToStr(FloatArg(Params, 0)); }
// The numeric form, not the words.
Variant TMethods::Call_BoolToStr(TObject*, Variant& Params) { return BoolToStr(BoolArg(Params, 0)); }
Variant TMethods::Call_VarToStr(TObject*, Variant& Params) { return VarToStr(Arg(Params, 0)); }
void TMethods::Direct_FloatToStr(std::span<const Variant* const> Args, Variant& Result) {
  Result = Variant(Args[0]->toString());
}
void TMethods::Direct_BoolToStr(std::span<const Variant* const> Args, Variant& Result) {
  Result = BoolToStr(Args[0]->toBool());
}
void TMethods::Direct_VarToStr(std::span<const Variant* const> Args, Variant& Result) {
  Result = Variant(VarToStr(*Args[0]));
}
Variant TMethods::Call_StrToInt(TObject*, Variant& Params) { return StrToInt(TextArg(Params, 0)); }
void TMethods::Direct_StrToInt(std::span<const Variant* const> Args, Variant& Result) {
  const Variant& text = *Args[0];
  if (text.isString()) Result = Variant(StrToInt(Variant::Heap::TextOf(text)));
  else Result = Variant(StrToInt(text.toString()));
}
void TMethods::Bytes_StrToInt(std::string_view Text, Variant& Result) { Result = Variant(StrToInt(Text)); }
Variant TMethods::Call_StrToInt64(TObject*, Variant& Params) { return static_cast<long long>(Int64Arg(Params, 0)); }

namespace {

// Either "," or "." may separate the decimals: the last one found stands for
// the current decimal separator. The text is copied only when that changes it.
double strToFloat(std::string_view Text) {
  const TFormatSettings& settings = FormatSettings();
  const char separator = settings.DecimalSeparator;
  const std::size_t last = Text.find_last_of(",.");
  if (last == std::string_view::npos || Text[last] == separator) return StrToFloat(Text, settings);
  std::string text(Text);
  text[last] = separator;
  return StrToFloat(text, settings);
}

}  // namespace

Variant TMethods::Call_StrToFloat(TObject*, Variant& Params) { return strToFloat(TextArg(Params, 0)); }
void TMethods::Direct_StrToFloat(std::span<const Variant* const> Args, Variant& Result) {
  std::string holder;
  Result = Variant(strToFloat(TextOf(*Args[0], holder)));
}
void TMethods::Bytes_StrToFloat(std::string_view Text, Variant& Result) { Result = Variant(strToFloat(Text)); }

Variant TMethods::Call_StrToDate(TObject*, Variant& Params) {
  return DateResult(StrToDate(TextArg(Params, 0), SettingsArg(Params)));
}
Variant TMethods::Call_StrToTime(TObject*, Variant& Params) {
  return DateResult(StrToTime(TextArg(Params, 0), SettingsArg(Params)));
}
Variant TMethods::Call_StrToDateTime(TObject*, Variant& Params) {
  return DateResult(StrToDateTime(TextArg(Params, 0), SettingsArg(Params)));
}
Variant TMethods::Call_StrToBool(TObject*, Variant& Params) { return StrToBool(TextArg(Params, 0)); }
// A text is read exactly, never through a double; "," or "." may separate
// the decimals as with StrToFloat. A text that is no currency or lies outside
// its range is a conversion error naming it.
Variant TMethods::Call_StrToCurr(TObject*, Variant& Params) {
  const Variant& value = Arg(Params, 0);
  if (!value.isString()) return Variant::ofCurrency(value.toCurrency());
  std::string text = value.rawString();
  const std::size_t last = text.find_last_of(",.");
  if (last != std::string::npos) text[last] = FormatSettings().DecimalSeparator;
  return Variant::ofCurrency(StrToCurr(text));
}
Variant TMethods::Call_CurrToStr(TObject*, Variant& Params) { return CurrToStr(Arg(Params, 0).toCurrency()); }
Variant TMethods::Call_FormatDateTime(TObject*, Variant& Params) {
  return FormatDateTime(TextArg(Params, 0), FloatArg(Params, 1));
}
void TMethods::Direct_FormatDateTime(std::span<const Variant* const> Args, Variant& Result) {
  std::string holder;
  Result = Variant(FormatDateTime(TextOf(*Args[0], holder), Args[1]->toDouble()));
}
static_assert(TTextRoom::kNoRoom == TDirectNative::kNotSpelled, "a text without room is a call not spelled");

// A short date text (a time stamp in a line) goes straight into a text sum;
// other values, and a picture that raises, take the usual way.
std::size_t TMethods::Spell_FormatDateTime(std::span<const Variant* const> Args, char* Into) {
  if (!Args[0]->isString() || !Args[1]->isNumeric()) return TDirectNative::kNotSpelled;
  try {
    return FormatDateTimeInto(Variant::Heap::TextOf(*Args[0]), Args[1]->toDouble(), Into, TDirectNative::kSpellRoom);
  } catch (const Exception&) {
    return TDirectNative::kNotSpelled;
  }
}
Variant TMethods::Call_FormatFloat(TObject*, Variant& Params) {
  return FormatFloat(TextArg(Params, 0), FloatArg(Params, 1));
}
void TMethods::Direct_FormatFloat(std::span<const Variant* const> Args, Variant& Result) {
  std::string holder;
  Result = Variant(FormatFloat(TextOf(*Args[0], holder), Args[1]->toDouble()));
}
std::size_t TMethods::Spell_FormatFloat(std::span<const Variant* const> Args, char* Into) {
  if (!Args[0]->isString() || !Args[1]->isNumeric()) return TDirectNative::kNotSpelled;
  return FormatFloatInto(Variant::Heap::TextOf(*Args[0]), Args[1]->toDouble(), Into, TDirectNative::kSpellRoom);
}
Variant TMethods::Call_FormatMaskText(TObject*, Variant& Params) {
  return FormatMaskText(TextArg(Params, 0), TextArg(Params, 1));
}

namespace {

Variant ordOf(const Variant& value) {
  switch (value.type()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varError: return static_cast<std::int32_t>(value.rawInt());
    case varInt64:
    case varQWord: return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.rawInt()));
    case varBoolean: return value.rawInt() != 0 ? 1 : 0;
    case varOleStr:
    case varString:
    case varUString: {
      const std::string& text = value.rawString();
      if (text.empty()) return 0;
      // Text that is not UTF-8 is taken as bytes already.
      const std::string bytes = UTF8IsValid(text) ? UTF8ToAnsiCP(text) : text;
      return bytes.empty() ? 0 : static_cast<int>(static_cast<unsigned char>(bytes[0]));
    }
    default: throw EVarOrd(Format("Invalid OrdVar type %d.", {static_cast<std::int32_t>(value.type())}));
  }
}

}  // namespace

Variant TMethods::Call_Ord(TObject*, Variant& Params) { return ordOf(Arg(Params, 0)); }
// A text that starts with an ASCII character is that character's code in
// every code page, read without a conversion.
void TMethods::Direct_Ord(std::span<const Variant* const> Args, Variant& Result) {
  const Variant& value = *Args[0];
  if (value.isString())
    if (const std::string& text = Variant::Heap::TextOf(value);
        !text.empty() && static_cast<unsigned char>(text[0]) < 0x80) {
      Result = Variant(static_cast<std::int32_t>(text[0]));
      return;
    }
  Result = ordOf(value);
}

Variant TMethods::Call_Chr(TObject*, Variant& Params) {
  return AnsiCPToUTF8(std::string(1, static_cast<char>(Int64Arg(Params, 0) & 0xFF)));
}
// The shared text of its character, made once.
void TMethods::Direct_Chr(std::span<const Variant* const> Args, Variant& Result) {
  Result = CharacterText(AnsiCPToUTF8(std::string(1, static_cast<char>(Args[0]->toInt64() & 0xFF))));
}
Variant TMethods::Call_MD5String(TObject*, Variant& Params) { return MD5String(TextArg(Params, 0)); }

// Wide text is held as UTF-8 too; only the value kind differs.
Variant TMethods::Call_UTF8Decode(TObject*, Variant& Params) { return Variant::ofOleStr(TextArg(Params, 0)); }
Variant TMethods::Call_UTF8Encode(TObject*, Variant& Params) { return TextArg(Params, 0); }
Variant TMethods::Call_AnsiToUTF8(TObject*, Variant& Params) { return AnsiCPToUTF8(TextArg(Params, 0)); }
Variant TMethods::Call_UTF8ToAnsi(TObject*, Variant& Params) { return UTF8ToAnsiCP(TextArg(Params, 0)); }
Variant TMethods::Call_DOSCPToUTF8(TObject*, Variant& Params) { return DOSCPToUTF8(TextArg(Params, 0)); }
Variant TMethods::Call_UTF8ToDOSCP(TObject*, Variant& Params) { return UTF8ToDOSCP(TextArg(Params, 0)); }
Variant TMethods::Call_UTF8ToUCS2BE(TObject*, Variant& Params) { return UCS2Bytes(TextArg(Params, 0), true); }
Variant TMethods::Call_UTF8ToUCS2LE(TObject*, Variant& Params) { return UCS2Bytes(TextArg(Params, 0), false); }
Variant TMethods::Call_UCS2BEToUTF8(TObject*, Variant& Params) { return UCS2ToUTF8(TextArg(Params, 0), true); }
Variant TMethods::Call_UCS2LEToUTF8(TObject*, Variant& Params) { return UCS2ToUTF8(TextArg(Params, 0), false); }
