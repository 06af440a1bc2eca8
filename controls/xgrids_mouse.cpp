// The grid and the mouse: the interaction state machine (selecting, sizing and
// moving columns and rows, header and button-column clicks), header hot
// tracking and the pushed look, double clicks, cell hints, entering and
// leaving.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "controls/xgrids.h"
#include "controls/xgrids_impl.h"
#include "platform/gui/drag.h"
#include "platform/gui/hint_window.h"
#include "platform/rtl/scoped_value.h"

namespace {
// The mouse within this many pixels of a border starts sizing.
constexpr int sizingReach = 3;
}  // namespace

// Sets AllowOutboundEvents only for this one lookup; the scoped value puts the old setting back on
// return. Hot tracking and hints pass false, border and drop-target lookups pass true, and press
// and release pass the current setting.
TPoint TCustomXGrid::cellAt(int X, int Y, bool Outbound) {
  TScopedValue<bool> outbound(AllowOutboundEvents, Outbound);
  TPoint cell;
  MouseToCell(X, Y, cell.X, cell.Y);
  return cell;
}

// Fixed rows are ruled out first, so the title of a button column still acts as an ordinary
// header.
bool TCustomXGrid::isButtonColumnCell(int aCol, int aRow) const {
  if (aRow < impl_->Geo.FixedRows) return false;
  TxGridColumn* c = ColumnFromGridColumn(aCol);
  return c && c->ButtonStyle() == cbsxButtonColumn;
}

// The early return protects SavedCursor: this runs on every hover move, and a second call would
// otherwise save the split cursor itself as the one to go back to.
void TCustomXGrid::showSplitCursor(TCursor Cursor) {
  if (this->Cursor() == Cursor) return;
  impl_->SavedCursor = this->Cursor();
  SetCursor(Cursor);
}

// Does nothing unless the named cursor is the one showing, so move handlers can call it each time
// no border is near.
void TCustomXGrid::restoreCursor(TCursor Cursor) {
  if (this->Cursor() == Cursor) SetCursor(impl_->SavedCursor);
}

// Pressing ------------------------------------------------------------------

void TCustomXGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TxGridSelection& sel = impl_->Sel;
  // The inherited call and the calls below can run handlers that destroy the control. The token
  // must be taken first and tested before members are touched again; sel refers into impl_ and
  // dies with it.
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (alive.expired() || ComponentState().Contains(csDesigning) || !MouseButtonAllowed(Button)) return;
  sel.Press({X, Y}, cellAt(X, Y, AllowOutboundEvents));
  // The zone of the last move; a press without one takes the zone under it.
  if (impl_->HotGridZone == xgzInvalid) impl_->HotGridZone = MouseToGridZone(X, Y);
  switch (impl_->HotGridZone) {
    case xgzNormal: {
      sel.ClickSuppressed = false;
      if (!Focused() && CanFocus()) SetFocus();
      if (alive.expired()) return;
      // Handled ahead of the selection code, so pressing a cell button leaves the current cell and
      // the range alone.
      if (isButtonColumnCell(sel.ClickCell.X, sel.ClickCell.Y)) {
        impl_->GridState = xgsButtonColumnClicking;
        impl_->PushedCell = sel.ClickCell;
        impl_->CellPushed = true;
        InvalidateCell(sel.ClickCell.X, sel.ClickCell.Y);
        return;
      }
      if (!impl_->Geo.HasDataCells()) return;
      // With a drag already under way the state is left alone, so later moves do not start
      // extending a selection.
      if (!TDragging::Active()) impl_->GridState = xgsSelecting;
      // sel.Col is still the column that was current before this press; the move to the clicked
      // cell comes further down.
      if (ColumnCanShowEditor(sel.Col)) {
        if (AutoEdit && sel.ClickCell.X == sel.Col && sel.ClickCell.Y == sel.Row) {
          SelectEditor();
          EditorShow(true);
          return;
        }
      } else if (Shift.Contains(ssShift)) {
        // A shift press keeps the old pivot, so MoveExtend below stretches the range from there;
        // without xgoRangeSelect the selection is made inactive instead.
        SetSelectActive(impl_->Options.Contains(xgoRangeSelect));
      } else {
        if (sel.Active) {
          if (std::optional<TxGridRect> dropped = sel.Collapse(impl_->SelectionMode())) InvalidateRange(*dropped);
        }
        // The press alone does not activate a range. The flag lets MouseMove decide once the mouse
        // is away from the pivot, so a plain click stays inactive and MouseUp reports it as a cell
        // click.
        impl_->GridFlags.Include(gfxNeedsSelectActive);
        sel.PivotAt(sel.ClickCell);
      }
      // False can mean that the current cell did not change or that a handler destroyed the
      // control, hence the token test before the editor is reopened.
      if (!MoveExtend(false, sel.ClickCell.X, sel.ClickCell.Y)) {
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
      // The cursor doubles as the hit test: colSizingMove set crHSplit on the last hover if a
      // border was in reach. Any other press here may become a column drag or a header click,
      // which finishDrag tells apart.
      if (impl_->Options.Contains(xgoColSizing) && Cursor() == crHSplit) {
        impl_->GridState = xgsColSizing;
      } else {
        impl_->GridState = xgsColMoving;
        impl_->MoveLast = {-1, -1};
      }
      break;
    case xgzFixedRows:
      if (impl_->Options.Contains(xgoRowSizing) && Cursor() == crVSplit) {
        impl_->GridState = xgsRowSizing;
        // Keeps the distance between the press and the row's lower edge, so the edge does not jump
        // to the mouse. For a row from 40 to 60 pressed at 58 the offset is 2, and moving to 70
        // gives 70 + 2 - 40 = 32. Columns get their offset later, in startColSizing.
        impl_->Sizing.Offset = impl_->Sizing.EndPos - Y;
      } else {
        impl_->GridState = xgsRowMoving;
        impl_->MoveLast = {-1, -1};
      }
      break;
    case xgzFixedCells:
      if (impl_->Options.Contains(xgoColSizing) && impl_->Options.Contains(xgoFixedColSizing) && Cursor() == crHSplit)
        impl_->GridState = xgsColSizing;
      else impl_->GridState = xgsHeaderClicking;
      break;
    default: return;
  }
  // Grabbing a border must not make the header look pressed.
  bool sizing = impl_->GridState == xgsColSizing || impl_->GridState == xgsRowSizing;
  if (!sizing && impl_->Options.Contains(xgoHeaderPushedLook) && HeaderPushZones.Contains(impl_->HotGridZone)) {
    impl_->PushedCell = sel.ClickCell;
    impl_->CellPushed = true;
    InvalidateCell(sel.ClickCell.X, sel.ClickCell.Y);
  }
}

// Moving ----------------------------------------------------------------------

void TCustomXGrid::headerTracking(int X, int Y) {
  TxGridZone zone = MouseToGridZone(X, Y);
  TPoint cell = cellAt(X, Y, false);
  // Runs on every mouse move, so nothing is repainted until the zone or the cell changes.
  if (zone != impl_->HotGridZone || cell.X != impl_->HotCell.X || cell.Y != impl_->HotCell.Y) {
    TPoint old = impl_->HotCell;
    impl_->HotCell = {-1, -1};
    if (impl_->HotCellPainted) {
      impl_->HotCellPainted = false;
      InvalidateCell(old.X, old.Y);
    }
    bool buttonColumn = isButtonColumnCell(cell.X, cell.Y);
    if (cell.X >= 0 && cell.Y >= 0 && (buttonColumn || impl_->Options.Contains(xgoHeaderHotTracking))) {
      impl_->HotCell = cell;
      InvalidateCell(cell.X, cell.Y);
    }
    // PushedCell is kept while the mouse wanders off, so coming back can show the cell pushed
    // again. The test for X >= 0 matters because with nothing pressed PushedCell is {-1, -1},
    // which equals the result for a point outside the cells.
    if (buttonColumn || impl_->Options.Contains(xgoHeaderPushedLook)) {
      bool onPushed = cell.X == impl_->PushedCell.X && cell.Y == impl_->PushedCell.Y;
      if (impl_->CellPushed && !onPushed) {
        impl_->CellPushed = false;
        InvalidateCell(impl_->PushedCell.X, impl_->PushedCell.Y);
      } else if (!impl_->CellPushed && onPushed && impl_->PushedCell.X >= 0) {
        impl_->CellPushed = true;
        InvalidateCell(impl_->PushedCell.X, impl_->PushedCell.Y);
      }
    }
  }
  // Stored even when nothing changed hands, since MouseDown picks its action from this zone.
  impl_->HotGridZone = zone;
}

void TCustomXGrid::MouseMove(TShiftState Shift, int X, int Y) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::MouseMove(Shift, X, Y);
  if (alive.expired() || TDragging::Active()) return;
  headerTracking(X, Y);
  switch (impl_->GridState) {
    case xgsSelecting:
      if (impl_->Geo.HasDataCells()) {
        TPoint cell = MouseToLogcell({X, Y});
        // Has to come before MoveExtend, which works with the active state. The flag stays set
        // until release, so every move decides afresh whether the range counts as active.
        if (impl_->GridFlags.Contains(gfxNeedsSelectActive)) SetSelectActive(impl_->Sel.AwayFromPivot(cell));
        MoveExtend(false, cell.X, cell.Y);
      }
      break;
    case xgsRowMoving:
      if (impl_->Options.Contains(xgoRowMoving)) dragMove(false, X, Y);
      break;
    case xgsColMoving:
      if (impl_->Options.Contains(xgoColMoving)) dragMove(true, X, Y);
      break;
    case xgsHeaderClicking:
    case xgsButtonColumnClicking: break;
    // Idle hovering and both sizing states arrive here. Columns are tried first, and rows only if
    // no column border took the move.
    default: {
      bool handled = impl_->Options.Contains(xgoColSizing) && colSizingMove(X, Y);
      if (!handled && impl_->Options.Contains(xgoRowSizing)) rowSizingMove(X, Y);
      if (alive.expired()) return;
      TPoint cell = cellAt(X, Y, false);
      // Hints are worked out again only on entering another cell, not for each pixel moved.
      if (cell.X != impl_->MouseCell.X || cell.Y != impl_->MouseCell.Y) {
        CancelHint();
        ShowCellHint({X, Y});
        impl_->MouseCell = cell;
      }
    }
  }
}

