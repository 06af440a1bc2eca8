// The data grid's model: construction with its defaults, the option mapping
// onto the engine, the data link and its notifications, the layout (counts,
// row height, field columns), the accessors of the selected column and field,
// the action properties and the published list of TxDBGrid.
#include <algorithm>

#include "controls/xdbgrids.h"
#include "controls/xdbgrids_impl.h"
#include "platform/classes/publish.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/gui/actions.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/image_list.h"
#include "platform/gui/panel.h"
#include "platform/rtl/scoped_value.h"

// Turns dataset events into grid state. The link forwards each notification to its grid, whose
// handlers either move the current row to the active record or rebuild the column and row counts.
// Rebuilding goes through a nesting depth: changes made inside an open layout change only take
// effect when the outermost one ends, which recounts columns, sizes the record buffer from the
// client height and sets the rows. Nearly all state lives in impl_, shared by the accessors, the
// painting flags and the layout code. Once destruction starts, the layout and current-row updates
// return without doing anything.
VELKO_CLASS_DEFINE(TxComponentDataLink, TDataLink, nullptr)
VELKO_CLASS_DEFINE(TCustomXDBGrid, TCustomXGrid, nullptr)
VELKO_CLASS_DEFINE(TxDBGrid, TCustomXDBGrid, nullptr)

VELKO_PUBLISH(TCustomXDBGrid) {}

namespace {
// Runs Change inside one layout change; a raised error leaves the depth as it was.
template <class F>
void inLayoutChange(TCustomXDBGrid* Grid, int& Depth, F Change) {
  Grid->BeginLayoutChange();
  // The guard lowers the counter directly instead of calling EndLayoutChange, so a change that
  // raised is not followed by a rebuild of the counts on half-changed state.
  TScopeExit leaveLayoutChange([&] { --Depth; });
  Change();
  // Dismissed before EndLayoutChange, which lowers the depth itself; with the guard still armed
  // the depth would drop twice.
  leaveLayoutChange.Dismiss();
  Grid->EndLayoutChange();
}
}  // namespace

// The data link ------------------------------------------------------------

TxComponentDataLink::TxComponentDataLink(TCustomXDBGrid* AGrid) : grid_(AGrid) { VisualControl = true; }

// Opening stores the dataset and its name before the grid is told. Closing while source and
// dataset are both still attached keeps them, so the two closing cases can be told apart
// afterwards.
void TxComponentDataLink::ActiveChanged() {
  if (Active()) {
    dataSet_ = DataSet();
    dataSetName_ = dataSet_->Name();
    if (grid_) grid_->onDataSetOpen();
    return;
  }
  // An inactive link holds no record buffers, and the count is down before the grid lays itself
  // out in onDataSetClose.
  SetBufferCount(0);
  if (!DataSource() || !DataSet()) {
    // The source or its dataset went away: nothing of it is remembered.
    dataSet_ = nullptr;
    dataSetName_ = "[???]";
  }
  if (grid_) grid_->onDataSetClose();
}

void TxComponentDataLink::DataSetChanged() {
  if (grid_) grid_->onDataSetChanged();
}

void TxComponentDataLink::DataSetScrolled(int Distance) {
  if (grid_) grid_->onDataSetScrolled(Distance);
}

// The modified mark is dropped whichever way the editing state went, and before the grid reacts to
// it.
void TxComponentDataLink::EditingChanged() {
  modified_ = false;
  if (grid_) grid_->onEditingChanged();
}

void TxComponentDataLink::LayoutChanged() {
  if (grid_) grid_->LayoutChanged();
}

// Field may be null; the grid then refreshes the whole current row instead of one cell.
void TxComponentDataLink::RecordChanged(TField* Field) {
  if (grid_) grid_->onRecordChanged(Field);
}

void TxComponentDataLink::UpdateData() {
  if (grid_) grid_->UpdateData();
}

// Construction -------------------------------------------------------------

TCustomXDBGrid::TCustomXDBGrid(TComponent* AOwner) : TCustomXGrid(AOwner), impl_(std::make_unique<TImpl>()) {
  DragDx = 5;
  // The columns come first because the row height worked out at the end of this constructor looks
  // through them for an xFieldName.
  RecreateColumns();
  impl_->DataLink = std::make_unique<TxComponentDataLink>(this);
  impl_->RowsHighLights = std::make_unique<TRowsHightLightItems>(this);
  impl_->MarkedRows = std::make_unique<TxBookmarkList>(this);
  ResetColumnWidths();
  // Both option sets are written directly, without the mapping and layout change of SetOptions.
  // They have to agree where the two sets correspond, since SetOptions returns early when asked
  // for the set already stored.
  impl_->Options = InitialDBGridOptions;
  TCustomXGrid::SetOptions(TxGridOptions{xgoFixedVertLine, xgoFixedHorzLine, xgoVertLine, xgoHorzLine,
                                         xgoDrawFocusSelected, xgoColSizing, xgoColMoving, xgoEditing,
                                         xgoSmoothScroll});
  // The published OptionsExtra property repeats this set to decide whether a value is stored, so
  // the two must change together.
  impl_->OptionsExtra = TxDbGridExtraOptions{dgeAutoColumns, dgeCheckboxColumn};
  AutoAdvance = aaRightDown;
  SetScrollbars(ssBoth);
  SetSelectedColor(0xF0CAA6);
  // The base constructor cannot reach this class's row height rule, so the height is set again
  // here, after the columns and impl_ exist.
  SetDefaultRowHeight(GetDefaultRowHeight());
}

