/*
 * Holds the spreadsheet in memory: sheets of cells with values, formulas and formats, and the book
 * that owns them. A sheet keeps its cells in a map ordered by row and then column. A cell carries
 * only an index into its book's format list, and a format an index into the font list; entry 0 of
 * both is the default. Value writers set the kind of a cell, then its value, and report the change
 * to the book's TsCalculation, which supplies formula results when CellValue asks. A sheet outside
 * a book uses a private TsWorkbook for all this. Reading and writing files is passed on to other
 * functions.
 */
#include "platform/sheet/workbook.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/rtl/date_time.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/utf8.h"
#include "platform/sheet/calculation.h"
#include "platform/sheet/formula.h"
#include "platform/sheet/number_format.h"
#include "platform/sheet/sheet_files.h"

VELKO_CLASS_DEFINE(TsFont, TObject, [] { return static_cast<TObject*>(new TsFont); })
VELKO_CLASS_DEFINE(TsWorksheet, TObject, [] { return static_cast<TObject*>(new TsWorksheet); })
VELKO_CLASS_DEFINE(TsWorkbook, TObject, [] { return static_cast<TObject*>(new TsWorkbook); })

namespace {
// Searched in order in both directions. Two values share "#N/A": errArgError stands first, so
// reading that text back gives errArgError and never errFormulaNotSupported.
constexpr struct {
  TsErrorValue Value;
  const char* Text;
} kErrorTexts[] = {
    {TsErrorValue::errEmptyIntersection, "#NULL!"},
    {TsErrorValue::errDivideByZero, "#DIV/0!"},
    {TsErrorValue::errWrongType, "#VALUE!"},
    {TsErrorValue::errIllegalRef, "#REF!"},
    {TsErrorValue::errWrongName, "#NAME?"},
    {TsErrorValue::errOverflow, "#NUM!"},
    {TsErrorValue::errArgError, "#N/A"},
    {TsErrorValue::errFormulaNotSupported, "#N/A"},
};
// The last valid positions counted from zero, which makes 1048576 rows by 16384 columns.
constexpr std::uint32_t kMaxRow = 1048575, kMaxCol = 16383;

// A negative number that a caller converted to unsigned arrives as a huge one and is refused here
// as well.
void checkPosition(std::uint32_t ARow, std::uint32_t ACol) {
  if (ARow > kMaxRow || ACol > kMaxCol)
    throw EFPSpreadsheet("Ячейка (" + std::to_string(ARow) + ", " + std::to_string(ACol) + ") вне листа");
}
}  // namespace

// A value without an entry, such as errOK, gives an empty string.
std::string ErrorValueText(TsErrorValue AError) {
  for (const auto& e : kErrorTexts)
    if (e.Value == AError) return e.Text;
  return "";
}

// Text that is no known error gives errOK, so that result also means "not an error text".
TsErrorValue ErrorValueFromText(std::string_view AText) {
  for (const auto& e : kErrorTexts)
    if (AText == e.Text) return e.Value;
  return TsErrorValue::errOK;
}

// Setting a page count also turns fitToPages_ on, whatever the count is.
void TsPageLayout::SetFitWidthToPages(int AValue) {
  fitWidthToPages_ = AValue;
  fitToPages_ = true;
}
void TsPageLayout::SetFitHeightToPages(int AValue) {
  fitHeightToPages_ = AValue;
  fitToPages_ = true;
}

// ---- TsWorksheet ----

TsWorksheet::TsWorksheet() : ownStyles_(std::make_unique<TsWorkbook>()) {}
// A sheet that is deleted directly leaves its book first, so the book keeps no pointer to it. When
// the book itself drops its sheets it clears workbook_ beforehand and this step is skipped.
TsWorksheet::~TsWorksheet() {
  if (workbook_) workbook_->detachSheet(this);
}

// One of the two pointers must be set: AddWorksheet frees ownStyles_ only once workbook_ points to
// the book.
TsWorkbook& TsWorksheet::book() const { return workbook_ ? *workbook_ : *ownStyles_; }

// To be called on changes of values, names or positions, since formula results may depend on them.
void TsWorksheet::valuesChanged() const { book().calculation_->ValuesChanged(); }

// The name lookup ignores case and may find this very sheet, which is allowed: "sales" can be
// renamed to "Sales", but not to the name of another sheet.
void TsWorksheet::SetName(const std::string& AName) {
  if (!TsWorkbook::ValidWorksheetName(AName)) throw EFPSpreadsheet("Недопустимое имя листа \"" + AName + "\"");
  if (workbook_) {
    TsWorksheet* same = workbook_->GetWorksheetByName(AName);
    if (same && same != this) throw EFPSpreadsheet("Лист \"" + AName + "\" уже есть в книге");
  }
  name_ = AName;
  valuesChanged();
}

// Gives nullptr instead of creating a cell. The pointer must not be kept across DeleteCell or a
// shift of rows or columns, which rebuilds the map.
TsCell* TsWorksheet::FindCell(std::uint32_t ARow, std::uint32_t ACol) {
  const auto it = cells_.find(CellKey(ARow, ACol));
  return it == cells_.end() ? nullptr : &it->second;
}
const TsCell* TsWorksheet::FindCell(std::uint32_t ARow, std::uint32_t ACol) const {
  const auto it = cells_.find(CellKey(ARow, ACol));
  return it == cells_.end() ? nullptr : &it->second;
}

// Returns the cell at the position, adding an empty one when there is none; positions outside the
// grid throw before anything is added.
TsCell* TsWorksheet::GetCell(std::uint32_t ARow, std::uint32_t ACol) {
  checkPosition(ARow, ACol);
  const std::uint64_t key = CellKey(ARow, ACol);
  // Readers and loops fill sheets in row order: the last cell, or a new one
  // after it, is found without a search.
  auto at = cells_.end();
  if (!cells_.empty()) {
    const auto last = std::prev(cells_.end());
    if (last->first == key) return &last->second;
    if (last->first > key) at = cells_.lower_bound(key);
  }
  if (at != cells_.end() && at->first == key) return &at->second;
  // For a key after the last one, the hint is still end() and the insertion needs no search. For
  // an earlier key, lower_bound has given the place, so one search serves both the match above and
  // this insertion.
  at = cells_.emplace_hint(at, key, TsCell{});
  at->second.Row = ARow;
  at->second.Col = ACol;
  return &at->second;
}

// The key holds the row in its upper 32 bits and the column in the lower ones, so a row's cells
// are adjacent: they lie between the first possible key of this row and that of the next.
std::uint32_t TsWorksheet::GetCellCountInRow(std::uint32_t ARow) const {
  return std::uint32_t(std::distance(cells_.lower_bound(CellKey(ARow, 0)), cells_.lower_bound(CellKey(ARow + 1, 0))));
}
// Cells of one column are scattered through the key order, so the whole sheet is scanned.
std::uint32_t TsWorksheet::GetCellCountInCol(std::uint32_t ACol) const {
  return std::uint32_t(
      std::count_if(cells_.begin(), cells_.end(), [&](const auto& c) { return c.second.Col == ACol; }));
}
// The last key has the highest row. An empty sheet gives 0, as does a sheet with only row 0;
// GetCellCount tells the two apart.
std::uint32_t TsWorksheet::GetLastRowIndex() const { return cells_.empty() ? 0 : cells_.rbegin()->second.Row; }
// The last key need not have the highest column, so every cell is looked at.
std::uint32_t TsWorksheet::GetLastColIndex() const {
  std::uint32_t last = 0;
  for (const auto& [key, cell] : cells_) last = std::max(last, cell.Col);
  return last;
}

