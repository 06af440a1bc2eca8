// Moving the current cell: the steps the setters, the count fix-up and
// scrolling take; the mouse and the keyboard reach them too.
#include <algorithm>
#include <memory>
#include <vector>

#include "controls/xgrids.h"
#include "controls/xgrids_impl.h"

// The selection ---------------------------------------------------------------

void TxGridSelection::Reset(const TxSelectionMode& Mode) {
  // Drops any held range: it becomes the current cell, or the current row from FirstCol to
  // LastCol. Col, Row, Active and Pivot stay as they are.
  Range = Mode.RowSelect ? Rect(Mode.FirstCol, Row, Mode.LastCol, Row) : Rect(Col, Row, Col, Row);
}

// Hands back the old range when it held more than the current cell or row, so that the caller can
// repaint what loses its selection; nullopt means no more than that was held.
std::optional<TxGridRect> TxGridSelection::Collapse(const TxSelectionMode& Mode) {
  // In row selection the range always spans its row: only more rows count.
  bool heldMore = Mode.RowSelect ? Range.Top != Range.Bottom : Spans();
  TxGridRect old = Range;
  Reset(Mode);
  Active = false;
  if (heldMore) return old;
  return std::nullopt;
}

void TxGridSelection::SetExtending(bool Value) {
  // The pivot is taken only on the change from off to on, so repeated calls during one extension
  // keep the anchor.
  if (Value && !Active) Pivot = {Col, Row};
  Active = Value;
}

// Works out the range a move to Cell would give, without moving anything. The pivot may lie on any
// side: pivot (2,5) and cell (4,3) give columns 2..4 and rows 3..5.
TxGridRect TxGridSelection::RangeAt(TPoint Cell, const TxSelectionMode& Mode) const {
  int c = Cell.X, r = Cell.Y;
  if (Active && Mode.RangeSelect) {
    if (Mode.RowSelect) return Rect(Mode.FirstCol, std::min(Pivot.Y, r), Mode.LastCol, std::max(Pivot.Y, r));
    return Rect(std::min(Pivot.X, c), std::min(Pivot.Y, r), std::max(Pivot.X, c), std::max(Pivot.Y, r));
  }
  if (Mode.RowSelect) return Rect(Mode.FirstCol, r, Mode.LastCol, r);
  return Rect(c, r, c, r);
}

void TxGridSelection::MoveTo(TPoint Cell, const TxGridRect& NewRange) {
  Col = Cell.X;
  Row = Cell.Y;
  Range = NewRange;
}

TxGridRect TxGridSelection::Covering(const TxGridRect& Other) const {
  return Rect(std::min(Range.Left, Other.Left), std::min(Range.Top, Other.Top), std::max(Range.Right, Other.Right),
              std::max(Range.Bottom, Other.Bottom));
}

// The upper bound goes first. The lower one applies only if data columns or rows exist, so with
// one fixed column and ColCount 1 a Col of 3 becomes 0 and stays in the fixed part. Range is not
// adjusted.
void TxGridSelection::ClampInto(int FixedCols, int ColCount, int FixedRows, int RowCount) {
  if (Col > ColCount - 1) Col = ColCount - 1;
  if (Col < FixedCols && ColCount > FixedCols) Col = FixedCols;
  if (Row > RowCount - 1) Row = RowCount - 1;
  if (Row < FixedRows && RowCount > FixedRows) Row = FixedRows;
}

// Moving the current cell -----------------------------------------------------

void TCustomXGrid::SetColRow(int aCol, int aRow) {
  // Sets the cell directly, without asking SelectCell, scrolling or checking bounds; any held
  // range collapses.
  impl_->Sel.Col = aCol;
  impl_->Sel.Row = aRow;
  impl_->Sel.Reset(impl_->SelectionMode());
  if (impl_->Edit.Mode) EditorPos();
}

void TCustomXGrid::SetSelectActive(bool Value) {
  // An editable column edits its cell instead of extending the range.
  impl_->Sel.SetExtending(Value && !ColumnCanShowEditor(impl_->Sel.Col));
}

bool TCustomXGrid::MoveExtend(bool Relative, int DCol, int DRow) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  // std::clamp needs its low bound not above the high one, which holds only when data cells exist.
  if (!geo.HasDataCells()) return false;
  int c = std::clamp(Relative ? sel.Col + DCol : DCol, geo.FixedCols, geo.ColCount() - 1);
  int r = std::clamp(Relative ? sel.Row + DRow : DRow, geo.FixedRows, geo.RowCount() - 1);
  if (c == sel.Col && r == sel.Row) {
    SelectCell(c, r);
    return false;
  }
  if (!SelectCell(c, r)) return false;
  std::weak_ptr<bool> alive = AliveToken();
  // Committing hides the editor, which lets pending messages run: the grid may go.
  if (!EditorCommit(true) || alive.expired()) return false;
  BeforeMoveSelection(c, r);
  TxGridRect range = sel.RangeAt({c, r}, impl_->SelectionMode());
  // Marks a target in the top left column or row while that one is partly scrolled off, and is
  // passed on to ScrollToCell.
  bool reset = (c == geo.TopLeft.X && geo.TLColOff != 0) || (r == geo.TopLeft.Y && geo.TLRowOff != 0);
  // Must come before sel.MoveTo: invalidateMove reads the old cell and range from the selection.
  if (!ScrollToCell(c, r, reset)) invalidateMove(c, r, range);
  sel.MoveTo({c, r}, range);
  MoveSelection();
  SelectEditor();
  if (EditorAlwaysShown()) {
    if (impl_->Edit.Editor && impl_->Edit.Editor->Visible()) EditorHide();
    EditorShow(true);
  }
  return true;
}

