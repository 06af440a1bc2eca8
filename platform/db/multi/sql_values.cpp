/*
 * Converts dates, times, currencies and decimals to the texts used in SQL and back. Writing a date
 * or time first splits the value into rounded integer fields with SqlDateParts and then prints
 * them. Reading passes one position from helper to helper, each consuming its part, and
 * ParseSqlDateTime accepts a text when that position reaches its end. The cell readers build on
 * this: a text they cannot use becomes a Null cell that still carries it.
 */
#include "platform/db/multi/sql_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/db/db_error.h"
#include "platform/db/packed_decimal.h"
#include "platform/db/point_format.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"

namespace {

// The year is padded to four digits because readDate takes exactly four: year 33 is written
// "0033".
std::string dateText(const TSqlDateParts& P) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", P.Year, P.Month, P.Day);
  return text;
}

std::string timeText(const TSqlDateParts& P) {
  char text[32];
  // Zero padding keeps each digit's place: a Micro of 5000 gives ".005", and 5001 gives ".005001".
  if (P.Micro % 1000) std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06d", P.Hour, P.Minute, P.Second, P.Micro);
  else if (P.Micro)
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", P.Hour, P.Minute, P.Second, P.Micro / 1000);
  else std::snprintf(text, sizeof text, "%02d:%02d:%02d", P.Hour, P.Minute, P.Second);
  return text;
}

constexpr long long microsPerSecond = 1000000;
// 86,400,000,000 does not fit 32 bits, so counts of microseconds are long long throughout.
constexpr long long microsPerDay = 86400 * microsPerSecond;

// Reads exactly Count digits at Pos.
bool digits(std::string_view Text, std::size_t& Pos, std::size_t Count, int& Value) {
  if (Pos + Count > Text.size()) return false;
  Value = 0;
  for (std::size_t i = 0; i < Count; ++i) {
    const char c = Text[Pos + i];
    if (c < '0' || c > '9') return false;
    Value = Value * 10 + (c - '0');
  }
  // Pos moves only on success; after a failure Value may hold part of the number.
  Pos += Count;
  return true;
}

bool isDigit(char C) { return C >= '0' && C <= '9'; }

// "YYYY-MM-DD" at Pos, as a TDateTime day.
bool readDate(std::string_view Text, std::size_t& Pos, TDateTime& Day) {
  int year, month, day;
  // Each bounds test comes before its Text[Pos++], so a text cut short ("2024-03") fails instead
  // of being read past its end.
  if (!digits(Text, Pos, 4, year) || Pos >= Text.size() || Text[Pos++] != '-' || !digits(Text, Pos, 2, month) ||
      Pos >= Text.size() || Text[Pos++] != '-' || !digits(Text, Pos, 2, day))
    return false;
  return year >= 1 && TryEncodeDate(year, month, day, Day);
}

// "[-]H...:MM:SS[.fff...]" at Pos, as microseconds (negative with the sign);
// digits past the sixth round.
bool readTime(std::string_view Text, std::size_t& Pos, long long& Micros) {
  const bool negative = Pos < Text.size() && Text[Pos] == '-';
  if (negative) ++Pos;
  long long hours = 0;
  // At most six digits are taken, so the sum below stays under 3.6e15: within 64 bits and exact as
  // a double. A seventh digit stands where ":" is expected and fails.
  const std::size_t start = Pos;
  while (Pos < Text.size() && isDigit(Text[Pos]) && Pos - start < 6) hours = hours * 10 + (Text[Pos++] - '0');
  int minute, second;
  if (Pos == start || Pos >= Text.size() || Text[Pos++] != ':' || !digits(Text, Pos, 2, minute) ||
      Pos >= Text.size() || Text[Pos++] != ':' || !digits(Text, Pos, 2, second) || minute > 59 || second > 59)
    return false;
  long long micro = 0;
  // ".5" gives 5, padded to 500000. ".1234567" gives 123456, and its seventh digit rounds that to
  // 123457; later digits are passed over. ".9999999" reaches 1000000, which the sum below carries
  // into the next second.
  if (Pos < Text.size() && Text[Pos] == '.') {
    ++Pos;
    int places = 0;
    bool roundUp = false;
    while (Pos < Text.size() && isDigit(Text[Pos])) {
      if (places < 6) micro = micro * 10 + (Text[Pos] - '0');
      else if (places == 6) roundUp = Text[Pos] >= '5';
      ++places;
      ++Pos;
    }
    if (places == 0) return false;
    for (; places < 6; ++places) micro *= 10;
    if (roundUp) ++micro;
  }
  Micros = ((hours * 60 + minute) * 60 + second) * microsPerSecond + micro;
  if (negative) Micros = -Micros;
  return true;
}

// A zone after a time: "Z", "+03", "+0530", "-05:30", "+05:30:00".
bool zone(std::string_view Text, std::size_t& Pos) {
  if (Pos < Text.size() && Text[Pos] == 'Z') return ++Pos, true;
  if (Pos >= Text.size() || (Text[Pos] != '+' && Text[Pos] != '-')) return false;
  ++Pos;
  const std::size_t start = Pos;
  while (Pos < Text.size() && (isDigit(Text[Pos]) || Text[Pos] == ':')) ++Pos;
  return Pos > start;
}

}  // namespace