// Empties the cell but leaves it in the map, so ACell stays usable. The comment, the hyperlink and
// any merged range covering the cell go too.
void TsWorksheet::EraseCell(TsCell* ACell) {
  if (!ACell) return;
  valuesChanged();
  const std::uint64_t key = CellKey(ACell->Row, ACell->Col);
  comments_.erase(key);
  hyperlinks_.erase(key);
  UnmergeCells(ACell->Row, ACell->Col);
  // The position is saved and put back after the reset, because Row and Col must go on matching
  // the cell's key in the map.
  const std::uint32_t row = ACell->Row, col = ACell->Col;
  *ACell = TsCell{};
  ACell->Row = row;
  ACell->Col = col;
}

// EraseCell first removes what is stored under the position outside the cell itself. For a
// position without a cell, both steps do nothing.
void TsWorksheet::DeleteCell(std::uint32_t ARow, std::uint32_t ACol) {
  EraseCell(FindCell(ARow, ACol));
  cells_.erase(CellKey(ARow, ACol));
  valuesChanged();
}

// The value writers come through here before they store the new value. Dropping the formula and
// the kept formula ensures that a plain value never sits beside an old formula; WriteFormula
// therefore sets FormulaValue only after this call. The text is left alone for cctUTF8String, as
// the caller overwrites it.
void TsWorksheet::setValueKind(TsCell& ACell, TCellContentType AKind) {
  valuesChanged();
  ACell.ContentType = AKind;
  ACell.FormulaValue.clear();
  ACell.KeptFormula.clear();
  if (AKind != cctUTF8String) ACell.UTF8StringValue.clear();
}

void TsWorksheet::WriteBlank(std::uint32_t ARow, std::uint32_t ACol) { setValueKind(writable(ARow, ACol), cctEmpty); }

void TsWorksheet::WriteBoolValue(std::uint32_t ARow, std::uint32_t ACol, bool AValue) {
  TsCell& cell = writable(ARow, ACol);
  setValueKind(cell, cctBool);
  cell.BoolValue = AValue;
}

void TsWorksheet::WriteNumber(std::uint32_t ARow, std::uint32_t ACol, double ANumber) {
  TsCell& cell = writable(ARow, ACol);
  setValueKind(cell, cctNumber);
  cell.NumberValue = ANumber;
}

void TsWorksheet::WriteNumber(std::uint32_t ARow, std::uint32_t ACol, double ANumber, TsNumberFormat AFormat,
                              const std::string& AFormatString) {
  WriteNumber(ARow, ACol, ANumber);
  WriteNumberFormat(ARow, ACol, AFormat, AFormatString);
}

void TsWorksheet::WriteNumber(std::uint32_t ARow, std::uint32_t ACol, double ANumber, TsNumberFormat AFormat,
                              int ADecimals) {
  WriteNumber(ARow, ACol, ANumber, AFormat, BuildNumberFormatString(AFormat, ADecimals));
}

// Without a format string the picture is built with 2 decimals.
void TsWorksheet::WriteCurrency(std::uint32_t ARow, std::uint32_t ACol, double AValue, TsNumberFormat AFormat,
                                const std::string& AFormatString) {
  WriteNumber(ARow, ACol, AValue);
  WriteNumberFormat(ARow, ACol, AFormat,
                    AFormatString.empty() ? BuildNumberFormatString(AFormat, 2, "?") : AFormatString);
}

void TsWorksheet::WriteCurrency(std::uint32_t ARow, std::uint32_t ACol, double AValue, TsNumberFormat AFormat,
                                int ADecimals, const std::string& ACurrencySymbol, int APosCurrFormat,
                                int ANegCurrFormat) {
  WriteNumber(ARow, ACol, AValue);
  WriteNumberFormat(ARow, ACol, AFormat,
                    BuildNumberFormatString(AFormat, ADecimals, ACurrencySymbol, APosCurrFormat, ANegCurrFormat));
}

void TsWorksheet::WriteDateTime(std::uint32_t ARow, std::uint32_t ACol, double AValue) {
  // Without a format the value decides: a date, a time, or both.
  const bool hasTime = AValue != std::floor(AValue);
  const bool hasDate = std::floor(AValue) != 0;
  // The whole part is the day and the fraction the time: 45000.5 gets date and time, 0.25 only a
  // time, 45000 only a date. Zero has neither part and is shown as a date.
  const TsNumberFormat nf = hasDate && hasTime ? nfShortDateTime : hasTime ? nfLongTime : nfShortDate;
  WriteDateTime(ARow, ACol, AValue, BuildNumberFormatString(nf));
}

// The number goes into NumberValue as for plain numbers; the cctDateTime kind is what marks it as
// a date, whatever its format. An empty picture falls back to the short date and time.
void TsWorksheet::WriteDateTime(std::uint32_t ARow, std::uint32_t ACol, double AValue, const std::string& AFormatStr) {
  TsCell& cell = writable(ARow, ACol);
  setValueKind(cell, cctDateTime);
  cell.NumberValue = AValue;
  WriteNumberFormat(ARow, ACol, nfCustom, AFormatStr.empty() ? BuildNumberFormatString(nfShortDateTime) : AFormatStr);
}

// Empty text leaves a cctEmpty cell rather than a text cell of no length.
void TsWorksheet::WriteUTF8Text(std::uint32_t ARow, std::uint32_t ACol, const std::string& AText) {
  TsCell& cell = writable(ARow, ACol);
  if (AText.empty()) {
    setValueKind(cell, cctEmpty);
    return;
  }
  setValueKind(cell, cctUTF8String);
  cell.UTF8StringValue = AText;
}

// The kind follows the text, so an empty one gives cctEmpty here too.
void TsWorksheet::WriteSharedText(std::uint32_t ARow, std::uint32_t ACol, const TsCellText& AText) {
  TsCell& cell = writable(ARow, ACol);
  setValueKind(cell, AText.empty() ? cctEmpty : cctUTF8String);
  cell.UTF8StringValue = AText;
}

void TsWorksheet::WriteErrorValue(std::uint32_t ARow, std::uint32_t ACol, TsErrorValue AError) {
  TsCell& cell = writable(ARow, ACol);
  setValueKind(cell, cctError);
  cell.ErrorValue = AError;
}

