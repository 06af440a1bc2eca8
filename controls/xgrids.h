// TCustomXGrid: the system's own grid engine, a custom-drawn control showing a
// table of cells with fixed (header) rows at the top and fixed columns at the
// left, optional column objects, a current cell with a selection range and
// sizes kept as defaults plus exceptions. The engine stores no cell contents:
// texts come from virtual operations that descendants (the data grid) override.
//
// Sources: xgrids_types.cpp (enumerations, events, errors), xgrids_model.cpp
// (fields, setters, counts and the update cycle), xgrids_columns.cpp (column
// objects), xgrids_geometry.cpp (pixels, visible ranges, scrolling),
// xgrids_paint.cpp (painting), xgrids_select.cpp (moving the current cell),
// xgrids_mouse.cpp (the mouse: selecting, sizing, moving, hints),
// xgrids_keys.cpp (keys, characters, focus, wheel), xgrids_editing.cpp (the
// grid's side of the cell editors), xgrids_editors.h (the editors themselves),
// xgrids_layout.cpp (the layout in an XML configuration); xgrids_impl.h holds
// the grid's private state, which only those files see.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/collection.h"
#include "platform/classes/string_list.h"
#include "platform/gui/axis_geometry.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/stdctrl_types.h"
#include "platform/gui/win_control.h"
#include "platform/rtl/sysutils_exceptions.h"

class TCustomXGrid;
class TxGridColumn;
class TxGridColumns;
class TCustomImageList;
class TXMLConfig;
class TxStringCellEditor;
class TxButtonCellEditor;
class TxPickListCellEditor;
class TxCompositeCellEditor;

VELKO_EXCEPTION(xEGridException, Exception)

enum TxGridOption {
  xgoFixedVertLine,
  xgoFixedHorzLine,
  xgoVertLine,
  xgoHorzLine,
  xgoRangeSelect,
  xgoDrawFocusSelected,
  xgoRowSizing,
  xgoColSizing,
  xgoRowMoving,
  xgoColMoving,
  xgoEditing,
  xgoAutoAddRows,
  xgoTabs,
  xgoRowSelect,
  xgoAlwaysShowEditor,
  xgoThumbTracking,
  xgoColSpanning,
  xgoRelaxedRowSelect,
  xgoDblClickAutoSize,
  xgoSmoothScroll,
  xgoFixedRowNumbering,
  xgoScrollKeepVisible,
  xgoHeaderHotTracking,
  xgoHeaderPushedLook,
  xgoSelectionActive,
  xgoFixedColSizing,
  xgoDontScrollPartCell,
  xgoCellHints,
  xgoTruncCellHints,
  xgoCellEllipsis,
  xgoRowHightLight
};
using TxGridOptions = TSetOf<TxGridOption>;
enum TxGridDrawStateItem { xgdSelected, xgdFocused, xgdFixed, xgdHot, xgdPushed };
using TxGridDrawState = TSetOf<TxGridDrawStateItem>;
enum TxGridState {
  xgsNormal,
  xgsSelecting,
  xgsRowSizing,
  xgsColSizing,
  xgsRowMoving,
  xgsColMoving,
  xgsHeaderClicking,
  xgsButtonColumnClicking
};
enum TxGridZone { xgzNormal, xgzFixedCols, xgzFixedRows, xgzFixedCells, xgzInvalid };
using TxGridZoneSet = TSetOf<TxGridZone>;
enum TxAutoAdvance { aaNone, aaDown, aaRight, aaLeft, aaRightDown, aaLeftDown, aaRightUp, aaLeftUp };
enum TxColumnButtonStyle {
  cbsxAuto,
  cbsxEllipsis,
  cbsxNone,
  cbsxPickList,
  cbsxCheckboxColumn,
  cbsxButton,
  cbsxButtonColumn
};
enum TxTitleStyle { tsxLazarus, tsxStandard, tsxNative };
enum TxGridFlagsOption {
  gfxEditorUpdateLock,
  gfxNeedsSelectActive,
  gfxEditorTab,
  gfxRevEditorTab,
  gfxVisualChange,
  gfxDefRowHeightChanged,
  gfxColumnsLocked,
  gfxEditingDone,
  gfxSizingStarted,
  gfxPainting,
  gfxUpdatingSize
};
using TxGridFlags = TSetOf<TxGridFlagsOption>;
enum TxPrefixOption { poxNone, poxHeaderClick };
enum TxMouseWheelOption { mwxCursor, mwxGrid };
enum TxCellHintPriority { chpxAll, chpxAllNoDefault, chpxTruncOnly };
enum TxGridSaveOptions { soxDesign, soxAttributes, soxContent, soxPosition };
using TxSaveOptions = TSetOf<TxGridSaveOptions>;

extern const TTypeInfo TI_TxGridOption, TI_TxGridOptions, TI_TxGridDrawStateItem, TI_TxGridDrawState, TI_TxGridState,
    TI_TxGridZone, TI_TxGridZoneSet, TI_TxAutoAdvance, TI_TxColumnButtonStyle, TI_TxTitleStyle, TI_TxGridFlagsOption,
    TI_TxGridFlags, TI_TxPrefixOption, TI_TxMouseWheelOption, TI_TxCellHintPriority, TI_TxGridSaveOptions,
    TI_TxSaveOptions;