TCustomXDBGrid::~TCustomXDBGrid() {
  // Set before anything is released: LayoutChanged, applyLayoutChange and UpdateActive return
  // early while it is set, so a notification raised during teardown does not rebuild a grid whose
  // parts are going away.
  impl_->BeingDestroyed = true;
  impl_->MarkedRows.reset();
  impl_->DataLink->Detach();
  impl_->DataLink.reset();
  impl_->RowsHighLights.reset();
  for (auto& link : impl_->ActionLinks) link.reset();
  // The columns go while the grid can still answer them.
  Columns()->DetachGrid();
  Columns()->Clear();
}

// Another data grid as source is accepted, but nothing is copied from it and no error is raised;
// other sources are left to the base class.
void TCustomXDBGrid::Assign(TPersistent* Source) {
  if (dynamic_cast<TCustomXDBGrid*>(Source)) return;
  TCustomXGrid::Assign(Source);
}

// The own flag covers the destructor's run, the component state covers a destruction announced
// earlier.
bool TCustomXDBGrid::destroyingGrid() const { return impl_->BeingDestroyed || IsDestroying(); }

// The state behind the header's accessors -----------------------------------

TxComponentDataLink* TCustomXDBGrid::DataLink() const { return impl_->DataLink.get(); }

TxDbGridOptions TCustomXDBGrid::Options() const { return impl_->Options; }

TxDbGridExtraOptions TCustomXDBGrid::OptionsExtra() const { return impl_->OptionsExtra; }

bool TCustomXDBGrid::ReadOnly() const { return impl_->ReadOnly; }

TxGridStyle TCustomXDBGrid::xStyle() const { return impl_->XStyle; }

TColor TCustomXDBGrid::xLineColor() const { return impl_->XLineColor; }

int TCustomXDBGrid::IncRowHight() const { return impl_->IncRowHight; }

bool TCustomXDBGrid::DrawMidleLine() const { return impl_->DrawMidleLine; }

TColor TCustomXDBGrid::MidleLineColor() const { return impl_->MidleLineColor; }

TPanel* TCustomXDBGrid::LocateInfoPanel() const { return impl_->LocateInfoPanel; }

TRowsHightLightItems* TCustomXDBGrid::RowsHighLights() const { return impl_->RowsHighLights.get(); }

TxBookmarkList* TCustomXDBGrid::MarkedRows() const { return impl_->MarkedRows.get(); }

const std::string& TCustomXDBGrid::LocateStr() const { return impl_->LocateStr; }

bool TCustomXDBGrid::DefaultColumnWidths() const { return impl_->DefaultColumnWidths; }

int TCustomXDBGrid::SortAscImageIndex() const { return impl_->SortAscImage; }

int TCustomXDBGrid::SortDescImageIndex() const { return impl_->SortDescImage; }

// Grid column of the first data column. Code converting between data and grid columns adds or
// subtracts this, so data column 2 is grid column 3 with the indicator and 2 without.
int TCustomXDBGrid::FirstGridColumn() { return impl_->Options.Contains(xdgIndicator) ? 1 : 0; }

// Must be paired with EndLayoutChange; until the depth is back at zero, LayoutChanged does
// nothing.
void TCustomXDBGrid::BeginLayoutChange() { ++impl_->LayoutChangeDepth; }

// Raises the flag only; no width is changed here.
void TCustomXDBGrid::ResetColumnWidths() { impl_->DefaultColumnWidths = true; }

bool TCustomXDBGrid::DrawingActiveRecord() const { return impl_->DrawingActiveRecord; }

bool TCustomXDBGrid::DrawingMarkedRecord() const { return impl_->DrawingMarkedRecord; }

bool TCustomXDBGrid::DrawingEmptyDataset() const { return impl_->DrawingEmptyDataset; }

TBasicAction* TCustomXDBGrid::actionOf(int Slot) const {
  return impl_->ActionLinks[Slot] ? impl_->ActionLinks[Slot]->Action : nullptr;
}

// Options ------------------------------------------------------------------