// Finds the type of the text by trying formula, percentage, number, date, boolean in that order;
// the first match wins, and what matches nothing is stored as text.
void TsWorksheet::WriteCellValueAsString(std::uint32_t ARow, std::uint32_t ACol, const std::string& AValue) {
  // The copy keeps the text intact in case AValue refers to the string of the very cell that a
  // write below clears.
  const std::string text = AValue;
  if (text.empty()) {
    WriteBlank(ARow, ACol);
    return;
  }
  // The formula is passed on without its "=". A lone "=" is no formula and goes on to the other
  // tests.
  if (text.size() > 1 && text[0] == '=') {
    WriteFormula(ARow, ACol, text.substr(1), true);
    return;
  }
  double number;
  // "12%" is stored as 0.12 with a percent format of 2 decimals.
  if (text.back() == '%' && TryStrToFloat(std::string_view(text).substr(0, text.size() - 1), number)) {
    WriteNumber(ARow, ACol, number / 100, nfPercentage, 2);
    return;
  }
  if (TryStrToFloat(text, number)) {
    WriteNumber(ARow, ACol, number);
    return;
  }
  TDateTime date;
  if (TryStrToDateTime(text, date)) {
    WriteDateTime(ARow, ACol, date);
    return;
  }
  const std::string upper = [&] {
    std::string u = text;
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
  }();
  if (upper == "TRUE" || upper == "FALSE") {
    WriteBoolValue(ARow, ACol, upper == "TRUE");
    return;
  }
  WriteUTF8Text(ARow, ACol, text);
}

// Parsing comes before the cell is touched, so if it throws, the old value remains. Whichever
// dialect came in, the stored text is in the Plain one, which CopyCell and shift rely on when they
// parse it again.
void TsWorksheet::WriteFormula(std::uint32_t ARow, std::uint32_t ACol, const std::string& AFormula, bool ALocalized) {
  const PFormulaNode tree = ParseFormula(AFormula, ALocalized ? TFormulaDialect::Localized : TFormulaDialect::Plain);
  TsCell& cell = writable(ARow, ACol);
  setValueKind(cell, cctFormula);
  cell.FormulaValue = RenderFormula(*tree, TFormulaDialect::Plain);
}

// Takes a formula that is already parsed, so one parse can serve many target cells; the offsets
// are applied while rendering and the tree itself stays unchanged. The text is rendered before the
// cell is touched.
void TsWorksheet::WriteMovedFormula(std::uint32_t ARow, std::uint32_t ACol, const TFormulaNode& AFormula,
                                    std::int64_t ADeltaRow, std::int64_t ADeltaCol) {
  std::string text = RenderFormula(AFormula, TFormulaDialect::Plain, ADeltaRow, ADeltaCol);
  TsCell& cell = writable(ARow, ACol);
  setValueKind(cell, cctFormula);
  cell.FormulaValue = std::move(text);
}

// Formulas are stored in the Plain dialect and translated only on request; a null cell or one
// without a formula gives an empty string.
std::string TsWorksheet::ReadFormulaAsString(const TsCell* ACell, bool ALocalized) const {
  if (!ACell || ACell->FormulaValue.empty()) return "";
  if (!ALocalized) return ACell->FormulaValue;
  return TranslateFormula(ACell->FormulaValue, TFormulaDialect::Plain, TFormulaDialect::Localized);
}

// Reduces a cell to a kind and a value, with formulas replaced by their result. Dates come back as
// cctNumber, so a caller that must tell them from numbers has to look at ContentType or the number
// format as well. A null cell gives a default TsValue.
TsValue TsWorksheet::CellValue(const TsCell* ACell) const {
  TsValue v;
  if (!ACell) return v;
  switch (ACell->ContentType) {
    case cctEmpty: break;
    case cctFormula: v = book().calculation_->Value(*this, *ACell); break;
    case cctNumber:
    case cctDateTime:
      v.Kind = cctNumber;
      v.Number = ACell->NumberValue;
      break;
    case cctUTF8String:
      v.Kind = cctUTF8String;
      v.Text = ACell->UTF8StringValue;
      break;
    case cctBool:
      v.Kind = cctBool;
      v.Bool = ACell->BoolValue;
      break;
    case cctError:
      v.Kind = cctError;
      v.Error = ACell->ErrorValue;
      break;
  }
  return v;
}

TsValue TsWorksheet::CellValue(std::uint32_t ARow, std::uint32_t ACol) const {
  return CellValue(FindCell(ARow, ACol));
}

// Works on the computed value, so a formula with a numeric result is formatted just as a number
// cell with the same format would be.
std::string TsWorksheet::ReadAsText(const TsCell* ACell) const {
  if (!ACell) return "";
  const TsValue v = CellValue(ACell);
  switch (v.Kind) {
    case cctNumber: {
      const TsCellFormat& fmt = ReadCellFormat(ACell);
      return FormatNumberText(v.Number, fmt.NumberFormat, fmt.NumberFormatStr);
    }
    case cctUTF8String: return v.Text;
    case cctBool: return v.Bool ? "TRUE" : "FALSE";
    case cctError: return ErrorValueText(v.Error);
    default: return "";
  }
}

std::string TsWorksheet::ReadAsUTF8Text(std::uint32_t ARow, std::uint32_t ACol) const {
  return ReadAsText(FindCell(ARow, ACol));
}

// Booleans count as 1 or 0, and text counts when it parses as a number. Errors and other text give
// NaN, which equals nothing, itself included, so callers need std::isnan to detect it.
double TsWorksheet::ReadAsNumber(std::uint32_t ARow, std::uint32_t ACol) const {
  const TsValue v = CellValue(ARow, ACol);
  switch (v.Kind) {
    case cctNumber: return v.Number;
    case cctBool: return v.Bool ? 1 : 0;
    case cctUTF8String: {
      double d;
      if (TryStrToFloat(v.Text, d)) return d;
      return std::numeric_limits<double>::quiet_NaN();
    }
    default: return std::numeric_limits<double>::quiet_NaN();
  }
}

// A date cell counts whatever its format; another numeric value counts only with a date or time
// format. In that second case AResult receives the number even when the method returns false, so
// the return value has to be checked.
bool TsWorksheet::ReadAsDateTime(std::uint32_t ARow, std::uint32_t ACol, double& AResult) const {
  const TsCell* cell = FindCell(ARow, ACol);
  AResult = 0;
  if (!cell) return false;
  if (cell->ContentType == cctDateTime) {
    AResult = cell->NumberValue;
    return true;
  }
  const TsValue v = CellValue(cell);
  if (v.Kind == cctNumber) {
    const TsCellFormat& fmt = ReadCellFormat(cell);
    AResult = v.Number;
    return IsDateTimeFormat(fmt.NumberFormat, fmt.NumberFormatStr);
  }
  if (v.Kind == cctUTF8String) return TryStrToDateTime(v.Text, AResult);
  return false;
}

// ---- formats ----

const TsCellFormat& TsWorksheet::ReadCellFormat(const TsCell* ACell) const {
  // A null cell reads as format 0, the default.
  return book().GetCellFormat(ACell ? ACell->FormatIndex : 0);
}

// ACell must not be null. The index stored belongs to this sheet's book and means nothing in
// another one.
void TsWorksheet::WriteCellFormat(TsCell* ACell, const TsCellFormat& AFormat) {
  ACell->FormatIndex = book().AddCellFormat(AFormat);
}

