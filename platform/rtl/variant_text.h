// How Variants meet text: the texts of float, currency and date values, and the
// way a string operand is read as a number or a date. Everything that depends on
// the regional settings is kept here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string DoubleValueText(double value);       // general format, 15 digits
std::string SingleValueText(double value);       // general format, 10 digits
std::string CurrencyValueText(std::int64_t scaled);
std::string DateValueText(double dateTime);      // date and time, each only when present

// A float text as Variant conversions read it: the thousand separator is dropped,
// both the decimal separator and "." mark the fraction, leading blanks are allowed.
bool ReadFloatText(std::string_view text, double& value);
// An integer text as StrToInt64 reads it; a QWord also up to 2^64-1, never negative.
bool ReadIntText(std::string_view text, std::int64_t& value);
bool ReadQWordText(std::string_view text, std::uint64_t& value);
bool ReadDateText(std::string_view text, double& value);
// "True"/"False" in any letter case, else a float text that is not zero.
bool ReadBoolText(std::string_view text, bool& value);