void TCustomXDBGrid::SetOptions(TxDbGridOptions Value) {
  if (Value == impl_->Options) return;
  // Read before the new set is stored, because the marks are cleared below only when multiselect
  // goes from on to off.
  bool wasMultiselect = impl_->Options.Contains(xdgMultiselect);
  TxDbGridOptions old = impl_->Options;
  impl_->Options = Value;
  // Starts from the engine's current set, so that engine options with no counterpart in the
  // mapping, such as xgoSmoothScroll, survive the change.
  TxGridOptions engine = TCustomXGrid::Options();
  // Row selection rules out editing. Both editing options leave the stored set before the mapping
  // reads it, so assigning row select together with xdgEditing reads back without xdgEditing, and
  // xgoEditing is switched off as well.
  if (impl_->Options.Contains(xdgRowSelect)) {
    impl_->Options.Exclude(xdgEditing);
    impl_->Options.Exclude(xdgAlwaysShowEditor);
    engine.Include(xgoRelaxedRowSelect);
  }
  // The fixed counts and the engine options change inside one layout change, so the counts are
  // rebuilt once, when all of them are in place.
  inLayoutChange(this, impl_->LayoutChangeDepth, [&] {
    static constexpr std::pair<TxDBGridOption, TxGridOption> mapping[] = {{xdgRowLines, xgoHorzLine},
                                                                          {xdgColLines, xgoVertLine},
                                                                          {xdgColumnResize, xgoColSizing},
                                                                          {xdgColumnMove, xgoColMoving},
                                                                          {xdgAlwaysShowEditor, xgoAlwaysShowEditor},
                                                                          {xdgRowSelect, xgoRowSelect},
                                                                          {xdgRowHighLight, xgoRowHightLight},
                                                                          {xdgEditing, xgoEditing},
                                                                          {xdgTabs, xgoTabs},
                                                                          {xdgHeaderHotTracking, xgoHeaderHotTracking},
                                                                          {xdgHeaderPushedLook, xgoHeaderPushedLook},
                                                                          {xdgCellHints, xgoCellHints},
                                                                          {xdgTruncCellHints, xgoTruncCellHints},
                                                                          {xdgCellEllipsis, xgoCellEllipsis}};
    for (auto [ours, theirs] : mapping) {
      if (impl_->Options.Contains(ours)) engine.Include(theirs);
      else engine.Exclude(theirs);
    }
    // The indicator and the title row each take one fixed column or row, so switching them shifts
    // the count by one and keeps any further fixed columns: 2 fixed columns become 1 when the
    // indicator goes. SetFixedCols checks against FirstGridColumn, which already reflects the new
    // options here.
    if (old.Contains(xdgIndicator) != impl_->Options.Contains(xdgIndicator))
      SetFixedCols(FixedCols() + (impl_->Options.Contains(xdgIndicator) ? 1 : -1));
    if (old.Contains(xdgTitles) != impl_->Options.Contains(xdgTitles))
      SetFixedRows(FixedRows() + (impl_->Options.Contains(xdgTitles) ? 1 : -1));
    TCustomXGrid::SetOptions(engine);
    // Without multiselect no marks may remain, and neither may the anchor from which a range
    // selection would be extended.
    if (wasMultiselect && !impl_->Options.Contains(xdgMultiselect)) {
      impl_->MarkedRows->Clear();
      impl_->SelectionAnchor.clear();
      impl_->SelectionAnchorSign = 0;
    }
  });
}

void TCustomXDBGrid::SetOptionsExtra(TxDbGridExtraOptions Value) {
  if (Value == impl_->OptionsExtra) return;
  TxDbGridExtraOptions old = impl_->OptionsExtra;
  impl_->OptionsExtra = Value;
  // The checkbox option affects painting only, while the automatic columns option below changes
  // the columns themselves.
  if (old.Contains(dgeCheckboxColumn) != Value.Contains(dgeCheckboxColumn)) Invalidate();
  if (old.Contains(dgeAutoColumns) != Value.Contains(dgeAutoColumns)) {
    // Removal is asked for only when the columns are automatic ones, so columns set up by hand
    // outlive the option.
    if (Value.Contains(dgeAutoColumns)) AddFieldColumns();
    else if (Columns()->HasAutomaticColumns()) RemoveFieldColumns();
    UpdateActive();
  }
}

void TCustomXDBGrid::SetReadOnly(bool Value) {
  if (Value == impl_->ReadOnly) return;
  impl_->ReadOnly = Value;
  Invalidate();
}

// A count that would leave the indicator column unfixed is ignored: with the indicator shown, 0 is
// refused and 1 is the least.
void TCustomXDBGrid::SetFixedCols(int v) {
  if (v == FixedCols() || v < FirstGridColumn()) return;
  TCustomXGrid::SetFixedCols(v);
}

void TCustomXDBGrid::SetxStyle(TxGridStyle Value) {
  if (Value == impl_->XStyle) return;
  impl_->XStyle = Value;
  Invalidate();
}

void TCustomXDBGrid::SetxLineColor(TColor Value) {
  if (Value == impl_->XLineColor) return;
  impl_->XLineColor = Value;
  // The colour is stored in any style, but a repaint is asked for only in xgsNormal.
  if (impl_->XStyle == TxGridStyle::xgsNormal) Invalidate();
}

void TCustomXDBGrid::SetDrawMidleLine(bool Value) {
  if (Value == impl_->DrawMidleLine) return;
  impl_->DrawMidleLine = Value;
  Invalidate();
}

void TCustomXDBGrid::SetMidleLineColor(TColor Value) {
  if (Value == impl_->MidleLineColor) return;
  impl_->MidleLineColor = Value;
  Invalidate();
}

