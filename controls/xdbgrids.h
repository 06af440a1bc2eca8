// TCustomXDBGrid: the data grid, the grid engine showing the records of a
// dataset, one grid row per record of its data link's buffer window and one
// grid column per data column. A data column shows one field and may show a
// second one under it in the same cell (a two-line column). TxDBGrid only
// publishes it.
//
// Sources: xdbgrids_types.cpp (enumerations, events, errors),
// xdbgrids_model.cpp (the grid: options, data link, layout, accessors),
// xdbgrids_columns.cpp (columns, titles, the collection, widths, defaults,
// image maps and highlight rules), xdbgrids_marks.cpp (marked records),
// xdbgrids_paint.cpp (painting), xdbgrids_input.cpp (keys, mouse, moving,
// marking, editing, incremental search, the record scroll bar),
// xdbgrids_sort.cpp (title sorting and the user filter); the grid's state is
// in xdbgrids_impl.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/xgrids.h"
#include "platform/db/data_link.h"
#include "platform/db/db_types.h"

class TCustomXDBGrid;
class TxColumn;
class TDataSet;
class TDataSource;
class TField;
class TBasicAction;
class TPanel;

VELKO_EXCEPTION(EInvalidGridOperation, Exception)
// A named image the program should hold is missing.
VELKO_EXCEPTION(EResNotFound, Exception)

enum TxDBGridOption {
  xdgEditing,
  xdgTitles,
  xdgIndicator,
  xdgColumnResize,
  xdgColumnMove,
  xdgColLines,
  xdgRowLines,
  xdgTabs,
  xdgAlwaysShowEditor,
  xdgRowSelect,
  xdgAlwaysShowSelection,
  xdgConfirmDelete,
  xdgCancelOnExit,
  xdgMultiselect,
  xdgHeaderHotTracking,
  xdgHeaderPushedLook,
  xdgPersistentMultiSelect,
  xdgAutoSizeColumns,
  xdgAnyButtonCanSelect,
  xdgDisableDelete,
  xdgDisableInsert,
  xdgCellHints,
  xdgTruncCellHints,
  xdgCellEllipsis,
  xdgAutoLocate,
  xdgAutoSortIcon,
  xdgRowHighLight
};
using TxDbGridOptions = TSetOf<TxDBGridOption>;
enum TxDbGridExtraOption { dgeAutoColumns, dgeCheckboxColumn };
using TxDbGridExtraOptions = TSetOf<TxDbGridExtraOption>;
// Scoped: the engine's TxGridState has an xgsNormal of its own.
enum class TxGridStyle { xgsNormal, xgsClassic };
enum TCellCursorPos { ccpTop, ccpBottom };
enum TxSortOrder { soxNone, soxAscending, soxDescending };

extern const TTypeInfo TI_TxDBGridOption, TI_TxDbGridOptions, TI_TxDbGridExtraOption, TI_TxDbGridExtraOptions,
    TI_TxGridStyle, TI_TCellCursorPos, TI_TxSortOrder;

// What a new grid holds, and the set the declaration names as default.
inline const TxDbGridOptions InitialDBGridOptions{
    xdgEditing,       xdgTitles,          xdgIndicator,          xdgColumnResize,
    xdgColumnMove,    xdgColLines,        xdgRowLines,           xdgAlwaysShowSelection,
    xdgConfirmDelete, xdgAutoSizeColumns, xdgAnyButtonCanSelect, xdgAutoLocate};
inline const TxDbGridOptions DeclaredDBGridOptions{
    xdgEditing,  xdgTitles, xdgIndicator,           xdgColumnResize,  xdgColumnMove,  xdgColLines,
    xdgRowLines, xdgTabs,   xdgAlwaysShowSelection, xdgConfirmDelete, xdgCancelOnExit};

extern const TTypeInfo TI_TxDBGridClickEvent, TI_TxMovedEvent, TI_TxDrawColumnCellEvent, TI_TxGetDbEditMaskEvent,
    TI_TxDbGridSelEditorEvent, TI_TxPrepareDbGridCanvasEvent, TI_TxDbGridCheckBoxBitmapEvent,
    TI_TxDbGridCheckboxStateEvent, TI_TxDbGridCellHintEvent, TI_TOnGetImageIndexFromField, TI_TOnEditButtonClick;
