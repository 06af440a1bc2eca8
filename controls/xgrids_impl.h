// TCustomXGrid's private state, seen only by the grid's own source files
// (xgrids_*.cpp): the header shows descendants the interface and nothing of
// how it is kept. Three collaborating parts hold most of it: the geometry
// (counts, sizes, the scrolled position and the cache of pixels derived from
// them), the selection (the current cell, the range and how a press or a drag
// extends it) and the editing (the cell editor in use and the built-in ones).
// What stays in TImpl itself is the grid's looks and its input state.
#pragma once

#include <memory>
#include <string>

#include "controls/xgrids.h"

// Counts, sizes and where the grid is scrolled to, with the pixels derived
// from them. The cache block (from ColGeometry on) is rebuilt by
// updateCachedSizes and cacheVisibleGrid.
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
  // The farthest top-left cell: from it the last columns and rows just fill
  // the scrolling part of the client area (xgrids_geometry.cpp).
  TPoint CalcMaxTopLeft() const;
  int ColCount() const { return ColSizes.Count(); }
  int RowCount() const { return RowSizes.Count(); }
  bool HasDataCells() const { return ColCount() > FixedCols && RowCount() > FixedRows; }
  // Right-to-left painting and hit tests mirror x inside the client area.
  int MirrorX(int X) const { return ClientRect.Right - X - 1; }
};

// The current cell, the selected range and the state of extending it.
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

  // The range shrinks to the current cell (its whole row from FirstCol to
  // LastCol in row selection).
  void Reset(bool RowSelect, int FirstCol, int LastCol) {
    Range = RowSelect ? Rect(FirstCol, Row, LastCol, Row) : Rect(Col, Row, Col, Row);
  }
  // The range holds more than the current cell (more than its row in row selection).
  bool HoldsMore(bool RowSelect) const {
    return RowSelect ? Range.Top != Range.Bottom : Range.Left != Range.Right || Range.Top != Range.Bottom;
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