// Runs Change on a copy of the cell's format and stores the index of the result. The copy matters:
// a list entry can be shared by many cells, and editing it in place would change the look of them
// all.
template <class F>
void TsWorksheet::changeFormat(std::uint32_t ARow, std::uint32_t ACol, F&& Change) {
  TsCell& cell = writable(ARow, ACol);
  TsCellFormat format = book().GetCellFormat(cell.FormatIndex);
  Change(format);
  cell.FormatIndex = book().AddCellFormat(format);
}

TsUsedFormattingFields TsWorksheet::ReadUsedFormatting(const TsCell* ACell) const {
  return ReadCellFormat(ACell).UsedFormattingFields;
}

void TsWorksheet::WriteUsedFormatting(std::uint32_t ARow, std::uint32_t ACol, TsUsedFormattingFields AUsed) {
  changeFormat(ARow, ACol, [&](TsCellFormat& f) { f.UsedFormattingFields = AUsed; });
}

// A solid fill is drawn in its pattern colour, so that is the one returned; for other patterns it
// is the colour behind the pattern. Without a fill the answer is scTransparent.
TsColor TsWorksheet::ReadBackgroundColor(const TsCell* ACell) const {
  const TsCellFormat& f = ReadCellFormat(ACell);
  if (!f.UsedFormattingFields.Contains(uffBackground) || f.Background.Style == fsNoFill) return scTransparent;
  return f.Background.Style == fsSolidFill ? f.Background.FgColor : f.Background.BgColor;
}

// The uffBackground mark follows the style: fsNoFill removes it, and ReadBackgroundColor then
// ignores the stored colours.
void TsWorksheet::WriteBackground(std::uint32_t ARow, std::uint32_t ACol, TsFillStyle AStyle, TsColor APatternColor,
                                  TsColor ABackgroundColor) {
  changeFormat(ARow, ACol, [&](TsCellFormat& f) {
    f.Background = {AStyle, APatternColor, ABackgroundColor};
    if (AStyle == fsNoFill) f.UsedFormattingFields.Exclude(uffBackground);
    else f.UsedFormattingFields.Include(uffBackground);
  });
}

// A transparent or undefined colour removes the fill instead of painting with it.
void TsWorksheet::WriteBackgroundColor(std::uint32_t ARow, std::uint32_t ACol, TsColor AColor) {
  if (AColor == scTransparent || AColor == scNotDefined) WriteBackground(ARow, ACol, fsNoFill, AColor, AColor);
  else WriteBackground(ARow, ACol, fsSolidFill, AColor, AColor);
}

// Sets which sides have a border; an empty set also removes the uffBorder mark.
void TsWorksheet::WriteBorders(std::uint32_t ARow, std::uint32_t ACol, TsCellBorders ABorders) {
  changeFormat(ARow, ACol, [&](TsCellFormat& f) {
    f.Border = ABorders;
    if (ABorders.Empty()) f.UsedFormattingFields.Exclude(uffBorder);
    else f.UsedFormattingFields.Include(uffBorder);
  });
}

// Stores only how the line on that side looks. Whether the side has a border is decided by
// WriteBorders, and the two may be called in either order.
void TsWorksheet::WriteBorderStyle(std::uint32_t ARow, std::uint32_t ACol, TsCellBorder ABorder,
                                   TsCellBorderStyle AStyle) {
  changeFormat(ARow, ACol, [&](TsCellFormat& f) { f.BorderStyles[ABorder] = AStyle; });
}

void TsWorksheet::WriteBorderStyle(std::uint32_t ARow, std::uint32_t ACol, TsCellBorder ABorder,
                                   TsLineStyle ALineStyle, TsColor AColor) {
  WriteBorderStyle(ARow, ACol, ABorder, TsCellBorderStyle{ALineStyle, AColor});
}

void TsWorksheet::WriteBorderColor(std::uint32_t ARow, std::uint32_t ACol, TsCellBorder ABorder, TsColor AColor) {
  changeFormat(ARow, ACol, [&](TsCellFormat& f) { f.BorderStyles[ABorder].Color = AColor; });
}

void TsWorksheet::WriteBorderLineStyle(std::uint32_t ARow, std::uint32_t ACol, TsCellBorder ABorder,
                                       TsLineStyle ALineStyle) {
  changeFormat(ARow, ACol, [&](TsCellFormat& f) { f.BorderStyles[ABorder].LineStyle = ALineStyle; });
}

// A cell without a number picture of its own gets a fixed one, a date or time picture stays as it
// is, and in others only the decimals change.
void TsWorksheet::WriteDecimals(std::uint32_t ARow, std::uint32_t ACol, std::uint8_t ADecimals) {
  changeFormat(ARow, ACol, [&](TsCellFormat& f) {
    if (f.NumberFormat == nfGeneral || f.NumberFormatStr.empty() || f.NumberFormatStr == "General") {
      f.NumberFormat = nfFixed;
      f.NumberFormatStr = BuildNumberFormatString(nfFixed, ADecimals);
    } else if (!IsDateTimeFormat(f.NumberFormat, f.NumberFormatStr)) {
      f.NumberFormatStr = ChangeDecimals(f.NumberFormatStr, ADecimals);
    }
    f.UsedFormattingFields.Include(uffNumberFormat);
  });
}

void TsWorksheet::WriteNumberFormat(std::uint32_t ARow, std::uint32_t ACol, TsNumberFormat ANumberFormat,
                                    const std::string& AFormatString) {
  // A date picture goes into the files' codes, so other programs show it as we do.
  const bool date = !AFormatString.empty() && IsDateTimeFormat(nfCustom, AFormatString);
  changeFormat(ARow, ACol, [&](TsCellFormat& f) {
    f.NumberFormat = ANumberFormat;
    f.NumberFormatStr = AFormatString.empty() ? BuildNumberFormatString(ANumberFormat)
                        : date                ? FileDateFormat(AFormatString)
                                              : AFormatString;
    // The general format without a picture is the default state, so the string is emptied and the
    // mark removed; the format can then equal that of a cell whose number format was never set.
    if (ANumberFormat == nfGeneral && AFormatString.empty()) {
      f.NumberFormatStr.clear();
      f.UsedFormattingFields.Exclude(uffNumberFormat);
    } else {
      f.UsedFormattingFields.Include(uffNumberFormat);
    }
  });
}

namespace {
// The marks tell which fields of a format count. ReadCellFont, for one, ignores FontIndex unless
// uffFont is set, so a field must not be changed without its mark.
void markUsed(TsCellFormat& F, TsUsedFormattingField AField, bool AUsed) {
  if (AUsed) F.UsedFormattingFields.Include(AField);
  else F.UsedFormattingFields.Exclude(AField);
}
// Sets one field of a format; the field counts as used unless it holds ANone.
template <class V>
void setFormatField(TsCellFormat& F, V TsCellFormat::*AField, V AValue, V ANone, TsUsedFormattingField AUsed) {
  // With ANone as haDefault, writing haDefault removes uffHorAlign and writing another alignment
  // sets it.
  F.*AField = AValue;
  markUsed(F, AUsed, AValue != ANone);
}
}  // namespace