// The height is recomputed even for an unchanged value. The row height feeds VisibleRecordCount,
// and through it the number of records buffered.
void TCustomXDBGrid::SetIncRowHight(int Value) {
  impl_->IncRowHight = Value;
  SetDefaultRowHeight(GetDefaultRowHeight());
  VisualChange();
}

void TCustomXDBGrid::SetRowsHighLights(TRowsHightLightItems* Value) { impl_->RowsHighLights->Assign(Value); }

// Row height ---------------------------------------------------------------

bool TCustomXDBGrid::anyColumnHasxField() {
  TxDBGridColumns* columns = Columns();
  for (int i = 0; i < columns->Count(); ++i)
    if (!columns->Items(i)->xFieldName().empty()) return true;
  return false;
}

// Can answer true while the stored flag is false, since a single column with an xFieldName is
// enough to need two lines.
bool TCustomXDBGrid::DoubleRowHeight() { return impl_->DoubleRowHeight || anyColumnHasxField(); }

void TCustomXDBGrid::SetDoubleRowHeight(bool Value) {
  if (Value == impl_->DoubleRowHeight) return;
  bool twoLines = anyColumnHasxField();
  // While some column has an xFieldName, a flag already set cannot be cleared; the rows go on
  // needing the second line.
  if (twoLines && impl_->DoubleRowHeight) return;
  impl_->DoubleRowHeight = twoLines || Value;
  SetDefaultRowHeight(GetDefaultRowHeight());
  VisualChange();
}

int TCustomXDBGrid::GetDefaultRowHeight() {
  // The extra height is added before doubling, so it counts once for each line: an engine height
  // of 20 with IncRowHight 3 gives 21, and 42 for double rows.
  int height = TCustomXGrid::GetDefaultRowHeight() + impl_->IncRowHight - 2;
  return DoubleRowHeight() ? height * 2 : height;
}

void TCustomXDBGrid::FontChanged() {
  TCustomXGrid::FontChanged();
  // A font change during painting leaves the row height alone, as setting it there would alter the
  // layout being drawn.
  if (!Painting()) SetDefaultRowHeight(GetDefaultRowHeight());
}

// The data source and the link's notifications -----------------------------

TDataSource* TCustomXDBGrid::DataSource() const { return impl_->DataLink->DataSource(); }

void TCustomXDBGrid::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  // Raised before the link switches sources, so that a layout made in answer to the switch already
  // sees the flag.
  ResetColumnWidths();
  impl_->DataLink->SetDataSource(Value);
  UpdateActive();
}

// The order matters: LinkActive lays out the columns and rows, UpdateActive then puts the current
// row on the active record, and only then is an editor chosen for the selected cell.
void TCustomXDBGrid::onDataSetOpen() {
  ResetColumnWidths();
  LinkActive(true);
  UpdateActive();
  SelectEditor();
  UpdateSortMarks();
}

void TCustomXDBGrid::onDataSetClose() { LinkActive(false); }

void TCustomXDBGrid::onDataSetChanged() {
  // While StartingEdit is set, the editor stays as it is and the layout is not rebuilt; only the
  // current row and the scroll bar follow the change. Otherwise the editor is hidden before the
  // layout moves under it, and comes back only with xdgAlwaysShowEditor.
  if (!impl_->StartingEdit) {
    if (EditorMode()) SetEditorMode(false);
    LayoutChanged();
  }
  UpdateActive();
  if (!impl_->StartingEdit) {
    SelectEditor();
    if (impl_->Options.Contains(xdgAlwaysShowEditor) && !EditorMode()) SetEditorMode(true);
  }
  updateRecordScrollBar();
}

void TCustomXDBGrid::onDataSetScrolled(int Distance) {
  bool editorShown = EditorMode();
  if (editorShown) SetEditorMode(false);
  // A real scroll shifts the records through the buffer, so every row shows something else and the
  // whole grid is repainted. With distance 0 the records stay where they are, and refreshing the
  // old and new current rows is enough.
  if (Distance != 0) {
    SetRow(FixedRows() + impl_->DataLink->ActiveRecord());
    Invalidate();
  } else {
    UpdateActive();
  }
  if (editorShown && impl_->Options.Contains(xdgAlwaysShowEditor)) SetEditorMode(true);
  updateRecordScrollBar();
}

void TCustomXDBGrid::onRecordChanged(TField* Field) {
  int column = Field ? GridColumnOfField(Field) : -1;
  // Falls back to the whole current row for a null field, for one without a grid column, such as a
  // field shown only as some column's xField, and for one in grid column 0, which a grid without
  // indicator can have.
  if (column > 0) InvalidateCell(column, Row());
  else UpdateActive();
}

void TCustomXDBGrid::onEditingChanged() { UpdateActive(); }

void TCustomXDBGrid::LinkActive(bool Value) {
  if (!Value) {
    // Bookmarks mean nothing once their dataset is closed, so the marks go with it. At design time
    // the field columns are kept.
    impl_->MarkedRows->Clear();
    if (!ComponentState().Contains(csDesigning)) RemoveFieldColumns();
  }
  LayoutChanged();
}