// Class-typed arguments travel as TObject* (the event convention of the object model).
using TxDBGridClickEvent = TEvent<&TI_TxDBGridClickEvent, void(TObject* Column, TCellCursorPos CellPos)>;
using TxMovedEvent = TEvent<&TI_TxMovedEvent, void(TObject* Sender, int FromIndex, int ToIndex)>;
using TxDrawColumnCellEvent = TEvent<&TI_TxDrawColumnCellEvent, void(TObject* Sender, const TRect& Rect, int DataCol,
                                                                     TObject* Column, TxGridDrawState State)>;
using TxGetDbEditMaskEvent =
    TEvent<&TI_TxGetDbEditMaskEvent, void(TObject* Sender, TObject* Field, std::string& Value)>;
using TxDbGridSelEditorEvent =
    TEvent<&TI_TxDbGridSelEditorEvent, void(TObject* Sender, TObject* Column, TObject*& Editor)>;
using TxPrepareDbGridCanvasEvent = TEvent<&TI_TxPrepareDbGridCanvasEvent,
                                          void(TObject* Sender, int DataCol, TObject* Column, TxGridDrawState AState)>;
using TxDbGridCheckBoxBitmapEvent =
    TEvent<&TI_TxDbGridCheckBoxBitmapEvent, void(TObject* Sender, TCheckBoxState CheckedState, TObject*& ABitmap)>;
using TxDbGridCheckboxStateEvent =
    TEvent<&TI_TxDbGridCheckboxStateEvent, void(TObject* Sender, TObject* Column, TCheckBoxState& AState)>;
using TxDbGridCellHintEvent =
    TEvent<&TI_TxDbGridCellHintEvent, void(TObject* Sender, TObject* Column, std::string& AText)>;
using TOnGetImageIndexFromField = TEvent<&TI_TOnGetImageIndexFromField, int(TObject* F, int ColIndex)>;
using TOnEditButtonClick =
    TEvent<&TI_TOnEditButtonClick, void(TObject* Sender, TObject* Column, TCellCursorPos CCPos)>;

// The grid's link to its dataset: it remembers the dataset it saw open (and its
// name, "[???]" without one) and hands every notification to the grid.
class TxComponentDataLink : public TDataLink {
  VELKO_CLASS_DECLARE(TxComponentDataLink)
 public:
  explicit TxComponentDataLink(TCustomXDBGrid* AGrid);
  // The grid stops hearing from the link (it is being destroyed).
  void Detach() { grid_ = nullptr; }
  TDataSet* LinkedDataSet() const { return dataSet_; }
  const std::string& DataSetName() const { return dataSetName_; }
  // Set when the grid changed a field of the record and has not written it.
  bool Modified() const { return modified_; }
  void SetModified(bool Value) { modified_ = Value; }

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int Distance) override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

 private:
  TCustomXDBGrid* grid_;
  TDataSet* dataSet_ = nullptr;
  std::string dataSetName_ = "[???]";
  bool modified_ = false;
};

// The image index of a value-to-image line's right side; false when it is not
// an integer.
bool ParseImageIndex(const std::string& Text, int& Index);

// A value-to-image map: lines "value=index".
class TImagesIndexes : public TStringList {
  VELKO_CLASS_DECLARE(TImagesIndexes)
 public:
  using TStringList::TStringList;
};

class TxColumnTitle : public TxGridColumnTitle {
  VELKO_CLASS_DECLARE(TxColumnTitle)
 public:
  using TxGridColumnTitle::TxGridColumnTitle;

 protected:
  std::string GetDefaultCaption() override;
  std::string GetDefaultxCaption() override;
};

class TxColumn : public TxGridColumn {
  VELKO_CLASS_DECLARE(TxColumn)
 public:
  explicit TxColumn(TCollection* ACollection);
  ~TxColumn() override;
  void Assign(TPersistent* Source) override;

