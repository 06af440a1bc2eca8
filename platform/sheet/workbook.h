// The spreadsheet model: a workbook holds worksheets, the font list and the
// list of cell formats its cells share; a worksheet holds cells (kept in row
// then column order, so writers walk them as files store them), comments,
// hyperlinks, merged ranges, row heights and column widths, its options, panes
// and page layout.
//
// Units: column widths are counted in characters (the width of "0" in the
// default font), row heights in lines (the height of a line of the default
// font); the workbook converts both to and from points.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/sheet/sheet_types.h"

class TStream;
class TsWorkbook;
class TsPalette;
class TsCalculation;
struct TFormulaNode;

// One font of a workbook's font list.
class TsFont : public TObject {
  VELKO_CLASS_DECLARE(TsFont)
 public:
  TsFont() = default;
  TsFont(std::string AName, float ASize, TsFontStyles AStyle, TsColor AColor, TsFontPosition APosition = fpNormal)
      : FontName(std::move(AName)), Size(ASize), Style(AStyle), Color(AColor), Position(APosition) {}
  bool SameAs(const TsFont& F) const {
    return FontName == F.FontName && Size == F.Size && Style == F.Style && Color == F.Color && Position == F.Position;
  }
  std::string FontName = "Arial";
  float Size = 10;
  TsFontStyles Style;
  TsColor Color = scBlack;
  TsFontPosition Position = fpNormal;
};

struct TsCellBorderStyle {
  TsLineStyle LineStyle = lsThin;
  TsColor Color = scBlack;
  bool operator==(const TsCellBorderStyle&) const = default;
};

struct TsFillPattern {
  TsFillStyle Style = fsNoFill;
  TsColor FgColor = scTransparent;  // the pattern's colour
  TsColor BgColor = scTransparent;
  bool operator==(const TsFillPattern&) const = default;
};

// What a cell's format holds; a field counts only when UsedFormattingFields
// (or, for the number format, a format other than nfGeneral) says so.
struct TsCellFormat {
  TsUsedFormattingFields UsedFormattingFields;
  int FontIndex = 0;
  TsTextRotation TextRotation = trHorizontal;
  TsHorAlignment HorAlignment = haDefault;
  TsVertAlignment VertAlignment = vaDefault;
  TsCellBorders Border;
  TsCellBorderStyle BorderStyles[6];
  TsFillPattern Background;
  TsNumberFormat NumberFormat = nfGeneral;
  std::string NumberFormatStr;
  bool operator==(const TsCellFormat&) const = default;
};

enum class TsErrorValue : std::uint8_t {
  errOK,
  errEmptyIntersection,
  errDivideByZero,
  errWrongType,
  errIllegalRef,
  errWrongName,
  errOverflow,
  errArgError,
  errFormulaNotSupported
};
// The error's text in cells and formulas ("#DIV/0!"), and back (errOK when unknown).
std::string ErrorValueText(TsErrorValue AError);
TsErrorValue ErrorValueFromText(std::string_view AText);

// A cell's text: cells a file repeats share one copy of it.
class TsCellText {
 public:
  TsCellText() = default;
  TsCellText(std::string AText)
      : text_(AText.empty() ? nullptr : std::make_shared<const std::string>(std::move(AText))) {}
  const std::string& Text() const { return text_ ? *text_ : none(); }
  operator const std::string&() const { return Text(); }
  bool empty() const { return !text_; }
  void clear() { text_.reset(); }

 private:
  static const std::string& none() {
    static const std::string none;
    return none;
  }
  std::shared_ptr<const std::string> text_;
};

struct TsCell {
  std::uint32_t Row = 0, Col = 0;
  TCellContentType ContentType = cctEmpty;
  double NumberValue = 0;  // numbers, and dates as TDateTime
  bool BoolValue = false;
  TsErrorValue ErrorValue = TsErrorValue::errOK;
  TsCellText UTF8StringValue;
  // The formula in its plain form, without "=" (empty: none).
  std::string FormulaValue;
  // A formula the calculator cannot parse, exactly as a file of the format
  // KeptFormulaFormat held it: the cell holds the value the file gave, and
  // writing that format again gives the formula back unchanged.
  std::string KeptFormula;
  TsSpreadsheetFormat KeptFormulaFormat = sfUser;
  int FormatIndex = 0;
};

struct TsHyperlink {
  std::string Target;
  std::string Tooltip;
};