void TCustomXDBGrid::UpdateActive() {
  if (destroyingGrid() || !impl_->DataLink->Active() || impl_->DataLink->ActiveRecord() < 0) return;
  int oldRow = Row();
  // ActiveRecord counts from 0 within the link's buffer, not within the dataset: with one title
  // row, active record 3 is grid row 4.
  SetRow(FixedRows() + impl_->DataLink->ActiveRecord());
  if (oldRow != Row()) {
    // With at most one fixed column, only the first cell of the row left behind is repainted; with
    // more, the entire row is.
    if (FixedCols() < 2) InvalidateCell(0, oldRow);
    else InvalidateRow(oldRow);
  }
  InvalidateRow(Row());
}

// Layout -------------------------------------------------------------------

void TCustomXDBGrid::EndLayoutChange() {
  // Only the outermost end applies the change, so nested changes cost a single rebuild.
  if (--impl_->LayoutChangeDepth == 0) applyLayoutChange();
}

void TCustomXDBGrid::LayoutChanged() {
  // A call arriving inside a running change is dropped, since that change rebuilds the counts when
  // it ends. This also stops the work below from re-entering itself when adding or linking columns
  // reports a layout change.
  if (destroyingGrid() || impl_->LayoutChangeDepth > 0) return;
  inLayoutChange(this, impl_->LayoutChangeDepth, [this] {
    // Existing columns are linked to their fields again, an open dataset without columns gets them
    // from its fields, and with neither the link buffers nothing.
    if (Columns()->Count() > 0) Columns()->LinkColumnFields();
    else if (impl_->DataLink->Active()) AddFieldColumns();
    else impl_->DataLink->SetBufferCount(0);
  });
}

void TCustomXDBGrid::applyLayoutChange() {
  if (destroyingGrid()) return;
  BeginUpdate();
  // If rebuilding raises, the update lock is still released, but without asking for a refresh.
  TScopeExit endUpdateOnFailure([&] { EndUpdate(false); });
  if (rebuildGridCounts() == 0) clearToEmptyGrid();
  endUpdateOnFailure.Dismiss();
  // While painting, the engine's size recomputation that follows takes the
  // new counts; asking for another paint from inside one would never end.
  EndUpdate(!GridFlags().Contains(gfxPainting));
}

int TCustomXDBGrid::rebuildGridCounts() {
  // Zero columns leaves the grid untouched here and tells the caller to empty it.
  int count = DataColumnCount();
  if (count <= 0) return count;
  int titles = impl_->Options.Contains(xdgTitles) ? 1 : 0, indicator = impl_->Options.Contains(xdgIndicator) ? 1 : 0;
  SetColCountUnchecked(count + indicator);
  int records = 0;
  if (impl_->DataLink->Active()) {
    // The buffer is sized first because the link's RecordCount is limited by it. An open dataset
    // with no records still gets one row.
    updateRecordBuffer();
    records = std::max(impl_->DataLink->RecordCount(), 1);
  } else {
    // A closed dataset with a title row gets that row alone. Without titles, the indicator keeps
    // one row alive: indicator only gives 1 row, neither gives 0.
    records = titles == 0 ? indicator : 0;
  }
  SetRowCount(records + titles);
  TCustomXGrid::SetFixedRows(titles);
  applyColumnWidths();
  // Columns or rows may have moved, so an open editor is placed over its cell again.
  if (impl_->DataLink->Active() && impl_->DataLink->ActiveRecord() >= 0 && EditorMode()) EditorPos();
  return count;
}

void TCustomXDBGrid::clearToEmptyGrid() {
  // Taken before Clear so the same fixed counts can be put back afterwards. One row and one column
  // are added to them, so one fixed row and one fixed column give a grid of 2 by 2.
  int fixedCols = FixedCols(), fixedRows = FixedRows();
  Clear();
  SetRowCount(fixedRows + 1);
  SetColCount(fixedCols + 1);
  TCustomXGrid::SetFixedRows(fixedRows);
  TCustomXGrid::SetFixedCols(fixedCols);
  if (impl_->Options.Contains(xdgIndicator)) SetColWidths(0, indicatorWidth);
}

int TCustomXDBGrid::DataColumnCount() {
  // Columns take precedence, and hidden ones are not singled out here; the visible fields are
  // counted only when there are no columns, automatic columns are allowed and the dataset is open.
  if (Columns()->Count() > 0) return Columns()->Count();
  if (!impl_->OptionsExtra.Contains(dgeAutoColumns) || !impl_->DataLink->Active()) return 0;
  TFields* fields = impl_->DataLink->DataSet()->Fields();
  int count = 0;
  for (int i = 0; i < fields->Count(); ++i)
    if (fields->Fields(i)->Visible()) ++count;
  return count;
}