  TCustomXDBGrid* DBGrid() const;
  TField* Field();
  void SetField(TField* Value);
  TField* xField();
  void SetxField(TField* Value);
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& Value);
  const std::string& xFieldName() const { return xFieldName_; }
  void SetxFieldName(const std::string& Value);
  std::string DisplayFormat();
  void SetDisplayFormat(const std::string& Value);
  std::string xDisplayFormat();
  void SetxDisplayFormat(const std::string& Value);
  TAlignment xAlignment() { return xAlignment_.Get(GetDefaultxAlignment()); }
  void SetxAlignment(TAlignment Value);
  bool DrawImage() const { return drawImage_; }
  void SetDrawImage(bool Value);
  bool xDrawImage() const { return xDrawImage_; }
  void SetxDrawImage(bool Value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  bool xWordWrap() const { return xWordWrap_; }
  void SetxWordWrap(bool Value);
  int PrcWidth() const { return prcWidth_; }
  void SetPrcWidth(int Value);
  TImagesIndexes* ImagesIndexes() const { return imagesIndexes_.get(); }
  void SetImagesIndexes(TStrings* Value);
  TImagesIndexes* xImagesIndexes() const { return xImagesIndexes_.get(); }
  void SetxImagesIndexes(TStrings* Value);
  // Sort marks of the two lines (set by title sorting).
  TxSortOrder Sorted() const { return sorted_; }
  // A new mark clears the marks of every column and shows its arrow in the title.
  void SetSorted(TxSortOrder Value);
  TxSortOrder xSorted() const { return xSorted_; }
  void SetxSorted(TxSortOrder Value);
  // Made by the grid from a dataset field; goes when the grid's columns are set by hand.
  bool IsAutomaticColumn() const { return isAutomaticColumn_; }

  // Binds the lines to the grid's dataset fields by their names.
  void LinkField();
  void LinkxField();
  bool IsDisplayFormatStored() const { return displayFormatSet_; }
  bool IsxDisplayFormatStored() const { return xDisplayFormatSet_; }
  bool IsxAlignmentStored() const { return xAlignment_.IsSet(); }
  // Around a walk of a lookup field's dataset: opened for the walk, or kept
  // where it was with its controls quiet.
  void SaveLookupPosition(TField* F);
  void RestoreLookupPosition(TField* F);

  virtual TAlignment GetDefaultxAlignment();
  TAlignment GetDefaultAlignment() override;
  bool GetDefaultReadOnly() override;
  bool GetDefaultVisible() override;
  std::string GetDefaultValueChecked() override;
  std::string GetDefaultValueUnchecked() override;
  int GetDefaultWidth() override;
  TStrings* GetPickList() override;
  TxGridColumnTitle* CreateTitle() override;
  bool IsDefault() override;

 protected:
  std::string GetDisplayName() override;

 private:
  friend class TxDBGridColumns;
  friend class TCustomXDBGrid;
  TAlignment alignmentForField(TField* F);
  int sortImageIndex(TxSortOrder Order);
  void clearSortMarks();
  void linkLine(const std::string& Name, TField*& Target, const std::string& Format, bool FormatSet);
  TField* field_ = nullptr;
  TField* xField_ = nullptr;
  std::string fieldName_, xFieldName_;
  std::string displayFormat_, xDisplayFormat_;
  bool displayFormatSet_ = false, xDisplayFormatSet_ = false;
  TxOptional<TAlignment> xAlignment_;
  bool drawImage_ = false, xDrawImage_ = false;
  bool wordWrap_ = false, xWordWrap_ = false;
  int prcWidth_ = 0;
  std::unique_ptr<TImagesIndexes> imagesIndexes_, xImagesIndexes_;
  TxSortOrder sorted_ = soxNone, xSorted_ = soxNone;
  bool isAutomaticColumn_ = false;
  bool lookupOpenedHere_ = false;
  TBookmark lookupBookmark_;
};

class TxDBGridColumns : public TxGridColumns {
  VELKO_CLASS_DECLARE(TxDBGridColumns)
 public:
  explicit TxDBGridColumns(TCustomXDBGrid* AGrid);
  TCustomXDBGrid* DBGrid() const { return dbGrid_; }
  // The grid is going: changes no longer reach it.
  void DetachGrid() { dbGrid_ = nullptr; }
  // The first column added by hand replaces the automatic ones.
  TxColumn* Add();
  TxColumn* Items(int Index) const { return static_cast<TxColumn*>(TCollection::Items(Index)); }
  void SetItems(int Index, TxColumn* Value) { Items(Index)->Assign(Value); }
  // Clears every column's sort marks.
  void ResetSorted();
  void RemoveFieldColumns();
  void LinkColumnFields();
  // Sorts the columns by their fields' positions in the dataset (columns
  // without a field last).
  void OrderColumns();
  TxColumn* ColumnOfField(TField* F) const;
  bool HasAutomaticColumns() const;

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TCustomXDBGrid* dbGrid_;
};

