// The grid's geometry: effective sizes and offsets, the visible ranges, mapping
// between cells and pixels, right-to-left mirroring, the top-left cell with its
// smooth-scroll offsets, the scroll bars with their scroll codes, stretching of
// columns and repaint requests. Offsets come from searches over the sizes, so
// nothing here walks more than the visible cells.
#include <algorithm>

#include "controls/xgrids.h"
#include "controls/xgrids_impl.h"
#include "platform/gui/theme_services.h"
#include "platform/rtl/scoped_value.h"

// The cache ----------------------------------------------------------------

void TCustomXGrid::updateCachedSizes() {
  TxGridGeometry& geo = impl_->Geo;
  if (geo.AutoFillColumns) autoFillColumnsNow();
  geo.ColGeometry = geo.ColSizes;
  if (ColumnsEnabled()) {
    // Column objects decide the widths of their grid columns.
    int first = FirstGridColumn();
    for (int i = first; i < geo.ColCount(); ++i) geo.ColGeometry.SetOwnSize(i, -1);
    for (int k = 0; k < Columns()->Count(); ++k)
      if (first + k < geo.ColCount()) geo.ColGeometry.SetOwnSize(first + k, Columns()->Items(k)->Width());
  }
  geo.GridWidth = geo.ColGeometry.Total();
  geo.FixedWidth = geo.ColGeometry.Offset(geo.FixedCols);
  geo.GridHeight = geo.RowSizes.Total();
  geo.FixedHeight = geo.RowSizes.Offset(geo.FixedRows);
  geo.ClientRect = ClientRect();
  geo.ClientWidth = geo.ClientRect.Width();
  geo.ClientHeight = geo.ClientRect.Height();
  geo.ScrollWidth = geo.ClientWidth - geo.FixedWidth;
  geo.ScrollHeight = geo.ClientHeight - geo.FixedHeight;
  geo.MaxTopLeft = geo.CalcMaxTopLeft();
}

