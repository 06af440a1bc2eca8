// Moving the current cell: the steps the setters, the count fix-up and
// scrolling take; the mouse and the keyboard reach them too.
#include <algorithm>
#include <memory>
#include <vector>

#include "controls/xgrids.h"

void TCustomXGrid::SetColRow(int aCol, int aRow) {
  col_ = aCol;
  row_ = aRow;
  resetSelection();
  if (editorMode_) EditorPos();
}

void TCustomXGrid::SetSelectActive(bool Value) {
  // An editable column edits its cell instead of extending the range.
  bool active = Value && !ColumnCanShowEditor(col_);
  if (active && !selectActive_) pivot_ = {col_, row_};
  selectActive_ = active;
}

bool TCustomXGrid::MoveExtend(bool Relative, int DCol, int DRow) {
  if (!hasDataCells()) return false;
  int c = std::clamp(Relative ? col_ + DCol : DCol, fixedCols_, ColCount() - 1);
  int r = std::clamp(Relative ? row_ + DRow : DRow, fixedRows_, RowCount() - 1);
  if (c == col_ && r == row_) {
    SelectCell(c, r);
    return false;
  }
  if (!SelectCell(c, r)) return false;
  std::weak_ptr<bool> alive = AliveToken();
  // Committing hides the editor, which lets pending messages run: the grid may go.
  if (!EditorCommit(true) || alive.expired()) return false;
  BeforeMoveSelection(c, r);
  TxGridRect range;
  if (selectActive_ && options_.Contains(xgoRangeSelect)) {
    if (options_.Contains(xgoRowSelect))
      range = Rect(fixedCols_, std::min(pivot_.Y, r), ColCount() - 1, std::max(pivot_.Y, r));
    else range = Rect(std::min(pivot_.X, c), std::min(pivot_.Y, r), std::max(pivot_.X, c), std::max(pivot_.Y, r));
  } else if (options_.Contains(xgoRowSelect)) {
    range = Rect(fixedCols_, r, ColCount() - 1, r);
  } else {
    range = Rect(c, r, c, r);
  }
  bool reset = (c == topLeft_.X && tlColOff_ != 0) || (r == topLeft_.Y && tlRowOff_ != 0);
  if (!ScrollToCell(c, r, reset)) invalidateMove(c, r, range);
  col_ = c;
  row_ = r;
  range_ = range;
  MoveSelection();
  SelectEditor();
  if (EditorAlwaysShown()) {
    if (editor_ && editor_->Visible()) EditorHide();
    EditorShow(true);
  }
  return true;
}

// Without scrolling only what the move changes is painted again: the old and
// the new current cell (their rows where the whole row shows it), or, while a
// range is being extended, the area both ranges cover.
void TCustomXGrid::invalidateMove(int aCol, int aRow, const TxGridRect& NewRange) {
  bool rowLook = options_.Contains(xgoRowSelect) || options_.Contains(xgoRowHightLight);
  if (selectActive_) {
    InvalidateRange(Rect(std::min(range_.Left, NewRange.Left), std::min(range_.Top, NewRange.Top),
                         std::max(range_.Right, NewRange.Right), std::max(range_.Bottom, NewRange.Bottom)));
    return;
  }
  if (range_.Left != range_.Right || range_.Top != range_.Bottom) InvalidateRange(range_);
  else if (options_.Contains(xgoRowHightLight)) InvalidateRow(row_);
  else InvalidateCell(col_, row_);
  if (rowLook) InvalidateRow(aRow);
  else InvalidateCell(aCol, aRow);
}

bool TCustomXGrid::rowHasText(int aRow) {
  for (int c = fixedCols_; c < ColCount(); ++c)
    if (!GetCells(c, aRow).empty()) return true;
  return false;
}

