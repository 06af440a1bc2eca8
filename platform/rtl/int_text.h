// Integers to and from text as the platform's SysUtils writes and reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string IntToStr(std::int64_t value);
// Upper-case hexadecimal with at least `digits` digits; a negative value shows
// its two's complement in the width of its type (8 digits for 32-bit, 16 for 64-bit).
std::string IntToHex(std::int32_t value, int digits);
std::string IntToHex(std::int64_t value, int digits);

// Accepted: leading blanks, a sign, then decimal digits, or "$", "0x", "x" hex,
// "&" octal, "%" binary. Hex, octal and binary texts may use the whole unsigned
// width and wrap (so "$FFFFFFFF" is -1); a decimal text out of range is refused.
// The raising forms throw EConvertError ""TEXT" is an invalid integer".
bool TryStrToInt(std::string_view text, std::int32_t& value);
bool TryStrToInt64(std::string_view text, std::int64_t& value);
std::int32_t StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);
std::int64_t StrToInt64Def(std::string_view text, std::int64_t fallback);