namespace {
// The first cell from Fixed on from which the cells to the end fit into Space;
// the last cell when not even it fits.
int firstFittingFrom(const TAxisSizes& axis, int Fixed, int Space) {
  int last = axis.Count() - 1;
  if (last < Fixed || axis.Total() - axis.Offset(last) > Space) return last;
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

void TCustomXGrid::cacheVisibleGrid() {
  TxGridGeometry& geo = impl_->Geo;
  bool smooth = impl_->Options.Contains(xgoSmoothScroll);
  if (geo.TopLeft.X < 0 || geo.TopLeft.Y < 0 || IsLoading()) {
    geo.VisibleGrid = geo.FullVisibleGrid = Rect(0, 0, -1, -1);
    geo.MaxClientXY = {0, 0};
    geo.ValidCols = geo.ValidRows = geo.ValidGrid = false;
    return;
  }
  TRect v = Rect(geo.TopLeft.X, geo.TopLeft.Y, 0, 0);
  // Fixed cells that fill the whole client area leave no scrolling cell shown.
  if (geo.ColCount() > geo.FixedCols && geo.FixedWidth < geo.ClientWidth) {
    int x = geo.FixedWidth + geo.ColGeometry.Size(v.Left) - (smooth ? geo.TLColOff : 0);
    v.Right = v.Left;
    while (v.Right < geo.ColCount() - 1 && x < geo.ClientWidth) x += geo.ColGeometry.Size(++v.Right);
    geo.MaxClientXY.X = x;
  } else {
    geo.MaxClientXY.X = geo.FixedWidth;
    v.Right = v.Left - 1;
  }
  if (geo.RowCount() > geo.FixedRows && geo.FixedHeight < geo.ClientHeight) {
    int y = geo.FixedHeight + geo.RowSizes.Size(v.Top) - (smooth ? geo.TLRowOff : 0);
    v.Bottom = v.Top;
    while (v.Bottom < geo.RowCount() - 1 && y < geo.ClientHeight) y += geo.RowSizes.Size(++v.Bottom);
    geo.MaxClientXY.Y = y;
  } else {
    geo.MaxClientXY.Y = geo.FixedHeight;
    v.Bottom = v.Top - 1;
  }
  geo.VisibleGrid = v;
  geo.ValidCols = v.Left >= 0 && v.Left <= v.Right && geo.ColCount() > 0 && geo.RowCount() > 0;
  geo.ValidRows = v.Top >= 0 && v.Top <= v.Bottom && geo.ColCount() > 0 && geo.RowCount() > 0;
  geo.ValidGrid = geo.ValidCols && geo.ValidRows;
  geo.FullVisibleGrid = v;
  if (!geo.ValidGrid) return;
  TRect& f = geo.FullVisibleGrid;
  if (smooth && geo.TLColOff > 0) f.Left = std::min(f.Left + 1, f.Right);
  if (smooth && geo.TLRowOff > 0) f.Top = std::min(f.Top + 1, f.Bottom);
  int border = BorderWidthOfGrid();
  int start = 0, end = 0;
  relativeSpan(true, f.Right, start, end);
  if (end > geo.ClientWidth + border) f.Right = std::max(f.Left, f.Right - 1);
  relativeSpan(false, f.Bottom, start, end);
  if (end > geo.ClientHeight + border) f.Bottom = std::max(f.Top, f.Bottom - 1);
}

// Column stretching --------------------------------------------------------

void TCustomXGrid::GetAutoFillColumnInfo(int Index, int& aMin, int& aMax, int& aPriority) {
  if (Index < impl_->Geo.FixedCols) {
    aPriority = 0;
    return;
  }
  if (TxGridColumn* c = ColumnFromGridColumn(Index)) {
    aMin = c->MinSize();
    aMax = c->MaxSize();
    aPriority = c->SizePriority();
    return;
  }
  aPriority = 1;
}

void TCustomXGrid::autoFillColumnsNow() {
  TxGridGeometry& geo = impl_->Geo;
  int n = geo.ColCount();
  if (geo.InAutoFill || n == 0) return;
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
    if (priority < 1) fixedSum += effectiveColWidth(i);
    else {
      takesPart[std::size_t(i)] = true;
      ++count;
    }
  }
  bool lastAlone = count == 0;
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
      if (lastAlone) continue;
      width = 0;
    } else {
      width = space / count + (i == n - 1 ? space % count : 0);
    }
    if (IsLoading()) geo.ColSizes.SetOwnSize(i, width);
    else SetColWidths(i, width);
  }
}

// Cells and pixels ---------------------------------------------------------

void TCustomXGrid::relativeSpan(bool IsCol, int Index, int& StartPos, int& EndPos) {
  TxGridGeometry& geo = impl_->Geo;
  const TAxisSizes& axis = geo.Axis(IsCol);
  int start = axis.Offset(Index) + BorderWidthOfGrid();
  if (Index >= geo.FixedCount(IsCol)) {
    start += geo.FixedSize(IsCol) - axis.Offset(geo.TopLeftIndex(IsCol));
    if (impl_->Options.Contains(xgoSmoothScroll)) start -= IsCol ? geo.TLColOff : geo.TLRowOff;
  }
  StartPos = start;
  EndPos = start + axis.Size(Index);
}

void TCustomXGrid::ColRowToOffset(bool IsCol, bool Relative, int Index, int& StartPos, int& EndPos) {
  TxGridGeometry& geo = impl_->Geo;
  if (!Relative) {
    const TAxisSizes& axis = geo.Axis(IsCol);
    StartPos = axis.Offset(Index) + BorderWidthOfGrid();
    EndPos = StartPos + axis.Size(Index);
    return;
  }
  relativeSpan(IsCol, Index, StartPos, EndPos);
  if (IsCol && UseRightToLeftAlignment()) {
    int size = EndPos - StartPos, mirrored = geo.MirrorX(StartPos);
    StartPos = mirrored - size + 1;
    EndPos = mirrored + 1;
  }
}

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