// Sizing ----------------------------------------------------------------------

void TCustomXGrid::showSizingLine(int Pos) {
  // Pos is a left-to-right coordinate along the sizing axis; drawSizingLine mirrors it for
  // columns. Nothing is drawn here, only a repaint requested.
  impl_->Sizing.LineShown = true;
  impl_->Sizing.LinePos = Pos;
  Invalidate();
}

void TCustomXGrid::drawSizingLine() {
  TxGridGeometry& geo = impl_->Geo;
  if (!impl_->Sizing.LineShown) return;
  TCanvas* c = Canvas();
  // A white pen in XOR mode inverts what lies beneath, so the line shows on any background. The
  // mode is set back at the end because the canvas is shared with other drawing.
  c->Pen()->SetMode(pmXor);
  c->Pen()->SetColor(clWhite);
  c->Pen()->SetWidth(1);
  if (impl_->GridState == xgsColSizing) {
    int x = UseRightToLeftAlignment() ? geo.MirrorX(impl_->Sizing.LinePos) : impl_->Sizing.LinePos;
    c->MoveTo(x, 0);
    c->LineTo(x, geo.MaxClientXY.Y);
  } else {
    int from = UseRightToLeftAlignment() ? geo.ClientRect.Right : 0;
    int to = UseRightToLeftAlignment() ? geo.MirrorX(geo.MaxClientXY.X) : geo.MaxClientXY.X;
    c->MoveTo(from, impl_->Sizing.LinePos);
    c->LineTo(to, impl_->Sizing.LinePos);
  }
  c->Pen()->SetMode(pmCopy);
}

