// Colours and the value types of fonts, pens, brushes and canvases, with the
// platform's type information. Colours keep the Windows layout (red in the low
// byte); system colours are 0x80000000 plus the system colour index and are
// resolved through the desktop palette only when something is drawn.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/classes/geometry.h"
#include "platform/classes/set_of.h"
#include "platform/classes/typinfo.h"

using TColor = std::int32_t;
using TGraphicsColor = TColor;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0,
                 clNone = 0x1FFFFFFF, clDefault = 0x20000000;

constexpr TColor SysColor(int index) { return TColor(0x80000000u | unsigned(index)); }
constexpr TColor clScrollBar = SysColor(0), clBackground = SysColor(1), clActiveCaption = SysColor(2),
                 clInactiveCaption = SysColor(3), clMenu = SysColor(4), clWindow = SysColor(5),
                 clWindowFrame = SysColor(6), clMenuText = SysColor(7), clWindowText = SysColor(8),
                 clCaptionText = SysColor(9), clActiveBorder = SysColor(10), clInactiveBorder = SysColor(11),
                 clAppWorkspace = SysColor(12), clHighlight = SysColor(13), clHighlightText = SysColor(14),
                 clBtnFace = SysColor(15), clBtnShadow = SysColor(16), clGrayText = SysColor(17),
                 clBtnText = SysColor(18), clInactiveCaptionText = SysColor(19), clBtnHighlight = SysColor(20),
                 cl3DDkShadow = SysColor(21), cl3DLight = SysColor(22), clInfoText = SysColor(23),
                 clInfoBk = SysColor(24), clHotLight = SysColor(26), clGradientActiveCaption = SysColor(27),
                 clGradientInactiveCaption = SysColor(28), clMenuHighlight = SysColor(29),
                 clMenuBar = SysColor(30), clForm = SysColor(31);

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

// The platform's colour names (clBlack ... clForm), for object text and scripts.
struct TColorIdent {
  const char* Name;
  TColor Value;
};
std::span<const TColorIdent> ColorIdents();
bool IdentToColor(std::string_view Ident, std::int64_t& Color);
bool ColorToIdent(std::int64_t Color, std::string& Ident);

// The raster operations CopyRect combines source, destination and brush with.
using TCopyMode = std::int32_t;
constexpr TCopyMode cmBlackness = 0x42, cmDstInvert = 0x550009, cmMergeCopy = 0xC000CA,
                    cmMergePaint = 0xBB0226, cmNotSrcCopy = 0x330008, cmNotSrcErase = 0x1100A6,
                    cmPatCopy = 0xF00021, cmPatInvert = 0x5A0049, cmPatPaint = 0xFB0A09,
                    cmSrcAnd = 0x8800C6, cmSrcCopy = 0xCC0020, cmSrcErase = 0x440328,
                    cmSrcInvert = 0x660046, cmSrcPaint = 0xEE0086, cmWhiteness = 0xFF0062;

enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSetOf<TFontStyle>;
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqCleartype, fqCleartypeNatural };
using TFontCharSet = std::uint8_t;
constexpr TFontCharSet DEFAULT_CHARSET = 1;
enum TFPPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psinsideFrame, psPattern, psClear };
enum TFPPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
  pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TFPPenEndCap { pecRound, pecSquare, pecFlat };
enum TFPPenJoinStyle { pjsRound, pjsBevel, pjsMiter };
enum TFPBrushStyle {
  bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross, bsImage, bsPattern
};
enum TGraphicsFillStyle { fsSurface, fsBorder };
enum TFillMode { fmAlternate, fmWinding };
enum TCanvasStates { csHandleValid, csFontValid, csPenvalid, csBrushValid, csRegionValid };
using TCanvasState = TSetOf<TCanvasStates>;
enum TCanvasOrientation { csLefttoRight, coRighttoLeft };
enum TTransparentMode { tmAuto, tmFixed };
enum TGraphicsDrawEffect { gdeNormal, gdeDisabled, gdeHighlighted, gdeShadowed, gde1Bit };
enum TAntialiasingMode { amDontCare, amOn, amOff };

extern const TTypeInfo TI_TGraphicsColor, TI_TFontPitch, TI_TFontCharSet, TI_TFontStyle, TI_TFontStyles,
    TI_TFontQuality, TI_TFontName, TI_TFPPenStyle, TI_TFPPenMode, TI_TFPPenEndCap, TI_TFPPenJoinStyle,
    TI_TFPBrushStyle, TI_TGraphicsFillStyle, TI_TFillMode, TI_TCanvasStates, TI_TCanvasState,
    TI_TCanvasOrientation, TI_TTransparentMode, TI_TGraphicsDrawEffect, TI_TAntialiasingMode, TI_TCopyMode;
