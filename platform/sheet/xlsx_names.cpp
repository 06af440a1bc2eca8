/*
 * Translates between the sheet enums and the words, angles and ids that xlsx files use, and tints
 * colours. The name tables are indexed directly by enum value, so each pair of functions shares
 * one table, read by position one way and searched in order the other. Text that matches nothing
 * gets a fallback value instead of an error, and no state is kept between calls.
 */
#include "platform/sheet/xlsx_names.h"

#include <algorithm>
#include <cmath>

namespace {
// Each position must equal the matching TsFillStyle value, since both directions cast between
// index and enum. Inserting a name in the middle would shift the styles after it.
constexpr const char* kFillNames[] = {"none",        "solid",           "darkGray",       "mediumGray",   "lightGray",
                                      "gray125",     "gray0625",        "darkHorizontal", "darkVertical", "darkUp",
                                      "darkDown",    "lightHorizontal", "lightVertical",  "lightUp",      "lightDown",
                                      "darkTrellis", "lightTrellis",    "darkGrid",       "lightGrid"};
constexpr const char* kLineStyleNames[] = {
    "thin",    "medium",        "dashed",     "dotted",           "thick",       "double", "hair", "mediumDashed",
    "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};
// The built-in formats whose codes do not depend on the reader's language.
constexpr struct {
  int Id;
  const char* Code;
} kBuiltinFormats[] = {{1, "0"},         {2, "0.00"},        {3, "#,##0"},
                       {4, "#,##0.00"},  {9, "0%"},          {10, "0.00%"},
                       {11, "0.00E+00"}, {12, "# ?/?"},      {13, "# ?\?/??"},
                       {14, "mm-dd-yy"}, {15, "d-mmm-yy"},   {16, "d-mmm"},
                       {17, "mmm-yy"},   {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"},
                       {20, "h:mm"},     {21, "h:mm:ss"},    {22, "m/d/yy h:mm"},
                       {45, "mm:ss"},    {46, "[h]:mm:ss"},  {47, "mmss.0"},
                       {48, "##0.0E+0"}, {49, "@"}};
}  // namespace

const char* XlsxFillName(TsFillStyle AStyle) { return kFillNames[AStyle]; }
TsFillStyle XlsxFillFromName(std::string_view AName) {
  for (int i = 0; i < int(std::size(kFillNames)); ++i)
    if (AName == kFillNames[i]) return TsFillStyle(i);
  return fsNoFill;
}
const char* XlsxLineStyleName(TsLineStyle AStyle) { return kLineStyleNames[AStyle]; }
TsLineStyle XlsxLineStyleFromName(std::string_view AName) {
  for (int i = 0; i < int(std::size(kLineStyleNames)); ++i)
    if (AName == kLineStyleNames[i]) return TsLineStyle(i);
  return lsThin;
}
int XlsxRotation(TsTextRotation ARotation) {
  switch (ARotation) {
    case rt90DegreeClockwiseRotation: return 180;
    case rt90DegreeCounterClockwiseRotation: return 90;
    case rtStacked: return 255;
    default: return 0;
  }
}
// Angles between the quarter turns snap to one of them: 45 reads as the counter-clockwise turn and
// 135 as the clockwise one. Writing such a cell back therefore gives 90 or 180, not the original
// angle.
TsTextRotation XlsxRotationFromDegrees(int ADegrees) {
  if (ADegrees == 255) return rtStacked;
  if (ADegrees > 90 && ADegrees <= 180) return rt90DegreeClockwiseRotation;
  if (ADegrees > 0 && ADegrees <= 90) return rt90DegreeCounterClockwiseRotation;
  return trHorizontal;
}
int XlsxBuiltinNumFmt(std::string_view ACode) {
  for (const auto& f : kBuiltinFormats)
    if (ACode == f.Code) return f.Id;
  return -1;
}
std::string XlsxBuiltinNumFmtCode(int AId) {
  for (const auto& f : kBuiltinFormats)
    if (AId == f.Id) return f.Code;
  return "";
}

TsColor XlsxTintedColor(TsColor AColor, double ATint) {
  if (ATint == 0) return AColor;
  // A tint beyond one in size would push the lightness outside 0 to 1.
  ATint = std::clamp(ATint, -1.0, 1.0);
  // Lightness in hue, lightness and saturation terms; hue and saturation stay.
  const double r = (AColor & 0xFF) / 255.0, g = (AColor >> 8 & 0xFF) / 255.0, b = (AColor >> 16 & 0xFF) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  double lightness = (high + low) / 2, hue = 0, saturation = 0;
  // A grey has no span to divide by. Its saturation stays 0, which makes p and q equal below, so
  // the three channels come out as the new lightness.
  if (high != low) {
    const double span = high - low;
    saturation = lightness > 0.5 ? span / (2 - high - low) : span / (high + low);
    if (high == r) hue = (g - b) / span + (g < b ? 6 : 0);
    else if (high == g) hue = (b - r) / span + 2;
    else hue = (r - g) / span + 4;
    hue /= 6;
  }
  lightness = ATint < 0 ? lightness * (1 + ATint) : lightness * (1 - ATint) + ATint;
  // Turns one hue position back into a channel. Pure red (0x0000FF, red in the low byte) with tint
  // 0.5 goes from lightness 0.5 to 0.75, giving q = 1 and p = 0.5, so red is 255 and green and
  // blue are 128.
  auto channel = [&](double AHue) {
    const double q = lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const double p = 2 * lightness - q;
    if (AHue < 0) AHue += 1;
    if (AHue > 1) AHue -= 1;
    double v = p;
    if (AHue < 1.0 / 6) v = p + (q - p) * 6 * AHue;
    else if (AHue < 0.5) v = q;
    else if (AHue < 2.0 / 3) v = p + (q - p) * (2.0 / 3 - AHue) * 6;
    return TsColor(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  return channel(hue + 1.0 / 3) | channel(hue) << 8 | channel(hue - 1.0 / 3) << 16;
}