void TsWorksheet::WriteHorAlignment(std::uint32_t ARow, std::uint32_t ACol, TsHorAlignment AValue) {
  changeFormat(ARow, ACol, [&](TsCellFormat& f) {
    setFormatField(f, &TsCellFormat::HorAlignment, AValue, haDefault, uffHorAlign);
  });
}

void TsWorksheet::WriteVertAlignment(std::uint32_t ARow, std::uint32_t ACol, TsVertAlignment AValue) {
  changeFormat(ARow, ACol, [&](TsCellFormat& f) {
    setFormatField(f, &TsCellFormat::VertAlignment, AValue, vaDefault, uffVertAlign);
  });
}

void TsWorksheet::WriteTextRotation(std::uint32_t ARow, std::uint32_t ACol, TsTextRotation ARotation) {
  changeFormat(ARow, ACol, [&](TsCellFormat& f) {
    setFormatField(f, &TsCellFormat::TextRotation, ARotation, trHorizontal, uffTextRotation);
  });
}

// Word wrap has no field of its own: the mark is the value.
void TsWorksheet::WriteWordwrap(std::uint32_t ARow, std::uint32_t ACol, bool AValue) {
  changeFormat(ARow, ACol, [&](TsCellFormat& f) { markUsed(f, uffWordWrap, AValue); });
}

// An equal font already in the list is used again, so repeated calls with the same font do not
// lengthen the list. Returns the index the cell now has.
int TsWorksheet::changeFont(std::uint32_t ARow, std::uint32_t ACol, const TsFont& AFont) {
  const int index = book().FindFont(AFont.FontName, AFont.Size, AFont.Style, AFont.Color, AFont.Position);
  const int fontIndex =
      index >= 0 ? index : book().AddFont(AFont.FontName, AFont.Size, AFont.Style, AFont.Color, AFont.Position);
  WriteFont(ARow, ACol, fontIndex);
  return fontIndex;
}

int TsWorksheet::WriteFont(std::uint32_t ARow, std::uint32_t ACol, const std::string& AFontName, float AFontSize,
                           TsFontStyles AFontStyle, TsColor AFontColor, TsFontPosition APosition) {
  return changeFont(ARow, ACol, TsFont(AFontName, AFontSize, AFontStyle, AFontColor, APosition));
}

// Font 0 is the book's default, so choosing it removes the uffFont mark. Other indexes must
// already be in the list, or the call throws.
void TsWorksheet::WriteFont(std::uint32_t ARow, std::uint32_t ACol, int AFontIndex) {
  if (AFontIndex < 0 || AFontIndex >= book().GetFontCount())
    throw EFPSpreadsheet("Нет шрифта с номером " + std::to_string(AFontIndex));
  changeFormat(ARow, ACol, [&](TsCellFormat& f) {
    f.FontIndex = AFontIndex;
    if (AFontIndex == 0) f.UsedFormattingFields.Exclude(uffFont);
    else f.UsedFormattingFields.Include(uffFont);
  });
}

// Without the uffFont mark the cell shows font 0, whatever its FontIndex says.
const TsFont* TsWorksheet::ReadCellFont(const TsCell* ACell) const {
  const TsCellFormat& f = ReadCellFormat(ACell);
  return book().GetFont(f.UsedFormattingFields.Contains(uffFont) ? f.FontIndex : 0);
}

// Changes a copy of the font, because the one in the list may be used by other cells; changeFont
// then finds or adds the changed version. The writers for name, size and style below work the same
// way.
int TsWorksheet::WriteFontColor(std::uint32_t ARow, std::uint32_t ACol, TsColor AFontColor) {
  TsFont font = *ReadCellFont(FindCell(ARow, ACol));
  font.Color = AFontColor;
  return changeFont(ARow, ACol, font);
}
int TsWorksheet::WriteFontName(std::uint32_t ARow, std::uint32_t ACol, const std::string& AFontName) {
  TsFont font = *ReadCellFont(FindCell(ARow, ACol));
  font.FontName = AFontName;
  return changeFont(ARow, ACol, font);
}
int TsWorksheet::WriteFontSize(std::uint32_t ARow, std::uint32_t ACol, float ASize) {
  TsFont font = *ReadCellFont(FindCell(ARow, ACol));
  font.Size = ASize;
  return changeFont(ARow, ACol, font);
}
int TsWorksheet::WriteFontStyle(std::uint32_t ARow, std::uint32_t ACol, TsFontStyles AStyle) {
  TsFont font = *ReadCellFont(FindCell(ARow, ACol));
  font.Style = AStyle;
  return changeFont(ARow, ACol, font);
}

int TsWorksheet::FontCount() const { return book().GetFontCount(); }
const TsFont* TsWorksheet::Font(int AIndex) const { return book().GetFont(AIndex); }
// Gives the font an index without assigning it to a cell; CopyCell needs this to carry fonts from
// one book to another.
int TsWorksheet::FindOrAddFont(const TsFont& AFont) {
  const int index = book().FindFont(AFont.FontName, AFont.Size, AFont.Style, AFont.Color, AFont.Position);
  return index >= 0 ? index : book().AddFont(AFont.FontName, AFont.Size, AFont.Style, AFont.Color, AFont.Position);
}

// Copies value, format, comment and hyperlink. A source position without a cell deletes the
// target, so the target ends up just as empty.
void TsWorksheet::CopyCell(std::uint32_t AFromRow, std::uint32_t AFromCol, std::uint32_t AToRow, std::uint32_t AToCol,
                           TsWorksheet* AFromWorksheet) {
  const TsWorksheet& from = AFromWorksheet ? *AFromWorksheet : *this;
  const TsCell* source = from.FindCell(AFromRow, AFromCol);
  if (!source) {
    DeleteCell(AToRow, AToCol);
    return;
  }
  // The steps below read from this copy, since the target may be the source cell itself.
  const TsCell copy = *source;
  TsCell& target = writable(AToRow, AToCol);
  valuesChanged();
  target = copy;
  target.Row = AToRow;
  target.Col = AToCol;
  if (&from.book() != &book()) {
    // Formats and fonts move into this sheet's lists.
    TsCellFormat format = from.book().GetCellFormat(copy.FormatIndex);
    // Indexes are valid only within their own book. The font comes first, because the format must
    // already hold its new font index when it is looked up or added in this book.
    format.FontIndex = FindOrAddFont(*from.book().GetFont(format.FontIndex));
    target.FormatIndex = book().AddCellFormat(format);
  }
  if (!copy.FormulaValue.empty()) {
    // References move with the formula, as copying a cell does in a spreadsheet.
    PFormulaNode tree = ParseFormula(copy.FormulaValue, TFormulaDialect::Plain);
    // The signed 64-bit casts let a move up or left give a negative distance: from row 5 to row 2
    // is -3, where unsigned arithmetic would wrap round.
    MoveFormulaReferences(*tree, std::int64_t(AToRow) - AFromRow, std::int64_t(AToCol) - AFromCol);
    target.FormulaValue = RenderFormula(*tree, TFormulaDialect::Plain);
  }
  // A kept formula's references cannot be moved: elsewhere only its value is right.
  if (AToRow != AFromRow || AToCol != AFromCol) target.KeptFormula.clear();
  const std::uint64_t fromKey = CellKey(AFromRow, AFromCol), toKey = CellKey(AToRow, AToCol);
  if (const auto c = from.comments_.find(fromKey); c != from.comments_.end()) comments_[toKey] = c->second;
  if (const auto h = from.hyperlinks_.find(fromKey); h != from.hyperlinks_.end()) hyperlinks_[toKey] = h->second;
}

