// TCustomXGrid's private state, seen only by the grid's own source files
// (xgrids_*.cpp): the header shows descendants the interface and nothing of
// how it is kept. Three collaborating parts hold most of it: the geometry
// (counts, sizes, the scrolled position and the cache of pixels derived from
// them), the selection (the current cell, the range and how a press or a drag
// extends it) and the editing (the cell editor in use and the built-in ones).
// What stays in TImpl itself is the grid's looks and its input state.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "controls/xgrids.h"

// What of the grid's looks moves its cells on screen: the border added to
// every position, smooth scrolling (the top-left cell may be partly scrolled
// out) and right-to-left mirroring of x.
struct TxGridLook {
  int Border = 0;
  bool Smooth = false;
  bool RightToLeft = false;
};

// Counts, sizes and where the grid is scrolled to, with the pixels derived
// from them: it maps cells to pixels and back and moves the top-left cell.
// The grid tells the views what changed. The cache block (from ColGeometry
// on) is rebuilt by CacheSizes and CacheVisible.
struct TxGridGeometry {
  TAxisSizes ColSizes;  // own widths of the width list (default DefaultColWidth)
  TAxisSizes RowSizes;  // own heights (default DefaultRowHeight)
  int FixedCols = 0, FixedRows = 0;
  int DefaultColWidth = 64;
  TPoint TopLeft{0, 0};
  bool AutoFillColumns = false, InAutoFill = false;
  TScrollStyle ScrollBars = ssAutoBoth;

  TAxisSizes ColGeometry;  // effective widths (column objects included)
  int GridWidth = 0, GridHeight = 0, FixedWidth = 0, FixedHeight = 0;
  int ClientWidth = 0, ClientHeight = 0, ScrollWidth = 0, ScrollHeight = 0;
  TRect ClientRect;
  TRect VisibleGrid{0, 0, -1, -1}, FullVisibleGrid{0, 0, -1, -1};
  TPoint MaxClientXY{0, 0};
  bool ValidCols = false, ValidRows = false, ValidGrid = false;
  TPoint MaxTopLeft{0, 0};
  int TLColOff = 0, TLRowOff = 0;
  bool BarVisible[2] = {false, false};  // horizontal, vertical
  TScrollBarInfo BarInfo[2];

  // The effective sizes along one axis (column objects' widths included).
  const TAxisSizes& Axis(bool IsCol) const { return IsCol ? ColGeometry : RowSizes; }
  int FixedCount(bool IsCol) const { return IsCol ? FixedCols : FixedRows; }
  int FixedSize(bool IsCol) const { return IsCol ? FixedWidth : FixedHeight; }
  int TopLeftIndex(bool IsCol) const { return IsCol ? TopLeft.X : TopLeft.Y; }
  int TopLeftOffset(bool IsCol) const { return IsCol ? TLColOff : TLRowOff; }
  int ColCount() const { return ColSizes.Count(); }
  int RowCount() const { return RowSizes.Count(); }
  bool HasDataCells() const { return ColCount() > FixedCols && RowCount() > FixedRows; }
  // Right-to-left painting and hit tests mirror x inside the client area.
  int MirrorX(int X) const { return ClientRect.Right - X - 1; }

  // The cache: totals and the client area once ColGeometry holds the
  // effective widths, then the cells shown in it.
  void CacheSizes(const TRect& Client);
  void CacheVisible(const TxGridLook& Look, bool Loading);
  // The farthest top-left cell: from it the last columns and rows just fill
  // the scrolling part of the client area.
  TPoint CalcMaxTopLeft() const;

  // Cells and pixels. A cell's span relative to the scrolled grid, before
  // mirroring.
  void Span(bool IsCol, int Index, const TxGridLook& Look, int& StartPos, int& EndPos) const;
  // The span in client pixels, mirrored in right-to-left; with Relative
  // false, from the grid's origin.
  void ClientSpan(bool IsCol, bool Relative, int Index, const TxGridLook& Look, int& StartPos, int& EndPos) const;
  // The cell at a client pixel (Physical: the scrolled grid) and the pixels
  // into it; past the last cell Index is that cell where Outbound allows.
  bool IndexAt(bool IsCol, bool Physical, int Offset, const TxGridLook& Look, bool Outbound, int& Index,
               int& Rest) const;
  TxGridZone ZoneAt(int X, int Y, const TxGridLook& Look, bool Outbound) const;
  TxGridZone CellZone(int aCol, int aRow) const;
  bool IsVisible(int aCol, int aRow) const;
  bool IsFixedVisible(int aCol, int aRow) const;
  int VisibleCols() const;
  int VisibleRows() const;