// Without scrolling only what the move changes is painted again: the old and
// the new current cell (their rows where the whole row shows it), or, while a
// range is being extended, the area both ranges cover.
void TCustomXGrid::invalidateMove(int aCol, int aRow, const TxGridRect& NewRange) {
  TxGridSelection& sel = impl_->Sel;
  bool rowLook = impl_->Options.Contains(xgoRowSelect) || impl_->Options.Contains(xgoRowHightLight);
  if (sel.Active) {
    InvalidateRange(sel.Covering(NewRange));
    return;
  }
  if (sel.Spans()) InvalidateRange(sel.Range);
  else if (impl_->Options.Contains(xgoRowHightLight)) InvalidateRow(sel.Row);
  else InvalidateCell(sel.Col, sel.Row);
  if (rowLook) InvalidateRow(aRow);
  else InvalidateCell(aCol, aRow);
}

bool TCustomXGrid::rowHasText(int aRow) {
  for (int c = impl_->Geo.FixedCols; c < ColCount(); ++c)
    if (!GetCells(c, aRow).empty()) return true;
  return false;
}

bool TCustomXGrid::MoveNextSelectable(bool Relative, int DCol, int DRow) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  if (!geo.HasDataCells()) return false;
  // The target is taken before the row count changes: from row 4 of 5, moving down gives r = 5,
  // which the clamp below accepts once the sixth row exists.
  int c = Relative ? sel.Col + DCol : DCol, r = Relative ? sel.Row + DRow : DRow;
  if (Relative && impl_->Options.Contains(xgoEditing) && impl_->Options.Contains(xgoAutoAddRows)) {
    // A row appended by moving down from a row with text goes again when the
    // user moves straight back up.
    if (DRow == 1 && sel.Row == geo.RowCount() - 1 && !sel.RowAutoInserted && rowHasText(sel.Row)) {
      SetRowCount(geo.RowCount() + 1);
      sel.RowAutoInserted = true;
    } else if (DRow == -1 && sel.RowAutoInserted) {
      SetRowCount(geo.RowCount() - 1);
      sel.RowAutoInserted = false;
    }
  }
  // An absolute target gets its direction from the current cell, so the search below continues
  // away from it.
  if (!Relative) {
    DCol = c - sel.Col;
    DRow = r - sel.Row;
  }
  c = std::clamp(c, geo.FixedCols, geo.ColCount() - 1);
  r = std::clamp(r, geo.FixedRows, geo.RowCount() - 1);
  int stepCol = (DCol > 0) - (DCol < 0), stepRow = (DRow > 0) - (DRow < 0);
  while (!SelectCell(c, r)) {
    // A target that is the current cell has no direction to look in.
    if (stepCol == 0 && stepRow == 0) return false;
    c += stepCol;
    r += stepRow;
    if (r < geo.FixedRows || r >= geo.RowCount() || c < geo.FixedCols || c >= geo.ColCount()) return false;
  }
  // MoveExtend can let the grid be destroyed, so no member may be touched before the token is
  // checked.
  std::weak_ptr<bool> alive = AliveToken();
  bool moved = MoveExtend(false, c, r);
  if (alive.expired()) return false;
  if (!(impl_->Edit.Editor && impl_->Edit.Editor->Visible()) && EditorAlwaysShown()) {
    SelectEditor();
    EditorShow(true);
  }
  return moved;
}

// Sizes belong to indexes, so they move along: from 2 to 5, entry 2 becomes 5 and entries 3 to 5
// become 2 to 4. Working on a copy and clearing first keeps a rewritten entry from overwriting one
// not yet handled.
void TCustomXGrid::moveSizeEntry(bool IsColumn, int FromIndex, int ToIndex) {
  TAxisSizes& sizes = IsColumn ? impl_->Geo.ColSizes : impl_->Geo.RowSizes;
  std::vector<std::pair<int, int>> own = sizes.OwnSizes();
  int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex), shift = FromIndex < ToIndex ? -1 : 1;
  sizes.ClearOwnSizes();
  for (auto [index, size] : own) {
    if (index == FromIndex) index = ToIndex;
    else if (index >= lo && index <= hi) index += shift;
    sizes.SetOwnSize(index, size);
  }
}

