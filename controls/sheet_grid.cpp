/*
 * Shows the selected worksheet of a workbook source in a grid and writes the user's changes back
 * to it. Grid positions include the header row and column, so access to cells first subtracts
 * HeaderCount(). Cell setters pass through change(), which writes to the sheet and notifies the
 * source; the source's callbacks then resize or repaint the grid. The grid works on a source of
 * its own until another is linked. The sheet keeps sizes in characters and lines, and the grid
 * turns them into pixels with the zoom.
 */
#include "controls/sheet_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/control_publish.h"
#include "platform/rtl/format_settings.h"
#include "platform/sheet/formula.h"
#include "platform/sheet/number_format.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TsWorksheetGrid, TCustomXGrid, [] { return static_cast<TObject*>(new TsWorksheetGrid(nullptr)); })

VELKO_PUBLISH(TsWorksheetGrid) {
  using namespace Published;
  using namespace SharedControlProperty;
  using G = TsWorksheetGrid;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Constraints, Enabled, Font, ParentFont, PopupMenu, ShowHint, TabOrder, TabStop,
      Visible,
      Property("ShowHeaders", &TI_Boolean, &G::ShowHeaders, &G::SetShowHeaders).Default(1),
      Property("WorkbookSource", ClassTypeInfo(TsWorkbookSource::StaticClass()), &G::WorkbookSource,
               &G::SetWorkbookSource),
      OnClick, OnDblClick, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseMove, OnMouseUp,
  });
  // clang-format on
}

namespace {
// Pixels per point at 96 pixels per inch: 12 points make 16 pixels.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// Styles are translated one by one, so the two sets need not share the order of their members;
// fromFontStyles is the reverse.
TFontStyles toFontStyles(TsFontStyles AStyle) {
  TFontStyles out;
  if (AStyle.Contains(fssBold)) out.Include(fsBold);
  if (AStyle.Contains(fssItalic)) out.Include(fsItalic);
  if (AStyle.Contains(fssUnderline)) out.Include(fsUnderline);
  if (AStyle.Contains(fssStrikeOut)) out.Include(fsStrikeOut);
  return out;
}
TsFontStyles fromFontStyles(TFontStyles AStyle) {
  TsFontStyles out;
  if (AStyle.Contains(fsBold)) out.Include(fssBold);
  if (AStyle.Contains(fsItalic)) out.Include(fssItalic);
  if (AStyle.Contains(fsUnderline)) out.Include(fssUnderline);
  if (AStyle.Contains(fsStrikeOut)) out.Include(fssStrikeOut);
  return out;
}

// Stands in for a cell format when there is no worksheet. It is static because formatAt returns a
// reference that must outlive the call.
const TsCellFormat& noFormat() {
  static const TsCellFormat format;
  return format;
}

// Pen widths and styles of the sheet's line styles on screen.
void setBorderPen(TCanvas* ACanvas, const TsCellBorderStyle& AStyle) {
  TPen* pen = ACanvas->Pen();
  // Only the low 24 bits hold the colour; the byte above them is dropped.
  pen->SetColor(TColor(AStyle.Color & 0xFFFFFF));
  switch (AStyle.LineStyle) {
    case lsMedium:
    case lsMediumDash:
    case lsMediumDashDot:
    case lsMediumDashDotDot:
    case lsSlantDashDot: pen->SetWidth(2); break;
    case lsThick:
    case lsDouble: pen->SetWidth(3); break;
    default: pen->SetWidth(1);
  }
  switch (AStyle.LineStyle) {
    case lsDashed:
    case lsMediumDash: pen->SetStyle(psDash); break;
    case lsDotted:
    case lsHair: pen->SetStyle(psDot); break;
    case lsDashDot:
    case lsMediumDashDot:
    case lsSlantDashDot: pen->SetStyle(psDashDot); break;
    case lsDashDotDot:
    case lsMediumDashDotDot: pen->SetStyle(psDashDotDot); break;
    default: pen->SetStyle(psSolid);
  }
}
}  // namespace

// The own source gets no owner component, since the unique_ptr already owns it. The grid listens
// to it from the start, and the closing WorkbookChanged() gives the grid its first sizes.
TsWorksheetGrid::TsWorksheetGrid(TComponent* AOwner)
    : TCustomXGrid(AOwner),
      ownSource_(std::make_unique<TsWorkbookSource>(nullptr)),
      link_(this, this),
      cellFont_(std::make_unique<TFont>()) {
  SetOptions(Options() + TxGridOptions{xgoEditing, xgoColSizing, xgoRowSizing, xgoRangeSelect});
  ownSource_->AddListener(this);
  WorkbookChanged();
}

TsWorksheetGrid::~TsWorksheetGrid() {
  // Both sources stop calling this grid before its members go; the own source is destroyed only
  // after this body.
  link_.Drop();
  if (ownSource_) ownSource_->RemoveListener(this);
}

// A linked source has priority over the own one. Code here that works on the workbook uses this
// method, while WorkbookSource() reports only the link and is null without one.
TsWorkbookSource* TsWorksheetGrid::source() const { return link_.Source() ? link_.Source() : ownSource_.get(); }
TsWorkbookSource* TsWorksheetGrid::WorkbookSource() const { return link_.Source(); }

void TsWorksheetGrid::SetWorkbookSource(TsWorkbookSource* ASource) {
  if (ASource == link_.Source()) return;
  link_.Set(ASource);
  // After unlinking, the grid shows its own source again, whose sheet may have other dimensions,
  // so the sizes are read anew.
  if (!ASource) WorkbookChanged();
}

void TsWorksheetGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomXGrid::Notification(AComponent, Operation);
  // When the linked source is freed the link is dropped, and source() falls back to the own one.
  if (Operation == opRemove) link_.Forget(AComponent);
}

TsWorkbook* TsWorksheetGrid::Workbook() const { return source()->Workbook(); }
TsWorksheet* TsWorksheetGrid::Worksheet() const { return source()->Worksheet(); }
int TsWorksheetGrid::HeaderCount() const { return showHeaders_ ? 1 : 0; }

void TsWorksheetGrid::SetShowHeaders(bool AValue) {
  if (AValue == showHeaders_) return;
  showHeaders_ = AValue;
  // The header takes up one column and one row, so switching it moves each sheet cell by one grid
  // position and the counts have to be rebuilt.
  syncSizes();
}

void TsWorksheetGrid::SetZoomFactor(double AValue) {
  // Zero and negative factors are ignored; the size calculations divide by the zoom elsewhere.
  if (AValue <= 0 || AValue == zoom_) return;
  zoom_ = AValue;
  syncSizes();
}

// With headers grid column 0 is no sheet column and gives 0xFFFFFFFF, and grid column 1 is sheet
// column 0. Without headers the numbers are equal. GetWorksheetRow works the same way.
std::uint32_t TsWorksheetGrid::GetWorksheetCol(int AGridCol) const {
  if (HeaderCount() > 0 && AGridCol == 0) return 0xFFFFFFFF;
  return std::uint32_t(AGridCol - HeaderCount());
}
std::uint32_t TsWorksheetGrid::GetWorksheetRow(int AGridRow) const {
  if (HeaderCount() > 0 && AGridRow == 0) return 0xFFFFFFFF;
  return std::uint32_t(AGridRow - HeaderCount());
}

// Turns characters into pixels: 10 characters of 6 points at zoom 1.5 are 10 * 6 * 4/3 * 1.5 =
// 120. The result is at least 1, so a very small size does not round to nothing. HeaderSized does
// the reverse.
int TsWorksheetGrid::colPixels(float AChars) const {
  return std::max(1, int(std::lround(AChars * Workbook()->CharWidthPt() * kPixelsPerPoint * zoom_)));
}
int TsWorksheetGrid::rowPixels(float ALines) const {
  return std::max(1, int(std::lround(ALines * Workbook()->LineHeightPt() * kPixelsPerPoint * zoom_)));
}

// Counts and sizes follow the sheet: at least the minimum size, and every
// used cell; the header column and row are fixed.
void TsWorksheetGrid::syncSizes() {
  const TsWorksheet* sheet = Worksheet();
  // syncing_ turns away a nested call that arrives while the counts and sizes are only partly set.
  if (!sheet || syncing_) return;
  syncing_ = true;
  BeginUpdate();
  // Runs on each way out, exceptions included, so the grid cannot be left in its update state or
  // with syncing_ set.
  TScopeExit cleanup([&] {
    EndUpdate(true);
    syncing_ = false;
  });
  const int header = HeaderCount();
  // The last index counts from zero, hence the 1 added; an empty sheet counts as 0. With minCols_
  // 10 and last used column 14 there are 15 columns, and 16 with the header.
  const int cols = std::max<int>(minCols_, sheet->GetCellCount() ? int(sheet->GetLastColIndex()) + 1 : 0);
  const int rows = std::max<int>(minRows_, sheet->GetCellCount() ? int(sheet->GetLastRowIndex()) + 1 : 0);
  // The fixed counts are set to zero while the totals change, so they cannot exceed a total on the
  // way, and are restored afterwards.
  SetFixedCols(0);
  SetFixedRows(0);
  SetColCount(cols + header);
  SetRowCount(rows + header);
  SetFixedCols(header);
  SetFixedRows(header);
  // The defaults come first and the single sizes after them, as exceptions to the defaults.
  SetDefaultColWidth(colPixels(sheet->DefaultColWidth));
  SetDefaultRowHeight(rowPixels(sheet->DefaultRowHeight));
  if (header) {
    // The column with the row numbers is 40 pixels wide at zoom 1 and 60 at zoom 1.5.
    SetColWidths(0, int(std::lround(40 * zoom_)));
    SetRowHeights(0, rowPixels(sheet->DefaultRowHeight));
  }
  // Each column gets its width from the sheet, but a row only when it has a height of its own; the
  // others keep the default set above.
  for (int c = 0; c < cols; ++c) SetColWidths(c + header, colPixels(sheet->GetColWidth(std::uint32_t(c))));
  for (int r = 0; r < rows; ++r)
    if (sheet->HasCustomRowHeight(std::uint32_t(r)))
      SetRowHeights(r + header, rowPixels(sheet->GetRowHeight(std::uint32_t(r))));
}

void TsWorksheetGrid::WorkbookChanged() { syncSizes(); }
void TsWorksheetGrid::WorksheetChanged() { syncSizes(); }
void TsWorksheetGrid::CellsChanged() {
  const TsWorksheet* sheet = Worksheet();
  // A used cell may now lie outside the grid. With a header, sheet row 99 is grid row 100 and
  // needs 101 rows, so a RowCount() of 100 leads to a resize. Otherwise repainting is enough.
  if (sheet && ((sheet->GetCellCount() && int(sheet->GetLastRowIndex()) + HeaderCount() >= RowCount()) ||
                (sheet->GetCellCount() && int(sheet->GetLastColIndex()) + HeaderCount() >= ColCount())))
    syncSizes();
  else Invalidate();
}
void TsWorksheetGrid::SelectionChanged() {
  const TsWorksheet* sheet = Worksheet();
  if (!sheet) return;
  const int col = GetGridCol(sheet->ActiveCellCol()), row = GetGridRow(sheet->ActiveCellRow());
  // The grid moves only when the position differs. This ends the circle in which MoveSelection
  // selects a cell in the source and the source reports the selection back. A cell beyond the
  // grid's counts is left alone.
  if (col < ColCount() && row < RowCount() && (col != Col() || row != Row())) {
    SetCol(col);
    SetRow(row);
  }
}

