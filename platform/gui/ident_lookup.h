// Integer values with names (colours, cursors), looked up by name (ignoring the
// case of ASCII letters) or by value, the first entry of a value winning.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/classes/name_compare.h"

template <class Entry>
bool IdentToValue(std::span<const Entry> Table, std::string_view Ident, std::int64_t& Value) {
  for (const Entry& e : Table)
    if (SameName(e.Name, Ident)) {
      Value = e.Value;
      return true;
    }
  return false;
}

template <class Entry>
bool ValueToIdent(std::span<const Entry> Table, std::int64_t Value, std::string& Ident) {
  for (const Entry& e : Table)
    if (e.Value == Value) {
      Ident = e.Name;
      return true;
    }
  return false;
}
