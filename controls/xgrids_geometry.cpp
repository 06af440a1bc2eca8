// The grid's geometry: effective sizes and offsets, the visible ranges, mapping
// between cells and pixels, right-to-left mirroring, the top-left cell with its
// smooth-scroll offsets, the scroll bars with their scroll codes, stretching of
// columns and repaint requests. Offsets come from searches over the sizes, so
// nothing here walks more than the visible cells.
#include <algorithm>
#include <optional>

#include "controls/xgrids.h"
#include "controls/xgrids_impl.h"
#include "platform/gui/theme_services.h"
#include "platform/rtl/scoped_value.h"

// The cache ----------------------------------------------------------------

void TCustomXGrid::updateCachedSizes() {
  TxGridGeometry& geo = impl_->Geo;
  // Stretching comes first because it may store new widths in ColSizes, which the next line
  // copies.
  if (geo.AutoFillColumns) autoFillColumnsNow();
  geo.ColGeometry = geo.ColSizes;
  if (ColumnsEnabled()) {
    // Column objects decide the widths of their grid columns.
    int first = FirstGridColumn();
    // The copied widths are dropped first, so a grid column with no column object behind it does
    // not keep one from ColSizes.
    for (int i = first; i < geo.ColCount(); ++i) geo.ColGeometry.SetOwnSize(i, -1);
    for (int k = 0; k < Columns()->Count(); ++k)
      if (first + k < geo.ColCount()) geo.ColGeometry.SetOwnSize(first + k, Columns()->Items(k)->Width());
  }
  // This comes last, since the totals and offsets are taken from the finished ColGeometry.
  geo.CacheSizes(ClientRect());
}

void TxGridGeometry::CacheSizes(const TRect& Client) {
  GridWidth = ColGeometry.Total();
  FixedWidth = ColGeometry.Offset(FixedCols);
  GridHeight = RowSizes.Total();
  FixedHeight = RowSizes.Offset(FixedRows);
  ClientRect = Client;
  ClientWidth = ClientRect.Width();
  ClientHeight = ClientRect.Height();
  // The room left for scrolling cells is negative when the fixed cells are larger than the client
  // area. CalcMaxTopLeft reads both values, so they must be set before it runs.
  ScrollWidth = ClientWidth - FixedWidth;
  ScrollHeight = ClientHeight - FixedHeight;
  MaxTopLeft = CalcMaxTopLeft();
}

namespace {
// The first cell from Fixed on from which the cells to the end fit into Space;
// the last cell when not even it fits.
int firstFittingFrom(const TAxisSizes& axis, int Fixed, int Space) {
  int last = axis.Count() - 1;
  // Without scrolling cells the result is Count - 1, which lies below Fixed.
  if (last < Fixed || axis.Total() - axis.Offset(last) > Space) return last;
  // Binary search in which hi always fits. With five cells of 50, Fixed 1 and Space 120, mid 2
  // leaves 150 and fails, mid 3 leaves 100 and fits, so the result is 3.
  int lo = Fixed, hi = last;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (axis.Total() - axis.Offset(mid) <= Space) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}
}  // namespace

TPoint TxGridGeometry::CalcMaxTopLeft() const {
  return {firstFittingFrom(ColGeometry, FixedCols, ScrollWidth), firstFittingFrom(RowSizes, FixedRows, ScrollHeight)};
}

void TCustomXGrid::cacheVisibleGrid() { impl_->Geo.CacheVisible(impl_->Look(UseRightToLeftAlignment()), IsLoading()); }

void TxGridGeometry::CacheVisible(const TxGridLook& Look, bool Loading) {
  bool smooth = Look.Smooth;
  if (TopLeft.X < 0 || TopLeft.Y < 0 || Loading) {
    // A right edge below the left one marks an empty range. Loading and a negative top-left cell
    // end here, before any size is looked up.
    VisibleGrid = FullVisibleGrid = Rect(0, 0, -1, -1);
    MaxClientXY = {0, 0};
    ValidCols = ValidRows = ValidGrid = false;
    return;
  }
  TRect v = Rect(TopLeft.X, TopLeft.Y, 0, 0);
  // Fixed cells that fill the whole client area leave no scrolling cell shown.
  if (ColCount() > FixedCols && FixedWidth < ClientWidth) {
    // x is the client position where the last counted column ends. With a client width of 200, 50
    // fixed pixels and columns of 60 from column 1 on, it runs 110, 170, 230, so Right is 3 and
    // MaxClientXY.X is 230, beyond the client edge.
    int x = FixedWidth + ColGeometry.Size(v.Left) - (smooth ? TLColOff : 0);
    v.Right = v.Left;
    while (v.Right < ColCount() - 1 && x < ClientWidth) x += ColGeometry.Size(++v.Right);
    MaxClientXY.X = x;
  } else {
    MaxClientXY.X = FixedWidth;
    // Right one below Left makes ValidCols false.
    v.Right = v.Left - 1;
  }
  if (RowCount() > FixedRows && FixedHeight < ClientHeight) {
    int y = FixedHeight + RowSizes.Size(v.Top) - (smooth ? TLRowOff : 0);
    v.Bottom = v.Top;
    while (v.Bottom < RowCount() - 1 && y < ClientHeight) y += RowSizes.Size(++v.Bottom);
    MaxClientXY.Y = y;
  } else {
    MaxClientXY.Y = FixedHeight;
    v.Bottom = v.Top - 1;
  }
  VisibleGrid = v;
  ValidCols = v.Left >= 0 && v.Left <= v.Right && ColCount() > 0 && RowCount() > 0;
  ValidRows = v.Top >= 0 && v.Top <= v.Bottom && ColCount() > 0 && RowCount() > 0;
  ValidGrid = ValidCols && ValidRows;
  // The full range begins as the visible one and loses cells that are cut off; for an invalid grid
  // it stays the same.
  FullVisibleGrid = v;
  if (!ValidGrid) return;
  TRect& f = FullVisibleGrid;
  // A smooth offset hides part of the first cell, so the full range starts one later, but never
  // beyond its last cell.
  if (smooth && TLColOff > 0) f.Left = std::min(f.Left + 1, f.Right);
  if (smooth && TLRowOff > 0) f.Top = std::min(f.Top + 1, f.Bottom);
  int start = 0, end = 0;
  Span(true, f.Right, Look, start, end);
  // The last column is left out when it ends beyond the client area, as column 3 does at 230 of
  // 200. A single column stays in the range even if it is cut.
  if (end > ClientWidth + Look.Border) f.Right = std::max(f.Left, f.Right - 1);
  Span(false, f.Bottom, Look, start, end);
  if (end > ClientHeight + Look.Border) f.Bottom = std::max(f.Top, f.Bottom - 1);
}

