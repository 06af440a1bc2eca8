/*
 * Implements a scrolling grid of cells with fixed rows and columns, a range selection, an in-place
 * editor and optional column objects. Two size axes, cols_ and rows_, hold counts and sizes; cell
 * rectangles, hit tests, scroll bars and painting are worked out from their pixel offsets, the
 * fixed counts and leftCol_ and topRow_. Changes to this state generally clamp the cursor and end
 * in changed(), which refreshes bars and picture unless updates are locked. Mouse and keys move
 * the cursor through moveCursor, which commits an open editor before leaving its cell. Event
 * handlers may destroy the grid, so several methods hold an alive token across them.
 */
#include "platform/gui/grids.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/classes/filer.h"
#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/cell_painting.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/in_place_editor.h"
#include "platform/gui/keys.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/scoped_value.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The names have no values beside them, so their order has to be that of the TGridOption
// enumerators.
constexpr const char* optionNames[] = {"goFixedVertLine",
                                       "goFixedHorzLine",
                                       "goVertLine",
                                       "goHorzLine",
                                       "goRangeSelect",
                                       "goDrawFocusSelected",
                                       "goRowSizing",
                                       "goColSizing",
                                       "goRowMoving",
                                       "goColMoving",
                                       "goEditing",
                                       "goAutoAddRows",
                                       "goTabs",
                                       "goRowSelect",
                                       "goAlwaysShowEditor",
                                       "goThumbTracking",
                                       "goColSpanning",
                                       "goRelaxedRowSelect",
                                       "goDblClickAutoSize",
                                       "goSmoothScroll",
                                       "goFixedRowNumbering",
                                       "goScrollKeepVisible",
                                       "goHeaderHotTracking",
                                       "goHeaderPushedLook",
                                       "goSelectionActive",
                                       "goFixedColSizing",
                                       "goDontScrollPartCell",
                                       "goCellHints",
                                       "goTruncCellHints",
                                       "goCellEllipsis",
                                       "goAutoAddRowsSkipContentCheck",
                                       "goRowHighlight"};
constexpr const char* drawStateNames[] = {"gdSelected", "gdFocused", "gdFixed", "gdHot", "gdPushed", "gdRowHighlight"};
constexpr const char* sortOrderNames[] = {"soAscending", "soDescending"};

// These tables describe the parameters of the event handlers to the type information and have to
// match the handler types in order and kind. A rectangle has no descriptor to point to, so aRect
// is known by its type name alone.
constexpr TParamInfo drawCellParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                         {0, "aCol", "Integer", &TI_LongInt},
                                         {0, "aRow", "Integer", &TI_LongInt},
                                         {0, "aRect", "TRect", nullptr},
                                         {0, "aState", "TGridDrawState", &TI_TGridDrawState}};
constexpr TParamInfo prepareCanvasParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                              {0, "aCol", "Integer", &TI_LongInt},
                                              {0, "aRow", "Integer", &TI_LongInt},
                                              {0, "aState", "TGridDrawState", &TI_TGridDrawState}};
// pfVar marks a parameter the handler may change. Result arrives holding the grid's own
// comparison, so a handler that leaves it alone accepts that.
constexpr TParamInfo compareCellsParams[] = {
    {0, "Sender", "TObject", &TI_ClassParameter}, {0, "ACol", "Integer", &TI_LongInt},
    {0, "ARow", "Integer", &TI_LongInt},          {0, "BCol", "Integer", &TI_LongInt},
    {0, "BRow", "Integer", &TI_LongInt},          {pfVar, "Result", "LongInt", &TI_LongInt}};
constexpr TParamInfo selectCellParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                           {0, "aCol", "Integer", &TI_LongInt},
                                           {0, "aRow", "Integer", &TI_LongInt},
                                           {pfVar, "CanSelect", "Boolean", &TI_Boolean}};
constexpr TParamInfo selectParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                       {0, "aCol", "Integer", &TI_LongInt},
                                       {0, "aRow", "Integer", &TI_LongInt}};
constexpr TParamInfo validateEntryParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                              {0, "aCol", "Integer", &TI_LongInt},
                                              {0, "aRow", "Integer", &TI_LongInt},
                                              {pfConst, "OldValue", "string", &TI_AnsiString},
                                              {pfVar, "NewValue", "String", &TI_AnsiString}};
constexpr TParamInfo cellHintParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                         {0, "ACol", "Integer", &TI_LongInt},
                                         {0, "ARow", "Integer", &TI_LongInt},
                                         {pfVar, "HintText", "String", &TI_AnsiString}};
constexpr TParamInfo getEditParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                        {0, "ACol", "Integer", &TI_LongInt},
                                        {0, "ARow", "Integer", &TI_LongInt},
                                        {pfVar, "Value", "string", &TI_AnsiString}};
constexpr TParamInfo setEditParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                        {0, "ACol", "Integer", &TI_LongInt},
                                        {0, "ARow", "Integer", &TI_LongInt},
                                        {pfConst, "Value", "string", &TI_AnsiString}};

// Used both by the constructor and as the published default of Options, so the two stay equal.
// goEditing is not among them: a new grid cannot be edited until the option is set.
constexpr TGridOptions defaultOptions{goFixedVertLine, goFixedHorzLine, goVertLine,
                                      goHorzLine,      goRangeSelect,   goSmoothScroll};
// Pixels between a cell's edge and its text.
constexpr int cellPadding = 2;
// How near a column's right edge (in the fixed row) the mouse starts sizing it.
constexpr int sizingMargin = 3;
}  // namespace

constinit const TTypeInfo TI_TGridOption = EnumTypeInfo("TGridOption", optionNames);
constinit const TTypeInfo TI_TGridOptions = SetTypeInfo("TGridOptions", &TI_TGridOption);
constinit const TTypeInfo TI_TGridDrawStates = EnumTypeInfo("TGridDrawStates", drawStateNames);
constinit const TTypeInfo TI_TGridDrawState = SetTypeInfo("TGridDrawState", &TI_TGridDrawStates);
constinit const TTypeInfo TI_TSortOrder = EnumTypeInfo("TSortOrder", sortOrderNames);
constinit const TTypeInfo TI_TOnDrawCell = MethodTypeInfo("TOnDrawCell", mkProcedure, drawCellParams);
constinit const TTypeInfo TI_TOnPrepareCanvasEvent =
    MethodTypeInfo("TOnPrepareCanvasEvent", mkProcedure, prepareCanvasParams);
constinit const TTypeInfo TI_TOnCompareCells = MethodTypeInfo("TOnCompareCells", mkProcedure, compareCellsParams);
constinit const TTypeInfo TI_TOnSelectCellEvent = MethodTypeInfo("TOnSelectCellEvent", mkProcedure, selectCellParams);
constinit const TTypeInfo TI_TOnSelectEvent = MethodTypeInfo("TOnSelectEvent", mkProcedure, selectParams);
constinit const TTypeInfo TI_TValidateEntryEvent =
    MethodTypeInfo("TValidateEntryEvent", mkProcedure, validateEntryParams);
constinit const TTypeInfo TI_TGetCellHintEvent = MethodTypeInfo("TGetCellHintEvent", mkProcedure, cellHintParams);
constinit const TTypeInfo TI_TGetEditEvent = MethodTypeInfo("TGetEditEvent", mkProcedure, getEditParams);
constinit const TTypeInfo TI_TSetEditEvent = MethodTypeInfo("TSetEditEvent", mkProcedure, setEditParams);

VELKO_CLASS_DEFINE(TGridColumnTitle, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TGridColumn, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TGridColumns, TCollection, nullptr)
VELKO_CLASS_DEFINE(TCustomGrid, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TCustomDrawGrid, TCustomGrid, nullptr)
VELKO_CLASS_DEFINE(TDrawGrid, TCustomDrawGrid, nullptr)

VELKO_PUBLISH(TGridColumnTitle) {
  using T = TGridColumnTitle;
  // Both properties are set through their setters, so a title that is loaded or changed in a
  // designer also notifies its column.
  P.List({
      Property("Alignment", &TI_TAlignment, &T::Alignment, &T::SetAlignment).Default(taLeftJustify),
      Property("Caption", &TI_TCaption, &T::Caption, &T::SetCaption),
  });
}
VELKO_PUBLISH(TGridColumn) {
  using C = TGridColumn;
  // clang-format off
  P.List({
      Property("Alignment", &TI_TAlignment, &C::Alignment, &C::SetAlignment).Default(taLeftJustify),
      Property("ReadOnly", &TI_Boolean, &C::ReadOnly, &C::SetReadOnly).Default(0),
      Property("Title", ClassTypeInfo(TGridColumnTitle::StaticClass()), &C::Title, &C::SetTitle),
      Property("Visible", &TI_Boolean, &C::Visible, &C::SetVisible).Default(1),
      Property("Width", &TI_LongInt, &C::Width, &C::SetWidth).StoredWhen([](TObject* o) {
        // Width() answers with the grid's default when the column has no width of its own, so its
        // value cannot tell whether there is something to write. IsWidthStored is asked instead.
        return static_cast<C*>(o)->IsWidthStored();
      }),
  });
  // clang-format on
}
VELKO_PUBLISH(TGridColumns) {}
// The base grid publishes nothing itself; a concrete class opts in with PublishGridProperties, as
// TDrawGrid does below.
VELKO_PUBLISH(TCustomGrid) {}
VELKO_PUBLISH(TCustomDrawGrid) {}

