// The definitions the compiler registers itself on every compilation: its
// simple types and its constants (among them the graphics library's colour names).
#pragma once

#include <cstdint>
#include <span>

#include "platform/rtl/variant.h"
#include "platform/rtl/vputils.h"

struct TBuiltInType {
  const char* Name;
  TzoBaseType BaseType;
};

struct TBuiltInConst {
  const char* Name;
  const char* TypeName;
  Variant Value;
};

struct TColorName {
  const char* Name;
  std::int32_t Value;
};

// In registration order (the Russian names are types of their own).
std::span<const TBuiltInType> BuiltInTypes();
// In registration order, before the colour names.
std::span<const TBuiltInConst> BuiltInConsts();
// The colour names of the graphics library with their TColor values; system
// colours have the top bit set.
std::span<const TColorName> ColorNames();