// Column stretching --------------------------------------------------------

void TCustomXGrid::GetAutoFillColumnInfo(int Index, int& aMin, int& aMax, int& aPriority) {
  if (Index < impl_->Geo.FixedCols) {
    // Priority 0 keeps fixed columns out of the stretching; aMin and aMax stay as the caller set
    // them.
    aPriority = 0;
    return;
  }
  if (TxGridColumn* c = ColumnFromGridColumn(Index)) {
    aMin = c->MinSize();
    aMax = c->MaxSize();
    aPriority = c->SizePriority();
    return;
  }
  // A grid column without a column object takes part by default.
  aPriority = 1;
}

void TCustomXGrid::autoFillColumnsNow() {
  TxGridGeometry& geo = impl_->Geo;
  int n = geo.ColCount();
  if (geo.InAutoFill || n == 0) return;
  // The flag turns away a nested call while widths are being set, and the raised UpdateCount holds
  // back repaint requests. Both are restored on every way out of the method.
  geo.InAutoFill = true;
  ++impl_->UpdateCount;
  TScopeExit restoreUpdateCount([&] {
    --impl_->UpdateCount;
    geo.InAutoFill = false;
  });
  std::vector<bool> takesPart(std::size_t(n), false);
  int count = 0, fixedSum = 0;
  for (int i = 0; i < n; ++i) {
    int mn = 0, mx = 0, priority = 0;
    GetAutoFillColumnInfo(i, mn, mx, priority);
    // Priority acts as yes or no here: columns with 1 and with 5 share the space alike.
    if (priority < 1) fixedSum += effectiveColWidth(i);
    else {
      takesPart[std::size_t(i)] = true;
      ++count;
    }
  }
  bool lastAlone = count == 0;
  // When no column takes part, the last one does so alone, and its width leaves the sum it was
  // added to. Widths of 100, 100 and 50 in 300 pixels without a border leave 100 for it.
  if (lastAlone) {
    takesPart.back() = true;
    count = 1;
    if (n - 1 >= geo.FixedCols) fixedSum -= effectiveColWidth(n - 1);
  }
  int space = ClientWidth() - fixedSum - BorderWidthOfGrid();
  for (int i = 0; i < n; ++i) {
    if (!takesPart[std::size_t(i)]) continue;
    int width;
    if (space < 0) {
      // With no room left, a lone last column keeps its width, while columns that asked to take
      // part shrink to 0.
      if (lastAlone) continue;
      width = 0;
    } else {
      // The rounding rest goes to the grid's last column if it takes part: 100 pixels over three
      // columns give 33, 33 and 34.
      width = space / count + (i == n - 1 ? space % count : 0);
    }
    // While loading, the width is stored directly, without going through SetColWidths.
    if (IsLoading()) geo.ColSizes.SetOwnSize(i, width);
    else SetColWidths(i, width);
  }
}

// Cells and pixels ---------------------------------------------------------

void TxGridGeometry::Span(bool IsCol, int Index, const TxGridLook& Look, int& StartPos, int& EndPos) const {
  const TAxisSizes& axis = Axis(IsCol);
  int start = axis.Offset(Index) + Look.Border;
  if (Index >= FixedCount(IsCol)) {
    // Scrolling cells are shifted so that the top-left cell starts at the end of the fixed ones.
    // With cells of 50, one fixed and top-left 3, cell 4 runs from 200 + 50 - 150 = 100 to 150.
    // Cells before the top-left one end at or before the fixed edge, which ScrollTo relies on.
    start += FixedSize(IsCol) - axis.Offset(TopLeftIndex(IsCol));
    if (Look.Smooth) start -= TopLeftOffset(IsCol);
  }
  StartPos = start;
  EndPos = start + axis.Size(Index);
}

