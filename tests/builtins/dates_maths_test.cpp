/*
 * Checks the date and mathematics routines of the core table, mostly at the edges: month ends,
 * leap years, halves, domain errors and the limits of 32 and 64 bits. Calls go through
 * CallRoutine, with a named vector where var parameters are read back afterwards. Dates are
 * doubles that count days, with the time of day as the fraction, so expected values are built by
 * adding fractions of a day.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/date_time.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/builtins/call_routine.h"

namespace {

Variant D(int Y, int M, int Day) { return Variant::ofDate(EncodeDate(Y, M, Day)); }
double Day(const Variant& V) { return V.toDouble(); }

TEST(Dates, EncodingDecodingAndInvalidDates) {
  EXPECT_EQ(Day(CallRoutine("EncodeDate", {Variant(2024), Variant(2), Variant(29)})), EncodeDate(2024, 2, 29));
  EXPECT_THROW(CallRoutine("EncodeDate", {Variant(2023), Variant(2), Variant(29)}), EConvertError);
  EXPECT_THROW(CallRoutine("EncodeTime", {Variant(24), Variant(0), Variant(0), Variant(0)}), EConvertError);
  // A named vector, since the routine writes year, month and day into elements 1 to 3, which are
  // read after the call.
  std::vector<Variant> args{Variant::ofDate(EncodeDate(2025, 12, 31) + EncodeTime(13, 14, 15, 16)), Variant(0),
                            Variant(0), Variant(0)};
  CallRoutine("DecodeDate", args);
  EXPECT_EQ(args[1].type(), varWord);
  // Packs the three parts into one number so that a single check covers them: 2025, 12 and 31 make
  // 20251231.
  EXPECT_EQ(args[1].toInt32() * 10000 + args[2].toInt32() * 100 + args[3].toInt32(), 20251231);
  // Time has four parts, one more than a date, so a fifth element is needed. The date parts left
  // in elements 1 to 3 are overwritten.
  args.push_back(Variant(0));
  CallRoutine("DecodeTime", args);
  EXPECT_EQ(args[1].toInt32() * 1000000 + args[2].toInt32() * 10000 + args[3].toInt32() * 100 + args[4].toInt32(),
            13141516);
}

// Where the target month is shorter, the day moves back to its last one. Among the year counts
// below, 178956971 times 12 is 2147483652, just over the 32-bit limit, so a month count kept in an
// int would wrap.
TEST(Dates, CalendarArithmeticAtMonthEndsAndLeapYears) {
  EXPECT_EQ(Day(CallRoutine("IncYear", {D(2024, 2, 29), Variant(1)})), EncodeDate(2025, 2, 28));
  EXPECT_EQ(Day(CallRoutine("IncYear", {D(2024, 2, 29), Variant(4)})), EncodeDate(2028, 2, 29));
  EXPECT_EQ(Day(CallRoutine("IncMonth", {D(2025, 1, 31), Variant(1)})), EncodeDate(2025, 2, 28));
  EXPECT_EQ(Day(CallRoutine("IncMonth", {D(2025, 3, 31), Variant(-1)})), EncodeDate(2025, 2, 28));
  // Years past the calendar, however many, are an error, never a wrapped date.
  for (int years : {100000, 178956971, INT32_MAX, INT32_MIN})
    EXPECT_THROW(CallRoutine("IncYear", {D(2000, 1, 1), Variant(years)}), EConvertError) << years;
  EXPECT_THROW(CallRoutine("IncMonth", {D(2000, 1, 1), Variant(INT32_MIN)}), EConvertError);
  EXPECT_EQ(Day(CallRoutine("IncDay", {D(2024, 2, 28), Variant(1)})), EncodeDate(2024, 2, 29));
  EXPECT_EQ(Day(CallRoutine("IncWeek", {D(2024, 12, 30), Variant(1)})), EncodeDate(2025, 1, 6));
  // 90 minutes are 1.5 hours, hence 1.5 / 24 of a day. The tolerance is there because such
  // fractions are not exact in a double.
  EXPECT_NEAR(Day(CallRoutine("IncMinute", {D(2024, 1, 1), Variant(90LL)})), EncodeDate(2024, 1, 1) + 1.5 / 24, 1e-9);
  EXPECT_NEAR(Day(CallRoutine("IncSecond", {D(2024, 1, 1), Variant(-1LL)})), EncodeDate(2024, 1, 1) - 1.0 / 86400,
              1e-9);
  EXPECT_NEAR(Day(CallRoutine("IncMilliSecond", {D(2024, 1, 1), Variant(500LL)})),
              EncodeDate(2024, 1, 1) + 0.5 / 86400, 1e-10);
  EXPECT_EQ(CallRoutine("DaysInMonth", {D(2024, 2, 10)}).toInt32(), 29);
  EXPECT_TRUE(CallRoutine("IsLeapYear", {Variant(2000)}).toBool());
  // A century year is a leap year only when 400 divides it, so 2000 is one and 1900 is not.
  EXPECT_FALSE(CallRoutine("IsLeapYear", {Variant(1900)}).toBool());
}

TEST(Dates, Distances) {
  // 30 days are not yet a month, while the 31 days of the next check are.
  EXPECT_EQ(CallRoutine("MonthsBetween", {D(2025, 1, 1), D(2025, 1, 31)}).toInt32(), 0);
  EXPECT_EQ(CallRoutine("MonthsBetween", {D(2025, 1, 1), D(2025, 2, 1)}).toInt32(), 1);
  // The second date lies about 86 microseconds after midnight, so the plain difference is just
  // under 9. The answer must still be 9, not 8.
  EXPECT_EQ(CallRoutine("DaysBetween", {D(2025, 1, 10), Variant::ofDate(EncodeDate(2025, 1, 1) + 1e-9)}).toInt32(), 9);
  EXPECT_EQ(CallRoutine("WeeksBetween", {D(2025, 1, 1), D(2025, 1, 14)}).toInt32(), 1);
  // These dates are 365 days apart and still count as no full year, although IncYear takes the
  // first one to the second.
  EXPECT_EQ(CallRoutine("YearsBetween", {D(2024, 2, 29), D(2025, 2, 28)}).toInt32(), 0);
}

TEST(Dates, StartsAndEnds) {
  // The end of a period is its last millisecond, not the midnight that follows.
  const double end = EncodeTime(23, 59, 59, 999);
  // A Sunday at 18:00. DayOfWeek numbers Sunday 1, yet the week routines start on Monday, so this
  // day closes the week that began on June 9.
  const Variant sunday = Variant::ofDate(EncodeDate(2025, 6, 15) + 0.75);
  EXPECT_EQ(CallRoutine("DayOfWeek", {sunday}).toInt32(), 1);
  EXPECT_EQ(Day(CallRoutine("StartOfTheWeek", {sunday})), EncodeDate(2025, 6, 9));
  EXPECT_EQ(Day(CallRoutine("EndOfTheWeek", {sunday})), EncodeDate(2025, 6, 15) + end);
  EXPECT_EQ(Day(CallRoutine("StartOfTheDay", {sunday})), EncodeDate(2025, 6, 15));
  EXPECT_EQ(Day(CallRoutine("EndOfTheMonth", {D(2024, 2, 3)})), EncodeDate(2024, 2, 29) + end);
  EXPECT_EQ(Day(CallRoutine("StartOfTheMonth", {sunday})), EncodeDate(2025, 6, 1));
  EXPECT_EQ(Day(CallRoutine("StartOfTheYear", {sunday})), EncodeDate(2025, 1, 1));
  EXPECT_EQ(Day(CallRoutine("EndOfTheYear", {sunday})), EncodeDate(2025, 12, 31) + end);
  EXPECT_EQ(CallRoutine("MonthOfTheYear", {sunday}).toInt32(), 6);
}

TEST(Dates, UnixTime) {
  // 25569 is the day number of 1 January 1970, where Unix time starts.
  EXPECT_EQ(CallRoutine("DateTimeToUnix", {Variant(25569.0)}).toInt64(), 0);
  EXPECT_EQ(CallRoutine("DateTimeToUnix", {Variant(25569.0 + 1.5 / 86400)}).toInt64(), 2);  // half to even
  EXPECT_EQ(CallRoutine("DateTimeToUnix", {Variant(25569.0 + 2.5 / 86400)}).toInt64(), 2);
  EXPECT_EQ(Day(CallRoutine("UnixToDateTime", {Variant(86400LL)})), 25570.0);
}

TEST(Maths, RoundingAndIntegerResults) {
  EXPECT_EQ(CallRoutine("Trunc", {Variant(3e9)}).toInt64(), 3000000000LL);
  EXPECT_EQ(CallRoutine("Trunc", {Variant(-2.7)}).toInt64(), -2);
  // 1e30 does not fit a 64-bit integer and must raise an error instead of giving some number.
  EXPECT_THROW(CallRoutine("Trunc", {Variant(1e30)}), EInvalidOp);
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  EXPECT_EQ(CallRoutine("Round", {Variant(2.5)}).toInt64(), 2);
  EXPECT_EQ(CallRoutine("Round", {Variant(3.5)}).toInt64(), 4);
  EXPECT_EQ(CallRoutine("Round", {Variant(-2.5)}).toInt64(), -2);
  EXPECT_EQ(CallRoutine("Ceil", {Variant(-0.5)}).toInt64(), 0);
  // The second argument is a power of ten: 1250 is 12.5 hundreds, and the half goes to the even
  // 12, which makes 1200. With -2 the rounding is to hundredths.
  EXPECT_EQ(CallRoutine("RoundTo", {Variant(1250.0), Variant(2)}).toDouble(), 1200.0);
  EXPECT_NEAR(CallRoutine("RoundTo", {Variant(1.235), Variant(-2)}).toDouble(), 1.24, 1e-12);
  EXPECT_EQ(CallRoutine("Abs", {Variant(-2.5)}).toDouble(), 2.5);
  EXPECT_EQ(CallRoutine("Int", {Variant(-2.5)}).toDouble(), -2.0);
  EXPECT_EQ(CallRoutine("Frac", {Variant(-2.5)}).toDouble(), -0.5);
  EXPECT_EQ(CallRoutine("Sqr", {Variant(3)}).toDouble(), 9.0);
  EXPECT_NEAR(CallRoutine("Tan", {Variant(0.5)}).toDouble(), std::tan(0.5), 1e-15);
}

TEST(Maths, DomainErrorsRaise) {
  EXPECT_THROW(CallRoutine("Sqrt", {Variant(-1.0)}), EInvalidOp);
  // Zero and negative arguments of Ln raise different exceptions, so each has its own check.
  EXPECT_THROW(CallRoutine("Ln", {Variant(0.0)}), EZeroDivide);
  EXPECT_THROW(CallRoutine("Ln", {Variant(-1.0)}), EInvalidOp);
  EXPECT_THROW(CallRoutine("Exp", {Variant(1e6)}), EOverflow);
}

TEST(Maths, IncAndDecWrapAt32Bits) {
  // The highest 32-bit value and a step of 1. Both calls use this vector, so Dec starts from the
  // wrapped value that Inc left and must come back to the beginning.
  std::vector<Variant> args{Variant(2147483647), Variant(1)};
  CallRoutine("Inc", args);
  EXPECT_EQ(args[0].toInt32(), -2147483647 - 1);
  CallRoutine("Dec", args);
  EXPECT_EQ(args[0].toInt32(), 2147483647);
}

TEST(Maths, RandomStaysInRange) {
  CallRoutine("Randomize");
  // The values differ from run to run, so only the bounds are checked: the lower one may occur,
  // the upper one may not.
  for (int i = 0; i < 100; ++i) {
    const double r = CallRoutine("Random").toDouble();
    EXPECT_TRUE(r >= 0 && r < 1);
    const int n = CallRoutine("IRandom", {Variant(3)}).toInt32();
    EXPECT_TRUE(n >= 0 && n < 3);
  }
}

}  // namespace
