// The names xlsx files give fill patterns, line styles, text rotations and
// built-in number formats, shared by the xlsx reader and writer.
#pragma once

#include <string>
#include <string_view>

#include "platform/sheet/sheet_types.h"

const char* XlsxFillName(TsFillStyle AStyle);
TsFillStyle XlsxFillFromName(std::string_view AName);  // fsNoFill when unknown
const char* XlsxLineStyleName(TsLineStyle AStyle);
TsLineStyle XlsxLineStyleFromName(std::string_view AName);  // lsThin when unknown
int XlsxRotation(TsTextRotation ARotation);
TsTextRotation XlsxRotationFromDegrees(int ADegrees);
// The id of a built-in number format with that code, or -1.
int XlsxBuiltinNumFmt(std::string_view ACode);
// The code of a built-in number format id ("" when the id is not built in).
std::string XlsxBuiltinNumFmtCode(int AId);
// The colour with its lightness moved towards white (ATint > 0) or black
// (ATint < 0) by that fraction, as xlsx files tint colours.
TsColor XlsxTintedColor(TsColor AColor, double ATint);