struct TsCellRange {
  std::uint32_t Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
  bool Contains(std::uint32_t ARow, std::uint32_t ACol) const {
    return ARow >= Row1 && ARow <= Row2 && ACol >= Col1 && ACol <= Col2;
  }
};

struct TsPageLayout {
  TsPageOrientation Orientation = spoPortrait;
  // Margins in millimetres.
  double LeftMargin = 20, RightMargin = 20, TopMargin = 25, BottomMargin = 25, HeaderMargin = 10, FooterMargin = 10;
  int FitWidthToPages() const { return fitWidthToPages_; }
  int FitHeightToPages() const { return fitHeightToPages_; }
  // Fitting to pages takes over from the scaling factor.
  void SetFitWidthToPages(int AValue);
  void SetFitHeightToPages(int AValue);
  bool FitToPages() const { return fitToPages_; }
  int ScalingFactor = 100;

 private:
  int fitWidthToPages_ = 0, fitHeightToPages_ = 0;
  bool fitToPages_ = false;
};

// The value a cell or a formula gives: empty, number, text, Boolean or error.
struct TsValue {
  TCellContentType Kind = cctEmpty;  // cctNumber, cctUTF8String, cctBool, cctError or cctEmpty
  double Number = 0;
  std::string Text;
  bool Bool = false;
  TsErrorValue Error = TsErrorValue::errOK;
};

class TsWorksheet : public TObject {
  VELKO_CLASS_DECLARE(TsWorksheet)
 public:
  // A sheet of no workbook: it keeps fonts and formats of its own.
  TsWorksheet();
  ~TsWorksheet() override;
  TsWorkbook* Workbook() const { return workbook_; }
  std::string Name() const { return name_; }
  void SetName(const std::string& AName);

  // Cells.
  TsCell* FindCell(std::uint32_t ARow, std::uint32_t ACol);
  const TsCell* FindCell(std::uint32_t ARow, std::uint32_t ACol) const;
  TsCell* GetCell(std::uint32_t ARow, std::uint32_t ACol);  // found or added empty
  const std::map<std::uint64_t, TsCell>& Cells() const { return cells_; }
  std::uint32_t GetCellCount() const { return std::uint32_t(cells_.size()); }
  std::uint32_t GetCellCountInRow(std::uint32_t ARow) const;
  std::uint32_t GetCellCountInCol(std::uint32_t ACol) const;
  // The last row and column holding a cell (0 for an empty sheet).
  std::uint32_t GetLastRowIndex() const;
  std::uint32_t GetLastColIndex() const;
  void EraseCell(TsCell* ACell);
  void DeleteCell(std::uint32_t ARow, std::uint32_t ACol);

  // Values.
  void WriteBlank(std::uint32_t ARow, std::uint32_t ACol);
  void WriteBoolValue(std::uint32_t ARow, std::uint32_t ACol, bool AValue);
  void WriteNumber(std::uint32_t ARow, std::uint32_t ACol, double ANumber);
  void WriteNumber(std::uint32_t ARow, std::uint32_t ACol, double ANumber, TsNumberFormat AFormat,
                   const std::string& AFormatString);
  void WriteNumber(std::uint32_t ARow, std::uint32_t ACol, double ANumber, TsNumberFormat AFormat, int ADecimals);
  void WriteCurrency(std::uint32_t ARow, std::uint32_t ACol, double AValue, TsNumberFormat AFormat,
                     const std::string& AFormatString);
  void WriteCurrency(std::uint32_t ARow, std::uint32_t ACol, double AValue, TsNumberFormat AFormat, int ADecimals,
                     const std::string& ACurrencySymbol, int APosCurrFormat = -1, int ANegCurrFormat = -1);
  void WriteDateTime(std::uint32_t ARow, std::uint32_t ACol, double AValue);
  void WriteDateTime(std::uint32_t ARow, std::uint32_t ACol, double AValue, const std::string& AFormatStr);
  void WriteUTF8Text(std::uint32_t ARow, std::uint32_t ACol, const std::string& AText);
  // The cell shares AText with the other cells that hold it.
  void WriteSharedText(std::uint32_t ARow, std::uint32_t ACol, const TsCellText& AText);
  void WriteErrorValue(std::uint32_t ARow, std::uint32_t ACol, TsErrorValue AError);
  // Reads the text as a number, percentage, date, Boolean or formula ("=")
  // when it is one, else writes it as text.
  void WriteCellValueAsString(std::uint32_t ARow, std::uint32_t ACol, const std::string& AValue);
  // The formula is checked (EFPSpreadsheet when it does not parse) and kept in
  // its plain form; ALocalized reads it with the regional separators.
  void WriteFormula(std::uint32_t ARow, std::uint32_t ACol, const std::string& AFormula, bool ALocalized = false);
  // A formula parsed already, with its relative references moved by ADeltaRow
  // rows and ADeltaCol columns: a formula a file gives once for many cells.
  void WriteMovedFormula(std::uint32_t ARow, std::uint32_t ACol, const TFormulaNode& AFormula, std::int64_t ADeltaRow,
                         std::int64_t ADeltaCol);
  std::string ReadFormulaAsString(const TsCell* ACell, bool ALocalized = false) const;

