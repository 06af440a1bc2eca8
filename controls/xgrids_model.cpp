// The grid engine's model: construction with its defaults, the counts and the
// size lists, the setters, the update cycle, Clear, Assign and the streaming of
// the two size lists.
#include <algorithm>
#include <functional>

#include "controls/xgrids.h"
#include "controls/xgrids_editors.h"
#include "controls/xgrids_images.h"
#include "platform/classes/filer.h"
#include "platform/classes/publish.h"
#include "platform/gui/image_list.h"
#include "platform/gui/image_resources.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TCustomXGrid, TCustomControl, nullptr)
VELKO_PUBLISH(TCustomXGrid) {}

namespace {
const char* const indexOutOfRange = "Grid index out of range.";
}

TCustomXGrid::TCustomXGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  RegisterXGridImages();
  titleFont_ = std::make_unique<TFont>();
  titleFont_->Assign(Font());
  titleFont_->OnChange = TNotifyEvent::Of<&TCustomXGrid::titleFontChanged>(this);
  SetParentColor(false);
  SetColor(clWindow);
  knownColor_ = clWindow;
  options_ =
      TxGridOptions{xgoFixedVertLine, xgoFixedHorzLine, xgoVertLine, xgoHorzLine, xgoRangeSelect, xgoSmoothScroll};
  colSizes_.SetDefaultSize(defaultColWidth_);
  rowSizes_.SetDefaultSize(GetDefaultRowHeight());
  SetBounds(0, 0, 200, 100);
  SetColCount(5);
  SetRowCount(5);
  SetFixedCols(1);
  SetFixedRows(1);
  defaultTextStyle_ = Canvas()->TextStyle();
  defaultTextStyle_.Wordbreak = false;
  defaultTextStyle_.SingleLine = true;
  for (auto* bitmap : {&checkedBitmap_, &uncheckedBitmap_, &grayedBitmap_}) *bitmap = std::make_unique<TBitmap>();
  LoadImageResource(checkedBitmap_.get(), "dbgridcheckedcb");
  LoadImageResource(uncheckedBitmap_.get(), "dbgriduncheckedcb");
  LoadImageResource(grayedBitmap_.get(), "dbgridgrayedcb");
  createEditors();
}

TCustomXGrid::~TCustomXGrid() {
  destroying_ = true;
  // The built-in editors went with the grid's other components.
  editor_ = nullptr;
  columns_.reset();
}

TxGridColumns* TCustomXGrid::CreateColumns() { return new TxGridColumns(this, TxGridColumn::StaticClass()); }

void TCustomXGrid::RecreateColumns() { columns_.reset(CreateColumns()); }

void TCustomXGrid::SetColCountUnchecked(int v) {
  if (v != ColCount()) adjustCount(true, ColCount(), v);
}

int TCustomXGrid::GetDefaultRowHeight() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  lastCanvasFont_ = nullptr;
  return c->TextHeight("Fj") + 7;
}

// Errors -------------------------------------------------------------------

void TCustomXGrid::checkFixedCount(int aCol, int aRow, int aFCol, int aFRow) {
  if (aFRow < 0) throw xEGridException("FixedRows<0");
  if (aFCol < 0) throw xEGridException("FixedCols<0");
  if (IsLoading()) return;
  if (aFCol > aCol) throw xEGridException("FixedCols can't be > ColCount");
  if (aFRow > aRow) throw xEGridException("FixedRows can't be > RowCount");
}

void TCustomXGrid::checkIndex(bool IsColumn, int Index) const {
  if (Index < 0 || Index >= (IsColumn ? ColCount() : RowCount())) throw xEGridException(indexOutOfRange);
}

// Counts -------------------------------------------------------------------

void TCustomXGrid::SetColCount(int v) {
  if (ColumnsEnabled()) throw xEGridException("Use Columns property to add/remove columns");
  if (v != ColCount()) adjustCount(true, ColCount(), v);
}

void TCustomXGrid::SetRowCount(int v) {
  if (v == RowCount()) return;
  if (ColumnsEnabled()) {
    // An emptied grid takes the new row count from its memory when the columns
    // make its columns again.
    if (cleared_.Set) cleared_.RowCount = v;
    layoutColumns();
    cleared_.Set = false;
    if (RowCount() == v) return;
  }
  adjustCount(false, RowCount(), v);
}