void TsWorksheetGrid::MoveSelection() {
  TCustomXGrid::MoveSelection();
  std::uint32_t row, col;
  // A header position, or a grid without a sheet, selects nothing in the source.
  if (sheetPos(Col(), Row(), row, col)) source()->SelectCell(row, col);
}

// ---- files and sheets ----

void TsWorksheetGrid::LoadFromSpreadsheetFile(const std::string& AFileName, TsSpreadFormatID AFormatID,
                                              int AWorksheetIndex) {
  source()->LoadFromSpreadsheetFile(AFileName, AFormatID, AWorksheetIndex);
}
void TsWorksheetGrid::LoadFromWorkbook(TsWorkbook* AWorkbook, int AWorksheetIndex) {
  source()->LoadFromWorkbook(AWorkbook, AWorksheetIndex);
}
void TsWorksheetGrid::SaveToSpreadsheetFile(const std::string& AFileName, bool AOverwriteExisting) {
  source()->SaveToSpreadsheetFile(AFileName, AOverwriteExisting);
}
void TsWorksheetGrid::NewWorkbook(int AColCount, int ARowCount) {
  // The minimum counts are stored before the workbook is created, because syncSizes reads them
  // when the new workbook is reported. Values below 1 become 1.
  minCols_ = std::max(AColCount, 1);
  minRows_ = std::max(ARowCount, 1);
  source()->CreateNewWorkbook();
}
void TsWorksheetGrid::SelectSheetByIndex(int AIndex) {
  // An index for which the workbook returns no sheet is ignored.
  if (TsWorksheet* sheet = Workbook()->GetWorksheetByIndex(std::uint32_t(AIndex))) source()->SelectWorksheet(sheet);
}
void TsWorksheetGrid::GetSheets(TStrings* ASheets) const {
  if (!ASheets) return;
  ASheets->Clear();
  // The names are listed in index order, so a position in the list can be given to
  // SelectSheetByIndex.
  for (std::uint32_t i = 0; i < Workbook()->GetWorksheetCount(); ++i)
    ASheets->Add(Workbook()->GetWorksheetByIndex(i)->Name());
}

// ---- cells ----

bool TsWorksheetGrid::sheetPos(int ACol, int ARow, std::uint32_t& ASheetRow, std::uint32_t& ASheetCol) const {
  // Converts a grid position, column first, into a sheet position, row first. The results are
  // written only when it returns true; headers and a missing sheet give false. The upper end is
  // not tested.
  if (!Worksheet() || ACol < HeaderCount() || ARow < HeaderCount()) return false;
  ASheetRow = std::uint32_t(ARow - HeaderCount());
  ASheetCol = std::uint32_t(ACol - HeaderCount());
  return true;
}

// Null covers several cases: a header, no sheet, or a position at which the sheet stores no cell.
const TsCell* TsWorksheetGrid::cellAt(int ACol, int ARow) const {
  std::uint32_t row, col;
  return sheetPos(ACol, ARow, row, col) ? Worksheet()->FindCell(row, col) : nullptr;
}

const TsCellFormat& TsWorksheetGrid::formatAt(int ACol, int ARow) const {
  return Worksheet() ? Worksheet()->ReadCellFormat(cellAt(ACol, ARow)) : noFormat();
}

// Common path of the cell setters. It converts the position, does nothing for a header or without
// a sheet, and calls AChange with the row before the column, the reverse of its own arguments.
template <class F>
void TsWorksheetGrid::change(int ACol, int ARow, F&& AChange) {
  std::uint32_t row, col;
  if (!sheetPos(ACol, ARow, row, col)) return;
  AChange(*Worksheet(), row, col);
  // Outside an update the source tells its listeners, this grid among them. Between BeginUpdate
  // and EndUpdate only this cell is marked for repainting, so a series of changes does not notify
  // once per cell.
  if (!IsUpdating()) source()->NotifyCellsChanged();
  else InvalidateCell(ACol, ARow);
}

TsColor TsWorksheetGrid::BackgroundColor(int ACol, int ARow) const {
  return Worksheet() ? Worksheet()->ReadBackgroundColor(cellAt(ACol, ARow)) : scTransparent;
}
void TsWorksheetGrid::SetBackgroundColor(int ACol, int ARow, TsColor AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteBackgroundColor(r, c, AValue); });
}

TsCellBorders TsWorksheetGrid::CellBorder(int ACol, int ARow) const {
  // Borders count only when the format marks them as used; otherwise the set is returned empty
  // whatever Border holds.
  const TsCellFormat& f = formatAt(ACol, ARow);
  return f.UsedFormattingFields.Contains(uffBorder) ? f.Border : TsCellBorders{};
}
void TsWorksheetGrid::SetCellBorder(int ACol, int ARow, TsCellBorders AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteBorders(r, c, AValue); });
}

TsCellBorderStyle TsWorksheetGrid::CellBorderStyle(int ACol, int ARow, TsCellBorder ABorder) const {
  return formatAt(ACol, ARow).BorderStyles[ABorder];
}
void TsWorksheetGrid::SetCellBorderStyle(int ACol, int ARow, TsCellBorder ABorder, TsCellBorderStyle AValue) {
  change(ACol, ARow,
         [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteBorderStyle(r, c, ABorder, AValue); });
}