namespace {
// Wrapped as shared entries so that the list below can name them like the entries of other
// controls. In that free function the bare name means this constant, not the grid's member.
const TSharedPublishEntry OnColRowDeleted{
    [](TPublishedInfo& i) { Event("OnColRowDeleted", &TCustomGrid::OnColRowDeleted)(i); }};
const TSharedPublishEntry OnColRowExchanged{
    [](TPublishedInfo& i) { Event("OnColRowExchanged", &TCustomGrid::OnColRowExchanged)(i); }};
const TSharedPublishEntry OnColRowInserted{
    [](TPublishedInfo& i) { Event("OnColRowInserted", &TCustomGrid::OnColRowInserted)(i); }};
const TSharedPublishEntry OnColRowMoved{
    [](TPublishedInfo& i) { Event("OnColRowMoved", &TCustomGrid::OnColRowMoved)(i); }};
const TSharedPublishEntry OnTopLeftChanged{
    [](TPublishedInfo& i) { Event("OnTopLeftChanged", &TCustomGrid::OnTopLeftChanged)(i); }};
}  // namespace

// The published list for concrete grid classes. A Default has to equal what a new grid really has,
// for example the 5 columns and rows and the sizes 64 and 20 set by the constructor: a value equal
// to its default is left out of object text, and on loading the constructor's value stands in for
// it.
void PublishGridProperties(TPublishedInfo& Info) {
  using G = TCustomGrid;
  // Property entries go through a getter and setter. Field entries point straight at a data member
  // such as GridLineColor or SortOrder, so setting one does not pass through changed().
  const std::initializer_list<TPublishEntry> entries{
      Align,
      Anchors,
      BorderSpacing,
      Color,
      Property("ColCount", &TI_LongInt, &G::ColCount, &G::SetColCount).Default(5),
      Field("ColumnClickSorts", &TI_Boolean, &G::ColumnClickSorts).Default(0),
      Property("Columns", ClassTypeInfo(TGridColumns::StaticClass()), &G::Columns, &G::SetColumns),
      Constraints,
      Property("DefaultColWidth", &TI_LongInt, &G::DefaultColWidth, &G::SetDefaultColWidth).Default(64),
      Field("DefaultDrawing", &TI_Boolean, &G::DefaultDrawing).Default(1),
      Property("DefaultRowHeight", &TI_LongInt, &G::DefaultRowHeight, &G::SetDefaultRowHeight).Default(20),
      DragCursor,
      DragKind,
      DragMode,
      Enabled,
      Property("FixedColor", &TI_TGraphicsColor, &G::FixedColor, &G::SetFixedColor).Default(clBtnFace),
      Property("FixedCols", &TI_LongInt, &G::FixedCols, &G::SetFixedCols).Default(1),
      Property("FixedRows", &TI_LongInt, &G::FixedRows, &G::SetFixedRows).Default(1),
      Font,
      Field("GridLineColor", &TI_TGraphicsColor, &G::GridLineColor).Default(clSilver),
      Property("GridLineWidth", &TI_LongInt, &G::GridLineWidth, &G::SetGridLineWidth).Default(1),
      Property("Options", &TI_TGridOptions, &G::Options, &G::SetOptions).Default(defaultOptions.Bits),
      ParentColor,
      ParentFont,
      ParentShowHint,
      PopupMenu,
      Property("RowCount", &TI_LongInt, &G::RowCount, &G::SetRowCount).Default(5),
      Property("ScrollBars", &TI_TScrollStyle, &G::ScrollBars, &G::SetScrollBars).Default(ssAutoBoth),
      ShowHint,
      Field("SortOrder", &TI_TSortOrder, &G::SortOrder).Default(soAscending),
      TabOrder,
      TabStop,
      Visible,
      OnClick,
      OnColRowDeleted,
      OnColRowExchanged,
      OnColRowInserted,
      OnColRowMoved,
      Event("OnCompareCells", &G::OnCompareCells),
      OnContextPopup,
      OnDblClick,
      OnDragDrop,
      OnDragOver,
      Event("OnDrawCell", &G::OnDrawCell),
      OnEditingDone,
      OnEndDrag,
      OnEnter,
      OnExit,
      Event("OnGetCellHint", &G::OnGetCellHint),
      Event("OnGetEditText", &G::OnGetEditText),
      OnKeyDown,
      OnKeyPress,
      OnKeyUp,
      OnMouseDown,
      OnMouseEnter,
      OnMouseLeave,
      OnMouseMove,
      OnMouseUp,
      OnMouseWheel,
      OnMouseWheelDown,
      OnMouseWheelUp,
      Event("OnPrepareCanvas", &G::OnPrepareCanvas),
      OnResize,
      Event("OnSelectCell", &G::OnSelectCell),
      Event("OnSelection", &G::OnSelection),
      Event("OnSetEditText", &G::OnSetEditText),
      OnStartDrag,
      OnTopLeftChanged,
      OnUTF8KeyPress,
      Event("OnValidateEntry", &G::OnValidateEntry),
  };
  for (const TPublishEntry& e : entries) e(Info);
}

VELKO_PUBLISH(TDrawGrid) { P.List({TSharedPublishEntry{&PublishGridProperties}}); }

// ---------------------------------------------------------------------------
// Columns

TPersistent* TGridColumnTitle::GetOwner() { return column_; }

// Copies the text and alignment but keeps column_, so the title stays with its own column and
// notifies that one. A null source or one of another class fails the cast and is left to the base
// class.
void TGridColumnTitle::Assign(TPersistent* Source) {
  if (auto* t = dynamic_cast<TGridColumnTitle*>(Source)) {
    caption_ = t->caption_;
    alignment_ = t->alignment_;
    column_->Changed(false);
    return;
  }
  TPersistent::Assign(Source);
}

// The column passes the notification to its collection, whose Update brings it to the grid's
// columnsChanged.
void TGridColumnTitle::SetCaption(const std::string& Value) {
  caption_ = Value;
  column_->Changed(false);
}

void TGridColumnTitle::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  column_->Changed(false);
}

// The base constructor may announce the item to the grid before title_ exists. At that moment the
// object is not yet a TGridColumn, so the dynamic_cast in applyColumnWidths gives null and the
// unfinished column is not touched.
TGridColumn::TGridColumn(TCollection* ACollection)
    : TCollectionItem(ACollection), title_(std::make_unique<TGridColumnTitle>(this)) {}

TGridColumn::~TGridColumn() = default;

// Assigning the title already sends a notification, while the old width is still in place. The
// Changed at the end is the one that brings the new width and visibility to the grid.
void TGridColumn::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TGridColumn*>(Source)) {
    title_->Assign(c->title_.get());
    width_ = c->width_;
    visible_ = c->visible_;
    readOnly_ = c->readOnly_;
    alignment_ = c->alignment_;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

std::string TGridColumn::GetDisplayName() {
  return title_->Caption().empty() ? TCollectionItem::GetDisplayName() : title_->Caption();
}

// Null when the column is in no collection, or in one that is not a TGridColumns; callers have to
// allow for that.
TCustomGrid* TGridColumn::Grid() const {
  auto* columns = dynamic_cast<TGridColumns*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

// A negative width_ means the column has no width of its own and follows the grid's default, or 64
// without a grid. Zero is a real width: the column then takes no room.
int TGridColumn::Width() const {
  if (width_ >= 0) return width_;
  TCustomGrid* g = Grid();
  return g ? g->DefaultColWidth() : 64;
}

// A negative value gives up the column's own width, and Width() follows the default again.
void TGridColumn::SetWidth(int Value) {
  width_ = Value;
  Changed(false);
}

// A hidden column keeps its index and its place in ColCount; the grid merely gives it the width 0
// in applyColumnWidths.
void TGridColumn::SetVisible(bool Value) {
  visible_ = Value;
  Changed(false);
}

void TGridColumn::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Changed(false);
}

// Nothing on screen depends on this flag, so the grid is not notified. CanEditShow reads it when
// an editor is about to open.
void TGridColumn::SetReadOnly(bool Value) { readOnly_ = Value; }

TGridColumns::TGridColumns(TCustomGrid* AGrid, TClass AItemClass) : TCollection(AItemClass), grid_(AGrid) {}

TPersistent* TGridColumns::GetOwner() { return grid_; }

int TGridColumns::VisibleCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += Items(i)->Visible() ? 1 : 0;
  return n;
}