bool TCustomXGrid::OffsetToColRow(bool IsCol, bool Physical, int Offset, int& Index, int& Rest) {
  TxGridGeometry& geo = impl_->Geo;
  Index = -1;
  Rest = 0;
  if (IsCol && UseRightToLeftAlignment()) Offset = geo.MirrorX(Offset);
  Offset -= BorderWidthOfGrid();
  if (Offset < 0) return false;
  const TAxisSizes& axis = geo.Axis(IsCol);
  int fixedSize = geo.FixedSize(IsCol);
  if (Physical && Offset >= fixedSize) {
    int topLeft = geo.TopLeftIndex(IsCol);
    int scrolled = IsCol ? (impl_->Options.Contains(xgoSmoothScroll) ? geo.TLColOff : 0) : geo.TLRowOff;
    Offset = Offset - fixedSize + axis.Offset(topLeft) + scrolled;
  }
  if (Offset >= axis.Total() || axis.Count() == 0) {
    Index = AllowOutboundEvents ? axis.Count() - 1 : -1;
    return false;
  }
  Index = axis.IndexAt(Offset);
  Rest = Offset - axis.Offset(Index);
  return true;
}

void TCustomXGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) {
  int rest = 0;
  OffsetToColRow(true, true, X, ACol, rest);
  OffsetToColRow(false, true, Y, ARow, rest);
  if (ACol < 0 || ARow < 0) ACol = ARow = -1;
}

TPoint TCustomXGrid::MouseToLogcell(TPoint Mouse) {
  TxGridGeometry& geo = impl_->Geo;
  TPoint cell;
  MouseToCell(Mouse.X, Mouse.Y, cell.X, cell.Y);
  TxGridZone zone = MouseToGridZone(Mouse.X, Mouse.Y);
  if (zone == xgzFixedRows || zone == xgzFixedCells) cell.X = std::max(geo.FixedCols, geo.TopLeft.X - 1);
  if (zone == xgzFixedCols || zone == xgzFixedCells) cell.Y = std::max(geo.FixedRows, geo.TopLeft.Y - 1);
  return cell;
}

TxGridZone TCustomXGrid::MouseToGridZone(int X, int Y) {
  TxGridGeometry& geo = impl_->Geo;
  int x = UseRightToLeftAlignment() ? geo.MirrorX(X) : X, b = BorderWidthOfGrid();
  bool dataCols = geo.ColCount() > geo.FixedCols, dataRows = geo.RowCount() > geo.FixedRows;
  if (x < b + geo.FixedWidth) {
    if (Y < b + geo.FixedHeight) return xgzFixedCells;
    if (dataRows) return xgzFixedRows;
  } else if (Y < b + geo.FixedHeight) {
    if (dataCols) return xgzFixedCols;
  } else if (dataCols && dataRows) {
    if (AllowOutboundEvents) return xgzNormal;
    return x > geo.GridWidth || Y > geo.GridHeight ? xgzInvalid : xgzNormal;
  }
  return xgzInvalid;
}

TxGridZone TCustomXGrid::CellToGridZone(int aCol, int aRow) {
  TxGridGeometry& geo = impl_->Geo;
  if (aCol >= geo.FixedCols) return aRow >= geo.FixedRows ? xgzNormal : xgzFixedCols;
  return aRow >= geo.FixedRows ? xgzFixedRows : xgzFixedCells;
}

int TCustomXGrid::VisibleRowCount() const {
  TxGridGeometry& geo = impl_->Geo;
  return geo.VisibleGrid.Bottom - geo.VisibleGrid.Top + (geo.GridHeight <= geo.ClientHeight ? 1 : 0);
}

int TCustomXGrid::VisibleColCount() const {
  TxGridGeometry& geo = impl_->Geo;
  return geo.VisibleGrid.Right - geo.VisibleGrid.Left + (geo.GridWidth <= geo.ClientWidth ? 1 : 0);
}