// The rows as they are painted: those that fit wholly under the title row in
// the client area (a shown horizontal scroll bar takes its part), rows not
// made yet at the default height. Where every row has the default height this
// is the client height div the default row height, less the title row.
int TCustomXDBGrid::VisibleRecordCount() {
  // The floor of 1 makes each step of the loop below use up space, so it ends even where a row has
  // no height.
  auto heightOf = [this](int aRow) { return std::max(aRow < RowCount() ? RowHeights(aRow) : DefaultRowHeight(), 1); };
  const int titleRows = impl_->Options.Contains(xdgTitles) ? 1 : 0;
  int space = ClientHeight();
  for (int r = 0; r < titleRows; ++r) space -= heightOf(r);
  int count = 0;
  // A row that fits only in part is not counted: with a 20 high title and 20 high rows, a client
  // height of 100 gives 4 records, and so does 110.
  for (int r = titleRows; heightOf(r) <= space; ++r, ++count) space -= heightOf(r);
  return count;
}

void TCustomXDBGrid::updateRecordBuffer() {
  // At least one record stays buffered even when the grid is too low to show a full row, so the
  // active record has a place.
  if (impl_->DataLink->Active()) impl_->DataLink->SetBufferCount(std::max(VisibleRecordCount(), 1));
}

void TCustomXDBGrid::Loaded() {
  LayoutChanged();
  TCustomXGrid::Loaded();
}

int TCustomXDBGrid::DefaultColWidthOf(int aCol) {
  return aCol == 0 && impl_->Options.Contains(xdgIndicator) ? indicatorWidth : TCustomXGrid::DefaultColWidthOf(aCol);
}

void TCustomXDBGrid::InitializeWidget() {
  TCustomXGrid::InitializeWidget();
  // Laid out again once the base has set up the widget, because the number of buffered records
  // depends on the client height.
  LayoutChanged();
}

void TCustomXDBGrid::BoundsChanged(bool ClientSizeChanged) {
  BeginUpdate();
  TScopeExit endUpdateOnFailure([&] { EndUpdate(false); });
  TCustomXGrid::BoundsChanged(ClientSizeChanged);
  // Without a window handle there is no usable client area to lay out for; InitializeWidget does
  // it later. The surrounding update lock holds back refreshes until the base and the layout are
  // both done.
  if (HandleAllocated()) LayoutChanged();
  endUpdateOnFailure.Dismiss();
  EndUpdate();
}

void TCustomXDBGrid::UpdateSizes() {
  LayoutChanged();
  TCustomXGrid::UpdateSizes();
}

// Fields by grid column ----------------------------------------------------

TField* TCustomXDBGrid::FieldOfGridColumn(int aCol) {
  if (Columns()->Count() > 0) {
    auto* column = static_cast<TxColumn*>(ColumnFromGridColumn(aCol));
    return column ? column->Field() : nullptr;
  }
  return DataSetFieldOfGridColumn(aCol);
}

// Gives the index in the dataset's full field list, hidden fields included, or -1 when the dataset
// is closed, the column has no field or the field is hidden.
int TCustomXDBGrid::FieldIndexOfGridColumn(int aCol) {
  if (!impl_->DataLink->Active()) return -1;
  if (Columns()->Count() > 0) {
    auto* column = static_cast<TxColumn*>(ColumnFromGridColumn(aCol));
    TField* field = column ? column->Field() : nullptr;
    return field && field->Visible() ? field->Index() : -1;
  }
  TFields* fields = impl_->DataLink->DataSet()->Fields();
  int remaining = aCol - FirstGridColumn();
  for (int i = 0; i < fields->Count(); ++i) {
    if (!fields->Fields(i)->Visible()) continue;
    // Counts down over visible fields only. With the indicator and fields A, hidden B and C, grid
    // column 2 starts at 1; A takes it to 0, B is skipped and C returns index 2. The indicator
    // column starts at -1 and never matches.
    if (remaining-- == 0) return i;
  }
  return -1;
}

TField* TCustomXDBGrid::DataSetFieldOfGridColumn(int aCol) {
  int index = FieldIndexOfGridColumn(aCol);
  return index >= 0 ? impl_->DataLink->DataSet()->Fields()->Fields(index) : nullptr;
}

// Compares each column's main field only, not its xField. A null F would match the first column
// that has no field, so callers check for null where that matters.
int TCustomXDBGrid::GridColumnOfField(TField* F) {
  for (int c = FirstGridColumn(); c < ColCount(); ++c)
    if (FieldOfGridColumn(c) == F) return c;
  return -1;
}

// The selected column and field --------------------------------------------

int TCustomXDBGrid::SelectedIndex() {
  // With columns the result is a column index; without them it is a dataset field index, in which
  // hidden fields count too.
  if (Columns()->Count() > 0) return ColumnIndexFromGridColumn(Col());
  return FieldIndexOfGridColumn(Col());
}

void TCustomXDBGrid::SetSelectedIndex(int Value) { SetCol(Value + FirstGridColumn()); }

TxColumn* TCustomXDBGrid::SelectedColumn() {
  int index = SelectedIndex();
  return Columns()->Count() > 0 && Columns()->IsValidIndex(index) ? Columns()->Items(index) : nullptr;
}