// The item is ignored: whether one column or several changed, the grid recomputes its count and
// widths from the whole collection.
void TGridColumns::Update(TCollectionItem*) {
  if (grid_) grid_->columnsChanged();
}

// ---------------------------------------------------------------------------
// The grid

TCustomGrid::TCustomGrid(TComponent* AOwner)
    : TCustomGrid(AOwner, [](TCustomGrid* Grid) { return new TGridColumns(Grid); }) {}

// MakeColumns lets a derived grid supply its own collection class. It runs from the initialiser
// list, before the body below has set sizes and counts, so it should do no more with the grid than
// keep the pointer.
TCustomGrid::TCustomGrid(TComponent* AOwner, TGridColumns* (*MakeColumns)(TCustomGrid* Grid))
    : TCustomControl(AOwner), options_(defaultOptions), columns_(MakeColumns(this)) {
  // The axes are set directly rather than through SetColCount and SetRowCount, so no size hook or
  // repaint runs on a grid still under construction.
  cols_.SetDefaultSize(64);
  rows_.SetDefaultSize(20);
  cols_.SetCount(5);
  rows_.SetCount(5);
  SetBounds(0, 0, 200, 100);
  SetTabStop(true);
  SetParentColor(false);
}

// An editor still open is the grid's component and goes with it.
TCustomGrid::~TCustomGrid() { columns_.reset(); }

void TCustomGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Whichever way the editor is destroyed, the pointer is dropped here. The tests of editor_
  // elsewhere, such as the one after CommitEntry in finishEditor, depend on it.
  if (Operation == opRemove && AComponent == editor_) editor_ = nullptr;
}

// The common end of state changes. Under an update lock it does nothing, and EndUpdate makes up
// for the skipped calls with a single one.
void TCustomGrid::changed() {
  if (updateLock_ != 0) return;
  updateScrollBars();
  Invalidate();
}

// The lock is a count, so nested updates refresh once: from 2 the first call leaves 1 and draws
// nothing, the second reaches 0 and refreshes. A surplus call finds 0 and is ignored.
void TCustomGrid::EndUpdate() {
  if (updateLock_ > 0 && --updateLock_ == 0) changed();
}

// Scroll bars -----------------------------------------------------------------

void TCustomGrid::SetScrollBars(TScrollStyle v) {
  if (v == scrollBars_) return;
  scrollBars_ = v;
  changed();
}

// The base area less the bars now shown: the vertical bar, barShown_[1], takes width, and the
// horizontal one, barShown_[0], takes height. The max keeps a control smaller than a bar from
// getting a negative extent.
TRect TCustomGrid::ClientArea() {
  TRect r = TCustomControl::ClientArea();
  constexpr int bar = WindowScrollBarSize + WindowScrollBarSpacing;
  if (barShown_[1]) r.Right = std::max(r.Left, r.Right - bar);
  if (barShown_[0]) r.Bottom = std::max(r.Top, r.Bottom - bar);
  return r;
}

// Finds the first scrolled cell at which the rest of the axis just fits beside the fixed cells.
// With 10 columns of 64 pixels, one of them fixed, and 300 pixels of width, the room is 236: three
// columns (192) fit and four (256) do not, so the answer is 7.
int TCustomGrid::lastFirstCell(bool Columns) const {
  const TAxisSizes& axis = Columns ? cols_ : rows_;
  const int fixed = Columns ? fixedCols_ : fixedRows_;
  const TRect area = const_cast<TCustomGrid*>(this)->ClientArea();
  const int room = (Columns ? area.Width() : area.Height()) - axis.Offset(fixed);
  // Starts at the last cell and walks back. A last cell larger than the room is therefore the
  // answer itself, and an axis without scrollable cells gives fixed.
  int first = std::max(fixed, axis.Count() - 1);
  while (first > fixed && axis.Total() - axis.Offset(first - 1) <= room) --first;
  return first;
}

// Decides which bars show, stores that in barShown_ and passes the scroll range to the window. It
// starts from the base class's area, because the grid's own ClientArea already has the current
// bars taken off.
void TCustomGrid::updateScrollBars() {
  const TRect whole = TCustomControl::ClientArea();
  constexpr int bar = WindowScrollBarSize + WindowScrollBarSpacing;
  const bool autoH = scrollBars_ == ssAutoHorizontal || scrollBars_ == ssAutoBoth;
  const bool autoV = scrollBars_ == ssAutoVertical || scrollBars_ == ssAutoBoth;
  bool h = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth,
       v = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  // One bar takes room from the other direction, which may then need its bar too.
  for (int pass = 0; pass < 2; ++pass) {
    // Take content of 320 by 100 in an area of 320 by 90. In the first pass the width fits and the
    // height does not, so v is set. In the second pass the vertical bar leaves less than 320, so h
    // is set as well. One pass would miss it.
    if (autoH) h = GridWidth() > whole.Width() - (v ? bar : 0);
    if (autoV) v = GridHeight() > whole.Height() - (h ? bar : 0);
  }
  const bool areaChanged = h != barShown_[0] || v != barShown_[1];
  barShown_[0] = h;
  barShown_[1] = v;
  // barShown_ is already updated, so whoever asks for ClientArea() in response gets the new area.
  if (areaChanged) ClientAreaChanged();
  // Without a window just the flags are kept; InitializeWidget calls again once there is one.
  if (!HandleAllocated()) return;
  const TRect area = ClientArea();
  for (bool columns : {true, false}) {
    const TAxisSizes& axis = columns ? cols_ : rows_;
    const int fixed = columns ? fixedCols_ : fixedRows_, first = columns ? leftCol_ : topRow_;
    TScrollBarInfo info;
    info.Visible = columns ? h : v;
    // The bar counts pixels of the scrollable part alone, so the fixed cells are taken out of
    // range, page and position alike.
    info.Range = std::max(0, axis.Total() - axis.Offset(fixed));
    info.Page = std::max(1, (columns ? area.Width() : area.Height()) - axis.Offset(fixed));
    // With 10 columns of 64, one fixed, and 300 pixels of width, the range is 576 and the page
    // 236, so the position ends at 340. Column 7 as first column would be at 384 and is held to
    // 340, the end of the bar.
    info.Position = std::clamp(axis.Offset(first) - axis.Offset(fixed), 0, std::max(0, info.Range - info.Page));
    info.Increment = std::max(1, axis.DefaultSize());
    info.Tracking = options_.Contains(goThumbTracking);
    info.DisableNoScroll = true;
    Handle()->SetScrollBar(columns ? sbHorizontal : sbVertical, info);
  }
}

void TCustomGrid::InitializeWidget() {
  TCustomControl::InitializeWidget();
  updateScrollBars();
}

// The bar's pixel offset picks the first column or row shown; the bar's end
// shows the last one wholly.
void TCustomGrid::WidgetControlScrolled(TScrollBarKind Kind, int Position) {
  const bool columns = Kind == sbHorizontal;
  const TAxisSizes& axis = columns ? cols_ : rows_;
  const int fixed = columns ? fixedCols_ : fixedRows_, last = lastFirstCell(columns);
  // The offset is rounded down to the cell that holds it. With one fixed column and all columns 64
  // wide, position 100 is pixel 164 of the axis, which lies in column 2.
  int first = axis.IndexAt(axis.Offset(fixed) + std::max(0, Position));
  first = std::clamp(first, fixed, last);
  if (columns) SetLeftCol(first);
  else SetTopRow(first);
}

// Columns after the fixed ones follow the collection: their count, and the
// widths of the columns (0 for hidden ones).
void TCustomGrid::columnsChanged() {
  // columns_ is null while the constructor is still making the collection, and again while the
  // destructor's reset() is deleting it. A notification from the collection at those times must
  // not reach into it.
  if (!columns_ || !columns_->Enabled()) return changed();
  const int old = ColCount();
  cols_.SetCount(fixedCols_ + columns_->Count());
  // SizeChanged is given the old counts after the axis already holds the new ones, so an override
  // can compare the two.
  SizeChanged(old, RowCount());
  applyColumnWidths();
  clampCursor();
  changed();
}

// A column still being constructed (a collection announces a new item from
// the item's base constructor) takes the default width.
void TCustomGrid::applyColumnWidths() {
  for (int i = 0; i < columns_->Count(); ++i) {
    auto* c = dynamic_cast<TGridColumn*>(static_cast<TCollection*>(columns_.get())->Items(i));
    // -1 stands for no own size, so the column follows the default; 0 hides it. A visible column
    // with a stored width of 90 gets 90, one without gets -1, and a hidden one gets 0 whatever its
    // width.
    cols_.SetOwnSize(fixedCols_ + i, !c ? -1 : c->Visible() ? (c->IsWidthStored() ? c->Width() : -1) : 0);
  }
}