TSqlDateParts SqlDateParts(TDateTime Value) {
  // Before day zero the fraction still counts forward from midnight: -1.25 is day -1 at 06:00,
  // hence trunc and fabs rather than floor.
  double days = std::trunc(Value);
  long long micros = std::llround(std::fabs(Value - days) * double(microsPerDay));
  if (micros >= microsPerDay) {
    micros -= microsPerDay;
    days += 1;
  }
  TSqlDateParts parts;
  DecodeDate(days, parts.Year, parts.Month, parts.Day);
  // 45296 seconds give 45296 / 3600 = 12, 754 % 60 = 34 and 45296 % 60 = 56, so 12:34:56.
  const long long seconds = micros / microsPerSecond;
  parts.Hour = int(seconds / 3600);
  parts.Minute = int(seconds / 60 % 60);
  parts.Second = int(seconds % 60);
  parts.Micro = int(micros % microsPerSecond);
  return parts;
}

std::string SqlDateText(TDateTime Value) { return dateText(SqlDateParts(Value)); }

std::string SqlTimeText(TDateTime Value) { return timeText(SqlDateParts(Value)); }

std::string SqlTimestampText(TDateTime Value) {
  // Both halves come from one split, so a time that rounds up to midnight moves the date with it.
  const TSqlDateParts parts = SqlDateParts(Value);
  return dateText(parts) + " " + timeText(parts);
}

std::string SqlDateTimeText(TSqlColumnKind Kind, TDateTime Value) {
  switch (Kind) {
    case TSqlColumnKind::Date: return SqlDateText(Value);
    case TSqlColumnKind::Time: return SqlTimeText(Value);
    default: return SqlTimestampText(Value);
  }
}

bool ParseSqlDateTime(std::string_view Text, TDateTime& Value) {
  std::size_t pos = 0;
  TDateTime day = 0;
  long long micros = 0;
  // A date has its "-" after four digits; a time its ":" sooner.
  const bool dated = Text.size() >= 10 && Text[4] == '-';
  if (dated) {
    if (!readDate(Text, pos, day)) return false;
    if (pos < Text.size() && (Text[pos] == ' ' || Text[pos] == 'T')) {
      ++pos;
      // Beside a date the time must lie within that day: "24:00:00" fails here, though alone it is
      // a span. "0044-03-15 BC" also ends here, as "B" is no digit.
      if (!readTime(Text, pos, micros) || micros < 0 || micros >= microsPerDay) return false;
    }
  } else if (!readTime(Text, pos, micros)) {
    return false;
  }
  if (pos < Text.size() && !zone(Text, pos)) return false;
  if (pos != Text.size()) return false;
  if (!dated) {
    // "36:00:00" gives 1.5 and "-06:00:00" gives -0.25.
    Value = double(micros) / double(microsPerDay);
    return true;
  }
  const double time = double(micros) / double(microsPerDay);
  // The inverse of SqlDateParts: day -1 at 06:00 is -1.25, not -0.75.
  Value = day < 0 ? day - time : day + time;
  return true;
}

namespace {
// A value of the server's that no field holds: its text stays, the cell is Null.
void keepServerText(std::string_view Text, TSqlCell& Cell) {
  Cell.Null = true;
  Cell.Bytes = Text;
}
}  // namespace

void ReadSqlDateTimeCell(std::string_view Text, TSqlCell& Cell) {
  // A driver may reuse one cell for row after row, so Null is reset before each value.
  Cell.Null = false;
  if (!ParseSqlDateTime(Text, Cell.Float)) keepServerText(Text, Cell);
}

void ReadSqlDecimalCell(std::string_view Text, TSqlCell& Cell) {
  Cell.Null = false;
  Cell.Bytes = Text;
  // The first character after an optional sign decides: "-12.50" and ".5" count as numbers,
  // "-Infinity" does not. The rest is not examined.
  const std::size_t first = !Text.empty() && (Text[0] == '-' || Text[0] == '+') ? 1 : 0;
  const bool number = first < Text.size() && (isDigit(Text[first]) || Text[first] == '.');
  if (!number) keepServerText(Text, Cell);
}

std::string SqlCurrencyText(std::int64_t Scaled) { return CurrToStr(Scaled, PointFormatSettings()); }

bool SqlCurrencyOf(std::string_view Text, std::int64_t& Scaled) {
  std::string canonical;
  if (!TryCanonicalDecimal(Text, '.', canonical)) return false;
  const std::size_t point = canonical.find('.');
  // "1234.5678" has 9 - 4 - 1 = 4 places and passes; "1.23456" has 5 and is refused rather than
  // rounded.
  if (point != std::string::npos && canonical.size() - point - 1 > 4) return false;
  return TryStrToCurr(canonical, Scaled, PointFormatSettings());
}

std::string SqlDecimalTextOf(const std::string& Text) {
  std::string canonical;
  return TryCanonicalDecimal(Text, FormatSettings().DecimalSeparator, canonical) ? canonical : Text;
}

std::string SqlShortestDecimalText(double Value) {
  // Room for any finite double in fixed form: the largest has 309 digits, the smallest over 320
  // places. An infinity comes out as "inf", which ReadSqlDecimalCell turns into Null.
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, Value, std::chars_format::fixed);
  return end.ec == std::errc() ? std::string(text, end.ptr) : std::string();
}