void TxGridGeometry::ClientSpan(bool IsCol, bool Relative, int Index, const TxGridLook& Look, int& StartPos,
                                int& EndPos) const {
  // Without Relative the span is measured from the start of the grid, with neither scrolling nor
  // mirroring.
  if (!Relative) {
    const TAxisSizes& axis = Axis(IsCol);
    StartPos = axis.Offset(Index) + Look.Border;
    EndPos = StartPos + axis.Size(Index);
    return;
  }
  Span(IsCol, Index, Look, StartPos, EndPos);
  if (IsCol && Look.RightToLeft) {
    int size = EndPos - StartPos, mirrored = MirrorX(StartPos);
    // The end is exclusive, so the first pixel of the span mirrors to its last one. If a column 50
    // wide starts at a pixel that mirrors to 199, it covers 150 to 200.
    StartPos = mirrored - size + 1;
    EndPos = mirrored + 1;
  }
}

void TCustomXGrid::ColRowToOffset(bool IsCol, bool Relative, int Index, int& StartPos, int& EndPos) {
  impl_->Geo.ClientSpan(IsCol, Relative, Index, impl_->Look(UseRightToLeftAlignment()), StartPos, EndPos);
}

// The indexes are not checked here; CellRect runs checkIndex on both first.
TRect TCustomXGrid::ColRowToClientCellRect(int aCol, int aRow) {
  TRect r;
  ColRowToOffset(true, true, aCol, r.Left, r.Right);
  ColRowToOffset(false, true, aRow, r.Top, r.Bottom);
  return r;
}

TRect TCustomXGrid::CellRect(int aCol, int aRow) {
  checkIndex(true, aCol);
  checkIndex(false, aRow);
  return ColRowToClientCellRect(aCol, aRow);
}

// Physical offsets are client pixels; others count from the start of the grid. Rest is the
// distance into the cell that was hit. False means no cell was hit, yet with Outbound an offset
// past the end still reports the last cell, so callers that use Index alone accept such points.
bool TxGridGeometry::IndexAt(bool IsCol, bool Physical, int Offset, const TxGridLook& Look, bool Outbound, int& Index,
                             int& Rest) const {
  Index = -1;
  Rest = 0;
  // Mirroring applies to non-physical offsets too, which is why scrollBy mirrors its position
  // before the call.
  if (IsCol && Look.RightToLeft) Offset = MirrorX(Offset);
  Offset -= Look.Border;
  if (Offset < 0) return false;
  const TAxisSizes& axis = Axis(IsCol);
  int fixedSize = FixedSize(IsCol);
  if (Physical && Offset >= fixedSize) {
    // Rows are always hit where they are scrolled to; columns only with smooth scrolling.
    int scrolled = IsCol ? (Look.Smooth ? TLColOff : 0) : TLRowOff;
    // With cells of 50, one fixed and top-left 3, client pixel 70 becomes 70 - 50 + 150 = 170,
    // which is cell 3 with a rest of 20.
    Offset = Offset - fixedSize + axis.Offset(TopLeftIndex(IsCol)) + scrolled;
  }
  if (Offset >= axis.Total() || axis.Count() == 0) {
    Index = Outbound ? axis.Count() - 1 : -1;
    return false;
  }
  Index = axis.IndexAt(Offset);
  Rest = Offset - axis.Offset(Index);
  return true;
}

bool TCustomXGrid::OffsetToColRow(bool IsCol, bool Physical, int Offset, int& Index, int& Rest) {
  return impl_->Geo.IndexAt(IsCol, Physical, Offset, impl_->Look(UseRightToLeftAlignment()), AllowOutboundEvents,
                            Index, Rest);
}

void TCustomXGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) {
  int rest = 0;
  OffsetToColRow(true, true, X, ACol, rest);
  OffsetToColRow(false, true, Y, ARow, rest);
  // A miss on one axis makes both indexes -1, so callers never see half a cell.
  if (ACol < 0 || ARow < 0) ACol = ARow = -1;
}

TPoint TCustomXGrid::MouseToLogcell(TPoint Mouse) {
  TxGridGeometry& geo = impl_->Geo;
  TPoint cell;
  MouseToCell(Mouse.X, Mouse.Y, cell.X, cell.Y);
  TxGridZone zone = MouseToGridZone(Mouse.X, Mouse.Y);
  // Over the fixed cells the result is the cell just before the top-left one, not the fixed cell:
  // top-left column 5 gives 4. It never goes below the first scrolling cell.
  if (zone == xgzFixedRows || zone == xgzFixedCells) cell.X = std::max(geo.FixedCols, geo.TopLeft.X - 1);
  if (zone == xgzFixedCols || zone == xgzFixedCells) cell.Y = std::max(geo.FixedRows, geo.TopLeft.Y - 1);
  return cell;
}

TxGridZone TxGridGeometry::ZoneAt(int X, int Y, const TxGridLook& Look, bool Outbound) const {
  int x = Look.RightToLeft ? MirrorX(X) : X, b = Look.Border;
  bool dataCols = ColCount() > FixedCols, dataRows = RowCount() > FixedRows;
  // xgzFixedRows is the strip at the left, beside the data rows; xgzFixedCols is the one at the
  // top. A strip with no data cells next to it is invalid.
  if (x < b + FixedWidth) {
    if (Y < b + FixedHeight) return xgzFixedCells;
    if (dataRows) return xgzFixedRows;
  } else if (Y < b + FixedHeight) {
    if (dataCols) return xgzFixedCols;
  } else if (dataCols && dataRows) {
    if (Outbound) return xgzNormal;
    return x > GridWidth || Y > GridHeight ? xgzInvalid : xgzNormal;
  }
  return xgzInvalid;
}