void TCustomGrid::SetColCount(int v) {
  // With column objects in use the count follows from the collection, so a count set from outside
  // is ignored.
  if (columns_->Enabled()) return;
  v = std::max(0, v);
  const int old = ColCount();
  if (v == old) return;
  cols_.SetCount(v);
  // The fixed count is cut before clampCursor, which uses it as its lower limit. It is not raised
  // again when the grid grows later.
  if (fixedCols_ > v) fixedCols_ = v;
  SizeChanged(old, RowCount());
  clampCursor();
  changed();
}

// Zero rows are allowed. row_ and topRow_ are then 0 although no such row exists, which is why
// code that uses the cursor cell also tests it against RowCount().
void TCustomGrid::SetRowCount(int v) {
  v = std::max(0, v);
  const int old = RowCount();
  if (v == old) return;
  rows_.SetCount(v);
  if (fixedRows_ > v) fixedRows_ = v;
  SizeChanged(ColCount(), old);
  clampCursor();
  changed();
}

// New fixed counts show the grid from its first scrollable cell.
void TCustomGrid::SetFixedCols(int v) {
  fixedCols_ = std::clamp(v, 0, ColCount());
  leftCol_ = fixedCols_;
  // Column objects begin after the fixed columns, so the total depends on this count: with 3
  // objects, going from 1 to 2 fixed columns takes ColCount from 4 to 5. Without them
  // columnsChanged returns before it clamps, hence the call that follows.
  columnsChanged();
  clampCursor();
}

void TCustomGrid::SetFixedRows(int v) {
  fixedRows_ = std::clamp(v, 0, RowCount());
  topRow_ = fixedRows_;
  clampCursor();
  changed();
}

// Cells with a size of their own keep it; the others follow the new default.
void TCustomGrid::SetDefaultColWidth(int v) {
  cols_.SetDefaultSize(std::max(0, v));
  changed();
}

void TCustomGrid::SetDefaultRowHeight(int v) {
  rows_.SetDefaultSize(std::max(0, v));
  changed();
}

int TCustomGrid::ColWidths(int ACol) const { return cols_.Size(ACol); }
void TCustomGrid::SetColWidths(int ACol, int Width) {
  cols_.SetOwnSize(ACol, Width);
  changed();
}
int TCustomGrid::RowHeights(int ARow) const { return rows_.Size(ARow); }
void TCustomGrid::SetRowHeights(int ARow, int Height) {
  rows_.SetOwnSize(ARow, Height);
  changed();
}

// The cursor stays on a scrollable cell while there is one.
void TCustomGrid::clampCursor() {
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not allow. With 3 columns, all fixed, the limits would be 3 and 2; they become 3 and 3, and
  // col_ ends up at 3, past the last column.
  col_ = std::clamp(col_, fixedCols_, std::max(fixedCols_, ColCount() - 1));
  row_ = std::clamp(row_, fixedRows_, std::max(fixedRows_, RowCount() - 1));
  leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, ColCount() - 1));
  topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, RowCount() - 1));
  // The other corner of the selection is held to the same limits, so Selection() does not reach
  // cells that have gone.
  anchor_.Left = std::clamp(anchor_.Left, fixedCols_, std::max(fixedCols_, ColCount() - 1));
  anchor_.Top = std::clamp(anchor_.Top, fixedRows_, std::max(fixedRows_, RowCount() - 1));
}

// Without a handler the answer is yes; a handler can refuse the cell through its last parameter.
bool TCustomGrid::SelectCell(int ACol, int ARow) {
  bool can = true;
  OnSelectCell(this, ACol, ARow, can);
  return can;
}

// The one way the user's actions move the cursor. It asks the handler, commits an open editor,
// moves, scrolls and then reports, and it returns false when the cursor stayed or the grid is
// gone. Cells outside the grid and fixed cells are refused before any handler runs.
bool TCustomGrid::moveCursor(int ACol, int ARow, bool Extend) {
  if (ACol < fixedCols_ || ARow < fixedRows_ || ACol >= ColCount() || ARow >= RowCount()) return false;
  // Already there with a one-cell selection: nothing to do, but still a success, which MouseDown
  // needs to open the editor on a click on the cursor cell.
  if (ACol == col_ && ARow == row_ && !Extend && anchor_.Left == ACol && anchor_.Top == ARow) return true;
  std::weak_ptr<bool> alive = AliveToken();
  if (!SelectCell(ACol, ARow) || alive.expired()) return false;
  // Has to come before col_ and row_ change, since finishEditor writes the text to the cell they
  // name. If the entry is refused by an exception, the cursor has not moved either.
  if (editor_) finishEditor(false);
  if (alive.expired()) return false;
  col_ = ACol;
  row_ = ARow;
  // While a range is being extended the anchor stays and the cursor alone moves, so the range lies
  // between the two. In other cases the selection shrinks to the new cell.
  if (!Extend || !options_.Contains(goRangeSelect)) anchor_ = TGridRect{ACol, ARow, ACol, ARow};
  scrollInView(ACol, ARow);
  changed();
  OnSelection(this, ACol, ARow);
  return true;
}

// A value out of range or a refusal by the handler leaves the cursor where it was, without any
// report to the caller.
void TCustomGrid::SetCol(int v) { moveCursor(v, row_, false); }
void TCustomGrid::SetRow(int v) { moveCursor(col_, v, false); }
void TCustomGrid::MoveTo(int ACol, int ARow) { moveCursor(ACol, ARow, false); }

// Worked out from the anchor and the cursor, which may lie in any order: anchor column 4, row 2
// and cursor column 2, row 5 give columns 2 to 4 and rows 2 to 5, both ends included. Row
// selection widens only the result, so switching it off brings the narrower range back.
TGridRect TCustomGrid::Selection() const {
  TGridRect r{std::min(anchor_.Left, col_), std::min(anchor_.Top, row_), std::max(anchor_.Left, col_),
              std::max(anchor_.Top, row_)};
  if (options_.Contains(goRowSelect)) {
    r.Left = fixedCols_;
    r.Right = ColCount() - 1;
  }
  return r;
}

// The cursor goes to the bottom right corner and the anchor to the top left one. Unlike moveCursor
// this asks no handler and does not scroll.
void TCustomGrid::SetSelection(const TGridRect& v) {
  anchor_ = TGridRect{v.Left, v.Top, v.Left, v.Top};
  col_ = v.Right;
  row_ = v.Bottom;
  clampCursor();
  changed();
}

bool TCustomGrid::isSelected(int ACol, int ARow) const {
  const TGridRect s = Selection();
  return ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom;
}

void TCustomGrid::SetLeftCol(int v) {
  // The limit is the last column, not lastFirstCell, so a caller can scroll on until that column
  // stands alone beside the fixed ones. Comparing after the clamp means handlers hear of real
  // changes only.
  v = std::clamp(v, fixedCols_, std::max(fixedCols_, ColCount() - 1));
  if (v == leftCol_) return;
  leftCol_ = v;
  changed();
  OnTopLeftChanged(this);
}

void TCustomGrid::SetTopRow(int v) {
  v = std::clamp(v, fixedRows_, std::max(fixedRows_, RowCount() - 1));
  if (v == topRow_) return;
  topRow_ = v;
  changed();
  OnTopLeftChanged(this);
}

// Counts the columns wholly inside the room beside the fixed ones. With 64-pixel columns, one
// fixed, leftCol_ 2 and 300 pixels of width, the room ends at axis pixel 364, inside column 5, so
// the answer is 3: columns 2, 3 and 4.
int TCustomGrid::VisibleColCount() {
  const int room = ClientWidth() - cols_.Offset(fixedCols_);
  return std::max(0, cols_.IndexAt(cols_.Offset(leftCol_) + room) - leftCol_);
}

int TCustomGrid::VisibleRowCount() {
  const int room = ClientHeight() - rows_.Offset(fixedRows_);
  return std::max(0, rows_.IndexAt(rows_.Offset(topRow_) + room) - topRow_);
}

// Scrolls as little as makes the cell wholly visible (its start when it is
// larger than the room).
void TCustomGrid::scrollInView(int ACol, int ARow) {
  if (ACol >= fixedCols_) {
    if (ACol < leftCol_) SetLeftCol(ACol);
    else {
      // Moves the left edge on until the cell's right edge fits. With 64-pixel columns and a room
      // of 236, showing column 6 from leftCol_ 1 needs 384, then 320, 256 and 192 pixels, so it
      // stops at 4.
      const int room = ClientWidth() - cols_.Offset(fixedCols_);
      int left = leftCol_;
      while (left < ACol && cols_.Offset(ACol + 1) - cols_.Offset(left) > room) ++left;
      SetLeftCol(left);
    }
  }
  if (ARow >= fixedRows_) {
    if (ARow < topRow_) SetTopRow(ARow);
    else {
      const int room = ClientHeight() - rows_.Offset(fixedRows_);
      int top = topRow_;
      while (top < ARow && rows_.Offset(ARow + 1) - rows_.Offset(top) > room) ++top;
      SetTopRow(top);
    }
  }
}