void TCustomXGrid::adjustCount(bool IsColumn, int OldValue, int NewValue) {
  if (NewValue <= 0) {
    Clear();
    return;
  }
  int cols = IsColumn ? NewValue : ColCount(), rows = IsColumn ? RowCount() : NewValue;
  int fixedCols = fixedCols_, fixedRows = fixedRows_;
  bool fromEmpty = OldValue == 0;
  if (fromEmpty) {
    // The other axis is made too when the grid had neither.
    if (IsColumn && rows == 0) rows = cleared_.Set ? cleared_.RowCount : 1;
    if (!IsColumn && cols == 0) cols = cleared_.Set ? cleared_.ColCount : 1;
    if (cleared_.Set) {
      fixedRows = std::min(cleared_.FixedRows, rows);
      fixedCols = std::min(cleared_.FixedCols, cols);
    } else if (!IsColumn && ColCount() == 0) {
      fixedCols = 0;
    }
  }
  checkFixedCount(cols, rows, fixedCols, fixedRows);
  // A current cell outside the new bounds is pulled inside.
  TPoint pulled{col_, row_};
  if (IsColumn && pulled.X >= cols) pulled.X = cols - 1;
  if (!IsColumn && pulled.Y >= rows) pulled.Y = rows - 1;
  bool wasPulled = pulled.X != col_ || pulled.Y != row_;

  int oldCols = ColCount(), oldRows = RowCount();
  colSizes_.SetCount(cols);
  rowSizes_.SetCount(rows);
  fixedCols_ = fixedCols;
  fixedRows_ = fixedRows;
  if (fromEmpty) {
    if (IsColumn || oldCols == 0) topLeft_.X = fixedCols_;
    if (!IsColumn || oldRows == 0) topLeft_.Y = fixedRows_;
  }
  if (wasPulled && HandleAllocated()) {
    pullBackTopLeft(pulled.X, pulled.Y);
    if (cols > fixedCols_ && rows > fixedRows_) MoveNextSelectable(false, pulled.X, pulled.Y);
  }
  SizeChanged(oldCols, oldRows);
  afterCountChange();
  cleared_.Set = false;
}

void TCustomXGrid::afterCountChange() {
  updateCachedSizes();
  int visCols = validCols_ ? visibleGrid_.Right - visibleGrid_.Left + 1 : 0;
  int visRows = validRows_ ? visibleGrid_.Bottom - visibleGrid_.Top + 1 : 0;
  TPoint tl = topLeft_;
  if (tl.X + visCols > ColCount()) tl.X = std::max(fixedCols_, ColCount() - visCols);
  if (tl.Y + visRows > RowCount()) tl.Y = std::max(fixedRows_, RowCount() - visRows);
  if (tl.X != topLeft_.X || tl.Y != topLeft_.Y) {
    topLeft_ = tl;
    TopLeftChanged();
  }
  fixPosition();
  resetSelection();
  VisualChange();
  editorMode_ = false;
  if (options_.Contains(xgoAlwaysShowEditor)) {
    SelectEditor();
    SetEditorMode(true);
  }
}

// Keeps the current cell inside the counts and on a cell SelectCell accepts.
void TCustomXGrid::fixPosition() {
  if (col_ > ColCount() - 1) col_ = ColCount() - 1;
  if (col_ < fixedCols_ && ColCount() > fixedCols_) col_ = fixedCols_;
  if (row_ > RowCount() - 1) row_ = RowCount() - 1;
  if (row_ < fixedRows_ && RowCount() > fixedRows_) row_ = fixedRows_;
  if (ColCount() <= fixedCols_ || RowCount() <= fixedRows_ || SelectCell(col_, row_)) return;
  TxAutoAdvance saved = AutoAdvance;
  if (AutoAdvance == aaNone) AutoAdvance = aaRightDown;
  int dCol = 0, dRow = 0;
  bool found = GetDeltaMoveNext(false, dCol, dRow) || GetDeltaMoveNext(true, dCol, dRow);
  AutoAdvance = saved;
  TPoint target{col_ + dCol, row_ + dRow};
  if (!found) {
    found = false;
    for (int c = fixedCols_; c < ColCount() && !found; ++c)
      for (int r = fixedRows_; r < RowCount() && !found; ++r)
        if (SelectCell(c, r)) {
          target = {c, r};
          found = true;
        }
  }
  if (found) MoveNextSelectable(false, target.X, target.Y);
}

