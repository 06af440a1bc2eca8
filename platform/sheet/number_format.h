// Number formats: the format strings (in the spreadsheet files' own syntax,
// "#,##0.00", "dd.mm.yyyy") that the built-in formats stand for, and the text
// a number shows through a format string.
#pragma once

#include <string>
#include <string_view>

#include "platform/sheet/sheet_types.h"

// The currency text a format asks for with "?": the regional currency string.
std::string DefaultCurrencySymbol();

// The format string of a built-in format. ADecimals applies to the numeric
// formats; a currency format puts ACurrencySymbol ("?": the regional one)
// before or after the number as APosCurrFormat and ANegCurrFormat say (-1:
// the regional settings').
std::string BuildNumberFormatString(TsNumberFormat AFormat, int ADecimals = 2,
                                    const std::string& ACurrencySymbol = "?", int APosCurrFormat = -1,
                                    int ANegCurrFormat = -1);
// The same format string with ADecimals decimals in every numeric section.
std::string ChangeDecimals(const std::string& AFormatString, int ADecimals);
// A date and time picture as scripts write them (the syntax of FormatDateTime:
// "nn" minutes, "ampm", "/" and ":" the regional separators) in the files'
// codes, which other programs read; codes of the files' own stay as they are.
std::string FileDateFormat(std::string_view APicture);
// True when the format shows dates or times.
bool IsDateTimeFormat(TsNumberFormat AFormat, std::string_view AFormatString);
// The number's text through the format (nfGeneral or an empty string: the
// shortest text of up to 15 significant digits).
std::string FormatNumberText(double AValue, TsNumberFormat AFormat, std::string_view AFormatString);

// A number as files store it: "." decimals, the shortest text that reads back
// to the same value.
std::string PlainNumberText(double AValue);
// Reads such a text; false when it is none.
bool ParsePlainNumber(std::string_view AText, double& AValue);
// A date and time as "2024-01-15T10:30:00" (fractions of seconds kept), and back.
std::string IsoDateTimeText(double AValue);
bool ParseIsoDateTime(std::string_view AText, double& AValue);
