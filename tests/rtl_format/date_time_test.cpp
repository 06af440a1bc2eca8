// Date and time texts. Expected texts are the platform's own output for the same
// calls (a small fpc program), with its default settings: "d/m/y" dates with "-".
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/rtl/date_time.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/text_room.h"
#include "tests/rtl_format/error_text.h"

namespace {

// A date is a whole number of days and a time is a fraction of a day, so they add up to one value.
// Day, month, minute and second have one digit, which tells padded tokens from unpadded ones, and
// hour 14 tells the 24-hour clock from the 12-hour one.
const TDateTime kSample = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);

// A fixed picture with every field down to the millisecond, so an expected text shows stray parts
// that a shorter form would hide. It uses "nn" for minutes, because "mm" can also mean the month.
std::string Stamp(TDateTime v) { return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v); }

TEST(DateTexts, DefaultsOfTheSettings) {
  EXPECT_EQ(DateToStr(kSample), "5-3-24");
  EXPECT_EQ(TimeToStr(kSample), "14:07:09");
  EXPECT_EQ(DateTimeToStr(kSample), "5-3-24 14:07:09");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "5-3-24");  // midnight leaves the time out
  // A time alone has day number 0, which is 30-12-1899, and that date is written because only a
  // midnight time is left out.
  EXPECT_EQ(DateTimeToStr(EncodeTime(1, 2, 3, 0)), "30-12-99 01:02:03");
  EXPECT_EQ(DateToStr(0), "30-12-99");
}

struct FormatCase {
  const char* picture;
  const char* text;
};

// "m" means minutes when an hour token came before it and no plain blank lies between: "hh-mm"
// gives 14-07, but "hh mm" gives 14 03. A tab or a quoted blank does not break the link, and a
// following "ss" does not create one, so "mm:ss" starts with the month.
TEST(FormatDateTime, Tokens) {
  // An am/pm token switches the hours to 12-hour form even when it stands after or before them,
  // but not the time inside "c". An empty picture acts as "c", "/" is replaced by the date
  // separator, and unquoted letters that are no token come out in upper case.
  const FormatCase cases[] = {
      {"d dd ddd dddd m mm mmm mmmm yy yyyy", "5 05 Tue Tuesday 3 03 Mar March 24 2024"},
      {"h hh n nn s ss z zzz", "14 14 7 07 9 09 45 045"},
      {"c", "5-3-24 14:07:09"},
      {"t|tt", "14:07|14:07:09"},
      {"ddddd|dddddd", "5-3-24|05 March 2024"},
      {"hh:nn am/pm", "02:07 pm"},
      {"hh:nn AM/PM", "02:07 PM"},
      {"h:nn a/p", "2:07 p"},
      {"h:nn A/P", "2:07 P"},
      {"h:nn ampm", "2:07 PM"},
      {"hh:nn aM/pM", "02:07 pM"},
      {"am/pmhh", "pm02"},
      {"c am/pm", "5-3-24 14:07:09 pm"},
      {"yyyy/mm/dd", "2024-03-05"},
      {"\"quoted\" 'single' dd", "quoted single 05"},
      {"y yyy yyyyy", "24 2024 2024"},
      {"mmmmm", "March"},
      {"ddddddd", "05 March 2024"},
      {"hhh nnn sss zz", "14 07 09 045"},
      {"zzzzz", "045"},
      {"h:m", "14:7"},
      {"hh-mm", "14-07"},
      {"hh mm", "14 03"},
      {"h\tmm", "14\t07"},
      {"hh\" \"mm", "14 07"},
      {"hxmm", "14X07"},
      {"hh d mm", "14 5 03"},
      {"mm:ss", "03:09"},
      {"[h]", "[14]"},
      {"x q w", "X Q W"},
      {"", "5-3-24 14:07:09"},
      {"H M D Y", "14 3 5 24"},
      {"Mmm MMM", "Mar Mar"},
      {"d \"unterminated", "5 unterminated"},
      {"ff", "5-3-24 14:07:09"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDateTime(c.picture, kSample), c.text) << c.picture;
    // The same text written into a caller's room.
    char room[64];
    const std::size_t size = FormatDateTimeInto(c.picture, kSample, room, sizeof room);
    // kNoRoom is a marker and not a length, so it must not reach string_view. Replaced by 0 it
    // gives an empty text, which no row expects, and the row fails.
    EXPECT_EQ(std::string_view(room, size == TTextRoom::kNoRoom ? 0 : size), c.text) << c.picture;
  }
  // A room too small for the text says so.
  char room[19];
  // The text has exactly 19 characters and fills the room, so no terminating zero is counted or
  // needed. The caller has to use the returned size.
  EXPECT_EQ(FormatDateTimeInto("yyyy-mm-dd hh:nn:ss", kSample, room, 19), 19u);
  EXPECT_EQ(std::string_view(room, 19), "2024-03-05 14:07:09");
  // "Tuesday 5 March 2024" has 20 characters, one more than the room.
  EXPECT_EQ(FormatDateTimeInto("dddd d mmmm yyyy", kSample, room, 19), TTextRoom::kNoRoom);
}