void TCustomXGrid::resetSelection() {
  if (options_.Contains(xgoRowSelect)) range_ = Rect(fixedCols_, row_, ColCount() - 1, row_);
  else range_ = Rect(col_, row_, col_, row_);
}

void TCustomXGrid::Clear() {
  int oldCols = ColCount(), oldRows = RowCount();
  cleared_ = {true, fixedRows_, fixedCols_, oldRows, oldCols};
  fixedCols_ = fixedRows_ = 0;
  colSizes_.ClearOwnSizes();
  rowSizes_.ClearOwnSizes();
  colSizes_.SetCount(0);
  rowSizes_.SetCount(0);
  topLeft_ = {-1, -1};
  range_ = Rect(-1, -1, -1, -1);
  tlColOff_ = tlRowOff_ = 0;
  TPoint hot = hotCell_;
  hotCell_ = {-1, -1};
  InvalidateCell(hot.X, hot.Y);
  VisualChange();
  SizeChanged(oldCols, oldRows);
}

void TCustomXGrid::SetFixedCols(int v) { setFixedCount(true, v); }

void TCustomXGrid::SetFixedRows(int v) { setFixedCount(false, v); }

void TCustomXGrid::setFixedCount(bool IsColumn, int v) {
  int& fixed = IsColumn ? fixedCols_ : fixedRows_;
  if (v == fixed) {
    // An emptied grid keeps the value for when it gets cells again.
    if (cleared_.Set && (ColCount() <= fixedCols_ || RowCount() <= fixedRows_))
      (IsColumn ? cleared_.FixedCols : cleared_.FixedRows) = v;
    return;
  }
  checkFixedCount(ColCount(), RowCount(), IsColumn ? v : fixedCols_, IsColumn ? fixedRows_ : v);
  SetEditorMode(false);
  fixed = v;
  (IsColumn ? topLeft_.X : topLeft_.Y) = v;
  if (ColumnsEnabled()) {
    (IsColumn ? col_ : row_) = v;
    resetSelection();
    if (!IsLoading()) {
      TopLeftChanged();
      VisualChange();
      layoutColumns();
    }
  } else if (!IsLoading()) {
    TopLeftChanged();
    VisualChange();
    MoveNextSelectable(false, IsColumn ? v : col_, IsColumn ? row_ : v);
    resetSelection();
  }
}

void TCustomXGrid::SetCol(int v) {
  if (v == col_) return;
  if (!AllowOutboundEvents) checkIndex(true, v);
  MoveExtend(false, v, row_);
  Click();
}

void TCustomXGrid::SetRow(int v) {
  if (v == row_) return;
  if (!AllowOutboundEvents) checkIndex(false, v);
  MoveExtend(false, col_, v);
  Click();
}

void TCustomXGrid::SetSelection(const TxGridRect& v) {
  range_ =
      Rect(std::min(v.Left, v.Right), std::min(v.Top, v.Bottom), std::max(v.Left, v.Right), std::max(v.Top, v.Bottom));
  Invalidate();
}

void TCustomXGrid::SetOptions(TxGridOptions v) {
  if (v == options_) return;
  options_ = v;
  resetSelection();
  if (options_.Contains(xgoAlwaysShowEditor)) {
    SelectEditor();
    EditorShow(true);
  } else {
    EditorHide();
  }
  VisualChange();
}

// Sizes --------------------------------------------------------------------

void TCustomXGrid::SetDefaultColWidth(int v) {
  if (v == defaultColWidth_) return;
  defaultColWidth_ = v;
  colSizes_.SetDefaultSize(v);
  if (!autoFillColumns_) colSizes_.ClearOwnSizes();
  VisualChange();
}

void TCustomXGrid::SetDefaultRowHeight(int v) {
  if (v == DefaultRowHeight() && !IsLoading()) return;
  gridFlags_.Include(gfxDefRowHeightChanged);
  rowSizes_.SetDefaultSize(v);
  rowSizes_.ClearOwnSizes();
  VisualChange();
}

