// The definitions the compiler registers itself on every compilation: its
// simple types and its constants; the colour names it registers after them are
// the class library's list (ColorNames).
#pragma once

#include <cstdint>
#include <span>

#include "platform/classes/colors.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/core_shared.h"

struct TBuiltInType {
  const char* Name;
  TzoBaseType BaseType;
};

struct TBuiltInConst {
  const char* Name;
  const char* TypeName;
  Variant Value;
};

// In registration order (the Russian names are types of their own).
std::span<const TBuiltInType> BuiltInTypes();
// In registration order, before the colour names.
std::span<const TBuiltInConst> BuiltInConsts();