extern const TTypeInfo TI_TxOnSelectEvent, TI_TxOnPrepareCanvasEvent, TI_TxOnSelectEditorEvent, TI_TxOnValidateEvent,
    TI_TxGetCellHintEvent, TI_TxUserCheckBoxBitmapEvent;
using TxOnSelectEvent = TEvent<&TI_TxOnSelectEvent, void(TObject* Sender, int aCol, int aRow)>;
using TxOnPrepareCanvasEvent =
    TEvent<&TI_TxOnPrepareCanvasEvent, void(TObject* Sender, int aCol, int aRow, TxGridDrawState aState)>;
// Editor: a TWinControl or nullptr.
using TxOnSelectEditorEvent =
    TEvent<&TI_TxOnSelectEditorEvent, void(TObject* Sender, int aCol, int aRow, TObject*& Editor)>;
using TxOnValidateEvent = TEvent<&TI_TxOnValidateEvent, void(TObject* Sender, int aCol, int aRow,
                                                             const std::string& OldValue, std::string& NewValue)>;
using TxGetCellHintEvent =
    TEvent<&TI_TxGetCellHintEvent, void(TObject* Sender, int aCol, int aRow, std::string& HintText)>;
// ABitmap: a TBitmap or nullptr.
using TxUserCheckBoxBitmapEvent =
    TEvent<&TI_TxUserCheckBoxBitmapEvent,
           void(TObject* Sender, int aCol, int aRow, TCheckBoxState CheckedState, TObject*& ABitmap)>;

// A rectangle of cells, inclusive on all sides.
using TxGridRect = TRect;

// Attributes of columns and titles that answer a default until they are set.
template <class T>
class TxOptional {
 public:
  bool IsSet() const { return set_; }
  const T& Get(const T& Default) const { return set_ ? value_ : Default; }
  // Setting the default while unset leaves the attribute unset; answers whether
  // anything changed.
  bool Assign(const T& Value, const T& Default) {
    if (set_ ? value_ == Value : Value == Default) return false;
    value_ = Value;
    set_ = true;
    return true;
  }
  void Force(const T& Value) {
    value_ = Value;
    set_ = true;
  }
  void Reset() { set_ = false; }

 private:
  T value_{};
  bool set_ = false;
};

class TxGridColumnTitle : public TPersistent {
  VELKO_CLASS_DECLARE(TxGridColumnTitle)
 public:
  explicit TxGridColumnTitle(TxGridColumn* TheColumn);
  ~TxGridColumnTitle() override;
  void Assign(TPersistent* Source) override;

  TxGridColumn* Column() const { return column_; }
  TAlignment Alignment() const { return alignment_.Get(taLeftJustify); }
  void SetAlignment(TAlignment v);
  std::string Caption() { return caption_.IsSet() ? caption_.Get({}) : GetDefaultCaption(); }
  virtual void SetCaption(std::string v);
  TColor Color() const;
  void SetColor(TColor v);
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  int xImageIndex() const { return xImageIndex_; }
  void SetxImageIndex(int v);
  TButtonLayout ImageLayout() const { return imageLayout_; }
  void SetImageLayout(TButtonLayout v);
  TTextLayout Layout() const { return layout_.Get(tlCenter); }
  void SetLayout(TTextLayout v);
  TxPrefixOption PrefixOption() const { return prefixOption_; }
  void SetPrefixOption(TxPrefixOption v);
  std::string xCaption() { return xCaption_.IsSet() ? xCaption_.Get({}) : GetDefaultxCaption(); }
  virtual void SetxCaption(std::string v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool xWordWrap() const { return xWordWrap_; }
  void SetxWordWrap(bool v);

  bool IsDefault() const;
  bool IsDefaultFont() const { return defaultFont_; }
  // The grid's title font changed: a default font follows it.
  void FillTitleDefaultFont();
  bool IsAlignmentStored() const { return alignment_.IsSet(); }
  bool IsColorStored() const { return color_.IsSet(); }
  bool IsLayoutStored() const { return layout_.IsSet(); }

 protected:
  // Slot order as the platform's data grid expects.
  virtual std::string GetDefaultCaption() { return {}; }
  virtual std::string GetDefaultxCaption() { return {}; }
  TPersistent* GetOwner() override;
  void titleChanged();

 private:
  void fontChanged(TObject* Sender);
  TxGridColumn* column_;
  TxOptional<TAlignment> alignment_;
  TxOptional<std::string> caption_, xCaption_;
  TxOptional<TColor> color_;
  TxOptional<TTextLayout> layout_;
  std::unique_ptr<TFont> font_;
  bool defaultFont_ = true;
  bool settingDefaultFont_ = false;
  int imageIndex_ = -1, xImageIndex_ = -1;
  TButtonLayout imageLayout_ = blGlyphRight;
  TxPrefixOption prefixOption_ = poxNone;
  bool wordWrap_ = false, xWordWrap_ = false;
};

class TxGridColumn : public TCollectionItem {
  VELKO_CLASS_DECLARE(TxGridColumn)
 public:
  explicit TxGridColumn(TCollection* ACollection);
  ~TxGridColumn() override;
  void Assign(TPersistent* Source) override;