int TCustomXGrid::effectiveColWidth(int aCol) {
  if (ColumnsEnabled() && aCol >= fixedCols_) {
    TxGridColumn* c = ColumnFromGridColumn(aCol);
    return c ? c->Width() : defaultColWidth_;
  }
  return colSizes_.Size(aCol);
}

int TCustomXGrid::ColWidths(int aCol) {
  checkIndex(true, aCol);
  return effectiveColWidth(aCol);
}

int TCustomXGrid::RowHeights(int aRow) {
  checkIndex(false, aRow);
  return rowSizes_.Size(aRow);
}

void TCustomXGrid::SetColWidths(int aCol, int aValue) {
  checkIndex(true, aCol);
  if (aValue < 0) aValue = -1;
  if (ColumnsEnabled() && aCol >= FirstGridColumn()) {
    int old = effectiveColWidth(aCol);
    if (TxGridColumn* c = ColumnFromGridColumn(aCol)) c->SetWidth(aValue < 0 ? c->GetDefaultWidth() : aValue);
    colSizes_.SetOwnSize(aCol, aValue);
    int now = effectiveColWidth(aCol);
    if (now != old) EditorWidthChanged(aCol, now);
    return;
  }
  if (colSizes_.OwnSize(aCol) == aValue) return;
  colSizes_.SetOwnSize(aCol, aValue);
  if (IsLoading() || !HandleAllocated()) return;
  if (!IsUpdating()) {
    updateCachedSizes();
    cacheVisibleGrid();
    updateScrollBars();
    Invalidate();
  }
  if (editorMode_ && aCol <= col_) EditorWidthChanged(aCol, aValue < 0 ? defaultColWidth_ : aValue);
  ColWidthsChanged();
}

void TCustomXGrid::SetRowHeights(int aRow, int aValue) {
  checkIndex(false, aRow);
  if (aValue < 0) aValue = -1;
  if (rowSizes_.OwnSize(aRow) == aValue) return;
  rowSizes_.SetOwnSize(aRow, aValue);
  if (IsLoading() || !HandleAllocated()) return;
  if (!IsUpdating()) {
    updateCachedSizes();
    cacheVisibleGrid();
    updateScrollBars();
    Invalidate();
  }
  if (editorMode_ && aRow <= row_) EditorShowInCell(col_, row_);
  RowHeightsChanged();
}

void TCustomXGrid::SetAutoFillColumns(bool v) {
  autoFillColumns_ = v;
  if (!v) return;
  VisualChange();
  if (topLeft_.X != fixedCols_) {
    topLeft_.X = fixedCols_;
    TopLeftChanged();
  }
}

// Looks --------------------------------------------------------------------

void TCustomXGrid::ColorChanged() {
  if (alternateColor_ == knownColor_) alternateColor_ = Color();
  knownColor_ = Color();
  TCustomControl::ColorChanged();
  Invalidate();
}

void TCustomXGrid::FontChanged() {
  if (Painting()) {
    Canvas()->Font()->Assign(Font());
    return;
  }
  TCustomControl::FontChanged();
  lastCanvasFont_ = nullptr;
  if (columns_) columns_->FontChanged();
  if (titleFontIsDefault_ && titleFont_) {
    settingTitleFont_ = true;
    titleFont_->Assign(Font());
    settingTitleFont_ = false;
    if (columns_) columns_->TitleFontChanged();
  }
  VisualChange();
}

void TCustomXGrid::titleFontChanged(TObject*) {
  if (settingTitleFont_) return;
  titleFontIsDefault_ = false;
  lastCanvasFont_ = nullptr;
  if (columns_) columns_->TitleFontChanged();
  VisualChange();
}

void TCustomXGrid::SetTitleFont(TFont* v) { titleFont_->Assign(v); }

void TCustomXGrid::SetAlternateColor(TColor v) {
  if (v == alternateColor_) return;
  alternateColor_ = v;
  Invalidate();
}

void TCustomXGrid::SetAltColorStartNormal(bool v) {
  if (v == altColorStartNormal_) return;
  altColorStartNormal_ = v;
  Invalidate();
}

