// Type records of named integer types (TColor, TCursor, TTabOrder ...), usable
// in constant initialisation beside the enumeration and set helpers.
#pragma once

#include <cstdint>

#include "platform/classes/type_info.h"

constexpr TTypeInfo IntegerTypeInfo(const char* name, TOrdType ot, std::int64_t min, std::int64_t max) {
  TTypeInfo t{tkInteger, name};
  t.OrdType = ot;
  t.MinValue = min;
  t.MaxValue = max;
  return t;
}