  TAlignment Alignment() { return alignment_.Get(GetDefaultAlignment()); }
  void SetAlignment(TAlignment v);
  TxColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TxColumnButtonStyle v);
  TColor Color() { return color_.Get(GetDefaultColor()); }
  void SetColor(TColor v);
  int DropDownRows() const { return dropDownRows_; }
  void SetDropDownRows(int v) { dropDownRows_ = v; }
  bool Expanded() const { return true; }
  void SetExpanded(bool) {}
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v);
  TTextLayout Layout() { return layout_.Get(GetDefaultLayout()); }
  void SetLayout(TTextLayout v);
  int MinSize() { return minSize_.Get(GetDefaultMinSize()); }
  void SetMinSize(int v);
  int MaxSize() { return maxSize_.Get(GetDefaultMaxSize()); }
  void SetMaxSize(int v);
  TStrings* PickList() { return GetPickList(); }
  void SetPickList(TStrings* v);
  bool ReadOnly() { return readOnly_.Get(GetDefaultReadOnly()); }
  void SetReadOnly(bool v);
  int SizePriority() { return Visible() ? sizePriority_.Get(1) : 0; }
  void SetSizePriority(int v);
  std::int64_t Tag = 0;
  TxGridColumnTitle* Title() const { return title_.get(); }
  void SetTitle(TxGridColumnTitle* v) { title_->Assign(v); }
  int Width() { return Visible() ? width_.Get(GetDefaultWidth()) : 0; }
  void SetWidth(int v);
  bool Visible() { return visible_.Get(GetDefaultVisible()); }
  void SetVisible(bool v);
  std::string ValueChecked() { return valueChecked_.Get(GetDefaultValueChecked()); }
  void SetValueChecked(std::string v);
  std::string ValueUnchecked() { return valueUnchecked_.Get(GetDefaultValueUnchecked()); }
  void SetValueUnchecked(std::string v);
  bool CanShowEditor() const { return canShowEditor_; }
  void SetCanShowEditor(bool v) { canShowEditor_ = v; }

  // The grid that owns the collection, or nullptr.
  TCustomXGrid* Grid() const;
  void SetIndex(int Value) override;
  bool IsDefaultFont() const { return defaultFont_; }
  // The grid's font changed: a default font follows it.
  void FillDefaultFont();
  // The width without the visibility rule (kept while the column is hidden).
  int StoredWidth() { return width_.Get(GetDefaultWidth()); }

  bool IsAlignmentStored() const { return alignment_.IsSet(); }
  bool IsColorStored() const { return color_.IsSet(); }
  bool IsLayoutStored() const { return layout_.IsSet(); }
  bool IsMinSizeStored() const { return minSize_.IsSet(); }
  bool IsMaxSizeStored() const { return maxSize_.IsSet(); }
  bool IsReadOnlyStored() const { return readOnly_.IsSet(); }
  bool IsSizePriorityStored() const { return sizePriority_.IsSet(); }
  bool IsWidthStored() const { return width_.IsSet(); }
  bool IsVisibleStored() const { return visible_.IsSet() && !visible_.Get(true); }
  bool IsValueCheckedStored() const { return valueChecked_.IsSet(); }
  bool IsValueUncheckedStored() const { return valueUnchecked_.IsSet(); }

  // Slot order as the platform's data grid expects.
  virtual TAlignment GetDefaultAlignment();
  virtual TColor GetDefaultColor();
  virtual TTextLayout GetDefaultLayout() { return tlCenter; }
  virtual int GetDefaultMaxSize() { return 200; }
  virtual int GetDefaultMinSize() { return 10; }
  virtual bool GetDefaultReadOnly() { return false; }
  virtual bool GetDefaultVisible() { return true; }
  virtual std::string GetDefaultValueChecked() { return "1"; }
  virtual std::string GetDefaultValueUnchecked() { return "0"; }
  virtual int GetDefaultWidth();
  virtual TStrings* GetPickList() { return pickList_.get(); }
  virtual void ColumnChanged();
  virtual TxGridColumnTitle* CreateTitle();
  virtual bool IsDefault();

 protected:
  std::string GetDisplayName() override;
  // A descendant's constructor makes its own title class (the base constructor
  // cannot reach the override).
  void RecreateTitle();

 private:
  void fontChanged(TObject* Sender);
  TxOptional<TAlignment> alignment_;
  TxColumnButtonStyle buttonStyle_ = cbsxAuto;
  TxOptional<TColor> color_;
  int dropDownRows_ = 7;
  std::unique_ptr<TFont> font_;
  bool defaultFont_ = true;
  bool settingDefaultFont_ = false;
  TxOptional<TTextLayout> layout_;
  TxOptional<int> minSize_, maxSize_, sizePriority_, width_;
  std::unique_ptr<TStringList> pickList_;
  TxOptional<bool> readOnly_, visible_;
  std::unique_ptr<TxGridColumnTitle> title_;
  TxOptional<std::string> valueChecked_, valueUnchecked_;
  bool canShowEditor_ = true;
};