TField* TCustomXDBGrid::SelectedField() {
  TxColumn* column = SelectedColumn();
  if (!column) column = static_cast<TxColumn*>(ColumnFromGridColumn(Col()));
  if (!column) return FieldOfGridColumn(Col());
  // A column can show two fields in one cell, and the cursor's position within the cell decides
  // which of them is selected.
  return CellCursorPos == ccpBottom ? column->xField() : column->Field();
}

void TCustomXDBGrid::SetSelectedField(TField* Value) {
  if (Value == SelectedField()) return;
  int column = GridColumnOfField(Value);
  // Fields without a grid column (-1) and fields in fixed columns leave the selection where it is.
  if (column >= FirstGridColumn() && column >= FixedCols()) SetCol(column);
}

// The first column in column order with a sort mark wins, and within one column the main field
// comes before the xField. Empty when nothing is sorted.
std::string TCustomXDBGrid::SortedField() {
  TxDBGridColumns* columns = Columns();
  for (int i = 0; i < columns->Count(); ++i) {
    TxColumn* column = columns->Items(i);
    if (column->Sorted() != soxNone) return column->FieldName();
    if (column->xSorted() != soxNone) return column->xFieldName();
  }
  return {};
}

// Actions and the info panel -----------------------------------------------

void TCustomXDBGrid::setAction(int Slot, TBasicAction* Value) {
  auto& link = impl_->ActionLinks[Slot];
  // A null action removes the link itself, so an empty slot and a slot without action are the same
  // thing to actionOf.
  if (!Value) {
    link.reset();
    return;
  }
  if (!link) link = std::make_unique<TxGridActionLink>();
  link->Action = Value;
  // Asks to be told when the action is destroyed; Notification then empties the slot, so no
  // dangling pointer is left behind.
  Value->FreeNotification(this);
}

void TCustomXDBGrid::SetLocateInfoPanel(TPanel* Value) {
  impl_->LocateInfoPanel = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomXDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomXGrid::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // One action may sit in several slots, so the search goes through all of them instead of
  // stopping at the first match.
  for (auto& link : impl_->ActionLinks)
    if (link && link->Action == AComponent) link.reset();
  if (AComponent == impl_->LocateInfoPanel) impl_->LocateInfoPanel = nullptr;
}

// Published ----------------------------------------------------------------

namespace {
using namespace Published;
using namespace SharedControlProperty;
using G = TCustomXDBGrid;
using E = TCustomXGrid;
}  // namespace

