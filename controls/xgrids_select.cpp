// Moving the current cell: the steps the setters, the count fix-up and
// scrolling take; the mouse and the keyboard reach them too.
#include <algorithm>

#include "controls/xgrids.h"

void TCustomXGrid::SetColRow(int aCol, int aRow) {
  col_ = aCol;
  row_ = aRow;
  range_ = Rect(aCol, aRow, aCol, aRow);
  if (editorMode_) EditorShowInCell(aCol, aRow);
}

bool TCustomXGrid::MoveExtend(bool Relative, int DCol, int DRow) {
  if (ColCount() <= fixedCols_ || RowCount() <= fixedRows_) return false;
  int c = std::clamp(Relative ? col_ + DCol : DCol, fixedCols_, ColCount() - 1);
  int r = std::clamp(Relative ? row_ + DRow : DRow, fixedRows_, RowCount() - 1);
  if (c == col_ && r == row_) {
    SelectCell(c, r);
    return false;
  }
  if (!SelectCell(c, r)) return false;
  BeforeMoveSelection(c, r);
  bool reset = (c == topLeft_.X && tlColOff_ != 0) || (r == topLeft_.Y && tlRowOff_ != 0);
  if (!ScrollToCell(c, r, reset)) Invalidate();
  col_ = c;
  row_ = r;
  resetSelection();
  MoveSelection();
  SelectEditor();
  return true;
}

bool TCustomXGrid::MoveNextSelectable(bool Relative, int DCol, int DRow) {
  if (ColCount() <= fixedCols_ || RowCount() <= fixedRows_) return false;
  int c = Relative ? col_ + DCol : DCol, r = Relative ? row_ + DRow : DRow;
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
  return MoveExtend(false, c, r);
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