bool TCustomXGrid::IsCellVisible(int aCol, int aRow) {
  TxGridGeometry& geo = impl_->Geo;
  return aCol >= geo.VisibleGrid.Left && aCol <= geo.VisibleGrid.Right && aRow >= geo.VisibleGrid.Top &&
         aRow <= geo.VisibleGrid.Bottom;
}

bool TCustomXGrid::IsFixedCellVisible(int aCol, int aRow) {
  TxGridGeometry& geo = impl_->Geo;
  bool visibleCol = aCol >= geo.VisibleGrid.Left && aCol <= geo.VisibleGrid.Right;
  bool visibleRow = aRow >= geo.VisibleGrid.Top && aRow <= geo.VisibleGrid.Bottom;
  return (aCol >= 0 && aCol < geo.FixedCols && ((aRow >= 0 && aRow < geo.FixedRows) || visibleRow)) ||
         (aRow >= 0 && aRow < geo.FixedRows && ((aCol >= 0 && aCol < geo.FixedCols) || visibleCol));
}

// The top-left cell --------------------------------------------------------

void TCustomXGrid::SetTopLeft(int aCol, int aRow) {
  TxGridGeometry& geo = impl_->Geo;
  TPoint tl{std::clamp(aCol, geo.FixedCols, std::max(geo.FixedCols, geo.ColCount() - 1)),
            std::clamp(aRow, geo.FixedRows, std::max(geo.FixedRows, geo.RowCount() - 1))};
  if (tl.X == geo.TopLeft.X && tl.Y == geo.TopLeft.Y) return;
  TPoint moved{tl.X - geo.TopLeft.X, tl.Y - geo.TopLeft.Y};
  geo.TopLeft = tl;
  TopLeftChanged();
  VisualChange();
  if (impl_->Options.Contains(xgoScrollKeepVisible)) MoveNextSelectable(true, moved.X, moved.Y);
}

bool TCustomXGrid::ScrollToCell(int aCol, int aRow, bool ResetOffsets) {
  TxGridGeometry& geo = impl_->Geo;
  TPoint old = geo.TopLeft;
  int border = BorderWidthOfGrid();
  bool partCells = !impl_->Options.Contains(xgoDontScrollPartCell);
  auto inside = [&geo](TPoint p) { return p.X >= 0 && p.X < geo.ColCount() && p.Y >= 0 && p.Y < geo.RowCount(); };
  while (inside(geo.TopLeft)) {
    int left = 0, right = 0, top = 0, bottom = 0;
    relativeSpan(true, aCol, left, right);
    relativeSpan(false, aRow, top, bottom);
    int dx = 0, dy = 0;
    if (right <= border + geo.FixedWidth) dx = -1;
    else if (left >= border + geo.ClientWidth) dx = 1;
    else if (partCells && left > border + geo.FixedWidth && right > border + geo.ClientWidth) {
      dx = 1;
      geo.TLColOff = 0;
    }
    if (bottom <= border + geo.FixedHeight) dy = -1;
    else if (top >= border + geo.ClientHeight) dy = 1;
    else if (partCells && top > border + geo.FixedHeight && bottom > border + geo.ClientHeight) {
      dy = 1;
      geo.TLRowOff = 0;
    }
    TPoint next{geo.TopLeft.X + dx, geo.TopLeft.Y + dy};
    if ((dx == 0 && dy == 0) || (geo.TopLeft.X == aCol && geo.TopLeft.Y == aRow) || !inside(next)) break;
    geo.TopLeft = next;
  }
  if (geo.TopLeft.X == old.X && geo.TopLeft.Y == old.Y) {
    if (!impl_->Options.Contains(xgoSmoothScroll) || ResetOffsets) resetOffset(true, true);
    return false;
  }
  if (geo.TopLeft.X != old.X) geo.TLColOff = 0;
  if (geo.TopLeft.Y != old.Y) geo.TLRowOff = 0;
  TopLeftChanged();
  VisualChange();
  return true;
}

