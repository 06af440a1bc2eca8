/*
 * Makes spreadsheet documents, palettes and the visual sheet controls usable from scripts. Each
 * import function pairs declarations in script syntax with native callables; the tables at the end
 * gather these functions with the enumerations, constants and one global routine, and the last
 * line builds the importer from them. A script call arrives as an object and a Variant of
 * arguments, is converted, runs the native member and goes back as a Variant. Small wrappers stand
 * in between wherever the script signature differs from the native one. Worksheet members take row
 * before column, grid members take column before row.
 */
#include "bindings/libs/spreadsheet_importer.h"

#include <cmath>
#include <functional>

#include "bindings/classlib/member_table.h"
#include "controls/sheet_controls.h"
#include "controls/sheet_grid.h"
#include "controls/sheet_source.h"
#include "core/type_descriptors.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/gui/canvas_tools.h"
#include "platform/rtl/scoped_value.h"
#include "platform/sheet/palette.h"
#include "platform/sheet/workbook.h"

namespace {

// Row, column, count and index arguments are 32-bit values.
std::uint32_t u32(const Variant& AValue) { return std::uint32_t(AValue.toInt64()); }
// Widening to 64 bits keeps large unsigned values positive for the script: 0xFFFFFFFF comes out as
// 4294967295 and not as -1.
Variant u32Result(std::uint32_t AValue) { return Variant(static_cast<long long>(AValue)); }
float single(const Variant& AValue) { return float(AValue.toDouble()); }

// ---- TsWorksheet ----

using W = TsWorksheet;

// A member that takes a cell, bound as one that takes the cell's row and
// column; the cell is made when it is missing.
template <auto Member, class... A>
auto atCell(W* S, std::uint32_t ARow, std::uint32_t ACol, A... Args) {
  // GetCell runs before the member, so a query such as HasComment on an absent cell also adds that
  // cell. Args follow the cell unchanged and in order.
  return (S->*Member)(S->GetCell(ARow, ACol), Args...);
}

// Needs no worksheet, which is why it is registered below with plain Native and not with NativeOn.
std::string cellPosToText(std::uint32_t ARow, std::uint32_t ACol) { return GetCellString(ARow, ACol); }
// A cell without a number reads as 0.
double readAsNumber(W* S, std::uint32_t ARow, std::uint32_t ACol) {
  // The worksheet reports a missing number as NaN. NaN compares unequal even to itself, so the
  // test needs isnan. A script therefore can't tell a cell holding 0 from one without a number by
  // this call.
  const double d = S->ReadAsNumber(ARow, ACol);
  return std::isnan(d) ? 0.0 : d;
}
// Through the fixed-point currency type: four decimals, rounded.
void writeCurrency(W* S, std::uint32_t ARow, std::uint32_t ACol, double AValue) {
  // For example 12.34567 is scaled to 123456.7, rounded to 123457 and stored as 12.3457. llround
  // takes halves away from zero, so negative amounts round as the mirror image of positive ones.
  // The script passes just the position and the value; the remaining formatting arguments are
  // fixed here.
  S->WriteCurrency(ARow, ACol, double(std::llround(AValue * 10000)) / 10000, nfCurrency, 2, "?", -1, -1);
}
int writeFont(W* S, std::uint32_t ARow, std::uint32_t ACol, std::string AFontName, float AFontSize,
              TsFontStyles AFontStyle, TsColor AFontColor) {
  // The script declaration has no font position, so fpNormal is fixed here; every other attribute
  // passes through.
  return S->WriteFont(ARow, ACol, AFontName, AFontSize, AFontStyle, AFontColor, fpNormal);
}
std::string readHyperlink(W* S, std::uint32_t ARow, std::uint32_t ACol) {
  // Just the link target is handed out; the tooltip that WriteHyperlink accepts does not come back
  // through this call.
  return S->ReadHyperlink(S->GetCell(ARow, ACol)).Target;
}

// Adds the members of the worksheet class. Native<W> binds a member function whose parameters
// already match the declaration, and NativeOn binds a free function that takes the worksheet
// first. A static_cast picks one overload where the member name alone would be ambiguous. Nothing
// here compares a declaration's text with the callable beside it, so the order and kinds of
// parameters have to be changed on both sides together.
void importWorksheetMembers(TVpType* T) {
  using Pos = std::uint32_t;
  T->AddTypeMethod("constructor Create", Native(&NativeNew<TsWorksheet>));
  T->AddTypeMethod("function CellPosToText(ARow, ACol: Cardinal): string", Native(&cellPosToText));
  T->AddTypeMethod("function ReadAsUTF8Text(ARow, ACol: Cardinal): ansistring", Native<W>(&W::ReadAsUTF8Text));
  T->AddTypeMethod("function ReadAsNumber(ARow, ACol: Cardinal): Double", NativeOn(&readAsNumber));
  // The date travels back through the out parameter.
  T->AddTypeMethod("function ReadAsDateTime(ARow, ACol: Cardinal; out AResult: TDateTime): Boolean",
                   [](TObject* i, Variant& p) {
                     // The date starts at 0 and is put back whether or not the read succeeds, so
                     // the result flag is what tells a real date from the starting value. Slot 2
                     // is the third parameter, AResult.
                     double date = 0;
                     const bool ok = As<W>(i)->ReadAsDateTime(u32(p.at(0)), u32(p.at(1)), date);
                     p.put(2, Variant::ofDate(date));
                     return Variant(ok);
                   });
  // The bool named after the member fills the argument pack of atCell, so the wrapper takes row,
  // column and flag and calls the member with cell and flag. Members that need just the cell leave
  // the pack empty.
  T->AddTypeMethod("function ReadFormulaAsString(ARow, ACol: Cardinal; ALocalized: Boolean = false): String",
                   NativeOn(&atCell<&W::ReadFormulaAsString, bool>));
  T->AddTypeMethod("function ReadUsedFormatting(ARow, ACol: Cardinal): TsUsedFormattingFields",
                   NativeOn(&atCell<&W::ReadUsedFormatting>));
  T->AddTypeMethod("function ReadBackgroundColor(ARow, ACol: Cardinal): TsColor",
                   NativeOn(&atCell<&W::ReadBackgroundColor>));

  T->AddTypeMethod("procedure WriteBlank(ARow, ACol: Cardinal)", Native<W>(&W::WriteBlank));
  T->AddTypeMethod("procedure WriteBoolValue(ARow, ACol: Cardinal; AValue: Boolean)", Native<W>(&W::WriteBoolValue));
  T->AddTypeMethod("procedure WriteCellValueAsString(ARow, ACol: Cardinal; AValue: String)",
                   Native<W>(&W::WriteCellValueAsString));
  // The two native overloads of WriteCurrency can't share one script name here, so the form with a
  // format carries an F. The same split is used for WriteDateTime, WriteNumber and WriteFont.
  T->AddTypeMethod(
      "procedure WriteCurrencyF(ARow, ACol: Cardinal; AValue: Double; AFormat: TsNumberFormat; AFormatString: String)",
      Native<W>(static_cast<void (W::*)(Pos, Pos, double, TsNumberFormat, const std::string&)>(&W::WriteCurrency)));
  T->AddTypeMethod("procedure WriteCurrency(ARow, ACol: Cardinal; AValue: Double)", NativeOn(&writeCurrency));
  T->AddTypeMethod("procedure WriteDateTimeF(ARow, ACol: Cardinal; AValue: TDateTime; AFormatStr: String)",
                   Native<W>(static_cast<void (W::*)(Pos, Pos, double, const std::string&)>(&W::WriteDateTime)));
  T->AddTypeMethod("procedure WriteDateTime(ARow, ACol: Cardinal; AValue: TDateTime)",
                   Native<W>(static_cast<void (W::*)(Pos, Pos, double)>(&W::WriteDateTime)));
  T->AddTypeMethod(
      "procedure WriteNumberF(ARow, ACol: Cardinal; ANumber: double; AFormat: TsNumberFormat; AFormatString: String)",
      Native<W>(static_cast<void (W::*)(Pos, Pos, double, TsNumberFormat, const std::string&)>(&W::WriteNumber)));
  T->AddTypeMethod("procedure WriteNumber(ARow, ACol: Cardinal; ANumber: double)",
                   Native<W>(static_cast<void (W::*)(Pos, Pos, double)>(&W::WriteNumber)));
  T->AddTypeMethod("procedure WriteUTF8Text(ARow, ACol: Cardinal; AText: ansistring)", Native<W>(&W::WriteUTF8Text));

  // The defaults live in the declaration text and name a constant from kConsts below. Renaming
  // scTransparent there means changing this text too.
  T->AddTypeMethod(
      "procedure WriteBackground(ARow, ACol: Cardinal; AStyle: TsFillStyle; APatternColor: TsColor = "
      "scTransparent; ABackgroundColor: TsColor = scTransparent)",
      Native<W>(&W::WriteBackground));
  T->AddTypeMethod("procedure WriteBackgroundColor(ARow, ACol: Cardinal; AColor: TsColor)",
                   Native<W>(&W::WriteBackgroundColor));
  T->AddTypeMethod("procedure WriteBorderColor(ARow, ACol: Cardinal; ABorder: TsCellBorder; AColor: TsColor)",
                   Native<W>(&W::WriteBorderColor));
  T->AddTypeMethod(
      "procedure WriteBorderLineStyle(ARow, ACol: Cardinal; ABorder: TsCellBorder; ALineStyle: TsLineStyle)",
      Native<W>(&W::WriteBorderLineStyle));
  T->AddTypeMethod("procedure WriteBorders(ARow, ACol: Cardinal; ABorders: TsCellBorders)",
                   Native<W>(&W::WriteBorders));
  // Reaches the overload of WriteBorderStyle that takes line style and colour as separate
  // arguments, so a script needs no style record.
  T->AddTypeMethod(
      "procedure WriteBorderStyleColor(ARow, ACol: Cardinal; ABorder: TsCellBorder; ALineStyle: TsLineStyle; "
      "AColor: TsColor)",
      Native<W>(static_cast<void (W::*)(Pos, Pos, TsCellBorder, TsLineStyle, TsColor)>(&W::WriteBorderStyle)));
  T->AddTypeMethod("procedure WriteDecimals(ARow, ACol: Cardinal; ADecimals: byte)", Native<W>(&W::WriteDecimals));
  // Goes through writeFont to supply the font position; the plain WriteFont after it takes a font
  // index in place of the font's attributes.
  T->AddTypeMethod(
      "function  WriteFontF(ARow, ACol: Cardinal; const AFontName: String; AFontSize: Single; AFontStyle: "
      "TsFontStyles; AFontColor: TsColor): Integer",
      NativeOn(&writeFont));
  T->AddTypeMethod("procedure WriteFont(ARow, ACol: Cardinal; AFontIndex: Integer)",
                   Native<W>(static_cast<void (W::*)(Pos, Pos, int)>(&W::WriteFont)));
  T->AddTypeMethod("function WriteFontColor(ARow, ACol: Cardinal; AFontColor: TsColor): Integer",
                   Native<W>(&W::WriteFontColor));
  T->AddTypeMethod("function WriteFontName(ARow, ACol: Cardinal; AFontName: String): Integer",
                   Native<W>(&W::WriteFontName));
  T->AddTypeMethod("function WriteFontSize(ARow, ACol: Cardinal; ASize: Single): Integer",
                   Native<W>(&W::WriteFontSize));
  T->AddTypeMethod("function WriteFontStyle(ARow, ACol: Cardinal; AStyle: TsFontStyles): Integer",
                   Native<W>(&W::WriteFontStyle));
  T->AddTypeMethod("procedure WriteHorAlignment(ARow, ACol: Cardinal; AValue: TsHorAlignment)",
                   Native<W>(&W::WriteHorAlignment));
  T->AddTypeMethod(
      "procedure WriteNumberFormat(ARow, ACol: Cardinal; ANumberFormat: TsNumberFormat; const AFormatString: "
      "String = '')",
      Native<W>(&W::WriteNumberFormat));
  T->AddTypeMethod("procedure WriteTextRotation(ARow, ACol: Cardinal; ARotation: TsTextRotation)",
                   Native<W>(&W::WriteTextRotation));
  T->AddTypeMethod("procedure WriteUsedFormatting(ARow, ACol: Cardinal; AUsedFormatting: TsUsedFormattingFields)",
                   Native<W>(&W::WriteUsedFormatting));
  T->AddTypeMethod("procedure WriteVertAlignment(ARow, ACol: Cardinal; AValue: TsVertAlignment)",
                   Native<W>(&W::WriteVertAlignment));
  T->AddTypeMethod("procedure WriteWordwrap(ARow, ACol: Cardinal; AValue: boolean)", Native<W>(&W::WriteWordwrap));
  T->AddTypeMethod("procedure WriteFormula(ARow, ACol: Cardinal; AFormula: String; ALocalized: Boolean = false)",
                   Native<W>(&W::WriteFormula));

  // TakingNil picks out by name the parameter that may be nil, so the name in its list must be
  // spelled exactly as in the declaration.
  T->AddTypeMethod("procedure CopyCell(AFromRow, AFromCol, AToRow, AToCol: Cardinal; AFromWorksheet: TsWorksheet)",
                   TakingNil({"AFromWorksheet"}, Native<W>(&W::CopyCell)));
  // The first two numbers choose the source cell and the two Pos arguments carry the destination:
  // CopyFormat(0, 0, 3, 2) fetches the cell at row 0, column 0 and passes it on with row 3, column
  // 2.
  T->AddTypeMethod("procedure CopyFormat(AFromRow, AFromCol, AToRow, AToCol: Cardinal)",
                   NativeOn(&atCell<&W::CopyFormat, Pos, Pos>));
  T->AddTypeMethod("function GetCellCount: Cardinal", Native<W>(&W::GetCellCount));
  T->AddTypeMethod("function GetLastColIndex: Cardinal", Native<W>(&W::GetLastColIndex));
  T->AddTypeMethod("function GetLastRowIndex: Cardinal", Native<W>(&W::GetLastRowIndex));
  T->AddTypeMethod("function CalcAutoRowHeight(ARow: Cardinal): Single", Native<W>(&W::CalcAutoRowHeight));
  T->AddTypeMethod("function GetCellCountInRow(ARow: Cardinal): Cardinal", Native<W>(&W::GetCellCountInRow));
  T->AddTypeMethod("function GetCellCountInCol(ACol: Cardinal): Cardinal", Native<W>(&W::GetCellCountInCol));
  T->AddTypeMethod("function GetRowHeight(ARow: Cardinal): Single", Native<W>(&W::GetRowHeight));
  T->AddTypeMethod("function GetColWidth(ACol: Cardinal): Single", Native<W>(&W::GetColWidth));
  T->AddTypeMethod("procedure WriteRowHeight(ARow: Cardinal; AHeight: Single)", Native<W>(&W::WriteRowHeight));
  T->AddTypeMethod("procedure WriteColWidth(ACol: Cardinal; AWidth: Single)", Native<W>(&W::WriteColWidth));

  T->AddTypeMethod("procedure DeleteCol(ACol: Cardinal)", Native<W>(&W::DeleteCol));
  T->AddTypeMethod("procedure DeleteRow(ARow: Cardinal)", Native<W>(&W::DeleteRow));
  T->AddTypeMethod("procedure InsertCol(ACol: Cardinal)", Native<W>(&W::InsertCol));
  T->AddTypeMethod("procedure InsertRow(ARow: Cardinal)", Native<W>(&W::InsertRow));
  T->AddTypeMethod("procedure RemoveAllRows", Native<W>(&W::RemoveAllRows));
  T->AddTypeMethod("procedure RemoveAllCols", Native<W>(&W::RemoveAllCols));
  T->AddTypeMethod("procedure RemoveCol(ACol: Cardinal)", Native<W>(&W::RemoveCol));
  T->AddTypeMethod("procedure RemoveRow(ARow: Cardinal)", Native<W>(&W::RemoveRow));

  // EraseCell takes a cell natively, as do the HasComment, HasHyperlink, RemoveHyperlink and
  // IsMerged members below, so they go through atCell. ReadComment and WriteComment take row and
  // column themselves and are bound directly.
  T->AddTypeMethod("procedure EraseCell(ARow, ACol: Cardinal)", NativeOn(&atCell<&W::EraseCell>));
  T->AddTypeMethod("function HasComment(ARow, ACol: Cardinal): Boolean", NativeOn(&atCell<&W::HasComment>));
  T->AddTypeMethod("function ReadComment(ARow, ACol: Cardinal): String", Native<W>(&W::ReadComment));
  T->AddTypeMethod("procedure WriteComment(ARow, ACol: Cardinal; AText: String)", Native<W>(&W::WriteComment));
  T->AddTypeMethod("function HasHyperlink(ARow, ACol: Cardinal): Boolean", NativeOn(&atCell<&W::HasHyperlink>));
  T->AddTypeMethod("procedure WriteHyperlink(ARow, ACol: Cardinal; ATarget: String; ATooltip: String = '')",
                   Native<W>(&W::WriteHyperlink));
  T->AddTypeMethod("function ReadHyperlink(ARow, ACol: Cardinal): string", NativeOn(&readHyperlink));
  T->AddTypeMethod("procedure RemoveHyperlink(ARow, ACol: Cardinal)", NativeOn(&atCell<&W::RemoveHyperlink>));
  // Both merge forms are overloads of one native name: this one takes the two corners as numbers,
  // row before column, and MergeCellsRange takes the range as text.
  T->AddTypeMethod("procedure MergeCells(ARow1, ACol1, ARow2, ACol2: Cardinal)",
                   Native<W>(static_cast<void (W::*)(Pos, Pos, Pos, Pos)>(&W::MergeCells)));
  T->AddTypeMethod("procedure MergeCellsRange(ARange: String)",
                   Native<W>(static_cast<void (W::*)(const std::string&)>(&W::MergeCells)));
  T->AddTypeMethod("function IsMerged(ARow, Acol: Cardinal): Boolean", NativeOn(&atCell<&W::IsMerged>));
  // The corners travel back through the out parameters.
  T->AddTypeMethod("function FindMergedRange(ARow, Acol: Cardinal; out ARow1, ACol1, ARow2, ACol2: Cardinal): Boolean",
                   [](TObject* i, Variant& p) {
                     W* s = As<W>(i);
                     std::uint32_t r1, c1, r2, c2;
                     const bool found = s->FindMergedRange(s->GetCell(u32(p.at(0)), u32(p.at(1))), r1, c1, r2, c2);
                     p.put(2, u32Result(r1));
                     p.put(3, u32Result(c1));
                     p.put(4, u32Result(r2));
                     p.put(5, u32Result(c2));
                     return Variant(found);
                   });

  // Giving just a getter makes the property read-only for scripts.
  AddAccessorProperty<&W::Workbook>(T, {{"Workbook", "TsWorkbook"}});
  T->AddProperty(
      "Options", "TsSheetOptions", [](TObject* i) { return SetOfResult(As<W>(i)->Options); },
      [](TObject* i, const Variant& v) {
        // The product is a set intersection that keeps members 0 to 6: a set holding members 0, 2
        // and 7 is stored with 0 and 2. The getter applies no mask, so a member above 6 that
        // native code has set can still be read.
        As<W>(i)->Options = SetOfArg<TsSheetOptions>(v) * TsSheetOptions::FromOrdinal(0x7F);
      });
  // The pane sizes are plain fields, so reading and writing them runs no worksheet code.
  T->AddProperty("LeftPaneWidth", "Integer", FieldGetter<W>(&W::LeftPaneWidth), FieldSetter<W>(&W::LeftPaneWidth));
  T->AddProperty("TopPaneHeight", "Integer", FieldGetter<W>(&W::TopPaneHeight), FieldSetter<W>(&W::TopPaneHeight));
  // The defaults are kept in characters and lines; scripts see both in characters.
  T->AddProperty("DefaultColWidth", "Single", FieldGetter<W>(&W::DefaultColWidth),
                 FieldSetter<W>(&W::DefaultColWidth));
  // LineInChars converts between the two units, and the setter divides by what the getter
  // multiplies. With a factor of 1.25, a stored height of 4 lines reads as 5, and writing 10
  // stores 8. The factor is asked for on each access, so the same stored height reads differently
  // once the factor changes.
  T->AddProperty(
      "DefaultRowHeight", "Single",
      [](TObject* i) { return Variant::ofSingle(As<W>(i)->DefaultRowHeight * As<W>(i)->LineInChars()); },
      [](TObject* i, const Variant& v) { As<W>(i)->DefaultRowHeight = single(v) / As<W>(i)->LineInChars(); });
  // The active cell can be read but not moved from here, since neither property has a setter.
  AddAccessorProperty<&W::ActiveCellCol>(T, {{"ActiveCellCol", "Cardinal"}});
  AddAccessorProperty<&W::ActiveCellRow>(T, {{"ActiveCellRow", "Cardinal"}});
  // The page layout is not offered as an object of its own. Its settings appear directly on the
  // worksheet, from here to the fit-to-pages properties, and each access reaches into PageLayout
  // afresh.
  T->AddProperty(
      "Orientation", "TsPageOrientation", [](TObject* i) { return Variant(int(As<W>(i)->PageLayout.Orientation)); },
      [](TObject* i, const Variant& v) { As<W>(i)->PageLayout.Orientation = TsPageOrientation(v.toInt64()); });
  // Pairs each script name with the layout field it stands for, so that one loop can register all
  // six margins. Another margin of type double needs just a new row.
  const struct {
    const char* Name;
    double TsPageLayout::*Field;
  } margins[] = {{"LeftMargin", &TsPageLayout::LeftMargin},     {"RightMargin", &TsPageLayout::RightMargin},
                 {"TopMargin", &TsPageLayout::TopMargin},       {"BottomMargin", &TsPageLayout::BottomMargin},
                 {"HeaderMargin", &TsPageLayout::HeaderMargin}, {"FooterMargin", &TsPageLayout::FooterMargin}};
  for (const auto& m : margins) {
    // Copied out of the table because the two lambdas outlive this function, while margins and the
    // loop's reference to its row do not.
    const auto field = m.Field;
    T->AddProperty(
        m.Name, "Double", [field](TObject* i) { return Variant(As<W>(i)->PageLayout.*field); },
        [field](TObject* i, const Variant& v) { As<W>(i)->PageLayout.*field = v.toDouble(); });
  }
  // These two go through methods of the page layout and are not double fields, so they can't join
  // the margin table.
  T->AddProperty(
      "FitWidthToPages", "Integer", [](TObject* i) { return Variant(As<W>(i)->PageLayout.FitWidthToPages()); },
      [](TObject* i, const Variant& v) { As<W>(i)->PageLayout.SetFitWidthToPages(int(v.toInt64())); });
  T->AddProperty(
      "FitHeightToPages", "Integer", [](TObject* i) { return Variant(As<W>(i)->PageLayout.FitHeightToPages()); },
      [](TObject* i, const Variant& v) { As<W>(i)->PageLayout.SetFitHeightToPages(int(v.toInt64())); });
}

// ---- TsWorkbook ----

using B = TsWorkbook;

// A file format number from a script, checked.
TsSpreadsheetFormat formatArg(std::int64_t AFormat) {
  // The range is tested on the full 64-bit number, before it is narrowed to the enumeration. After
  // narrowing to 32 bits, 4294967296 would have become 0 and could pass as a format. Both sfExcel2
  // and sfUser are accepted; anything outside them raises EFPSpreadsheet with the number in its
  // message.
  if (AFormat < sfExcel2 || AFormat > sfUser)
    throw EFPSpreadsheet("Неизвестный формат файла " + std::to_string(AFormat));
  return TsSpreadsheetFormat(AFormat);
}
// Takes the format as a 64-bit integer and not as the enumeration, so that formatArg sees the
// script's number unchanged. The two stream wrappers and writeToFileFormat do the same.
void readFromFileFormat(B* AB, std::string AFileName, std::int64_t AFormat) {
  AB->ReadFromFileFormat(AFileName, formatArg(AFormat));
}
void readFromStream(B* AB, TStream* AStream, std::int64_t AFormat) { AB->ReadFromStream(AStream, formatArg(AFormat)); }
// formatArg runs while the arguments are being prepared, so an unknown format raises its error
// before the workbook is asked to write and an existing file is not touched.
void writeToFileFormat(B* AB, std::string AFileName, std::int64_t AFormat, bool AOverwriteExisting) {
  AB->WriteToFileFormat(AFileName, formatArg(AFormat), AOverwriteExisting);
}
void writeToStream(B* AB, TStream* AStream, std::int64_t AFormat) { AB->WriteToStream(AStream, formatArg(AFormat)); }
// The second native argument is fixed at false, and a script has no means of choosing it.
TsWorksheet* addWorksheet(B* AB, std::string AName) { return AB->AddWorksheet(AName, false); }
int addFont(B* AB, std::string AFontName, float ASize, TsFontStyles AStyle, TsColor AColor) {
  return AB->AddFont(AFontName, ASize, AStyle, AColor, fpNormal);
}
// Uses the same fixed font position as addFont. Were the two to differ, a search could miss a font
// that a script had just added with the same name, size, style and colour.
int findFont(B* AB, std::string AFontName, float ASize, TsFontStyles AStyle, TsColor AColor) {
  return AB->FindFont(AFontName, ASize, AStyle, AColor, fpNormal);
}

// Adds the members of the workbook class. Calls that name a file format go through the checked
// wrappers above; ReadFromFile and WriteToFile take no format from the script and are bound
// directly.
void importWorkbookMembers(TVpType* T) {
  T->AddTypeMethod("constructor Create", Native(&NativeNew<TsWorkbook>));
  T->AddTypeMethod("procedure ReadFromFileFormat(AFileName: string; AFormat: TsSpreadsheetFormat)",
                   NativeOn(&readFromFileFormat));
  T->AddTypeMethod("procedure ReadFromFile(AFileName: string)", Native<B>(&B::ReadFromFile));
  T->AddTypeMethod("procedure ReadFromStream(AStream: TStream; AFormat: TsSpreadsheetFormat)",
                   NativeOn(&readFromStream));
  // The overwrite default is part of the declaration: a script that leaves the argument out passes
  // False. The sheet source and the grid declare True for their own save calls, so the same
  // omission has the opposite meaning there.
  T->AddTypeMethod(
      "procedure WriteToFileFormat(const AFileName: string; const AFormat: TsSpreadsheetFormat; const "
      "AOverwriteExisting: Boolean = False)",
      NativeOn(&writeToFileFormat));
  T->AddTypeMethod("procedure WriteToFile(const AFileName: String; const AOverwriteExisting: Boolean = False)",
                   Native<B>(&B::WriteToFile));
  T->AddTypeMethod("procedure WriteToStream(AStream: TStream; AFormat: TsSpreadsheetFormat)",
                   NativeOn(&writeToStream));
  T->AddTypeMethod("function AddWorksheet(AName: string): TsWorksheet", NativeOn(&addWorksheet));
  T->AddTypeMethod("function GetFirstWorksheet: TsWorksheet", Native<B>(&B::GetFirstWorksheet));
  T->AddTypeMethod("function  GetLastWorksheet: TsWorksheet", Native<B>(&B::GetLastWorksheet));
  T->AddTypeMethod("function  GetNextWorksheet(AWorksheet: TsWorksheet): TsWorksheet;",
                   Native<B>(&B::GetNextWorksheet));
  T->AddTypeMethod("function GetWorksheetByIndex(AIndex: Cardinal): TsWorksheet", Native<B>(&B::GetWorksheetByIndex));
  T->AddTypeMethod("function GetWorksheetByName(AName: String): TsWorksheet", Native<B>(&B::GetWorksheetByName));
  T->AddTypeMethod("function GetWorksheetCount: Cardinal", Native<B>(&B::GetWorksheetCount));
  T->AddTypeMethod("procedure RemoveAllWorksheets", Native<B>(&B::RemoveAllWorksheets));
  // AddFont and FindFont share one parameter list, so a script can search with the very arguments
  // it would add with.
  T->AddTypeMethod(
      "function AddFont(const AFontName: String; ASize: Single; AStyle: TsFontStyles; AColor: TsColor): Integer",
      NativeOn(&addFont));
  T->AddTypeMethod(
      "function FindFont(const AFontName: String; ASize: Single; AStyle: TsFontStyles; AColor: TsColor): Integer",
      NativeOn(&findFont));
  T->AddTypeMethod("function GetFontCount: Integer", Native<B>(&B::GetFontCount));
  T->AddTypeMethod("procedure InitFonts", Native<B>(&B::InitFonts));
  T->AddTypeMethod("procedure RemoveAllFonts", Native<B>(&B::RemoveAllFonts));
  T->AddTypeMethod("procedure SetDefaultFont(const AFontName: String; ASize: Single)", Native<B>(&B::SetDefaultFont));
}

// ---- TsWorkbookSource ----

void importWorkbookSourceMembers(TVpType* T) {
  using S = TsWorkbookSource;
  T->AddTypeMethod("procedure CreateNewWorkbook", Native<S>(&S::CreateNewWorkbook));
  // AFormatID is a plain integer here, with sfidUnknown (-1) as its default, and does not pass
  // through formatArg. The allowed numbers are therefore not those of the workbook's
  // ReadFromFileFormat, which would refuse an id outside its range.
  T->AddTypeMethod(
      "procedure LoadFromSpreadsheetFile(AFileName: string; AFormatID: TsSpreadFormatID = sfidUnknown; "
      "AWorksheetIndex: Integer = -1)",
      Native<S>(&S::LoadFromSpreadsheetFile));
  T->AddTypeMethod("procedure SaveToSpreadsheetFile(AFileName: string; AOverwriteExisting: Boolean = true)",
                   Native<S>(&S::SaveToSpreadsheetFile));
  T->AddTypeMethod("procedure LoadFromWorkbook(AWorkbook: TsWorkbook; AWorksheetIndex: Integer = -1)",
                   Native<S>(&S::LoadFromWorkbook));
  // Both are read-only: a script changes what the source shows through the load and create calls
  // above and does not assign a workbook or worksheet.
  AddAccessorProperty<&S::Workbook>(T, {{"Workbook", "TsWorkbook"}});
  AddAccessorProperty<&S::Worksheet>(T, {{"Worksheet", "TsWorksheet"}});
}

// ---- TsPalette ----

void importPaletteMembers(TVpType* T) {
  using P = TsPalette;
  // Adds the members of the palette class. Unlike the workbook and worksheet functions, this one
  // needs no wrapper: all parameters already have matching native types.
  T->AddTypeMethod("constructor Create", Native(&NativeNew<TsPalette>));
  T->AddTypeMethod("procedure AddExcelColors", Native<P>(&P::AddExcelColors));
  T->AddTypeMethod("function AddColor(AColor: TsColor; ABigEndian: Boolean = false): Integer",
                   Native<P>(&P::AddColor));
  T->AddTypeMethod("function AddUniqueColor(AColor: TsColor; ABigEndian: Boolean = false): Integer",
                   Native<P>(&P::AddUniqueColor));
  T->AddTypeMethod("procedure Clear", Native<P>(&P::Clear));
  T->AddTypeMethod("procedure CollectFromWorkbook(AWorkbook: TsWorkbook)", Native<P>(&P::CollectFromWorkbook));
  T->AddTypeMethod("function ColorUsedInWorkbook(APaletteIndex: Integer; AWorkbook: TsWorkbook): Boolean",
                   Native<P>(&P::ColorUsedInWorkbook));
  // Both searches take the optional limit in the same place, and its default of -1 comes from the
  // declaration text.
  T->AddTypeMethod("function FindClosestColorIndex(AColor: TsColor; AMaxPaletteCount: Integer = -1): Integer",
                   Native<P>(&P::FindClosestColorIndex));
  T->AddTypeMethod("function FindColor(AColor: TsColor; AMaxPaletteCount: Integer = -1): Integer",
                   Native<P>(&P::FindColor));
  T->AddTypeMethod("function Count: Integer", Native<P>(&P::Count));
  T->AddTypeMethod("procedure Trim(AMaxSize: Integer)", Native<P>(&P::Trim));
  // The index type and the value type are given apart from the name, so the getter receives one
  // integer and the setter that integer followed by the colour.
  T->AddIndexedProperty("Colors", "TsColor", "Integer", Native<P>(&P::Colors), Native<P>(&P::SetColors));
}


// ---- TsWorksheetGrid ----

int i32(const Variant& AValue) { return int(AValue.toInt64()); }

// An indexed property over one cell (column, row) and over a rectangle
// (left, top, right, bottom): Get and Set work on one cell, the range form
// compares every cell and answers NoCommon at the first difference.
template <class V, class Get, class Set, class ToVariant, class FromVariant>
void cellProperties(TVpType* T, const char* AName, const char* ARangeName, const char* AType, Get AGet, Set ASet,
                    V ANoCommon, ToVariant AOut, FromVariant AIn) {
  using G = TsWorksheetGrid;
  // The lambdas copy the accessors and converters, because they stay registered long after this
  // function has returned. Index values come first in the arguments and the new value last, so a
  // single cell finds it at position 2 and a rectangle at position 4.
  T->AddIndexedProperty(
      AName, AType, "Integer, Integer",
      [=](TObject* i, const Variant& p) { return AOut(AGet(As<G>(i), i32(p.at(0)), i32(p.at(1)))); },
      [=](TObject* i, const Variant& p) {
        ASet(As<G>(i), i32(p.at(0)), i32(p.at(1)), AIn(p.at(2)));
        return Variant();
      });
  // A null range name leaves the property with its single-cell form alone, and ANoCommon is then
  // unused.
  if (!ARangeName) return;
  T->AddIndexedProperty(
      ARangeName, AType, "Integer, Integer, Integer, Integer",
      [=](TObject* i, const Variant& p) {
        G* g = As<G>(i);
        // If a row of three cells holds the colours 5, 5 and 7, the answer is ANoCommon; with 5, 5
        // and 5 it is 5. The callback refers to locals of this lambda, so RangeValue must not keep
        // it after returning.
        return AOut(g->RangeValue(
            i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3)), [&](int c, int r) { return AGet(g, c, r); },
            ANoCommon));
      },
      [=](TObject* i, const Variant& p) {
        G* g = As<G>(i);
        // Converted once, ahead of the loop, so a value that can't be converted fails before the
        // first cell is changed.
        const V value = AIn(p.at(4));
        g->SetRange(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3)),
                    [&](int c, int r) { ASet(g, c, r, value); });
        return Variant();
      });
}

