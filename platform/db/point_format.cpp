/*
 * Builds the settings once, on first use, and returns that same object afterwards.
 */
#include "platform/db/point_format.h"

const TFormatSettings& PointFormatSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings s;
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    return s;
  }();
  return settings;
}