TEST(FormatDateTime, EdgesOfTheValue) {
  // Hours 0 and 12 are both written as 12 on the 12-hour clock, and only the marker tells them
  // apart.
  EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeTime(0, 5, 0, 0)), "12:05 am");
  EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeTime(12, 5, 0, 0)), "12:05 pm");
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "5-3-24");
  EXPECT_EQ(FormatDateTime("c", 0.25), "30-12-99 06:00:00");
  EXPECT_EQ(FormatDateTime("yy", EncodeDate(5, 1, 1)), "05");
  EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(5, 1, 1)), "0005");
  // In a negative value the sign belongs to the days alone: -1 is 29-12-1899, and the .25 still
  // counts forward from midnight to 06:00.
  EXPECT_EQ(FormatDateTime("d/m/y hh:nn:ss", -1.25), "29-12-99 06:00:00");     // before 1899-12-30
  // The value is about 0.09 ms short of day 3. Rounding gives 24:00, which has to carry into the
  // date, so 1-1-1900 becomes 2-1-1900.
  EXPECT_EQ(FormatDateTime("d/m/yyyy hh:nn", 2.999999999), "2-1-1900 00:00");  // rounds to the ms
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", 2958465), "31-12-9999");
  EXPECT_EQ(FormatDateTime("z", EncodeTime(0, 0, 0, 999)), "999");
  // An "a" has to begin a complete marker such as "am/pm", "a/p" or "ampm". Other unknown letters
  // are copied, but a partial marker raises.
  for (const char* bad : {"ab", "a", "am", "a/"}) {
    EXPECT_EQ(ErrorText([&] { FormatDateTime(bad, kSample); }), "Illegal character in format string") << bad;
  }
}

TEST(FormatDateTime, OtherSettings) {
  // A settings object of its own, passed with each call, so the current settings stay unchanged
  // and need no restoring.
  TFormatSettings fs;
  fs.ShortDateFormat = "dd.mm.yyyy";
  fs.LongDateFormat = "dd.mm.yyyy";
  fs.DateSeparator = '.';
  EXPECT_EQ(DateToStr(kSample, fs), "05.03.2024");
  EXPECT_EQ(DateTimeToStr(kSample, fs), "05.03.2024 14:07:09");
  // "/" in a picture stands for the date separator of the settings, here ".".
  EXPECT_EQ(FormatDateTime("dd/mm/yy", kSample, fs), "05.03.24");
  // The same picture again: each call writes with its own settings.
  EXPECT_EQ(FormatDateTime("dd/mm/yy", kSample), "05-03-24");
  fs.TimeAMString = "дп";
  fs.TimePMString = "пп";
  // "ampm" takes its words from the settings, and these are longer than two bytes in UTF-8.
  EXPECT_EQ(FormatDateTime("h ampm", EncodeTime(15, 0, 0, 0), fs), "3 пп");
  // "am/pm" writes the picture's own letters, whatever the settings say.
  EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(15, 0, 0, 0), fs), "3 pm");
  TFormatSettings twelve;
  twelve.LongTimeFormat = "hh:nn:ss am/pm";
  EXPECT_EQ(TimeToStr(EncodeTime(15, 0, 0, 0), twelve), "03:00:00 pm");
  // A settings format that names itself ends instead of looping.
  TFormatSettings looping;
  // "ddddd" stands for ShortDateFormat, so this format would expand into itself without end.
  looping.ShortDateFormat = "ddddd";
  EXPECT_EQ(DateToStr(kSample, looping), "");
}