// A highlight rule: records (or only the cells of FieldName) whose FieldName
// shows FieldValue ("NULL" stands for a null field) take the rule's colours.
class TRowsHighLightItem : public TCollectionItem {
  VELKO_CLASS_DECLARE(TRowsHighLightItem)
 public:
  explicit TRowsHighLightItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  void Assign(TPersistent* Source) override;
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& Value);
  const std::string& FieldValue() const { return fieldValue_; }
  void SetFieldValue(const std::string& Value);
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor Value);
  bool CellOnly() const { return cellOnly_; }
  void SetCellOnly(bool Value);

 private:
  std::string fieldName_, fieldValue_;
  TColor color_ = clNone;
  TColor fontColor_ = 0;
  bool cellOnly_ = false;
};

class TRowsHightLightItems : public TCollection {
  VELKO_CLASS_DECLARE(TRowsHightLightItems)
 public:
  explicit TRowsHightLightItems(TCustomXDBGrid* AGrid);
  TRowsHighLightItem* Add() { return static_cast<TRowsHighLightItem*>(TCollection::Add()); }
  TRowsHighLightItem* Items(int Index) const { return static_cast<TRowsHighLightItem*>(TCollection::Items(Index)); }

 protected:
  TPersistent* GetOwner() override;
  void Update(TCollectionItem* Item) override;

 private:
  TCustomXDBGrid* grid_;
};

// The marked records of a grid (multi-select), as bookmarks of its dataset.
// Datasets whose bookmarks keep record order are searched by halves and kept
// sorted; any other is searched from the front.
class TxBookmarkList : public TObject {
  VELKO_CLASS_DECLARE(TxBookmarkList)
 public:
  explicit TxBookmarkList(TCustomXDBGrid* AGrid) : grid_(AGrid) {}
  ~TxBookmarkList() override;
  int Count() const { return int(list_.size()); }
  const TBookmark& Items(int Index) const { return list_.at(std::size_t(Index)); }
  // Whether the dataset's current record is marked; raises "Dataset Inactive"
  // without an active data link.
  bool CurrentRowSelected();
  void SetCurrentRowSelected(bool Value);
  void Clear();
  // Whether the record under the buffer now active is marked (painting asks).
  bool ActiveBufferMarked();
  bool KeptSorted() const { return keptSorted_; }

 private:
  TDataSet* checkActive();
  // The insertion point (sorted) or the found index (linear, 0 when missing).
  int find(const TBookmark& Item, bool& Found);
  int compare(const TBookmark& A, const TBookmark& B);
  TCustomXDBGrid* grid_;
  std::vector<TBookmark> list_;
  TDataSet* dataSet_ = nullptr;
  bool keptSorted_ = false;
};

// Title sorting goes through two process-wide hooks that the host sets (both
// empty until then): one orders the dataset by a column's field and marks the
// column, the other reports the field the dataset is ordered by ('' for none).
using TXDBGridSortProc = void (*)(TDataSet* DataSet, TxColumn* Column, bool BottomLine);
using TXDBGridSortStateProc = void (*)(TDataSet* DataSet, std::string& FieldName, bool& Descending);
extern TXDBGridSortProc XDBGridSortHook;
extern TXDBGridSortStateProc XDBGridSortStateHook;

// An action property's link: the action the grid runs, told when it goes.
struct TxGridActionLink {
  TBasicAction* Action = nullptr;
};

// Width of the indicator column, which the grid sets at every layout.
inline constexpr int indicatorWidth = 12;

class TCustomXDBGrid : public TCustomXGrid {
  VELKO_CLASS_DECLARE(TCustomXDBGrid)
 public:
  explicit TCustomXDBGrid(TComponent* AOwner);
  ~TCustomXDBGrid() override;
  void Assign(TPersistent* Source) override;

