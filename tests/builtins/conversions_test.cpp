/*
 * Checks the conversion routines of the core table: numbers, currency, dates, characters, code
 * pages and formatted text. Each test calls a routine by its declared name through CallRoutine and
 * looks at the value, the Variant type or the exception that comes back. Format settings and the
 * selected code pages are global, so the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "builtins/core_routines.h"
#include "platform/classes/format_set.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/core_shared.h"
#include "tests/builtins/call_routine.h"

namespace {

// For routines with one argument. The list becomes a temporary vector, so anything written back to
// the argument is lost.
Variant Call1(const std::string& Name, Variant Value) { return CallRoutine(Name, {std::move(Value)}); }

TEST(Conversions, NumbersAndBooleansToText) {
  EXPECT_EQ(Call1("IntToStr", Variant(-7)).toString(), "-7");
  EXPECT_EQ(Call1("IntToStr", Variant("not a number")).toString(), "not a number");  // read as text
  EXPECT_EQ(Call1("IntToStr", Variant(0)).toString(), "0");
  // The lowest 64-bit value has no positive counterpart, so a conversion that negates first would
  // go wrong here.
  EXPECT_EQ(Call1("IntToStr", Variant(static_cast<long long>(INT64_MIN))).toString(), "-9223372036854775808");
  EXPECT_EQ(Call1("IntToStr", Variant::ofInt(varWord, 65535)).toString(), "65535");
  EXPECT_EQ(Call1("IntToStr", Variant(2.5)).toString(), "2.5");
  EXPECT_EQ(Call1("BoolToStr", Variant(true)).toString(), "-1");
  EXPECT_EQ(Call1("BoolToStr", Variant(false)).toString(), "0");
  EXPECT_EQ(Call1("VarToStr", Variant::null()).toString(), "");
  // ofCurrency takes ten-thousandths: 12345 stands for 1.2345.
  EXPECT_EQ(Call1("CurrToStr", Variant::ofCurrency(12345)).toString(), "1.2345");
}

TEST(Conversions, TextToNumbers) {
  // A leading space is accepted, while the trailing letter in the next check is an error.
  EXPECT_EQ(Call1("StrToInt", Variant(" 12")).type(), varInteger);
  EXPECT_THROW(Call1("StrToInt", Variant("12x")), EConvertError);
  EXPECT_EQ(Call1("StrToInt64", Variant("9000000000")).toInt64(), 9000000000LL);
  // The exception class differs from the one StrToInt raises for bad text, and a handler written
  // for one may not catch the other.
  EXPECT_THROW(Call1("StrToInt64", Variant("x")), EVariantError);
  // Comma and point both count as the decimal separator, but text that holds both, as in 1,234.56,
  // is refused.
  EXPECT_EQ(Call1("StrToFloat", Variant("2,5")).toDouble(), 2.5);
  EXPECT_EQ(Call1("StrToFloat", Variant("2.5")).toDouble(), 2.5);
  EXPECT_THROW(Call1("StrToFloat", Variant("1,234.56")), EConvertError);
  EXPECT_EQ(Call1("StrToCurr", Variant("1.5")).type(), varCurrency);
  // Ten-thousandths exactly over the whole range, never through a double.
  EXPECT_EQ(Call1("StrToCurr", Variant("12345678901234.5678")).toCurrency(), 123456789012345678LL);
  // The two ends of the currency range: the 64-bit limits divided by 10000. The positive end is
  // one ten-thousandth smaller, so the same digits without the minus sign must raise an error.
  EXPECT_EQ(Call1("StrToCurr", Variant("-922337203685477.5808")).toCurrency(), INT64_MIN);
  EXPECT_EQ(Call1("StrToCurr", Variant("922337203685477,5807")).toCurrency(), INT64_MAX);
  EXPECT_THROW(Call1("StrToCurr", Variant("922337203685477.5808")), EConvertError);
  EXPECT_EQ(Call1("CurrToStr", Variant("-922337203685477.5808")).toString(), CurrToStr(INT64_MIN));
  EXPECT_TRUE(Call1("StrToBool", Variant("true")).toBool());
  EXPECT_THROW(Call1("StrToBool", Variant("maybe")), EConvertError);
}

TEST(Conversions, DatesWithAndWithoutFormatSettings) {
  TFormatSet german;
  german.Settings.DateSeparator = '.';
  german.Settings.ShortDateFormat = "dd.mm.yyyy";
  // A format set travels as an integer reference taken from LiveObjects, so the object has to stay
  // alive during the calls that use it.
  const Variant ref = Variant(static_cast<long long>(LiveObjects::RefOf(&german)));
  const double expected = EncodeDate(2024, 2, 29);
  EXPECT_EQ(CallRoutine("StrToDate", {Variant("29.02.2024"), ref}).toDouble(), expected);
  EXPECT_EQ(CallRoutine("СтрокуВДату", {Variant("29.02.2024"), ref}).type(), varDate);
  // The text fits the format, but February has no day 31, so the date itself is what fails.
  EXPECT_THROW(CallRoutine("StrToDate", {Variant("31.02.2024"), ref}), EConvertError);
  // nil selects the current settings.
  const std::string current = DateToStr(expected);
  EXPECT_EQ(CallRoutine("StrToDate", {Variant(current), Variant(0)}).toDouble(), expected);
  // The Russian twin of StrToTime has no format parameter: its second element
  // is the result type's name, not a format set.
  EXPECT_NEAR(CallRoutine("СтрокуВоВремя", {Variant("10:30:00")}).toDouble(), 10.5 / 24, 1e-9);
  // Reading and writing agree: the text made from the date above comes out of the routine as well.
  EXPECT_EQ(CallRoutine("DateToStr", {Variant::ofDate(expected)}).toString(), current);
}

// The current settings as LumoRun sets them at start: comma decimals and
// day.month.year dates. Conversions without a format set follow them; a format
// set keeps its own.
TEST(Conversions, CurrentSettingsWithRussianConventions) {
  // A copy of the global settings, written back at the end of the test. The EXPECT checks carry on
  // after a failure, so a failed one still reaches that line.
  const TFormatSettings saved = FormatSettings();
  TFormatSet iso;
  iso.Settings.DateSeparator = '-';
  iso.Settings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings().DecimalSeparator = ',';
  FormatSettings().ThousandSeparator = ' ';
  FormatSettings().DateSeparator = '.';
  FormatSettings().ShortDateFormat = "dd.mm.yyyy";
  // The time part shows that DateToStr drops it and DateTimeToStr writes it, seconds included.
  const Variant day = Variant::ofDate(EncodeDate(2024, 2, 29) + EncodeTime(9, 5, 0, 0));
  EXPECT_EQ(Call1("FloatToStr", Variant(2.5)).toString(), "2,5");
  // The point is still read although the current decimal separator is now a comma.
  EXPECT_EQ(Call1("StrToFloat", Variant("2.5")).toDouble(), 2.5);
  EXPECT_EQ(Call1("StrToFloat", Variant("2,5")).toDouble(), 2.5);
  // The thousand separator is written by FormatFloat below but not accepted when reading.
  EXPECT_THROW(Call1("StrToFloat", Variant("1 234,5")), EConvertError);
  EXPECT_EQ(Call1("CurrToStr", Variant::ofCurrency(35000)).toString(), "3,5");
  EXPECT_EQ(CallRoutine("FormatFloat", {Variant("#,##0.00"), Variant(1234.5)}).toString(), "1 234,50");
  EXPECT_EQ(Call1("DateToStr", day).toString(), "29.02.2024");
  EXPECT_EQ(Call1("DateTimeToStr", day).toString(), "29.02.2024 09:05:00");
  EXPECT_EQ(CallRoutine("StrToDate", {Variant("29.02.2024"), Variant(0)}).toDouble(), EncodeDate(2024, 2, 29));
  const Variant ref(static_cast<long long>(LiveObjects::RefOf(&iso)));
  // The current settings are day.month.year at this point, so this text can only be read through
  // the format set; the next check is the reverse case.
  EXPECT_EQ(CallRoutine("StrToDateTime", {Variant("2024-02-29 09:05"), ref}).toDouble(), day.toDouble());
  EXPECT_THROW(CallRoutine("StrToDate", {Variant("29.02.2024"), ref}), EConvertError);
  FormatSettings() = saved;
}

TEST(Conversions, OrdAndChrThroughTheAnsiCodePage) {
  // Ord answers the character's byte in the selected ANSI code page, not its Unicode number: 223
  // is this letter in Windows-1251, where Unicode has 1071.
  EXPECT_EQ(Call1("Ord", Variant("Я")).toInt32(), 223);
  EXPECT_EQ(Call1("Ord", Variant("")).toInt32(), 0);
  EXPECT_EQ(Call1("Ord", Variant(true)).toInt32(), 1);
  // Only the low 32 bits remain: 0x100000005 is 2^32 + 5 and gives 5.
  EXPECT_EQ(Call1("Ord", Variant(0x100000005LL)).toInt32(), 5);
  // Caught by hand because the message is checked too; type 5 in it is the Variant type code of a
  // double.
  try {
    Call1("Ord", Variant(1.5));
    ADD_FAILURE() << "no exception";
  } catch (const EVarOrd& e) {
    EXPECT_EQ(e.Message, "Invalid OrdVar type 5.");
  }
  EXPECT_EQ(Call1("Chr", Variant(223)).toString(), "Я");
  // Chr keeps the low byte: 321 - 256 = 65, the letter A.
  EXPECT_EQ(Call1("Chr", Variant(321)).toString(), "A");
}

TEST(Conversions, CodePagesAndUCS2) {
  // Two letters of two UTF-8 bytes each become one byte each in Windows-1251.
  EXPECT_EQ(Call1("UTF8ToAnsi", Variant("Жё")).toString(), "\xC6\xB8");
  EXPECT_EQ(Call1("AnsiToUTF8", Variant("\xC6\xB8")).toString(), "Жё");
  EXPECT_EQ(Call1("UTF8ToDOSCP", Variant("Ж")).toString(), "\x86");
  EXPECT_EQ(Call1("DOSCPToUTF8", Variant("\x86")).toString(), "Ж");
  // The length 4 is given because the text contains a zero byte, which would otherwise end it. The
  // literal is split after \x00 since A is a hexadecimal digit and would be taken into the escape.
  EXPECT_EQ(Call1("UTF8ToUCS2BE", Variant("Aж")).toString(), std::string("\x00"
                                                                         "A"
                                                                         "\x04\x36",
                                                                         4));
  EXPECT_EQ(Call1("UTF8ToUCS2LE", Variant("Aж")).toString(), std::string("A\x00\x36\x04", 4));
  // Five bytes go in, and the odd last one, which is half a unit, is dropped.
  EXPECT_EQ(Call1("UCS2BEToUTF8", Variant(std::string("\x00"
                                                      "A"
                                                      "\x04\x36"
                                                      "x",
                                                      5)))
                .toString(),
            "Aж");
  EXPECT_EQ(Call1("UCS2LEToUTF8", Variant(std::string("A\x00\x36\x04", 4))).toString(), "Aж");
  EXPECT_EQ(Call1("UTF8Decode", Variant("ж")).type(), varOleStr);
  EXPECT_EQ(Call1("MD5String", Variant("abc")).toString(), "900150983cd24fb0d6963f7d28e17f72");
}

// Another selection of code pages changes every routine that goes through
// them at the moment of the call.
TEST(Conversions, SelectedCodePagesApplyAtTheCall) {
  // These selections are global. The checks use characters that Windows-1252 and DOS 850 have and
  // the Cyrillic pages lack, so a page remembered from earlier would show.
  SelectedAnsiFunction = af1252;
  SelectedDosFunction = df850;
  EXPECT_EQ(Call1("UTF8ToAnsi", Variant("é")).toString(), "\xE9");
  EXPECT_EQ(Call1("AnsiToUTF8", Variant("\xE9")).toString(), "é");
  EXPECT_EQ(Call1("UTF8ToDOSCP", Variant("é")).toString(), "\x82");
  EXPECT_EQ(Call1("DOSCPToUTF8", Variant("\x82")).toString(), "é");
  EXPECT_EQ(Call1("Ord", Variant("é")).toInt32(), 233);
  EXPECT_EQ(Call1("Chr", Variant(233)).toString(), "é");
  EXPECT_EQ(Call1("NameCase", Variant("élise dupont")).toString(), "Élise Dupont");
  // Puts back the Cyrillic pages that the other tests here count on. The last check proves the
  // switch: byte 233 is a different letter now.
  SelectedAnsiFunction = af1251;
  SelectedDosFunction = df866;
  EXPECT_EQ(Call1("Chr", Variant(233)).toString(), "й");
}

TEST(Conversions, Formatting) {
  // Only the length is checked: 2.345 has no exact binary form, so its last digit may round either
  // way.
  EXPECT_EQ(CallRoutine("FormatFloat", {Variant("0.00"), Variant(2.345)}).toString().size(), 4u);
  EXPECT_EQ(
      CallRoutine("FormatDateTime", {Variant("yyyy-mm-dd"), Variant::ofDate(EncodeDate(2025, 1, 31))}).toString(),
      "2025-01-31");
  // The input has digits only; the dash in the result comes from the mask.
  EXPECT_EQ(CallRoutine("FormatMaskText", {Variant("000-000;0;_"), Variant("123456")}).toString(), "123-456");
}

}  // namespace