TEST(Calendar, EncodeDecodeAndHelpers) {
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  // One millisecond is about 1.16e-8 of a day, so the tolerance is far finer than the smallest
  // step a time can take.
  EXPECT_NEAR(EncodeTime(23, 59, 59, 999), 0.999999988425926, 1e-15);
  int y, m, d, h, n, s, ms;
  DecodeDate(kSample, y, m, d);
  // 45 ms has no exact binary fraction of a day, so decoding has to round to the nearest
  // millisecond; cutting off could give 44.
  DecodeTime(kSample, h, n, s, ms);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{2024, 3, 5, 14, 7, 9, 45}));
  DecodeDate(EncodeDate(2000, 2, 29), y, m, d);
  EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{2000, 2, 29}));
  DecodeDate(EncodeDate(1, 1, 1), y, m, d);
  EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{1, 1, 1}));
  // Days count from 1 for Sunday, so 3 is Tuesday.
  EXPECT_EQ(DayOfWeek(kSample), 3);
  EXPECT_EQ(DayOfWeek(0), 7);
  // Day 0 is a Saturday and the day before it a Friday. C++ % gives a negative remainder for
  // negative day numbers, which has to be brought back into 1 to 7.
  EXPECT_EQ(DayOfWeek(-1), 6);
  EXPECT_TRUE(IsLeapYear(2000));
  // A century year is a leap year only when 400 divides it, which 1900 fails and 2000 passes.
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_EQ(DaysInMonth(EncodeDate(2024, 2, 1)), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
  // 31 January has no counterpart in February, so the day is cut to the last one of the target
  // month instead of running over into March.
  EXPECT_EQ(DateToStr(IncMonth(EncodeDate(2024, 1, 31))), "29-2-24");
  EXPECT_EQ(DateToStr(IncMonth(EncodeDate(2024, 3, 31), -1)), "29-2-24");
  EXPECT_EQ(DateToStr(IncMonth(EncodeDate(2024, 1, 15), 14)), "15-3-25");
  // Going back 13 months from January 2024 crosses two year boundaries: 12 months lead to January
  // 2023 and one more to December 2022.
  EXPECT_EQ(DateToStr(IncMonth(EncodeDate(2024, 1, 15), -13)), "15-12-22");
  EXPECT_EQ(DateTimeToStr(IncMonth(kSample, 1)), "5-4-24 14:07:09");
}

TEST(Calendar, InvalidFieldsRaise) {
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[] { EncodeDate(2023, 2, 29); }, "2023-2-29 is not a valid date specification"},
      {[] { EncodeDate(0, 1, 1); }, "0-1-1 is not a valid date specification"},
      {[] { EncodeTime(24, 0, 0, 0); }, "24:0:0.0 is not a valid time specification"},
      {[] { EncodeTime(1, 60, 0, 0); }, "1:60:0.0 is not a valid time specification"},
  };
  // ErrorText gives the message as text, in which the refused fields stand unpadded and in the
  // order of the arguments.
  for (const auto& [call, message] : cases) {
    EXPECT_EQ(ErrorText(call), message);
  }
}

TEST(Calendar, UnixTime) {
  // (45356 - 25569) days * 86400 + 50829 seconds of the day = 1709647629. The 45 ms are dropped.
  EXPECT_EQ(DateTimeToUnix(kSample), 1709647629);
  EXPECT_EQ(DateTimeToStr(UnixToDateTime(0)), "1-1-70");
  EXPECT_EQ(DateTimeToStr(UnixToDateTime(1700000000)), "14-11-23 22:13:20");
  // Day -1 at 06:00 is (-1 - 25569) * 86400 + 21600 = -2209226400. Multiplying the plain value
  // -1.25 would miss this, since its fraction counts forward.
  EXPECT_EQ(DateTimeToUnix(-1.25), -2209226400);
  // Half a second before the epoch gives -1 and not 0: a partial second is rounded toward the
  // past, also below zero.
  EXPECT_EQ(DateTimeToUnix(EncodeDate(1969, 12, 31) + EncodeTime(23, 59, 59, 500)), -1);
  EXPECT_EQ(Stamp(UnixToDateTime(-1)), "1969-12-31 23:59:59.000");
}

