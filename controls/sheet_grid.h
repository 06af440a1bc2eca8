// TsWorksheetGrid: the grid engine showing one worksheet of a workbook
// source: column letters and row numbers as headers, cells painted with their
// fonts, fills, alignments, borders, merges and rotation, in-place editing
// that writes typed values, zoom, and column and row sizes kept in step with
// the sheet. Cell properties take grid coordinates (column first), which count
// the header column and row; the range forms answer a "no common value" when
// the cells of the rectangle differ.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/sheet_source.h"
#include "controls/xgrids.h"
#include "platform/rtl/variant.h"
#include "platform/sheet/workbook.h"
#include "platform/rtl/scoped_value.h"

class TFont;

class TsWorksheetGrid : public TCustomXGrid, public TsSheetListener {
  VELKO_CLASS_DECLARE(TsWorksheetGrid)
 public:
  explicit TsWorksheetGrid(TComponent* AOwner);
  ~TsWorksheetGrid() override;

  // The source the grid shows; without one the grid keeps a source of its own.
  TsWorkbookSource* WorkbookSource() const;
  void SetWorkbookSource(TsWorkbookSource* ASource);
  void RemoveWorkbookSource() { SetWorkbookSource(nullptr); }
  TsWorkbook* Workbook() const;
  TsWorksheet* Worksheet() const;
  // 1 while headers show, else 0.
  int HeaderCount() const;
  bool ShowHeaders() const { return showHeaders_; }
  void SetShowHeaders(bool AValue);
  double ZoomFactor() const { return zoom_; }
  void SetZoomFactor(double AValue);

  // Coordinates: the worksheet's and the grid's.
  int GetGridCol(std::uint32_t ASheetCol) const { return int(ASheetCol) + HeaderCount(); }
  int GetGridRow(std::uint32_t ASheetRow) const { return int(ASheetRow) + HeaderCount(); }
  // $FFFFFFFF for the header column.
  std::uint32_t GetWorksheetCol(int AGridCol) const;
  std::uint32_t GetWorksheetRow(int AGridRow) const;

  // Files and workbooks (through the source).
  void LoadFromSpreadsheetFile(const std::string& AFileName, TsSpreadFormatID AFormatID = sfidUnknown,
                               int AWorksheetIndex = -1);
  void LoadFromWorkbook(TsWorkbook* AWorkbook, int AWorksheetIndex = -1);
  void SaveToSpreadsheetFile(const std::string& AFileName, bool AOverwriteExisting = true);
  void NewWorkbook(int AColCount, int ARowCount);
  void SelectSheetByIndex(int AIndex);
  void GetSheets(TStrings* ASheets) const;

  // Rows, columns, merges and sizes (grid coordinates).
  void InsertCol(int AGridCol);
  void InsertRow(int AGridRow);
  void DeleteCol(int AGridCol);
  void DeleteRow(int AGridRow);
  void MergeCells(int ALeft, int ATop, int ARight, int ABottom);
  void UnmergeCells(int ACol, int ARow);
  void AutoColWidth(int ACol);
  void AutoRowHeight(int ARow);
  void UpdateColWidth(int ACol);
  void UpdateRowHeight(int ARow, bool AEnforceCalcRowHeight = false);
  void UpdateColWidths(int AStartIndex = 0);
  void UpdateRowHeights(int AStartRow = -1, bool AEnforceCalcRowHeight = false);
  // Writes the text being edited into the sheet.
  void EditingDone();