// Returns a converter for one enumeration type, to be handed to the property templates. It is a
// plain cast from the script's integer, and enumOut makes the matching cast back.
template <class E>
auto enumIn() {
  return [](const Variant& v) { return E(v.toInt64()); };
}
template <class E>
auto enumOut() {
  return [](E v) { return Variant(int(v)); };
}

// One field of a border's style, over one cell and over a rectangle; the
// other field stays (for a rectangle: becomes the range's common value).
template <class V, class Field, class ToVariant, class FromVariant>
void borderFieldProperties(TVpType* T, const char* AName, const char* ARangeName, const char* AType, Field AField,
                           ToVariant AOut, FromVariant AIn) {
  using G = TsWorksheetGrid;
  // The index has three parts here, column, row and border, which moves the new value to position
  // 3. AField is a pointer to member, so the same code serves the line style and the colour.
  T->AddIndexedProperty(
      AName, AType, "Integer, Integer, TsCellBorder",
      [=](TObject* i, const Variant& p) {
        const TsCellBorderStyle style =
            As<G>(i)->CellBorderStyle(i32(p.at(0)), i32(p.at(1)), TsCellBorder(p.at(2).toInt64()));
        return AOut(style.*AField);
      },
      [=](TObject* i, const Variant& p) {
        G* g = As<G>(i);
        const TsCellBorder border = TsCellBorder(p.at(2).toInt64());
        // The grid stores a border style as a whole, so the current one is read, one field
        // replaced and the record written back. Setting the colour of a border whose line style is
        // L thus writes L again with the new colour.
        TsCellBorderStyle style = g->CellBorderStyle(i32(p.at(0)), i32(p.at(1)), border);
        style.*AField = AIn(p.at(3));
        g->SetCellBorderStyle(i32(p.at(0)), i32(p.at(1)), border, style);
        return Variant();
      });
  T->AddIndexedProperty(
      ARangeName, AType, "Integer, Integer, Integer, Integer, TsCellBorder",
      [=](TObject* i, const Variant& p) {
        // Asks the grid for one style that speaks for the entire rectangle and then picks the
        // field, so no cell-by-cell comparison is made here.
        const TsCellBorderStyle style = As<G>(i)->CellBorderStyles(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)),
                                                                   i32(p.at(3)), TsCellBorder(p.at(4).toInt64()));
        return AOut(style.*AField);
      },
      [=](TObject* i, const Variant& p) {
        G* g = As<G>(i);
        const TsCellBorder border = TsCellBorder(p.at(4).toInt64());
        // One style record is written to all cells of the rectangle. If their line styles differ
        // and a script sets the colour, every cell ends up with the line style answered here. The
        // new value sits at position 5, after four corners and the border.
        TsCellBorderStyle style = g->CellBorderStyles(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3)), border);
        style.*AField = AIn(p.at(5));
        g->SetCellBorderStyles(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3)), border, style);
        return Variant();
      });
}