  // Scrolling: each returns whether the top-left cell moved.
  // The top-left cell inside the data cells.
  TPoint ClampTopLeft(int aCol, int aRow) const;
  // Steps the top-left cell until the cell is shown (whole unless PartCells
  // lets a part show).
  bool ScrollTo(int aCol, int aRow, const TxGridLook& Look, bool PartCells);
  // Clears the smooth-scroll offsets; true when one was set.
  bool ResetOffsets(bool Horz, bool Vert);
  // After the counts changed, as many cells as were shown stay shown where
  // the counts allow.
  bool KeepShownCount();
  // Takes cells before the top-left one in while the cell stays shown.
  bool PullBackTo(int aCol, int aRow);
  // Free space at the right or bottom of a client area of this size takes in
  // the cells before the top-left one.
  bool PullBackInto(int Width, int Height);
  // The scrolled pixel position a scroll code asks for, none where it asks
  // for nothing.
  std::optional<int> ScrollTarget(bool IsCol, TScrollCode Code, int ThumbPos, bool Smooth, bool Tracking) const;
};

// How the selected range follows the current cell: whole rows from FirstCol
// to LastCol or single cells, and whether a pivot may extend it to a block.
struct TxSelectionMode {
  bool RowSelect = false, RangeSelect = false;
  int FirstCol = 0, LastCol = -1;
};

// The current cell, the selected range and the state of extending it. The
// grid asks it where a move leaves the range and tells it when the move is
// done; painting what changed stays with the grid.
struct TxGridSelection {
  int Col = 0, Row = 0;
  TxGridRect Range{-1, -1, -1, -1};
  // The range is being extended (by a mouse drag or Shift) from the pivot cell.
  TPoint Pivot{-1, -1};
  bool Active = false;
  TPoint ClickCell{-1, -1}, ClickMouse{-1, -1};
  // A press outside the data cells keeps the click notification back.
  bool ClickSuppressed = false;
  // Moving down from the last row appended a row, which moving straight back up takes away.
  bool RowAutoInserted = false;

  // The range shrinks to the current cell (its whole row in row selection).
  void Reset(const TxSelectionMode& Mode);
  // The range shrinks and extending ends. Returns the range that held more
  // than the current cell, which must be painted again; nothing otherwise.
  std::optional<TxGridRect> Collapse(const TxSelectionMode& Mode);
  // Extending starts from the current cell as its pivot, or ends.
  void SetExtending(bool Value);
  // A press in the data cells without Shift: a drag from Cell extends from it.
  void PivotAt(TPoint Cell) { Pivot = Cell; }
  // The mouse has left the pivot cell since the press.
  bool AwayFromPivot(TPoint Cell) const { return Cell.X != Pivot.X || Cell.Y != Pivot.Y; }
  // The range once the current cell moves to Cell: from the pivot while
  // extending a block, else the cell or its row.
  TxGridRect RangeAt(TPoint Cell, const TxSelectionMode& Mode) const;
  void MoveTo(TPoint Cell, const TxGridRect& NewRange);
  // The range holds more than one cell.
  bool Spans() const { return Range.Left != Range.Right || Range.Top != Range.Bottom; }
  // The range set from any two corners.
  void SetRange(const TxGridRect& Corners) {
    Range = Rect(std::min(Corners.Left, Corners.Right), std::min(Corners.Top, Corners.Bottom),
                 std::max(Corners.Left, Corners.Right), std::max(Corners.Top, Corners.Bottom));
  }
  // The smallest block holding both the range and Other.
  TxGridRect Covering(const TxGridRect& Other) const;
  bool Contains(int aCol, int aRow) const {
    return aCol >= Range.Left && aCol <= Range.Right && aRow >= Range.Top && aRow <= Range.Bottom;
  }
  // The current cell is kept inside the counts, past the fixed cells where
  // there are data cells.
  void ClampInto(int FixedCols, int ColCount, int FixedRows, int RowCount);
  // A press at Mouse on Cell begins a click, held back unless it lands in the data cells.
  void Press(TPoint Mouse, TPoint Cell) {
    ClickSuppressed = true;
    ClickMouse = Mouse;
    ClickCell = Cell;
  }
};