void TCustomGrid::SetOptions(TGridOptions v) {
  options_ = v;
  changed();
}

void TCustomGrid::SetFixedColor(TColor v) {
  fixedColor_ = v;
  changed();
}

// A width of 0 switches the lines off, as paintLines then returns at once.
void TCustomGrid::SetGridLineWidth(int v) {
  gridLineWidth_ = std::max(0, v);
  changed();
}

// Gives the x position on screen, or -1 for a column scrolled away behind the fixed ones. With one
// fixed column, leftCol_ 3 and widths of 64, column 5 starts at 64 + 320 - 192 = 192. Columns past
// the right edge still get a position.
int TCustomGrid::colStart(int ACol) const {
  if (ACol < fixedCols_) return cols_.Offset(ACol);
  if (ACol < leftCol_) return -1;
  return cols_.Offset(fixedCols_) + cols_.Offset(ACol) - cols_.Offset(leftCol_);
}

int TCustomGrid::rowStart(int ARow) const {
  if (ARow < fixedRows_) return rows_.Offset(ARow);
  if (ARow < topRow_) return -1;
  return rows_.Offset(fixedRows_) + rows_.Offset(ARow) - rows_.Offset(topRow_);
}

// Empty for a cell outside the grid or scrolled away to the left or top. The rectangle includes
// the grid lines, which are painted inside the cell's right and bottom edge.
TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return TRect{};
  const int x = colStart(ACol), y = rowStart(ARow);
  if (x < 0 || y < 0) return TRect{};
  return Rect(x, y, x + cols_.Size(ACol), y + rows_.Size(ARow));
}

namespace {
// The cell along one axis at a pixel: fixed cells first, then the scrolled ones.
int cellAt(const TAxisSizes& axis, int fixed, int first, int pos) {
  // The reverse of colStart and rowStart. With 64 fixed pixels and first cell 3 of size 64, pixel
  // 200 becomes axis pixel 200 - 64 + 192 = 328, which lies in cell 5.
  const int fixedEnd = axis.Offset(fixed);
  if (pos < fixedEnd) return axis.IndexAt(pos);
  return axis.IndexAt(pos - fixedEnd + axis.Offset(first));
}
}  // namespace

// Beyond the last cell the result is false although ACol and ARow have been written; for negative
// positions they are left as they were. Callers should use them only after true, and MouseCoord
// resets both to -1.
bool TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  if (X < 0 || Y < 0) return false;
  ACol = cellAt(cols_, fixedCols_, leftCol_, X);
  ARow = cellAt(rows_, fixedRows_, topRow_, Y);
  return ACol < ColCount() && ARow < RowCount();
}

TPoint TCustomGrid::MouseCoord(int X, int Y) const {
  int c = -1, r = -1;
  if (!MouseToCell(X, Y, c, r)) c = r = -1;
  return TPoint{c, r};
}

// ---------------------------------------------------------------------------
// Content changes along the axes

void TCustomGrid::DeleteCol(int Index) {
  if (Index < 0 || Index >= ColCount()) return;
  if (columns_->Enabled() && Index >= fixedCols_) {
    // The hook runs before the column goes, so an override still finds the old count and content.
    // Removing the column object then brings the axis into line through columnsChanged.
    ColRowDeleted(true, Index);
    delete columns_->Items(Index - fixedCols_);  // the column leaves the collection as it goes
  } else {
    ColRowDeleted(true, Index);
    // Own sizes after Index move one to the left.
    std::vector<std::pair<int, int>> sizes = cols_.OwnSizes();
    // All own sizes are taken off before they are put back, so none is left at its old index. With
    // own sizes on columns 1 and 3, deleting column 2 leaves them on 1 and 2.
    cols_.ClearOwnSizes();
    cols_.SetCount(ColCount() - 1);
    for (auto [i, s] : sizes)
      if (i != Index) cols_.SetOwnSize(i > Index ? i - 1 : i, s);
    if (fixedCols_ > ColCount()) fixedCols_ = ColCount();
  }
  clampCursor();
  changed();
  OnColRowDeleted(this);
}

// As in DeleteCol, the hook comes before the axis shrinks. Deleting a fixed row does not lower
// fixedRows_ while enough rows remain: the next row moves up and becomes fixed.
void TCustomGrid::DeleteRow(int Index) {
  if (Index < 0 || Index >= RowCount()) return;
  ColRowDeleted(false, Index);
  std::vector<std::pair<int, int>> sizes = rows_.OwnSizes();
  rows_.ClearOwnSizes();
  rows_.SetCount(RowCount() - 1);
  for (auto [i, s] : sizes)
    if (i != Index) rows_.SetOwnSize(i > Index ? i - 1 : i, s);
  if (fixedRows_ > RowCount()) fixedRows_ = RowCount();
  clampCursor();
  changed();
  OnColRowDeleted(this);
}

// An index equal to the count appends; others out of range are pulled in. The new line has no own
// size. The hook runs after the axis has grown, the opposite of deletion, so the new index is
// valid in it.
void TCustomGrid::InsertColRow(bool IsColumn, int Index) {
  TAxisSizes& axis = IsColumn ? cols_ : rows_;
  Index = std::clamp(Index, 0, axis.Count());
  std::vector<std::pair<int, int>> sizes = axis.OwnSizes();
  axis.ClearOwnSizes();
  axis.SetCount(axis.Count() + 1);
  for (auto [i, s] : sizes) axis.SetOwnSize(i >= Index ? i + 1 : i, s);
  ColRowInserted(IsColumn, Index);
  clampCursor();
  changed();
  OnColRowInserted(this);
}

void TCustomGrid::ExchangeColRow(bool IsColumn, int Index, int WithIndex) {
  TAxisSizes& axis = IsColumn ? cols_ : rows_;
  if (Index < 0 || WithIndex < 0 || Index >= axis.Count() || WithIndex >= axis.Count()) return;
  // Own sizes are swapped rather than effective ones, so a line that follows the default does not
  // turn it into a fixed size for the other line.
  const int a = axis.OwnSize(Index), b = axis.OwnSize(WithIndex);
  axis.SetOwnSize(Index, b);
  axis.SetOwnSize(WithIndex, a);
  ColRowExchanged(IsColumn, Index, WithIndex);
  changed();
  OnColRowExchanged(this);
}

// The text comparison ignores case. It is turned round for a descending order before the handler
// is called, so the handler's result is final and has to allow for SortOrder itself.
int TCustomGrid::DoCompareCells(int ACol, int ARow, int BCol, int BRow) {
  int result = AnsiCompareText(GetCells(ACol, ARow), GetCells(BCol, BRow));
  if (SortOrder == soDescending) result = -result;
  OnCompareCells(this, ACol, ARow, BCol, BRow, result);
  return result;
}

// A stable sort of the lines between FromIndex and ToIndex, then the content
// is put in that order by moving lines one at a time.
void TCustomGrid::SortColRow(bool IsColumn, int Index, int FromIndex, int ToIndex) {
  // Sorting by a column moves rows, and sorting by a row moves columns, so the count is that of
  // the other axis.
  const int count = IsColumn ? RowCount() : ColCount();
  FromIndex = std::max(0, FromIndex);
  ToIndex = std::min(count - 1, ToIndex);
  if (FromIndex >= ToIndex) return;
  std::vector<int> order(std::size_t(ToIndex - FromIndex + 1));
  std::iota(order.begin(), order.end(), FromIndex);
  // The lines are not moved until the order is complete, so a and b remain the original indexes
  // for every comparison, including those a handler makes.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return IsColumn ? DoCompareCells(Index, a, Index, b) < 0 : DoCompareCells(a, Index, b, Index) < 0;
  });
  // position[k]: where the line that started at k is now.
  std::vector<int> at(order.size());
  std::iota(at.begin(), at.end(), FromIndex);
  // at tells which original line now stands at a place, and whereIs tells where an original line
  // now is. They are inverses, and each exchange below has to update both.
  std::vector<int> whereIs(at);
  for (std::size_t target = 0; target < order.size(); ++target) {
    const int wanted = order[target];
    const int current = whereIs[std::size_t(wanted - FromIndex)];
    const int here = FromIndex + int(target);
    if (current == here) continue;
    // With c, a, b in rows 1 to 3 the order is 2, 3, 1. Rows 1 and 2 are exchanged, giving a, c,
    // b, then rows 2 and 3, giving a, b, c; the last line is already in place. The hook is called
    // directly, so own sizes stay where they are and OnColRowExchanged is not raised.
    ColRowExchanged(!IsColumn, here, current);
    const int displaced = at[target];
    std::swap(at[target], at[std::size_t(current - FromIndex)]);
    whereIs[std::size_t(wanted - FromIndex)] = here;
    whereIs[std::size_t(displaced - FromIndex)] = current;
  }
  changed();
}