TEST(Calendar, ClockIsToday) {
  const TDateTime now = Now();
  EXPECT_EQ(Date(), std::trunc(now));
  EXPECT_GE(Time(), 0);
  EXPECT_LT(Time(), 1);
}

// Reads one text with TryStrToDate, TryStrToTime and TryStrToDateTime; "fail"
// where the reader refuses it. "NOW-mm-dd" stands for a date in the current year.
struct ReadCase {
  const char* text;
  const char* date;
  const char* time;
  // Accepts a date, a time, or a date followed by a time, so a text that one of the two narrower
  // readers takes is expected here with the same value.
  const char* dateTime;
};

// A pointer to a function carries no default arguments, so the settings have to be passed here
// even where a direct call could leave them out.
std::string Read(bool (*reader)(std::string_view, TDateTime&, const TFormatSettings&), const char* text,
                 const TFormatSettings& fs) {
  TDateTime v;
  // v has no value before the reader succeeds, so it must not be looked at after a refusal.
  if (!reader(text, v, fs)) return "fail";
  std::string s = Stamp(v);
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  // Stamp starts with the four-digit year. Replacing the current one lets a row without a year
  // hold in whichever year the test runs.
  if (s.compare(0, 4, std::to_string(y)) == 0) s.replace(0, 4, "NOW");
  return s;
}

// Each text goes to all three readers, so the table also fixes which reader must refuse it:
// "14:07" is no date, and a date with a time is refused by both narrower readers.
void CheckReads(const std::vector<ReadCase>& cases, const TFormatSettings& fs) {
  for (const auto& c : cases) {
    EXPECT_EQ(Read(TryStrToDate, c.text, fs), c.date) << c.text;
    EXPECT_EQ(Read(TryStrToTime, c.text, fs), c.time) << c.text;
    EXPECT_EQ(Read(TryStrToDateTime, c.text, fs), c.dateTime) << c.text;
  }
}

// Fields are taken in the order of the short date format and are never swapped to make them fit,
// so "2024-3-5" fails with 2024 as the day. One or two year digits are put into a century, while
// three are taken as they stand: "5-3-24" is 2024 but "5-3-024" is the year 24.
TEST(ReadDates, DefaultSettings) {
  const char* f = "fail";
  CheckReads({{"5-3-2024", "2024-03-05 00:00:00.000", f, "2024-03-05 00:00:00.000"},
              {"5/3/2024", f, f, f},
              {"5-3-24", "2024-03-05 00:00:00.000", f, "2024-03-05 00:00:00.000"},
              {"5-3", "NOW-03-05 00:00:00.000", f, "NOW-03-05 00:00:00.000"},
              {"5.3.2024", f, f, f},
              {"05-03-2024 14:07", f, f, "2024-03-05 14:07:00.000"},
              {"14:07", f, "1899-12-30 14:07:00.000", "1899-12-30 14:07:00.000"},
              {"14:07:09.045", f, "1899-12-30 14:07:09.045", "1899-12-30 14:07:09.045"},
              {"2:07 pm", f, "1899-12-30 14:07:00.000", "1899-12-30 14:07:00.000"},
              {"2:07PM", f, "1899-12-30 14:07:00.000", "1899-12-30 14:07:00.000"},
              {"2:07 am", f, "1899-12-30 02:07:00.000", "1899-12-30 02:07:00.000"},
              {" 5-3-2024 ", "2024-03-05 00:00:00.000", f, "2024-03-05 00:00:00.000"},
              {"31-2-2024", f, f, f},
              {"5-3-1", "2001-03-05 00:00:00.000", f, "2001-03-05 00:00:00.000"},
              {"25:00", f, f, f},
              {"14:7:9", f, "1899-12-30 14:07:09.000", "1899-12-30 14:07:09.000"},
              {"5-3-2024 25:00", f, f, f},
              {"2024-3-5", f, f, f},
              {"5-13-2024", f, f, f},
              {"", f, f, f},
              {"12:00 am", f, "1899-12-30 00:00:00.000", "1899-12-30 00:00:00.000"},
              {"12:00 pm", f, "1899-12-30 12:00:00.000", "1899-12-30 12:00:00.000"},
              {"5-3-2024  14:07", f, f, "2024-03-05 14:07:00.000"},
              {"14:07:09:45", f, f, f},
              {"5 - 3 - 2024", "2024-03-05 00:00:00.000", f, "2024-03-05 00:00:00.000"},
              {"5-3-100", "0100-03-05 00:00:00.000", f, "0100-03-05 00:00:00.000"},
              {"5-3-024", "0024-03-05 00:00:00.000", f, "0024-03-05 00:00:00.000"},
              {"5-3-00", "2000-03-05 00:00:00.000", f, "2000-03-05 00:00:00.000"},
              {"5-3-2024-1", f, f, f},
              {"0-3-2024", f, f, f},
              {"5--3", f, f, f},
              {"5-3-2024x", f, f, f},
              {"5-3-2024T14:07", f, f, f},
              {"5-3-10000", f, f, f},
              {"5-3-2024 14:07 x", f, f, f}},
             FormatSettings());
}

