// The grid and the mouse: the interaction state machine (selecting, sizing and
// moving columns and rows, header and button-column clicks), header hot
// tracking and the pushed look, double clicks, cell hints, entering and
// leaving.
#include <algorithm>
#include <cstdlib>

#include "controls/xgrids.h"
#include "platform/gui/drag.h"
#include "platform/gui/hint_window.h"
#include "platform/rtl/scoped_value.h"

namespace {
// The mouse within this many pixels of a border starts sizing.
constexpr int sizingReach = 3;
}  // namespace

TPoint TCustomXGrid::cellAt(int X, int Y, bool Outbound) {
  TScopedValue<bool> outbound(AllowOutboundEvents, Outbound);
  TPoint cell;
  MouseToCell(X, Y, cell.X, cell.Y);
  return cell;
}

bool TCustomXGrid::isButtonColumnCell(int aCol, int aRow) const {
  if (aRow < fixedRows_) return false;
  TxGridColumn* c = ColumnFromGridColumn(aCol);
  return c && c->ButtonStyle() == cbsxButtonColumn;
}

void TCustomXGrid::showSplitCursor(TCursor Cursor) {
  if (this->Cursor() == Cursor) return;
  savedCursor_ = this->Cursor();
  SetCursor(Cursor);
}

void TCustomXGrid::restoreCursor(TCursor Cursor) {
  if (this->Cursor() == Cursor) SetCursor(savedCursor_);
}

void TCustomXGrid::collapseRange() {
  bool many = options_.Contains(xgoRowSelect) ? range_.Top != range_.Bottom
                                              : range_.Left != range_.Right || range_.Top != range_.Bottom;
  if (many) InvalidateRange(range_);
  resetSelection();
  selectActive_ = false;
}

// Pressing ------------------------------------------------------------------

void TCustomXGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (alive.expired() || ComponentState().Contains(csDesigning) || !MouseButtonAllowed(Button)) return;
  clickSuppressed_ = true;
  clickMouse_ = {X, Y};
  clickCell_ = cellAt(X, Y, AllowOutboundEvents);
  // The zone of the last move; a press without one takes the zone under it.
  if (hotGridZone_ == xgzInvalid) hotGridZone_ = MouseToGridZone(X, Y);
  switch (hotGridZone_) {
    case xgzNormal: {
      clickSuppressed_ = false;
      if (!Focused() && CanFocus()) SetFocus();
      if (alive.expired()) return;
      if (isButtonColumnCell(clickCell_.X, clickCell_.Y)) {
        gridState_ = xgsButtonColumnClicking;
        pushedCell_ = clickCell_;
        cellPushed_ = true;
        InvalidateCell(clickCell_.X, clickCell_.Y);
        return;
      }
      if (!hasDataCells()) return;
      if (!TDragging::Active()) gridState_ = xgsSelecting;
      if (ColumnCanShowEditor(col_)) {
        if (AutoEdit && clickCell_.X == col_ && clickCell_.Y == row_) {
          SelectEditor();
          EditorShow(true);
          return;
        }
      } else if (Shift.Contains(ssShift)) {
        SetSelectActive(options_.Contains(xgoRangeSelect));
      } else {
        if (selectActive_) collapseRange();
        gridFlags_.Include(gfxNeedsSelectActive);
        pivot_ = clickCell_;
      }
      if (!MoveExtend(false, clickCell_.X, clickCell_.Y)) {
        if (alive.expired()) return;
        if (EditorAlwaysShown()) {
          SelectEditor();
          EditorShow(true);
        }
        MoveSelection();
      }
      return;
    }
    case xgzFixedCols:
      if (options_.Contains(xgoColSizing) && Cursor() == crHSplit) {
        gridState_ = xgsColSizing;
      } else {
        gridState_ = xgsColMoving;
        moveLast_ = {-1, -1};
      }
      break;
    case xgzFixedRows:
      if (options_.Contains(xgoRowSizing) && Cursor() == crVSplit) {
        gridState_ = xgsRowSizing;
        sizing_.Offset = sizing_.EndPos - Y;
      } else {
        gridState_ = xgsRowMoving;
        moveLast_ = {-1, -1};
      }
      break;
    case xgzFixedCells:
      if (options_.Contains(xgoColSizing) && options_.Contains(xgoFixedColSizing) && Cursor() == crHSplit)
        gridState_ = xgsColSizing;
      else gridState_ = xgsHeaderClicking;
      break;
    default: return;
  }
  bool sizing = gridState_ == xgsColSizing || gridState_ == xgsRowSizing;
  if (!sizing && options_.Contains(xgoHeaderPushedLook) && HeaderPushZones.Contains(hotGridZone_)) {
    pushedCell_ = clickCell_;
    cellPushed_ = true;
    InvalidateCell(clickCell_.X, clickCell_.Y);
  }
}