// Each default must equal what a new grid really holds, because a value equal to its default is
// not written: SelectedColor, AutoAdvance and Scrollbars repeat what the constructor sets.
// Changing one side alone would make such a value read back differently.
VELKO_PUBLISH(TxDBGrid) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Align,
      Property("AlternateColor", &TI_TGraphicsColor, &E::AlternateColor, &E::SetAlternateColor).Default(clWindow),
      Anchors,
      Field("AutoAdvance", &TI_TxAutoAdvance, &E::AutoAdvance).Default(aaRightDown),
      Field("AutoEdit", &TI_Boolean, &E::AutoEdit).Default(1),
      Property("AutoFillColumns", &TI_Boolean, &E::AutoFillColumns, &E::SetAutoFillColumns).Default(0),
      Field("AutoSort", &TI_Boolean, &G::AutoSort),
      BiDiMode, BorderSpacing,
      Property("BorderStyle", &TI_TBorderStyle, &E::BorderStyle, &E::SetBorderStyle).Default(bsSingle),
      Field("CellHintPriority", &TI_TxCellHintPriority, &E::CellHintPriority).Default(chpxTruncOnly),
      Color,
      Property("Columns", ClassTypeInfo(TxDBGridColumns::StaticClass()), &G::Columns, &G::SetColumns),
      Constraints,
      Property("DataSource", ClassTypeInfo(TDataSource::StaticClass()), &G::DataSource, &G::SetDataSource),
      Property("DefaultDrawing", &TI_Boolean, &E::DefaultDrawing, &E::SetDefaultDrawing).Default(1),
      Property("DoubleRowHeight", &TI_Boolean, &G::DoubleRowHeight, &G::SetDoubleRowHeight).Default(0),
      DragCursor, DragMode,
      Property("DrawMidleLine", &TI_Boolean, &G::DrawMidleLine, &G::SetDrawMidleLine).Default(1),
      Enabled,
      Property("FixedColor", &TI_TGraphicsColor, &E::FixedColor, &E::SetFixedColor).Default(clBtnFace),
      Property<G>("FixedCols", &TI_LongInt, &E::FixedCols, &G::SetFixedCols).Default(1),
      Property("FixedHotColor", &TI_TGraphicsColor, &E::FixedHotColor, &E::SetFixedHotColor).Default(cl3DLight),
      Property("Flat", &TI_Boolean, &E::Flat, &E::SetFlat).Default(0),
      Font,
      Field("HeaderHotZones", &TI_TxGridZoneSet, &E::HeaderHotZones),
      Field("HeaderPushZones", &TI_TxGridZoneSet, &E::HeaderPushZones),
      Property("ImageList", ClassTypeInfo(TCustomImageList::StaticClass()), &E::ImageList, &E::SetImageList),
      Property("IncRowHight", &TI_LongInt, &G::IncRowHight, &G::SetIncRowHight).Default(0),
      Property("LocateInfoPanel", ClassTypeInfo(TPanel::StaticClass()), &G::LocateInfoPanel, &G::SetLocateInfoPanel),
      Property("MidleLineColor", &TI_TGraphicsColor, &G::MidleLineColor, &G::SetMidleLineColor).Default(0xC0C0C0),
      // Written whenever it is not what a new grid holds, so that every set reads back as written.
      Property("Options", &TI_TxDbGridOptions, &G::Options, &G::SetOptions)
          .StoredWhen([](TObject* o) { return static_cast<G*>(o)->Options() != InitialDBGridOptions; }),
      Property("OptionsExtra", &TI_TxDbGridExtraOptions, &G::OptionsExtra, &G::SetOptionsExtra)
          .StoredWhen([](TObject* o) {
            return static_cast<G*>(o)->OptionsExtra() != TxDbGridExtraOptions{dgeAutoColumns, dgeCheckboxColumn};
          }),
      ParentBiDiMode, ParentColor, ParentFont, PopupMenu,
      Property("ReadOnly", &TI_Boolean, &G::ReadOnly, &G::SetReadOnly).Default(0),
      Property("RowsHighLights", ClassTypeInfo(TRowsHightLightItems::StaticClass()), &G::RowsHighLights,
               &G::SetRowsHighLights)
          .StoredWhen([](TObject* o) { return static_cast<G*>(o)->RowsHighLights()->Count() > 0; }),
      Property("Scrollbars", &TI_TScrollStyle, &E::Scrollbars, &E::SetScrollbars).Default(ssBoth),
      Property("SelectedColor", &TI_TGraphicsColor, &E::SelectedColor, &E::SetSelectedColor).Default(0xF0CAA6),
      Field("SelectedUnfocusedColor", &TI_TGraphicsColor, &E::SelectedUnfocusedColor),
      Field("RowHighLightColor", &TI_TGraphicsColor, &E::RowHighLightColor),
      ShowHint, TabOrder, TabStop,
      Field("ThumbTrack", &TI_Boolean, &G::ThumbTrack),
      Property("TitleFont", ClassTypeInfo(TFont::StaticClass()), &E::TitleFont, &E::SetTitleFont)
          .StoredWhen([](TObject* o) { return !static_cast<G*>(o)->IsTitleFontDefault(); }),
      Property("TitleImageList", ClassTypeInfo(TCustomImageList::StaticClass()), &E::TitleImageList,
               &E::SetTitleImageList),
      Property("TitleStyle", &TI_TxTitleStyle, &E::TitleStyle, &E::SetTitleStyle).Default(tsxLazarus),
      Field("UserAutoFilter", &TI_Boolean, &G::UserAutoFilter).Default(1),
      Property("UseXORFeatures", &TI_Boolean, &E::UseXORFeatures, &E::SetUseXORFeatures).Default(0),
      Visible,
      Property("xLineColor", &TI_TGraphicsColor, &G::xLineColor, &G::SetxLineColor).Default(clBtnShadow),
      Property("xStyle", &TI_TxGridStyle, &G::xStyle, &G::SetxStyle).Default(0),
      Property("InsertAction", ClassTypeInfo(TBasicAction::StaticClass()), &G::InsertAction, &G::SetInsertAction),
      Property("EditAction", ClassTypeInfo(TBasicAction::StaticClass()), &G::EditAction, &G::SetEditAction),
      Property("SelectAction", ClassTypeInfo(TBasicAction::StaticClass()), &G::SelectAction, &G::SetSelectAction),
      Property("DeleteAction", ClassTypeInfo(TBasicAction::StaticClass()), &G::DeleteAction, &G::SetDeleteAction),
      Event("OnCellClick", &G::OnCellClick),
      Event("OnColEnter", &G::OnColEnter),
      Event("OnColExit", &G::OnColExit),
      Event("OnColumnMoved", &G::OnColumnMoved),
      Event("OnColumnSized", &G::OnColumnSized),
      OnContextPopup, OnDblClick, OnDragDrop, OnDragOver,
      Event("OnDrawColumnCell", &G::OnDrawColumnCell),
      Event("OnEditButtonClick", &G::OnEditButtonClick),
      OnEditingDone, OnEndDrag, OnEnter, OnExit,
      Event("OnFieldEditMask", &G::OnFieldEditMask),
      Event("OnGetCellHint", &G::OnGetCellHint),
      Event("OnImageIndexFromField", &G::OnImageIndexFromField),
      OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp,
      Event("OnPrepareCanvas", &G::OnPrepareCanvas),
      Event("OnSelectEditor", &G::OnSelectEditor),
      OnStartDrag,
      Event("OnTitleClick", &G::OnTitleClick),
      Event("OnUserCheckboxBitmap", &G::OnUserCheckboxBitmap),
      Event("OnUserCheckboxState", &G::OnUserCheckboxState),
      Event("OnChangeLocateStr", &G::OnChangeLocateStr),
      OnUTF8KeyPress,
  });
  // clang-format on
}