// Shows exactly ABorders on the cells (one cell or a rectangle) and gives
// those borders the line style AStyle, keeping their colours; one update
// bracket, closed also when a step fails.
void setBorderLines(TsWorksheetGrid* G, int ALeft, int ATop, int ARight, int ABottom, TsCellBorders ABorders,
                    TsLineStyle AStyle, bool ARange) {
  G->BeginUpdate();
  // Set up directly after BeginUpdate, so each begin has exactly one matching end on a normal
  // return and on an exception alike. The argument true asks for a refresh.
  TScopeExit endUpdate([G] { G->EndUpdate(true); });
  // SetCellBorder receives the complete set, so a border missing from ABorders is switched off on
  // these cells. An empty set clears them all, and the loop below then has nothing to do.
  if (ARange) {
    G->SetRange(ALeft, ATop, ARight, ABottom, [&](int c, int r) { G->SetCellBorder(c, r, ABorders); });
  } else {
    G->SetCellBorder(ALeft, ATop, ABorders);
  }
  // Lists the borders one by one because a style belongs to a single border. Those outside
  // ABorders are skipped, and their stored style stays as it was even though they are now hidden.
  for (TsCellBorder b : {cbNorth, cbWest, cbEast, cbSouth, cbDiagUp, cbDiagDown}) {
    if (!ABorders.Contains(b)) continue;
    if (ARange) {
      // For a rectangle, the colour written back is the one the grid answers for the range as a
      // whole; the single-cell branch reads the colour of its own cell.
      TsCellBorderStyle style = G->CellBorderStyles(ALeft, ATop, ARight, ABottom, b);
      style.LineStyle = AStyle;
      G->SetCellBorderStyles(ALeft, ATop, ARight, ABottom, b, style);
    } else {
      TsCellBorderStyle style = G->CellBorderStyle(ALeft, ATop, b);
      style.LineStyle = AStyle;
      G->SetCellBorderStyle(ALeft, ATop, b, style);
    }
  }
}
void setBorderLine(TsWorksheetGrid* G, int ACol, int ARow, TsCellBorders ABorders, TsLineStyle AStyle) {
  // The cell serves as both corners. With ARange false just the left and top values are used, and
  // the work goes through the single-cell accessors.
  setBorderLines(G, ACol, ARow, ACol, ARow, ABorders, AStyle, false);
}
void setBorderLineRange(TsWorksheetGrid* G, int ALeft, int ATop, int ARight, int ABottom, TsCellBorders ABorders,
                        TsLineStyle AStyle) {
  setBorderLines(G, ALeft, ATop, ARight, ABottom, ABorders, AStyle, true);
}
void setSelection(TsWorksheetGrid* G, int ALeft, int ATop, int ARight, int ABottom) {
  // Builds the rectangle from four separate numbers, since the script declaration takes integers;
  // the order is left, top, right, bottom.
  G->SetSelection(TRect{ALeft, ATop, ARight, ABottom});
}