TsCellBorderStyle TsWorksheetGrid::CellBorderStyles(int ALeft, int ATop, int ARight, int ABottom,
                                                    TsCellBorder ABorder) const {
  return RangeValue(
      ALeft, ATop, ARight, ABottom, [&](int c, int r) { return CellBorderStyle(c, r, ABorder); }, TsCellBorderStyle{});
}
void TsWorksheetGrid::SetCellBorderStyles(int ALeft, int ATop, int ARight, int ABottom, TsCellBorder ABorder,
                                          TsCellBorderStyle AValue) {
  SetRange(ALeft, ATop, ARight, ABottom, [&](int c, int r) { SetCellBorderStyle(c, r, ABorder, AValue); });
}

std::string TsWorksheetGrid::CellComment(int ACol, int ARow) const {
  std::uint32_t row, col;
  return sheetPos(ACol, ARow, row, col) ? Worksheet()->ReadComment(row, col) : "";
}
void TsWorksheetGrid::SetCellComment(int ACol, int ARow, const std::string& AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteComment(r, c, AValue); });
}

// Returns the grid's single cellFont_ object, filled anew by each call of CellFont or CellFonts.
// Copy it before asking for another cell, and do not free it. Changing it does not alter the cell;
// SetCellFont does that.
TFont* TsWorksheetGrid::CellFont(int ACol, int ARow) {
  Convert_sFont_to_Font(Worksheet() ? Worksheet()->ReadCellFont(cellAt(ACol, ARow)) : nullptr, cellFont_.get());
  return cellFont_.get();
}
TFont* TsWorksheetGrid::CellFonts(int ALeft, int ATop, int ARight, int ABottom) {
  const TsWorksheet* sheet = Worksheet();
  if (!sheet) return CellFont(ALeft, ATop);
  // The corners may be given in either order, so the top left cell is found with min, and its font
  // is what the others are compared with.
  const TsFont* first = sheet->ReadCellFont(cellAt(std::min(ALeft, ARight), std::min(ATop, ABottom)));
  const bool same = RangeValue(
      ALeft, ATop, ARight, ABottom, [&](int c, int r) { return sheet->ReadCellFont(cellAt(c, r))->SameAs(*first); },
      false);
  // When the fonts of the range differ there is no common one to show, and the sheet's font 0 is
  // returned instead.
  Convert_sFont_to_Font(same ? first : sheet->Font(0), cellFont_.get());
  return cellFont_.get();
}
void TsWorksheetGrid::SetCellFont(int ACol, int ARow, TFont* AValue) {
  if (!AValue) return;
  // The font is converted once, before change(), and then written as name, size, style and colour.
  TsFont font;
  Convert_Font_to_sFont(AValue, &font);
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) {
    s.WriteFont(r, c, font.FontName, font.Size, font.Style, font.Color);
  });
}

TsColor TsWorksheetGrid::CellFontColor(int ACol, int ARow) const {
  return Worksheet() ? Worksheet()->ReadCellFont(cellAt(ACol, ARow))->Color : scBlack;
}
void TsWorksheetGrid::SetCellFontColor(int ACol, int ARow, TsColor AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteFontColor(r, c, AValue); });
}
std::string TsWorksheetGrid::CellFontName(int ACol, int ARow) const {
  return Worksheet() ? Worksheet()->ReadCellFont(cellAt(ACol, ARow))->FontName : "";
}
void TsWorksheetGrid::SetCellFontName(int ACol, int ARow, const std::string& AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteFontName(r, c, AValue); });
}
TsFontStyles TsWorksheetGrid::CellFontStyle(int ACol, int ARow) const {
  return Worksheet() ? Worksheet()->ReadCellFont(cellAt(ACol, ARow))->Style : TsFontStyles{};
}
void TsWorksheetGrid::SetCellFontStyle(int ACol, int ARow, TsFontStyles AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteFontStyle(r, c, AValue); });
}
float TsWorksheetGrid::CellFontSize(int ACol, int ARow) const {
  return Worksheet() ? Worksheet()->ReadCellFont(cellAt(ACol, ARow))->Size : 0;
}
void TsWorksheetGrid::SetCellFontSize(int ACol, int ARow, float AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteFontSize(r, c, AValue); });
}

TsHorAlignment TsWorksheetGrid::HorAlignment(int ACol, int ARow) const { return formatAt(ACol, ARow).HorAlignment; }
void TsWorksheetGrid::SetHorAlignment(int ACol, int ARow, TsHorAlignment AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteHorAlignment(r, c, AValue); });
}
TsVertAlignment TsWorksheetGrid::VertAlignment(int ACol, int ARow) const { return formatAt(ACol, ARow).VertAlignment; }
void TsWorksheetGrid::SetVertAlignment(int ACol, int ARow, TsVertAlignment AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteVertAlignment(r, c, AValue); });
}
TsTextRotation TsWorksheetGrid::TextRotation(int ACol, int ARow) const { return formatAt(ACol, ARow).TextRotation; }
void TsWorksheetGrid::SetTextRotation(int ACol, int ARow, TsTextRotation AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteTextRotation(r, c, AValue); });
}
bool TsWorksheetGrid::Wordwrap(int ACol, int ARow) const {
  // Word wrap has no value of its own in the format; the flag in UsedFormattingFields is the
  // setting.
  return formatAt(ACol, ARow).UsedFormattingFields.Contains(uffWordWrap);
}
void TsWorksheetGrid::SetWordwrap(int ACol, int ARow, bool AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteWordwrap(r, c, AValue); });
}
std::string TsWorksheetGrid::NumberFormat(int ACol, int ARow) const { return formatAt(ACol, ARow).NumberFormatStr; }
void TsWorksheetGrid::SetNumberFormat(int ACol, int ARow, const std::string& AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) {
    // An empty format string returns the cell to the general format; other text is stored as a
    // custom one.
    s.WriteNumberFormat(r, c, AValue.empty() ? nfGeneral : nfCustom, AValue);
  });
}
std::string TsWorksheetGrid::Hyperlink(int ACol, int ARow) const {
  return Worksheet() ? Worksheet()->ReadHyperlink(cellAt(ACol, ARow)).Target : "";
}
void TsWorksheetGrid::SetHyperlink(int ACol, int ARow, const std::string& AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteHyperlink(r, c, AValue); });
}

