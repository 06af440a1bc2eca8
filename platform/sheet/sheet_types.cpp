/*
 * Backs the spreadsheet vocabulary with data and conversions. One part pairs enum values with
 * their names in constant type records, and set types point to the record of their element type.
 * The other part converts colours to and from hex text, and 0-based row and column indices to and
 * from A1 references. The parsers report bad text through their result (scNotDefined or false)
 * instead of throwing, so callers have to check it.
 */
#include "platform/sheet/sheet_types.h"

#include <charconv>
#include <cstdio>

#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(EFPSpreadsheet, Exception, [] { return static_cast<TObject*>(new EFPSpreadsheet); })

namespace {
// In this and the following tables a name's position is its enum value, because EnumTypeInfo
// receives no values. A new enumerator must be added at the same place in the enum and in its
// table; otherwise the names after it shift to the wrong values.
constexpr const char* kContentTypeNames[] = {"cctEmpty",    "cctFormula", "cctNumber", "cctUTF8String",
                                             "cctDateTime", "cctBool",    "cctError"};
constexpr const char* kUsedFieldNames[] = {"uffTextRotation", "uffFont",      "uffBorder",   "uffBackground",
                                           "uffNumberFormat", "uffWordWrap",  "uffHorAlign", "uffVertAlign",
                                           "uffBiDi",         "uffProtection"};
constexpr const char* kNumberFormatNames[] = {
    "nfGeneral",     "nfFixed",         "nfFixedTh",   "nfExp",          "nfPercentage", "nfFraction", "nfCurrency",
    "nfCurrencyRed", "nfShortDateTime", "nfShortDate", "nfLongDate",     "nfShortTime",  "nfLongTime", "nfShortTimeAM",
    "nfLongTimeAM",  "nfDayMonth",      "nfMonthYear", "nfTimeInterval", "nfText",       "nfCustom"};
constexpr const char* kRotationNames[] = {"trHorizontal", "rt90DegreeClockwiseRotation",
                                          "rt90DegreeCounterClockwiseRotation", "rtStacked"};
constexpr const char* kHorAlignmentNames[] = {"haDefault", "haLeft", "haCenter", "haRight"};
constexpr const char* kVertAlignmentNames[] = {"vaDefault", "vaTop", "vaCenter", "vaBottom"};
constexpr const char* kFontStyleNames[] = {"fssBold", "fssItalic", "fssStrikeOut", "fssUnderline"};
constexpr const char* kFontPositionNames[] = {"fpNormal", "fpSuperscript", "fpSubscript"};
constexpr const char* kCellBorderNames[] = {"cbNorth", "cbWest", "cbEast", "cbSouth", "cbDiagUp", "cbDiagDown"};
constexpr const char* kLineStyleNames[] = {"lsThin",        "lsMedium",        "lsDashed",     "lsDotted",
                                           "lsThick",       "lsDouble",        "lsHair",       "lsMediumDash",
                                           "lsDashDot",     "lsMediumDashDot", "lsDashDotDot", "lsMediumDashDotDot",
                                           "lsSlantDashDot"};
constexpr const char* kSheetOptionNames[] = {"soShowGridLines", "soShowHeaders",     "soHasFrozenPanes",    "soHidden",
                                             "soProtected",     "soPanesProtection", "soAutoDetectCellType"};
constexpr const char* kOrientationNames[] = {"spoPortrait", "spoLandscape"};
// These ordinals also serve as TsSpreadFormatID values, so reordering the formats would change
// identifiers as well as names.
constexpr const char* kFormatNames[] = {
    "sfExcel2",       "sfExcel5", "sfExcel8", "sfExcelXML",        "sfOOXML",
    "sfOpenDocument", "sfCSV",    "sfHTML",   "sfWikiTable_Pipes", "sfWikiTable_WikiMedia",
    "sfUser"};
constexpr const char* kFillStyleNames[] = {
    "fsNoFill",         "fsSolidFill",     "fsGray75",         "fsGray50",           "fsGray25",
    "fsGray12",         "fsGray6",         "fsStripeHor",      "fsStripeVert",       "fsStripeDiagUp",
    "fsStripeDiagDown", "fsThinStripeHor", "fsThinStripeVert", "fsThinStripeDiagUp", "fsThinStripeDiagDown",
    "fsHatchDiag",      "fsThinHatchDiag", "fsThickHatchDiag", "fsThinHatchHor"};
}  // namespace

