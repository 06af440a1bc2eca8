// Integer types whose values have names in object text (colours such as
// clBtnFace, cursors such as crHandPoint): the reader turns the name into the
// number and the writer writes the name when there is one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/classes/type_info.h"

using TIdentToInt = bool (*)(std::string_view Ident, std::int64_t& Int);
using TIntToIdent = bool (*)(std::int64_t Int, std::string& Ident);

void RegisterIntegerConsts(PTypeInfo IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent);
// The converters of a type (nullptr when it has none).
TIdentToInt FindIdentToInt(PTypeInfo IntegerType);
TIntToIdent FindIntToIdent(PTypeInfo IntegerType);
