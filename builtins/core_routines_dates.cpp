// The core table's date and time routines. Date-times are days since
// 1899-12-30 with the time of day as the fraction.
#include <cmath>

#include "builtins/method_args.h"
#include "builtins/core_routines.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/rounding.h"

namespace {

// Turns script arguments into dates and times and hands the results back as Variants. A typical
// routine reads its arguments from the Params array, does its arithmetic on the day count or on
// the decoded year, month and day, and wraps the answer with DateResult. The decoding routines
// instead write their parts back into Params. The period ends share kEndOfDay and Compose, and the
// counts of elapsed days, weeks, months and years share DaysApart. No state is kept between calls.
constexpr double kHalfMilliSecond = 0.5 / MSecsPerDay;
// The last whole millisecond of a day. Adding a full day instead would put the end of a period on
// the midnight that starts the next one.
const double kEndOfDay = EncodeTime(23, 59, 59, 999);

// A whole day and a time of day together; before 1899-12-30 the day number is
// negative and the time counts away from zero.
TDateTime Compose(double Day, double TimeOfDay) { return Day < 0 ? Day - TimeOfDay : Day + TimeOfDay; }

// Cuts towards zero, not down: -1.25 is 06:00 on day -1, and a floor would give day -2.
double WholeDays(TDateTime Value) { return std::trunc(Value); }

// The order of the two dates does not matter. The half millisecond makes up for float error before
// the callers truncate: a difference held as 2.999999999 still counts as 3 days.
double DaysApart(const Variant& Params) {
  return std::fabs(FloatArg(Params, 0) - FloatArg(Params, 1)) + kHalfMilliSecond;
}

// Days from the Monday of the week, Monday 0 to Sunday 6.
int DaysSinceMonday(TDateTime Value) { return (DayOfWeek(Value) + 5) % 7; }

Variant Word(int Value) { return Variant::ofInt(varWord, Value); }

}  // namespace

Variant TMethods::Call_EncodeDate(TObject*, Variant& Params) {
  return DateResult(EncodeDate(WordArg(Params, 0), WordArg(Params, 1), WordArg(Params, 2)));
}

Variant TMethods::Call_DecodeDate(TObject*, Variant& Params) {
  // The parts go back through parameters 1 to 3, so the routine's own result is an empty Variant.
  int year, month, day;
  DecodeDate(FloatArg(Params, 0), year, month, day);
  SetArg(Params, 1, Word(year));
  SetArg(Params, 2, Word(month));
  SetArg(Params, 3, Word(day));
  return Variant();
}

Variant TMethods::Call_EncodeTime(TObject*, Variant& Params) {
  return DateResult(EncodeTime(WordArg(Params, 0), WordArg(Params, 1), WordArg(Params, 2), WordArg(Params, 3)));
}

Variant TMethods::Call_DecodeTime(TObject*, Variant& Params) {
  int hour, minute, second, msec;
  DecodeTime(FloatArg(Params, 0), hour, minute, second, msec);
  SetArg(Params, 1, Word(hour));
  SetArg(Params, 2, Word(minute));
  SetArg(Params, 3, Word(second));
  SetArg(Params, 4, Word(msec));
  return Variant();
}

Variant TMethods::Call_Date(TObject*, Variant&) { return DateResult(Date()); }
Variant TMethods::Call_Time(TObject*, Variant&) { return DateResult(Time()); }
Variant TMethods::Call_Now(TObject*, Variant&) { return DateResult(Now()); }
Variant TMethods::Call_DayOfWeek(TObject*, Variant& Params) { return DayOfWeek(FloatArg(Params, 0)); }
Variant TMethods::Call_IsLeapYear(TObject*, Variant& Params) { return IsLeapYear(WordArg(Params, 0)); }
Variant TMethods::Call_DaysInMonth(TObject*, Variant& Params) { return Word(DaysInMonth(FloatArg(Params, 0))); }

Variant TMethods::Call_IncDay(TObject*, Variant& Params) {
  return DateResult(FloatArg(Params, 0) + IntArg(Params, 1));
}
Variant TMethods::Call_IncMonth(TObject*, Variant& Params) {
  return DateResult(IncMonth(FloatArg(Params, 0), IntArg(Params, 1)));
}
Variant TMethods::Call_IncWeek(TObject*, Variant& Params) {
  // The factor 7.0 makes the product a double, so a large week count cannot overflow an integer.
  return DateResult(FloatArg(Params, 0) + 7.0 * IntArg(Params, 1));
}
// Through the months, so 29 February becomes 28 February in a common year.
Variant TMethods::Call_IncYear(TObject*, Variant& Params) {
  // Widened before multiplying: 200,000,000 years are 2,400,000,000 months, more than 32 bits
  // hold.
  return DateResult(IncMonth(FloatArg(Params, 0), std::int64_t(12) * IntArg(Params, 1)));
}
Variant TMethods::Call_IncMinute(TObject*, Variant& Params) {
  // The count becomes a double before the division, which keeps the part of a day: 90 minutes are
  // 90 / 1440 = 0.0625.
  return DateResult(FloatArg(Params, 0) + static_cast<double>(Int64Arg(Params, 1)) / MinsPerDay);
}
Variant TMethods::Call_IncSecond(TObject*, Variant& Params) {
  return DateResult(FloatArg(Params, 0) + static_cast<double>(Int64Arg(Params, 1)) / SecsPerDay);
}
Variant TMethods::Call_IncMilliSecond(TObject*, Variant& Params) {
  return DateResult(FloatArg(Params, 0) + static_cast<double>(Int64Arg(Params, 1)) / MSecsPerDay);
}