// constinit makes the compiler reject a record that would need code at start-up, so static
// initialisers elsewhere can use these in any order.
constinit const TTypeInfo TI_TCellContentType = EnumTypeInfo("TCellContentType", kContentTypeNames);
constinit const TTypeInfo TI_TsUsedFormattingField = EnumTypeInfo("TsUsedFormattingField", kUsedFieldNames);
// A set record keeps the address of its element's record, from which the names of its members can
// be found.
constinit const TTypeInfo TI_TsUsedFormattingFields = SetTypeInfo("TsUsedFormattingFields", &TI_TsUsedFormattingField);
constinit const TTypeInfo TI_TsNumberFormat = EnumTypeInfo("TsNumberFormat", kNumberFormatNames);
constinit const TTypeInfo TI_TsTextRotation = EnumTypeInfo("TsTextRotation", kRotationNames);
constinit const TTypeInfo TI_TsHorAlignment = EnumTypeInfo("TsHorAlignment", kHorAlignmentNames);
constinit const TTypeInfo TI_TsVertAlignment = EnumTypeInfo("TsVertAlignment", kVertAlignmentNames);
constinit const TTypeInfo TI_TsFontStyle = EnumTypeInfo("TsFontStyle", kFontStyleNames);
constinit const TTypeInfo TI_TsFontStyles = SetTypeInfo("TsFontStyles", &TI_TsFontStyle);
constinit const TTypeInfo TI_TsFontPosition = EnumTypeInfo("TsFontPosition", kFontPositionNames);
constinit const TTypeInfo TI_TsCellBorder = EnumTypeInfo("TsCellBorder", kCellBorderNames);
constinit const TTypeInfo TI_TsCellBorders = SetTypeInfo("TsCellBorders", &TI_TsCellBorder);
constinit const TTypeInfo TI_TsLineStyle = EnumTypeInfo("TsLineStyle", kLineStyleNames);
constinit const TTypeInfo TI_TsSheetOption = EnumTypeInfo("TsSheetOption", kSheetOptionNames);
constinit const TTypeInfo TI_TsSheetOptions = SetTypeInfo("TsSheetOptions", &TI_TsSheetOption);
constinit const TTypeInfo TI_TsPageOrientation = EnumTypeInfo("TsPageOrientation", kOrientationNames);
constinit const TTypeInfo TI_TsSpreadsheetFormat = EnumTypeInfo("TsSpreadsheetFormat", kFormatNames);
constinit const TTypeInfo TI_TsFillStyle = EnumTypeInfo("TsFillStyle", kFillStyleNames);

// Red sits in the lowest byte and is printed first: scRed (0x0000FF) gives "FF0000". The high flag
// bits are lost, so scNotDefined and scTransparent both print as "000000"; test for them before
// calling.
std::string ColorToHex(TsColor AColor) {
  // Six digits and the terminating zero fit, since each mask limits its value to two digits.
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
  return text;
}

// Reads the six digits as $RRGGBB and then swaps red and blue: "FF0000" gives 0x0000FF. A leading
// "#" makes seven characters and so gives scNotDefined.
TsColor HexToColor(std::string_view AHex) {
  // The two characters are dropped unread, so "80FF0000" gives the same colour as "FF0000", and
  // they are not checked for being hex digits.
  if (AHex.size() == 8) AHex.remove_prefix(2);  // an alpha byte in front
  if (AHex.size() != 6) return scNotDefined;
  std::uint32_t rgb = 0;
  for (char c : AHex) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return scNotDefined;
    rgb = rgb << 4 | std::uint32_t(digit);
  }
  return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

// Column letters count in base 26 without a zero digit, hence the -1 after each division. For 27,
// 27 % 26 = 1 gives "B", then 27 / 26 - 1 = 0 gives "A", so the result is "AB"; 701 gives "ZZ" and
// 702 "AAA". A negative index never enters the loop.
std::string GetColString(int AColIndex) {
  std::string letters;
  for (long long n = AColIndex; n >= 0; n = n / 26 - 1) letters.insert(letters.begin(), char('A' + n % 26));
  return letters;
}

std::string GetCellString(std::uint32_t ARow, std::uint32_t ACol, bool AAbsRow, bool AAbsCol) {
  std::string out;
  AppendCellString(out, ARow, ACol, AAbsRow, AAbsCol);
  return out;
}