// The index is copied as it is, so AFromCell must belong to the same book; null puts the target
// back to format 0.
void TsWorksheet::CopyFormat(const TsCell* AFromCell, std::uint32_t AToRow, std::uint32_t AToCol) {
  writable(AToRow, AToCol).FormatIndex = AFromCell ? AFromCell->FormatIndex : 0;
}

// ---- comments, hyperlinks, merges ----

bool TsWorksheet::HasComment(const TsCell* ACell) const {
  return ACell && comments_.count(CellKey(ACell->Row, ACell->Col)) != 0;
}
std::string TsWorksheet::ReadComment(std::uint32_t ARow, std::uint32_t ACol) const {
  const auto it = comments_.find(CellKey(ARow, ACol));
  return it == comments_.end() ? "" : it->second;
}
// The cell is created even if it has no value, because HasComment is asked with a cell. GetCell
// also rejects positions outside the grid. Empty text removes the comment but leaves the cell.
void TsWorksheet::WriteComment(std::uint32_t ARow, std::uint32_t ACol, const std::string& AText) {
  GetCell(ARow, ACol);
  if (AText.empty()) comments_.erase(CellKey(ARow, ACol));
  else comments_[CellKey(ARow, ACol)] = AText;
}

bool TsWorksheet::HasHyperlink(const TsCell* ACell) const {
  return ACell && hyperlinks_.count(CellKey(ACell->Row, ACell->Col)) != 0;
}
TsHyperlink TsWorksheet::ReadHyperlink(const TsCell* ACell) const {
  if (!ACell) return {};
  const auto it = hyperlinks_.find(CellKey(ACell->Row, ACell->Col));
  return it == hyperlinks_.end() ? TsHyperlink{} : it->second;
}
// An empty target removes the link and leaves the cell's text as it is.
void TsWorksheet::WriteHyperlink(std::uint32_t ARow, std::uint32_t ACol, const std::string& ATarget,
                                 const std::string& ATooltip) {
  TsCell& cell = writable(ARow, ACol);
  if (ATarget.empty()) {
    hyperlinks_.erase(CellKey(ARow, ACol));
    return;
  }
  hyperlinks_[CellKey(ARow, ACol)] = {ATarget, ATooltip};
  // A link without a text of its own shows its target.
  if (cell.ContentType == cctEmpty) WriteUTF8Text(ARow, ACol, ATarget);
}
void TsWorksheet::RemoveHyperlink(const TsCell* ACell) {
  if (ACell) hyperlinks_.erase(CellKey(ACell->Row, ACell->Col));
}

void TsWorksheet::MergeCells(std::uint32_t ARow1, std::uint32_t ACol1, std::uint32_t ARow2, std::uint32_t ACol2) {
  // The two corners may be given in any order; from here on the range runs from top left to bottom
  // right.
  TsCellRange range{std::min(ARow1, ARow2), std::min(ACol1, ACol2), std::max(ARow1, ARow2), std::max(ACol1, ACol2)};
  checkPosition(range.Row2, range.Col2);
  // A single cell is no merge, and ranges already there are left alone.
  if (range.Row1 == range.Row2 && range.Col1 == range.Col2) return;
  // A new range takes the place of every range it overlaps.
  std::erase_if(merges_, [&](const TsCellRange& r) {
    // Two ranges overlap unless one ends before the other begins, in rows or in columns. Rows 0 to
    // 2 and rows 2 to 4 of the same column meet in row 2, so the older range goes.
    return !(r.Row2 < range.Row1 || r.Row1 > range.Row2 || r.Col2 < range.Col1 || r.Col1 > range.Col2);
  });
  merges_.push_back(range);
  // The top left cell is made to exist, because IsMerged and FindMergedRange take a cell, not a
  // position.
  GetCell(range.Row1, range.Col1);
}

void TsWorksheet::MergeCells(const std::string& ARange) {
  std::uint32_t r1, c1, r2, c2;
  if (!ParseCellRangeString(ARange, r1, c1, r2, c2)) throw EFPSpreadsheet("Недопустимый диапазон \"" + ARange + "\"");
  MergeCells(r1, c1, r2, c2);
}

// Any position inside a range removes the whole range, not just that cell's part in it.
void TsWorksheet::UnmergeCells(std::uint32_t ARow, std::uint32_t ACol) {
  std::erase_if(merges_, [&](const TsCellRange& r) { return r.Contains(ARow, ACol); });
}

bool TsWorksheet::IsMerged(const TsCell* ACell) const {
  std::uint32_t r1, c1, r2, c2;
  return FindMergedRange(ACell, r1, c1, r2, c2);
}

// Without a match all four results are 0, which is also the position of the first cell, so only
// the return value tells whether a range was found.
bool TsWorksheet::FindMergedRange(const TsCell* ACell, std::uint32_t& ARow1, std::uint32_t& ACol1,
                                  std::uint32_t& ARow2, std::uint32_t& ACol2) const {
  ARow1 = ACol1 = ARow2 = ACol2 = 0;
  if (!ACell) return false;
  for (const TsCellRange& r : merges_)
    if (r.Contains(ACell->Row, ACell->Col)) {
      ARow1 = r.Row1, ACol1 = r.Col1, ARow2 = r.Row2, ACol2 = r.Col2;
      return true;
    }
  return false;
}

// ---- rows and columns ----

float TsWorksheet::GetRowHeight(std::uint32_t ARow) const {
  const auto it = rowHeights_.find(ARow);
  return it == rowHeights_.end() ? DefaultRowHeight : it->second;
}
float TsWorksheet::GetColWidth(std::uint32_t ACol) const {
  const auto it = colWidths_.find(ACol);
  return it == colWidths_.end() ? DefaultColWidth : it->second;
}
void TsWorksheet::WriteRowHeight(std::uint32_t ARow, float AHeight) {
  checkPosition(ARow, 0);
  rowHeights_[ARow] = AHeight;
}
void TsWorksheet::WriteColWidth(std::uint32_t ACol, float AWidth) {
  checkPosition(0, ACol);
  colWidths_[ACol] = AWidth;
}

// The height is counted in lines of the default font. With a 10-point default, a 20-point cell
// needs 2 lines, and 4 if it wraps and its text holds one line break. The result is never below
// DefaultRowHeight, and only breaks stored in the text count, not those a narrow column would
// cause.
float TsWorksheet::CalcAutoRowHeight(std::uint32_t ARow) const {
  const float defaultSize = book().GetDefaultFont()->Size;
  float lines = DefaultRowHeight;
  // The key order lets the loop start at the row's first cell and stop at the first cell of
  // another row.
  for (auto it = cells_.lower_bound(CellKey(ARow, 0)); it != cells_.end() && it->second.Row == ARow; ++it) {
    const TsCell& cell = it->second;
    float height = ReadCellFont(&cell)->Size / defaultSize;
    if (ReadCellFormat(&cell).UsedFormattingFields.Contains(uffWordWrap))
      height *= float(1 + std::count(cell.UTF8StringValue.Text().begin(), cell.UTF8StringValue.Text().end(), '\n'));
    lines = std::max(lines, height);
  }
  return lines;
}