void TCustomXGrid::resetOffset(bool Horz, bool Vert) {
  TxGridGeometry& geo = impl_->Geo;
  bool changed = (Horz && geo.TLColOff != 0) || (Vert && geo.TLRowOff != 0);
  if (Horz) geo.TLColOff = 0;
  if (Vert) geo.TLRowOff = 0;
  if (!changed) return;
  cacheVisibleGrid();
  Invalidate();
}

bool TCustomXGrid::pullBackTopLeft(int aCol, int aRow) {
  TxGridGeometry& geo = impl_->Geo;
  TPoint tl = geo.TopLeft;
  auto spaceLeft = [](const TAxisSizes& axis, int from, int to, int space) {
    return space - (axis.Offset(to + 1) - axis.Offset(from));
  };
  while (tl.X > geo.FixedCols &&
         spaceLeft(geo.ColGeometry, tl.X, aCol, geo.ScrollWidth) >= geo.ColGeometry.Size(tl.X - 1))
    --tl.X;
  while (tl.Y > geo.FixedRows && spaceLeft(geo.RowSizes, tl.Y, aRow, geo.ScrollHeight) >= geo.RowSizes.Size(tl.Y - 1))
    --tl.Y;
  if (tl.X == geo.TopLeft.X && tl.Y == geo.TopLeft.Y) return false;
  geo.TopLeft = tl;
  TopLeftChanged();
  VisualChange();
  return true;
}

// Free space at the right or bottom after a resize takes in the cells before
// the top-left one.
void TCustomXGrid::resizePullBack() {
  TxGridGeometry& geo = impl_->Geo;
  updateCachedSizes();
  TPoint tl = geo.TopLeft;
  if (tl.X >= 0 && tl.Y >= 0) {
    int space = ClientWidth() - (geo.FixedWidth + geo.GridWidth - geo.ColGeometry.Offset(tl.X) - geo.TLColOff);
    while (space > 0 && tl.X > geo.FixedCols) {
      int w = geo.ColGeometry.Size(tl.X - 1);
      if (w - geo.TLColOff >= space) break;
      --tl.X;
      space -= w;
    }
    space = ClientHeight() - (geo.FixedHeight + geo.GridHeight - geo.RowSizes.Offset(tl.Y) - geo.TLRowOff);
    while (space > 0 && tl.Y > geo.FixedRows) {
      int h = geo.RowSizes.Size(tl.Y - 1);
      if (h - geo.TLRowOff >= space) break;
      --tl.Y;
      space -= h;
    }
  }
  if (tl.X != geo.TopLeft.X || tl.Y != geo.TopLeft.Y) {
    geo.TopLeft = tl;
    geo.TLColOff = geo.TLRowOff = 0;
    TopLeftChanged();
  }
  VisualChange();
}

// Scroll bars --------------------------------------------------------------

TRect TCustomXGrid::ClientArea() {
  TRect r = TCustomControl::ClientArea();
  if (HasNativeBorder()) r = ThemeServices().ContentRect({TThemedPart::Frame, tstNormal}, r);
  constexpr int bar = WindowScrollBarSize + WindowScrollBarSpacing;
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
  int width = geo.ClientWidth + (geo.BarVisible[1] ? bar : 0),
      height = geo.ClientHeight + (geo.BarVisible[0] ? bar : 0);
  bool autoH = ScrollBarAutomatic(sbHorizontal), autoV = ScrollBarAutomatic(sbVertical);
  HsbVisible = geo.ScrollBars == ssHorizontal || geo.ScrollBars == ssBoth || (autoH && geo.GridWidth > width);
  VsbVisible = geo.ScrollBars == ssVertical || geo.ScrollBars == ssBoth || (autoV && geo.GridHeight > height);
  if (autoH && !HsbVisible && VsbVisible && geo.GridWidth > width - bar) HsbVisible = true;
  if (autoV && !VsbVisible && HsbVisible && geo.GridHeight > height - bar) VsbVisible = true;
  if (autoH && geo.AutoFillColumns) HsbVisible = false;
  geo.ClientHeight = HsbVisible ? height - bar : height;
  geo.ClientWidth = VsbVisible ? width - bar : width;
}

