// The regional settings LumoRun and LumoStudio work with whatever the machine's
// locale: Russian dates, month and day names, a blank as thousand separator and
// the rouble sign. The decimal separator is left as the platform has it.
#pragma once

// Installs them into the process-wide format settings, with the genitive month
// names as short names (LumoRun's dates are written in full: "5 марта").
void SetRussianFormatSettings();
// LumoStudio's names: the month names in the nominative as short and long
// names alike, and the day names.
void SetRussianMonthAndDayNames();
