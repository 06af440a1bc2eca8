// Dates and times as the platform keeps them: a TDateTime is a double counting
// days since 1899-12-30, the fraction being the time of day. Texts follow the
// format settings (DateToStr, FormatDateTime, StrToDate ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/format_settings.h"

using TDateTime = double;

constexpr double UnixDateDelta = 25569.0;  // 1970-01-01 as a TDateTime
constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = MinsPerDay * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
int DaysInMonth(TDateTime value);  // of the date's month

// Encoding raises EConvertError ("Invalid date"/"Invalid time" texts of the
// platform) on a field out of range.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

int DayOfWeek(TDateTime value);  // 1 = Sunday ... 7 = Saturday
// Adds months keeping the day, clipped to the last day of the target month.
TDateTime IncMonth(TDateTime value, std::int64_t months = 1);

TDateTime Now();
TDateTime Date();
TDateTime Time();

// Seconds since 1970-01-01 00:00 (no time zone applied).
std::int64_t DateTimeToUnix(TDateTime value);
TDateTime UnixToDateTime(std::int64_t seconds);

std::string DateToStr(TDateTime value);
std::string DateToStr(TDateTime value, const TFormatSettings& fs);
std::string TimeToStr(TDateTime value);
std::string TimeToStr(TDateTime value, const TFormatSettings& fs);
// Date and long time; the time part is left out when it is exactly midnight.
std::string DateTimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value, const TFormatSettings& fs);
// Tokens: c d dd ddd dddd ddddd dddddd m mm mmm mmmm y yy yyyy h hh n nn s ss
// z zzz t tt am/pm a/p ampm / : "quoted" 'quoted'.
std::string FormatDateTime(std::string_view format, TDateTime value);
std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& fs);
// The same text in the current settings, written at `into` when it fits in
// `room` bytes: answers its size, or TTextRoom::kNoRoom.
std::size_t FormatDateTimeInto(std::string_view format, TDateTime value, char* into, std::size_t room);

// Text to date/time in the settings' short date order and separators; the
// raising forms throw EConvertError with the platform's message.
bool TryStrToDate(std::string_view text, TDateTime& value);
bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& fs);
bool TryStrToTime(std::string_view text, TDateTime& value);
bool TryStrToTime(std::string_view text, TDateTime& value, const TFormatSettings& fs);
bool TryStrToDateTime(std::string_view text, TDateTime& value);
bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToDate(std::string_view text);
TDateTime StrToDate(std::string_view text, const TFormatSettings& fs);
TDateTime StrToTime(std::string_view text);
TDateTime StrToTime(std::string_view text, const TFormatSettings& fs);
TDateTime StrToDateTime(std::string_view text);
TDateTime StrToDateTime(std::string_view text, const TFormatSettings& fs);
TDateTime StrToDateDef(std::string_view text, TDateTime fallback);
TDateTime StrToTimeDef(std::string_view text, TDateTime fallback);
TDateTime StrToDateTimeDef(std::string_view text, TDateTime fallback);
