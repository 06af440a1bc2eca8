// The platform's grids: TCustomGrid keeps the axes (counts, fixed cells, sizes),
// the cursor cell, the selection and the in-place editor, and paints cells;
// TCustomDrawGrid hands drawing, selection and editing to events; TStringGrid
// (string_grid.h) keeps a text and an object per cell. Columns of the
// TGridColumns collection give the columns after the fixed ones a title, width,
// alignment and visibility. Painting, keys and the mouse are ours: the native
// window only shows what TCanvas draws.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/collection.h"
#include "platform/gui/axis_geometry.h"
#include "platform/gui/stdctrl_types.h"
#include "platform/gui/win_control.h"

class TCustomGrid;
class TGridColumn;
class TInPlaceEditor;
struct TPublishedInfo;

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goAutoAddRows,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking,
  goColSpanning,
  goRelaxedRowSelect,
  goDblClickAutoSize,
  goSmoothScroll,
  goFixedRowNumbering,
  goScrollKeepVisible,
  goHeaderHotTracking,
  goHeaderPushedLook,
  goSelectionActive,
  goFixedColSizing,
  goDontScrollPartCell,
  goCellHints,
  goTruncCellHints,
  goCellEllipsis,
  goAutoAddRowsSkipContentCheck,
  goRowHighlight
};
using TGridOptions = TSetOf<TGridOption>;
enum TGridDrawStates { gdSelected, gdFocused, gdFixed, gdHot, gdPushed, gdRowHighlight };
using TGridDrawState = TSetOf<TGridDrawStates>;
enum TSortOrder { soAscending, soDescending };

struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};

extern const TTypeInfo TI_TGridOption, TI_TGridOptions, TI_TGridDrawStates, TI_TGridDrawState, TI_TSortOrder,
    TI_TOnDrawCell, TI_TOnPrepareCanvasEvent, TI_TOnCompareCells, TI_TOnSelectCellEvent, TI_TOnSelectEvent,
    TI_TValidateEntryEvent, TI_TGetCellHintEvent, TI_TGetEditEvent, TI_TSetEditEvent;

using TOnDrawCell =
    TEvent<&TI_TOnDrawCell, void(TObject* Sender, int aCol, int aRow, TRect aRect, TGridDrawState aState)>;
using TOnPrepareCanvasEvent =
    TEvent<&TI_TOnPrepareCanvasEvent, void(TObject* Sender, int aCol, int aRow, TGridDrawState aState)>;
using TOnCompareCells =
    TEvent<&TI_TOnCompareCells, void(TObject* Sender, int ACol, int ARow, int BCol, int BRow, int& Result)>;
using TOnSelectCellEvent = TEvent<&TI_TOnSelectCellEvent, void(TObject* Sender, int aCol, int aRow, bool& CanSelect)>;
using TOnSelectEvent = TEvent<&TI_TOnSelectEvent, void(TObject* Sender, int aCol, int aRow)>;
using TValidateEntryEvent = TEvent<&TI_TValidateEntryEvent, void(TObject* Sender, int aCol, int aRow,
                                                                 std::string OldValue, std::string& NewValue)>;
using TGetCellHintEvent =
    TEvent<&TI_TGetCellHintEvent, void(TObject* Sender, int ACol, int ARow, std::string& HintText)>;
using TGetEditEvent = TEvent<&TI_TGetEditEvent, void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TSetEditEvent = TEvent<&TI_TSetEditEvent, void(TObject* Sender, int ACol, int ARow, std::string Value)>;

class TGridColumnTitle : public TPersistent {
  VELKO_CLASS_DECLARE(TGridColumnTitle)
 public:
  explicit TGridColumnTitle(TGridColumn* AColumn) : column_(AColumn) {}
  void Assign(TPersistent* Source) override;
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);

 protected:
  TPersistent* GetOwner() override;

 private:
  TGridColumn* column_;
  std::string caption_;
  TAlignment alignment_ = taLeftJustify;
};

class TGridColumn : public TCollectionItem {
  VELKO_CLASS_DECLARE(TGridColumn)
 public:
  explicit TGridColumn(TCollection* ACollection);
  ~TGridColumn() override;
  void Assign(TPersistent* Source) override;

  TGridColumnTitle* Title() const { return title_.get(); }
  void SetTitle(TGridColumnTitle* Value) { title_->Assign(Value); }
  // -1: the grid's default column width.
  int Width() const;
  void SetWidth(int Value);
  bool IsWidthStored() const { return width_ >= 0; }
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value);
  // The grid's column this one shows (after the fixed columns).
  TCustomGrid* Grid() const;

 protected:
  std::string GetDisplayName() override;

 private:
  friend class TGridColumnTitle;
  std::unique_ptr<TGridColumnTitle> title_;
  int width_ = -1;
  bool visible_ = true, readOnly_ = false;
  TAlignment alignment_ = taLeftJustify;
};