  std::string ReadAsUTF8Text(std::uint32_t ARow, std::uint32_t ACol) const;
  std::string ReadAsText(const TsCell* ACell) const;
  // NaN when the cell's value is no number.
  double ReadAsNumber(std::uint32_t ARow, std::uint32_t ACol) const;
  bool ReadAsDateTime(std::uint32_t ARow, std::uint32_t ACol, double& AResult) const;
  // What the cell gives: its value or its formula's result. Results are kept
  // until a value of the workbook changes through the writers of this class
  // (a value changed by hand in a TsCell is not seen).
  TsValue CellValue(const TsCell* ACell) const;
  TsValue CellValue(std::uint32_t ARow, std::uint32_t ACol) const;

  // Formats.
  const TsCellFormat& ReadCellFormat(const TsCell* ACell) const;
  void WriteCellFormat(TsCell* ACell, const TsCellFormat& AFormat);
  TsUsedFormattingFields ReadUsedFormatting(const TsCell* ACell) const;
  void WriteUsedFormatting(std::uint32_t ARow, std::uint32_t ACol, TsUsedFormattingFields AUsed);
  TsColor ReadBackgroundColor(const TsCell* ACell) const;
  void WriteBackground(std::uint32_t ARow, std::uint32_t ACol, TsFillStyle AStyle, TsColor APatternColor,
                       TsColor ABackgroundColor);
  void WriteBackgroundColor(std::uint32_t ARow, std::uint32_t ACol, TsColor AColor);
  void WriteBorders(std::uint32_t ARow, std::uint32_t ACol, TsCellBorders ABorders);
  void WriteBorderStyle(std::uint32_t ARow, std::uint32_t ACol, TsCellBorder ABorder, TsCellBorderStyle AStyle);
  void WriteBorderStyle(std::uint32_t ARow, std::uint32_t ACol, TsCellBorder ABorder, TsLineStyle ALineStyle,
                        TsColor AColor);
  void WriteBorderColor(std::uint32_t ARow, std::uint32_t ACol, TsCellBorder ABorder, TsColor AColor);
  void WriteBorderLineStyle(std::uint32_t ARow, std::uint32_t ACol, TsCellBorder ABorder, TsLineStyle ALineStyle);
  void WriteDecimals(std::uint32_t ARow, std::uint32_t ACol, std::uint8_t ADecimals);
  void WriteNumberFormat(std::uint32_t ARow, std::uint32_t ACol, TsNumberFormat ANumberFormat,
                         const std::string& AFormatString = "");
  void WriteHorAlignment(std::uint32_t ARow, std::uint32_t ACol, TsHorAlignment AValue);
  void WriteVertAlignment(std::uint32_t ARow, std::uint32_t ACol, TsVertAlignment AValue);
  void WriteTextRotation(std::uint32_t ARow, std::uint32_t ACol, TsTextRotation ARotation);
  void WriteWordwrap(std::uint32_t ARow, std::uint32_t ACol, bool AValue);
  // The font writers answer the index of the cell's font afterwards.
  int WriteFont(std::uint32_t ARow, std::uint32_t ACol, const std::string& AFontName, float AFontSize,
                TsFontStyles AFontStyle, TsColor AFontColor, TsFontPosition APosition = fpNormal);
  void WriteFont(std::uint32_t ARow, std::uint32_t ACol, int AFontIndex);
  int WriteFontColor(std::uint32_t ARow, std::uint32_t ACol, TsColor AFontColor);
  int WriteFontName(std::uint32_t ARow, std::uint32_t ACol, const std::string& AFontName);
  int WriteFontSize(std::uint32_t ARow, std::uint32_t ACol, float ASize);
  int WriteFontStyle(std::uint32_t ARow, std::uint32_t ACol, TsFontStyles AStyle);
  // The cell's font (the default font when it sets none).
  const TsFont* ReadCellFont(const TsCell* ACell) const;
  void CopyCell(std::uint32_t AFromRow, std::uint32_t AFromCol, std::uint32_t AToRow, std::uint32_t AToCol,
                TsWorksheet* AFromWorksheet);
  void CopyFormat(const TsCell* AFromCell, std::uint32_t AToRow, std::uint32_t AToCol);
  int FontCount() const;
  const TsFont* Font(int AIndex) const;
  int FindOrAddFont(const TsFont& AFont);

