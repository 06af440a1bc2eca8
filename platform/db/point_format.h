// The format settings of number texts that files and canonical forms write with
// a decimal point, whatever the settings of the moment say.
#pragma once

#include "platform/rtl/format_settings.h"

const TFormatSettings& PointFormatSettings();