TxGridZone TCustomXGrid::MouseToGridZone(int X, int Y) {
  return impl_->Geo.ZoneAt(X, Y, impl_->Look(UseRightToLeftAlignment()), AllowOutboundEvents);
}

TxGridZone TxGridGeometry::CellZone(int aCol, int aRow) const {
  if (aCol >= FixedCols) return aRow >= FixedRows ? xgzNormal : xgzFixedCols;
  return aRow >= FixedRows ? xgzFixedRows : xgzFixedCells;
}

TxGridZone TCustomXGrid::CellToGridZone(int aCol, int aRow) { return impl_->Geo.CellZone(aCol, aRow); }

int TxGridGeometry::VisibleRows() const {
  // The last visible row counts only when the whole grid fits: rows 1 to 8 give 7 in a grid taller
  // than the client area, and 8 otherwise.
  return VisibleGrid.Bottom - VisibleGrid.Top + (GridHeight <= ClientHeight ? 1 : 0);
}

int TCustomXGrid::VisibleRowCount() const { return impl_->Geo.VisibleRows(); }

int TxGridGeometry::VisibleCols() const {
  return VisibleGrid.Right - VisibleGrid.Left + (GridWidth <= ClientWidth ? 1 : 0);
}

int TCustomXGrid::VisibleColCount() const { return impl_->Geo.VisibleCols(); }

bool TxGridGeometry::IsVisible(int aCol, int aRow) const {
  return aCol >= VisibleGrid.Left && aCol <= VisibleGrid.Right && aRow >= VisibleGrid.Top &&
         aRow <= VisibleGrid.Bottom;
}

bool TCustomXGrid::IsCellVisible(int aCol, int aRow) { return impl_->Geo.IsVisible(aCol, aRow); }

bool TxGridGeometry::IsFixedVisible(int aCol, int aRow) const {
  bool visibleCol = aCol >= VisibleGrid.Left && aCol <= VisibleGrid.Right;
  bool visibleRow = aRow >= VisibleGrid.Top && aRow <= VisibleGrid.Bottom;
  // A fixed cell shows when it lies in the corner, or in line with a visible row or column.
  return (aCol >= 0 && aCol < FixedCols && ((aRow >= 0 && aRow < FixedRows) || visibleRow)) ||
         (aRow >= 0 && aRow < FixedRows && ((aCol >= 0 && aCol < FixedCols) || visibleCol));
}

bool TCustomXGrid::IsFixedCellVisible(int aCol, int aRow) { return impl_->Geo.IsFixedVisible(aCol, aRow); }

// The top-left cell --------------------------------------------------------

TPoint TxGridGeometry::ClampTopLeft(int aCol, int aRow) const {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. With two columns, both fixed, the result is 2.
  return {std::clamp(aCol, FixedCols, std::max(FixedCols, ColCount() - 1)),
          std::clamp(aRow, FixedRows, std::max(FixedRows, RowCount() - 1))};
}

void TCustomXGrid::SetTopLeft(int aCol, int aRow) {
  TxGridGeometry& geo = impl_->Geo;
  TPoint tl = geo.ClampTopLeft(aCol, aRow);
  // An unchanged cell returns without any repaint, so a caller that altered only the smooth
  // offsets must refresh by itself, as scrollBy does.
  if (tl.X == geo.TopLeft.X && tl.Y == geo.TopLeft.Y) return;
  TPoint moved{tl.X - geo.TopLeft.X, tl.Y - geo.TopLeft.Y};
  geo.TopLeft = tl;
  TopLeftChanged();
  VisualChange();
  // With this option the distance scrolled is passed on as the distance to move the selected cell.
  if (impl_->Options.Contains(xgoScrollKeepVisible)) MoveNextSelectable(true, moved.X, moved.Y);
}

// Moves the top-left cell one step at a time on both axes until the target lies in the scrolling
// area. With a client width of 200, columns of 50, one fixed, and top-left 1, column 6 starts at
// 300, 250 and 200 before it fits at 150, so the top-left becomes 4.
bool TxGridGeometry::ScrollTo(int aCol, int aRow, const TxGridLook& Look, bool PartCells) {
  TPoint old = TopLeft;
  int border = Look.Border;
  auto inside = [this](TPoint p) { return p.X >= 0 && p.X < ColCount() && p.Y >= 0 && p.Y < RowCount(); };
  while (inside(TopLeft)) {
    int left = 0, right = 0, top = 0, bottom = 0;
    Span(true, aCol, Look, left, right);
    Span(false, aRow, Look, top, bottom);
    int dx = 0, dy = 0;
    if (right <= border + FixedWidth) dx = -1;
    else if (left >= border + ClientWidth) dx = 1;
    else if (PartCells && left > border + FixedWidth && right > border + ClientWidth) {
      dx = 1;
      TLColOff = 0;
    }
    if (bottom <= border + FixedHeight) dy = -1;
    else if (top >= border + ClientHeight) dy = 1;
    else if (PartCells && top > border + FixedHeight && bottom > border + ClientHeight) {
      dy = 1;
      TLRowOff = 0;
    }
    TPoint next{TopLeft.X + dx, TopLeft.Y + dy};
    // The loop ends when nothing needs to move, when the target itself is top-left, or when the
    // next step would leave the grid.
    if ((dx == 0 && dy == 0) || (TopLeft.X == aCol && TopLeft.Y == aRow) || !inside(next)) break;
    TopLeft = next;
  }
  if (TopLeft.X == old.X && TopLeft.Y == old.Y) return false;
  // An offset belongs to the cell it was set for, so it is dropped on an axis that moved.
  if (TopLeft.X != old.X) TLColOff = 0;
  if (TopLeft.Y != old.Y) TLRowOff = 0;
  return true;
}

