// The grid's geometry: effective sizes and offsets, the visible ranges, mapping
// between cells and pixels, right-to-left mirroring, the top-left cell with its
// smooth-scroll offsets, the scroll bars with their scroll codes, stretching of
// columns and repaint requests. Offsets come from searches over the sizes, so
// nothing here walks more than the visible cells.
#include <algorithm>

#include "controls/xgrids.h"
#include "platform/gui/theme_services.h"
#include "platform/rtl/scoped_value.h"

// The cache ----------------------------------------------------------------

void TCustomXGrid::updateCachedSizes() {
  if (autoFillColumns_) autoFillColumnsNow();
  colGeometry_ = colSizes_;
  if (ColumnsEnabled()) {
    // Column objects decide the widths of their grid columns.
    int first = FirstGridColumn();
    for (int i = first; i < ColCount(); ++i) colGeometry_.SetOwnSize(i, -1);
    for (int k = 0; k < Columns()->Count(); ++k)
      if (first + k < ColCount()) colGeometry_.SetOwnSize(first + k, Columns()->Items(k)->Width());
  }
  gridWidth_ = colGeometry_.Total();
  fixedWidth_ = colGeometry_.Offset(fixedCols_);
  gridHeight_ = rowSizes_.Total();
  fixedHeight_ = rowSizes_.Offset(fixedRows_);
  clientRect_ = ClientRect();
  clientWidth_ = clientRect_.Width();
  clientHeight_ = clientRect_.Height();
  scrollWidth_ = clientWidth_ - fixedWidth_;
  scrollHeight_ = clientHeight_ - fixedHeight_;
  maxTopLeft_ = calcMaxTopLeft();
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

TPoint TCustomXGrid::calcMaxTopLeft() {
  return {firstFittingFrom(colGeometry_, fixedCols_, scrollWidth_),
          firstFittingFrom(rowSizes_, fixedRows_, scrollHeight_)};
}

void TCustomXGrid::cacheVisibleGrid() {
  bool smooth = options_.Contains(xgoSmoothScroll);
  if (topLeft_.X < 0 || topLeft_.Y < 0 || IsLoading()) {
    visibleGrid_ = fullVisibleGrid_ = Rect(0, 0, -1, -1);
    maxClientXY_ = {0, 0};
    validCols_ = validRows_ = validGrid_ = false;
    return;
  }
  TRect v = Rect(topLeft_.X, topLeft_.Y, 0, 0);
  // Fixed cells that fill the whole client area leave no scrolling cell shown.
  if (ColCount() > fixedCols_ && fixedWidth_ < clientWidth_) {
    int x = fixedWidth_ + colGeometry_.Size(v.Left) - (smooth ? tlColOff_ : 0);
    v.Right = v.Left;
    while (v.Right < ColCount() - 1 && x < clientWidth_) x += colGeometry_.Size(++v.Right);
    maxClientXY_.X = x;
  } else {
    maxClientXY_.X = fixedWidth_;
    v.Right = v.Left - 1;
  }
  if (RowCount() > fixedRows_ && fixedHeight_ < clientHeight_) {
    int y = fixedHeight_ + rowSizes_.Size(v.Top) - (smooth ? tlRowOff_ : 0);
    v.Bottom = v.Top;
    while (v.Bottom < RowCount() - 1 && y < clientHeight_) y += rowSizes_.Size(++v.Bottom);
    maxClientXY_.Y = y;
  } else {
    maxClientXY_.Y = fixedHeight_;
    v.Bottom = v.Top - 1;
  }
  visibleGrid_ = v;
  validCols_ = v.Left >= 0 && v.Left <= v.Right && ColCount() > 0 && RowCount() > 0;
  validRows_ = v.Top >= 0 && v.Top <= v.Bottom && ColCount() > 0 && RowCount() > 0;
  validGrid_ = validCols_ && validRows_;
  fullVisibleGrid_ = v;
  if (!validGrid_) return;
  TRect& f = fullVisibleGrid_;
  if (smooth && tlColOff_ > 0) f.Left = std::min(f.Left + 1, f.Right);
  if (smooth && tlRowOff_ > 0) f.Top = std::min(f.Top + 1, f.Bottom);
  int border = BorderWidthOfGrid();
  int start = 0, end = 0;
  relativeSpan(true, f.Right, start, end);
  if (end > clientWidth_ + border) f.Right = std::max(f.Left, f.Right - 1);
  relativeSpan(false, f.Bottom, start, end);
  if (end > clientHeight_ + border) f.Bottom = std::max(f.Top, f.Bottom - 1);
}

// Column stretching --------------------------------------------------------

void TCustomXGrid::GetAutoFillColumnInfo(int Index, int& aMin, int& aMax, int& aPriority) {
  if (Index < fixedCols_) {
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
  int n = ColCount();
  if (inAutoFill_ || n == 0) return;
  inAutoFill_ = true;
  ++updateCount_;
  TScopeExit restoreUpdateCount([&] {
    --updateCount_;
    inAutoFill_ = false;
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
    if (n - 1 >= fixedCols_) fixedSum -= effectiveColWidth(n - 1);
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
    if (IsLoading()) colSizes_.SetOwnSize(i, width);
    else SetColWidths(i, width);
  }
}

// Cells and pixels ---------------------------------------------------------

void TCustomXGrid::relativeSpan(bool IsCol, int Index, int& StartPos, int& EndPos) {
  const TAxisSizes& axis = IsCol ? colGeometry_ : rowSizes_;
  int start = axis.Offset(Index) + BorderWidthOfGrid();
  if (Index >= (IsCol ? fixedCols_ : fixedRows_)) {
    start += (IsCol ? fixedWidth_ : fixedHeight_) - axis.Offset(IsCol ? topLeft_.X : topLeft_.Y);
    if (options_.Contains(xgoSmoothScroll)) start -= IsCol ? tlColOff_ : tlRowOff_;
  }
  StartPos = start;
  EndPos = start + axis.Size(Index);
}

void TCustomXGrid::ColRowToOffset(bool IsCol, bool Relative, int Index, int& StartPos, int& EndPos) {
  if (!Relative) {
    const TAxisSizes& axis = IsCol ? colGeometry_ : rowSizes_;
    StartPos = axis.Offset(Index) + BorderWidthOfGrid();
    EndPos = StartPos + axis.Size(Index);
    return;
  }
  relativeSpan(IsCol, Index, StartPos, EndPos);
  if (IsCol && UseRightToLeftAlignment()) {
    int size = EndPos - StartPos, mirrored = mirrorX(StartPos);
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
  Index = -1;
  Rest = 0;
  if (IsCol && UseRightToLeftAlignment()) Offset = mirrorX(Offset);
  Offset -= BorderWidthOfGrid();
  if (Offset < 0) return false;
  const TAxisSizes& axis = IsCol ? colGeometry_ : rowSizes_;
  int fixedSize = IsCol ? fixedWidth_ : fixedHeight_;
  if (Physical && Offset >= fixedSize) {
    int topLeft = IsCol ? topLeft_.X : topLeft_.Y;
    int scrolled = IsCol ? (options_.Contains(xgoSmoothScroll) ? tlColOff_ : 0) : tlRowOff_;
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
  TPoint cell;
  MouseToCell(Mouse.X, Mouse.Y, cell.X, cell.Y);
  TxGridZone zone = MouseToGridZone(Mouse.X, Mouse.Y);
  if (zone == xgzFixedRows || zone == xgzFixedCells) cell.X = std::max(fixedCols_, topLeft_.X - 1);
  if (zone == xgzFixedCols || zone == xgzFixedCells) cell.Y = std::max(fixedRows_, topLeft_.Y - 1);
  return cell;
}

TxGridZone TCustomXGrid::MouseToGridZone(int X, int Y) {
  int x = UseRightToLeftAlignment() ? mirrorX(X) : X, b = BorderWidthOfGrid();
  bool dataCols = ColCount() > fixedCols_, dataRows = RowCount() > fixedRows_;
  if (x < b + fixedWidth_) {
    if (Y < b + fixedHeight_) return xgzFixedCells;
    if (dataRows) return xgzFixedRows;
  } else if (Y < b + fixedHeight_) {
    if (dataCols) return xgzFixedCols;
  } else if (dataCols && dataRows) {
    if (AllowOutboundEvents) return xgzNormal;
    return x > gridWidth_ || Y > gridHeight_ ? xgzInvalid : xgzNormal;
  }
  return xgzInvalid;
}

TxGridZone TCustomXGrid::CellToGridZone(int aCol, int aRow) {
  if (aCol >= fixedCols_) return aRow >= fixedRows_ ? xgzNormal : xgzFixedCols;
  return aRow >= fixedRows_ ? xgzFixedRows : xgzFixedCells;
}

int TCustomXGrid::VisibleRowCount() const {
  return visibleGrid_.Bottom - visibleGrid_.Top + (gridHeight_ <= clientHeight_ ? 1 : 0);
}

int TCustomXGrid::VisibleColCount() const {
  return visibleGrid_.Right - visibleGrid_.Left + (gridWidth_ <= clientWidth_ ? 1 : 0);
}

bool TCustomXGrid::IsCellVisible(int aCol, int aRow) {
  return aCol >= visibleGrid_.Left && aCol <= visibleGrid_.Right && aRow >= visibleGrid_.Top &&
         aRow <= visibleGrid_.Bottom;
}

bool TCustomXGrid::IsFixedCellVisible(int aCol, int aRow) {
  bool visibleCol = aCol >= visibleGrid_.Left && aCol <= visibleGrid_.Right;
  bool visibleRow = aRow >= visibleGrid_.Top && aRow <= visibleGrid_.Bottom;
  return (aCol >= 0 && aCol < fixedCols_ && ((aRow >= 0 && aRow < fixedRows_) || visibleRow)) ||
         (aRow >= 0 && aRow < fixedRows_ && ((aCol >= 0 && aCol < fixedCols_) || visibleCol));
}

// The top-left cell --------------------------------------------------------

void TCustomXGrid::SetTopLeft(int aCol, int aRow) {
  TPoint tl{std::clamp(aCol, fixedCols_, std::max(fixedCols_, ColCount() - 1)),
            std::clamp(aRow, fixedRows_, std::max(fixedRows_, RowCount() - 1))};
  if (tl.X == topLeft_.X && tl.Y == topLeft_.Y) return;
  TPoint moved{tl.X - topLeft_.X, tl.Y - topLeft_.Y};
  topLeft_ = tl;
  TopLeftChanged();
  VisualChange();
  if (options_.Contains(xgoScrollKeepVisible)) MoveNextSelectable(true, moved.X, moved.Y);
}

bool TCustomXGrid::ScrollToCell(int aCol, int aRow, bool ResetOffsets) {
  TPoint old = topLeft_;
  int border = BorderWidthOfGrid();
  bool partCells = !options_.Contains(xgoDontScrollPartCell);
  auto inside = [this](TPoint p) { return p.X >= 0 && p.X < ColCount() && p.Y >= 0 && p.Y < RowCount(); };
  while (inside(topLeft_)) {
    int left = 0, right = 0, top = 0, bottom = 0;
    relativeSpan(true, aCol, left, right);
    relativeSpan(false, aRow, top, bottom);
    int dx = 0, dy = 0;
    if (right <= border + fixedWidth_) dx = -1;
    else if (left >= border + clientWidth_) dx = 1;
    else if (partCells && left > border + fixedWidth_ && right > border + clientWidth_) {
      dx = 1;
      tlColOff_ = 0;
    }
    if (bottom <= border + fixedHeight_) dy = -1;
    else if (top >= border + clientHeight_) dy = 1;
    else if (partCells && top > border + fixedHeight_ && bottom > border + clientHeight_) {
      dy = 1;
      tlRowOff_ = 0;
    }
    TPoint next{topLeft_.X + dx, topLeft_.Y + dy};
    if ((dx == 0 && dy == 0) || (topLeft_.X == aCol && topLeft_.Y == aRow) || !inside(next)) break;
    topLeft_ = next;
  }
  if (topLeft_.X == old.X && topLeft_.Y == old.Y) {
    if (!options_.Contains(xgoSmoothScroll) || ResetOffsets) resetOffset(true, true);
    return false;
  }
  if (topLeft_.X != old.X) tlColOff_ = 0;
  if (topLeft_.Y != old.Y) tlRowOff_ = 0;
  TopLeftChanged();
  VisualChange();
  return true;
}

void TCustomXGrid::resetOffset(bool Horz, bool Vert) {
  bool changed = (Horz && tlColOff_ != 0) || (Vert && tlRowOff_ != 0);
  if (Horz) tlColOff_ = 0;
  if (Vert) tlRowOff_ = 0;
  if (!changed) return;
  cacheVisibleGrid();
  Invalidate();
}

bool TCustomXGrid::pullBackTopLeft(int aCol, int aRow) {
  TPoint tl = topLeft_;
  auto spaceLeft = [](const TAxisSizes& axis, int from, int to, int space) {
    return space - (axis.Offset(to + 1) - axis.Offset(from));
  };
  while (tl.X > fixedCols_ && spaceLeft(colGeometry_, tl.X, aCol, scrollWidth_) >= colGeometry_.Size(tl.X - 1)) --tl.X;
  while (tl.Y > fixedRows_ && spaceLeft(rowSizes_, tl.Y, aRow, scrollHeight_) >= rowSizes_.Size(tl.Y - 1)) --tl.Y;
  if (tl.X == topLeft_.X && tl.Y == topLeft_.Y) return false;
  topLeft_ = tl;
  TopLeftChanged();
  VisualChange();
  return true;
}

// Free space at the right or bottom after a resize takes in the cells before
// the top-left one.
void TCustomXGrid::resizePullBack() {
  updateCachedSizes();
  TPoint tl = topLeft_;
  if (tl.X >= 0 && tl.Y >= 0) {
    int space = ClientWidth() - (fixedWidth_ + gridWidth_ - colGeometry_.Offset(tl.X) - tlColOff_);
    while (space > 0 && tl.X > fixedCols_) {
      int w = colGeometry_.Size(tl.X - 1);
      if (w - tlColOff_ >= space) break;
      --tl.X;
      space -= w;
    }
    space = ClientHeight() - (fixedHeight_ + gridHeight_ - rowSizes_.Offset(tl.Y) - tlRowOff_);
    while (space > 0 && tl.Y > fixedRows_) {
      int h = rowSizes_.Size(tl.Y - 1);
      if (h - tlRowOff_ >= space) break;
      --tl.Y;
      space -= h;
    }
  }
  if (tl.X != topLeft_.X || tl.Y != topLeft_.Y) {
    topLeft_ = tl;
    tlColOff_ = tlRowOff_ = 0;
    TopLeftChanged();
  }
  VisualChange();
}

// Scroll bars --------------------------------------------------------------

TRect TCustomXGrid::ClientArea() {
  TRect r = TCustomControl::ClientArea();
  if (HasNativeBorder()) r = ThemeServices().ContentRect({TThemedPart::Frame, tstNormal}, r);
  constexpr int bar = WindowScrollBarSize + WindowScrollBarSpacing;
  if (barVisible_[1]) r.Right = std::max(r.Left, r.Right - bar);
  if (barVisible_[0]) r.Bottom = std::max(r.Top, r.Bottom - bar);
  return r;
}

bool TCustomXGrid::ScrollBarAutomatic(TScrollBarKind Which) {
  if (Which == sbHorizontal) return scrollBars_ == ssAutoHorizontal || scrollBars_ == ssAutoBoth;
  return scrollBars_ == ssAutoVertical || scrollBars_ == ssAutoBoth;
}

void TCustomXGrid::CalcScrollBarsVisibility(bool& HsbVisible, bool& VsbVisible) {
  constexpr int bar = WindowScrollBarSize + WindowScrollBarSpacing;
  int width = clientWidth_ + (barVisible_[1] ? bar : 0), height = clientHeight_ + (barVisible_[0] ? bar : 0);
  bool autoH = ScrollBarAutomatic(sbHorizontal), autoV = ScrollBarAutomatic(sbVertical);
  HsbVisible = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth || (autoH && gridWidth_ > width);
  VsbVisible = scrollBars_ == ssVertical || scrollBars_ == ssBoth || (autoV && gridHeight_ > height);
  if (autoH && !HsbVisible && VsbVisible && gridWidth_ > width - bar) HsbVisible = true;
  if (autoV && !VsbVisible && HsbVisible && gridHeight_ > height - bar) VsbVisible = true;
  if (autoH && autoFillColumns_) HsbVisible = false;
  clientHeight_ = HsbVisible ? height - bar : height;
  clientWidth_ = VsbVisible ? width - bar : width;
}

void TCustomXGrid::CalcScrollBarsRanges(bool, bool, int& HsbRange, int& VsbRange, int& HsbPage, int& VsbPage,
                                        int& HsbPos, int& VsbPos) {
  int border = BorderWidthOfGrid();
  bool smooth = options_.Contains(xgoSmoothScroll);
  HsbRange = smooth ? gridWidth_ - border : colGeometry_.Offset(maxTopLeft_.X) + clientWidth_ - fixedWidth_;
  VsbRange = smooth ? gridHeight_ - border : rowSizes_.Offset(maxTopLeft_.Y) + clientHeight_ - fixedHeight_;
  HsbPos = colGeometry_.Offset(topLeft_.X) + tlColOff_ - fixedWidth_;
  VsbPos = rowSizes_.Offset(topLeft_.Y) + tlRowOff_ - fixedHeight_;
  HsbPage = clientWidth_;
  VsbPage = clientHeight_;
}

void TCustomXGrid::updateScrollBars() {
  bool h = false, v = false;
  CalcScrollBarsVisibility(h, v);
  // The bars take their room from the client area the ranges are made for.
  scrollWidth_ = clientWidth_ - fixedWidth_;
  scrollHeight_ = clientHeight_ - fixedHeight_;
  maxTopLeft_ = calcMaxTopLeft();
  int hRange = 0, vRange = 0, hPage = 0, vPage = 0, hPos = 0, vPos = 0;
  CalcScrollBarsRanges(h, v, hRange, vRange, hPage, vPage, hPos, vPos);
  bool wasH = barVisible_[0], wasV = barVisible_[1];
  UpdateVertScrollBar(v, vRange, vPage, vPos);
  UpdateHorzScrollBar(h, hRange, hPage, hPos);
  if (wasH != barVisible_[0] || wasV != barVisible_[1]) cacheVisibleGrid();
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
  int k = Kind == sbHorizontal ? 0 : 1;
  TScrollBarInfo info = Info;
  info.Tracking = options_.Contains(xgoThumbTracking);
  // While painting the thumb stays where the user put it.
  if (gridFlags_.Contains(gfxPainting)) info.Position = barInfo_[k].Position;
  bool visibilityChanged = barVisible_[k] != info.Visible;
  barInfo_[k] = info;
  barVisible_[k] = info.Visible;
  if (!HandleAllocated()) return;
  handle_->SetScrollBar(Kind, info);
  if (visibilityChanged) ClientAreaChanged();
}

void TCustomXGrid::WidgetControlScrollCode(TScrollBarKind Kind, TScrollCode Code, int& Position) {
  if (ComponentState().Contains(csDesigning)) return;
  scrollBy(Kind == sbHorizontal, Code, Position);
}

void TCustomXGrid::scrollBy(bool IsCol, TScrollCode Code, int& ThumbPos) {
  if (!validGrid_ || !HandleAllocated()) return;
  TScrollBarInfo& info = barInfo_[IsCol ? 0 : 1];
  bool rtl = IsCol && UseRightToLeftAlignment();
  if (rtl) {
    ThumbPos = info.Range - info.Page - ThumbPos;
    if (Code == scLineUp || Code == scLineDown) Code = Code == scLineUp ? scLineDown : scLineUp;
    else if (Code == scPageUp || Code == scPageDown) Code = Code == scPageUp ? scPageDown : scPageUp;
  }
  const TAxisSizes& axis = IsCol ? colGeometry_ : rowSizes_;
  bool smooth = options_.Contains(xgoSmoothScroll);
  int fixedSize = IsCol ? fixedWidth_ : fixedHeight_, fixedCount = IsCol ? fixedCols_ : fixedRows_;
  int topLeft = IsCol ? topLeft_.X : topLeft_.Y;
  int maxPos = axis.Offset(IsCol ? maxTopLeft_.X : maxTopLeft_.Y) - fixedSize;
  int cur = axis.Offset(topLeft) + (IsCol ? tlColOff_ : tlRowOff_) - fixedSize;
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
    case scPageUp: target = cur - (IsCol ? clientWidth_ : clientHeight_); break;
    case scPageDown: target = cur + (IsCol ? clientWidth_ : clientHeight_); break;
    case scTrack:
      if (!options_.Contains(xgoThumbTracking)) return;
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
  if (rtl) position = mirrorX(position);
  int index = -1, rest = 0;
  OffsetToColRow(IsCol, false, position, index, rest);
  TPoint old = topLeft_;
  if (index >= 0) {
    if (IsCol) {
      tlColOff_ = rest;
      SetTopLeft(index, topLeft_.Y);
    } else {
      tlRowOff_ = smooth ? rest : 0;
      SetTopLeft(topLeft_.X, index);
    }
  }
  if (topLeft_.X == old.X && topLeft_.Y == old.Y && smooth) {
    cacheVisibleGrid();
    if (!Painting()) Invalidate();
  }
  info.Position = rtl ? std::max(0, info.Range - info.Page - target) : target;
  ThumbPos = info.Position;
  if (editorMode_) EditorPos();
}

// Repaint requests ---------------------------------------------------------

// Only the changed cells are painted again, not the whole window.
void TCustomXGrid::invalidateClientRect(const TRect& R) {
  if (updateCount_ == 0 && HandleAllocated()) handle_->InvalidateRect(R);
}

void TCustomXGrid::InvalidateCell(int aCol, int aRow, bool) {
  if (!HandleAllocated()) return;
  if (!IsCellVisible(aCol, aRow) && !IsFixedCellVisible(aCol, aRow)) return;
  invalidateClientRect(ColRowToClientCellRect(aCol, aRow));
}

void TCustomXGrid::InvalidateRow(int aRow) {
  if (!HandleAllocated() || aRow < 0) return;
  int top = 0, bottom = 0;
  ColRowToOffset(false, true, aRow, top, bottom);
  invalidateClientRect(UseRightToLeftAlignment()
                           ? Rect(clientRect_.Right - maxClientXY_.X, top, clientRect_.Right, bottom)
                           : Rect(0, top, maxClientXY_.X, bottom));
}

void TCustomXGrid::InvalidateRange(const TRect& aRange) {
  if (!HandleAllocated() || aRange.Right < aRange.Left || aRange.Bottom < aRange.Top) return;
  TRect first = ColRowToClientCellRect(aRange.Left, aRange.Top),
        last = ColRowToClientCellRect(aRange.Right, aRange.Bottom);
  // Mirrored columns run right to left: the corners' union covers the range either way.
  invalidateClientRect(
      Rect(std::min(first.Left, last.Left), first.Top, std::max(first.Right, last.Right), last.Bottom));
}