// Hovering over the title row shows the split cursor near a column border;
// dragging sizes the column chosen on the first move.
bool TCustomXGrid::colSizingMove(int X, int Y) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridLook look = impl_->Look(UseRightToLeftAlignment());
  // All comparisons below use left-to-right coordinates, while cellAt and startColSizing take the
  // raw X and must not be given the mirrored one.
  int x = look.RightToLeft ? geo.MirrorX(X) : X;
  int minIndex = impl_->Options.Contains(xgoFixedColSizing) ? 0 : geo.FixedCols;
  if (impl_->GridState == xgsColSizing) {
    if (!impl_->GridFlags.Contains(gfxSizingStarted)) startColSizing(X);
    // startColSizing may find no column that can be sized. The move still counts as handled, and
    // the next one tries again.
    if (!impl_->GridFlags.Contains(gfxSizingStarted)) return true;
    int size = x + impl_->Sizing.Offset - impl_->Sizing.StartPos;
    // In this mode only the line follows the mouse; the width is set once, by finishSizing. The
    // line never goes left of the column's start.
    if (impl_->UseXORFeatures) {
      showSizingLine(std::max(x, impl_->Sizing.StartPos));
    } else {
      SetColWidths(impl_->Sizing.Index, std::max(0, size));
    }
    // Gets the unclamped size, which is negative once the mouse passes the column's start,
    // although the width itself stops at 0.
    HeaderSizing(true, impl_->Sizing.Index, size);
    return true;
  }
  bool inTitles = Y < look.Border + geo.FixedHeight;
  bool beyondFixed = geo.ColCount() > geo.FixedCols && x > geo.FixedWidth;
  if (inTitles && (impl_->Options.Contains(xgoFixedColSizing) || beyondFixed) && geo.ColCount() > 0) {
    int index = cellAt(X, Y, true).X;
    // Right of the last column there is no cell to find, so the last column is taken and its
    // border can be caught from outside too.
    if (x >= geo.GridWidth || index < 0) index = geo.ColCount() - 1;
    int start, end;
    geo.Span(true, index, look, start, end);
    int edge = end, sized = index;
    // The nearer edge wins, and a left edge belongs to the column before. With column 4 spanning
    // 100 to 160, x = 102 gives edge 100 and column 3. Zero-width columns in between are passed
    // over, since their border lies on the same spot.
    if (end <= geo.ClientWidth) {
      if (std::abs(x - start) < std::abs(x - end)) {
        edge = start;
        sized = index - 1;
        while (sized > geo.FixedCols && geo.ColGeometry.Size(sized) == 0) --sized;
      }
    } else {
      // The column runs past the client area, so the visible right side stands in for its border.
      edge = geo.ClientWidth;
    }
    // The comparison is strict, so the reach is 2 pixels either side, the same as for rows.
    if (std::abs(x - edge) < sizingReach && sized >= minIndex) {
      showSplitCursor(crHSplit);
      impl_->Sizing.LineShown = false;
      // DblClick uses this index for auto sizing. A drag replaces it in startColSizing, which also
      // knows the direction.
      impl_->Sizing.Index = sized;
      return true;
    }
  }
  restoreCursor(crHSplit);
  return false;
}