  // The data link (what the platform's data-link query answers).
  TxComponentDataLink* DataLink() const;
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  TxDBGridColumns* Columns() const { return static_cast<TxDBGridColumns*>(TCustomXGrid::Columns()); }
  void SetColumns(TxDBGridColumns* Value) { TCustomXGrid::SetColumns(Value); }
  TxDbGridOptions Options() const;
  void SetOptions(TxDbGridOptions Value);
  TxDbGridExtraOptions OptionsExtra() const;
  void SetOptionsExtra(TxDbGridExtraOptions Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  bool AutoSort = true;
  bool UserAutoFilter = true;
  bool ThumbTrack = true;
  bool DoubleRowHeight();
  void SetDoubleRowHeight(bool Value);
  TxGridStyle xStyle() const;
  void SetxStyle(TxGridStyle Value);
  TColor xLineColor() const;
  void SetxLineColor(TColor Value);
  int IncRowHight() const;
  void SetIncRowHight(int Value);
  bool DrawMidleLine() const;
  void SetDrawMidleLine(bool Value);
  TColor MidleLineColor() const;
  void SetMidleLineColor(TColor Value);
  TPanel* LocateInfoPanel() const;
  void SetLocateInfoPanel(TPanel* Value);
  TBasicAction* InsertAction() const { return actionOf(0); }
  void SetInsertAction(TBasicAction* Value) { setAction(0, Value); }
  TBasicAction* EditAction() const { return actionOf(1); }
  void SetEditAction(TBasicAction* Value) { setAction(1, Value); }
  TBasicAction* SelectAction() const { return actionOf(2); }
  void SetSelectAction(TBasicAction* Value) { setAction(2, Value); }
  TBasicAction* DeleteAction() const { return actionOf(3); }
  void SetDeleteAction(TBasicAction* Value) { setAction(3, Value); }
  TRowsHightLightItems* RowsHighLights() const;
  void SetRowsHighLights(TRowsHightLightItems* Value);
  TxBookmarkList* MarkedRows() const;
  TColor SelectedFontColor = 0x800000;
  TCellCursorPos CellCursorPos = ccpTop;
  // The incremental search text: a new text shows in LocateInfoPanel and fires OnChangeLocateStr.
  const std::string& LocateStr() const;
  void SetLocateStr(const std::string& Value);
  // The column being edited and the text typed into its editor.
  int EditingColumn = -1;
  std::string PendingCellText;
  bool DefaultColumnWidths() const;

  // Steps the font size (0 is the platform's default size).
  void ZoomFont(int Step);
  // A line over the bottom of the grid telling how far a long task for it
  // (an index built for a title sort) has come: Text, and Done (0..1) as a
  // bar; an empty text takes the line away.
  void ShowProgress(const std::string& Text, double Done);
  // The grid's own key handling (also the keys its editors leave to it).
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Check-box cells of an automatic column have no editor.
  TWinControl* EditorByStyle(TxColumnButtonStyle Style) override;

  // Title sorting through the hooks, and the sort marks the state hook reports.
  void DoAutoSort(TxColumn* Column, bool BottomLine);
  void UpdateSortMarks();
  // Gives the grid a title image list holding the ascending and descending arrows.
  void CheckSortingImage();
  // The title image indexes of the arrows (-1 until they are loaded).
  int SortAscImageIndex() const;
  int SortDescImageIndex() const;
  // The user filter: keeps the records whose field text contains (or starts
  // with) AValue; IsCaseInsensitive True compares the texts as they are.
  void ActivateFilter(const std::string& FieldName, const std::string& AValue, bool IsCaseInsensitive = false,
                      bool ContainingValue = true);
  void ResetFilter();
  // Asks for the user filter's value on F (without F: the field of the
  // selected line, captioned with that line's title).
  void ShowFilterForm(TField* F, const std::string& ACaption, const std::string& InputStr);

  // The selected column and field.
  int SelectedIndex();
  void SetSelectedIndex(int Value);
  TxColumn* SelectedColumn();
  TField* SelectedField();
  void SetSelectedField(TField* Value);
  // The field of the first column with a sort mark ('' without one).
  std::string SortedField();

  // Fields by grid column.
  TField* FieldOfGridColumn(int aCol);
  int FieldIndexOfGridColumn(int aCol);
  TField* DataSetFieldOfGridColumn(int aCol);
  int GridColumnOfField(TField* F);
  int FirstGridColumn() override;
  void SetFixedCols(int v) override;

  // Layout.
  void BeginLayoutChange();
  void EndLayoutChange();
  virtual void LayoutChanged();
  virtual void UpdateActive();
  // Lets the next layout change give the columns their default widths again.
  void ResetColumnWidths();
  int DataColumnCount();
  int VisibleRecordCount();
  // How wide a grid column without a column object is for a field.
  int FieldColumnWidth(TField* F);
  // Canvas measures the column widths use.
  int AverageCharWidth(TCanvas* ACanvas);
  int TitledFieldWidth(TCanvas* ACanvas, bool WithTitle, const std::string& Title, TFont* TitleFont, TField* F);
  void AddFieldColumns();
  void RemoveFieldColumns();

  TxDBGridClickEvent OnCellClick, OnTitleClick;
  TxMovedEvent OnColumnMoved;
  TxDrawColumnCellEvent OnDrawColumnCell;
  TxGetDbEditMaskEvent OnFieldEditMask;
  TxDbGridSelEditorEvent OnSelectEditor;
  TxPrepareDbGridCanvasEvent OnPrepareCanvas;
  TxDbGridCheckBoxBitmapEvent OnUserCheckboxBitmap;
  TxDbGridCheckboxStateEvent OnUserCheckboxState;
  TxDbGridCellHintEvent OnGetCellHint;
  TOnGetImageIndexFromField OnImageIndexFromField;
  TOnEditButtonClick OnEditButtonClick;
  TNotifyEvent OnColEnter, OnColExit, OnColumnSized, OnChangeLocateStr;

 protected:
  // New virtual operations, in slot order.
  virtual void DrawIndicator(TCanvas* ACanvas, const TRect& R, TDataSetState DataSetState, bool IsMarked);
  virtual void LinkActive(bool Value);
  // Writes the pending cell text into the edited field.
  virtual void UpdateData();

  // Input and editing the data grid takes over.
  void UTF8KeyPress(std::string& UTF8Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void HeaderClick(bool IsColumn, int Index, TPoint Point) override;
  void CellClick(int aCol, int aRow, TPoint Point, TMouseButton Button) override;
  // Column changes fire OnColExit before and OnColEnter after; the row stays
  // on the dataset's record.
  void BeforeMoveSelection(int DCol, int DRow) override;
  void MoveSelection() override;
  bool SelectCell(int aCol, int aRow) override;
  void ColRowMoved(bool IsColumn, int FromIndex, int ToIndex) override;
  // OnEditButtonClick with the current line, then the engine's handling; the
  // editor shows the field's value again afterwards.
  void DoEditButtonClick(int aCol, int aRow) override;
  bool EditorIsReadOnly() override;
  // No editor without an active data link; a text field limits the editor's
  // length; OnSelectEditor may choose another editor.
  void SelectEditor() override;
  // The editor of a read-only field or column takes no changes.
  void EditorShow(bool SelAll) override;
  TRect EditorCellRect(int aCol, int aRow) override;
  void EditorDoSetValue() override;
  void EditorDoGetValue() override;
  bool EditorCanAcceptKey(const std::string& ch) override;
  std::string GetEditText(int aCol, int aRow) override;
  void SetEditText(int aCol, int aRow, const std::string& Value) override;
  void EditorTextChanged(int aCol, int aRow, const std::string& aText) override;
  // Cell hints read the hinted row's record (made active meanwhile).
  std::string GetCellHintText(int aCol, int aRow) override;
  std::string GetTruncCellHintText(int aCol, int aRow) override;
  void PrepareCellHints(int aCol, int aRow) override;
  void UnprepareCellHints() override;
  void DoEnter() override;
  void DoExit() override;
  // The vertical bar shows the record position, not pixels.
  void UpdateVertScrollBar(bool aVisible, int aRange, int aPage, int aPos) override;

 public:
  void WidgetControlScrollCode(TScrollBarKind Kind, TScrollCode Code, int& Position) override;

 protected:
  // Engine operations the data grid takes over.
  TxGridColumns* CreateColumns() override;
  int GetDefaultRowHeight() override;
  void UpdateSizes() override;
  bool IsRowsHighLightsStored() override;
  void HeaderSized(bool IsColumn, int Index) override;
  TAlignment GetDefaultColumnAlignment(int Column) override;
  int GetDefaultColumnWidth(int Column) override;
  bool GetDefaultColumnReadOnly(int Column) override;
  std::string GetDefaultColumnTitle(int Column) override;
  void DrawAllRows() override;
  void DrawRow(int aRow) override;
  void DrawCell(int aCol, int aRow, TRect aRect, TxGridDrawState aState) override;
  void DrawCellGrid(int aCol, int aRow, TRect aRect, TxGridDrawState aState) override;
  void DrawCellText(int aCol, int aRow, TRect aRect, TxGridDrawState aState, const std::string& aText) override;
  void DrawColumnText(int aCol, int aRow, TRect aRect, TxGridDrawState aState) override;
  void DrawFocusRect(int aCol, int aRow, const TRect& ARect) override;
  void PrepareCanvas(int aCol, int aRow, TxGridDrawState aState) override;
  void DoPrepareCanvas(int aCol, int aRow, TxGridDrawState aState) override;
  void ApplyRowsHighLights(int aCol, int aRow, TxGridDrawState aState) override;
  TBitmap* GetImageForCheckBox(int aCol, int aRow, TCheckBoxState CheckBoxView) override;

  // The control's operations.
  void Paint() override;
  void Loaded() override;
  // The indicator column's width is the grid's own, set at every layout.
  int DefaultColWidthOf(int aCol) override;
  void InitializeWidget() override;
  void BoundsChanged(bool ClientSizeChanged) override;
  void FontChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The editor style a cell of column aCol takes for field F.
  TxColumnButtonStyle ColumnEditorStyle(int aCol, TField* F);
  // The check-box state a field shows in a column.
  TCheckBoxState FieldCheckBoxState(TxColumn* Column, TField* F);
  // The layout of one grid row: the record in the data link's buffer, and
  // whether it is the active or a marked one.
  bool DrawingActiveRecord() const;
  bool DrawingMarkedRecord() const;
  bool DrawingEmptyDataset() const;

 private:
  friend class TxComponentDataLink;
  friend class TxDBGridColumns;
  friend class TxColumn;
  friend class TxBookmarkList;
  friend class TRowsHightLightItems;
  bool destroyingGrid() const;
  // Layout.
  void applyLayoutChange();
  int rebuildGridCounts();
  void clearToEmptyGrid();
  void updateRecordBuffer();
  void applyColumnWidths();
  void applyPercentWidths();
  void linkColumnFields();
  bool anyColumnHasxField();
  // Notifications from the data link.
  void onDataSetOpen();
  void onDataSetClose();
  void onDataSetChanged();
  void onDataSetScrolled(int Distance);
  void onRecordChanged(TField* Field);
  void onEditingChanged();
  // Painting.
  void drawCellContent(int aCol, int aRow, const TRect& R, TxGridDrawState aState);
  void drawFixedContent(int aCol, int aRow, const TRect& R, TxGridDrawState aState);
  void drawLineText(TRect R, const std::string& Text, bool WordWrap, bool Number = false);
  static bool isNumber(TField* F);
  void drawFieldImage(const TRect& R, TField* F, TImagesIndexes* Map, int ColIndex);
  void drawCheckBox(int aCol, int aRow, const TRect& R, TCheckBoxState State, TAlignment Alignment);
  void drawMidleLine(int aCol, const TRect& R, int X, TxGridDrawState aState);
  void drawProgress();
  TRect progressBand();
  std::string fieldText(TField* F);
  // Input and editing.
  bool hasDataSet();
  bool canModify();
  bool canDelete();
  bool pristineInsert();
  bool currentColumnHasxField();
  void moveBy(int Distance);
  void cancelRecord();
  void cancelCellEdit();
  void markCurrent(bool Value);
  void toggleMark();
  void clearMarks(bool MarkCurrent);
  void extendMarks(bool Start, bool Down, TShiftState Shift);
  bool lineUp(TShiftState Shift);
  bool lineDown(TShiftState Shift);
  void toSecondLine();
  void moveByDelta(int DeltaCol, int DeltaRow, bool Reset, TShiftState Shift);
  void toggleCheckBox();
  void writeLookupKeys(TField* Field, const std::string& Text);
  bool lookupKeysModifiable(TField* Field);
  void recordScrollParams(int& Range, int& Page, int& Position);
  void updateRecordScrollBar();
  bool fireKeyDown(Word& Key, TShiftState Shift);
  void locate();
  void copySelectedField();
  bool runAction(TBasicAction* Action);
  void deleteRecord();
  TField* editedField();
  bool takeEditorText(const std::string& Text);
  void showStoredText();
  void filterRecord(TObject* DataSet, bool& Accept);
  // Actions.
  TBasicAction* actionOf(int Slot) const;
  void setAction(int Slot, TBasicAction* Value);
  // A field being written from the editor, and the keys as a table of named
  // actions (xdbgrids_input.cpp).
  class TFieldWrite;
  struct TKeys;

  // The grid's state (xdbgrids_impl.h): the data link, the looks and
  // options, marks, the user filter and what input and painting are doing.
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

class TxDBGrid : public TCustomXDBGrid {
  VELKO_CLASS_DECLARE(TxDBGrid)
 public:
  using TCustomXDBGrid::TCustomXDBGrid;
};
