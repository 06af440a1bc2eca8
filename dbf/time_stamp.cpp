#include "dbf/time_stamp.h"

#include <cmath>

TTimeStamp DateTimeToTimeStamp(TDateTime DateTime) {
  // Whole milliseconds first, so that a time a hair below midnight does not
  // come out as day d with 86400000 ms.
  double msecs = std::round(DateTime * MSecsPerDay);
  double days = std::floor(msecs / MSecsPerDay);
  double timeOfDay = msecs - days * MSecsPerDay;
  if (DateTime < 0 && timeOfDay != 0) {
    // Negative date-times keep their time as a positive fraction of day trunc(d).
    days += 1;
    timeOfDay = MSecsPerDay - timeOfDay;
  }
  return TTimeStamp{std::int32_t(timeOfDay), std::int32_t(days) + DateDelta};
}

TDateTime TimeStampToDateTime(const TTimeStamp& TimeStamp) {
  double days = double(TimeStamp.Date) - DateDelta;
  double frac = double(TimeStamp.Time) / MSecsPerDay;
  return days < 0 ? days - frac : days + frac;
}

double DateTimeToBDETimeStamp(TDateTime DateTime) {
  TTimeStamp ts = DateTimeToTimeStamp(DateTime);
  return double(ts.Date) * MSecsPerDay + ts.Time;
}

TDateTime BDETimeStampToDateTime(double MSecs) {
  double ms = std::round(MSecs);
  double days = std::floor(ms / MSecsPerDay);
  return TimeStampToDateTime(TTimeStamp{std::int32_t(ms - days * MSecsPerDay), std::int32_t(days)});
}