// Chooses the column from the press point and the direction of the first move, because several
// borders can coincide where columns have width 0. Returning early leaves gfxSizingStarted unset,
// so finishSizing then changes nothing.
void TCustomXGrid::startColSizing(int X) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  TxGridLook look = impl_->Look(UseRightToLeftAlignment());
  bool rtl = look.RightToLeft;
  int x = rtl ? geo.MirrorX(X) : X, clickX = rtl ? geo.MirrorX(sel.ClickMouse.X) : sel.ClickMouse.X;
  int clicked = sel.ClickCell.X;
  if (clicked < 0) return;
  int start, end;
  geo.Span(true, clicked, look, start, end);
  // A press in the left half means the border shared with the column before; a tie counts as left.
  bool leftHalf = clickX - start <= end - clickX;
  int index = clicked;
  auto hidden = [this](int aCol) {
    TxGridColumn* c = ColumnFromGridColumn(aCol);
    return c && !c->Visible();
  };
  if (leftHalf) {
    // Pulling right stops at a visible column of width 0, so it can be opened; pulling left skips
    // it for one that has width to lose. With column 5 pressed near its start and column 4 visible
    // but 0 wide, right sizes 4 and left sizes 3, given one fixed column.
    index = clicked - 1;
    if (x > clickX) {
      while (index >= 0 && hidden(index)) --index;
    } else {
      while (index > geo.FixedCols && geo.ColGeometry.Size(index) == 0) --index;
    }
  } else if (x > clickX) {
    // Columns of width 0 right after the clicked one can be pulled open.
    for (int c = clicked + 1; c < geo.ColCount() && geo.ColGeometry.Size(c) == 0; ++c)
      if (!hidden(c)) index = c;
  }
  // Also catches -1, reached when there is no usable column to the left.
  if (index < (impl_->Options.Contains(xgoFixedColSizing) ? 0 : geo.FixedCols)) return;
  impl_->Sizing.Index = index;
  geo.Span(true, index, look, impl_->Sizing.StartPos, impl_->Sizing.EndPos);
  // Measured from the press, not from the current mouse, so the first move already counts. For a
  // column from 100 to 180 pressed at 178 the offset is 2, and x = 208 gives 208 + 2 - 100 = 110,
  // which is 30 wider.
  impl_->Sizing.Offset = impl_->Sizing.EndPos - clickX;
  impl_->GridFlags.Include(gfxSizingStarted);
}

bool TCustomXGrid::rowSizingMove(int X, int Y) {
  TxGridGeometry& geo = impl_->Geo;
  if (impl_->GridState == xgsRowSizing) {
    // StartPos comes from the last hover and Offset from the press; both must be set before this
    // state is entered.
    int size = Y + impl_->Sizing.Offset - impl_->Sizing.StartPos;
    if (impl_->UseXORFeatures) {
      showSizingLine(std::max(Y, impl_->Sizing.StartPos));
    } else {
      SetRowHeights(impl_->Sizing.Index, std::max(0, size));
    }
    HeaderSizing(false, impl_->Sizing.Index, size);
    return true;
  }
  TxGridLook look = impl_->Look(UseRightToLeftAlignment());
  int x = look.RightToLeft ? geo.MirrorX(X) : X;
  if (x < look.Border + geo.FixedWidth && Y > geo.FixedHeight && geo.RowCount() > geo.FixedRows) {
    int index = cellAt(X, Y, true).Y;
    // Below the last row its lower border can still be caught, as with columns.
    if (Y >= geo.GridHeight || index < 0) index = geo.RowCount() - 1;
    int start, end;
    geo.Span(false, index, look, start, end);
    int edge = end, sized = index;
    if (end <= geo.ClientHeight) {
      if (std::abs(Y - start) < std::abs(Y - end)) {
        edge = start;
        sized = index - 1;
      }
    } else {
      edge = geo.ClientHeight;
    }
    if (std::abs(Y - edge) <= 2 && sized >= geo.FixedRows) {
      showSplitCursor(crVSplit);
      impl_->Sizing.LineShown = false;
      impl_->Sizing.Index = sized;
      // Both ends are stored while hovering because MouseDown needs EndPos for the offset; rows
      // have no separate starting step.
      geo.Span(false, sized, look, impl_->Sizing.StartPos, impl_->Sizing.EndPos);
      return true;
    }
  }
  restoreCursor(crVSplit);
  return false;
}

