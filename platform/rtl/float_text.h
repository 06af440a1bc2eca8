// Floating-point and currency numbers to and from text, written the way the
// platform writes them: general format with 15 significant digits, "E" exponents,
// "Inf"/"Nan" texts, and the settings' decimal and thousand separators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/decimal_digits.h"
#include "platform/rtl/format_settings.h"

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& fs);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
// The layout shared by FloatToStrF, CurrToStrF and Format: d holds at least the
// digits the format keeps; it is rounded to `precision` significant digits
// (ffGeneral, ffExponent) or to `digits` decimals (the others).
std::string FormatDecimal(DecimalDigits d, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);

// Leading and trailing blanks are allowed; the decimal separator is the settings'
// one. StrToFloat raises EConvertError ""TEXT" is an invalid float".
bool TryStrToFloat(std::string_view text, double& value);
bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& fs);
double StrToFloat(std::string_view text);
double StrToFloat(std::string_view text, const TFormatSettings& fs);
double StrToFloatDef(std::string_view text, double fallback);
double StrToFloatDef(std::string_view text, double fallback, const TFormatSettings& fs);

// Currency is a 64-bit integer scaled by 10000 (four decimals).
std::string CurrToStr(std::int64_t scaled);
std::string CurrToStr(std::int64_t scaled, const TFormatSettings& fs);
std::string CurrToStrF(std::int64_t scaled, TFloatFormat format, int digits);
std::string CurrToStrF(std::int64_t scaled, TFloatFormat format, int digits, const TFormatSettings& fs);
bool TryStrToCurr(std::string_view text, std::int64_t& scaled);
bool TryStrToCurr(std::string_view text, std::int64_t& scaled, const TFormatSettings& fs);
std::int64_t StrToCurr(std::string_view text);
std::int64_t StrToCurr(std::string_view text, const TFormatSettings& fs);
std::int64_t StrToCurrDef(std::string_view text, std::int64_t fallback);
