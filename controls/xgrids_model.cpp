// The grid engine's model: construction with its defaults, the counts and the
// size lists, the setters, the update cycle, Clear, Assign and the streaming of
// the two size lists.
#include <algorithm>
#include <functional>

#include "controls/xgrids.h"
#include "controls/xgrids_editors.h"
#include "controls/xgrids_images.h"
#include "controls/xgrids_impl.h"
#include "platform/classes/filer.h"
#include "platform/classes/publish.h"
#include "platform/gui/image_list.h"
#include "platform/gui/image_resources.h"
#include "platform/rtl/scoped_value.h"

// Holds the grid's counts, sizes and looks in one TImpl and lets the setters bring caches, scroll
// bars, editor and picture into line. A new count goes through adjustCount, which sizes both axes,
// pulls the current cell inside and ends in afterCountChange; a count of 0 goes to Clear instead.
// Clear notes the old shape in Cleared, and the next growth from empty draws on it. VisualChange
// is the common refresh and does nothing while UpdateCount is above 0, so BeginUpdate and
// EndUpdate can bracket many changes and pay for one refresh.
VELKO_CLASS_DEFINE(TCustomXGrid, TCustomControl, nullptr)
VELKO_PUBLISH(TCustomXGrid) {}

namespace {
const char* const indexOutOfRange = "Grid index out of range.";
}

TCustomXGrid::TCustomXGrid(TComponent* AOwner) : TCustomControl(AOwner), impl_(std::make_unique<TImpl>()) {
  RegisterXGridImages();
  impl_->TitleFont = std::make_unique<TFont>();
  // Copied before OnChange is attached; otherwise this first copy would reach titleFontChanged and
  // end the title font's following of the grid's font.
  impl_->TitleFont->Assign(Font());
  impl_->TitleFont->OnChange = TNotifyEvent::Of<&TCustomXGrid::titleFontChanged>(this);
  SetParentColor(false);
  SetColor(clWindow);
  // Kept beside the real colour so that ColorChanged can still tell what the colour was before.
  impl_->KnownColor = clWindow;
  impl_->Options =
      TxGridOptions{xgoFixedVertLine, xgoFixedHorzLine, xgoVertLine, xgoHorzLine, xgoRangeSelect, xgoSmoothScroll};
  // The default sizes go in before the counts, so the first cells already have a size.
  impl_->Geo.ColSizes.SetDefaultSize(impl_->Geo.DefaultColWidth);
  impl_->Geo.RowSizes.SetDefaultSize(GetDefaultRowHeight());
  SetBounds(0, 0, 200, 100);
  // The counts must precede the fixed counts: one fixed column in a grid without columns is
  // refused by checkFixedCount.
  SetColCount(5);
  SetRowCount(5);
  SetFixedCols(1);
  SetFixedRows(1);
  impl_->DefaultTextStyle = Canvas()->TextStyle();
  impl_->DefaultTextStyle.Wordbreak = false;
  impl_->DefaultTextStyle.SingleLine = true;
  for (auto* bitmap : {&impl_->CheckedBitmap, &impl_->UncheckedBitmap, &impl_->GrayedBitmap})
    *bitmap = std::make_unique<TBitmap>();
  LoadImageResource(impl_->CheckedBitmap.get(), "dbgridcheckedcb");
  LoadImageResource(impl_->UncheckedBitmap.get(), "dbgriduncheckedcb");
  LoadImageResource(impl_->GrayedBitmap.get(), "dbgridgrayedcb");
  createEditors();
}

TCustomXGrid::~TCustomXGrid() {
  // DoExit, UpdateSizes and applyBorderStyle test this flag and return early when called during
  // destruction.
  impl_->Destroying = true;
  // The built-in editors went with the grid's other components.
  impl_->Edit.Editor = nullptr;
  // Released by hand while the rest of impl_ is still whole, since the columns were created with a
  // pointer to this grid.
  impl_->Columns.reset();
}

// The caller takes ownership; RecreateColumns hands the result to the pointer that owns the
// collection and destroys the previous one.
TxGridColumns* TCustomXGrid::CreateColumns() { return new TxGridColumns(this, TxGridColumn::StaticClass()); }

void TCustomXGrid::RecreateColumns() { impl_->Columns.reset(CreateColumns()); }

// Does what SetColCount does, but without refusing a grid whose columns come from the collection.
void TCustomXGrid::SetColCountUnchecked(int v) {
  if (v != ColCount()) adjustCount(true, ColCount(), v);
}

// Measures the text with the grid's font and adds 7 pixels, so a text height of 15 gives rows of
// 22.
int TCustomXGrid::GetDefaultRowHeight() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  // The canvas font has just been overwritten, so the remembered one no longer describes it.
  impl_->LastCanvasFont = nullptr;
  return c->TextHeight("Fj") + 7;
}

// Errors -------------------------------------------------------------------

void TCustomXGrid::checkFixedCount(int aCol, int aRow, int aFCol, int aFRow) {
  if (aFRow < 0) throw xEGridException("FixedRows<0");
  if (aFCol < 0) throw xEGridException("FixedCols<0");
  // While loading, the fixed counts are checked only against 0, so the upper limits do not depend
  // on the order in which the properties arrive.
  if (IsLoading()) return;
  if (aFCol > aCol) throw xEGridException("FixedCols can't be > ColCount");
  if (aFRow > aRow) throw xEGridException("FixedRows can't be > RowCount");
}