void TCustomXGrid::finishSizing(int X, int Y) {
  bool isCol = impl_->GridState == xgsColSizing;
  // A press on a column border without a move never started sizing, so the width stays as it is.
  if (isCol && !impl_->GridFlags.Contains(gfxSizingStarted)) return;
  if (impl_->Sizing.Index < 0) return;
  if (impl_->Sizing.LineShown) {
    impl_->Sizing.LineShown = false;
    Invalidate();
  }
  int pos = isCol ? (UseRightToLeftAlignment() ? impl_->Geo.MirrorX(X) : X) : Y;
  // The same sum as during the drag, so releasing at the press point gives back the old size. This
  // is the only place the size is applied when just the line was shown.
  int size = std::max(0, pos - impl_->Sizing.StartPos + impl_->Sizing.Offset);
  if (isCol) SetColWidths(impl_->Sizing.Index, size);
  else SetRowHeights(impl_->Sizing.Index, size);
  HeaderSized(isCol, impl_->Sizing.Index);
}

// Moving columns and rows by drag ---------------------------------------------

void TCustomXGrid::dragMove(bool IsCol, int X, int Y) {
  TxGridSelection& sel = impl_->Sel;
  int moved = IsCol ? X - sel.ClickMouse.X : Y - sel.ClickMouse.Y;
  // The crMultiDrag cursor marks a drag in progress. Until the mouse has moved more than DragDx
  // pixels, for rows too, a release still counts as a header click.
  if (std::abs(moved) > DragDx && Cursor() != crMultiDrag) {
    showSplitCursor(crMultiDrag);
    impl_->MoveLast = {-1, -1};
    resetOffset(IsCol, !IsCol);
  }
  if (Cursor() != crMultiDrag) return;
  TPoint cell = cellAt(X, Y, true);
  int index = IsCol ? cell.X : cell.Y;
  // MoveLast.X holds the target index and MoveLast.Y the pixel position of the line, for rows as
  // well as columns. Fixed cells are no target, and staying over the same target needs no repaint.
  if (index < impl_->Geo.FixedCount(IsCol) || index == impl_->MoveLast.X) return;
  int dragged = IsCol ? sel.ClickCell.X : sel.ClickCell.Y;
  int start, end;
  ColRowToOffset(IsCol, true, index, start, end);
  // After the dragged one the line marks the far edge, before it the near one.
  bool farEdge = index > dragged;
  // Dragging column 2 over column 5 puts the line at end, or at start when the layout runs right
  // to left. Rows do not flip.
  if (IsCol && UseRightToLeftAlignment()) farEdge = !farEdge;
  impl_->MoveLast = {index, farEdge ? end : start};
  MoveIndicatorPos = impl_->MoveLast.Y;
  Invalidate();
}

void TCustomXGrid::finishDrag(bool IsCol, int X, int Y) {
  int dragged = IsCol ? impl_->Sel.ClickCell.X : impl_->Sel.ClickCell.Y;
  MoveIndicatorPos = -1;
  if (Cursor() == crMultiDrag) {
    int target = impl_->MoveLast.X;
    restoreCursor(crMultiDrag);
    // The drag began but never passed over a cell that could take the column or row.
    if (target < 0) return;
    if (target == dragged) Invalidate();
    DoOPMoveColRow(IsCol, dragged, target);
    return;
  }
  // No drag took place, so this is a click if the release is in the same column or row as the
  // press; the other coordinate may differ.
  TPoint cell = cellAt(X, Y, AllowOutboundEvents);
  if ((IsCol ? cell.X : cell.Y) == dragged && dragged >= 0) HeaderClick(IsCol, dragged, {X, Y});
}