  // Comments, hyperlinks, merged ranges.
  bool HasComment(const TsCell* ACell) const;
  std::string ReadComment(std::uint32_t ARow, std::uint32_t ACol) const;
  void WriteComment(std::uint32_t ARow, std::uint32_t ACol, const std::string& AText);
  const std::map<std::uint64_t, std::string>& Comments() const { return comments_; }
  bool HasHyperlink(const TsCell* ACell) const;
  TsHyperlink ReadHyperlink(const TsCell* ACell) const;
  void WriteHyperlink(std::uint32_t ARow, std::uint32_t ACol, const std::string& ATarget,
                      const std::string& ATooltip = "");
  void RemoveHyperlink(const TsCell* ACell);
  const std::map<std::uint64_t, TsHyperlink>& Hyperlinks() const { return hyperlinks_; }
  void MergeCells(std::uint32_t ARow1, std::uint32_t ACol1, std::uint32_t ARow2, std::uint32_t ACol2);
  void MergeCells(const std::string& ARange);
  void UnmergeCells(std::uint32_t ARow, std::uint32_t ACol);
  bool IsMerged(const TsCell* ACell) const;
  bool FindMergedRange(const TsCell* ACell, std::uint32_t& ARow1, std::uint32_t& ACol1, std::uint32_t& ARow2,
                       std::uint32_t& ACol2) const;
  const std::vector<TsCellRange>& MergedRanges() const { return merges_; }

  // Rows and columns.
  float GetRowHeight(std::uint32_t ARow) const;  // lines
  float GetColWidth(std::uint32_t ACol) const;   // characters
  void WriteRowHeight(std::uint32_t ARow, float AHeight);
  void WriteColWidth(std::uint32_t ACol, float AWidth);
  bool HasCustomRowHeight(std::uint32_t ARow) const { return rowHeights_.count(ARow) != 0; }
  bool HasCustomColWidth(std::uint32_t ACol) const { return colWidths_.count(ACol) != 0; }
  const std::map<std::uint32_t, float>& RowHeights() const { return rowHeights_; }
  const std::map<std::uint32_t, float>& ColWidths() const { return colWidths_; }
  // The height that fits the tallest font and the wrapped lines of the row.
  float CalcAutoRowHeight(std::uint32_t ARow) const;
  void InsertRow(std::uint32_t ARow);
  void InsertCol(std::uint32_t ACol);
  void DeleteRow(std::uint32_t ARow);
  void DeleteCol(std::uint32_t ACol);
  void RemoveAllRows() { rowHeights_.clear(); }
  void RemoveAllCols() { colWidths_.clear(); }
  void RemoveRow(std::uint32_t ARow) { rowHeights_.erase(ARow); }
  void RemoveCol(std::uint32_t ACol) { colWidths_.erase(ACol); }
  // The height of a line in characters of the workbook's default font.
  float LineInChars() const;
  float DefaultColWidth = 12;  // characters
  float DefaultRowHeight = 1;  // lines

  // Sheet settings.
  TsSheetOptions Options{soShowGridLines, soShowHeaders};
  int LeftPaneWidth = 0;
  int TopPaneHeight = 0;
  std::uint32_t ActiveCellRow() const { return activeRow_; }
  std::uint32_t ActiveCellCol() const { return activeCol_; }
  void SelectCell(std::uint32_t ARow, std::uint32_t ACol);
  TsPageLayout PageLayout;

 private:
  friend class TsWorkbook;
  TsWorkbook& book() const;
  // Results calculated so far no longer hold.
  void valuesChanged() const;
  TsCell& writable(std::uint32_t ARow, std::uint32_t ACol) { return *GetCell(ARow, ACol); }
  void setValueKind(TsCell& ACell, TCellContentType AKind);
  // Changes one cell's format through F, sharing the workbook's format list.
  template <class F>
  void changeFormat(std::uint32_t ARow, std::uint32_t ACol, F&& Change);
  int changeFont(std::uint32_t ARow, std::uint32_t ACol, const TsFont& AFont);
  // Moves every cell, comment, hyperlink, merge and size at or past Index by
  // Delta along rows (AlongRows) or columns; Delta -1 first drops Index.
  void shift(bool AlongRows, std::uint32_t Index, int Delta);