// Adds the members of the grid. Positions are grid positions, column before row: Cells[2, 5] means
// column 2, row 5, while a worksheet call such as ReadAsNumber(2, 5) means row 2, column 5. Simple
// members are bound directly, and properties that exist for a cell and for a rectangle come from
// the two templates above.
void importWorksheetGridMembers(TVpType* T) {
  using G = TsWorksheetGrid;
  T->AddTypeMethod("procedure AutoColWidth(ACol: Integer)", Native<G>(&G::AutoColWidth));
  T->AddTypeMethod("procedure AutoRowHeight(ARow: Integer)", Native<G>(&G::AutoRowHeight));
  // Each BeginUpdate from a script needs its own EndUpdate. SetBorderLine and SetBorderLines open
  // and close a bracket of their own, so they may be called inside or outside one.
  T->AddTypeMethod("procedure BeginUpdate", Native<G>(&G::BeginUpdate));
  T->AddTypeMethod("procedure Clear", Native<G>(&G::Clear));
  T->AddTypeMethod("procedure EndUpdate(ARefresh: Boolean = true)", Native<G>(&G::EndUpdate));
  // The four conversion functions link the two ways of counting: sheet positions are unsigned,
  // grid positions are signed. A grid position has to be converted before it goes to a worksheet
  // member, and the result put in row, column order.
  T->AddTypeMethod("function GetGridCol(ASheetCol: Cardinal): Integer", Native<G>(&G::GetGridCol));
  T->AddTypeMethod("function GetGridRow(ASheetRow: Cardinal): Integer", Native<G>(&G::GetGridRow));
  T->AddTypeMethod("procedure GetSheets(const ASheets: TStrings)", Native<G>(&G::GetSheets));
  T->AddTypeMethod("function GetWorksheetCol(AGridCol: Integer): Cardinal", Native<G>(&G::GetWorksheetCol));
  T->AddTypeMethod("function GetWorksheetRow(AGridRow: Integer): Cardinal", Native<G>(&G::GetWorksheetRow));
  T->AddTypeMethod("procedure InsertCol(AGridCol: Integer)", Native<G>(&G::InsertCol));
  T->AddTypeMethod("procedure InsertRow(AGridRow: Integer)", Native<G>(&G::InsertRow));
  T->AddTypeMethod("procedure DeleteCol(AGridCol: Integer)", Native<G>(&G::DeleteCol));
  T->AddTypeMethod("procedure DeleteRow(AGridRow: Integer)", Native<G>(&G::DeleteRow));
  T->AddTypeMethod("procedure EditingDone", Native<G>(&G::EditingDone));
  T->AddTypeMethod(
      "procedure LoadFromSpreadsheetFile(AFileName: string; AFormatID: TsSpreadFormatID = sfidUnknown; "
      "AWorksheetIndex: Integer = -1)",
      Native<G>(&G::LoadFromSpreadsheetFile));
  T->AddTypeMethod("procedure LoadFromWorkbook(AWorkbook: TsWorkbook; AWorksheetIndex: Integer = -1)",
                   Native<G>(&G::LoadFromWorkbook));
  T->AddTypeMethod("procedure NewWorkbook(AColCount, ARowCount: Integer)", Native<G>(&G::NewWorkbook));
  // Here the overwrite default is true, so a script that omits the argument replaces an existing
  // file.
  T->AddTypeMethod("procedure SaveToSpreadsheetFile(AFileName: string; AOverwriteExisting: Boolean = true)",
                   Native<G>(&G::SaveToSpreadsheetFile));
  T->AddTypeMethod("procedure SelectSheetByIndex(AIndex: Integer)", Native<G>(&G::SelectSheetByIndex));
  T->AddTypeMethod("procedure MergeCells(ALeft, ATop, ARight, ABottom: Integer)", Native<G>(&G::MergeCells));
  T->AddTypeMethod("procedure UnmergeCells(ACol, ARow: Integer)", Native<G>(&G::UnmergeCells));
  T->AddTypeMethod("procedure UpdateColWidth(ACol: Integer)", Native<G>(&G::UpdateColWidth));
  T->AddTypeMethod("procedure UpdateRowHeight(ARow: Integer; AEnforceCalcRowHeight: Boolean = false)",
                   Native<G>(&G::UpdateRowHeight));
  T->AddTypeMethod("procedure UpdateColWidths(AStartIndex: Integer = 0)", Native<G>(&G::UpdateColWidths));
  T->AddTypeMethod("procedure UpdateRowHeights(AStartRow: Integer = -1; AEnforceCalcRowHeight: Boolean = false)",
                   Native<G>(&G::UpdateRowHeights));
  T->AddTypeMethod("procedure Convert_sFont_to_Font(sFont: TsFont; AFont: TFont)",
                   Native<G>(&G::Convert_sFont_to_Font));
  T->AddTypeMethod("procedure Convert_Font_to_sFont(AFont: TFont; sFont: TsFont)",
                   Native<G>(&G::Convert_Font_to_sFont));
  T->AddTypeMethod("procedure RemoveWorkbookSource", Native<G>(&G::RemoveWorkbookSource));
  T->AddTypeMethod("procedure SetBorderLine(ACol, ARow: Integer; ABorders: TsCellBorders; AStyle: TsLineStyle)",
                   NativeOn(&setBorderLine));
  // Bound to setBorderLineRange, not to the native function with the similar name: setBorderLines
  // takes one more argument, the flag that chooses between cell and rectangle.
  T->AddTypeMethod(
      "procedure SetBorderLines(SelectionLeft, SelectionTop, SelectionRight, SelectionBottom: Integer; "
      "ABorders: TsCellBorders; AStyle: TsLineStyle)",
      NativeOn(&setBorderLineRange));

  AddAccessorProperty<&G::Worksheet>(T, {{"Worksheet", "TsWorksheet"}});
  AddAccessorProperty<&G::Workbook>(T, {{"Workbook", "TsWorkbook"}});
  AddAccessorProperty<&G::HeaderCount>(T, {{"HeaderCount", "Integer"}});
  // The second accessor makes the property writable, in contrast to the read-only ones before it.
  AddAccessorProperty<&G::Row, &G::SetRow>(T, {{"Row", "Integer"}});
  AddAccessorProperty<&G::Col, &G::SetCol>(T, {{"Col", "Integer"}});

  // Colours go out through u32Result, so they reach the script as non-negative numbers, and the
  // special values keep comparing equal to the constants in kConsts.
  auto color = [](TsColor c) { return u32Result(c); };
  auto colorIn = [](const Variant& v) { return u32(v); };
  // Reading BackgroundColors over cells of different colours gives scNotDefined, which scripts
  // know by the same name.
  cellProperties<TsColor>(T, "BackgroundColor", "BackgroundColors", "TsColor", std::mem_fn(&G::BackgroundColor),
                          std::mem_fn(&G::SetBackgroundColor), scNotDefined, color, colorIn);
  // The answer for differing cells is the empty set, which is also the answer when no cell shows a
  // border. A script that must tell the two apart has to read the cells singly.
  cellProperties<TsCellBorders>(
      T, "CellBorder", "CellBorders", "TsCellBorders", std::mem_fn(&G::CellBorder), std::mem_fn(&G::SetCellBorder),
      TsCellBorders{}, [](TsCellBorders b) { return SetOfResult(b); },
      [](const Variant& v) { return SetOfArg<TsCellBorders>(v); });
  // With no range name, a comment can be read and written for one cell at a time; NumberFormat and
  // Hyperlink below are limited in the same way.
  cellProperties<std::string>(
      T, "CellComment", nullptr, "String", std::mem_fn(&G::CellComment), std::mem_fn(&G::SetCellComment),
      std::string(), [](const std::string& s) { return Variant(s); }, [](const Variant& v) { return v.toString(); });
  T->AddIndexedProperty("CellFont", "TFont", "Integer, Integer", Native<G>(&G::CellFont), Native<G>(&G::SetCellFont));
  // Written out by hand because a font is an object: the reading side relies on the grid's own
  // CellFonts to sum up the rectangle and does not use the comparison in cellProperties.
  T->AddIndexedProperty(
      "CellFonts", "TFont", "Integer, Integer, Integer, Integer",
      [](TObject* i, const Variant& p) {
        return ObjectResult(As<G>(i)->CellFonts(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3))));
      },
      [](TObject* i, const Variant& p) {
        G* g = As<G>(i);
        // Resolved once, and the same font object is then passed to SetCellFont for each cell of
        // the rectangle.
        TFont* font = ObjectArg<TFont>(p.at(4));
        g->SetRange(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3)),
                    [&](int c, int r) { g->SetCellFont(c, r, font); });
        return Variant();
      });
  cellProperties<TsColor>(T, "CellFontColor", "CellFontColors", "TsColor", std::mem_fn(&G::CellFontColor),
                          std::mem_fn(&G::SetCellFontColor), scNotDefined, color, colorIn);
  cellProperties<std::string>(
      T, "CellFontName", "CellFontNames", "String", std::mem_fn(&G::CellFontName), std::mem_fn(&G::SetCellFontName),
      std::string(), [](const std::string& s) { return Variant(s); }, [](const Variant& v) { return v.toString(); });
  cellProperties<TsFontStyles>(
      T, "CellFontStyle", "CellFontStyles", "TsFontStyles", std::mem_fn(&G::CellFontStyle),
      std::mem_fn(&G::SetCellFontStyle), TsFontStyles{}, [](TsFontStyles s) { return SetOfResult(s); },
      [](const Variant& v) { return SetOfArg<TsFontStyles>(v); });
  // A range of mixed sizes reads as -1. ofSingle keeps the result a single-precision value, in
  // line with the declared type.
  cellProperties<float>(
      T, "CellFontSize", "CellFontSizes", "Single", std::mem_fn(&G::CellFontSize), std::mem_fn(&G::SetCellFontSize),
      -1.0f, [](float f) { return Variant::ofSingle(f); }, [](const Variant& v) { return single(v); });
  // haDefault is returned both when all cells have it and when their alignments differ.
  // VertAlignments does the same with vaDefault.
  cellProperties<TsHorAlignment>(T, "HorAlignment", "HorAlignments", "TsHorAlignment", std::mem_fn(&G::HorAlignment),
                                 std::mem_fn(&G::SetHorAlignment), haDefault, enumOut<TsHorAlignment>(),
                                 enumIn<TsHorAlignment>());
  // The value is a Variant on both sides, so it passes through without a converter and the grid
  // itself decides how to treat the content. There is no form for a rectangle.
  T->AddIndexedProperty(
      "Cells", "Variant", "Integer, Integer",
      [](TObject* i, const Variant& p) { return As<G>(i)->Cells(i32(p.at(0)), i32(p.at(1))); },
      [](TObject* i, const Variant& p) {
        As<G>(i)->SetCells(i32(p.at(0)), i32(p.at(1)), p.at(2));
        return Variant();
      });
  cellProperties<std::string>(
      T, "NumberFormat", nullptr, "String", std::mem_fn(&G::NumberFormat), std::mem_fn(&G::SetNumberFormat),
      std::string(), [](const std::string& s) { return Variant(s); }, [](const Variant& v) { return v.toString(); });
  cellProperties<std::string>(
      T, "Hyperlink", nullptr, "String", std::mem_fn(&G::Hyperlink), std::mem_fn(&G::SetHyperlink), std::string(),
      [](const std::string& s) { return Variant(s); }, [](const Variant& v) { return v.toString(); });
  // Mixed rotations read as trHorizontal, the same answer as for a range that is horizontal
  // throughout.
  cellProperties<TsTextRotation>(T, "TextRotation", "TextRotations", "TsTextRotation", std::mem_fn(&G::TextRotation),
                                 std::mem_fn(&G::SetTextRotation), trHorizontal, enumOut<TsTextRotation>(),
                                 enumIn<TsTextRotation>());
  cellProperties<TsVertAlignment>(T, "VertAlignment", "VertAlignments", "TsVertAlignment",
                                  std::mem_fn(&G::VertAlignment), std::mem_fn(&G::SetVertAlignment), vaDefault,
                                  enumOut<TsVertAlignment>(), enumIn<TsVertAlignment>());
  // For a rectangle, true means that every cell wraps; false covers both no wrapping at all and a
  // mixture.
  cellProperties<bool>(
      T, "Wordwrap", "Wordwraps", "Boolean", std::mem_fn(&G::Wordwrap), std::mem_fn(&G::SetWordwrap), false,
      [](bool b) { return Variant(b); }, [](const Variant& v) { return v.toBool(); });
  // Line style and colour are two views of one border style record, so setting one writes the
  // other back with it.
  borderFieldProperties<TsLineStyle>(T, "CellLineStyle", "CellLineStyles", "TsLineStyle",
                                     &TsCellBorderStyle::LineStyle, enumOut<TsLineStyle>(), enumIn<TsLineStyle>());
  borderFieldProperties<TsColor>(T, "CellLineColor", "CellLineColors", "TsColor", &TsCellBorderStyle::Color, color,
                                 colorIn);

  AddAccessorProperty<&G::ZoomFactor, &G::SetZoomFactor>(T, {{"ZoomFactor", "Double"}});
  // Widths and heights are integers per grid column or row, whereas the worksheet's GetColWidth
  // and GetRowHeight answer Single values. The numbers of the two classes must not be mixed.
  T->AddIndexedProperty("ColWidths", "Integer", "Integer", Native<G>(&G::ColWidths), Native<G>(&G::SetColWidths));
  T->AddIndexedProperty("RowHeights", "Integer", "Integer", Native<G>(&G::RowHeights), Native<G>(&G::SetRowHeights));
  AddAccessorProperty<&G::DefaultColWidth, &G::SetDefaultColWidth>(T, {{"DefaultColWidth", "Integer"}});
  AddAccessorProperty<&G::DefaultRowHeight, &G::SetDefaultRowHeight>(T, {{"DefaultRowHeight", "Integer"}});
  // The four edges have no setter, so a script can't move one edge by itself. SetSelection below
  // changes them together, and a script that wants to move one edge reads the other three first.
  T->AddProperty(
      "SelectionLeft", "Integer", [](TObject* i) { return Variant(As<G>(i)->Selection().Left); }, nullptr);
  T->AddProperty(
      "SelectionTop", "Integer", [](TObject* i) { return Variant(As<G>(i)->Selection().Top); }, nullptr);
  T->AddProperty(
      "SelectionRight", "Integer", [](TObject* i) { return Variant(As<G>(i)->Selection().Right); }, nullptr);
  T->AddProperty(
      "SelectionBottom", "Integer", [](TObject* i) { return Variant(As<G>(i)->Selection().Bottom); }, nullptr);
  T->AddTypeMethod("procedure SetSelection(ALeft, ATop, ARight, ABottom: Integer)", NativeOn(&setSelection));
}

