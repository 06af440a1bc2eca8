// The regional settings LumoRun works with whatever the machine's locale: Russian
// dates, month and day names, a blank as thousand separator and the rouble sign.
// The decimal separator is left as the platform has it.
#pragma once

// Installs them into the process-wide format settings.
void SetRussianFormatSettings();
