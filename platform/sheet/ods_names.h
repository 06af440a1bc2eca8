// What the ods reader and writer share: the namespaces, lengths, border
// texts, and number formats turned into OpenDocument data styles and back.
#pragma once

#include <string>
#include <string_view>

#include "platform/sheet/sheet_types.h"
#include "platform/sheet/sheet_xml.h"
#include "platform/sheet/workbook.h"

// The xmlns declarations of every namespace the writer uses.
extern const char* const OdsNamespaces;

// "2.54cm", "1in", "12pt", "10mm", "1pc" in points (0 when unreadable).
double OdsLengthPt(std::string_view AText);
// Points as "0.123cm".
std::string OdsCm(double APoints);

// A border as "0.74pt solid #000000", and back.
std::string OdsBorderText(const TsCellBorderStyle& AStyle);
TsCellBorderStyle OdsBorderFromText(std::string_view AText, bool& AShown);

// The data style element (number:number-style, number:date-style ...) for a
// number format string, named AName; "" when the format needs none.
std::string OdsDataStyle(const std::string& AName, std::string_view AFormat);
// The number format string of a data style element.
std::string OdsFormatFromDataStyle(const TXmlNode* AStyle);