void TCustomXGrid::checkIndex(bool IsColumn, int Index) const {
  if (Index < 0 || Index >= (IsColumn ? ColCount() : RowCount())) throw xEGridException(indexOutOfRange);
}

// Counts -------------------------------------------------------------------

void TCustomXGrid::SetColCount(int v) {
  // With columns enabled the collection decides the count, and a count set from outside would
  // contradict it.
  if (ColumnsEnabled()) throw xEGridException("Use Columns property to add/remove columns");
  if (v != ColCount()) adjustCount(true, ColCount(), v);
}

void TCustomXGrid::SetRowCount(int v) {
  if (v == RowCount()) return;
  if (ColumnsEnabled()) {
    // An emptied grid takes the new row count from its memory when the columns
    // make its columns again.
    if (impl_->Cleared.Set) impl_->Cleared.RowCount = v;
    layoutColumns();
    impl_->Cleared.Set = false;
    // Laying out the columns may already have made the remembered row count; then there is nothing
    // left to adjust.
    if (RowCount() == v) return;
  }
  adjustCount(false, RowCount(), v);
}

// Works for either axis; OldValue and NewValue belong to the axis named by IsColumn. Everything is
// worked out in local variables and checked first, so a refused count leaves the grid as it was.
void TCustomXGrid::adjustCount(bool IsColumn, int OldValue, int NewValue) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  // One axis at 0 means no cells at all, so the other axis is emptied with it.
  if (NewValue <= 0) {
    Clear();
    return;
  }
  int cols = IsColumn ? NewValue : geo.ColCount(), rows = IsColumn ? geo.RowCount() : NewValue;
  int fixedCols = geo.FixedCols, fixedRows = geo.FixedRows;
  bool fromEmpty = OldValue == 0;
  if (fromEmpty) {
    // The other axis is made too when the grid had neither.
    if (IsColumn && rows == 0) rows = impl_->Cleared.Set ? impl_->Cleared.RowCount : 1;
    if (!IsColumn && cols == 0) cols = impl_->Cleared.Set ? impl_->Cleared.ColCount : 1;
    // For example, a 5 by 5 grid with one fixed row and column is cleared and then given 3
    // columns: the 5 rows come back from the memory, and each fixed count is the smaller of 1 and
    // the new count.
    if (impl_->Cleared.Set) {
      fixedRows = std::min(impl_->Cleared.FixedRows, rows);
      fixedCols = std::min(impl_->Cleared.FixedCols, cols);
    } else if (!IsColumn && geo.ColCount() == 0) {
      // Rows given to a grid that never had columns create one column, which has to stay a normal
      // one to hold a current cell.
      fixedCols = 0;
    }
  }
  // Must stay ahead of the SetCount calls below, which are the first to change anything.
  checkFixedCount(cols, rows, fixedCols, fixedRows);
  // A current cell outside the new bounds is pulled inside.
  TPoint pulled{sel.Col, sel.Row};
  // With the current cell in column 4 and the count cut to 3, the target is column 2. The
  // selection itself moves later, when the sizes are in place.
  if (IsColumn && pulled.X >= cols) pulled.X = cols - 1;
  if (!IsColumn && pulled.Y >= rows) pulled.Y = rows - 1;
  bool wasPulled = pulled.X != sel.Col || pulled.Y != sel.Row;

  // Taken before the counts change, because SizeChanged is told the old ones.
  int oldCols = geo.ColCount(), oldRows = geo.RowCount();
  geo.ColSizes.SetCount(cols);
  geo.RowSizes.SetCount(rows);
  geo.FixedCols = fixedCols;
  geo.FixedRows = fixedRows;
  if (fromEmpty) {
    // An axis that had no cells starts scrolled to its first cell after the fixed ones.
    if (IsColumn || oldCols == 0) geo.TopLeft.X = geo.FixedCols;
    if (!IsColumn || oldRows == 0) geo.TopLeft.Y = geo.FixedRows;
  }
  // Without a window there is nothing to scroll; the clamping in fixPosition then brings the cell
  // inside.
  if (wasPulled && HandleAllocated()) {
    pullBackTopLeft(pulled.X, pulled.Y);
    if (cols > geo.FixedCols && rows > geo.FixedRows) MoveNextSelectable(false, pulled.X, pulled.Y);
  }
  SizeChanged(oldCols, oldRows);
  afterCountChange();
  impl_->Cleared.Set = false;
}

// Common tail of a count change. The cell is put right before the range is reset, and the picture
// is refreshed before the editor may come back.
void TCustomXGrid::afterCountChange() {
  TxGridGeometry& geo = impl_->Geo;
  updateCachedSizes();
  if (geo.KeepShownCount()) TopLeftChanged();
  fixPosition();
  impl_->Sel.Reset(impl_->SelectionMode());
  VisualChange();
  // A count change ends editing; the mode is turned on again just below only for a grid that
  // always shows its editor.
  impl_->Edit.Mode = false;
  if (impl_->Options.Contains(xgoAlwaysShowEditor)) {
    SelectEditor();
    SetEditorMode(true);
  }
}

