// What a Variant computation gives, as one comparable text: the type name and
// the value's text ("Integer 300", "Empty", "Null"), or the exception it raised
// ("!EDivByZero: Division by zero").
#pragma once

#include <string>

#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"

template <class F>
std::string Outcome(F&& compute) {
  try {
    Variant v = compute();
    if (v.isEmpty() || v.isNull()) return VarTypeName(v.type());
    return VarTypeName(v.type()) + " " + VarToStr(v);
  } catch (const Exception& e) {
    return "!" + e.ClassName() + ": " + e.Message;
  }
}