// Moving ----------------------------------------------------------------------

void TCustomXGrid::headerTracking(int X, int Y) {
  TxGridZone zone = MouseToGridZone(X, Y);
  TPoint cell = cellAt(X, Y, false);
  if (zone != hotGridZone_ || cell.X != hotCell_.X || cell.Y != hotCell_.Y) {
    TPoint old = hotCell_;
    hotCell_ = {-1, -1};
    if (hotCellPainted_) {
      hotCellPainted_ = false;
      InvalidateCell(old.X, old.Y);
    }
    bool buttonColumn = isButtonColumnCell(cell.X, cell.Y);
    if (cell.X >= 0 && cell.Y >= 0 && (buttonColumn || options_.Contains(xgoHeaderHotTracking))) {
      hotCell_ = cell;
      InvalidateCell(cell.X, cell.Y);
    }
    if (buttonColumn || options_.Contains(xgoHeaderPushedLook)) {
      bool onPushed = cell.X == pushedCell_.X && cell.Y == pushedCell_.Y;
      if (cellPushed_ && !onPushed) {
        cellPushed_ = false;
        InvalidateCell(pushedCell_.X, pushedCell_.Y);
      } else if (!cellPushed_ && onPushed && pushedCell_.X >= 0) {
        cellPushed_ = true;
        InvalidateCell(pushedCell_.X, pushedCell_.Y);
      }
    }
  }
  hotGridZone_ = zone;
}

void TCustomXGrid::MouseMove(TShiftState Shift, int X, int Y) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::MouseMove(Shift, X, Y);
  if (alive.expired() || TDragging::Active()) return;
  headerTracking(X, Y);
  switch (gridState_) {
    case xgsSelecting:
      if (hasDataCells()) {
        TPoint cell = MouseToLogcell({X, Y});
        if (gridFlags_.Contains(gfxNeedsSelectActive)) SetSelectActive(cell.X != pivot_.X || cell.Y != pivot_.Y);
        MoveExtend(false, cell.X, cell.Y);
      }
      break;
    case xgsRowMoving:
      if (options_.Contains(xgoRowMoving)) dragMove(false, X, Y);
      break;
    case xgsColMoving:
      if (options_.Contains(xgoColMoving)) dragMove(true, X, Y);
      break;
    case xgsHeaderClicking:
    case xgsButtonColumnClicking: break;
    default: {
      bool handled = options_.Contains(xgoColSizing) && colSizingMove(X, Y);
      if (!handled && options_.Contains(xgoRowSizing)) rowSizingMove(X, Y);
      if (alive.expired()) return;
      TPoint cell = cellAt(X, Y, false);
      if (cell.X != mouseCell_.X || cell.Y != mouseCell_.Y) {
        CancelHint();
        ShowCellHint({X, Y});
        mouseCell_ = cell;
      }
    }
  }
}

// Sizing ----------------------------------------------------------------------

void TCustomXGrid::showSizingLine(int Pos) {
  sizing_.LineShown = true;
  sizing_.LinePos = Pos;
  Invalidate();
}

void TCustomXGrid::drawSizingLine() {
  if (!sizing_.LineShown) return;
  TCanvas* c = Canvas();
  c->Pen()->SetMode(pmXor);
  c->Pen()->SetColor(clWhite);
  c->Pen()->SetWidth(1);
  if (gridState_ == xgsColSizing) {
    int x = UseRightToLeftAlignment() ? mirrorX(sizing_.LinePos) : sizing_.LinePos;
    c->MoveTo(x, 0);
    c->LineTo(x, maxClientXY_.Y);
  } else {
    int from = UseRightToLeftAlignment() ? clientRect_.Right : 0;
    int to = UseRightToLeftAlignment() ? mirrorX(maxClientXY_.X) : maxClientXY_.X;
    c->MoveTo(from, sizing_.LinePos);
    c->LineTo(to, sizing_.LinePos);
  }
  c->Pen()->SetMode(pmCopy);
}