  TsWorkbook* workbook_ = nullptr;
  std::unique_ptr<TsWorkbook> ownStyles_;
  std::string name_ = "Sheet1";
  std::map<std::uint64_t, TsCell> cells_;
  std::map<std::uint64_t, std::string> comments_;
  std::map<std::uint64_t, TsHyperlink> hyperlinks_;
  std::vector<TsCellRange> merges_;
  std::map<std::uint32_t, float> rowHeights_;
  std::map<std::uint32_t, float> colWidths_;
  std::uint32_t activeRow_ = 0, activeCol_ = 0;
};

// The key cells are kept under: row-major order.
inline std::uint64_t CellKey(std::uint32_t ARow, std::uint32_t ACol) { return std::uint64_t(ARow) << 32 | ACol; }

class TsWorkbook : public TObject {
  VELKO_CLASS_DECLARE(TsWorkbook)
 public:
  TsWorkbook();
  ~TsWorkbook() override;

  // Files and streams; ReadFromFile finds the format from the file's content,
  // WriteToFile from the name's extension.
  void ReadFromFile(const std::string& AFileName);
  void ReadFromFileFormat(const std::string& AFileName, TsSpreadsheetFormat AFormat);
  void ReadFromStream(TStream* AStream, TsSpreadsheetFormat AFormat);
  void WriteToFile(const std::string& AFileName, bool AOverwriteExisting = false);
  void WriteToFileFormat(const std::string& AFileName, TsSpreadsheetFormat AFormat, bool AOverwriteExisting = false);
  void WriteToStream(TStream* AStream, TsSpreadsheetFormat AFormat);

  // Worksheets. A name must be new to the workbook and a valid sheet name.
  TsWorksheet* AddWorksheet(const std::string& AName, bool AReplaceDuplicateName = false);
  TsWorksheet* GetFirstWorksheet() const;
  TsWorksheet* GetLastWorksheet() const;
  TsWorksheet* GetNextWorksheet(TsWorksheet* AWorksheet) const;
  TsWorksheet* GetWorksheetByIndex(std::uint32_t AIndex) const;
  TsWorksheet* GetWorksheetByName(const std::string& AName) const;
  int GetWorksheetIndex(const TsWorksheet* AWorksheet) const;
  std::uint32_t GetWorksheetCount() const { return std::uint32_t(sheets_.size()); }
  void RemoveAllWorksheets();
  static bool ValidWorksheetName(const std::string& AName);
  TsWorksheet* ActiveWorksheet() const { return active_; }
  void SelectWorksheet(TsWorksheet* AWorksheet);

  // Fonts: index 0 is the default font.
  int AddFont(const std::string& AFontName, float ASize, TsFontStyles AStyle, TsColor AColor,
              TsFontPosition APosition = fpNormal);
  int FindFont(const std::string& AFontName, float ASize, TsFontStyles AStyle, TsColor AColor,
               TsFontPosition APosition = fpNormal) const;
  int GetFontCount() const { return int(fonts_.size()); }
  TsFont* GetFont(int AIndex) const;
  TsFont* GetDefaultFont() const { return GetFont(0); }
  void InitFonts();
  void RemoveAllFonts();
  void SetDefaultFont(const std::string& AFontName, float ASize);

  // Cell formats: index 0 is the format of a cell that sets none.
  int AddCellFormat(const TsCellFormat& AFormat);
  const TsCellFormat& GetCellFormat(int AIndex) const;
  int GetCellFormatCount() const { return int(formats_.size()); }

  // Size units.
  float CharWidthPt() const;   // one character of a column width
  float LineHeightPt() const;  // one line of a row height

  // Removes everything: sheets, fonts and formats as a new workbook has them.
  void Clear();
  // Called first thing when the workbook is freed, so a holder that did not
  // free it can let go of it.
  std::function<void()> BeforeDestroy;

 private:
  friend class TsWorksheet;
  // A sheet freed on its own leaves the list without being freed again.
  void detachSheet(TsWorksheet* ASheet);
  std::vector<std::unique_ptr<TsWorksheet>> sheets_;
  std::vector<std::unique_ptr<TsFont>> fonts_;
  std::vector<TsCellFormat> formats_;
  TsWorksheet* active_ = nullptr;
  std::unique_ptr<TsCalculation> calculation_;
};
