// Values in the text forms the servers read and write whatever their settings
// of the moment: dates and times in ISO order (never the locale's short date),
// decimals with a point and every digit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/multi/sql_driver.h"
#include "platform/rtl/date_time.h"

// The calendar day and the time of day of a TDateTime, milliseconds rounded
// (a time that rounds up to midnight is the next day's).
struct TSqlDateParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSec = 0;
};
TSqlDateParts SqlDateParts(TDateTime Value);

// "2024-03-05", "12:34:56" and "2024-03-05 12:34:56"; milliseconds, when not
// zero, after a point (".789").
std::string SqlDateText(TDateTime Value);
std::string SqlTimeText(TDateTime Value);
std::string SqlTimestampText(TDateTime Value);
// The text Kind (Date, Time or DateTime) writes a value in.
std::string SqlDateTimeText(TSqlColumnKind Kind, TDateTime Value);

// Reads "YYYY-MM-DD", "HH:MM:SS" with any digits of a fraction, or both
// separated by a blank or "T"; a time zone after it ("+03", "-05:30", "Z") is
// passed over, as the server wrote the time in the session's zone. Hours past
// 24 and a sign before a time give a span of days. False for any other text,
// a day that does not exist or a year outside 1 to 9999.
bool ParseSqlDateTime(std::string_view Text, TDateTime& Value);
// Raises EDatabaseError naming Column when Text is no date or time.
TDateTime SqlDateTimeOf(std::string_view Text, const std::string& Column);

// A currency (scaled by 10000) as a decimal text: "-12.5", "1234.5678".
std::string SqlCurrencyText(std::int64_t Scaled);
// A decimal text as a currency, when it holds no digit that counts beyond the
// fourth after the point and fits one.
bool SqlCurrencyOf(std::string_view Text, std::int64_t& Scaled);
// A double in the fewest digits that read back as the same double, without
// an exponent ("12345678901234.568", "0.0001").
std::string SqlShortestDecimalText(double Value);
