// Values in the text forms the servers read and write whatever their settings
// of the moment: dates and times in ISO order (never the locale's short date),
// decimals with a point and every digit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/multi/sql_driver.h"
#include "platform/rtl/date_time.h"

// The calendar day and the time of day of a TDateTime, microseconds rounded
// (a time that rounds up to midnight is the next day's).
struct TSqlDateParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Micro = 0;
};
TSqlDateParts SqlDateParts(TDateTime Value);

// "2024-03-05", "12:34:56" and "2024-03-05 12:34:56"; a fraction, when not
// zero, after a point: milliseconds (".789"), or microseconds where they
// count (".789012"), as the servers keep them.
std::string SqlDateText(TDateTime Value);
std::string SqlTimeText(TDateTime Value);
std::string SqlTimestampText(TDateTime Value);
// The text Kind (Date, Time or DateTime) writes a value in.
std::string SqlDateTimeText(TSqlColumnKind Kind, TDateTime Value);

// Reads "YYYY-MM-DD", "HH:MM:SS" with any digits of a fraction (kept to the
// microsecond: the last half-millisecond of a day stays on it), or both
// separated by a blank or "T"; a time zone after it ("+03", "-05:30", "Z") is
// passed over, as the server wrote the time in the session's zone. Hours past
// 24 and a sign before a time give a span of days. False for any other text,
// a day that does not exist or a year outside 1 to 9999.
bool ParseSqlDateTime(std::string_view Text, TDateTime& Value);
// A date, time or timestamp cell from the server's Text. A value no
// TDateTime holds ("infinity", a day before Christ "0044-03-15 BC", a year
// past 9999, a text SQLite keeps in a date column) reads as Null keeping Text
// (see TSqlCell).
void ReadSqlDateTimeCell(std::string_view Text, TSqlCell& Cell);
// The same for a decimal's text: one that is no number ("NaN", "Infinity")
// reads as Null keeping Text; digits stay as they are.
void ReadSqlDecimalCell(std::string_view Text, TSqlCell& Cell);

// A currency (scaled by 10000) as a decimal text: "-12.5", "1234.5678".
std::string SqlCurrencyText(std::int64_t Scaled);
// A decimal text as a currency, when it holds no digit that counts beyond the
// fourth after the point and fits one.
bool SqlCurrencyOf(std::string_view Text, std::int64_t& Scaled);
// A decimal a script wrote as a text (with the locale's decimal separator or
// a point) in its exact digits with a point; a text that is no number stays
// as it is, for the server to refuse.
std::string SqlDecimalTextOf(const std::string& Text);
// A double in the fewest digits that read back as the same double, without
// an exponent ("12345678901234.568", "0.0001").
std::string SqlShortestDecimalText(double Value);