// Sorts the scrollable lines and leaves the fixed ones, such as a header row, in place.
void TCustomGrid::SortColRow(bool IsColumn, int Index) {
  if (IsColumn) SortColRow(true, Index, fixedRows_, RowCount() - 1);
  else SortColRow(false, Index, fixedCols_, ColCount() - 1);
}

void TCustomGrid::AutoSizeColumn(int aCol) {
  if (aCol < 0 || aCol >= ColCount()) return;
  TCanvas* c = Canvas();
  // The canvas may still hold another font from painting, and TextWidth measures with whichever
  // font is set.
  c->Font()->Assign(Font());
  int width = 0;
  for (int r = 0; r < RowCount(); ++r) width = std::max(width, c->TextWidth(DisplayText(aCol, r)));
  // Room for the padding on both sides and 6 pixels more: a widest text of 50 gives a column of
  // 60.
  width += 2 * cellPadding + 6;
  // Where a column object exists the width has to be set on it; a width set on the axis alone
  // would be replaced at the next applyColumnWidths.
  if (columns_->Enabled() && aCol >= fixedCols_) columns_->Items(aCol - fixedCols_)->SetWidth(width);
  else SetColWidths(aCol, width);
}

void TCustomGrid::AutoSizeColumns() {
  for (int c = 0; c < ColCount(); ++c) AutoSizeColumn(c);
}

std::string TCustomGrid::CellHint(int ACol, int ARow) {
  std::string hint = GetCells(ACol, ARow);
  OnGetCellHint(this, ACol, ARow, hint);
  return hint;
}

// With column objects in use SetColCount does nothing, so the rows go and the columns stay.
void TCustomGrid::Clear() {
  SetRowCount(0);
  SetColCount(0);
}

// ---------------------------------------------------------------------------
// Editing

std::string TCustomGrid::GetEditText(int ACol, int ARow) {
  std::string text = GetCells(ACol, ARow);
  OnGetEditText(this, ACol, ARow, text);
  return text;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const std::string& Value) { OnSetEditText(this, ACol, ARow, Value); }

bool TCustomGrid::CanEditShow() {
  // The range tests come before the column is looked up, as the cursor can stand on a cell that
  // does not exist in a grid without scrollable cells.
  if (!options_.Contains(goEditing) || options_.Contains(goRowSelect) || col_ < fixedCols_ || row_ < fixedRows_ ||
      col_ >= ColCount() || row_ >= RowCount())
    return false;
  return !(columns_->Enabled() && columns_->Items(col_ - fixedCols_)->ReadOnly());
}

// Switching the mode off commits the text; it does not cancel the edit.
void TCustomGrid::SetEditorMode(bool v) {
  if (v && !editor_) showEditor(nullptr);
  else if (!v && editor_) finishEditor(false);
}

// Opens the editor over the cursor cell. Typed, when given, takes the place of the cell's text, so
// typing on a cell overwrites it; null starts from the present text.
void TCustomGrid::showEditor(const std::string* Typed) {
  if (editor_ || !CanEditShow()) return;
  // Must come before CellRect below, which gives an empty rectangle for a cell scrolled out of
  // view.
  scrollInView(col_, row_);
  const std::string text = Typed ? *Typed : GetEditText(col_, row_);
  editor_ = new TInPlaceEditor(this, [this](bool Cancel) { finishEditor(Cancel); });
  editor_->BeforeChange = [this] { return CanEditModify(); };
  // Up and Down (and Tab where it moves between cells) leave the cell: the
  // text is taken, then the grid moves as without an editor.
  editor_->HostWants = [this](Word Key, TShiftState Shift) {
    // Page Up and Page Down leave the cell as well. Ctrl+Tab is not claimed, even with goTabs.
    return Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT ||
           (Key == VK_TAB && options_.Contains(goTabs) && !Shift.Contains(ssCtrl));
  };
  editor_->ToHost = [this](Word& Key, TShiftState Shift) {
    // Committing runs handlers that may destroy the grid, and it may leave the editor open when a
    // commit is already under way. The key is passed on only if neither happened; a refused entry
    // raises before that, so the cursor stays.
    std::weak_ptr<bool> alive = AliveToken();
    finishEditor(false);
    if (!alive.expired() && !editor_) KeyDown(Key, Shift);
  };
  const TRect r = CellRect(col_, row_);
  editor_->SetBorderStyle(bsNone);
  editor_->SetAutoSize(false);
  editor_->SetBounds(r.Left, r.Top, std::max(1, r.Right - r.Left - gridLineWidth_),
                     std::max(1, r.Bottom - r.Top - gridLineWidth_));
  editor_->SetText(text);
  // Typing goes on after what was typed; F2, Enter and a click select the text.
  editor_->AutoSelect = false;
  if (CanFocus()) editor_->SetFocus();
  // The caret goes behind the typed text, so the next key adds to it instead of replacing it.
  if (Typed) editor_->SetSelStart(int(text.size()));
  else editor_->SelectAll();
}

void TCustomGrid::finishEditor(bool Cancel) {
  // The commit below runs handlers, and these may move the cursor or change the focus and so come
  // back here. The flag stops a second commit of the same text.
  if (!editor_ || finishingEditor_) return;
  std::weak_ptr<bool> alive = AliveToken();
  if (!Cancel) {
    // An entry the cell refuses raises here: the editor stays, with the text
    // typed, for the user to put right or to drop with Escape.
    TScopedValue finishing(finishingEditor_, true, alive);
    // col_ and row_ still name the edited cell because moveCursor calls this before changing them.
    CommitEntry(col_, row_, editor_->Text());
    // A handler may have destroyed the grid or the editor; in the second case Notification has set
    // editor_ to null.
    if (alive.expired() || !editor_) return;
  }
  TInPlaceEditor* editor = editor_;
  // Cleared before the release and the focus change, so calls they cause find no open editor. The
  // editor is released rather than deleted because this can run from inside one of its own
  // callbacks.
  editor_ = nullptr;
  editor->Release();
  changed();
  // The focus goes back to the grid so that the keys go on working in it.
  if (CanFocus()) SetFocus();
  // Also raised after a cancelled edit.
  OnEditingDone(this);
}

void TCustomGrid::CommitEntry(int ACol, int ARow, const std::string& Value) {
  const std::string old = GetCells(ACol, ARow);
  std::string entry = Value;
  // Asked only when the text differs from the cell's. The handler may rewrite entry, which is then
  // what gets stored, or raise, in which case neither call below is reached.
  if (entry != old) OnValidateEntry(this, ACol, ARow, old, entry);
  SetEditText(ACol, ARow, entry);
  SetCells(ACol, ARow, entry);
}

// ---------------------------------------------------------------------------
// Painting

std::string TCustomGrid::DisplayText(int aCol, int aRow) const {
  // A column's caption stands in for an empty cell in the first fixed row. Text in the cell itself
  // takes precedence, and further fixed rows show just their cells.
  if (aRow == 0 && fixedRows_ > 0 && columns_->Enabled() && aCol >= fixedCols_) {
    const std::string cell = GetCells(aCol, aRow);
    return cell.empty() ? columns_->Items(aCol - fixedCols_)->Title()->Caption() : cell;
  }
  return GetCells(aCol, aRow);
}

// The canvas starts each cell afresh. Without routines that may change the
// font or pen, the font was set once for the paint and only its colour needs
// setting back.
void TCustomGrid::PrepareCanvas(int aCol, int aRow, TGridDrawState aState) {
  TCanvas* c = Canvas();
  if (OnPrepareCanvas.Assigned() || OnDrawCell.Assigned()) {
    c->Font()->Assign(Font());
    c->Pen()->SetColor(GridLineColor);
  } else {
    c->Font()->SetColor(Font()->Color());
  }
  // DefaultDrawCell leaves the brush clear after drawing text, so the solid style has to be set
  // again for each cell.
  c->Brush()->SetStyle(bsSolid);
  if (aState.Contains(gdFixed)) {
    c->Brush()->SetColor(fixedColor_);
  } else if (aState.Contains(gdSelected) && !(aState.Contains(gdFocused) && !options_.Contains(goDrawFocusSelected) &&
                                              !options_.Contains(goRowSelect))) {
    // Reached by selected cells, except for the focused one when neither goDrawFocusSelected nor
    // goRowSelect is set: that cell keeps the plain background.
    c->Brush()->SetColor(SelectedColor);
    c->Font()->SetColor(clHighlightText);
  } else {
    c->Brush()->SetColor(BackgroundColor());
  }
  // Called last, so what a handler sets on the canvas replaces the choices above and is what
  // DefaultDrawCell works with.
  OnPrepareCanvas(this, aCol, aRow, aState);
}