Variant TsWorksheetGrid::Cells(int ACol, int ARow) const {
  const TsCell* cell = cellAt(ACol, ARow);
  // A position without a stored cell, a header included, gives an empty Variant. Past this line a
  // worksheet is certain, because cellAt found a cell in it.
  if (!cell) return Variant();
  const TsValue v = Worksheet()->CellValue(cell);
  switch (v.Kind) {
    // The value itself is a plain number for dates too, so the cell's content type decides whether
    // a date is returned.
    case cctNumber: return cell->ContentType == cctDateTime ? Variant::ofDate(v.Number) : Variant(v.Number);
    case cctUTF8String: return Variant(v.Text);
    case cctBool: return Variant(v.Bool);
    // An error comes back as its text, so a caller cannot tell it from a string by the type alone.
    case cctError: return Variant(ErrorValueText(v.Error));
    default: return Variant();
  }
}

void TsWorksheetGrid::SetCells(int ACol, int ARow, const Variant& AValue) {
  change(ACol, ARow, [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) {
    // The mask removes the flag bits, leaving the base type to compare. Dates and booleans are
    // tested before isNumeric() so that they keep their kind in the cell. What remains is written
    // as text by the same method that EditingDone uses for typed input.
    const VarType kind = AValue.type() & varTypeMask;
    if (kind == varEmpty || kind == varNull) s.WriteBlank(r, c);
    else if (kind == varDate) s.WriteDateTime(r, c, AValue.toDouble());
    else if (kind == varBoolean) s.WriteBoolValue(r, c, AValue.toBool());
    else if (AValue.isNumeric()) s.WriteNumber(r, c, AValue.toDouble());
    else s.WriteCellValueAsString(r, c, AValue.toString());
  });
}

// ---- rows, columns, merges, sizes ----

void TsWorksheetGrid::sheetOp(int AGridIndex, void (TsWorksheet::*AOp)(std::uint32_t)) {
  // An index in the header, or a missing sheet, changes nothing. The operation is given as a
  // member pointer, so inserting and deleting rows and columns share these steps.
  if (AGridIndex < HeaderCount() || !Worksheet()) return;
  (Worksheet()->*AOp)(std::uint32_t(AGridIndex - HeaderCount()));
  source()->NotifyCellsChanged();
  // CellsChanged resizes only when the used cells no longer fit. After an insertion or deletion
  // the widths and heights belong to other positions and the counts may shrink, so the sizes are
  // always rebuilt here.
  syncSizes();
}
void TsWorksheetGrid::InsertCol(int AGridCol) { sheetOp(AGridCol, &TsWorksheet::InsertCol); }
void TsWorksheetGrid::InsertRow(int AGridRow) { sheetOp(AGridRow, &TsWorksheet::InsertRow); }
void TsWorksheetGrid::DeleteCol(int AGridCol) { sheetOp(AGridCol, &TsWorksheet::DeleteCol); }
void TsWorksheetGrid::DeleteRow(int AGridRow) { sheetOp(AGridRow, &TsWorksheet::DeleteRow); }
void TsWorksheetGrid::MergeCells(int ALeft, int ATop, int ARight, int ABottom) {
  std::uint32_t r1, c1, r2, c2;
  // The corners may come in any order: 5,4 and 2,1 describe the same range as 2,1 and 5,4. If the
  // upper left one falls in a header nothing is merged.
  if (!sheetPos(std::min(ALeft, ARight), std::min(ATop, ABottom), r1, c1) ||
      !sheetPos(std::max(ALeft, ARight), std::max(ATop, ABottom), r2, c2))
    return;
  Worksheet()->MergeCells(r1, c1, r2, c2);
  source()->NotifyCellsChanged();
}
void TsWorksheetGrid::UnmergeCells(int ACol, int ARow) {
  std::uint32_t row, col;
  if (!sheetPos(ACol, ARow, row, col)) return;
  Worksheet()->UnmergeCells(row, col);
  source()->NotifyCellsChanged();
}