class TGridColumns : public TCollection {
  VELKO_CLASS_DECLARE(TGridColumns)
 public:
  explicit TGridColumns(TCustomGrid* AGrid) : TGridColumns(AGrid, TGridColumn::StaticClass()) {}
  TGridColumn* Add() { return static_cast<TGridColumn*>(TCollection::Add()); }
  TGridColumn* Items(int Index) const { return static_cast<TGridColumn*>(TCollection::Items(Index)); }
  void SetItems(int Index, TGridColumn* Value) { TCollection::SetItems(Index, Value); }
  TCustomGrid* Grid() const { return grid_; }
  bool Enabled() const { return Count() > 0; }
  int VisibleCount() const;

 protected:
  // Collections of a grid's own column class.
  TGridColumns(TCustomGrid* AGrid, TClass AItemClass);
  TPersistent* GetOwner() override;
  void Update(TCollectionItem* Item) override;

 private:
  TCustomGrid* grid_;
};

class TCustomGrid : public TCustomControl {
  VELKO_CLASS_DECLARE(TCustomGrid)
 public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  // Axes. A count below its fixed count lowers the fixed count with it.
  int ColCount() const { return cols_.Count(); }
  void SetColCount(int v);
  int RowCount() const { return rows_.Count(); }
  void SetRowCount(int v);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int v);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int v);
  int DefaultColWidth() const { return cols_.DefaultSize(); }
  void SetDefaultColWidth(int v);
  int DefaultRowHeight() const { return rows_.DefaultSize(); }
  void SetDefaultRowHeight(int v);
  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int Width);
  int RowHeights(int ARow) const;
  void SetRowHeights(int ARow, int Height);
  const TAxisSizes& ColAxis() const { return cols_; }
  const TAxisSizes& RowAxis() const { return rows_; }
  int GridWidth() const { return cols_.Total(); }
  int GridHeight() const { return rows_.Total(); }

  TGridColumns* Columns() const { return columns_.get(); }
  void SetColumns(TGridColumns* v) { columns_->Assign(v); }

  // The cursor cell; moving it asks SelectCell first and then tells OnSelection.
  int Col() const { return col_; }
  void SetCol(int v);
  int Row() const { return row_; }
  void SetRow(int v);
  void MoveTo(int ACol, int ARow);
  TGridRect Selection() const;
  void SetSelection(const TGridRect& v);
  // The first scrollable column and row shown.
  int LeftCol() const { return leftCol_; }
  void SetLeftCol(int v);
  int TopRow() const { return topRow_; }
  void SetTopRow(int v);
  int VisibleColCount();
  int VisibleRowCount();

  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions v);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor v);
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int v);
  // The window's scroll bars: always, never or (ssAuto...) while the cells
  // need more room than the window has. They scroll by whole cells.
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  TColor GridLineColor = clSilver;
  TColor SelectedColor = clHighlight;
  bool DefaultDrawing = true;
  bool ColumnClickSorts = false;
  TSortOrder SortOrder = soAscending;

  // The in-place editor: shown over the cursor cell with the cell's text.
  bool EditorMode() const { return editor_ != nullptr; }
  void SetEditorMode(bool v);
  TInPlaceEditor* Editor() const { return editor_; }

  // Cell geometry in client pixels; an empty rectangle for a cell not shown.
  TRect CellRect(int ACol, int ARow) const;
  // The cell at a client point; false outside the cells.
  bool MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  TPoint MouseCoord(int X, int Y) const;

  void DeleteCol(int Index);
  void DeleteRow(int Index);
  void InsertColRow(bool IsColumn, int Index);
  void ExchangeColRow(bool IsColumn, int Index, int WithIndex);
  // Sorts the rows (IsColumn: by the column Index) or the columns between
  // FromIndex and ToIndex by DoCompareCells.
  void SortColRow(bool IsColumn, int Index, int FromIndex, int ToIndex);
  void SortColRow(bool IsColumn, int Index);
  void AutoSizeColumn(int aCol);
  void AutoSizeColumns();
  // The hint for a cell: OnGetCellHint's text (the cell's text by default).
  std::string CellHint(int ACol, int ARow);
  void Clear();
  // Between these no change repaints the grid; the last EndUpdate repaints it once.
  void BeginUpdate() { ++updateLock_; }
  void EndUpdate();

  TNotifyEvent OnTopLeftChanged, OnColRowMoved, OnColRowDeleted, OnColRowInserted, OnColRowExchanged;
  TOnSelectEvent OnSelection;
  TOnSelectCellEvent OnSelectCell;
  TOnDrawCell OnDrawCell;
  TOnPrepareCanvasEvent OnPrepareCanvas;
  TOnCompareCells OnCompareCells;
  TValidateEntryEvent OnValidateEntry;
  TGetCellHintEvent OnGetCellHint;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;

  // Sets the cell's text as the user's entry: OnValidateEntry may change it
  // first. Used by the editor, pasting and tests of the validation.
  void CommitEntry(int ACol, int ARow, const std::string& Value);

 protected:
  friend class TGridColumns;
  // A grid whose columns are of its own collection class.
  TCustomGrid(TComponent* AOwner, TGridColumns* (*MakeColumns)(TCustomGrid* Grid));
  // The cells' content; the base grid holds none.
  virtual std::string GetCells(int ACol, int ARow) const {
    (void)ACol, (void)ARow;
    return {};
  }
  virtual void SetCells(int ACol, int ARow, const std::string& Value) { (void)ACol, (void)ARow, (void)Value; }
  // Content follows the axes: a column or row is gone, was added, moved or swapped.
  virtual void ColRowDeleted(bool IsColumn, int Index) { (void)IsColumn, (void)Index; }
  virtual void ColRowInserted(bool IsColumn, int Index) { (void)IsColumn, (void)Index; }
  virtual void ColRowExchanged(bool IsColumn, int Index, int WithIndex) {
    (void)IsColumn, (void)Index, (void)WithIndex;
  }
  virtual void ColRowMoved(bool IsColumn, int FromIndex, int ToIndex) {
    (void)IsColumn, (void)FromIndex, (void)ToIndex;
  }
  // The counts changed (content beyond them may be dropped).
  virtual void SizeChanged(int OldColCount, int OldRowCount) { (void)OldColCount, (void)OldRowCount; }
  // < 0, 0 or > 0 as cell A sorts before, with or after cell B.
  virtual int DoCompareCells(int ACol, int ARow, int BCol, int BRow);
  virtual bool SelectCell(int ACol, int ARow);
  virtual void DrawCell(int aCol, int aRow, TRect aRect, TGridDrawState aState);
  // The default look: background by state, the text, the lines.
  void DefaultDrawCell(int aCol, int aRow, TRect aRect, TGridDrawState aState);
  void PrepareCanvas(int aCol, int aRow, TGridDrawState aState);
  virtual std::string GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const std::string& Value);
  virtual bool CanEditShow();
  // Asked before a key changes the editor's text; false drops the key.
  virtual bool CanEditModify() { return true; }
  // The text a cell shows (fixed cells of a column title: the title).
  std::string DisplayText(int aCol, int aRow) const;
  void columnsChanged();
  // Repaints unless updates are held.
  void changed();

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void UTF8KeyPress(std::string& UTF8Key) override;
  bool WantsKey(Word Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void BoundsChanged(bool ClientSizeChanged) override;
  void DefineProperties(TFiler* Filer) override;
  // The client area leaves room for the scroll bars shown.
  TRect ClientArea() override;
  void InitializeWidget() override;
  void WidgetControlScrolled(TScrollBarKind Kind, int Position) override;
  TColor DefaultColor() const override { return clWindow; }
  bool ParentColorDefault() const override { return false; }
  bool TabStopDefault() const override { return true; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void clampCursor();
  // Shows, hides and sets the scroll bars for the cells and the window's size.
  void updateScrollBars();
  // The first scrollable column or row that shows the last one wholly.
  int lastFirstCell(bool Columns) const;
  // Moves the cursor (extending the selection with Extend), asking SelectCell.
  bool moveCursor(int ACol, int ARow, bool Extend);
  void scrollInView(int ACol, int ARow);
  void showEditor(const std::string* Typed);
  void finishEditor(bool Cancel);
  // Pixel position of a column's or row's start in the client (-1: scrolled away).
  int colStart(int ACol) const;
  int rowStart(int ARow) const;
  // The column border at X a sizing drag can take (-1: none).
  int sizingColAt(int X, int Y) const;
  void applyColumnWidths();
  // A column or row on screen: its index, where it starts and its size.
  struct TShownCell {
    int Index, Start, Size;
  };
  std::vector<TShownCell> shownCells(bool Columns);
  void fillBackgrounds(const std::vector<TShownCell>& Rows, const std::vector<TShownCell>& Cols);
  void paintLines(const std::vector<TShownCell>& Rows, const std::vector<TShownCell>& Cols);
  bool isSelected(int ACol, int ARow) const;
  TAxisSizes cols_, rows_;
  int fixedCols_ = 1, fixedRows_ = 1;
  int col_ = 1, row_ = 1;
  TGridRect anchor_;  // Left/Top: the selection's anchor cell
  int leftCol_ = 1, topRow_ = 1;
  TGridOptions options_;
  TColor fixedColor_ = clBtnFace;
  int gridLineWidth_ = 1;
  std::unique_ptr<TGridColumns> columns_;
  TInPlaceEditor* editor_ = nullptr;
  bool finishingEditor_ = false;
  int sizingCol_ = -1, sizingStartX_ = 0, sizingStartWidth_ = 0;
  bool selecting_ = false;
  int updateLock_ = 0;
  TScrollStyle scrollBars_ = ssAutoBoth;
  bool barShown_[2] = {false, false};  // horizontal, vertical
  // While a paint has filled the cells' backgrounds in runs: a cell whose
  // brush has the colour of its run is not filled again.
  bool backgroundsFilled_ = false;
};

// Publishes what the draw grid and the string grid share, in their order.
void PublishGridProperties(TPublishedInfo& Info);

class TCustomDrawGrid : public TCustomGrid {
  VELKO_CLASS_DECLARE(TCustomDrawGrid)
 public:
  using TCustomGrid::TCustomGrid;
};

class TDrawGrid : public TCustomDrawGrid {
  VELKO_CLASS_DECLARE(TDrawGrid)
 public:
  using TCustomDrawGrid::TCustomDrawGrid;
};