// The digits after "." count milliseconds and are no decimal fraction: "09.5" is 9 s and 5 ms, and
// four digits are refused. With a marker the hour has to be 1 to 12, the marker may come first,
// and a lone hour is enough.
TEST(ReadDates, Times) {
  const char* f = "fail";
  // A time alone is stored on day 0, so Stamp puts this date before it.
  auto t = [](const char* s) { return std::string("1899-12-30 ") + s; };
  const std::pair<const char*, std::string> cases[] = {
      {"2:07 PM", t("14:07:00.000")},
      {"2:07 p", f},
      {"2:07 a", f},
      {"14:07 am", f},
      {"0:07 am", f},
      {"12:07 am", t("00:07:00.000")},
      {"13:07 pm", f},
      {" 14:07 ", t("14:07:00.000")},
      {"14:07:09.5", t("14:07:09.005")},
      {"14:07:09.1234", f},
      {"14:07:60", f},
      {"14:60", f},
      {"-1:00", f},
      {"23:59:59.999", t("23:59:59.999")},
      {"2 pm", t("14:00:00.000")},
      {"pm 2:00", t("14:00:00.000")},
      {"14 : 07", t("14:07:00.000")},
      {"14:", f},
      {":07", f},
      {"24:00", f},
      {"14.07", f},
      {"2:07 Am", t("02:07:00.000")},
      {"2:07 xm", f},
      {"14", t("14:00:00.000")},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Read(TryStrToTime, text, FormatSettings()), expected) << text;
}

// One settings object is changed step by step, so each block also keeps what the blocks above it
// set.
TEST(ReadDates, OtherOrdersAndSeparators) {
  const char* f = "fail";
  TFormatSettings fs;
  fs.ShortDateFormat = "dd.mm.yyyy";
  fs.DateSeparator = '.';
  CheckReads({{"05.03.2024", "2024-03-05 00:00:00.000", f, "2024-03-05 00:00:00.000"},
              {"5.3.24", "2024-03-05 00:00:00.000", f, "2024-03-05 00:00:00.000"},
              {"05/03/2024", f, f, f},
              {"05.03.2024 14:07:09", f, f, "2024-03-05 14:07:09.000"},
              {"5.3.", "NOW-03-05 00:00:00.000", f, "NOW-03-05 00:00:00.000"},
              {"05.03.2024 2:07 pm", f, f, "2024-03-05 14:07:00.000"},
              {"05.03.2024 14:07 pm", f, f, f}},
             fs);
  fs.ShortDateFormat = "yyyy/mm/dd";
  fs.DateSeparator = '/';
  // With the year left out, the other two fields keep their order from the format: "3/5" is month
  // 3, day 5.
  CheckReads({{"2024/3/5", "2024-03-05 00:00:00.000", f, "2024-03-05 00:00:00.000"},
              {"24/3/5", "2024-03-05 00:00:00.000", f, "2024-03-05 00:00:00.000"},
              {"3/5", "NOW-03-05 00:00:00.000", f, "NOW-03-05 00:00:00.000"}},
             fs);
  fs.ShortDateFormat = "mm/dd/yyyy";
  CheckReads({{"3/5/2024", "2024-03-05 00:00:00.000", f, "2024-03-05 00:00:00.000"}, {"13/5/2024", f, f, f}}, fs);
  fs.ShortDateFormat = "dd-mm-yyyy";
  fs.DateSeparator = '-';
  // "." now separates times, so "14.07.09" is read as a time and refused as a date.
  fs.TimeSeparator = '.';
  CheckReads({{"14.07.09", f, "1899-12-30 14:07:09.000", "1899-12-30 14:07:09.000"},
              {"05-03-2024 14.07", f, f, "2024-03-05 14:07:00.000"}},
             fs);
  // Back to ":" because the next text uses it; the date settings no longer matter for a time.
  fs.TimeSeparator = ':';
  fs.TimePMString = "пп";
  EXPECT_EQ(Read(TryStrToTime, "3:00 пп", fs), "1899-12-30 15:00:00.000");
}