void TCustomXGrid::SetFixedColor(TColor v) {
  if (v == fixedColor_) return;
  fixedColor_ = v;
  Invalidate();
}

void TCustomXGrid::SetSelectedColor(TColor v) {
  if (v == selectedColor_) return;
  selectedColor_ = v;
  Invalidate();
}

void TCustomXGrid::SetFixedHotColor(TColor v) {
  if (v == fixedHotColor_) return;
  fixedHotColor_ = v;
  Invalidate();
}

void TCustomXGrid::SetFocusColor(TColor v) {
  if (v == focusColor_) return;
  focusColor_ = v;
  Invalidate();
}

void TCustomXGrid::SetFocusRectVisible(bool v) {
  if (v == focusRectVisible_) return;
  focusRectVisible_ = v;
  Invalidate();
}

void TCustomXGrid::SetGridLineColor(TColor v) {
  if (v == gridLineColor_) return;
  gridLineColor_ = v;
  Invalidate();
}

void TCustomXGrid::SetGridLineWidth(int v) {
  if (v == gridLineWidth_) return;
  gridLineWidth_ = v;
  Invalidate();
}

void TCustomXGrid::SetGridLineStyle(TFPPenStyle v) {
  if (v == gridLineStyle_) return;
  gridLineStyle_ = v;
  Invalidate();
}

void TCustomXGrid::SetDefaultDrawing(bool v) {
  if (v == defaultDrawing_) return;
  defaultDrawing_ = v;
  Invalidate();
}

void TCustomXGrid::SetTitleStyle(TxTitleStyle v) {
  if (v == titleStyle_) return;
  titleStyle_ = v;
  Invalidate();
}

void TCustomXGrid::SetUseXORFeatures(bool v) {
  if (v == useXORFeatures_) return;
  useXORFeatures_ = v;
  Invalidate();
}

void TCustomXGrid::SetFlatBorderColor(TColor v) {
  if (v == flatBorderColor_) return;
  flatBorderColor_ = v;
  Invalidate();
}

void TCustomXGrid::SetTitleImageList(TCustomImageList* v) {
  if (v == titleImageList_) return;
  titleImageList_ = v;
  if (v) v->FreeNotification(this);
  VisualChange();
}

void TCustomXGrid::SetImageList(TCustomImageList* v) {
  if (v == imageList_) return;
  imageList_ = v;
  if (v) v->FreeNotification(this);
  VisualChange();
}

// Image lists are not owned: one that goes is forgotten.
void TCustomXGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == titleImageList_) SetTitleImageList(nullptr);
  if (AComponent == imageList_) SetImageList(nullptr);
  if (AComponent == editor_) {
    editor_ = nullptr;
    editorOptions_ = 0;
    editorMode_ = false;
  }
  if (AComponent == stringEditor_) stringEditor_ = nullptr;
  if (AComponent == buttonEditor_) buttonEditor_ = nullptr;
  if (AComponent == pickListEditor_) pickListEditor_ = nullptr;
  if (AComponent == compositeEditor_) compositeEditor_ = nullptr;
}

void TCustomXGrid::SetScrollbars(TScrollStyle v) {
  if (v == scrollBars_) return;
  scrollBars_ = v;
  VisualChange();
}

void TCustomXGrid::SetBorderStyle(TBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  applyBorderStyle();
}

void TCustomXGrid::SetFlat(bool v) {
  if (v == flat_) return;
  flat_ = v;
  if (borderStyle_ == bsSingle) applyBorderStyle();
  else Invalidate();
}

// The native border sits outside the client area; the flat border is the
// grid's own and moves every cell by a pixel. Either way the top-left cell may
// have to come back to fill the space it frees.
void TCustomXGrid::applyBorderStyle() {
  if (!HandleAllocated()) return;
  handle_->SetClientEdge(HasNativeBorder());
  ClientAreaChanged();
  if (IsLoading() || IsDestroying() || destroying_) return;
  VisualChange();
  if (pullBackTopLeft(col_, row_)) VisualChange();
}

void TCustomXGrid::SetColumns(TxGridColumns* v) { Columns()->Assign(v); }

// The update cycle ---------------------------------------------------------

void TCustomXGrid::BeginUpdate() { ++updateCount_; }