// The widest text of the column, measured with each cell's font.
void TsWorksheetGrid::AutoColWidth(int ACol) {
  if (ACol < HeaderCount() || ACol >= ColCount() || !Worksheet()) return;
  int widest = 0;
  for (int r = HeaderCount(); r < RowCount(); ++r) {
    const TsCell* cell = cellAt(ACol, r);
    if (!cell) continue;
    Canvas()->Font()->Assign(CellFont(ACol, r));
    widest = std::max(widest, Canvas()->TextWidth(Worksheet()->ReadAsText(cell)));
  }
  // A column without any text keeps its present width instead of shrinking to the padding.
  if (widest == 0) return;
  const float chars = float((widest + 2 * CellPadding) / (Workbook()->CharWidthPt() * kPixelsPerPoint * zoom_));
  // The width goes into the sheet first and UpdateColWidth reads it back from there, so the grid
  // and the workbook agree.
  Worksheet()->WriteColWidth(std::uint32_t(ACol - HeaderCount()), chars);
  UpdateColWidth(ACol);
}
// Passing true has the height calculated even for a row that was given a height of its own.
void TsWorksheetGrid::AutoRowHeight(int ARow) { UpdateRowHeight(ARow, true); }
void TsWorksheetGrid::UpdateColWidth(int ACol) {
  if (ACol < HeaderCount() || ACol >= ColCount() || !Worksheet()) return;
  SetColWidths(ACol, colPixels(Worksheet()->GetColWidth(std::uint32_t(ACol - HeaderCount()))));
}
void TsWorksheetGrid::UpdateRowHeight(int ARow, bool AEnforceCalcRowHeight) {
  if (ARow < HeaderCount() || ARow >= RowCount() || !Worksheet()) return;
  const std::uint32_t row = std::uint32_t(ARow - HeaderCount());
  float lines = Worksheet()->GetRowHeight(row);
  // A custom height is respected unless the caller enforces the calculation; other rows are
  // measured anew each time. The result is set on the grid only, and this method does not write it
  // to the sheet.
  if (AEnforceCalcRowHeight || !Worksheet()->HasCustomRowHeight(row)) lines = Worksheet()->CalcAutoRowHeight(row);
  SetRowHeights(ARow, rowPixels(lines));
}
void TsWorksheetGrid::UpdateColWidths(int AStartIndex) {
  // The start is raised to the first index after the header, so 0 means all columns.
  // UpdateRowHeights treats its start the same way.
  for (int c = std::max(AStartIndex, HeaderCount()); c < ColCount(); ++c) UpdateColWidth(c);
}
void TsWorksheetGrid::UpdateRowHeights(int AStartRow, bool AEnforceCalcRowHeight) {
  for (int r = std::max(AStartRow, HeaderCount()); r < RowCount(); ++r) UpdateRowHeight(r, AEnforceCalcRowHeight);
}

void TsWorksheetGrid::HeaderSized(bool IsColumn, int Index) {
  TCustomXGrid::HeaderSized(IsColumn, Index);
  // Resizing a header itself is not stored, since the sheet knows no headers.
  if (!Worksheet() || Index < HeaderCount()) return;
  // The new pixel size is turned back into characters or lines, the reverse of colPixels and
  // rowPixels. At 6 points per character and zoom 1.5, 120 pixels give 120 / (6 * 4/3 * 1.5) = 10.
  // Dividing by the zoom keeps the stored size independent of it.
  const std::uint32_t at = std::uint32_t(Index - HeaderCount());
  if (IsColumn)
    Worksheet()->WriteColWidth(at, float(ColWidths(Index) / (Workbook()->CharWidthPt() * kPixelsPerPoint * zoom_)));
  else
    Worksheet()->WriteRowHeight(at, float(RowHeights(Index) / (Workbook()->LineHeightPt() * kPixelsPerPoint * zoom_)));
}

// ---- fonts ----

void TsWorksheetGrid::Convert_sFont_to_Font(const TsFont* sFont, TFont* AFont) const {
  if (!AFont) return;
  // A null source font is replaced by a default TsFont, so AFont is set completely in either case.
  const TsFont standard;
  const TsFont& f = sFont ? *sFont : standard;
  AFont->SetName(f.FontName);
  // The sheet allows fractions of a point but the size set here is whole: 10.5 becomes 11 and 10.4
  // becomes 10.
  AFont->SetSize(int(std::lround(f.Size)));
  AFont->SetStyle(toFontStyles(f.Style));
  AFont->SetColor(TColor(f.Color & 0xFFFFFF));
}

// Reverse of Convert_sFont_to_Font. A fraction lost there does not return: 10.5 points come back
// as 11.
void TsWorksheetGrid::Convert_Font_to_sFont(const TFont* AFont, TsFont* sFont) const {
  if (!AFont || !sFont) return;
  sFont->FontName = AFont->Name();
  sFont->Size = float(AFont->Size());
  sFont->Style = fromFontStyles(AFont->Style());
  sFont->Color = TsColor(AFont->Color()) & 0xFFFFFF;
}

// ---- painting and editing ----

std::string TsWorksheetGrid::GetCells(int aCol, int aRow) {
  if (!Worksheet()) return "";
  // The header row shows column letters and the corner stays empty. Sheet rows count from zero but
  // are labelled from 1, so the grid row is already the right label: grid row 5 is sheet row 4 and
  // shows "5".
  if (HeaderCount() && aRow == 0) return aCol == 0 ? "" : GetColString(aCol - HeaderCount());
  if (HeaderCount() && aCol == 0) return std::to_string(aRow);
  const TsCell* cell = cellAt(aCol, aRow);
  return cell ? Worksheet()->ReadAsText(cell) : "";
}

std::string TsWorksheetGrid::GetEditText(int aCol, int aRow) {
  const TsCell* cell = cellAt(aCol, aRow);
  // The editor gets the formula, not its result; otherwise closing an edited cell would replace
  // the formula with a value.
  if (cell && !cell->FormulaValue.empty()) return "=" + Worksheet()->ReadFormulaAsString(cell, true);
  return GetCells(aCol, aRow);
}