void TCustomXGrid::CalcScrollBarsRanges(bool, bool, int& HsbRange, int& VsbRange, int& HsbPage, int& VsbPage,
                                        int& HsbPos, int& VsbPos) {
  TxGridGeometry& geo = impl_->Geo;
  int border = BorderWidthOfGrid();
  bool smooth = impl_->Options.Contains(xgoSmoothScroll);
  HsbRange = smooth ? geo.GridWidth - border
                    : geo.ColGeometry.Offset(geo.MaxTopLeft.X) + geo.ClientWidth - geo.FixedWidth;
  VsbRange = smooth ? geo.GridHeight - border
                    : geo.RowSizes.Offset(geo.MaxTopLeft.Y) + geo.ClientHeight - geo.FixedHeight;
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
  bool wasH = geo.BarVisible[0], wasV = geo.BarVisible[1];
  UpdateVertScrollBar(v, vRange, vPage, vPos);
  UpdateHorzScrollBar(h, hRange, hPage, hPos);
  if (wasH != geo.BarVisible[0] || wasV != geo.BarVisible[1]) cacheVisibleGrid();
}

void TCustomXGrid::UpdateHorzScrollBar(bool aVisible, int aRange, int aPage, int aPos) {
  TScrollBarInfo info{aVisible, aRange, aPage, std::max(0, aPos), DefaultColWidth(), false, true};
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
  geo.BarInfo[k] = info;
  geo.BarVisible[k] = info.Visible;
  if (!HandleAllocated()) return;
  handle_->SetScrollBar(Kind, info);
  if (visibilityChanged) ClientAreaChanged();
}

void TCustomXGrid::WidgetControlScrollCode(TScrollBarKind Kind, TScrollCode Code, int& Position) {
  if (ComponentState().Contains(csDesigning)) return;
  scrollBy(Kind == sbHorizontal, Code, Position);
}

