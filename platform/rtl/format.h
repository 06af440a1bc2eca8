// Format: the platform's printf-like text formatting over script values.
// Specifiers: "%" [index ":"] ["-"] [width] ["." precision] type, where index,
// width and precision may be "*" (taken from the next argument) and type is one
// of d u x e f g n m p s (either case); "%%" writes "%".
//
// Each Variant is passed the way the platform hands values to its formatter:
// the integer kinds up to 32 bits (LongWord included, keeping its 32 bits) as
// Integer, Int64 and QWord as 64-bit integers, Single/Double/Date as extended,
// Currency as currency, Boolean as Boolean, strings as text, Empty and Null as
// empty text. A specifier that does not suit its argument's kind, or a missing
// argument, raises EConvertError "Invalid argument index in format "FMT"";
// a specifier cut off by the end of the text raises "Invalid format specifier".
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/rtl/format_settings.h"
#include "platform/rtl/variant.h"

std::string Format(std::string_view format, std::span<const Variant> args);
std::string Format(std::string_view format, std::span<const Variant> args, const TFormatSettings& fs);
std::string Format(std::string_view format, std::initializer_list<Variant> args);