class TxGridColumns : public TCollection {
  VELKO_CLASS_DECLARE(TxGridColumns)
 public:
  TxGridColumns(TCustomXGrid* AGrid, TClass AItemClass);
  TCustomXGrid* Grid() const { return grid_; }
  TxGridColumn* Add() { return static_cast<TxGridColumn*>(TCollection::Add()); }
  TxGridColumn* Items(int Index) const { return static_cast<TxGridColumn*>(TCollection::Items(Index)); }
  bool Enabled() const { return Count() > 0; }
  int IndexOf(TxGridColumn* Column) const;
  bool IsValidIndex(int Index) const { return Index >= 0 && Index < Count(); }
  virtual void MoveColumn(int FromIndex, int ToIndex);
  // The grid's fonts changed: columns with default fonts follow.
  void TitleFontChanged();
  void FontChanged();

 protected:
  TPersistent* GetOwner() override;
  void Update(TCollectionItem* Item) override;

 private:
  TCustomXGrid* grid_;
};

// The grid talks to its cell editor through messages: a control that edits
// grid cells implements TxGridEditorLink; any other control the grid is given
// as an editor is one that does not answer.
enum : std::uint32_t {
  GM_SETVALUE = 66859,
  GM_GETVALUE,
  GM_SETGRID,
  GM_SETBOUNDS,
  GM_SELECTALL,
  GM_SETMASK,
  GM_SETPOS,
  GM_READY,
  GM_GETGRID
};
enum : int {
  EO_AUTOSIZE = 1,
  EO_HOOKKEYDOWN = 2,
  EO_HOOKKEYPRESS = 4,
  EO_HOOKKEYUP = 8,
  EO_SELECTALL = 16,
  EO_IMPLEMENTED = 32
};
struct TxGridMessage {
  std::uint32_t LclMsg = 0;
  TCustomXGrid* Grid = nullptr;
  int Col = 0, Row = 0;
  std::string Value;
  TRect CellRect;
  int Options = 0;
};
class TxGridEditorLink {
 public:
  virtual void GridMessage(TxGridMessage& Msg) = 0;

 protected:
  ~TxGridEditorLink() = default;
};
// Sends Msg to Editor; false when the editor does not answer grid messages.
bool SendGridMessage(TWinControl* Editor, TxGridMessage& Msg);

class TCustomXGrid : public TCustomControl {
  VELKO_CLASS_DECLARE(TCustomXGrid)
 public:
  // The inset of text and check boxes from the cell edges.
  static constexpr int CellPadding = 3;

  explicit TCustomXGrid(TComponent* AOwner);
  ~TCustomXGrid() override;
  void Assign(TPersistent* Source) override;

  // Counts and the current cell.
  int ColCount() const;
  void SetColCount(int v);
  int RowCount() const;
  void SetRowCount(int v);
  int FixedCols() const;
  virtual void SetFixedCols(int v);
  int FixedRows() const;
  void SetFixedRows(int v);
  int Col() const;
  void SetCol(int v);
  int Row() const;
  void SetRow(int v);
  int LeftCol() const;
  void SetLeftCol(int v);
  int TopRow() const;
  void SetTopRow(int v);
  TxGridRect Selection() const;
  void SetSelection(const TxGridRect& v);
  TxGridOptions Options() const;
  void SetOptions(TxGridOptions v);

  // Sizes.
  int DefaultColWidth() const;
  void SetDefaultColWidth(int v);
  int DefaultRowHeight() const;
  void SetDefaultRowHeight(int v);
  // Effective sizes; an index outside the counts raises "Grid index out of range.".
  int ColWidths(int aCol);
  void SetColWidths(int aCol, int aValue);
  int RowHeights(int aRow);
  void SetRowHeights(int aRow, int aValue);

