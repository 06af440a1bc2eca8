// TFormatSet: a script object carrying its own copy of the format settings; made
// from the global settings, changed only through its own properties, and passed
// to the date and time conversions in place of the global settings.
#pragma once

#include "platform/rtl/format_settings.h"
#include "platform/rtl/object.h"

class TFormatSet : public TObject {
  VELKO_CLASS_DECLARE(TFormatSet)
 public:
  TFormatSet() : Settings(FormatSettings()) {}
  TFormatSettings Settings;
};
