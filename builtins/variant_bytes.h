// Values of the extra routine table handled by their variant type code: the
// binary form as hexadecimal and back, formatting one value, the range of a
// type and the ordinal of a value.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"

// Raised for a type code the routine of the same name does not handle.
VELKO_EXCEPTION(EFormatVar, Exception)
VELKO_EXCEPTION(EVarRangeMin, Exception)
VELKO_EXCEPTION(EVarRangeMax, Exception)
VELKO_EXCEPTION(EOrdVar, Exception)

// The value's binary form, least significant byte first, as StrToHex writes
// it; texts give their bytes; an unhandled type code gives an empty text.
std::string VarToHex(const Variant& Val);
// The value of type code VarType whose binary form the hexadecimal digits
// start; unassigned when they give no byte or the code is not handled.
Variant HexToVar(const std::string& Hex, std::int32_t VarType);

// Fmt applied to the one value Val; empty for an empty Fmt.
std::string FormatVar(const std::string& Fmt, const Variant& Val);

Variant VarRangeMin(const Variant& Value);
Variant VarRangeMax(const Variant& Value);
std::int32_t OrdVar(const Variant& Value);

// The smallest e for which 1 + e differs from 1 in double arithmetic, worked
// out once.
double MachEps();