void importCellComboboxMembers(TVpType* T) {
  // The colour comes first and its caption second; AColor is the same integer type that the grid
  // and palette members use.
  T->AddTypeMethod("procedure AddColor(AColor: TsColor; AColorName: String)",
                   Native<TsCellCombobox>(&TsCellCombobox::AddColor));
}

// An entry joins a class to the function that adds its members. Those with a null function add
// none here and also pass false as the last field, while the others leave that field at its
// default. A new import function has no effect until its class entry names it.
const TClassEntry kClasses[] = {
    {classOf<TsFont>, "", nullptr, false},
    {classOf<TsPalette>, "", importPaletteMembers},
    {classOf<TsWorksheet>, "", importWorksheetMembers},
    {classOf<TsWorkbook>, "", importWorkbookMembers},
    {classOf<TsWorkbookSource>, "", importWorkbookSourceMembers},
    {classOf<TsWorksheetGrid>, "", importWorksheetGridMembers},
    {classOf<TsWorkbookTabControl>, "", nullptr, false},
    {classOf<TsCellEdit>, "", nullptr, false},
    {classOf<TsCellIndicator>, "", nullptr, false},
    {classOf<TsCellCombobox>, "", importCellComboboxMembers},
    {classOf<TsSpreadsheetInspector>, "", nullptr, false},
};
// Each set type is listed after the enumeration of its elements, as with TsCellBorder and
// TsCellBorders. A type named in a declaration above needs an entry here, among the simple types
// or among the classes, unless it is registered elsewhere.
const TTypeEntry kTypes[] = {{&TI_TCellContentType},  {&TI_TsUsedFormattingField}, {&TI_TsUsedFormattingFields},
                             {&TI_TsNumberFormat},    {&TI_TsTextRotation},        {&TI_TsHorAlignment},
                             {&TI_TsVertAlignment},   {&TI_TsFontStyle},           {&TI_TsFontStyles},
                             {&TI_TsFontPosition},    {&TI_TsCellBorder},          {&TI_TsCellBorders},
                             {&TI_TsLineStyle},       {&TI_TsSheetOption},         {&TI_TsSheetOptions},
                             {&TI_TsPageOrientation}, {&TI_TsSpreadsheetFormat},   {&TI_TsFillStyle}};