bool TCustomXGrid::MoveNextSelectable(bool Relative, int DCol, int DRow) {
  if (!hasDataCells()) return false;
  int c = Relative ? col_ + DCol : DCol, r = Relative ? row_ + DRow : DRow;
  if (Relative && options_.Contains(xgoEditing) && options_.Contains(xgoAutoAddRows)) {
    // A row appended by moving down from a row with text goes again when the
    // user moves straight back up.
    if (DRow == 1 && row_ == RowCount() - 1 && !rowAutoInserted_ && rowHasText(row_)) {
      SetRowCount(RowCount() + 1);
      rowAutoInserted_ = true;
    } else if (DRow == -1 && rowAutoInserted_) {
      SetRowCount(RowCount() - 1);
      rowAutoInserted_ = false;
    }
  }
  if (!Relative) {
    DCol = c - col_;
    DRow = r - row_;
  }
  c = std::clamp(c, fixedCols_, ColCount() - 1);
  r = std::clamp(r, fixedRows_, RowCount() - 1);
  int stepCol = (DCol > 0) - (DCol < 0), stepRow = (DRow > 0) - (DRow < 0);
  while (!SelectCell(c, r)) {
    // A target that is the current cell has no direction to look in.
    if (stepCol == 0 && stepRow == 0) return false;
    c += stepCol;
    r += stepRow;
    if (r < fixedRows_ || r >= RowCount() || c < fixedCols_ || c >= ColCount()) return false;
  }
  std::weak_ptr<bool> alive = AliveToken();
  bool moved = MoveExtend(false, c, r);
  if (alive.expired()) return false;
  if (!(editor_ && editor_->Visible()) && EditorAlwaysShown()) {
    SelectEditor();
    EditorShow(true);
  }
  return moved;
}

void TCustomXGrid::moveSizeEntry(bool IsColumn, int FromIndex, int ToIndex) {
  TAxisSizes& sizes = IsColumn ? colSizes_ : rowSizes_;
  std::vector<std::pair<int, int>> own = sizes.OwnSizes();
  int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex), shift = FromIndex < ToIndex ? -1 : 1;
  sizes.ClearOwnSizes();
  for (auto [index, size] : own) {
    if (index == FromIndex) index = ToIndex;
    else if (index >= lo && index <= hi) index += shift;
    sizes.SetOwnSize(index, size);
  }
}

void TCustomXGrid::DoOPMoveColRow(bool IsColumn, int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex) return;
  checkIndex(IsColumn, FromIndex);
  checkIndex(IsColumn, ToIndex);
  bool columnObjects = IsColumn && ColumnsEnabled();
  if (columnObjects && !gridFlags_.Contains(gfxColumnsLocked)) {
    // The collection moves the column object and comes back here locked.
    Columns()->MoveColumn(ColumnIndexFromGridColumn(FromIndex), ColumnIndexFromGridColumn(ToIndex));
    return;
  }
  moveSizeEntry(IsColumn, FromIndex, ToIndex);
  ColRowMoved(IsColumn, FromIndex, ToIndex);
  if (!columnObjects) VisualChange();
  int current = IsColumn ? col_ : row_;
  if (current >= std::min(FromIndex, ToIndex) && current <= std::max(FromIndex, ToIndex)) {
    if (current == FromIndex) current = ToIndex;
    else current += FromIndex < ToIndex ? -1 : 1;
  }
  if (IsColumn) SetColRow(current, row_);
  else SetColRow(col_, current);
}

bool TCustomXGrid::GetDeltaMoveNext(bool Inverse, int& ACol, int& ARow) {
  if (AutoAdvance == aaNone) return false;
  int last = ColCount() - 1;
  int c = col_, r = row_;
  if (options_.Contains(xgoRowSelect) && !options_.Contains(xgoRelaxedRowSelect)) c = Inverse ? fixedCols_ : last;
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
        if (c >= last) {
          c = fixedCols_;
          r += dir == aaRightDown ? 1 : -1;
        } else {
          ++c;
        }
        break;
      case aaLeftDown:
      case aaLeftUp:
        if (c <= fixedCols_) {
          c = last;
          r += dir == aaLeftDown ? 1 : -1;
        } else {
          --c;
        }
        break;
      default: return false;
    }
    if (c < fixedCols_ || c > last || r < fixedRows_ || r >= RowCount()) return false;
    if (SelectCell(c, r)) break;
  }
  ACol = c - col_;
  ARow = r - row_;
  return true;
}