// Does the work of the insert and delete methods for rows and columns, keeping cells, comments,
// hyperlinks, formulas, merged ranges and sizes in step. Delta must be 1 or -1: a deletion drops
// only Index itself, so with -2 at Index 3, row 4 would land on row 2.
void TsWorksheet::shift(bool AlongRows, std::uint32_t Index, int Delta) {
  valuesChanged();
  // Gives the new number of a row or column, or false when it disappears. With Index 3, an
  // insertion moves 5 to 6, and a deletion moves 5 to 4 and drops 3. What an insertion pushes past
  // the edge of the grid is dropped as well.
  auto moved = [&](std::uint32_t v, std::uint32_t& out) {
    if (v < Index) return out = v, true;
    if (Delta < 0 && v == Index) return false;
    out = std::uint32_t(std::int64_t(v) + Delta);
    return out <= (AlongRows ? kMaxRow : kMaxCol);
  };
  // The position is part of the key, so the entries are moved into a new map rather than changed
  // where they are.
  auto moveKeys = [&](auto& map, auto&& fix) {
    std::remove_reference_t<decltype(map)> next;
    for (auto& [key, value] : map) {
      std::uint32_t row = std::uint32_t(key >> 32), col = std::uint32_t(key);
      std::uint32_t& along = AlongRows ? row : col;
      // The first argument is passed by value, so the same variable can take the result.
      if (!moved(along, along)) continue;
      fix(value, row, col);
      next.emplace(CellKey(row, col), std::move(value));
    }
    map.swap(next);
  };
  // A cell stores its position besides having it in the key, and the two must agree; comments and
  // hyperlinks store none and need no fix.
  moveKeys(cells_, [&](TsCell& c, std::uint32_t row, std::uint32_t col) {
    c.Row = row;
    c.Col = col;
  });
  auto none = [](auto&, std::uint32_t, std::uint32_t) {};
  moveKeys(comments_, none);
  moveKeys(hyperlinks_, none);
  // Goes through all the cells, also those that did not move, since their formulas may refer to
  // rows or columns that did.
  for (auto& [key, cell] : cells_) {
    if (!cell.FormulaValue.empty()) {
      PFormulaNode tree = ParseFormula(cell.FormulaValue, TFormulaDialect::Plain);
      ShiftFormulaReferences(*tree, AlongRows, Index, Delta);
      cell.FormulaValue = RenderFormula(*tree, TFormulaDialect::Plain);
    }
    // Nor can a kept formula's references follow the rows or columns: its value stays.
    cell.KeptFormula.clear();
  }
  std::vector<TsCellRange> merges;
  for (TsCellRange r : merges_) {
    std::uint32_t& first = AlongRows ? r.Row1 : r.Col1;
    std::uint32_t& last = AlongRows ? r.Row2 : r.Col2;
    // A range that lay wholly within the deleted row or column goes with it.
    if (Delta < 0 && first == Index && last == Index) continue;
    if (first > Index || (Delta > 0 && first == Index)) first = std::uint32_t(std::int64_t(first) + Delta);
    if (last >= Index) last = std::uint32_t(std::int64_t(last) + Delta);
    // A range that has shrunk to one cell is dropped, by the same rule as in MergeCells.
    if (r.Row1 != r.Row2 || r.Col1 != r.Col2) merges.push_back(r);
  }
  merges_ = std::move(merges);
  std::map<std::uint32_t, float>& sizes = AlongRows ? rowHeights_ : colWidths_;
  std::map<std::uint32_t, float> nextSizes;
  for (auto [at, size] : sizes) {
    std::uint32_t to;
    if (moved(at, to)) nextSizes.emplace(to, size);
  }
  sizes.swap(nextSizes);
}

// The font size cancels out: 1.275 / 0.55 makes a line about 2.32 characters high at any size.
float TsWorksheet::LineInChars() const { return book().LineHeightPt() / book().CharWidthPt(); }

void TsWorksheet::InsertRow(std::uint32_t ARow) { shift(true, ARow, 1); }
void TsWorksheet::InsertCol(std::uint32_t ACol) { shift(false, ACol, 1); }
void TsWorksheet::DeleteRow(std::uint32_t ARow) { shift(true, ARow, -1); }
void TsWorksheet::DeleteCol(std::uint32_t ACol) { shift(false, ACol, -1); }

// Only stores the position; it neither checks it nor creates a cell there.
void TsWorksheet::SelectCell(std::uint32_t ARow, std::uint32_t ACol) {
  activeRow_ = ARow;
  activeCol_ = ACol;
}

// ---- TsWorkbook ----

TsWorkbook::TsWorkbook() : calculation_(std::make_unique<TsCalculation>()) {
  InitFonts();
  // Entry 0 is the default format. GetCellFormat falls back on it, so the list must never be
  // empty.
  formats_.emplace_back();
}
TsWorkbook::~TsWorkbook() {
  // Runs while the sheets are still attached, so the handler can use the whole book.
  if (BeforeDestroy) BeforeDestroy();
  // With the pointer cleared, the sheets' destructors do not call detachSheet on a book that is
  // itself being destroyed.
  for (auto& sheet : sheets_) sheet->workbook_ = nullptr;
}

// Called from the sheet's own destructor, so the owning pointer is released rather than reset;
// resetting it would destroy the sheet a second time. If the sheet was the active one, the first
// of those left takes its place.
void TsWorkbook::detachSheet(TsWorksheet* ASheet) {
  calculation_->ValuesChanged();
  for (auto it = sheets_.begin(); it != sheets_.end(); ++it)
    if (it->get() == ASheet) {
      (void)it->release();
      sheets_.erase(it);
      break;
    }
  if (active_ == ASheet) active_ = sheets_.empty() ? nullptr : sheets_.front().get();
}

// With nullopt the caller states no format and ReadSpreadsheetFile has to settle it.
void TsWorkbook::ReadFromFile(const std::string& AFileName) { ReadSpreadsheetFile(*this, AFileName, std::nullopt); }
void TsWorkbook::ReadFromFileFormat(const std::string& AFileName, TsSpreadsheetFormat AFormat) {
  ReadSpreadsheetFile(*this, AFileName, AFormat);
}
void TsWorkbook::ReadFromStream(TStream* AStream, TsSpreadsheetFormat AFormat) {
  ReadSpreadsheetStream(*this, AStream, AFormat);
}
void TsWorkbook::WriteToFile(const std::string& AFileName, bool AOverwriteExisting) {
  WriteSpreadsheetFile(*this, AFileName, std::nullopt, AOverwriteExisting);
}
void TsWorkbook::WriteToFileFormat(const std::string& AFileName, TsSpreadsheetFormat AFormat,
                                   bool AOverwriteExisting) {
  WriteSpreadsheetFile(*this, AFileName, AFormat, AOverwriteExisting);
}
void TsWorkbook::WriteToStream(TStream* AStream, TsSpreadsheetFormat AFormat) {
  WriteSpreadsheetStream(*this, AStream, AFormat);
}