// Hovering over the title row shows the split cursor near a column border;
// dragging sizes the column chosen on the first move.
bool TCustomXGrid::colSizingMove(int X, int Y) {
  bool rtl = UseRightToLeftAlignment();
  int x = rtl ? mirrorX(X) : X;
  int minIndex = options_.Contains(xgoFixedColSizing) ? 0 : fixedCols_;
  if (gridState_ == xgsColSizing) {
    if (!gridFlags_.Contains(gfxSizingStarted)) startColSizing(X);
    if (!gridFlags_.Contains(gfxSizingStarted)) return true;
    int size = x + sizing_.Offset - sizing_.StartPos;
    if (useXORFeatures_) {
      showSizingLine(std::max(x, sizing_.StartPos));
    } else {
      SetColWidths(sizing_.Index, std::max(0, size));
    }
    HeaderSizing(true, sizing_.Index, size);
    return true;
  }
  bool inTitles = Y < BorderWidthOfGrid() + fixedHeight_;
  bool beyondFixed = ColCount() > fixedCols_ && x > fixedWidth_;
  if (inTitles && (options_.Contains(xgoFixedColSizing) || beyondFixed) && ColCount() > 0) {
    int index = cellAt(X, Y, true).X;
    if (x >= gridWidth_ || index < 0) index = ColCount() - 1;
    int start, end;
    relativeSpan(true, index, start, end);
    int edge = end, sized = index;
    if (end <= clientWidth_) {
      if (std::abs(x - start) < std::abs(x - end)) {
        edge = start;
        sized = index - 1;
        while (sized > fixedCols_ && colGeometry_.Size(sized) == 0) --sized;
      }
    } else {
      edge = clientWidth_;
    }
    if (std::abs(x - edge) < sizingReach && sized >= minIndex) {
      showSplitCursor(crHSplit);
      sizing_.LineShown = false;
      sizing_.Index = sized;
      return true;
    }
  }
  restoreCursor(crHSplit);
  return false;
}

void TCustomXGrid::startColSizing(int X) {
  bool rtl = UseRightToLeftAlignment();
  int x = rtl ? mirrorX(X) : X, clickX = rtl ? mirrorX(clickMouse_.X) : clickMouse_.X;
  int clicked = clickCell_.X;
  if (clicked < 0) return;
  int start, end;
  relativeSpan(true, clicked, start, end);
  bool leftHalf = clickX - start <= end - clickX;
  int index = clicked;
  auto hidden = [this](int aCol) {
    TxGridColumn* c = ColumnFromGridColumn(aCol);
    return c && !c->Visible();
  };
  if (leftHalf) {
    index = clicked - 1;
    if (x > clickX) {
      while (index >= 0 && hidden(index)) --index;
    } else {
      while (index > fixedCols_ && colGeometry_.Size(index) == 0) --index;
    }
  } else if (x > clickX) {
    // Columns of width 0 right after the clicked one can be pulled open.
    for (int c = clicked + 1; c < ColCount() && colGeometry_.Size(c) == 0; ++c)
      if (!hidden(c)) index = c;
  }
  if (index < (options_.Contains(xgoFixedColSizing) ? 0 : fixedCols_)) return;
  sizing_.Index = index;
  relativeSpan(true, index, sizing_.StartPos, sizing_.EndPos);
  sizing_.Offset = sizing_.EndPos - clickX;
  gridFlags_.Include(gfxSizingStarted);
}

bool TCustomXGrid::rowSizingMove(int X, int Y) {
  if (gridState_ == xgsRowSizing) {
    int size = Y + sizing_.Offset - sizing_.StartPos;
    if (useXORFeatures_) {
      showSizingLine(std::max(Y, sizing_.StartPos));
    } else {
      SetRowHeights(sizing_.Index, std::max(0, size));
    }
    HeaderSizing(false, sizing_.Index, size);
    return true;
  }
  int x = UseRightToLeftAlignment() ? mirrorX(X) : X;
  if (x < BorderWidthOfGrid() + fixedWidth_ && Y > fixedHeight_ && RowCount() > fixedRows_) {
    int index = cellAt(X, Y, true).Y;
    if (Y >= gridHeight_ || index < 0) index = RowCount() - 1;
    int start, end;
    relativeSpan(false, index, start, end);
    int edge = end, sized = index;
    if (end <= clientHeight_) {
      if (std::abs(Y - start) < std::abs(Y - end)) {
        edge = start;
        sized = index - 1;
      }
    } else {
      edge = clientHeight_;
    }
    if (std::abs(Y - edge) <= 2 && sized >= fixedRows_) {
      showSplitCursor(crVSplit);
      sizing_.LineShown = false;
      sizing_.Index = sized;
      relativeSpan(false, sized, sizing_.StartPos, sizing_.EndPos);
      return true;
    }
  }
  restoreCursor(crVSplit);
  return false;
}

