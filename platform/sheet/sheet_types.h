// The vocabulary of the spreadsheet library: cell content kinds, formatting
// fields, number formats, alignments, fonts styles, borders, sheet options and
// file formats, with the type records scripts see them through; colours; the
// exception every spreadsheet failure raises; A1 cell references.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/classes/set_of.h"
#include "platform/classes/type_info.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(EFPSpreadsheet, Exception)

enum TCellContentType { cctEmpty, cctFormula, cctNumber, cctUTF8String, cctDateTime, cctBool, cctError };
enum TsUsedFormattingField {
  uffTextRotation,
  uffFont,
  uffBorder,
  uffBackground,
  uffNumberFormat,
  uffWordWrap,
  uffHorAlign,
  uffVertAlign,
  uffBiDi,
  uffProtection
};
using TsUsedFormattingFields = TSetOf<TsUsedFormattingField>;
enum TsNumberFormat {
  nfGeneral,
  nfFixed,
  nfFixedTh,
  nfExp,
  nfPercentage,
  nfFraction,
  nfCurrency,
  nfCurrencyRed,
  nfShortDateTime,
  nfShortDate,
  nfLongDate,
  nfShortTime,
  nfLongTime,
  nfShortTimeAM,
  nfLongTimeAM,
  nfDayMonth,
  nfMonthYear,
  nfTimeInterval,
  nfText,
  nfCustom
};
enum TsTextRotation { trHorizontal, rt90DegreeClockwiseRotation, rt90DegreeCounterClockwiseRotation, rtStacked };
enum TsHorAlignment { haDefault, haLeft, haCenter, haRight };
enum TsVertAlignment { vaDefault, vaTop, vaCenter, vaBottom };
enum TsFontStyle { fssBold, fssItalic, fssStrikeOut, fssUnderline };
using TsFontStyles = TSetOf<TsFontStyle>;
enum TsFontPosition { fpNormal, fpSuperscript, fpSubscript };
enum TsCellBorder { cbNorth, cbWest, cbEast, cbSouth, cbDiagUp, cbDiagDown };
using TsCellBorders = TSetOf<TsCellBorder>;
enum TsLineStyle {
  lsThin,
  lsMedium,
  lsDashed,
  lsDotted,
  lsThick,
  lsDouble,
  lsHair,
  lsMediumDash,
  lsDashDot,
  lsMediumDashDot,
  lsDashDotDot,
  lsMediumDashDotDot,
  lsSlantDashDot
};
enum TsSheetOption {
  soShowGridLines,
  soShowHeaders,
  soHasFrozenPanes,
  soHidden,
  soProtected,
  soPanesProtection,
  soAutoDetectCellType
};
using TsSheetOptions = TSetOf<TsSheetOption>;
enum TsPageOrientation { spoPortrait, spoLandscape };
enum TsSpreadsheetFormat {
  sfExcel2,
  sfExcel5,
  sfExcel8,
  sfExcelXML,
  sfOOXML,
  sfOpenDocument,
  sfCSV,
  sfHTML,
  sfWikiTable_Pipes,
  sfWikiTable_WikiMedia,
  sfUser
};
enum TsFillStyle {
  fsNoFill,
  fsSolidFill,
  fsGray75,
  fsGray50,
  fsGray25,
  fsGray12,
  fsGray6,
  fsStripeHor,
  fsStripeVert,
  fsStripeDiagUp,
  fsStripeDiagDown,
  fsThinStripeHor,
  fsThinStripeVert,
  fsThinStripeDiagUp,
  fsThinStripeDiagDown,
  fsHatchDiag,
  fsThinHatchDiag,
  fsThickHatchDiag,
  fsThinHatchHor
};

extern const TTypeInfo TI_TCellContentType, TI_TsUsedFormattingField, TI_TsUsedFormattingFields, TI_TsNumberFormat,
    TI_TsTextRotation, TI_TsHorAlignment, TI_TsVertAlignment, TI_TsFontStyle, TI_TsFontStyles, TI_TsFontPosition,
    TI_TsCellBorder, TI_TsCellBorders, TI_TsLineStyle, TI_TsSheetOption, TI_TsSheetOptions, TI_TsPageOrientation,
    TI_TsSpreadsheetFormat, TI_TsFillStyle;

// Colours are $00BBGGRR; the flags in the high bits mark the two colours that
// are no colour at all.
using TsColor = std::uint32_t;
constexpr TsColor scBlack = 0x000000;
constexpr TsColor scWhite = 0xFFFFFF;
constexpr TsColor scRed = 0x0000FF;
constexpr TsColor scNotDefined = 0x40000000;
constexpr TsColor scTransparent = 0x20000000;
// A file-format identifier: the TsSpreadsheetFormat ordinal, or sfidUnknown.
using TsSpreadFormatID = int;
constexpr TsSpreadFormatID sfidUnknown = -1;

// "RRGGBB" of a colour, and back (an unreadable text gives scNotDefined).
std::string ColorToHex(TsColor AColor);
TsColor HexToColor(std::string_view AHex);

// Column letters of a 0-based column index: "A" for 0, "AA" for 26; "" below 0.
std::string GetColString(int AColIndex);
// "A1" for row 0, column 0, with "$" marks when asked.
std::string GetCellString(std::uint32_t ARow, std::uint32_t ACol, bool AAbsRow = false, bool AAbsCol = false);
// The same, added to the end of AOut.
void AppendCellString(std::string& AOut, std::uint32_t ARow, std::uint32_t ACol, bool AAbsRow = false,
                      bool AAbsCol = false);
// Reads "B3" or "$B$3" (letters case-insensitive); false when it is no reference.
bool ParseCellString(std::string_view AText, std::uint32_t& ARow, std::uint32_t& ACol);
// Reads "A1:C3" (or a single cell) into its corners in order.
bool ParseCellRangeString(std::string_view AText, std::uint32_t& ARow1, std::uint32_t& ACol1, std::uint32_t& ARow2,
                          std::uint32_t& ACol2);
// The format's name as error messages give it ("Excel 5").
std::string FormatName(TsSpreadsheetFormat AFormat);
