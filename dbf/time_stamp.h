// The platform's time stamp (days since 1 January of year 1, plus 1, and
// milliseconds of the day), which dBase VII timestamps and FoxPro date-times
// count in.
#pragma once

#include <cstdint>

#include "platform/rtl/date_time.h"

// Day 1 of the time stamp is 0001-01-01; a TDateTime counts from 1899-12-30.
constexpr int DateDelta = 693594;
// The last day of year 9999, the last a date can have.
constexpr int MaxTimeStampDate = 3652059;

struct TTimeStamp {
  std::int32_t Time;  // milliseconds since midnight
  std::int32_t Date;  // day number
};

TTimeStamp DateTimeToTimeStamp(TDateTime DateTime);
TDateTime TimeStampToDateTime(const TTimeStamp& TimeStamp);

// The time stamp in milliseconds as a double, and back (the count rounded).
double DateTimeToBDETimeStamp(TDateTime DateTime);
TDateTime BDETimeStampToDateTime(double MSecs);