// Keeps the current cell inside the counts and on a cell SelectCell accepts.
void TCustomXGrid::fixPosition() {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  sel.ClampInto(geo.FixedCols, geo.ColCount(), geo.FixedRows, geo.RowCount());
  // Nothing to search for when the fixed cells take up a whole axis, or when the clamped cell is
  // already accepted.
  if (geo.ColCount() <= geo.FixedCols || geo.RowCount() <= geo.FixedRows || SelectCell(sel.Col, sel.Row)) return;
  TxAutoAdvance saved = AutoAdvance;
  // The search follows the automatic advance, so aaNone is replaced for its duration. The saved
  // value must be put back before the move below, which can run handlers.
  if (AutoAdvance == aaNone) AutoAdvance = aaRightDown;
  int dCol = 0, dRow = 0;
  bool found = GetDeltaMoveNext(false, dCol, dRow) || GetDeltaMoveNext(true, dCol, dRow);
  AutoAdvance = saved;
  // The deltas count from the current cell; the full search below replaces the target with
  // absolute coordinates.
  TPoint target{sel.Col + dCol, sel.Row + dRow};
  if (!found) {
    found = false;
    // Last resort: goes column by column, top to bottom, and takes the first cell that SelectCell
    // accepts. If none does, the current cell stays where the clamping left it.
    for (int c = geo.FixedCols; c < geo.ColCount() && !found; ++c)
      for (int r = geo.FixedRows; r < geo.RowCount() && !found; ++r)
        if (SelectCell(c, r)) {
          target = {c, r};
          found = true;
        }
  }
  if (found) MoveNextSelectable(false, target.X, target.Y);
}

void TCustomXGrid::Clear() {
  TxGridGeometry& geo = impl_->Geo;
  int oldCols = geo.ColCount(), oldRows = geo.RowCount();
  // Must come before the zeroing below. The values stand in the order rows, then columns, first
  // for the fixed counts and then for the totals.
  impl_->Cleared = {true, geo.FixedRows, geo.FixedCols, oldRows, oldCols};
  geo.FixedCols = geo.FixedRows = 0;
  geo.ColSizes.ClearOwnSizes();
  geo.RowSizes.ClearOwnSizes();
  geo.ColSizes.SetCount(0);
  geo.RowSizes.SetCount(0);
  geo.TopLeft = {-1, -1};
  impl_->Sel.Range = Rect(-1, -1, -1, -1);
  geo.TLColOff = geo.TLRowOff = 0;
  // The hot cell is forgotten first and then repainted at its old place, so it is no longer drawn
  // as hot.
  TPoint hot = impl_->HotCell;
  impl_->HotCell = {-1, -1};
  InvalidateCell(hot.X, hot.Y);
  VisualChange();
  SizeChanged(oldCols, oldRows);
}

void TCustomXGrid::SetFixedCols(int v) { setFixedCount(true, v); }

void TCustomXGrid::SetFixedRows(int v) { setFixedCount(false, v); }

// Sets the fixed count of one axis and scrolls that axis back to its start. While loading, the
// move of the cell and the refresh are left out; fixPosition in InitializeWidget later puts the
// current cell right.
void TCustomXGrid::setFixedCount(bool IsColumn, int v) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  // A reference into Geo, so assigning to it below changes the grid. The check before that
  // assignment therefore gets the new value passed separately.
  int& fixed = IsColumn ? geo.FixedCols : geo.FixedRows;
  if (v == fixed) {
    // An emptied grid keeps the value for when it gets cells again.
    if (impl_->Cleared.Set && (geo.ColCount() <= geo.FixedCols || geo.RowCount() <= geo.FixedRows))
      (IsColumn ? impl_->Cleared.FixedCols : impl_->Cleared.FixedRows) = v;
    return;
  }
  checkFixedCount(geo.ColCount(), geo.RowCount(), IsColumn ? v : geo.FixedCols, IsColumn ? geo.FixedRows : v);
  // The editor is closed while its cell still has its old place.
  SetEditorMode(false);
  fixed = v;
  (IsColumn ? geo.TopLeft.X : geo.TopLeft.Y) = v;
  if (ColumnsEnabled()) {
    (IsColumn ? sel.Col : sel.Row) = v;
    impl_->Sel.Reset(impl_->SelectionMode());
    if (!IsLoading()) {
      TopLeftChanged();
      VisualChange();
      layoutColumns();
    }
  } else if (!IsLoading()) {
    TopLeftChanged();
    VisualChange();
    MoveNextSelectable(false, IsColumn ? v : sel.Col, IsColumn ? sel.Row : v);
    impl_->Sel.Reset(impl_->SelectionMode());
  }
}

void TCustomXGrid::SetCol(int v) {
  if (v == impl_->Sel.Col) return;
  // With AllowOutboundEvents the index is not checked here and goes straight to MoveExtend.
  // Setting the present column again does nothing and sends no click.
  if (!AllowOutboundEvents) checkIndex(true, v);
  MoveExtend(false, v, impl_->Sel.Row);
  Click();
}

void TCustomXGrid::SetRow(int v) {
  if (v == impl_->Sel.Row) return;
  if (!AllowOutboundEvents) checkIndex(false, v);
  MoveExtend(false, impl_->Sel.Col, v);
  Click();
}

void TCustomXGrid::SetSelection(const TxGridRect& v) {
  impl_->Sel.SetRange(v);
  Invalidate();
}

void TCustomXGrid::SetOptions(TxGridOptions v) {
  if (v == impl_->Options) return;
  impl_->Options = v;
  // The range depends on the selection mode, which the new options may have changed.
  impl_->Sel.Reset(impl_->SelectionMode());
  if (impl_->Options.Contains(xgoAlwaysShowEditor)) {
    SelectEditor();
    EditorShow(true);
  } else {
    EditorHide();
  }
  VisualChange();
}

// Sizes --------------------------------------------------------------------