void TCustomGrid::DefaultDrawCell(int aCol, int aRow, TRect aRect, TGridDrawState aState) {
  TCanvas* c = Canvas();
  // The fill is skipped only where fillBackgrounds has already painted this very colour. A
  // selected cell has another brush colour and therefore fills its own rectangle.
  const bool filled = backgroundsFilled_ && c->Brush()->Style() == bsSolid &&
                      c->Brush()->Color() == (aState.Contains(gdFixed) ? fixedColor_ : BackgroundColor());
  if (!filled) c->FillRect(aRect);
  TAlignment alignment = taLeftJustify;
  if (columns_->Enabled() && aCol >= fixedCols_) {
    TGridColumn* column = columns_->Items(aCol - fixedCols_);
    // Cells in the fixed rows follow the title's alignment, the others the column's.
    alignment = aRow < fixedRows_ ? column->Title()->Alignment() : column->Alignment();
  }
  const std::string text = DisplayText(aCol, aRow);
  if (!text.empty()) {
    TTextStyle style;
    style.Alignment = alignment;
    style.Layout = tlCenter;
    style.SingleLine = true;
    // With a clear brush the text is drawn over the background without a box of its own.
    c->Brush()->SetStyle(bsClear);
    c->TextRect(CellTextRect(aRect, alignment, tlCenter, cellPadding), aRect.Left + cellPadding, aRect.Top, text,
                style);
  }
}

void TCustomGrid::DrawCell(int aCol, int aRow, TRect aRect, TGridDrawState aState) {
  // Without a handler the cell is drawn even when DefaultDrawing is off. With both, the handler
  // paints over the standard drawing.
  if (DefaultDrawing || !OnDrawCell.Assigned()) DefaultDrawCell(aCol, aRow, aRect, aState);
  if (OnDrawCell.Assigned()) OnDrawCell(this, aCol, aRow, aRect, aState);
}

// The rows or columns on screen: the fixed ones, then from the top-left cell
// until the client area ends.
std::vector<TCustomGrid::TShownCell> TCustomGrid::shownCells(bool Columns) {
  // With 300 pixels of width, columns of 64, one fixed and leftCol_ 3, the result is columns 0, 3,
  // 4, 5 and 6 at 0, 64, 128, 192 and 256. The last one is cut off but still listed, since a cell
  // counts when it starts inside the room. Cells of size 0 are listed too, and paintCell passes
  // over them.
  const TAxisSizes& axis = Columns ? cols_ : rows_;
  const int fixed = Columns ? fixedCols_ : fixedRows_, first = Columns ? leftCol_ : topRow_;
  const int room = Columns ? ClientWidth() : ClientHeight();
  std::vector<TShownCell> out;
  int pos = 0;
  for (int i = 0; i < fixed && i < axis.Count(); ++i) {
    out.push_back({i, pos, axis.Size(i)});
    pos += out.back().Size;
  }
  pos = axis.Offset(fixed);
  for (int i = first; i < axis.Count() && pos < room; ++i) {
    out.push_back({i, pos, axis.Size(i)});
    pos += out.back().Size;
  }
  return out;
}

void TCustomGrid::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  // The drawing handlers called for each cell may destroy the grid. paintCell then returns false
  // and Paint ends without using a member again.
  std::weak_ptr<bool> alive = AliveToken();
  const std::vector<TShownCell> rows = shownCells(false), cols = shownCells(true);
  // Routines may leave a cell unfilled or fill it in another colour: then the
  // whole background is filled first and every cell fills its own.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  backgroundsFilled_ = !(rows.empty() || cols.empty() || OnDrawCell.Assigned() || OnPrepareCanvas.Assigned());
  if (backgroundsFilled_) fillBackgrounds(rows, cols);
  else c->FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  TRect focusRect{};
  auto paintCell = [&](const TShownCell& r, const TShownCell& col) {
    if (r.Size <= 0 || col.Size <= 0) return true;
    const TRect rect = Rect(col.Start, r.Start, col.Start + col.Size, r.Start + r.Size);
    TGridDrawState state;
    if (col.Index < fixedCols_ || r.Index < fixedRows_) state.Include(gdFixed);
    else {
      if (isSelected(col.Index, r.Index)) state.Include(gdSelected);
      if (col.Index == col_ && r.Index == row_) state.Include(gdFocused);
    }
    PrepareCanvas(col.Index, r.Index, state);
    if (alive.expired()) return false;
    DrawCell(col.Index, r.Index, rect, state);
    if (alive.expired()) return false;
    // Just remembered here: the focus rectangle is drawn after the grid lines, so they do not
    // cover it.
    if (state.Contains(gdFocused)) focusRect = rect;
    return true;
  };
  // Routines see the cells row by row. Without them the cells go column by
  // column: the texts of a column share the clip that keeps them inside the
  // column, which the canvas then sets up once.
  if (backgroundsFilled_) {
    for (const TShownCell& col : cols)
      for (const TShownCell& r : rows)
        if (!paintCell(r, col)) return;
  } else {
    for (const TShownCell& r : rows)
      for (const TShownCell& col : cols)
        if (!paintCell(r, col)) return;
  }
  // Holds only during this paint. A DefaultDrawCell at another time has to fill its cell itself.
  backgroundsFilled_ = false;
  // After the cells, because a cell's fill covers its whole rectangle, including the strip where
  // the lines go.
  paintLines(rows, cols);
  if (focusRect.Right > focusRect.Left && Focused() && !options_.Contains(goRowSelect))
    DrawDottedRect(c, Rect(focusRect.Left, focusRect.Top, focusRect.Right - 1, focusRect.Bottom - 1), clWindowText);
  TCustomControl::Paint();
}

// The cells' backgrounds in a few runs instead of cell by cell: the scrolled
// cells and the client beyond the last cells in the background colour, the
// fixed cells in two strips. Cells of another colour (the selected ones) fill
// their own; no cell draws outside itself, so the order makes no difference.
void TCustomGrid::fillBackgrounds(const std::vector<TShownCell>& Rows, const std::vector<TShownCell>& Cols) {
  TCanvas* c = Canvas();
  // back() needs both lists to have an entry; Paint calls this only when they do.
  const int right = Cols.back().Start + Cols.back().Size, bottom = Rows.back().Start + Rows.back().Size;
  const int fixedRight = std::min(cols_.Offset(fixedCols_), right);
  const int fixedBottom = std::min(rows_.Offset(fixedRows_), bottom);
  // Uses the background colour Paint has left in the brush, as do the two strips below. The fixed
  // colour is set only after them.
  c->FillRect(Rect(fixedRight, fixedBottom, right, bottom));
  if (right < ClientWidth()) c->FillRect(Rect(right, 0, ClientWidth(), ClientHeight()));
  // Stops at right, where the strip above took over. With cells ending at 200 by 100 in a client
  // of 300 by 150, the strips are 200 to 300 over the full height and 0 to 200 from 100 down.
  if (bottom < ClientHeight()) c->FillRect(Rect(0, bottom, std::min(right, ClientWidth()), ClientHeight()));
  c->Brush()->SetColor(fixedColor_);
  c->FillRect(Rect(0, 0, right, fixedBottom));
  c->FillRect(Rect(0, fixedBottom, fixedRight, bottom));
}

// The lines on the right and bottom edge of every cell shown, as one stroke per
// row and column and kind of cell: the fixed cells' lines in the shadow colour,
// the others in GridLineColor, each when the options ask for them.
void TCustomGrid::paintLines(const std::vector<TShownCell>& Rows, const std::vector<TShownCell>& Cols) {
  if (gridLineWidth_ <= 0 || Rows.empty() || Cols.empty()) return;
  TCanvas* c = Canvas();
  const int w = gridLineWidth_;
  const int fixedRight = cols_.Offset(fixedCols_), fixedBottom = rows_.Offset(fixedRows_);
  const int right = Cols.back().Start + Cols.back().Size;
  const int bottom = Rows.back().Start + Rows.back().Size;
  auto stroke = [c](TColor color, const TRect& r) {
    // The ranges below come out empty where a pass has nothing to draw for a row or column, so
    // this test is part of how they work.
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    c->Brush()->SetColor(color);
    c->FillRect(r);
  };
  c->Brush()->SetStyle(bsSolid);
  // The fixed lines go second, so where the two kinds meet the shadow colour lies on top.
  for (const bool fixedPass : {false, true}) {
    const TColor color = fixedPass ? clBtnShadow : GridLineColor;
    if (options_.Contains(fixedPass ? goFixedHorzLine : goHorzLine))
      for (const TShownCell& r : Rows) {
        const int y = r.Start + r.Size - w;
        // A fixed row is fixed all along; another one only across the fixed columns.
        const int from = fixedPass ? 0 : (r.Index < fixedRows_ ? right : fixedRight);
        // With fixed columns up to 64 and cells up to 320, a scrolled row gets GridLineColor from
        // 64 to 320 and the shadow colour from 0 to 64. A fixed row gets an empty range in the
        // first pass and 0 to 320 in the second.
        const int to = fixedPass ? (r.Index < fixedRows_ ? right : fixedRight) : right;
        stroke(color, Rect(from, y, to, y + w));
      }
    if (options_.Contains(fixedPass ? goFixedVertLine : goVertLine))
      for (const TShownCell& k : Cols) {
        const int x = k.Start + k.Size - w;
        const int from = fixedPass ? 0 : (k.Index < fixedCols_ ? bottom : fixedBottom);
        const int to = fixedPass ? (k.Index < fixedCols_ ? bottom : fixedBottom) : bottom;
        stroke(color, Rect(x, from, x + w, to));
      }
  }
}

