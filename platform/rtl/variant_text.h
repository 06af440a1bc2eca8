// Where Variants read and write text differently from the shared number and date
// texts: Single and date values, and float and QWord operands given as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string SingleValueText(double value);   // general format, 10 digits
std::string DateValueText(double dateTime);  // date and time, each only when present

// A float text as Variant conversions read it: the thousand separator is dropped,
// both the decimal separator and "." mark the fraction, leading blanks are allowed.
bool ReadFloatText(std::string_view text, double& value);
// The same text read exactly as a currency (ten-thousandths), never through a
// double.
bool ReadCurrencyText(std::string_view text, std::int64_t& scaled);
// An integer text as StrToInt64 reads it, also up to 2^64-1, never negative.
bool ReadQWordText(std::string_view text, std::uint64_t& value);