// With column objects this runs twice: the unlocked call only passes the move to the collection,
// and the locked one does the renumbering.
void TCustomXGrid::DoOPMoveColRow(bool IsColumn, int FromIndex, int ToIndex) {
  TxGridSelection& sel = impl_->Sel;
  if (FromIndex == ToIndex) return;
  checkIndex(IsColumn, FromIndex);
  checkIndex(IsColumn, ToIndex);
  bool columnObjects = IsColumn && ColumnsEnabled();
  if (columnObjects && !impl_->GridFlags.Contains(gfxColumnsLocked)) {
    // The collection moves the column object and comes back here locked.
    Columns()->MoveColumn(ColumnIndexFromGridColumn(FromIndex), ColumnIndexFromGridColumn(ToIndex));
    return;
  }
  moveSizeEntry(IsColumn, FromIndex, ToIndex);
  ColRowMoved(IsColumn, FromIndex, ToIndex);
  if (!columnObjects) VisualChange();
  int current = IsColumn ? sel.Col : sel.Row;
  // The same cell stays current under its new index, by the rule moveSizeEntry uses: moving 2 to 5
  // turns current 4 into 3.
  if (current >= std::min(FromIndex, ToIndex) && current <= std::max(FromIndex, ToIndex)) {
    if (current == FromIndex) current = ToIndex;
    else current += FromIndex < ToIndex ? -1 : 1;
  }
  if (IsColumn) SetColRow(current, sel.Row);
  else SetColRow(sel.Col, current);
}

// Finds where AutoAdvance leads and returns it as an offset from the current cell. On false, ACol
// and ARow are left untouched.
bool TCustomXGrid::GetDeltaMoveNext(bool Inverse, int& ACol, int& ARow) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  if (AutoAdvance == aaNone) return false;
  int last = geo.ColCount() - 1;
  int c = sel.Col, r = sel.Row;
  // Strict row selection starts from the end of the row, so that aaRightDown goes straight to the
  // next row rather than along the cells of this one.
  if (impl_->Options.Contains(xgoRowSelect) && !impl_->Options.Contains(xgoRelaxedRowSelect))
    c = Inverse ? geo.FixedCols : last;
  TxAutoAdvance dir = AutoAdvance;
  auto swapped = [](TxAutoAdvance d) {
    switch (d) {
      case aaRight: return aaLeft;
      case aaLeft: return aaRight;
      case aaRightDown: return aaLeftDown;
      case aaLeftDown: return aaRightDown;
      case aaRightUp: return aaLeftUp;
      case aaLeftUp: return aaRightUp;
      default: return d;
    }
  };
  if (UseRightToLeftAlignment()) dir = swapped(dir);
  if (Inverse) {
    switch (dir) {
      case aaRight: dir = aaLeft; break;
      case aaLeft: dir = aaRight; break;
      case aaRightDown: dir = aaLeftUp; break;
      case aaLeftUp: dir = aaRightDown; break;
      case aaLeftDown: dir = aaRightUp; break;
      case aaRightUp: dir = aaLeftDown; break;
      default: break;
    }
  }
  // One step at a time until a cell is accepted or the data cells are left.
  for (;;) {
    switch (dir) {
      case aaDown: ++r; break;
      case aaRight: ++c; break;
      case aaLeft: --c; break;
      case aaRightDown:
      case aaRightUp:
        // Wraps at the last column: with data columns 1 to 3, aaRightDown from column 3, row 4
        // goes to column 1, row 5, an offset of -2 and 1.
        if (c >= last) {
          c = geo.FixedCols;
          r += dir == aaRightDown ? 1 : -1;
        } else {
          ++c;
        }
        break;
      case aaLeftDown:
      case aaLeftUp:
        if (c <= geo.FixedCols) {
          c = last;
          r += dir == aaLeftDown ? 1 : -1;
        } else {
          --c;
        }
        break;
      default: return false;
    }
    // Each step moves on in one direction, so the loop ends here at the latest when no cell is
    // accepted.
    if (c < geo.FixedCols || c > last || r < geo.FixedRows || r >= geo.RowCount()) return false;
    if (SelectCell(c, r)) break;
  }
  ACol = c - sel.Col;
  ARow = r - sel.Row;
  return true;
}

// Accessors ----------------------------------------------------------------

int TCustomXGrid::Col() const { return impl_->Sel.Col; }

int TCustomXGrid::Row() const { return impl_->Sel.Row; }

TxGridRect TCustomXGrid::Selection() const { return impl_->Sel.Range; }

bool TCustomXGrid::SelectActive() const { return impl_->Sel.Active; }

// Only meaningful while SelectActive is true; ending an extension leaves the old pivot behind.
TPoint TCustomXGrid::Pivot() const { return impl_->Sel.Pivot; }