void TCustomXGrid::SetDefaultColWidth(int v) {
  TxGridGeometry& geo = impl_->Geo;
  if (v == geo.DefaultColWidth) return;
  geo.DefaultColWidth = v;
  geo.ColSizes.SetDefaultSize(v);
  // With automatic filling the own widths are kept through a change of the default.
  if (!geo.AutoFillColumns) geo.ColSizes.ClearOwnSizes();
  VisualChange();
}

void TCustomXGrid::SetDefaultRowHeight(int v) {
  // While loading, even an equal value goes on, so that the height is marked as set explicitly.
  if (v == DefaultRowHeight() && !IsLoading()) return;
  // Records that the height was chosen and not measured from the font; SaveContent writes the
  // flag, and Assign clears it again when the source does not have it.
  impl_->GridFlags.Include(gfxDefRowHeightChanged);
  impl_->Geo.RowSizes.SetDefaultSize(v);
  impl_->Geo.RowSizes.ClearOwnSizes();
  VisualChange();
}

// With columns enabled a normal column's width comes from its collection item, and the axis sizes
// serve the fixed columns. A grid column without an item has the default width.
int TCustomXGrid::effectiveColWidth(int aCol) {
  TxGridGeometry& geo = impl_->Geo;
  if (ColumnsEnabled() && aCol >= geo.FixedCols) {
    TxGridColumn* c = ColumnFromGridColumn(aCol);
    return c ? c->Width() : geo.DefaultColWidth;
  }
  return geo.ColSizes.Size(aCol);
}

int TCustomXGrid::ColWidths(int aCol) {
  checkIndex(true, aCol);
  return effectiveColWidth(aCol);
}

int TCustomXGrid::RowHeights(int aRow) {
  checkIndex(false, aRow);
  return impl_->Geo.RowSizes.Size(aRow);
}

void TCustomXGrid::SetColWidths(int aCol, int aValue) {
  TxGridGeometry& geo = impl_->Geo;
  checkIndex(true, aCol);
  // Any negative value stands for "no own size", so the default applies again; -5 is stored as -1.
  if (aValue < 0) aValue = -1;
  if (ColumnsEnabled() && aCol >= FirstGridColumn()) {
    // The effective width is compared before and after, because a column may end up with a width
    // other than the one asked for.
    int old = effectiveColWidth(aCol);
    if (TxGridColumn* c = ColumnFromGridColumn(aCol)) c->SetWidth(aValue < 0 ? c->GetDefaultWidth() : aValue);
    geo.ColSizes.SetOwnSize(aCol, aValue);
    int now = effectiveColWidth(aCol);
    if (now != old) EditorWidthChanged(aCol, now);
    return;
  }
  if (geo.ColSizes.OwnSize(aCol) == aValue) return;
  geo.ColSizes.SetOwnSize(aCol, aValue);
  // The size is already stored; before there is a window or while loading there is nothing to
  // refresh yet.
  if (IsLoading() || !HandleAllocated()) return;
  if (!IsUpdating()) {
    updateCachedSizes();
    cacheVisibleGrid();
    updateScrollBars();
    Invalidate();
  }
  // Columns to the right of the current cell do not shift it, so the editor needs telling only for
  // those up to it.
  if (impl_->Edit.Mode && aCol <= impl_->Sel.Col) EditorWidthChanged(aCol, aValue < 0 ? geo.DefaultColWidth : aValue);
  ColWidthsChanged();
}

void TCustomXGrid::SetRowHeights(int aRow, int aValue) {
  TxGridSelection& sel = impl_->Sel;
  checkIndex(false, aRow);
  if (aValue < 0) aValue = -1;
  if (impl_->Geo.RowSizes.OwnSize(aRow) == aValue) return;
  impl_->Geo.RowSizes.SetOwnSize(aRow, aValue);
  if (IsLoading() || !HandleAllocated()) return;
  if (!IsUpdating()) {
    updateCachedSizes();
    cacheVisibleGrid();
    updateScrollBars();
    Invalidate();
  }
  // Rows below the current one leave the editor's place and height unchanged; for the others it is
  // shown anew in its cell.
  if (impl_->Edit.Mode && aRow <= sel.Row) EditorShowInCell(sel.Col, sel.Row);
  RowHeightsChanged();
}

void TCustomXGrid::SetAutoFillColumns(bool v) {
  TxGridGeometry& geo = impl_->Geo;
  geo.AutoFillColumns = v;
  // Switching off only stores the value: the present widths and scroll position stay.
  if (!v) return;
  VisualChange();
  if (geo.TopLeft.X != geo.FixedCols) {
    geo.TopLeft.X = geo.FixedCols;
    TopLeftChanged();
  }
}

// Looks --------------------------------------------------------------------

void TCustomXGrid::ColorChanged() {
  // An alternate colour equal to the old background keeps following it, while a different one
  // stays. The comparison needs KnownColor, as Color() already gives the new value, and must come
  // before KnownColor is updated.
  if (impl_->AlternateColor == impl_->KnownColor) impl_->AlternateColor = Color();
  impl_->KnownColor = Color();
  TCustomControl::ColorChanged();
  Invalidate();
}

void TCustomXGrid::FontChanged() {
  // During painting the change goes to the canvas alone; the full path ends in VisualChange, which
  // would ask for another repaint from inside this one.
  if (Painting()) {
    Canvas()->Font()->Assign(Font());
    return;
  }
  TCustomControl::FontChanged();
  impl_->LastCanvasFont = nullptr;
  if (impl_->Columns) impl_->Columns->FontChanged();
  if (impl_->TitleFontIsDefault && impl_->TitleFont) {
    // Makes titleFontChanged ignore this copy, so the title font still counts as following the
    // grid's font. The columns are told by hand for the same reason.
    impl_->SettingTitleFont = true;
    impl_->TitleFont->Assign(Font());
    impl_->SettingTitleFont = false;
    if (impl_->Columns) impl_->Columns->TitleFontChanged();
  }
  VisualChange();
}