void TCustomXGrid::finishSizing(int X, int Y) {
  bool isCol = gridState_ == xgsColSizing;
  if (isCol && !gridFlags_.Contains(gfxSizingStarted)) return;
  if (sizing_.Index < 0) return;
  if (sizing_.LineShown) {
    sizing_.LineShown = false;
    Invalidate();
  }
  int pos = isCol ? (UseRightToLeftAlignment() ? mirrorX(X) : X) : Y;
  int size = std::max(0, pos - sizing_.StartPos + sizing_.Offset);
  if (isCol) SetColWidths(sizing_.Index, size);
  else SetRowHeights(sizing_.Index, size);
  HeaderSized(isCol, sizing_.Index);
}

// Moving columns and rows by drag ---------------------------------------------

void TCustomXGrid::dragMove(bool IsCol, int X, int Y) {
  int moved = IsCol ? X - clickMouse_.X : Y - clickMouse_.Y;
  if (std::abs(moved) > DragDx && Cursor() != crMultiDrag) {
    showSplitCursor(crMultiDrag);
    moveLast_ = {-1, -1};
    resetOffset(IsCol, !IsCol);
  }
  if (Cursor() != crMultiDrag) return;
  TPoint cell = cellAt(X, Y, true);
  int index = IsCol ? cell.X : cell.Y;
  if (index < (IsCol ? fixedCols_ : fixedRows_) || index == moveLast_.X) return;
  int dragged = IsCol ? clickCell_.X : clickCell_.Y;
  int start, end;
  ColRowToOffset(IsCol, true, index, start, end);
  // After the dragged one the line marks the far edge, before it the near one.
  bool farEdge = index > dragged;
  if (IsCol && UseRightToLeftAlignment()) farEdge = !farEdge;
  moveLast_ = {index, farEdge ? end : start};
  MoveIndicatorPos = moveLast_.Y;
  Invalidate();
}

void TCustomXGrid::finishDrag(bool IsCol, int X, int Y) {
  int dragged = IsCol ? clickCell_.X : clickCell_.Y;
  MoveIndicatorPos = -1;
  if (Cursor() == crMultiDrag) {
    int target = moveLast_.X;
    restoreCursor(crMultiDrag);
    if (target < 0) return;
    if (target == dragged) Invalidate();
    DoOPMoveColRow(IsCol, dragged, target);
    return;
  }
  TPoint cell = cellAt(X, Y, AllowOutboundEvents);
  if ((IsCol ? cell.X : cell.Y) == dragged && dragged >= 0) HeaderClick(IsCol, dragged, {X, Y});
}

// Releasing -------------------------------------------------------------------

void TCustomXGrid::unpushHeader() {
  if (pushedCell_.X < 0 && !cellPushed_) return;
  TPoint old = pushedCell_;
  pushedCell_ = {-1, -1};
  cellPushed_ = false;
  InvalidateCell(old.X, old.Y);
}

void TCustomXGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (alive.expired() || ComponentState().Contains(csDesigning) || !MouseButtonAllowed(Button)) return;
  TPoint cell = cellAt(X, Y, AllowOutboundEvents);
  bool onClicked = cell.X == clickCell_.X && cell.Y == clickCell_.Y && cell.X >= 0;
  TxGridState state = gridState_;
  gridState_ = xgsNormal;
  TScopeExit resetState([&] {
    if (!alive.expired()) {
      gridState_ = xgsNormal;
      gridFlags_.Exclude(gfxSizingStarted);
      gridFlags_.Exclude(gfxNeedsSelectActive);
    }
  });
  switch (state) {
    case xgsNormal:
      if (onClicked && hasDataCells() && CellToGridZone(cell.X, cell.Y) == xgzNormal)
        CellClick(cell.X, cell.Y, {X, Y}, Button);
      break;
    case xgsSelecting:
      if (selectActive_) {
        TPoint logical = MouseToLogcell({X, Y});
        MoveExtend(false, logical.X, logical.Y);
      } else {
        CellClick(cell.X, cell.Y, {X, Y}, Button);
      }
      break;
    case xgsColSizing:
      gridState_ = state;  // the line and the final size belong to the sizing state
      finishSizing(X, Y);
      gridState_ = xgsNormal;
      break;
    case xgsRowSizing:
      gridState_ = state;
      finishSizing(X, Y);
      gridState_ = xgsNormal;
      break;
    case xgsColMoving: finishDrag(true, X, Y); break;
    case xgsRowMoving: finishDrag(false, X, Y); break;
    case xgsHeaderClicking:
      if (onClicked) HeaderClick(true, cell.X, {X, Y});
      break;
    case xgsButtonColumnClicking:
      if (onClicked) DoEditButtonClick(cell.X, cell.Y);
      break;
  }
  resetState.Dismiss();
  if (alive.expired()) return;
  gridState_ = xgsNormal;
  gridFlags_.Exclude(gfxSizingStarted);
  gridFlags_.Exclude(gfxNeedsSelectActive);
  unpushHeader();
  clickCell_ = {-1, -1};
}

void TCustomXGrid::DblClick() {
  selectActive_ = false;
  gridState_ = xgsNormal;
  if (options_.Contains(xgoColSizing) && Cursor() == crHSplit) {
    if (options_.Contains(xgoDblClickAutoSize) && sizing_.Index >= 0 && sizing_.Index < ColCount()) {
      int before = ColWidths(sizing_.Index);
      AutoAdjustColumn(sizing_.Index);
      if (ColWidths(sizing_.Index) != before) restoreCursor(crHSplit);
    }
    return;
  }
  if (options_.Contains(xgoDblClickAutoSize) && options_.Contains(xgoRowSizing) && Cursor() == crVSplit) return;
  TCustomControl::DblClick();
}

void TCustomXGrid::Click() {
  if (!clickSuppressed_) TCustomControl::Click();
}

// Entering, leaving and cell hints --------------------------------------------

void TCustomXGrid::MouseEnter() {
  ownHint_ = Hint();
  TCustomControl::MouseEnter();
}

void TCustomXGrid::MouseLeave() {
  if (options_.Contains(xgoCellHints) || options_.Contains(xgoTruncCellHints)) {
    SetHint(ownHint_);
    cellHintShown_ = false;
  }
  TPoint hot = hotCell_;
  hotCell_ = {-1, -1};
  hotGridZone_ = xgzInvalid;
  if (hot.X >= 0) InvalidateCell(hot.X, hot.Y);
  TCustomControl::MouseLeave();
}

void TCustomXGrid::ShowCellHint(TPoint Point) {
  if (!options_.Contains(xgoCellHints) && !options_.Contains(xgoTruncCellHints)) return;
  TPoint cell = cellAt(Point.X, Point.Y, false);
  if (cell.X < 0 || cell.Y < 0) return;
  // A hint set while the mouse was inside counts as the control's own.
  if (!cellHintShown_) ownHint_ = Hint();
  PrepareCellHints(cell.X, cell.Y);
  std::string hint, truncated;
  {
    TScopeExit unprepareHints([&] { UnprepareCellHints(); });
    if (options_.Contains(xgoCellHints)) hint = GetCellHintText(cell.X, cell.Y);
    if (options_.Contains(xgoTruncCellHints)) {
      truncated = GetTruncCellHintText(cell.X, cell.Y);
      PrepareCanvas(cell.X, cell.Y, GetGridDrawState(cell.X, cell.Y));
      if (Canvas()->TextWidth(truncated) + 2 * CellPadding < ColWidths(cell.X)) truncated.clear();
    }
  }
  std::string shown;
  auto joined = [](const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + '\r' + b;
  };
  if (CellHintPriority == chpxTruncOnly) {
    shown = truncated.empty() ? hint : truncated;
  } else {
    shown = joined(hint, truncated);
    if (CellHintPriority == chpxAll && !shown.empty()) shown = ownHint_ + '\r' + shown;
  }
  if (shown.empty()) shown = ownHint_;
  if (!shown.empty() && !editorMode_ && !ComponentState().Contains(csDesigning)) {
    SetHint(shown);
    cellHintShown_ = true;
    ShowHintAt(this, Point, shown);
  } else {
    SetHint(ownHint_);
    cellHintShown_ = false;
    CancelHint();
  }
}