// These names are plain integers to a script, so a colour may be given as a number or as one of
// the constants below, and a format id may be negative.
const TSimpleTypeEntry kSimpleTypes[] = {{"TsColor", btInt}, {"TsColorValue", btInt}, {"TsSpreadFormatID", btInt}};
// The two special colours lie above the low 24 bits, so no value from 0 to 0x00FFFFFF can equal
// them. scTransparent and sfidUnknown also serve as defaults inside declarations, where they are
// referred to by name.
const TIntegerConst kConsts[] = {{"scBlack", 0},
                                 {"scWhite", 0x00FFFFFF},
                                 {"scNotDefined", 0x40000000},
                                 {"scTransparent", 0x20000000},
                                 {"sfidUnknown", -1}};
// A global routine that takes no object, so a script can turn a column index into its letters
// without creating a workbook.
const TRoutineEntry kRoutines[] = {
    {"function GetColString(AColIndex: Integer): String", NativeRoutine<&GetColString>}};
// Gathers the five tables for the importer. The designated initializers have to follow the order
// in which TImportTables declares its fields, as C++ requires.
const TImportTables kTables{.Classes = kClasses,
                            .Types = kTypes,
                            .SimpleTypes = kSimpleTypes,
                            .Consts = kConsts,
                            .Routines = kRoutines};

}  // namespace

// Stands outside the unnamed namespace because the importer has to be reachable from other units,
// while kTables and the functions behind it stay private to this one.
VELKO_TABLE_IMPORTER_DEFINE(TSpradSheetImport, kTables)