// ---------------------------------------------------------------------------
// The user

int TCustomGrid::sizingColAt(int X, int Y) const {
  // Columns are sized by dragging in the fixed rows, so a grid without any offers no place for it.
  if (!options_.Contains(goColSizing) || fixedRows_ == 0 || Y >= rows_.Offset(fixedRows_)) return -1;
  for (int c = 0; c < ColCount(); ++c) {
    const TRect r = CellRect(c, 0);
    // A right edge at 128 is caught from 125 to 131. Hidden and scrolled-off columns have an empty
    // rectangle and are passed over. Where two edges are close together, the column further left
    // is taken.
    if (r.Right > r.Left && std::abs(X - r.Right) <= sizingMargin) return c;
    if (r.Left > X + sizingMargin && c >= leftCol_) break;
  }
  return -1;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::weak_ptr<bool> alive = AliveToken();
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (alive.expired() || Button != mbLeft) return;
  // Tested before the cell is looked up, so a press on a column edge starts sizing and does not
  // touch the cursor.
  sizingCol_ = sizingColAt(X, Y);
  if (sizingCol_ >= 0) {
    sizingStartX_ = X;
    sizingStartWidth_ = cols_.Size(sizingCol_);
    return;
  }
  int c, r;
  if (!MouseToCell(X, Y, c, r)) return;
  // Has to be noted before moveCursor makes it true. A first click only moves the cursor, and a
  // click on the cell that already has it opens the editor.
  const bool wasCursor = c == col_ && r == row_;
  // Fails for fixed cells and refused ones, so no range selection by dragging begins there.
  if (moveCursor(c, r, Shift.Contains(ssShift)) && !alive.expired()) {
    selecting_ = true;
    if (wasCursor && options_.Contains(goEditing) && !editor_) showEditor(nullptr);
  }
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (sizingCol_ >= 0) {
    // Measured from the position and width at the press, not from the last move, so rounding up at
    // 0 does not add up: 64 wide, pressed at 128 and now at 150 gives 86.
    const int width = std::max(0, sizingStartWidth_ + X - sizingStartX_);
    if (columns_->Enabled() && sizingCol_ >= fixedCols_) columns_->Items(sizingCol_ - fixedCols_)->SetWidth(width);
    else SetColWidths(sizingCol_, width);
    return;
  }
  int c, r;
  if (!MouseToCell(X, Y, c, r)) return;
  // Acts when the mouse reaches another cell, so the selection handlers do not run for every pixel
  // moved.
  if (selecting_ && options_.Contains(goRangeSelect) && (c != col_ || r != row_)) moveCursor(c, r, true);
  if (options_.Contains(goCellHints) && HandleAllocated() && ShowHint()) Handle()->SetHint(CellHint(c, r));
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Both drags end before the base class runs the handlers, which then find the grid at rest.
  sizingCol_ = -1;
  selecting_ = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::DblClick() {
  TCustomControl::DblClick();
  // An earlier click of the pair may already have opened the editor.
  if (options_.Contains(goEditing) && !editor_) showEditor(nullptr);
}

bool TCustomGrid::WantsKey(Word Key, TShiftState) {
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_F2:
    case VK_RETURN: return true;
    // Without goTabs the key is left to the form, for moving between controls.
    case VK_TAB: return options_.Contains(goTabs);
    default: return false;
  }
}

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::KeyDown(Key, Shift);
  // A handler in the base class takes a key for itself by setting it to 0.
  if (alive.expired() || Key == 0) return;
  const bool extend = Shift.Contains(ssShift);
  // A page is one row less than is wholly visible, so one row stays in sight as a guide: 6 visible
  // rows give steps of 5. It is at least 1, so the keys still work in a very low grid.
  const int page = std::max(1, VisibleRowCount() - 1);
  int c = col_, r = row_;
  switch (Key) {
    // The arrow keys may give a cell outside the scrollable ones; moveCursor refuses it and the
    // cursor stays at the edge.
    case VK_LEFT: c = col_ - 1; break;
    case VK_RIGHT: c = col_ + 1; break;
    case VK_UP: r = row_ - 1; break;
    case VK_DOWN: r = row_ + 1; break;
    // Limited here, unlike the arrows, because a page step past the end would otherwise be refused
    // instead of going to the last row.
    case VK_PRIOR: r = std::max(fixedRows_, row_ - page); break;
    case VK_NEXT: r = std::min(RowCount() - 1, row_ + page); break;
    case VK_HOME: c = fixedCols_; break;
    case VK_END: c = ColCount() - 1; break;
    case VK_TAB:
      if (!options_.Contains(goTabs)) return;
      // Shift gives the direction here and does not extend the selection. With 5 columns, one
      // fixed, Tab on column 4 of row 2 goes to column 1 of row 3, and Shift+Tab goes back the
      // same way. Beyond the last or first scrollable row the move is refused.
      c = col_ + (extend ? -1 : 1);
      if (c >= ColCount()) c = fixedCols_, r = row_ + 1;
      if (c < fixedCols_) c = ColCount() - 1, r = row_ - 1;
      Key = 0;
      moveCursor(c, r, false);
      return;
    case VK_F2:
    case VK_RETURN:
      Key = 0;
      showEditor(nullptr);
      return;
    default: return;
  }
  // Marks the key as used even if the cursor cannot move, so it has no further effect at the
  // grid's edge.
  Key = 0;
  moveCursor(c, r, extend);
}

void TCustomGrid::UTF8KeyPress(std::string& UTF8Key) {
  TCustomControl::UTF8KeyPress(UTF8Key);
  // Control characters do not start an edit. The cast is needed because the bytes of non-ASCII
  // text can be negative as plain char and would pass for values below 32.
  if (UTF8Key.empty() || static_cast<unsigned char>(UTF8Key[0]) < 32 || editor_) return;
  // Typing on the cursor cell starts editing it with what was typed.
  if (CanEditShow()) {
    showEditor(&UTF8Key);
    // showEditor has copied the text by now. Emptying the key marks it as used, so the character
    // is not entered a second time.
    UTF8Key.clear();
  }
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Three rows a step, held to the valid rows by SetTopRow. The view moves and the cursor stays on
  // its cell.
  SetTopRow(topRow_ + (WheelDelta > 0 ? -3 : 3));
  return true;
}

void TCustomGrid::BoundsChanged(bool ClientSizeChanged) {
  TCustomControl::BoundsChanged(ClientSizeChanged);
  // More or less room may call for other bars and changes the page size in any case.
  if (ClientSizeChanged) updateScrollBars();
  if (editor_) {
    // The same placement as in showEditor, so the open editor stays on its cell.
    const TRect r = CellRect(col_, row_);
    editor_->SetBounds(r.Left, r.Top, std::max(1, r.Right - r.Left - gridLineWidth_),
                       std::max(1, r.Bottom - r.Top - gridLineWidth_));
  }
}

namespace {
// Own sizes in object text: the size of every cell along the axis, as a list.
void defineSizes(TFiler* Filer, const char* Name, TAxisSizes& Axis, bool Stored,
                 const std::function<void()>& Changed) {
  Filer->DefineProperty(
      Name,
      [&Axis, Changed](const TTextValue& v) {
        // A size equal to the default is not made an own size, so such cells go on following the
        // default. Entries beyond the count are dropped, so the count has to be in place before
        // the list is read.
        for (std::size_t i = 0; i < v.List.size() && int(i) < Axis.Count(); ++i)
          if (v.List[i].Int != Axis.DefaultSize()) Axis.SetOwnSize(int(i), int(v.List[i].Int));
        Changed();
      },
      [&Axis] {
        TTextValue v;
        v.Kind = TTextValue::vaList;
        // The effective size of every cell is written: 3 columns with default 64 and 100 for the
        // middle one give 64, 100, 64, and reading that back sets an own size on the middle one
        // alone.
        for (int i = 0; i < Axis.Count(); ++i) v.List.push_back(TTextValue::Integer(Axis.Size(i)));
        return v;
      },
      Stored && Axis.HasOwnSizes());
}
}  // namespace

void TCustomGrid::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // With column objects in use each column stores its own width, so the list is not written as
  // well.
  defineSizes(Filer, "ColWidths", cols_, !columns_->Enabled(), [this] { changed(); });
  defineSizes(Filer, "RowHeights", rows_, true, [this] { changed(); });
}