void TCustomXGrid::EndUpdate(bool aRefresh) {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0 && aRefresh) VisualChange();
}

void TCustomXGrid::Invalidate() {
  if (updateCount_ == 0) TCustomControl::Invalidate();
}

void TCustomXGrid::VisualChange() {
  if (updateCount_ > 0) return;
  gridFlags_.Include(gfxVisualChange);
  updateCachedSizes();
  cacheVisibleGrid();
  updateScrollBars();
  followEditor();
  Invalidate();
}

// Sizes changed (a column narrower, a bar shown): a shown editor stays on its cell.
void TCustomXGrid::followEditor() {
  if (editorMode_ && editor_ && editor_->Visible()) EditorPos();
}

void TCustomXGrid::UpdateSizes() {
  if (!HandleAllocated() || IsLoading() || IsDestroying() || destroying_) return;
  gridFlags_.Include(gfxVisualChange);
  updateCachedSizes();
  cacheVisibleGrid();
  updateScrollBars();
  followEditor();
}

void TCustomXGrid::Loaded() {
  TCustomControl::Loaded();
  VisualChange();
}

void TCustomXGrid::InitializeWidget() {
  TCustomControl::InitializeWidget();
  handle_->SetClientEdge(HasNativeBorder());
  fixPosition();
  VisualChange();
}

void TCustomXGrid::DestroyHandle() {
  // The editor's value is kept, without validation, before the windows go.
  if (editorMode_) {
    EditorDoGetValue();
    editorMode_ = false;
    if (editor_) editor_->SetVisible(false);
  }
  barVisible_[0] = barVisible_[1] = false;
  TCustomControl::DestroyHandle();
}

void TCustomXGrid::BoundsChanged(bool ClientSizeChanged) {
  TCustomControl::BoundsChanged(ClientSizeChanged);
  if (!ClientSizeChanged || gridFlags_.Contains(gfxUpdatingSize)) return;
  gridFlags_.Include(gfxUpdatingSize);
  TScopeExit cleanup([&] { gridFlags_.Exclude(gfxUpdatingSize); });
  resizePullBack();
}

void TCustomXGrid::TopLeftChanged() {
  if (!ComponentState().Contains(csDesigning)) OnTopLeftChanged(this);
}

// Engine events ------------------------------------------------------------

void TCustomXGrid::BeforeMoveSelection(int DCol, int DRow) { OnBeforeSelection(this, DCol, DRow); }

void TCustomXGrid::MoveSelection() { OnSelection(this, col_, row_); }

void TCustomXGrid::DoPrepareCanvas(int aCol, int aRow, TxGridDrawState aState) {
  OnPrepareCanvas(this, aCol, aRow, aState);
}

std::string TCustomXGrid::GetCellHintText(int aCol, int aRow) {
  std::string hint;
  OnGetCellHint(this, aCol, aRow, hint);
  return hint;
}

bool TCustomXGrid::ValidateEntry(int aCol, int aRow, const std::string& OldValue, std::string& NewValue) {
  OnValidateEntry(this, aCol, aRow, OldValue, NewValue);
  return true;
}

bool TCustomXGrid::IsColumnTitleCell(int aCol, int aRow) {
  return fixedRows_ > 0 && aRow == 0 && ColumnsEnabled() && aCol >= FirstGridColumn();
}

bool TCustomXGrid::IsCellSelected(int aCol, int aRow) {
  return aCol >= range_.Left && aCol <= range_.Right && aRow >= range_.Top && aRow <= range_.Bottom;
}

TAlignment TCustomXGrid::GetDefaultColumnAlignment(int) { return defaultTextStyle_.Alignment; }
int TCustomXGrid::GetDefaultColumnWidth(int) { return defaultColWidth_; }
TTextLayout TCustomXGrid::GetDefaultColumnLayout(int) { return defaultTextStyle_.Layout; }
bool TCustomXGrid::GetDefaultColumnReadOnly(int) { return false; }
std::string TCustomXGrid::GetDefaultColumnTitle(int) { return {}; }

// Assign -------------------------------------------------------------------