// Works in small local buffers and appends directly to AOut, without temporary strings. Row 4,
// column 28 gives "AC5".
void AppendCellString(std::string& AOut, std::uint32_t ARow, std::uint32_t ACol, bool AAbsRow, bool AAbsCol) {
  if (AAbsCol) AOut += '$';
  char letters[8];
  std::size_t count = 0;
  // The letters come out last first and are added in reverse below. n is signed because the loop
  // ends when it drops below zero; the largest 32-bit column needs seven letters, so the buffer is
  // big enough.
  for (long long n = ACol; n >= 0 && count < sizeof letters; n = n / 26 - 1) letters[count++] = char('A' + n % 26);
  while (count) AOut += letters[--count];
  if (AAbsRow) AOut += '$';
  char digits[12];
  // Adding 1ull widens the sum to 64 bits, so the highest row index does not wrap round to 0.
  const auto end = std::to_chars(digits, digits + sizeof digits, ARow + 1ull).ptr;
  AOut.append(digits, end);
}

// Accepts optional "$" marks, letters, then digits, and nothing after them. "AB12" gives column 1
// * 26 + 2 = 28 and row 12, stored as 27 and 11. ARow and ACol are written only on success.
bool ParseCellString(std::string_view AText, std::uint32_t& ARow, std::uint32_t& ACol) {
  std::size_t at = 0;
  if (at < AText.size() && AText[at] == '$') ++at;
  std::uint64_t col = 0;
  const std::size_t lettersFrom = at;
  for (; at < AText.size() && std::isalpha(static_cast<unsigned char>(AText[at])); ++at) {
    col = col * 26 + std::uint64_t(std::toupper(static_cast<unsigned char>(AText[at])) - 'A' + 1);
    // The limits are those of an xlsx sheet: 16384 columns (XFD) and 1048576 rows. Testing them
    // inside the loops also stops a long run of letters or digits before the number can overflow.
    if (col > 16384) return false;
  }
  if (at == lettersFrom) return false;
  if (at < AText.size() && AText[at] == '$') ++at;
  std::uint64_t row = 0;
  const std::size_t digitsFrom = at;
  for (; at < AText.size() && std::isdigit(static_cast<unsigned char>(AText[at])); ++at) {
    row = row * 10 + std::uint64_t(AText[at] - '0');
    if (row > 1048576) return false;
  }
  // Rows count from 1 in the text, so "A0" is refused; without this test row - 1 would wrap to a
  // huge index.
  if (at == digitsFrom || at != AText.size() || row == 0) return false;
  ARow = std::uint32_t(row - 1);
  ACol = std::uint32_t(col - 1);
  return true;
}

// A single cell becomes a range with equal corners. After a false result the first corner may
// already have been overwritten, so the outputs must not be used.
bool ParseCellRangeString(std::string_view AText, std::uint32_t& ARow1, std::uint32_t& ACol1, std::uint32_t& ARow2,
                          std::uint32_t& ACol2) {
  const std::size_t colon = AText.find(':');
  if (colon == std::string_view::npos) {
    if (!ParseCellString(AText, ARow1, ACol1)) return false;
    ARow2 = ARow1;
    ACol2 = ACol1;
    return true;
  }
  if (!ParseCellString(AText.substr(0, colon), ARow1, ACol1) ||
      !ParseCellString(AText.substr(colon + 1), ARow2, ACol2))
    return false;
  // Rows and columns are ordered separately, since the text may name any two opposite corners:
  // "C1:A3" becomes rows 0 to 2, columns 0 to 2.
  if (ARow1 > ARow2) std::swap(ARow1, ARow2);
  if (ACol1 > ACol2) std::swap(ACol1, ACol2);
  return true;
}

std::string FormatName(TsSpreadsheetFormat AFormat) {
  switch (AFormat) {
    case sfExcel2: return "Excel 2";
    case sfExcel5: return "Excel 5";
    case sfExcel8: return "Excel 8";
    case sfExcelXML: return "Excel XML";
    case sfOOXML: return "Excel xlsx";
    case sfOpenDocument: return "OpenDocument";
    case sfCSV: return "CSV";
    case sfHTML: return "HTML";
    case sfWikiTable_Pipes: return "wiki table (pipes)";
    case sfWikiTable_WikiMedia: return "wiki table (WikiMedia)";
    case sfUser: break;
  }
  // Reached by sfUser and by a value outside the enum, so an error message can be built for any
  // argument.
  return "user format";
}