  // One cell.
  TsColor BackgroundColor(int ACol, int ARow) const;
  void SetBackgroundColor(int ACol, int ARow, TsColor AValue);
  TsCellBorders CellBorder(int ACol, int ARow) const;
  void SetCellBorder(int ACol, int ARow, TsCellBorders AValue);
  TsCellBorderStyle CellBorderStyle(int ACol, int ARow, TsCellBorder ABorder) const;
  void SetCellBorderStyle(int ACol, int ARow, TsCellBorder ABorder, TsCellBorderStyle AValue);
  std::string CellComment(int ACol, int ARow) const;
  void SetCellComment(int ACol, int ARow, const std::string& AValue);
  // The grid's own font object, filled with the cell's font.
  TFont* CellFont(int ACol, int ARow);
  // The font every cell of the rectangle shares; the workbook's default font
  // when they differ. Filled into the same object as CellFont's.
  TFont* CellFonts(int ALeft, int ATop, int ARight, int ABottom);
  void SetCellFont(int ACol, int ARow, TFont* AValue);
  TsColor CellFontColor(int ACol, int ARow) const;
  void SetCellFontColor(int ACol, int ARow, TsColor AValue);
  std::string CellFontName(int ACol, int ARow) const;
  void SetCellFontName(int ACol, int ARow, const std::string& AValue);
  TsFontStyles CellFontStyle(int ACol, int ARow) const;
  void SetCellFontStyle(int ACol, int ARow, TsFontStyles AValue);
  float CellFontSize(int ACol, int ARow) const;
  void SetCellFontSize(int ACol, int ARow, float AValue);
  TsHorAlignment HorAlignment(int ACol, int ARow) const;
  void SetHorAlignment(int ACol, int ARow, TsHorAlignment AValue);
  TsVertAlignment VertAlignment(int ACol, int ARow) const;
  void SetVertAlignment(int ACol, int ARow, TsVertAlignment AValue);
  TsTextRotation TextRotation(int ACol, int ARow) const;
  void SetTextRotation(int ACol, int ARow, TsTextRotation AValue);
  bool Wordwrap(int ACol, int ARow) const;
  void SetWordwrap(int ACol, int ARow, bool AValue);
  std::string NumberFormat(int ACol, int ARow) const;
  void SetNumberFormat(int ACol, int ARow, const std::string& AValue);
  std::string Hyperlink(int ACol, int ARow) const;
  void SetHyperlink(int ACol, int ARow, const std::string& AValue);
  // The cell's value: a number, text, Boolean or date as they are; empty for none.
  Variant Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const Variant& AValue);

  // Rectangles (Left, Top, Right, Bottom, in either order): the getters answer
  // the common value or the no-common-value answer given; the setters set
  // every cell in one update bracket.
  template <class V, class Get>
  V RangeValue(int ALeft, int ATop, int ARight, int ABottom, Get AGet, V ANoCommon) const;
  template <class Set>
  void SetRange(int ALeft, int ATop, int ARight, int ABottom, Set ASet);
  TsCellBorderStyle CellBorderStyles(int ALeft, int ATop, int ARight, int ABottom, TsCellBorder ABorder) const;
  void SetCellBorderStyles(int ALeft, int ATop, int ARight, int ABottom, TsCellBorder ABorder,
                           TsCellBorderStyle AValue);

  // Fonts between the sheet and the component library.
  void Convert_sFont_to_Font(const TsFont* sFont, TFont* AFont) const;
  void Convert_Font_to_sFont(const TFont* AFont, TsFont* sFont) const;

  // Source events.
  void WorkbookChanged() override;
  void WorksheetChanged() override;
  void SelectionChanged() override;
  void CellsChanged() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  std::string GetCells(int aCol, int aRow) override;
  std::string GetEditText(int aCol, int aRow) override;
  void SetEditText(int aCol, int aRow, const std::string& Value) override;
  void DoEditorHide() override;
  void PrepareCanvas(int aCol, int aRow, TxGridDrawState aState) override;
  void DrawCell(int aCol, int aRow, TRect aRect, TxGridDrawState aState) override;
  // Text inside the cell's padding; a number wider than its column in a
  // shorter form, or as "###", never cut.
  void DrawCellText(int aCol, int aRow, TRect aRect, TxGridDrawState aState, const std::string& aText) override;
  void HeaderSized(bool IsColumn, int Index) override;
  void MoveSelection() override;

 private:
  // The sheet cell at a grid position (nullptr for headers and empty places).
  const TsCell* cellAt(int ACol, int ARow) const;
  bool sheetPos(int ACol, int ARow, std::uint32_t& ASheetRow, std::uint32_t& ASheetCol) const;
  const TsCellFormat& formatAt(int ACol, int ARow) const;
  // Runs AChange on the sheet cell at the grid position, then repaints.
  template <class F>
  void change(int ACol, int ARow, F&& AChange);
  void drawBorders(int aCol, int aRow, const TRect& aRect);
  void drawTurnedText(const TRect& ARect, const std::string& AText, bool AUpwards);
  // The number's text that fits AWidth pixels in the canvas's font.
  std::string fittedNumber(const TsCell* ACell, int AWidth);
  // A row or column operation of the sheet at a grid index (headers are left alone).
  void sheetOp(int AGridIndex, void (TsWorksheet::*AOp)(std::uint32_t));
  void syncSizes();
  int colPixels(float AChars) const;
  int rowPixels(float ALines) const;
  TsWorkbookSource* source() const;

  std::unique_ptr<TsWorkbookSource> ownSource_;
  TsSourceLink link_;
  std::unique_ptr<TFont> cellFont_;
  double zoom_ = 1;
  bool showHeaders_ = true;
  int minCols_ = 26, minRows_ = 100;
  bool syncing_ = false;
  // The text typed into the cell editor and where, until it is written.
  bool editPending_ = false;
  int editCol_ = 0, editRow_ = 0;
  std::string editText_;
};

template <class V, class Get>
V TsWorksheetGrid::RangeValue(int ALeft, int ATop, int ARight, int ABottom, Get AGet, V ANoCommon) const {
  if (ALeft > ARight) std::swap(ALeft, ARight);
  if (ATop > ABottom) std::swap(ATop, ABottom);
  const V first = AGet(ALeft, ATop);
  for (int c = ALeft; c <= ARight; ++c)
    for (int r = ATop; r <= ABottom; ++r)
      if (!(AGet(c, r) == first)) return ANoCommon;
  return first;
}

template <class Set>
void TsWorksheetGrid::SetRange(int ALeft, int ATop, int ARight, int ABottom, Set ASet) {
  if (ALeft > ARight) std::swap(ALeft, ARight);
  if (ATop > ABottom) std::swap(ATop, ABottom);
  BeginUpdate();
  TScopeExit cleanup([&] { EndUpdate(true); });
  for (int c = ALeft; c <= ARight; ++c)
    for (int r = ATop; r <= ABottom; ++r) ASet(c, r);
}