TEST(ReadDates, TwoDigitYearsFollowTheCenturyWindow) {
  int year, m, d;
  DecodeDate(Date(), year, m, d);
  // Taken before the loop, because the loop reuses the variable year for its results.
  const int pivot = year - 50;
  for (int yy : {0, 1, 49, 50, 75, 76, 99}) {
    // The window runs from the pivot to 99 years after it. In 2026 the pivot is 1976: 76 gives
    // 1976 and stays, while 75 gives 1975, lies below the pivot and moves to 2075.
    int expected = pivot / 100 * 100 + yy;
    if (expected < pivot) expected += 100;
    TDateTime v;
    // ASSERT rather than EXPECT, since v would be decoded without a value after a refusal.
    ASSERT_TRUE(TryStrToDate("1-1-" + std::to_string(yy), v)) << yy;
    DecodeDate(v, year, m, d);
    EXPECT_EQ(year, expected) << yy;
  }
}

// A text that cannot be split into date fields is quoted in the message, but a readable date that
// does not exist gives just "Invalid date". For a date with a time, only the half that failed is
// quoted: "5-3-2024 25:00" names "25:00".
TEST(ReadDates, RaisingFormsWordTheirErrors) {
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[] { StrToDate("xx"); }, "\"xx\" is not a valid date format"},
      {[] { StrToDate("32-3-2024"); }, "Invalid date"},
      {[] { StrToDate(""); }, "\"\" is not a valid date format"},
      {[] { StrToTime("xx"); }, "\"xx\" is not a valid time"},
      {[] { StrToTime("14:07:60"); }, "\"14:07:60\" is not a valid time"},
      {[] { StrToDateTime("xx"); }, "\"xx\" is not a valid date format"},
      {[] { StrToDateTime("5-3-2024 25:00"); }, "\"25:00\" is not a valid time"},
      {[] { StrToDateTime("32-3-2024 10:00"); }, "Invalid date"},
      {[] { StrToDateTime("xx 14:07"); }, "\"xx\" is not a valid date format"},
      {[] { StrToDateTime("5-3-2024 14:07 x"); }, "\"14:07 x\" is not a valid time"},
      {[] { StrToDateTime("14:07:60"); }, "\"14:07:60\" is not a valid time"},
      {[] { StrToDateTime(""); }, "\"\" is not a valid date format"},
  };
  for (const auto& [call, message] : cases) {
    EXPECT_EQ(ErrorText(call), message);
  }
  // After a date, a lone number is taken as the hour.
  EXPECT_EQ(Stamp(StrToDateTime("5-3-2024 14")), "2024-03-05 14:00:00.000");
  EXPECT_EQ(Stamp(StrToDateTime("5-3-2024 2:07 pm")), "2024-03-05 14:07:00.000");
  // The Def forms return the given default instead of raising.
  EXPECT_EQ(StrToDateDef("x", 7), 7);
  EXPECT_EQ(StrToTimeDef("x", 7), 7);
  EXPECT_EQ(StrToDateTimeDef("x", 7), 7);
}

}  // namespace