void TsWorksheetGrid::SetEditText(int aCol, int aRow, const std::string& Value) {
  // Text from the editor is only kept here, together with its cell; nothing reaches the sheet
  // before EditingDone. The position is stored because the selection may be elsewhere by then.
  editPending_ = true;
  editCol_ = aCol;
  editRow_ = aRow;
  editText_ = Value;
}

void TsWorksheetGrid::EditingDone() {
  if (!editPending_) return;
  // The flag is cleared and the text copied before writing, since change() notifies listeners, and
  // a call that comes back here must not write a second time.
  editPending_ = false;
  const std::string text = editText_;
  change(editCol_, editRow_,
         [&](TsWorksheet& s, std::uint32_t r, std::uint32_t c) { s.WriteCellValueAsString(r, c, text); });
}

void TsWorksheetGrid::DoEditorHide() {
  // Text still pending is written before the editor disappears, so leaving a cell by any way that
  // hides the editor keeps the input.
  EditingDone();
  TCustomXGrid::DoEditorHide();
}

void TsWorksheetGrid::PrepareCanvas(int aCol, int aRow, TxGridDrawState aState) {
  TCustomXGrid::PrepareCanvas(aCol, aRow, aState);
  // Headers, and below also positions without a stored cell, keep the settings of the base grid.
  if (aState.Contains(xgdFixed) || !Worksheet()) return;
  const TsCell* cell = cellAt(aCol, aRow);
  if (!cell) return;
  TCanvas* c = Canvas();
  const TsCellFormat& f = Worksheet()->ReadCellFormat(cell);
  Convert_sFont_to_Font(Worksheet()->ReadCellFont(cell), c->Font());
  // The conversion yields the unzoomed size, which is scaled here: 10 points at zoom 1.5 become
  // 15, and never less than 1.
  c->Font()->SetSize(std::max(1, int(std::lround(c->Font()->Size() * zoom_))));
  const TsColor background = Worksheet()->ReadBackgroundColor(cell);
  bool selected = false;
  GetSelectedState(aState, selected);
  // A selected cell keeps the selection colour. A background that is transparent or not defined
  // leaves the brush as the base set it.
  if (!selected && background != scTransparent && background != scNotDefined)
    c->Brush()->SetColor(TColor(background & 0xFFFFFF));
  TTextStyle style = c->TextStyle();
  // Numbers stand to the right unless the cell says otherwise.
  const TsValue v = Worksheet()->CellValue(cell);
  style.Alignment = f.HorAlignment == haLeft     ? taLeftJustify
                    : f.HorAlignment == haCenter ? taCenter
                    : f.HorAlignment == haRight  ? taRightJustify
                    : v.Kind == cctNumber        ? taRightJustify
                                                 : taLeftJustify;
  // Any alignment other than top or centre, the default included, places the text at the bottom.
  style.Layout = f.VertAlignment == vaTop ? tlTop : f.VertAlignment == vaCenter ? tlCenter : tlBottom;
  style.Wordbreak = f.UsedFormattingFields.Contains(uffWordWrap);
  // Wrapped text needs several lines, so the two settings always oppose each other.
  style.SingleLine = !style.Wordbreak;
  c->SetTextStyle(style);
}

void TsWorksheetGrid::DrawCell(int aCol, int aRow, TRect aRect, TxGridDrawState aState) {
  // A merged range paints as one cell from its first cell; the others are covered.
  const TsCell* cell = cellAt(aCol, aRow);
  std::uint32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (cell && Worksheet()->FindMergedRange(cell, r1, c1, r2, c2)) {
    // A covered cell returns before anything is drawn; even its background would paint over the
    // merged one.
    if (cell->Row != r1 || cell->Col != c1) return;
    // The area is stretched to the edges of the range's last cell, and max keeps it from becoming
    // smaller than the first cell.
    const TRect last = CellRect(GetGridCol(c2), GetGridRow(r2));
    aRect.Right = std::max(aRect.Right, last.Right);
    aRect.Bottom = std::max(aRect.Bottom, last.Bottom);
  }
  // The base draws the cell first, the text follows, and the borders come last so that neither
  // covers them.
  TCustomXGrid::DrawCell(aCol, aRow, aRect, aState);
  std::string text = GetCells(aCol, aRow);
  if (cell && formatAt(aCol, aRow).TextRotation == rtStacked) {
    std::string stacked;
    // Puts each character on a line of its own. UTF-8 continuation bytes have the form 10xxxxxx,
    // so masking with 0xC0 gives 0x80 and they stay with their first byte: the 4 bytes of "Да"
    // become "Д", a line break and "а".
    for (std::size_t i = 0; i < text.size();) {
      std::size_t len = 1;
      while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) ++len;
      stacked += (stacked.empty() ? "" : "\n") + text.substr(i, len);
      i += len;
    }
    text = stacked;
  }
  const TsTextRotation rotation = cell ? formatAt(aCol, aRow).TextRotation : trHorizontal;
  // Only the two quarter turns are drawn separately; stacked text is already split into lines and
  // takes the ordinary path.
  if (!text.empty() && (rotation == rt90DegreeClockwiseRotation || rotation == rt90DegreeCounterClockwiseRotation)) {
    drawTurnedText(aRect, text, rotation == rt90DegreeCounterClockwiseRotation);
  } else if (!text.empty()) {
    DrawCellText(aCol, aRow, aRect, aState, text);
  }
  if (cell) drawBorders(aCol, aRow, aRect);
}