bool TCustomXGrid::ScrollToCell(int aCol, int aRow, bool ResetOffsets) {
  TxGridLook look = impl_->Look(UseRightToLeftAlignment());
  if (!impl_->Geo.ScrollTo(aCol, aRow, look, !impl_->Options.Contains(xgoDontScrollPartCell))) {
    // The cell was already in view. False is returned even if offsets are reset here, since the
    // top-left cell did not change.
    if (!look.Smooth || ResetOffsets) resetOffset(true, true);
    return false;
  }
  TopLeftChanged();
  VisualChange();
  return true;
}

bool TxGridGeometry::ResetOffsets(bool Horz, bool Vert) {
  bool changed = (Horz && TLColOff != 0) || (Vert && TLRowOff != 0);
  if (Horz) TLColOff = 0;
  if (Vert) TLRowOff = 0;
  return changed;
}

void TCustomXGrid::resetOffset(bool Horz, bool Vert) {
  if (!impl_->Geo.ResetOffsets(Horz, Vert)) return;
  // The visible range depends on the offsets, so it is worked out again before the repaint.
  cacheVisibleGrid();
  Invalidate();
}

bool TxGridGeometry::KeepShownCount() {
  int visCols = ValidCols ? VisibleGrid.Right - VisibleGrid.Left + 1 : 0;
  int visRows = ValidRows ? VisibleGrid.Bottom - VisibleGrid.Top + 1 : 0;
  TPoint tl = TopLeft;
  // Keeps the view as full as it was when the counts shrink. With 10 rows shown from row 15 and
  // only 20 left, 25 > 20 moves the top to row 10. The shown counts come from the last
  // CacheVisible call.
  if (tl.X + visCols > ColCount()) tl.X = std::max(FixedCols, ColCount() - visCols);
  if (tl.Y + visRows > RowCount()) tl.Y = std::max(FixedRows, RowCount() - visRows);
  if (tl.X == TopLeft.X && tl.Y == TopLeft.Y) return false;
  TopLeft = tl;
  return true;
}

bool TxGridGeometry::PullBackTo(int aCol, int aRow) {
  TPoint tl = TopLeft;
  // Space left after the cells from the top-left to the target. With 150 pixels and cells of 50,
  // top-left 4 and target 5 leave 50, so the top-left steps back to 3; then nothing is left and it
  // stops.
  auto spaceLeft = [](const TAxisSizes& axis, int from, int to, int space) {
    return space - (axis.Offset(to + 1) - axis.Offset(from));
  };
  while (tl.X > FixedCols && spaceLeft(ColGeometry, tl.X, aCol, ScrollWidth) >= ColGeometry.Size(tl.X - 1)) --tl.X;
  while (tl.Y > FixedRows && spaceLeft(RowSizes, tl.Y, aRow, ScrollHeight) >= RowSizes.Size(tl.Y - 1)) --tl.Y;
  if (tl.X == TopLeft.X && tl.Y == TopLeft.Y) return false;
  TopLeft = tl;
  return true;
}

bool TCustomXGrid::pullBackTopLeft(int aCol, int aRow) {
  if (!impl_->Geo.PullBackTo(aCol, aRow)) return false;
  TopLeftChanged();
  VisualChange();
  return true;
}

// Free space at the right or bottom after a resize takes in the cells before
// the top-left one.
bool TxGridGeometry::PullBackInto(int Width, int Height) {
  TPoint tl = TopLeft;
  if (tl.X >= 0 && tl.Y >= 0) {
    // The free space runs from the right end of the last column to the new width. With one fixed
    // column in seven of 50, and top-left 3, the columns end at 50 + 350 - 150 = 250, so a width
    // of 400 leaves 150.
    int space = Width - (FixedWidth + GridWidth - ColGeometry.Offset(tl.X) - TLColOff);
    while (space > 0 && tl.X > FixedCols) {
      int w = ColGeometry.Size(tl.X - 1);
      // A column whose width, less the offset, reaches the free space stays out, so the loop ends.
      if (w - TLColOff >= space) break;
      --tl.X;
      space -= w;
    }
    space = Height - (FixedHeight + GridHeight - RowSizes.Offset(tl.Y) - TLRowOff);
    while (space > 0 && tl.Y > FixedRows) {
      int h = RowSizes.Size(tl.Y - 1);
      if (h - TLRowOff >= space) break;
      --tl.Y;
      space -= h;
    }
  }
  if (tl.X == TopLeft.X && tl.Y == TopLeft.Y) return false;
  TopLeft = tl;
  // Both offsets go, even if only one axis moved.
  TLColOff = TLRowOff = 0;
  return true;
}

void TCustomXGrid::resizePullBack() {
  // PullBackInto works on the cached totals, so they must be renewed first.
  updateCachedSizes();
  if (impl_->Geo.PullBackInto(ClientWidth(), ClientHeight())) TopLeftChanged();
  VisualChange();
}