// Runs when someone changes the title font itself. From then on FontChanged no longer copies the
// grid's font over it.
void TCustomXGrid::titleFontChanged(TObject*) {
  if (impl_->SettingTitleFont) return;
  impl_->TitleFontIsDefault = false;
  impl_->LastCanvasFont = nullptr;
  if (impl_->Columns) impl_->Columns->TitleFontChanged();
  VisualChange();
}

// Copies into the grid's own font object; v stays with the caller.
void TCustomXGrid::SetTitleFont(TFont* v) { impl_->TitleFont->Assign(v); }

// Like the colour and line setters below, this asks only for a repaint, since no cached size or
// scroll position is recomputed for it. An equal value returns early and costs no repaint.
void TCustomXGrid::SetAlternateColor(TColor v) {
  if (v == impl_->AlternateColor) return;
  impl_->AlternateColor = v;
  Invalidate();
}

void TCustomXGrid::SetAltColorStartNormal(bool v) {
  if (v == impl_->AltColorStartNormal) return;
  impl_->AltColorStartNormal = v;
  Invalidate();
}

void TCustomXGrid::SetFixedColor(TColor v) {
  if (v == impl_->FixedColor) return;
  impl_->FixedColor = v;
  Invalidate();
}

void TCustomXGrid::SetSelectedColor(TColor v) {
  if (v == impl_->SelectedColor) return;
  impl_->SelectedColor = v;
  Invalidate();
}

void TCustomXGrid::SetFixedHotColor(TColor v) {
  if (v == impl_->FixedHotColor) return;
  impl_->FixedHotColor = v;
  Invalidate();
}

void TCustomXGrid::SetFocusColor(TColor v) {
  if (v == impl_->FocusColor) return;
  impl_->FocusColor = v;
  Invalidate();
}

void TCustomXGrid::SetFocusRectVisible(bool v) {
  if (v == impl_->FocusRectVisible) return;
  impl_->FocusRectVisible = v;
  Invalidate();
}

void TCustomXGrid::SetGridLineColor(TColor v) {
  if (v == impl_->GridLineColor) return;
  impl_->GridLineColor = v;
  Invalidate();
}

void TCustomXGrid::SetGridLineWidth(int v) {
  if (v == impl_->GridLineWidth) return;
  impl_->GridLineWidth = v;
  Invalidate();
}

void TCustomXGrid::SetGridLineStyle(TFPPenStyle v) {
  if (v == impl_->GridLineStyle) return;
  impl_->GridLineStyle = v;
  Invalidate();
}

void TCustomXGrid::SetDefaultDrawing(bool v) {
  if (v == impl_->DefaultDrawing) return;
  impl_->DefaultDrawing = v;
  Invalidate();
}

void TCustomXGrid::SetTitleStyle(TxTitleStyle v) {
  if (v == impl_->TitleStyle) return;
  impl_->TitleStyle = v;
  Invalidate();
}

void TCustomXGrid::SetUseXORFeatures(bool v) {
  if (v == impl_->UseXORFeatures) return;
  impl_->UseXORFeatures = v;
  Invalidate();
}

void TCustomXGrid::SetFlatBorderColor(TColor v) {
  if (v == impl_->FlatBorderColor) return;
  impl_->FlatBorderColor = v;
  Invalidate();
}

// An image list takes the full VisualChange, not just a repaint.
void TCustomXGrid::SetTitleImageList(TCustomImageList* v) {
  if (v == impl_->TitleImageList) return;
  impl_->TitleImageList = v;
  // Asks to be told when the list is destroyed, so that Notification can drop the pointer before
  // it dangles.
  if (v) v->FreeNotification(this);
  VisualChange();
}

void TCustomXGrid::SetImageList(TCustomImageList* v) {
  if (v == impl_->ImageList) return;
  impl_->ImageList = v;
  if (v) v->FreeNotification(this);
  VisualChange();
}

// Image lists are not owned: one that goes is forgotten.
void TCustomXGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TxGridEditing& edit = impl_->Edit;
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == impl_->TitleImageList) SetTitleImageList(nullptr);
  if (AComponent == impl_->ImageList) SetImageList(nullptr);
  // When the current editor goes, its options and the editing mode go with it; otherwise the grid
  // would believe it was still editing.
  if (AComponent == edit.Editor) {
    edit.Editor = nullptr;
    edit.Options = 0;
    edit.Mode = false;
  }
  // Tested apart from the current editor, because one component can be both the current editor and
  // one of the built-in ones.
  if (AComponent == edit.StringEditor) edit.StringEditor = nullptr;
  if (AComponent == edit.ButtonEditor) edit.ButtonEditor = nullptr;
  if (AComponent == edit.PickListEditor) edit.PickListEditor = nullptr;
  if (AComponent == edit.CompositeEditor) edit.CompositeEditor = nullptr;
}

void TCustomXGrid::SetScrollbars(TScrollStyle v) {
  if (v == impl_->Geo.ScrollBars) return;
  impl_->Geo.ScrollBars = v;
  VisualChange();
}

void TCustomXGrid::SetBorderStyle(TBorderStyle v) {
  if (v == impl_->BorderStyle) return;
  impl_->BorderStyle = v;
  applyBorderStyle();
}