void TsWorksheetGrid::DrawCellText(int aCol, int aRow, TRect aRect, TxGridDrawState aState, const std::string& aText) {
  TCanvas* c = Canvas();
  // The style set by PrepareCanvas is changed for this text only and put back at the end.
  const TTextStyle saved = c->TextStyle();
  TTextStyle style = saved;
  TRect r = aRect;
  r.Left += CellPadding;
  r.Right -= CellPadding;
  // A column no wider than its padding leaves no room for text.
  if (r.Right <= r.Left) return;
  const TsCell* cell = aState.Contains(xgdFixed) ? nullptr : cellAt(aCol, aRow);
  std::string text = aText;
  // A number that does not fit is rewritten rather than clipped, since a number with digits cut
  // off would read as a different one. Other text is left to the text rectangle.
  if (cell && Worksheet()->CellValue(cell).Kind == cctNumber && c->TextWidth(text) > r.Width())
    text = fittedNumber(cell, r.Width());
  // A row lower than a line and its padding shows the line in the middle,
  // whole, rather than cut at the top.
  const int height = style.Wordbreak ? 0 : c->TextHeight(text);
  if (height + 2 * CellPadding <= aRect.Height()) {
    if (style.Layout == tlTop) r.Top += CellPadding;
    else if (style.Layout == tlBottom) r.Bottom -= CellPadding;
  } else {
    style.Layout = tlCenter;
  }
  c->SetTextStyle(style);
  c->TextRect(r, r.Left, r.Top, text);
  c->SetTextStyle(saved);
}

std::string TsWorksheetGrid::fittedNumber(const TsCell* ACell, int AWidth) {
  TCanvas* c = Canvas();
  const TsCellFormat& f = Worksheet()->ReadCellFormat(ACell);
  // Only the general format may change its notation. A number with a chosen format would no longer
  // follow it, so it goes straight to the "#" signs.
  const bool general = f.NumberFormatStr.empty() || f.NumberFormatStr == "General" || f.NumberFormat == nfGeneral;
  if (general) {
    // Fewer digits in the exponent form, as long as one digit is left.
    const double value = Worksheet()->CellValue(ACell).Number;
    // Tries the most exact form first and returns the first one that fits. 1234567 with 5 decimals
    // reads "1.23457E+06", with 2 "1.23E+06" and with 0 "1E+06".
    for (int digits = 14; digits >= 0; --digits) {
      char buffer[40];
      std::snprintf(buffer, sizeof buffer, "%.*E", digits, value);
      std::string shorter = buffer;
      // The point written by snprintf is replaced with the configured separator; with 0 decimals
      // there is none to replace.
      if (const std::size_t point = shorter.find('.'); point != std::string::npos)
        shorter[point] = FormatSettings().DecimalSeparator;
      // "E+012" and "E+07" become "E+12" and "E+07": two digits at least.
      const std::size_t e = shorter.find('E');
      while (shorter.size() - e > 4 && shorter[e + 2] == '0') shorter.erase(e + 2, 1);
      if (c->TextWidth(shorter) <= AWidth) return shorter;
    }
  }
  // Fills the width with "#": 50 pixels at 8 per sign give 6. Both max calls matter: one prevents
  // a division by zero, the other leaves at least one sign in a very narrow cell.
  const int hash = std::max(1, c->TextWidth("#"));
  return std::string(std::size_t(std::max(1, AWidth / hash)), '#');
}

// Text turned a quarter: upwards from the bottom left corner, or downwards
// from the top right one.
void TsWorksheetGrid::drawTurnedText(const TRect& ARect, const std::string& AText, bool AUpwards) {
  TCanvas* c = Canvas();
  // The canvas is shared by all cells, so the font's orientation and the brush style are saved
  // here and restored after drawing.
  const int orientation = c->Font()->Orientation();
  const auto brush = c->Brush()->Style();
  // With a clear brush the text does not paint a box of its own over the cell's background.
  c->Brush()->SetStyle(bsClear);
  // The orientation is given in tenths of a degree, counterclockwise: 900 runs upwards and -900
  // downwards.
  c->Font()->SetOrientation(AUpwards ? 900 : -900);
  if (AUpwards) c->TextOut(ARect.Left + CellPadding, ARect.Bottom - CellPadding, AText);
  else c->TextOut(ARect.Right - CellPadding, ARect.Top + CellPadding, AText);
  c->Font()->SetOrientation(orientation);
  c->Brush()->SetStyle(brush);
}

void TsWorksheetGrid::drawBorders(int aCol, int aRow, const TRect& aRect) {
  const TsCellFormat& f = formatAt(aCol, aRow);
  // Without the flag Border may hold a value that is not in use, the same rule as in CellBorder.
  if (!f.UsedFormattingFields.Contains(uffBorder)) return;
  TCanvas* c = Canvas();
  // Draws one side if the cell has it, setting the pen anew because each side can have its own
  // colour, width and pattern.
  auto line = [&](TsCellBorder b, int x1, int y1, int x2, int y2) {
    if (!f.Border.Contains(b)) return;
    setBorderPen(c, f.BorderStyles[b]);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  // Right and bottom lie just outside the rectangle, so the last pixel is one less: a cell from 0
  // to 20 ends at 19.
  const int l = aRect.Left, t = aRect.Top, r = aRect.Right - 1, b = aRect.Bottom - 1;
  // LineTo leaves out its end point, so the straight lines aim one pixel further to fill the
  // corner.
  line(cbNorth, l, t, r + 1, t);
  line(cbSouth, l, b, r + 1, b);
  line(cbWest, l, t, l, b + 1);
  line(cbEast, r, t, r, b + 1);
  line(cbDiagUp, l, b, r, t);
  line(cbDiagDown, l, t, r, b);
  // Later drawing on the same canvas expects a thin solid pen, so width and style are reset; the
  // colour stays that of the last line drawn.
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
}