  // Behaviour and looks.
  TxAutoAdvance AutoAdvance = aaRight;
  bool AutoEdit = true;
  bool AutoFillColumns() const;
  void SetAutoFillColumns(bool v);
  bool DefaultDrawing() const;
  void SetDefaultDrawing(bool v);
  bool Flat() const;
  void SetFlat(bool v);
  TBorderStyle BorderStyle() const;
  void SetBorderStyle(TBorderStyle v);
  TColor FlatBorderColor() const;
  void SetFlatBorderColor(TColor v);
  TColor AlternateColor() const;
  void SetAlternateColor(TColor v);
  bool AltColorStartNormal() const;
  void SetAltColorStartNormal(bool v);
  TColor FixedColor() { return GetFixedColor(); }
  virtual void SetFixedColor(TColor v);
  TColor FixedHotColor() const;
  void SetFixedHotColor(TColor v);
  TColor SelectedColor() { return GetSelectedColor(); }
  virtual void SetSelectedColor(TColor v);
  TColor SelectedUnfocusedColor = RGBToColor(210, 210, 210);
  TColor RowHighLightColor = RGBToColor(255, 251, 240);
  TColor FocusColor() const;
  void SetFocusColor(TColor v);
  bool FocusRectVisible() const;
  void SetFocusRectVisible(bool v);
  TColor GridLineColor() const;
  void SetGridLineColor(TColor v);
  int GridLineWidth() const;
  void SetGridLineWidth(int v);
  TFPPenStyle GridLineStyle() const;
  void SetGridLineStyle(TFPPenStyle v);
  TFont* TitleFont() const;
  void SetTitleFont(TFont* v);
  bool IsTitleFontDefault() const;
  TCustomImageList* TitleImageList() const;
  void SetTitleImageList(TCustomImageList* v);
  TCustomImageList* ImageList() const;
  void SetImageList(TCustomImageList* v);
  TxTitleStyle TitleStyle() const;
  void SetTitleStyle(TxTitleStyle v);
  TxGridZoneSet HeaderHotZones{xgzFixedCols};
  TxGridZoneSet HeaderPushZones{xgzFixedCols};
  TxCellHintPriority CellHintPriority = chpxTruncOnly;
  TScrollStyle Scrollbars() const;
  void SetScrollbars(TScrollStyle v);
  bool UseXORFeatures() const;
  void SetUseXORFeatures(bool v);
  bool FastEditing = true;
  bool AllowOutboundEvents = true;
  TxSaveOptions SaveOptions;
  int DragDx = 3;
  TxGridColumns* Columns() const;
  void SetColumns(TxGridColumns* v);
  bool EditorMode() const;
  void SetEditorMode(bool v);
  TxGridState GridState() const;
  TxGridFlags GridFlags() const;

  // The cell editor in use (one of the four built-in ones, one chosen by
  // OnSelectEditor, or nullptr) and the option bits it answered.
  TWinControl* Editor() const;
  void SetEditor(TWinControl* Editor);
  int EditorOptions() const;
  // The editors the grid owns, by style (nullptr for styles without one).
  virtual TWinControl* EditorByStyle(TxColumnButtonStyle Style);
  // The grid's handlers that the hook option bits install on an editor.
  void EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditorUTF8KeyPress(TObject* Sender, std::string& UTF8Key);
  void EditorKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  // The editor lost the focus to a control outside the grid: the grid is
  // left as when it loses the focus itself.
  void EditorFocusLeft();
  // The grid's own key handling, where the editors send the moves they leave.
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Whether the current column's cells are read-only.
  virtual bool EditorIsReadOnly();
  // The range is being extended (by a mouse drag or Shift) from the pivot cell.
  bool SelectActive() const;
  TPoint Pivot() const;

  // The layout in an XML configuration.
  virtual void SaveContent(TXMLConfig* Config);
  virtual void LoadContent(TXMLConfig* Config, int Version);
  void SaveFont(TXMLConfig* Config, const std::string& Prefix, TFont* AFont);
  void LoadFont(TXMLConfig* Config, const std::string& Prefix, TFont* AFont);

  // The update cycle.
  void BeginUpdate();
  void EndUpdate(bool aRefresh = true);
  bool IsUpdating() const;
  void Clear();
  void Invalidate() override;
  void InvalidateCell(int aCol, int aRow, bool Erase = false);
  void InvalidateRow(int aRow);
  void InvalidateRange(const TRect& aRange);

  // Geometry (pixels of the client area).
  void ColRowToOffset(bool IsCol, bool Relative, int Index, int& StartPos, int& EndPos);
  TRect CellRect(int aCol, int aRow);
  bool OffsetToColRow(bool IsCol, bool Physical, int Offset, int& Index, int& Rest);
  void MouseToCell(int X, int Y, int& ACol, int& ARow);
  TPoint MouseToLogcell(TPoint Mouse);
  TxGridZone MouseToGridZone(int X, int Y);
  TxGridZone CellToGridZone(int aCol, int aRow);
  int VisibleRowCount() const;
  int VisibleColCount() const;
  bool IsCellVisible(int aCol, int aRow);
  bool IsFixedCellVisible(int aCol, int aRow);
  void SetTopLeft(int aCol, int aRow);
  bool ScrollToCell(int aCol, int aRow, bool ResetOffsets);
  int GCache_TLColOff() const;
  int GCache_TLRowOff() const;
  TPoint GCache_MaxTopLeft() const;
  TPoint GCache_MaxClientXY() const;
  TRect GCache_VisibleGrid() const;
  TRect GCache_FullVisibleGrid() const;
  int GridWidth() const;
  int GridHeight() const;

  // The look of a cell.
  TxGridDrawState GetGridDrawState(int aCol, int aRow);
  static void DrawDottedRect(TCanvas* Canvas, const TRect& R, TColor Color);
  void DrawThemedHeader(const TRect& R, TxGridDrawState State);
  void DrawThemedButton(const TRect& R, TxGridDrawState State);
  const TTextStyle& DefaultTextStyle() const;

