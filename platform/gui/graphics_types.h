// Colours and the value types of fonts, pens, brushes and canvases, with the
// platform's type information. System colours are resolved through the desktop
// palette only when something is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/classes/colors.h"
#include "platform/classes/geometry.h"
#include "platform/classes/set_of.h"
#include "platform/classes/type_info.h"

using TGraphicsColor = TColor;

// A width and a height, in the platform's field names.
struct TSize {
  std::int32_t cx = 0, cy = 0;
  bool operator==(const TSize&) const = default;
};

constexpr bool IsSysColor(TColor c) { return (std::uint32_t(c) & 0xFF000000u) == 0x80000000u; }
constexpr TColor RGBToColor(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  return TColor(R | (G << 8) | (B << 16));
}
constexpr std::uint8_t Red(TColor c) { return std::uint8_t(c); }
constexpr std::uint8_t Green(TColor c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t Blue(TColor c) { return std::uint8_t(c >> 16); }

// The RGB value of a colour: a system colour from the desktop palette, any other
// colour masked to its low 24 bits.
std::int32_t ColorToRGB(TColor Color);

// Colours by the platform's names, for object text and scripts.
bool IdentToColor(std::string_view Ident, std::int64_t& Color);
bool ColorToIdent(std::int64_t Color, std::string& Ident);

// The raster operations CopyRect combines source, destination and brush with.
using TCopyMode = std::int32_t;
constexpr TCopyMode cmBlackness = 0x42, cmDstInvert = 0x550009, cmMergeCopy = 0xC000CA, cmMergePaint = 0xBB0226,
                    cmNotSrcCopy = 0x330008, cmNotSrcErase = 0x1100A6, cmPatCopy = 0xF00021, cmPatInvert = 0x5A0049,
                    cmPatPaint = 0xFB0A09, cmSrcAnd = 0x8800C6, cmSrcCopy = 0xCC0020, cmSrcErase = 0x440328,
                    cmSrcInvert = 0x660046, cmSrcPaint = 0xEE0086, cmWhiteness = 0xFF0062;

enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSetOf<TFontStyle>;
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqCleartype, fqCleartypeNatural };
using TFontCharSet = std::uint8_t;
constexpr TFontCharSet DEFAULT_CHARSET = 1;
enum TFPPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psinsideFrame, psPattern, psClear };
enum TFPPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum TFPPenEndCap { pecRound, pecSquare, pecFlat };
enum TFPPenJoinStyle { pjsRound, pjsBevel, pjsMiter };
enum TFPBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross,
  bsImage,
  bsPattern
};
enum TGraphicsFillStyle { fsSurface, fsBorder };
enum TFillMode { fmAlternate, fmWinding };
enum TCanvasStates { csHandleValid, csFontValid, csPenvalid, csBrushValid, csRegionValid };
using TCanvasState = TSetOf<TCanvasStates>;
enum TCanvasOrientation { csLefttoRight, coRighttoLeft };
enum TTransparentMode { tmAuto, tmFixed };
enum TGraphicsDrawEffect { gdeNormal, gdeDisabled, gdeHighlighted, gdeShadowed, gde1Bit };
enum TAntialiasingMode { amDontCare, amOn, amOff };

extern VELKO_SHARED const TTypeInfo TI_TGraphicsColor, TI_TFontPitch, TI_TFontCharSet, TI_TFontStyle, TI_TFontStyles,
    TI_TFontQuality, TI_TFontName, TI_TFPPenStyle, TI_TFPPenMode, TI_TFPPenEndCap, TI_TFPPenJoinStyle,
    TI_TFPBrushStyle, TI_TGraphicsFillStyle, TI_TFillMode, TI_TCanvasStates, TI_TCanvasState, TI_TCanvasOrientation,
    TI_TTransparentMode, TI_TGraphicsDrawEffect, TI_TAntialiasingMode, TI_TCopyMode;