void TCustomXGrid::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCustomXGrid*>(Source);
  if (!src) {
    TCustomControl::Assign(Source);
    return;
  }
  BeginUpdate();
  TScopeExit cleanup([&] { EndUpdate(true); });
  SetFixedCols(0);
  SetFixedRows(0);
  if (src->ColumnsEnabled()) Columns()->Assign(src->Columns());
  else {
    Columns()->Clear();
    SetColCount(src->ColCount());
  }
  SetRowCount(src->RowCount());
  SetFixedCols(src->fixedCols_);
  SetFixedRows(src->fixedRows_);
  SetDefaultRowHeight(src->DefaultRowHeight());
  if (!src->gridFlags_.Contains(gfxDefRowHeightChanged)) gridFlags_.Exclude(gfxDefRowHeightChanged);
  SetDefaultColWidth(src->defaultColWidth_);
  if (!src->ColumnsEnabled()) {
    colSizes_.ClearOwnSizes();
    for (auto [index, size] : src->colSizes_.OwnSizes()) colSizes_.SetOwnSize(index, size);
  }
  rowSizes_.ClearOwnSizes();
  for (auto [index, size] : src->rowSizes_.OwnSizes()) rowSizes_.SetOwnSize(index, size);
  SetOptions(src->options_);
  SetColor(src->Color());
  SetFixedColor(src->fixedColor_);
  SetAlternateColor(src->alternateColor_);
  Font()->Assign(src->Font());
  SetTitleFont(src->TitleFont());
  topLeft_ = src->topLeft_;
  col_ = src->col_;
  row_ = src->row_;
  range_ = src->range_;
}

// Streaming ----------------------------------------------------------------

namespace {
TTextValue integerList(int count, const std::function<int(int)>& sizeOf) {
  TTextValue v;
  v.Kind = TTextValue::vaList;
  v.List.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) v.List.push_back(TTextValue::Integer(sizeOf(i)));
  return v;
}
}  // namespace

// A size list is written when it differs from what the grid would have
// without it: from the ancestor's list when there is one, else from the
// default size.
void TCustomXGrid::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  auto* ancestor = dynamic_cast<TCustomXGrid*>(Filer->Ancestor);
  auto hasOwn = [](const TAxisSizes& sizes, const std::function<int(int)>& defaultSize) {
    for (auto [index, size] : sizes.OwnSizes())
      if (size != defaultSize(index)) return true;
    return false;
  };
  auto differs = [](int count, int ancestorCount, const std::function<int(int)>& size,
                    const std::function<int(int)>& ancestorSize) {
    if (count != ancestorCount) return true;
    for (int i = 0; i < count; ++i)
      if (size(i) != ancestorSize(i)) return true;
    return false;
  };
  auto colWidthOf = [](TCustomXGrid* grid) { return [grid](int i) { return grid->effectiveColWidth(i); }; };
  auto rowHeightOf = [](TCustomXGrid* grid) { return [grid](int i) { return grid->rowSizes_.Size(i); }; };
  bool writeColWidths = ancestor ? differs(ColCount(), ancestor->ColCount(), colWidthOf(this), colWidthOf(ancestor))
                                 : hasOwn(colSizes_, [this](int i) { return DefaultColWidthOf(i); });
  bool writeRowHeights = ancestor ? differs(RowCount(), ancestor->RowCount(), rowHeightOf(this), rowHeightOf(ancestor))
                                  : hasOwn(rowSizes_, [this](int) { return DefaultRowHeight(); });
  // A list with fewer values than the count leaves the other sizes alone.
  Filer->DefineProperty(
      "ColWidths",
      [this](const TTextValue& v) {
        int n = std::min(ColCount(), int(v.List.size()));
        for (int i = 0; i < n; ++i) SetColWidths(i, int(v.List[std::size_t(i)].Int));
      },
      [this, colWidthOf] { return integerList(ColCount(), colWidthOf(this)); }, writeColWidths);
  Filer->DefineProperty(
      "RowHeights",
      [this](const TTextValue& v) {
        int n = std::min(RowCount(), int(v.List.size()));
        for (int i = 0; i < n; ++i) SetRowHeights(i, int(v.List[std::size_t(i)].Int));
      },
      [this, rowHeightOf] { return integerList(RowCount(), rowHeightOf(this)); }, writeRowHeights);
}