bool TsWorkbook::ValidWorksheetName(const std::string& AName) {
  // The names both file formats accept: 1 to 31 characters, none of []:*?/\.
  if (AName.empty() || UTF8Length(AName) > 31) return false;
  // The listed characters are ASCII and cannot occur inside a longer UTF-8 character, so searching
  // byte by byte is enough.
  return AName.find_first_of("[]:*?/\\") == std::string::npos;
}

TsWorksheet* TsWorkbook::AddWorksheet(const std::string& AName, bool AReplaceDuplicateName) {
  std::string name = AName;
  if (GetWorksheetByName(name)) {
    if (!AReplaceDuplicateName) throw EFPSpreadsheet("Лист \"" + AName + "\" уже есть в книге");
    // With "Data" and "Data_1" taken, the name becomes "Data_2". The validity check comes
    // afterwards, so a name that the suffix makes longer than 31 characters is refused.
    for (int n = 1; GetWorksheetByName(name); ++n) name = AName + "_" + std::to_string(n);
  }
  if (!ValidWorksheetName(name)) throw EFPSpreadsheet("Недопустимое имя листа \"" + AName + "\"");
  calculation_->ValuesChanged();
  auto sheet = std::make_unique<TsWorksheet>();
  sheet->workbook_ = this;
  // The book's lists take over from the private ones before the sheet has any cells, so no index
  // can refer to the old lists.
  sheet->ownStyles_.reset();
  sheet->name_ = name;
  sheets_.push_back(std::move(sheet));
  if (!active_) active_ = sheets_.back().get();
  return sheets_.back().get();
}

TsWorksheet* TsWorkbook::GetFirstWorksheet() const { return sheets_.empty() ? nullptr : sheets_.front().get(); }
TsWorksheet* TsWorkbook::GetLastWorksheet() const { return sheets_.empty() ? nullptr : sheets_.back().get(); }
// Gives nullptr after the last sheet, and also for a sheet that is not in this book, whose index
// is -1.
TsWorksheet* TsWorkbook::GetNextWorksheet(TsWorksheet* AWorksheet) const {
  const int index = GetWorksheetIndex(AWorksheet);
  return index >= 0 && std::size_t(index) + 1 < sheets_.size() ? sheets_[std::size_t(index) + 1].get() : nullptr;
}
TsWorksheet* TsWorkbook::GetWorksheetByIndex(std::uint32_t AIndex) const {
  return AIndex < sheets_.size() ? sheets_[AIndex].get() : nullptr;
}
// Names are compared in upper case, so two sheets of a book cannot differ in case alone.
TsWorksheet* TsWorkbook::GetWorksheetByName(const std::string& AName) const {
  const std::string wanted = UTF8UpperCase(AName);
  for (const auto& s : sheets_)
    if (UTF8UpperCase(s->name_) == wanted) return s.get();
  return nullptr;
}
int TsWorkbook::GetWorksheetIndex(const TsWorksheet* AWorksheet) const {
  for (std::size_t i = 0; i < sheets_.size(); ++i)
    if (sheets_[i].get() == AWorksheet) return int(i);
  return -1;
}
void TsWorkbook::RemoveAllWorksheets() {
  calculation_->ValuesChanged();
  active_ = nullptr;
  // Otherwise each sheet's destructor would call detachSheet, which changes sheets_ while clear()
  // is still working on it.
  for (auto& sheet : sheets_) sheet->workbook_ = nullptr;
  sheets_.clear();
}
// Null or a sheet of another book is ignored, so active_ only ever points to a sheet in the list.
void TsWorkbook::SelectWorksheet(TsWorksheet* AWorksheet) {
  if (GetWorksheetIndex(AWorksheet) >= 0) active_ = AWorksheet;
}

// Appends without looking for an equal font; callers that want to share entries ask FindFont
// first. The list holds pointers, so the address of a TsFont stays the same as the list grows.
int TsWorkbook::AddFont(const std::string& AFontName, float ASize, TsFontStyles AStyle, TsColor AColor,
                        TsFontPosition APosition) {
  fonts_.push_back(std::make_unique<TsFont>(AFontName, ASize, AStyle, AColor, APosition));
  return int(fonts_.size()) - 1;
}

int TsWorkbook::FindFont(const std::string& AFontName, float ASize, TsFontStyles AStyle, TsColor AColor,
                         TsFontPosition APosition) const {
  const TsFont wanted(AFontName, ASize, AStyle, AColor, APosition);
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i]->SameAs(wanted)) return int(i);
  return -1;
}

// Unlike GetCellFormat, a bad index gives nullptr here, not the default entry.
TsFont* TsWorkbook::GetFont(int AIndex) const {
  if (AIndex < 0 || std::size_t(AIndex) >= fonts_.size()) return nullptr;
  return fonts_[std::size_t(AIndex)].get();
}

void TsWorkbook::InitFonts() {
  const TsFont standard;
  fonts_.clear();
  AddFont(standard.FontName, standard.Size, {}, scBlack);
}

void TsWorkbook::RemoveAllFonts() {
  // The default font stays: every cell without a font of its own shows it.
  fonts_.resize(std::min<std::size_t>(fonts_.size(), 1));
  if (fonts_.empty()) InitFonts();
  // The indexes of the removed fonts are no longer valid, so every format goes back to font 0.
  for (TsCellFormat& f : formats_) f.FontIndex = 0, f.UsedFormattingFields.Exclude(uffFont);
}

// Changes font 0 in place, so all cells that show the default font follow without being touched.
void TsWorkbook::SetDefaultFont(const std::string& AFontName, float ASize) {
  fonts_[0]->FontName = AFontName;
  fonts_[0]->Size = ASize;
}

int TsWorkbook::AddCellFormat(const TsCellFormat& AFormat) {
  // Equal formats share one entry, so the search grows with the number of different formats, not
  // with the number of cells.
  for (std::size_t i = 0; i < formats_.size(); ++i)
    if (formats_[i] == AFormat) return int(i);
  formats_.push_back(AFormat);
  return int(formats_.size()) - 1;
}

const TsCellFormat& TsWorkbook::GetCellFormat(int AIndex) const {
  return AIndex >= 0 && std::size_t(AIndex) < formats_.size() ? formats_[std::size_t(AIndex)] : formats_[0];
}

// A character is the width of "0", about 0.55 of the font size; a line is
// the font's line height, about 1.28 of its size (12.75 points for 10-point
// fonts, as the spreadsheet programs lay rows out).
float TsWorkbook::CharWidthPt() const { return GetDefaultFont()->Size * 0.55f; }
float TsWorkbook::LineHeightPt() const { return GetDefaultFont()->Size * 1.275f; }

void TsWorkbook::Clear() {
  // The sheets go first, because their cells hold indexes into the lists that are reset next.
  RemoveAllWorksheets();
  InitFonts();
  formats_.assign(1, TsCellFormat{});
}