// Scroll bars --------------------------------------------------------------

TRect TCustomXGrid::ClientArea() {
  TRect r = TCustomControl::ClientArea();
  if (HasNativeBorder()) r = ThemeServices().ContentRect({TThemedPart::Frame, tstNormal}, r);
  constexpr int bar = WindowScrollBarSize + WindowScrollBarSpacing;
  // The vertical bar, index 1, takes from the width and the horizontal one, index 0, from the
  // height; neither can make the rectangle negative.
  if (impl_->Geo.BarVisible[1]) r.Right = std::max(r.Left, r.Right - bar);
  if (impl_->Geo.BarVisible[0]) r.Bottom = std::max(r.Top, r.Bottom - bar);
  return r;
}

bool TCustomXGrid::ScrollBarAutomatic(TScrollBarKind Which) {
  TxGridGeometry& geo = impl_->Geo;
  if (Which == sbHorizontal) return geo.ScrollBars == ssAutoHorizontal || geo.ScrollBars == ssAutoBoth;
  return geo.ScrollBars == ssAutoVertical || geo.ScrollBars == ssAutoBoth;
}

void TCustomXGrid::CalcScrollBarsVisibility(bool& HsbVisible, bool& VsbVisible) {
  TxGridGeometry& geo = impl_->Geo;
  constexpr int bar = WindowScrollBarSize + WindowScrollBarSpacing;
  // Adds back the room of the bars now shown, to decide from the area as it would be without them.
  int width = geo.ClientWidth + (geo.BarVisible[1] ? bar : 0),
      height = geo.ClientHeight + (geo.BarVisible[0] ? bar : 0);
  bool autoH = ScrollBarAutomatic(sbHorizontal), autoV = ScrollBarAutomatic(sbVertical);
  HsbVisible = geo.ScrollBars == ssHorizontal || geo.ScrollBars == ssBoth || (autoH && geo.GridWidth > width);
  VsbVisible = geo.ScrollBars == ssVertical || geo.ScrollBars == ssBoth || (autoV && geo.GridHeight > height);
  // One bar can make the other necessary: if a bar takes 10 pixels, a grid 95 high fits an area of
  // 100 but not the 90 left above a horizontal bar.
  if (autoH && !HsbVisible && VsbVisible && geo.GridWidth > width - bar) HsbVisible = true;
  if (autoV && !VsbVisible && HsbVisible && geo.GridHeight > height - bar) VsbVisible = true;
  if (autoH && geo.AutoFillColumns) HsbVisible = false;
  // The client size is updated as well, and updateScrollBars builds its ranges on it.
  geo.ClientHeight = HsbVisible ? height - bar : height;
  geo.ClientWidth = VsbVisible ? width - bar : width;
}

void TCustomXGrid::CalcScrollBarsRanges(bool, bool, int& HsbRange, int& VsbRange, int& HsbPage, int& VsbPage,
                                        int& HsbPos, int& VsbPos) {
  TxGridGeometry& geo = impl_->Geo;
  int border = BorderWidthOfGrid();
  bool smooth = impl_->Options.Contains(xgoSmoothScroll);
  // Without smooth scrolling the range is chosen so that range less page gives the position of the
  // last top-left cell. With that cell at 500, 50 fixed and a client width of 200, the range is
  // 650 and the furthest position 450, the same limit as in ScrollTarget.
  HsbRange = smooth ? geo.GridWidth - border
                    : geo.ColGeometry.Offset(geo.MaxTopLeft.X) + geo.ClientWidth - geo.FixedWidth;
  VsbRange = smooth ? geo.GridHeight - border
                    : geo.RowSizes.Offset(geo.MaxTopLeft.Y) + geo.ClientHeight - geo.FixedHeight;
  // Position 0 means the first scrolling cell stands right after the fixed ones.
  HsbPos = geo.ColGeometry.Offset(geo.TopLeft.X) + geo.TLColOff - geo.FixedWidth;
  VsbPos = geo.RowSizes.Offset(geo.TopLeft.Y) + geo.TLRowOff - geo.FixedHeight;
  HsbPage = geo.ClientWidth;
  VsbPage = geo.ClientHeight;
}

void TCustomXGrid::updateScrollBars() {
  TxGridGeometry& geo = impl_->Geo;
  bool h = false, v = false;
  CalcScrollBarsVisibility(h, v);
  // The bars take their room from the client area the ranges are made for.
  geo.ScrollWidth = geo.ClientWidth - geo.FixedWidth;
  geo.ScrollHeight = geo.ClientHeight - geo.FixedHeight;
  geo.MaxTopLeft = geo.CalcMaxTopLeft();
  int hRange = 0, vRange = 0, hPage = 0, vPage = 0, hPos = 0, vPos = 0;
  CalcScrollBarsRanges(h, v, hRange, vRange, hPage, vPage, hPos, vPos);
  // The old state is kept to tell whether a bar appeared or went, which changes how many cells are
  // visible.
  bool wasH = geo.BarVisible[0], wasV = geo.BarVisible[1];
  UpdateVertScrollBar(v, vRange, vPage, vPos);
  UpdateHorzScrollBar(h, hRange, hPage, hPos);
  if (wasH != geo.BarVisible[0] || wasV != geo.BarVisible[1]) cacheVisibleGrid();
}