void TCustomXGrid::scrollBy(bool IsCol, TScrollCode Code, int& ThumbPos) {
  TxGridGeometry& geo = impl_->Geo;
  if (!geo.ValidGrid || !HandleAllocated()) return;
  TScrollBarInfo& info = geo.BarInfo[IsCol ? 0 : 1];
  bool rtl = IsCol && UseRightToLeftAlignment();
  if (rtl) {
    ThumbPos = info.Range - info.Page - ThumbPos;
    if (Code == scLineUp || Code == scLineDown) Code = Code == scLineUp ? scLineDown : scLineUp;
    else if (Code == scPageUp || Code == scPageDown) Code = Code == scPageUp ? scPageDown : scPageUp;
  }
  const TAxisSizes& axis = geo.Axis(IsCol);
  bool smooth = impl_->Options.Contains(xgoSmoothScroll);
  int fixedSize = geo.FixedSize(IsCol), fixedCount = geo.FixedCount(IsCol);
  int topLeft = geo.TopLeftIndex(IsCol);
  int maxPos = axis.Offset(IsCol ? geo.MaxTopLeft.X : geo.MaxTopLeft.Y) - fixedSize;
  int cur = axis.Offset(topLeft) + (IsCol ? geo.TLColOff : geo.TLRowOff) - fixedSize;
  int target = cur;
  switch (Code) {
    case scLineUp: {
      int i = topLeft - 1;
      while (i >= fixedCount && axis.Size(i) == 0) --i;
      if (i >= fixedCount) target = cur - axis.Size(i);
      break;
    }
    case scLineDown: {
      int i = topLeft;
      while (i < axis.Count() && axis.Size(i) == 0) ++i;
      if (i < axis.Count()) target = cur + axis.Size(i);
      break;
    }
    case scPageUp: target = cur - (IsCol ? geo.ClientWidth : geo.ClientHeight); break;
    case scPageDown: target = cur + (IsCol ? geo.ClientWidth : geo.ClientHeight); break;
    case scTrack:
      if (!impl_->Options.Contains(xgoThumbTracking)) return;
      target = ThumbPos;
      break;
    case scPosition: target = ThumbPos; break;
    case scTop: target = 0; break;
    case scBottom:
      // Without smooth scrolling the end lies one pixel into the last top-left cell.
      if (!smooth) ++maxPos;
      target = maxPos;
      break;
    case scEndScroll: return;
  }
  target = std::clamp(target, 0, std::max(0, maxPos));
  int position = target + fixedSize + BorderWidthOfGrid();
  if (rtl) position = geo.MirrorX(position);
  int index = -1, rest = 0;
  OffsetToColRow(IsCol, false, position, index, rest);
  TPoint old = geo.TopLeft;
  if (index >= 0) {
    if (IsCol) {
      geo.TLColOff = rest;
      SetTopLeft(index, geo.TopLeft.Y);
    } else {
      geo.TLRowOff = smooth ? rest : 0;
      SetTopLeft(geo.TopLeft.X, index);
    }
  }
  if (geo.TopLeft.X == old.X && geo.TopLeft.Y == old.Y && smooth) {
    cacheVisibleGrid();
    if (!Painting()) Invalidate();
  }
  info.Position = rtl ? std::max(0, info.Range - info.Page - target) : target;
  ThumbPos = info.Position;
  if (impl_->Edit.Mode) EditorPos();
}

// Repaint requests ---------------------------------------------------------

// Only the changed cells are painted again, not the whole window.
void TCustomXGrid::invalidateClientRect(const TRect& R) {
  if (impl_->UpdateCount == 0 && HandleAllocated()) handle_->InvalidateRect(R);
}

void TCustomXGrid::InvalidateCell(int aCol, int aRow, bool) {
  if (!HandleAllocated()) return;
  if (!IsCellVisible(aCol, aRow) && !IsFixedCellVisible(aCol, aRow)) return;
  invalidateClientRect(ColRowToClientCellRect(aCol, aRow));
}

void TCustomXGrid::InvalidateRow(int aRow) {
  TxGridGeometry& geo = impl_->Geo;
  if (!HandleAllocated() || aRow < 0) return;
  int top = 0, bottom = 0;
  ColRowToOffset(false, true, aRow, top, bottom);
  invalidateClientRect(UseRightToLeftAlignment()
                           ? Rect(geo.ClientRect.Right - geo.MaxClientXY.X, top, geo.ClientRect.Right, bottom)
                           : Rect(0, top, geo.MaxClientXY.X, bottom));
}

void TCustomXGrid::InvalidateRange(const TRect& aRange) {
  if (!HandleAllocated() || aRange.Right < aRange.Left || aRange.Bottom < aRange.Top) return;
  TRect first = ColRowToClientCellRect(aRange.Left, aRange.Top),
        last = ColRowToClientCellRect(aRange.Right, aRange.Bottom);
  // Mirrored columns run right to left: the corners' union covers the range either way.
  invalidateClientRect(
      Rect(std::min(first.Left, last.Left), first.Top, std::max(first.Right, last.Right), last.Bottom));
}

// Accessors ----------------------------------------------------------------

int TCustomXGrid::LeftCol() const { return impl_->Geo.TopLeft.X; }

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

int TCustomXGrid::FirstGridColumn() { return impl_->Geo.FixedCols; }

const TScrollBarInfo& TCustomXGrid::ScrollBarInfo(TScrollBarKind Kind) const {
  return impl_->Geo.BarInfo[Kind == sbHorizontal ? 0 : 1];
}