// Releasing -------------------------------------------------------------------

void TCustomXGrid::unpushHeader() {
  if (impl_->PushedCell.X < 0 && !impl_->CellPushed) return;
  TPoint old = impl_->PushedCell;
  impl_->PushedCell = {-1, -1};
  impl_->CellPushed = false;
  InvalidateCell(old.X, old.Y);
}

void TCustomXGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TxGridSelection& sel = impl_->Sel;
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (alive.expired() || ComponentState().Contains(csDesigning) || !MouseButtonAllowed(Button)) return;
  TPoint cell = cellAt(X, Y, AllowOutboundEvents);
  // The test for X >= 0 keeps a release outside the cells from matching a cleared ClickCell, as
  // both may be {-1, -1}.
  bool onClicked = cell.X == sel.ClickCell.X && cell.Y == sel.ClickCell.Y && cell.X >= 0;
  TxGridState state = impl_->GridState;
  // Back to normal before any handler runs, so code called from a click sees an idle grid; the
  // branches work from the saved state.
  impl_->GridState = xgsNormal;
  // Covers a handler that throws, which would otherwise leave the sizing and selecting flags set.
  // On the normal path it is dismissed and the same resets are done below.
  TScopeExit resetState([&] {
    if (!alive.expired()) {
      impl_->GridState = xgsNormal;
      impl_->GridFlags.Exclude(gfxSizingStarted);
      impl_->GridFlags.Exclude(gfxNeedsSelectActive);
    }
  });
  switch (state) {
    case xgsNormal:
      if (onClicked && impl_->Geo.HasDataCells() && CellToGridZone(cell.X, cell.Y) == xgzNormal)
        CellClick(cell.X, cell.Y, {X, Y}, Button);
      break;
    case xgsSelecting:
      // An active range is carried on to the release point; without one the release is reported as
      // a cell click.
      if (sel.Active) {
        TPoint logical = MouseToLogcell({X, Y});
        MoveExtend(false, logical.X, logical.Y);
      } else {
        CellClick(cell.X, cell.Y, {X, Y}, Button);
      }
      break;
    case xgsColSizing:
      impl_->GridState = state;  // the line and the final size belong to the sizing state
      finishSizing(X, Y);
      impl_->GridState = xgsNormal;
      break;
    case xgsRowSizing:
      impl_->GridState = state;
      finishSizing(X, Y);
      impl_->GridState = xgsNormal;
      break;
    case xgsColMoving: finishDrag(true, X, Y); break;
    case xgsRowMoving: finishDrag(false, X, Y); break;
    case xgsHeaderClicking:
      if (onClicked) HeaderClick(true, cell.X, {X, Y});
      break;
    case xgsButtonColumnClicking:
      // As with an ordinary button, letting go over another cell cancels the click.
      if (onClicked) DoEditButtonClick(cell.X, cell.Y);
      break;
  }
  resetState.Dismiss();
  if (alive.expired()) return;
  impl_->GridState = xgsNormal;
  impl_->GridFlags.Exclude(gfxSizingStarted);
  impl_->GridFlags.Exclude(gfxNeedsSelectActive);
  unpushHeader();
  // Cleared last, since the branches above and finishDrag compare with it.
  sel.ClickCell = {-1, -1};
}

void TCustomXGrid::DblClick() {
  impl_->Sel.SetExtending(false);
  impl_->GridState = xgsNormal;
  // A double click on a column border is used up here and does not reach the inherited handler,
  // even if auto sizing is off.
  if (impl_->Options.Contains(xgoColSizing) && Cursor() == crHSplit) {
    if (impl_->Options.Contains(xgoDblClickAutoSize) && impl_->Sizing.Index >= 0 && impl_->Sizing.Index < ColCount()) {
      int before = ColWidths(impl_->Sizing.Index);
      AutoAdjustColumn(impl_->Sizing.Index);
      // A changed width moves the border away from under the mouse, so the split cursor no longer
      // fits.
      if (ColWidths(impl_->Sizing.Index) != before) restoreCursor(crHSplit);
    }
    return;
  }
  if (impl_->Options.Contains(xgoDblClickAutoSize) && impl_->Options.Contains(xgoRowSizing) && Cursor() == crVSplit)
    return;
  TCustomControl::DblClick();
}