// The cell editor in use and the built-in editors (owned by the grid as its
// components, so they go with its other components).
struct TxGridEditing {
  TWinControl* Editor = nullptr;
  int Options = 0;  // the EO_* bits the editor answered
  std::string OldValue;
  bool Mode = false;
  bool Showing = false;
  // The key being handled came from the cell editor.
  bool KeyFromEditor = false;
  int LockCount = 0;
  TxStringCellEditor* StringEditor = nullptr;
  TxButtonCellEditor* ButtonEditor = nullptr;
  TxPickListCellEditor* PickListEditor = nullptr;
  TxCompositeCellEditor* CompositeEditor = nullptr;

  void Lock() { ++LockCount; }
  void Unlock() {
    if (LockCount > 0) --LockCount;
  }
  bool Locked() const { return LockCount > 0; }
};

struct TCustomXGrid::TImpl {
  TxGridGeometry Geo;
  TxGridSelection Sel;
  TxGridEditing Edit;

  TxGridLook Look(bool RightToLeft) const {
    return {Flat && BorderStyle == bsSingle ? 1 : 0, Options.Contains(xgoSmoothScroll), RightToLeft};
  }
  TxSelectionMode SelectionMode() const {
    return {Options.Contains(xgoRowSelect), Options.Contains(xgoRangeSelect), Geo.FixedCols, Geo.ColCount() - 1};
  }

  // Looks.
  TxGridOptions Options;
  bool DefaultDrawing = true;
  bool Flat = false;
  TBorderStyle BorderStyle = bsSingle;
  TColor FlatBorderColor = cl3DDkShadow;
  TColor AlternateColor = clWindow;
  bool AltColorStartNormal = true;
  TColor FixedColor = clBtnFace, FixedHotColor = cl3DLight, SelectedColor = clHighlight;
  TColor FocusColor = clRed;
  bool FocusRectVisible = true;
  TColor GridLineColor = clSilver;
  int GridLineWidth = 1;
  TFPPenStyle GridLineStyle = psSolid;
  std::unique_ptr<TFont> TitleFont;
  bool TitleFontIsDefault = true;
  bool SettingTitleFont = false;
  TCustomImageList* TitleImageList = nullptr;
  TCustomImageList* ImageList = nullptr;
  TxTitleStyle TitleStyle = tsxLazarus;
  bool UseXORFeatures = false;
  std::unique_ptr<TxGridColumns> Columns;
  TxGridState GridState = xgsNormal;
  TxGridFlags GridFlags;
  int UpdateCount = 0;
  // Set first thing in destruction, before the component marks itself.
  bool Destroying = false;
  // The colour before the last change, which AlternateColor may follow.
  TColor KnownColor = clWindow;
  // What Clear remembers for the next count change.
  struct {
    bool Set = false;
    int FixedRows = 0, FixedCols = 0, RowCount = 0, ColCount = 0;
  } Cleared;
  TTextStyle DefaultTextStyle;
  std::unique_ptr<TBitmap> CheckedBitmap, UncheckedBitmap, GrayedBitmap;
  // Font last given to the canvas, so that an unchanged font is not set again.
  TFont* LastCanvasFont = nullptr;

  // Input state.
  TPoint HotCell{-1, -1};
  bool HotCellPainted = false;
  TxGridZone HotGridZone = xgzInvalid;
  TPoint PushedCell{-1, -1};
  bool CellPushed = false;
  TPoint MouseCell{-1, -1};
  struct {
    int Index = -1, StartPos = 0, EndPos = 0, Offset = 0;
    bool LineShown = false;
    int LinePos = 0;
  } Sizing;
  // The drop target of a column or row drag: the index and its pixel line.
  TPoint MoveLast{-1, -1};
  TCursor SavedCursor = crDefault;
  // The control's own hint, which cell hints replace while shown.
  std::string OwnHint;
  bool CellHintShown = false;
};