void TCustomXGrid::UpdateHorzScrollBar(bool aVisible, int aRange, int aPage, int aPos) {
  TScrollBarInfo info{aVisible, aRange, aPage, std::max(0, aPos), DefaultColWidth(), false, true};
  // A mirrored bar counts from the other end: range 650, page 200 and position 100 give 350.
  if (UseRightToLeftAlignment()) info.Position = std::max(0, aRange - aPage - aPos);
  scrollBarShow(sbHorizontal, info);
}

void TCustomXGrid::UpdateVertScrollBar(bool aVisible, int aRange, int aPage, int aPos) {
  scrollBarShow(sbVertical,
                TScrollBarInfo{aVisible, aRange, aPage, std::max(0, aPos), DefaultRowHeight(), false, true});
}

void TCustomXGrid::scrollBarShow(TScrollBarKind Kind, const TScrollBarInfo& Info) {
  TxGridGeometry& geo = impl_->Geo;
  int k = Kind == sbHorizontal ? 0 : 1;
  TScrollBarInfo info = Info;
  info.Tracking = impl_->Options.Contains(xgoThumbTracking);
  // While painting the thumb stays where the user put it.
  if (impl_->GridFlags.Contains(gfxPainting)) info.Position = geo.BarInfo[k].Position;
  bool visibilityChanged = geo.BarVisible[k] != info.Visible;
  // The state is stored even without a window handle, because ClientArea and the position
  // calculations read it.
  geo.BarInfo[k] = info;
  geo.BarVisible[k] = info.Visible;
  if (!HandleAllocated()) return;
  handle_->SetScrollBar(Kind, info);
  // This follows the update of BarVisible, from which ClientArea works out the new size.
  if (visibilityChanged) ClientAreaChanged();
}

void TCustomXGrid::WidgetControlScrollCode(TScrollBarKind Kind, TScrollCode Code, int& Position) {
  if (ComponentState().Contains(csDesigning)) return;
  scrollBy(Kind == sbHorizontal, Code, Position);
}

// Turns a scroll code into a pixel position in which 0 shows the first scrolling cell. An empty
// result means there is nothing to do.
std::optional<int> TxGridGeometry::ScrollTarget(bool IsCol, TScrollCode Code, int ThumbPos, bool Smooth,
                                                bool Tracking) const {
  const TAxisSizes& axis = Axis(IsCol);
  int fixedSize = FixedSize(IsCol), fixedCount = FixedCount(IsCol);
  int topLeft = TopLeftIndex(IsCol);
  int maxPos = axis.Offset(IsCol ? MaxTopLeft.X : MaxTopLeft.Y) - fixedSize;
  int cur = axis.Offset(topLeft) + TopLeftOffset(IsCol) - fixedSize;
  int target = cur;
  switch (Code) {
    case scLineUp: {
      int i = topLeft - 1;
      while (i >= fixedCount && axis.Size(i) == 0) --i;
      // Cells of size 0 are skipped, since stepping over one would move nothing. With rows of 20,
      // one fixed and top-left 5, the position goes from 80 to 60.
      if (i >= fixedCount) target = cur - axis.Size(i);
      break;
    }
    case scLineDown: {
      int i = topLeft;
      while (i < axis.Count() && axis.Size(i) == 0) ++i;
      if (i < axis.Count()) target = cur + axis.Size(i);
      break;
    }
    case scPageUp: target = cur - (IsCol ? ClientWidth : ClientHeight); break;
    case scPageDown: target = cur + (IsCol ? ClientWidth : ClientHeight); break;
    case scTrack:
      if (!Tracking) return std::nullopt;
      target = ThumbPos;
      break;
    case scPosition: target = ThumbPos; break;
    case scTop: target = 0; break;
    case scBottom:
      // Without smooth scrolling the end lies one pixel into the last top-left cell.
      if (!Smooth) ++maxPos;
      target = maxPos;
      break;
    case scEndScroll: return std::nullopt;
  }
  // When there are no scrolling cells maxPos can be negative, so the upper bound is raised to 0.
  return std::clamp(target, 0, std::max(0, maxPos));
}

void TCustomXGrid::scrollBy(bool IsCol, TScrollCode Code, int& ThumbPos) {
  TxGridGeometry& geo = impl_->Geo;
  if (!geo.ValidGrid || !HandleAllocated()) return;
  TScrollBarInfo& info = geo.BarInfo[IsCol ? 0 : 1];
  TxGridLook look = impl_->Look(IsCol && UseRightToLeftAlignment());
  if (look.RightToLeft) {
    // A mirrored bar reports from the other end, so position and direction are turned round before
    // the target is worked out.
    ThumbPos = info.Range - info.Page - ThumbPos;
    if (Code == scLineUp || Code == scLineDown) Code = Code == scLineUp ? scLineDown : scLineUp;
    else if (Code == scPageUp || Code == scPageDown) Code = Code == scPageUp ? scPageDown : scPageUp;
  }
  std::optional<int> target =
      geo.ScrollTarget(IsCol, Code, ThumbPos, look.Smooth, impl_->Options.Contains(xgoThumbTracking));
  if (!target) return;
  // IndexAt expects an offset from the start of the grid with the border, and mirrors it itself.
  // With rows of 20, one fixed and no border, target 100 becomes 120, which is row 6 with rest 0.
  int position = *target + geo.FixedSize(IsCol) + look.Border;
  if (look.RightToLeft) position = geo.MirrorX(position);
  int index = -1, rest = 0;
  geo.IndexAt(IsCol, false, position, look, AllowOutboundEvents, index, rest);
  TPoint old = geo.TopLeft;
  if (index >= 0) {
    if (IsCol) {
      // The offset is set before SetTopLeft, whose refresh may already use it. Columns keep the
      // rest even without smooth scrolling; drawing positions ignore it then, but the bar's
      // position counts it.
      geo.TLColOff = rest;
      SetTopLeft(index, geo.TopLeft.Y);
    } else {
      geo.TLRowOff = look.Smooth ? rest : 0;
      SetTopLeft(geo.TopLeft.X, index);
    }
  }
  // Only the offset may have changed, in which case SetTopLeft returned early and the refresh has
  // to happen here.
  if (geo.TopLeft.X == old.X && geo.TopLeft.Y == old.Y && look.Smooth) {
    cacheVisibleGrid();
    if (!Painting()) Invalidate();
  }
  // The target goes back into the bar's own direction and, through ThumbPos, to the caller.
  info.Position = look.RightToLeft ? std::max(0, info.Range - info.Page - *target) : *target;
  ThumbPos = info.Position;
  if (impl_->Edit.Mode) EditorPos();
}