void TCustomXGrid::SetFlat(bool v) {
  if (v == impl_->Flat) return;
  impl_->Flat = v;
  // Flat changes the border only for bsSingle, where it switches between the native frame and the
  // grid's own line. With another style a repaint is enough.
  if (impl_->BorderStyle == bsSingle) applyBorderStyle();
  else Invalidate();
}

// The native border sits outside the client area; the flat border is the
// grid's own and moves every cell by a pixel. Either way the top-left cell may
// have to come back to fill the space it frees.
void TCustomXGrid::applyBorderStyle() {
  // Before the window exists the style is merely stored; InitializeWidget sets the edge when it
  // creates one.
  if (!HandleAllocated()) return;
  handle_->SetClientEdge(HasNativeBorder());
  ClientAreaChanged();
  if (IsLoading() || IsDestroying() || impl_->Destroying) return;
  // The first refresh recomputes the sizes for the new client area, and the pull-back works from
  // them. A second one is needed only when the top-left cell really moved.
  VisualChange();
  if (pullBackTopLeft(impl_->Sel.Col, impl_->Sel.Row)) VisualChange();
}

void TCustomXGrid::SetColumns(TxGridColumns* v) { Columns()->Assign(v); }

// The update cycle ---------------------------------------------------------

void TCustomXGrid::BeginUpdate() { ++impl_->UpdateCount; }

void TCustomXGrid::EndUpdate(bool aRefresh) {
  // A surplus EndUpdate stops at 0, so it cannot unbalance a later BeginUpdate.
  if (impl_->UpdateCount > 0) --impl_->UpdateCount;
  // With aRefresh false the changes held back so far stay unshown until something else refreshes
  // the grid.
  if (impl_->UpdateCount == 0 && aRefresh) VisualChange();
}

void TCustomXGrid::Invalidate() {
  // Repaint requests made during an update are dropped, not queued; the refresh in EndUpdate
  // replaces them.
  if (impl_->UpdateCount == 0) TCustomControl::Invalidate();
}

// The order matters: the visible cells follow from the cached sizes, the scroll bars from both,
// and the editor's place comes after them.
void TCustomXGrid::VisualChange() {
  if (impl_->UpdateCount > 0) return;
  impl_->GridFlags.Include(gfxVisualChange);
  updateCachedSizes();
  cacheVisibleGrid();
  updateScrollBars();
  followEditor();
  Invalidate();
}

// Sizes changed (a column narrower, a bar shown): a shown editor stays on its cell.
void TCustomXGrid::followEditor() {
  TxGridEditing& edit = impl_->Edit;
  if (edit.Mode && edit.Editor && edit.Editor->Visible()) EditorPos();
}

// Takes the same steps as VisualChange, but without asking for a repaint and without regard to
// UpdateCount. It needs a window and a grid that is neither loading nor being destroyed.
void TCustomXGrid::UpdateSizes() {
  if (!HandleAllocated() || IsLoading() || IsDestroying() || impl_->Destroying) return;
  impl_->GridFlags.Include(gfxVisualChange);
  updateCachedSizes();
  cacheVisibleGrid();
  updateScrollBars();
  followEditor();
}

void TCustomXGrid::Loaded() {
  TCustomControl::Loaded();
  // Several setters skip their refresh while loading; this one call makes up for them.
  VisualChange();
}

void TCustomXGrid::InitializeWidget() {
  TCustomControl::InitializeWidget();
  // A border style chosen before the window existed takes effect here, since applyBorderStyle
  // returns early without a handle.
  handle_->SetClientEdge(HasNativeBorder());
  fixPosition();
  VisualChange();
}

void TCustomXGrid::DestroyHandle() {
  TxGridEditing& edit = impl_->Edit;
  // The editor's value is kept, without validation, before the windows go; a
  // value the cell refuses goes with them, as nothing is left to show it in.
  if (edit.Mode) {
    try {
      EditorDoGetValue();
    } catch (const Exception&) {
    }
    edit.Mode = false;
    if (edit.Editor) edit.Editor->SetVisible(false);
  }
  // The scroll bars go with the window, so they must not count as shown when a new one is created.
  impl_->Geo.BarVisible[0] = impl_->Geo.BarVisible[1] = false;
  TCustomControl::DestroyHandle();
}

void TCustomXGrid::BoundsChanged(bool ClientSizeChanged) {
  TCustomControl::BoundsChanged(ClientSizeChanged);
  // The pull-back can show or hide a scroll bar, which changes the client size and leads here
  // again; the flag stops that second round. The guard clears it even when an exception is thrown.
  if (!ClientSizeChanged || impl_->GridFlags.Contains(gfxUpdatingSize)) return;
  impl_->GridFlags.Include(gfxUpdatingSize);
  TScopeExit cleanup([&] { impl_->GridFlags.Exclude(gfxUpdatingSize); });
  resizePullBack();
}

void TCustomXGrid::TopLeftChanged() {
  // The event is not sent in the designer, where scrolling the grid should run no user code.
  if (!ComponentState().Contains(csDesigning)) OnTopLeftChanged(this);
}

// Engine events ------------------------------------------------------------

void TCustomXGrid::BeforeMoveSelection(int DCol, int DRow) { OnBeforeSelection(this, DCol, DRow); }

void TCustomXGrid::MoveSelection() { OnSelection(this, impl_->Sel.Col, impl_->Sel.Row); }

