/*
 * Describes the colour, font, pen, brush and canvas types to the platform's type information. An
 * enumeration's descriptor is built from a table of its value names, and a set's descriptor points
 * to that of its element enumeration. The descriptors are constant-initialised, so they are
 * complete before any start-up code runs. One start-up step then ties the two colour name
 * conversions to the colour descriptor, and both conversions look in the same ColorNames() table.
 */
#include "platform/gui/graphics_types.h"

#include "platform/classes/int_consts.h"
#include "platform/gui/ident_lookup.h"
#include "platform/classes/publish.h"
#include "platform/gui/integer_type_info.h"

namespace {
// The tables carry names without values, so a name's position is what ties it to its enumerator:
// "fpFixed" at index 2 stands for fpFixed, which is 2. The compiler does not compare the two, so
// an enumerator added or moved in the header needs the same change here.
constexpr const char* pitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
constexpr const char* fontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
constexpr const char* qualityNames[] = {"fqDefault",     "fqDraft",     "fqProof",           "fqNonAntialiased",
                                        "fqAntialiased", "fqCleartype", "fqCleartypeNatural"};
// The names follow the enumerators letter for letter, including the small i of psinsideFrame.
constexpr const char* penStyleNames[] = {"psSolid",      "psDash",        "psDot",     "psDashDot",
                                         "psDashDotDot", "psinsideFrame", "psPattern", "psClear"};
constexpr const char* penModeNames[] = {
    "pmBlack",       "pmWhite",      "pmNop",   "pmNot",      "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
    "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor",         "pmNotXor"};
constexpr const char* endCapNames[] = {"pecRound", "pecSquare", "pecFlat"};
constexpr const char* joinNames[] = {"pjsRound", "pjsBevel", "pjsMiter"};
constexpr const char* brushStyleNames[] = {"bsSolid",     "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                           "bsBDiagonal", "bsCross", "bsDiagCross",  "bsImage",    "bsPattern"};
constexpr const char* fillStyleNames[] = {"fsSurface", "fsBorder"};
constexpr const char* fillModeNames[] = {"fmAlternate", "fmWinding"};
constexpr const char* canvasStateNames[] = {"csHandleValid", "csFontValid", "csPenvalid", "csBrushValid",
                                            "csRegionValid"};
// The two prefixes differ, cs and co, just as they do in the enumeration.
constexpr const char* orientationNames[] = {"csLefttoRight", "coRighttoLeft"};
constexpr const char* transparentNames[] = {"tmAuto", "tmFixed"};
constexpr const char* drawEffectNames[] = {"gdeNormal", "gdeDisabled", "gdeHighlighted", "gdeShadowed", "gde1Bit"};
constexpr const char* antialiasingNames[] = {"amDontCare", "amOn", "amOff"};

}  // namespace

// The range takes in negative numbers because a system colour has 0x80 in its top byte: 0x80000005
// read as a signed 32-bit value is -2147483643.
constinit const TTypeInfo TI_TGraphicsColor = IntegerTypeInfo("TGraphicsColor", otSLong, INT32_MIN, INT32_MAX);
constinit const TTypeInfo TI_TFontPitch = EnumTypeInfo("TFontPitch", pitchNames);
constinit const TTypeInfo TI_TFontCharSet = IntegerTypeInfo("TFontCharSet", otUByte, 0, 255);
constinit const TTypeInfo TI_TFontStyle = EnumTypeInfo("TFontStyle", fontStyleNames);
// Just the element descriptor's address is needed, which is a constant, so the set can be
// constant-initialised too.
constinit const TTypeInfo TI_TFontStyles = SetTypeInfo("TFontStyles", &TI_TFontStyle);
constinit const TTypeInfo TI_TFontQuality = EnumTypeInfo("TFontQuality", qualityNames);
constinit const TTypeInfo TI_TFontName{tkAString, "TFontName"};
constinit const TTypeInfo TI_TFPPenStyle = EnumTypeInfo("TFPPenStyle", penStyleNames);
constinit const TTypeInfo TI_TFPPenMode = EnumTypeInfo("TFPPenMode", penModeNames);
constinit const TTypeInfo TI_TFPPenEndCap = EnumTypeInfo("TFPPenEndCap", endCapNames);
constinit const TTypeInfo TI_TFPPenJoinStyle = EnumTypeInfo("TFPPenJoinStyle", joinNames);
constinit const TTypeInfo TI_TFPBrushStyle = EnumTypeInfo("TFPBrushStyle", brushStyleNames);
constinit const TTypeInfo TI_TGraphicsFillStyle = EnumTypeInfo("TGraphicsFillStyle", fillStyleNames);
constinit const TTypeInfo TI_TFillMode = EnumTypeInfo("TFillMode", fillModeNames);
constinit const TTypeInfo TI_TCanvasStates = EnumTypeInfo("TCanvasStates", canvasStateNames);
constinit const TTypeInfo TI_TCanvasState = SetTypeInfo("TCanvasState", &TI_TCanvasStates);
constinit const TTypeInfo TI_TCanvasOrientation = EnumTypeInfo("TCanvasOrientation", orientationNames);
constinit const TTypeInfo TI_TTransparentMode = EnumTypeInfo("TTransparentMode", transparentNames);
constinit const TTypeInfo TI_TGraphicsDrawEffect = EnumTypeInfo("TGraphicsDrawEffect", drawEffectNames);
constinit const TTypeInfo TI_TAntialiasingMode = EnumTypeInfo("TAntialiasingMode", antialiasingNames);
constinit const TTypeInfo TI_TCopyMode = IntegerTypeInfo("TCopyMode", otSLong, INT32_MIN, INT32_MAX);

bool IdentToColor(std::string_view Ident, std::int64_t& Color) { return IdentToValue(ColorNames(), Ident, Color); }

bool ColorToIdent(std::int64_t Color, std::string& Ident) { return ValueToIdent(ColorNames(), Color, Ident); }

namespace {
// Object text writes and reads colours by name.
[[maybe_unused]] const bool colorNamesRegistered = [] {
  // The lambda runs once, while the program's static objects are initialised. The bool exists to
  // give that call a place to happen.
  RegisterIntegerConsts(&TI_TGraphicsColor, IdentToColor, ColorToIdent);
  return true;
}();
}  // namespace