  // Grid-side column lookups (a grid column without a column object answers
  // the grid's defaults).
  TxGridColumn* ColumnFromGridColumn(int aCol) const;
  int ColumnIndexFromGridColumn(int aCol) const;
  int GridColumnFromColumnIndex(int ColumnIndex) const;
  TAlignment GetColumnAlignment(int aCol, bool IsTitle);
  TColor GetColumnColor(int aCol, bool IsTitle);
  TFont* GetColumnFont(int aCol, bool IsTitle);
  TTextLayout GetColumnLayout(int aCol, bool IsTitle);
  bool GetColumnReadonly(int aCol);
  std::string GetColumnTitle(int aCol);
  int GetColumnWidth(int aCol);
  bool GetColumnPrefix(int aCol);
  bool ColumnsEnabled() const;
  // The column collection changed its items (Item: one column; nullptr: the set).
  void ColumnsChanged(TxGridColumn* Item);

  TxOnSelectEvent OnBeforeSelection, OnSelection;
  TNotifyEvent OnTopLeftChanged;
  TxOnPrepareCanvasEvent OnPrepareCanvas;
  TxOnSelectEditorEvent OnSelectEditor;
  TxOnValidateEvent OnValidateEntry;
  TxGetCellHintEvent OnGetCellHint;
  TxOnSelectEvent OnEditButtonClick;
  TxUserCheckBoxBitmapEvent OnUserCheckboxBitmap;
  TNotifyEvent OnPickListSelect;

  // The widget set's scrolling (also the native scroll messages).
  void WidgetControlScrollCode(TScrollBarKind Kind, TScrollCode Code, int& Position) override;