void TCustomXGrid::DoPrepareCanvas(int aCol, int aRow, TxGridDrawState aState) {
  OnPrepareCanvas(this, aCol, aRow, aState);
}

std::string TCustomXGrid::GetCellHintText(int aCol, int aRow) {
  std::string hint;
  OnGetCellHint(this, aCol, aRow, hint);
  return hint;
}

// Gives the handler its chance to change NewValue and returns true whatever it did.
bool TCustomXGrid::ValidateEntry(int aCol, int aRow, const std::string& OldValue, std::string& NewValue) {
  OnValidateEntry(this, aCol, aRow, OldValue, NewValue);
  return true;
}

bool TCustomXGrid::IsColumnTitleCell(int aCol, int aRow) {
  // Titles stand in row 0 alone, even when more rows are fixed, and only above columns from the
  // collection.
  return impl_->Geo.FixedRows > 0 && aRow == 0 && ColumnsEnabled() && aCol >= FirstGridColumn();
}

bool TCustomXGrid::IsCellSelected(int aCol, int aRow) { return impl_->Sel.Contains(aCol, aRow); }

// This and the four methods below give fallbacks that are the same for every column, so the column
// number goes unused.
TAlignment TCustomXGrid::GetDefaultColumnAlignment(int) { return impl_->DefaultTextStyle.Alignment; }
int TCustomXGrid::GetDefaultColumnWidth(int) { return impl_->Geo.DefaultColWidth; }
TTextLayout TCustomXGrid::GetDefaultColumnLayout(int) { return impl_->DefaultTextStyle.Layout; }
bool TCustomXGrid::GetDefaultColumnReadOnly(int) { return false; }
std::string TCustomXGrid::GetDefaultColumnTitle(int) { return {}; }

// Assign -------------------------------------------------------------------

void TCustomXGrid::Assign(TPersistent* Source) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  auto* src = dynamic_cast<TCustomXGrid*>(Source);
  if (!src) {
    TCustomControl::Assign(Source);
    return;
  }
  BeginUpdate();
  // Ends the update on every way out, an exception included, so the grid cannot stay frozen; the
  // one refresh happens here.
  TScopeExit cleanup([&] { EndUpdate(true); });
  // Dropping the fixed counts first keeps the new totals from being refused: a grid with 3 fixed
  // columns could not take over a source with 2.
  SetFixedCols(0);
  SetFixedRows(0);
  if (src->ColumnsEnabled()) Columns()->Assign(src->Columns());
  else {
    Columns()->Clear();
    SetColCount(src->ColCount());
  }
  SetRowCount(src->RowCount());
  SetFixedCols(src->impl_->Geo.FixedCols);
  SetFixedRows(src->impl_->Geo.FixedRows);
  SetDefaultRowHeight(src->DefaultRowHeight());
  // The setter above may have marked the height as explicitly set; the mark is taken back when the
  // source's height was not.
  if (!src->impl_->GridFlags.Contains(gfxDefRowHeightChanged)) impl_->GridFlags.Exclude(gfxDefRowHeightChanged);
  SetDefaultColWidth(src->impl_->Geo.DefaultColWidth);
  if (!src->ColumnsEnabled()) {
    geo.ColSizes.ClearOwnSizes();
    // Written straight into the size list, after the default that would have cleared it. A source
    // with columns has already passed its widths on with the collection.
    for (auto [index, size] : src->impl_->Geo.ColSizes.OwnSizes()) geo.ColSizes.SetOwnSize(index, size);
  }
  geo.RowSizes.ClearOwnSizes();
  for (auto [index, size] : src->impl_->Geo.RowSizes.OwnSizes()) geo.RowSizes.SetOwnSize(index, size);
  SetOptions(src->impl_->Options);
  SetColor(src->Color());
  SetFixedColor(src->impl_->FixedColor);
  SetAlternateColor(src->impl_->AlternateColor);
  Font()->Assign(src->Font());
  SetTitleFont(src->TitleFont());
  // Set last and directly: the count and fixed count setters above move the scroll position and
  // the selection, and going through the move methods could run selection handlers.
  geo.TopLeft = src->impl_->Geo.TopLeft;
  sel.Col = src->impl_->Sel.Col;
  sel.Row = src->impl_->Sel.Row;
  sel.Range = src->impl_->Sel.Range;
}

// Streaming ----------------------------------------------------------------