// Repaint requests ---------------------------------------------------------

// Only the changed cells are painted again, not the whole window.
void TCustomXGrid::invalidateClientRect(const TRect& R) {
  // Nothing is requested during an update or before the window exists.
  if (impl_->UpdateCount == 0 && HandleAllocated()) handle_->InvalidateRect(R);
}

void TCustomXGrid::InvalidateCell(int aCol, int aRow, bool) {
  if (!HandleAllocated()) return;
  // A cell scrolled out of view needs no repaint; fixed cells have their own test because
  // VisibleGrid covers only scrolling ones.
  if (!IsCellVisible(aCol, aRow) && !IsFixedCellVisible(aCol, aRow)) return;
  invalidateClientRect(ColRowToClientCellRect(aCol, aRow));
}

void TCustomXGrid::InvalidateRow(int aRow) {
  TxGridGeometry& geo = impl_->Geo;
  if (!HandleAllocated() || aRow < 0) return;
  int top = 0, bottom = 0;
  ColRowToOffset(false, true, aRow, top, bottom);
  // The strip reaches from the side where columns begin to the end of the last visible column, so
  // mirrored grids measure it from the right.
  invalidateClientRect(UseRightToLeftAlignment()
                           ? Rect(geo.ClientRect.Right - geo.MaxClientXY.X, top, geo.ClientRect.Right, bottom)
                           : Rect(0, top, geo.MaxClientXY.X, bottom));
}

void TCustomXGrid::InvalidateRange(const TRect& aRange) {
  // An empty or reversed range asks for nothing.
  if (!HandleAllocated() || aRange.Right < aRange.Left || aRange.Bottom < aRange.Top) return;
  TRect first = ColRowToClientCellRect(aRange.Left, aRange.Top),
        last = ColRowToClientCellRect(aRange.Right, aRange.Bottom);
  // Mirrored columns run right to left: the corners' union covers the range either way.
  invalidateClientRect(
      Rect(std::min(first.Left, last.Left), first.Top, std::max(first.Right, last.Right), last.Bottom));
}

// Accessors ----------------------------------------------------------------

int TCustomXGrid::LeftCol() const { return impl_->Geo.TopLeft.X; }

// Goes through SetTopLeft, so the value is clamped to the scrolling columns and the other axis
// stays where it is.
void TCustomXGrid::SetLeftCol(int v) { SetTopLeft(v, impl_->Geo.TopLeft.Y); }

int TCustomXGrid::TopRow() const { return impl_->Geo.TopLeft.Y; }

void TCustomXGrid::SetTopRow(int v) { SetTopLeft(impl_->Geo.TopLeft.X, v); }

bool TCustomXGrid::AutoFillColumns() const { return impl_->Geo.AutoFillColumns; }

TScrollStyle TCustomXGrid::Scrollbars() const { return impl_->Geo.ScrollBars; }

int TCustomXGrid::GCache_TLColOff() const { return impl_->Geo.TLColOff; }

int TCustomXGrid::GCache_TLRowOff() const { return impl_->Geo.TLRowOff; }

TPoint TCustomXGrid::GCache_MaxTopLeft() const { return impl_->Geo.MaxTopLeft; }

TPoint TCustomXGrid::GCache_MaxClientXY() const { return impl_->Geo.MaxClientXY; }

TRect TCustomXGrid::GCache_VisibleGrid() const { return impl_->Geo.VisibleGrid; }

TRect TCustomXGrid::GCache_FullVisibleGrid() const { return impl_->Geo.FullVisibleGrid; }

int TCustomXGrid::GridWidth() const { return impl_->Geo.GridWidth; }

int TCustomXGrid::GridHeight() const { return impl_->Geo.GridHeight; }

// Column objects count from here: object 0 belongs to the first grid column after the fixed ones.
int TCustomXGrid::FirstGridColumn() { return impl_->Geo.FixedCols; }

const TScrollBarInfo& TCustomXGrid::ScrollBarInfo(TScrollBarKind Kind) const {
  // Uses the same indexes as BarVisible, 0 for horizontal and 1 for vertical.
  return impl_->Geo.BarInfo[Kind == sbHorizontal ? 0 : 1];
}