 protected:
  // Virtual operations, in slot order.
  virtual void SetColRow(int aCol, int aRow);
  virtual void AutoAdjustColumn(int aCol) { (void)aCol; }
  virtual void BeforeMoveSelection(int DCol, int DRow);
  virtual bool CanEditShow();
  virtual bool CanGridAcceptKey(Word Key, TShiftState Shift) {
    (void)Key, (void)Shift;
    return true;
  }
  virtual void CellClick(int aCol, int aRow, TPoint Point, TMouseButton Button) {
    (void)aCol, (void)aRow, (void)Point, (void)Button;
  }
  virtual void ColRowMoved(bool IsColumn, int FromIndex, int ToIndex) {
    (void)IsColumn, (void)FromIndex, (void)ToIndex;
  }
  virtual void ColWidthsChanged() {}
  // The width column aCol has when nothing stored sets it; a column whose
  // width is this is not written.
  virtual int DefaultColWidthOf(int aCol);
  virtual TxGridColumns* CreateColumns();
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}
  virtual void DoEditButtonClick(int aCol, int aRow);
  virtual void DoEditorHide();
  virtual void DoEditorShow();
  virtual void PasteFromClipboard() {}
  virtual void DoPrepareCanvas(int aCol, int aRow, TxGridDrawState aState);
  virtual void DrawAllRows();
  virtual void DrawCell(int aCol, int aRow, TRect aRect, TxGridDrawState aState);
  virtual void DrawCellGrid(int aCol, int aRow, TRect aRect, TxGridDrawState aState);
  virtual void DrawButtonCell(int aCol, int aRow, TRect aRect, TxGridDrawState aState) {
    (void)aCol, (void)aRow, (void)aRect, (void)aState;
  }
  virtual void DrawCellText(int aCol, int aRow, TRect aRect, TxGridDrawState aState, const std::string& aText);
  virtual void DrawCheckBoxImage(int aCol, int aRow, const TRect& aRect, TCheckBoxState aCheckState);
  virtual void DrawColumnText(int aCol, int aRow, TRect aRect, TxGridDrawState aState);
  virtual void DrawFocusRect(int aCol, int aRow, const TRect& ARect) { (void)aCol, (void)aRow, (void)ARect; }
  virtual void DrawRow(int aRow);
  virtual void EditorDoGetValue();
  virtual void EditorDoSetValue();
  virtual bool EditorCanAcceptKey(const std::string& ch) {
    (void)ch;
    return true;
  }
  virtual void EditorHide();
  virtual bool ColumnCanShowEditor(int aCol);
  virtual void EditorShow(bool SelAll);
  virtual void EditorShowInCell(int aCol, int aRow);
  virtual void EditorTextChanged(int aCol, int aRow, const std::string& aText);
  virtual void EditorWidthChanged(int aCol, int aWidth);
  virtual int FirstGridColumn();
  virtual void GetAutoFillColumnInfo(int Index, int& aMin, int& aMax, int& aPriority);
  virtual std::string GetCellHintText(int aCol, int aRow);
  virtual std::string GetCells(int aCol, int aRow) {
    (void)aCol, (void)aRow;
    return {};
  }
  virtual bool GetDeltaMoveNext(bool Inverse, int& ACol, int& ARow);
  virtual TAlignment GetDefaultColumnAlignment(int Column);
  virtual int GetDefaultColumnWidth(int Column);
  virtual TTextLayout GetDefaultColumnLayout(int Column);
  virtual bool GetDefaultColumnReadOnly(int Column);
  virtual std::string GetDefaultColumnTitle(int Column);
  virtual TWinControl* GetDefaultEditor(int Column);
  virtual int GetDefaultRowHeight();
  virtual TBitmap* GetImageForCheckBox(int aCol, int aRow, TCheckBoxState CheckBoxView);
  virtual void CalcScrollBarsVisibility(bool& HsbVisible, bool& VsbVisible);
  virtual void CalcScrollBarsRanges(bool HsbVisible, bool VsbVisible, int& HsbRange, int& VsbRange, int& HsbPage,
                                    int& VsbPage, int& HsbPos, int& VsbPos);
  virtual void GetSelectedState(TxGridDrawState AState, bool& IsSelected);
  virtual std::string GetEditMask(int aCol, int aRow) {
    (void)aCol, (void)aRow;
    return {};
  }
  virtual std::string GetEditText(int aCol, int aRow) {
    (void)aCol, (void)aRow;
    return {};
  }
  virtual TColor GetFixedColor();
  virtual TColor GetSelectedColor();
  virtual std::string GetTruncCellHintText(int aCol, int aRow) { return GetCells(aCol, aRow); }
  virtual bool GridMouseWheel(TShiftState Shift, int Delta);
  virtual void HeaderClick(bool IsColumn, int Index, TPoint Point) { (void)IsColumn, (void)Index, (void)Point; }
  virtual void HeaderSized(bool IsColumn, int Index) { (void)IsColumn, (void)Index; }
  virtual void HeaderSizing(bool IsColumn, int Index, int Size) { (void)IsColumn, (void)Index, (void)Size; }
  virtual bool IsColumnTitleCell(int aCol, int aRow);
  virtual bool IsCellSelected(int aCol, int aRow);
  virtual void MoveSelection();
  virtual bool IsRowsHighLightsStored() { return false; }
  virtual void ApplyRowsHighLights(int aCol, int aRow, TxGridDrawState aState) {
    (void)aCol, (void)aRow, (void)aState;
  }
  virtual void PrepareCanvas(int aCol, int aRow, TxGridDrawState aState);
  virtual void PrepareCellHints(int aCol, int aRow) { (void)aCol, (void)aRow; }
  virtual void UpdateSizes();
  virtual void RowHeightsChanged() {}
  virtual bool ScrollBarAutomatic(TScrollBarKind Which);
  virtual void SelectEditor();
  // While the lock is held the editor is neither hidden nor shown again by
  // the grid taking the focus (held while the editor hides, and by the data
  // grid while a field is written).
  void LockEditor();
  void UnlockEditor();
  bool EditorLocked() const;
  virtual bool SelectCell(int aCol, int aRow) {
    (void)aCol, (void)aRow;
    return true;
  }
  virtual void SetEditText(int aCol, int aRow, const std::string& Value) { (void)aCol, (void)aRow, (void)Value; }
  virtual void SizeChanged(int OldColCount, int OldRowCount) { (void)OldColCount, (void)OldRowCount; }
  virtual void TopLeftChanged();
  virtual void UnprepareCellHints() {}
  virtual void UpdateHorzScrollBar(bool aVisible, int aRange, int aPage, int aPos);
  virtual void UpdateVertScrollBar(bool aVisible, int aRange, int aPage, int aPos);
  virtual bool ValidateEntry(int aCol, int aRow, const std::string& OldValue, std::string& NewValue);
  virtual void VisualChange();
  virtual TRect ColRowToClientCellRect(int aCol, int aRow);
  // Where the editor of a cell goes, before it is moved out of sight under
  // the fixed cells: the cell's client rectangle.
  virtual TRect EditorCellRect(int aCol, int aRow) { return ColRowToClientCellRect(aCol, aRow); }

  // A descendant's constructor makes its own column collection (the base
  // constructor cannot reach the override).
  void RecreateColumns();
  // Sets the column count while column objects exist (the descendant keeps the
  // count in step with them itself).
  void SetColCountUnchecked(int v);
  // A descendant changed the canvas font itself: the next cell assigns its font again.
  void ForgetCanvasFont();
  // Draws title image Index of the title image list beside the title text in
  // aRect (nothing for an index outside the list); answers the rectangle left
  // for the text.
  TRect DrawTitleImage(const TRect& aRect, int Index, TButtonLayout Layout);
  // Draws a check box of that state in aRect placed by Alignment: the theme's
  // when Themed, else the bitmap of GetImageForCheckBox.
  void DrawCellCheckBox(int aCol, int aRow, const TRect& aRect, TCheckBoxState aCheckState, TAlignment Alignment,
                        bool Themed);

  // Moving the current cell (the mouse and keyboard build on these).
  bool MoveExtend(bool Relative, int DCol, int DRow);
  bool MoveNextSelectable(bool Relative, int DCol, int DRow);
  void SetSelectActive(bool Value);
  // Moves a column or row with its size, the current cell following.
  void DoOPMoveColRow(bool IsColumn, int FromIndex, int ToIndex);
  bool MouseButtonAllowed(TMouseButton Button) const { return Button == mbLeft; }

  // The cell editors.
  bool EditorAlwaysShown();
  void EditorPos();
  // Takes the editor's value before the current cell moves; false keeps the
  // editor shown and the cell where it is.
  bool EditorCommit(bool Validate);
  void EditorSelectAll();
  void EditorShowChar(const std::string& Ch);
  // Sends a message to the editor; false when the editor does not answer.
  bool SendToEditor(TxGridMessage& Msg);

  // Cell hints.
  void ShowCellHint(TPoint Point);

  // The platform control's input the engine takes over.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DblClick() override;
  void Click() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void UTF8KeyPress(std::string& UTF8Key) override;
  void DoEnter() override;
  void DoExit() override;
  bool WantsKey(Word Key, TShiftState Shift) override;

  // The platform control's operations the engine takes over.
  void Paint() override;
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void BoundsChanged(bool ClientSizeChanged) override;
  void ColorChanged() override;
  void FontChanged() override;
  void InitializeWidget() override;
  void DestroyHandle() override;
  TRect ClientArea() override;
  bool TabStopDefault() const override { return true; }

  // Check-box images loaded at construction.
  TBitmap* CheckedBitmap() const;
  TBitmap* UncheckedBitmap() const;
  TBitmap* GrayedBitmap() const;
  bool UseRightToLeftAlignment() const { return BiDiMode == bdRightToLeft; }
  bool UseRightToLeftReading() const { return BiDiMode != bdLeftToRight; }
  // The window's native sunken frame: a single border that is not flat.
  bool HasNativeBorder() const;
  // The border width added to every position: 1 for a flat single border.
  int BorderWidthOfGrid() const;
  // The scroll bar state last given to the native window.
  const TScrollBarInfo& ScrollBarInfo(TScrollBarKind Kind) const;
  // While a column or row is moved: the pixel position of its target (x for a
  // column, y for a row; -1: none), where the moving indicator is drawn.
  int MoveIndicatorPos = -1;

 private:
  friend class TxGridColumns;
  friend class TxGridColumn;
  // The built-in editors hand their text and button presses to protected operations.
  friend class TxStringCellEditor;
  friend class TxPickListCellEditor;
  friend class TxButtonCellEditor;
  friend class TxCompositeCellEditor;
  // Input.
  bool isButtonColumnCell(int aCol, int aRow) const;
  void headerTracking(int X, int Y);
  void unpushHeader();
  bool colSizingMove(int X, int Y);
  bool rowSizingMove(int X, int Y);
  void startColSizing(int X);
  void finishSizing(int X, int Y);
  void dragMove(bool IsCol, int X, int Y);
  void finishDrag(bool IsCol, int X, int Y);
  void showSplitCursor(TCursor Cursor);
  void restoreCursor(TCursor Cursor);
  void showSizingLine(int Pos);
  void drawSizingLine();
  TPoint cellAt(int X, int Y, bool Outbound);
  void invalidateFocused();
  void moveByKey(bool Relative, int DCol, int DRow, bool Extend, Word& Key);
  void tabKey(Word& Key, TShiftState Shift);
  bool rowHasText(int aRow);
  void moveSizeEntry(bool IsColumn, int FromIndex, int ToIndex);
  void handOverEditorTab();
  void createEditors();
  // Model.
  void checkFixedCount(int aCol, int aRow, int aFCol, int aFRow);
  void checkIndex(bool IsColumn, int Index) const;
  void setFixedCount(bool IsColumn, int v);
  void adjustCount(bool IsColumn, int OldValue, int NewValue);
  void afterCountChange();
  void fixPosition();
  void layoutColumns();
  void applyBorderStyle();
  void invalidateClientRect(const TRect& R);
  void invalidateMove(int aCol, int aRow, const TxGridRect& NewRange);
  int effectiveColWidth(int aCol);
  void titleFontChanged(TObject* Sender);
  // Geometry.
  void updateCachedSizes();
  void cacheVisibleGrid();
  void autoFillColumnsNow();
  void updateScrollBars();
  void followEditor();
  void scrollBarShow(TScrollBarKind Kind, const TScrollBarInfo& Info);
  bool pullBackTopLeft(int aCol, int aRow);
  void resizePullBack();
  void scrollBy(bool IsCol, TScrollCode Code, int& ThumbPos);
  void resetOffset(bool Horz, bool Vert);
  // Painting.
  void drawCellOfRow(int aCol, int aRow, const TRect& R, TxGridDrawState State);
  void drawEdges();
  void drawMoveIndicator();
  void setCanvasFont(TFont* Font);
  TxGridDrawState hotAndPushed(int aCol, int aRow, TxGridDrawState State);

  // The grid's state (xgrids_impl.h): geometry, selection and editing as
  // collaborating parts, with the looks and input state beside them.
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