void TCustomXGrid::Click() {
  // MouseDown clears the suppression on each press among the data cells.
  if (!impl_->Sel.ClickSuppressed) TCustomControl::Click();
}

// Entering, leaving and cell hints --------------------------------------------

void TCustomXGrid::MouseEnter() {
  impl_->OwnHint = Hint();
  TCustomControl::MouseEnter();
}

void TCustomXGrid::MouseLeave() {
  if (impl_->Options.Contains(xgoCellHints) || impl_->Options.Contains(xgoTruncCellHints)) {
    SetHint(impl_->OwnHint);
    impl_->CellHintShown = false;
  }
  TPoint hot = impl_->HotCell;
  impl_->HotCell = {-1, -1};
  // Makes the next press look up its zone itself if no move comes before it.
  impl_->HotGridZone = xgzInvalid;
  if (hot.X >= 0) InvalidateCell(hot.X, hot.Y);
  TCustomControl::MouseLeave();
}

void TCustomXGrid::ShowCellHint(TPoint Point) {
  if (!impl_->Options.Contains(xgoCellHints) && !impl_->Options.Contains(xgoTruncCellHints)) return;
  TPoint cell = cellAt(Point.X, Point.Y, false);
  if (cell.X < 0 || cell.Y < 0) return;
  // A hint set while the mouse was inside counts as the control's own.
  if (!impl_->CellHintShown) impl_->OwnHint = Hint();
  PrepareCellHints(cell.X, cell.Y);
  std::string hint, truncated;
  {
    // Runs UnprepareCellHints even if fetching a text throws, so each prepare has its match.
    TScopeExit unprepareHints([&] { UnprepareCellHints(); });
    if (impl_->Options.Contains(xgoCellHints)) hint = GetCellHintText(cell.X, cell.Y);
    if (impl_->Options.Contains(xgoTruncCellHints)) {
      truncated = GetTruncCellHintText(cell.X, cell.Y);
      // The canvas must be set up for this cell first, or the width would be measured with
      // whatever font was used last.
      PrepareCanvas(cell.X, cell.Y, GetGridDrawState(cell.X, cell.Y));
      // Text that fits needs no hint. If CellPadding were 3, text 50 wide would take 56, so a
      // column of 57 drops the hint and one of 56 keeps it.
      if (Canvas()->TextWidth(truncated) + 2 * CellPadding < ColWidths(cell.X)) truncated.clear();
    }
  }
  std::string shown;
  auto joined = [](const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + '\r' + b;
  };
  // chpxTruncOnly shows one text, the truncated one if there is any. Otherwise both are joined,
  // and chpxAll puts the control's own hint in front.
  if (CellHintPriority == chpxTruncOnly) {
    shown = truncated.empty() ? hint : truncated;
  } else {
    shown = joined(hint, truncated);
    if (CellHintPriority == chpxAll && !shown.empty()) shown = impl_->OwnHint + '\r' + shown;
  }
  if (shown.empty()) shown = impl_->OwnHint;
  if (!shown.empty() && !impl_->Edit.Mode && !ComponentState().Contains(csDesigning)) {
    SetHint(shown);
    // Tells the next call that Hint() now holds cell text, so it is not saved as the control's own
    // hint.
    impl_->CellHintShown = true;
    ShowHintAt(this, Point, shown);
  } else {
    SetHint(impl_->OwnHint);
    impl_->CellHintShown = false;
    CancelHint();
  }
}