namespace {
// Calls sizeOf for 0 to count - 1 and packs the results into one list value; a count of 0 gives an
// empty list.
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
  TxGridGeometry& geo = impl_->Geo;
  TCustomControl::DefineProperties(Filer);
  // Null both when there is no ancestor and when it is not a grid; the comparison with the default
  // sizes then applies.
  auto* ancestor = dynamic_cast<TCustomXGrid*>(Filer->Ancestor);
  // An own size equal to the default is no difference: with a default of 64, an own width of 64
  // writes nothing, while a single 80 makes the whole list be written.
  auto hasOwn = [](const TAxisSizes& sizes, const std::function<int(int)>& defaultSize) {
    for (auto [index, size] : sizes.OwnSizes())
      if (size != defaultSize(index)) return true;
    return false;
  };
  auto differs = [](int count, int ancestorCount, const std::function<int(int)>& size,
                    const std::function<int(int)>& ancestorSize) {
    // Unequal counts settle it at once, and the loop below may then rely on both grids having
    // every index.
    if (count != ancestorCount) return true;
    for (int i = 0; i < count; ++i)
      if (size(i) != ancestorSize(i)) return true;
    return false;
  };
  // Makes a reader bound to one grid, so the same comparison serves this grid and its ancestor.
  // The pointer is held only while the grid in question is alive.
  auto colWidthOf = [](TCustomXGrid* grid) { return [grid](int i) { return grid->effectiveColWidth(i); }; };
  auto rowHeightOf = [](TCustomXGrid* grid) { return [grid](int i) { return grid->impl_->Geo.RowSizes.Size(i); }; };
  bool writeColWidths = ancestor
                            ? differs(geo.ColCount(), ancestor->ColCount(), colWidthOf(this), colWidthOf(ancestor))
                            : hasOwn(geo.ColSizes, [this](int i) { return DefaultColWidthOf(i); });
  bool writeRowHeights = ancestor
                             ? differs(geo.RowCount(), ancestor->RowCount(), rowHeightOf(this), rowHeightOf(ancestor))
                             : hasOwn(geo.RowSizes, [this](int) { return DefaultRowHeight(); });
  // A list with fewer values than the count leaves the other sizes alone.
  Filer->DefineProperty(
      "ColWidths",
      [this](const TTextValue& v) {
        // With 5 columns and a list of 3 values, columns 0 to 2 are set; with a longer list the
        // surplus is ignored, as SetColWidths would throw for it.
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

// Accessors ----------------------------------------------------------------

int TCustomXGrid::ColCount() const { return impl_->Geo.ColCount(); }

int TCustomXGrid::RowCount() const { return impl_->Geo.RowCount(); }

int TCustomXGrid::FixedCols() const { return impl_->Geo.FixedCols; }

int TCustomXGrid::FixedRows() const { return impl_->Geo.FixedRows; }

TxGridOptions TCustomXGrid::Options() const { return impl_->Options; }

int TCustomXGrid::DefaultColWidth() const { return impl_->Geo.DefaultColWidth; }

// The default height has its one home in the axis sizes, unlike the default width, which Geo holds
// as well.
int TCustomXGrid::DefaultRowHeight() const { return impl_->Geo.RowSizes.DefaultSize(); }

bool TCustomXGrid::DefaultDrawing() const { return impl_->DefaultDrawing; }

bool TCustomXGrid::Flat() const { return impl_->Flat; }

TBorderStyle TCustomXGrid::BorderStyle() const { return impl_->BorderStyle; }

TColor TCustomXGrid::FlatBorderColor() const { return impl_->FlatBorderColor; }

TColor TCustomXGrid::AlternateColor() const { return impl_->AlternateColor; }

bool TCustomXGrid::AltColorStartNormal() const { return impl_->AltColorStartNormal; }

TColor TCustomXGrid::FixedHotColor() const { return impl_->FixedHotColor; }

TColor TCustomXGrid::FocusColor() const { return impl_->FocusColor; }

bool TCustomXGrid::FocusRectVisible() const { return impl_->FocusRectVisible; }

TColor TCustomXGrid::GridLineColor() const { return impl_->GridLineColor; }

int TCustomXGrid::GridLineWidth() const { return impl_->GridLineWidth; }

TFPPenStyle TCustomXGrid::GridLineStyle() const { return impl_->GridLineStyle; }

// The font stays the grid's own. Changing it through this pointer has the same effect as setting
// it: it stops following the grid's font.
TFont* TCustomXGrid::TitleFont() const { return impl_->TitleFont.get(); }

bool TCustomXGrid::IsTitleFontDefault() const { return impl_->TitleFontIsDefault; }

TCustomImageList* TCustomXGrid::TitleImageList() const { return impl_->TitleImageList; }

TCustomImageList* TCustomXGrid::ImageList() const { return impl_->ImageList; }

TxTitleStyle TCustomXGrid::TitleStyle() const { return impl_->TitleStyle; }

bool TCustomXGrid::UseXORFeatures() const { return impl_->UseXORFeatures; }

TxGridState TCustomXGrid::GridState() const { return impl_->GridState; }

// Returns a copy, so changing the result does not change the grid's flags.
TxGridFlags TCustomXGrid::GridFlags() const { return impl_->GridFlags; }

bool TCustomXGrid::IsUpdating() const { return impl_->UpdateCount > 0; }

const TTextStyle& TCustomXGrid::DefaultTextStyle() const { return impl_->DefaultTextStyle; }

TColor TCustomXGrid::GetFixedColor() { return impl_->FixedColor; }

TColor TCustomXGrid::GetSelectedColor() { return impl_->SelectedColor; }

// To be called after the canvas font was changed behind the grid's back, so that the remembered
// font is not taken for the current one.
void TCustomXGrid::ForgetCanvasFont() { impl_->LastCanvasFont = nullptr; }

TBitmap* TCustomXGrid::CheckedBitmap() const { return impl_->CheckedBitmap.get(); }

TBitmap* TCustomXGrid::UncheckedBitmap() const { return impl_->UncheckedBitmap.get(); }

TBitmap* TCustomXGrid::GrayedBitmap() const { return impl_->GrayedBitmap.get(); }

// A flat single border is drawn by the grid itself, so the window gets no edge for it.
bool TCustomXGrid::HasNativeBorder() const { return impl_->BorderStyle == bsSingle && !impl_->Flat; }

int TCustomXGrid::BorderWidthOfGrid() const { return impl_->Look(false).Border; }

// Gives the same width for every column; DefineProperties compares own widths with it to decide
// whether they need writing.
int TCustomXGrid::DefaultColWidthOf(int aCol) {
  (void)aCol;
  return impl_->Geo.DefaultColWidth;
}