Variant TMethods::Call_DaysBetween(TObject*, Variant& Params) {
  return static_cast<std::int32_t>(std::trunc(DaysApart(Params)));
}
// Average month and year lengths, not the calendar.
Variant TMethods::Call_MonthsBetween(TObject*, Variant& Params) {
  // 31 days give 1.02 and so 1 month, while 1 February to 1 March in a common year is 28 days,
  // 0.92, and gives 0.
  return static_cast<std::int32_t>(std::trunc(DaysApart(Params) / 30.4375));
}
Variant TMethods::Call_YearsBetween(TObject*, Variant& Params) {
  // 365 days give 0 and 366 give 1, so a common year from one 1 January to the next is not yet a
  // year here.
  return static_cast<std::int32_t>(std::trunc(DaysApart(Params) / 365.25));
}
Variant TMethods::Call_WeeksBetween(TObject*, Variant& Params) {
  // Cut to whole days first, then divided as integers: 13.9 days become 13 and then 1 week.
  return static_cast<std::int32_t>(std::trunc(DaysApart(Params))) / 7;
}

Variant TMethods::Call_StartOfTheDay(TObject*, Variant& Params) { return DateResult(WholeDays(FloatArg(Params, 0))); }
Variant TMethods::Call_EndOfTheDay(TObject*, Variant& Params) {
  return DateResult(Compose(WholeDays(FloatArg(Params, 0)), kEndOfDay));
}

Variant TMethods::Call_StartOfTheMonth(TObject*, Variant& Params) {
  int year, month, day;
  DecodeDate(FloatArg(Params, 0), year, month, day);
  return DateResult(EncodeDate(year, month, 1));
}
Variant TMethods::Call_EndOfTheMonth(TObject*, Variant& Params) {
  int year, month, day;
  DecodeDate(FloatArg(Params, 0), year, month, day);
  // The year is needed for the month's length, since February's last day depends on it.
  return DateResult(Compose(EncodeDate(year, month, DaysInAMonth(year, month)), kEndOfDay));
}

Variant TMethods::Call_StartOfTheWeek(TObject*, Variant& Params) {
  const TDateTime value = FloatArg(Params, 0);
  // DayOfWeek numbers Sunday 1, which DaysSinceMonday turns into 6, so a Sunday goes back to the
  // Monday before it.
  return DateResult(WholeDays(value) - DaysSinceMonday(value));
}
Variant TMethods::Call_EndOfTheWeek(TObject*, Variant& Params) {
  const TDateTime value = FloatArg(Params, 0);
  // The time is joined last because its sign follows the final day. Day -2, a Thursday, goes back
  // 3 to -5 and on 6 to day 1, where the time must be added although the input was negative.
  return DateResult(Compose(WholeDays(value) - DaysSinceMonday(value) + 6, kEndOfDay));
}

Variant TMethods::Call_StartOfTheYear(TObject*, Variant& Params) {
  int year, month, day;
  DecodeDate(FloatArg(Params, 0), year, month, day);
  return DateResult(EncodeDate(year, 1, 1));
}
Variant TMethods::Call_EndOfTheYear(TObject*, Variant& Params) {
  int year, month, day;
  DecodeDate(FloatArg(Params, 0), year, month, day);
  return DateResult(Compose(EncodeDate(year, 12, 31), kEndOfDay));
}

Variant TMethods::Call_MonthOfTheYear(TObject*, Variant& Params) {
  int year, month, day;
  DecodeDate(FloatArg(Params, 0), year, month, day);
  return Word(month);
}

// Rounded, halves to even, rather than cut at the second. The count goes
// through whole milliseconds first, so that a half second held inexactly in
// the float is still a half.
Variant TMethods::Call_DateTimeToUnix(TObject*, Variant& Params) {
  // 2500 ms after the start of 1970 give 2 seconds, and 3500 ms give 4.
  std::int64_t seconds = 0;
  // A thousandth of an Int64 always fits.
  TryRoundedQuotient(RoundToInt64((FloatArg(Params, 0) - UnixDateDelta) * MSecsPerDay), 1000, seconds);
  return static_cast<long long>(seconds);
}
Variant TMethods::Call_UnixToDateTime(TObject*, Variant& Params) {
  // Seconds become days before the shift to the 1899 base, so 86400 lands on 1970-01-02 and
  // negative counts fall before 1970.
  return DateResult(static_cast<double>(Int64Arg(Params, 0)) / SecsPerDay + UnixDateDelta);
}
