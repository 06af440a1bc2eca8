// The regional settings every number and date text goes through. One process-wide
// record, replaceable as a whole or field by field (the hosts install their own
// regional values at start); a copy of it can be passed to any conversion that
// takes settings, so a script's own settings object never touches the global one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct TFormatSettings {
  std::uint8_t CurrencyFormat = 1;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  std::uint8_t NegCurrFormat = 5;   // 0..15 as the platform numbers them
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
  std::uint8_t CurrencyDecimals = 2;
  char DateSeparator = '-';
  char TimeSeparator = ':';
  char ListSeparator = ',';
  std::string CurrencyString = "$";
  std::string ShortDateFormat = "d/m/y";
  std::string LongDateFormat = "dd\" \"mmmm\" \"yyyy";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
  // Sunday first, as DayOfWeek counts.
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  std::uint16_t TwoDigitYearCenturyWindow = 50;
};

// The process-wide settings; conversions without a settings argument use them.
TFormatSettings& FormatSettings();
