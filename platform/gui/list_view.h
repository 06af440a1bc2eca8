// The list view: TListItems holds the items of a TCustomListView (a caption,
// sub-items for the report columns, images, a check mark and an integer of
// the program's, Data), TListColumns the report columns. The view lays the
// items out in one of four styles and paints them through its canvas, so hit
// tests, searches by position and painting agree.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/classes/alignment.h"
#include "platform/classes/collection.h"
#include "platform/classes/set_of.h"
#include "platform/gui/image_list.h"
#include "platform/gui/tree_view.h"
#include "platform/gui/win_control.h"

class TCustomListView;
class TInPlaceEditor;
class TListItems;
class TStrings;
class TStringList;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };
enum TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };
// An item stores flags of its own for cut and selected alone. Focus and drop target are held by
// the view as one pointer apiece (focused_, dropTarget_), so at most one item of a view can be in
// either of those states.
enum TListItemState { lisCut, lisDropTarget, lisFocused, lisSelected };
using TListItemStates = TSetOf<TListItemState>;

// The event aliases below take the addresses of these objects as template arguments, so the
// declarations must come first. Two events with the same signature, such as TLVDeletedEvent and
// TLVCheckedItemEvent, are still different types because their addresses differ.
extern const TTypeInfo TI_TViewStyle, TI_TItemChange, TI_TSearchDirection, TI_TListItemState, TI_TListItemStates;
extern const TTypeInfo TI_TLVDeletedEvent, TI_TLVChangeEvent, TI_TLVColumnClickEvent, TI_TLVColumnRClickEvent,
    TI_TLVCompareEvent, TI_TLVSelectItemEvent, TI_TLVCheckedItemEvent, TI_TLVEditingEvent, TI_TLVEditedEvent;
using TLVDeletedEvent = TEvent<&TI_TLVDeletedEvent, void(TObject* Sender, TObject* Item)>;
using TLVChangeEvent = TEvent<&TI_TLVChangeEvent, void(TObject* Sender, TObject* Item, TItemChange Change)>;
using TLVColumnClickEvent = TEvent<&TI_TLVColumnClickEvent, void(TObject* Sender, TObject* Column)>;
using TLVColumnRClickEvent =
    TEvent<&TI_TLVColumnRClickEvent, void(TObject* Sender, TObject* Column, const TPoint& Point)>;
using TLVCompareEvent = TEvent<&TI_TLVCompareEvent, void(TObject* Sender, TObject* Item1, TObject* Item2,
                                                         std::int32_t Data, std::int32_t& Compare)>;
using TLVCheckedItemEvent = TEvent<&TI_TLVCheckedItemEvent, void(TObject* Sender, TObject* Item)>;
using TLVEditingEvent = TEvent<&TI_TLVEditingEvent, void(TObject* Sender, TObject* Item, bool& AllowEdit)>;
using TLVEditedEvent = TEvent<&TI_TLVEditedEvent, void(TObject* Sender, TObject* Item, std::string& AValue)>;
using TLVSelectItemEvent = TEvent<&TI_TLVSelectItemEvent, void(TObject* Sender, TObject* Item, bool Selected)>;

class TListColumn : public TCollectionItem {
  VELKO_CLASS_DECLARE(TListColumn)
 public:
  explicit TListColumn(TCollection* ACollection) : TCollectionItem(ACollection) {}
  void Assign(TPersistent* Source) override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  int Width() const { return width_; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  // A plain field: writing it notifies neither the collection nor the view, unlike the setters
  // above.
  PtrInt Tag = 0;

 protected:
  // A column without a caption falls back to the collection item's general name, so it never shows
  // up as a blank entry.
  std::string GetDisplayName() override { return caption_.empty() ? TCollectionItem::GetDisplayName() : caption_; }

 private:
  std::string caption_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  int imageIndex_ = -1;
  bool visible_ = true;
};

class TListColumns : public TCollection {
  VELKO_CLASS_DECLARE(TListColumns)
 public:
  explicit TListColumns(TCustomListView* AOwner);
  // The cast is unchecked, here and in Items. It holds as long as the collection contains nothing
  // but TListColumn objects.
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(int Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
  TCustomListView* Owner() const { return owner_; }

 protected:
  TPersistent* GetOwner() override;
  void Update(TCollectionItem* Item) override;

 private:
  // A back pointer that owns nothing: the view owns this collection through its columns_.
  TCustomListView* owner_;
};

class TListItem : public TPersistent {
  VELKO_CLASS_DECLARE(TListItem)
 public:
  explicit TListItem(TListItems* AOwner);
  // Has to be defined where TStringList is a complete type. Here it is merely declared, and the
  // unique_ptr subItems_ could not delete it from an inline or defaulted destructor in this
  // header.
  ~TListItem() override;
  void Assign(TPersistent* Source) override;

  TListItems* Owner() const { return owner_; }
  TCustomListView* ListView() const;
  // The item stores no position; its place is that of its pointer in the owner's items_. An index
  // kept across an Insert, Delete, Move or sort may therefore name another item.
  int Index() const;
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TStrings* SubItems() const;
  void SetSubItems(TStrings* Value);
  // The image of sub-item Index; -1 for none.
  int SubItemImages(int Index) const;
  void SetSubItemImages(int Index, int Value);
  PtrInt Data() const { return data_; }
  // Stores the value and nothing more: Data is not displayed, so no change is reported to the view
  // and no OnChange follows from here.
  void SetData(PtrInt Value) { data_ = Value; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  int StateIndex() const { return stateIndex_; }
  void SetStateIndex(int Value);
  bool Checked() const { return checked_; }
  void SetChecked(bool Value);
  bool Selected() const { return selected_; }
  void SetSelected(bool Value);
  // Read from the view's state, as the item has no field for it. Focus and selection are separate:
  // an item can have one without the other.
  bool Focused() const;
  void SetFocused(bool Value);
  bool Cut() const { return cut_; }
  void SetCut(bool Value);
  bool DropTarget() const;
  void SetDropTarget(bool Value);
  // Where the item lies in the view's client area; in the icon styles a
  // program may place it.
  int Left() const;
  void SetLeft(int Value);
  int Top() const;
  void SetTop(int Value);
  TRect DisplayRect() const;
  TListItemStates States() const;

  void Delete();
  void MakeVisible(bool PartialOK);

 private:
  friend class TListItems;
  friend class TCustomListView;
  void changed(TItemChange change);

  TListItems* owner_;
  std::string caption_;
  std::unique_ptr<TStringList> subItems_;
  // Has its own length, which need not match the number of sub-item strings, so an index must be
  // checked against this vector and not against SubItems.
  std::vector<int> subItemImages_;
  PtrInt data_ = 0;
  int imageIndex_ = -1, stateIndex_ = -1;
  bool checked_ = false, selected_ = false, cut_ = false, deleting_ = false;
  // Empty until the item has a position of its own. An optional is used because any point, (0, 0)
  // included, is a valid place and could not stand for "not placed".
  std::optional<TPoint> placed_;
};

class TListItems : public TPersistent {
  VELKO_CLASS_DECLARE(TListItems)
 public:
  explicit TListItems(TCustomListView* AOwner);
  ~TListItems() override;
  void Assign(TPersistent* Source) override;

  TCustomListView* Owner() const { return owner_; }
  // Cast to int because indexes are signed throughout, with -1 used as "no index".
  int Count() const { return int(items_.size()); }
  // Grows with empty items or drops items from the end.
  void SetCount(int Value);
  // EListError ("List index (N) out of bounds") out of range.
  TListItem* Item(int Index) const;
  // Assigns into the item already at Index; the pointer Value is not put in the list. Item(Index)
  // runs first, so an index out of range raises EListError before anything is changed.
  void SetItem(int Index, TListItem* Value) { Item(Index)->Assign(Value); }

  TListItem* Add();
  void AddItem(TListItem* AItem);
  TListItem* Insert(int AIndex);
  void InsertItem(TListItem* AItem, int AIndex);
  void Delete(int AIndex);
  void Clear();
  void Exchange(int AIndex1, int AIndex2);
  void Move(int AFromIndex, int AToIndex);
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return updateCount_ > 0; }
  int IndexOf(const TListItem* AItem) const;
  // From StartIndex on (past it unless Inclusive), wrapping to the start when
  // Wrap; Partial matches a caption's beginning, case-insensitively.
  TListItem* FindCaption(int StartIndex, const std::string& Value, bool Partial, bool Inclusive, bool Wrap,
                         bool PartStart = true) const;
  // Nothing makes Data unique. It starts at 0 in a new item, so a search for 0 can match an item
  // that was never given a value.
  TListItem* FindData(PtrInt AData) const;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  friend class TListItem;
  friend class TCustomListView;
  void detach(TListItem* item);
  void changed();
  // The counterpart of loadItemsData: both must agree on the layout of the bytes, so a change to
  // one needs the same change in the other. The string carries bytes and not text; go by its size,
  // not by a terminating zero.
  std::string saveItemsData() const;
  void loadItemsData(const std::string& bytes);

  TCustomListView* owner_;
  // Raw pointers: erasing an element or clearing the vector frees no item, so the code that
  // removes one must also see to its deletion.
  std::vector<TListItem*> items_;
  // A count and not a flag, so that update blocks can nest: after two BeginUpdate calls and one
  // EndUpdate it stands at 1, and IsUpdating is still true. A missing EndUpdate leaves the list
  // updating for good.
  int updateCount_ = 0;
};

class TCustomListView : public TCustomControl {
  VELKO_CLASS_DECLARE(TCustomListView)
 public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;
  // The image lists are components the view does not own. This is where it learns that one is
  // being removed, and the matching pointer must then be cleared, or painting would use a freed
  // list.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TListItems* Items() const { return items_.get(); }
  // Assigns the contents into the view's own list; the view does not adopt Value. SetColumns works
  // the same way.
  void SetItems(TListItems* Value) { items_->Assign(Value); }
  TListColumns* Columns() const { return columns_.get(); }
  void SetColumns(TListColumns* Value) { columns_->Assign(Value); }
  TListColumn* Column(int Index) const { return columns_->Items(Index); }
  int ColumnCount() const { return columns_->Count(); }

  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle Value);
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool Value);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool Value);
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool Value);
  bool ReadOnly() const { return readOnly_; }
  // Just stores the flag, with no repaint or new layout. The same goes for SetHotTrack,
  // SetFlatScrollBars and SetFullDrag.
  void SetReadOnly(bool Value) { readOnly_ = Value; }
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool Value);
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool Value);
  bool ShowColumnHeaders() const { return showColumnHeaders_; }
  void SetShowColumnHeaders(bool Value);
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool Value) { hotTrack_ = Value; }
  bool FlatScrollBars() const { return flatScrollBars_; }
  void SetFlatScrollBars(bool Value) { flatScrollBars_ = Value; }
  bool FullDrag() const { return fullDrag_; }
  void SetFullDrag(bool Value) { fullDrag_ = Value; }
  TSortType SortType() const { return sortType_; }
  void SetSortType(TSortType Value);
  int SortColumn() const { return sortColumn_; }
  void SetSortColumn(int Value);
  TCustomImageList* LargeImages() const { return largeImages_; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* SmallImages() const { return smallImages_; }
  void SetSmallImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return stateImages_; }
  void SetStateImages(TCustomImageList* Value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);

  TListItem* Selected() const;
  void SetSelected(TListItem* Value);
  TListItem* LastSelected() const { return lastSelected_; }
  // The view has no list of selected items; the selection is spread over the items' own selected_
  // flags.
  int SelCount() const;
  int ItemIndex() const;
  void SetItemIndex(int Value);
  TListItem* ItemFocused() const { return focused_; }
  void SetItemFocused(TListItem* Value);
  TListItem* DropTarget() const { return dropTarget_; }
  void SetDropTarget(TListItem* Value);
  TListItem* TopItem() const;

  TLVChangeEvent OnChange;
  TLVColumnClickEvent OnColumnClick;
  TLVColumnRClickEvent OnColumnRClick;
  TLVCompareEvent OnCompare;
  TLVDeletedEvent OnDeletion;
  TLVEditedEvent OnEdited;
  TLVEditingEvent OnEditing;
  // Shares the type of OnDeletion, since both pass just the sender and the item. Its type info is
  // thus TI_TLVDeletedEvent too.
  TLVDeletedEvent OnInsert;
  TLVCheckedItemEvent OnItemChecked;
  TLVSelectItemEvent OnSelectItem;

  void AddItem(const std::string& Item, TObject* AObject);
  // Sorts by caption (SortColumn 0) or a sub-item, or by OnCompare when set.
  bool AlphaSort();
  void Sort();
  bool CustomSort(const std::function<int(TListItem*, TListItem*)>& Compare);
  // Forwards to the items' counter, so blocks opened on the view and on Items() nest in one
  // another and count together.
  void BeginUpdate() { items_->BeginUpdate(); }
  void EndUpdate() { items_->EndUpdate(); }
  void Clear() { items_->Clear(); }
  TListItem* GetItemAt(int x, int y) const;
  TListItem* GetNearestItem(int X, int Y, TSearchDirection Direction) const;
  TListItem* GetNextItem(TListItem* StartItem, TSearchDirection Direction, TListItemStates States) const;
  void ClearSelection();
  void SelectAll();
  // The editor pointer alone decides this, so it must go back to null whenever editing ends,
  // whether the text was accepted or cancelled.
  bool IsEditing() const { return editor_ != nullptr; }
  // Starts editing the item's caption in place (OnEditing may refuse).
  bool BeginEditing(TListItem* Item);
  void EndEditing(bool Cancel = false);
  // The column under X in the report header, or -1.
  int ColumnAtHeader(int X, int Y) const;
  TRect ItemRect(const TListItem* Item) const;
  int HeaderHeight() const;
  int RowHeight() const;

 protected:
  // The images the items show: SmallImages and LargeImages, or a subclass's
  // own where none is set.
  virtual TCustomImageList* shownSmallImages() const { return smallImages_; }
  // Null when no list is set, so callers must check. Code that shows images should ask this and
  // shownSmallImages, not the fields, or it would miss the images a subclass supplies.
  virtual TCustomImageList* shownLargeImages() const { return largeImages_; }
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool WantsKey(Word Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WidgetControlScrolled(TScrollBarKind Kind, int Position) override;
  void BoundsChanged(bool ClientSizeChanged) override;
  // Works together with ParentColorDefault: if the view followed its parent's colour by default,
  // this one would not show.
  TColor DefaultColor() const override { return clWindow; }
  bool ParentColorDefault() const override { return false; }
  bool TabStopDefault() const override { return true; }

 private:
  friend class TListItem;
  friend class TListItems;
  // The items and columns are friends so that they can reach the private handlers below, such as
  // itemsChanged and itemChanged, without making them public.
  friend class TListColumns;
  // Where item cells go: their size, how many fit along a line, and whether
  // lines run down (report, icons) or across (list).
  struct TLayout {
    int cellWidth = 0, cellHeight = 0, perLine = 1;
    bool columnMajor = false;
  };
  // Returned by value and not kept in any field. Use one result for all the cellRect, lineCount
  // and linesShown calls of an operation, so that they work from the same sizes.
  TLayout layout() const;
  TRect cellRect(int index, const TLayout& l) const;
  int lineCount(const TLayout& l) const;
  int linesShown(const TLayout& l) const;
  std::vector<TListColumn*> shownColumns() const;
  int reportWidth() const;
  TCustomImageList* imagesOfStyle() const;
  // Works from a cell's rectangle, so painting and mouse handling can get the same box for the
  // same cell.
  TRect checkRect(const TRect& cell) const;
  void itemsChanged();
  void itemChanged(TListItem* item, TItemChange change);
  // The view holds raw pointers to items in focused_, lastSelected_, editing_ and dropTarget_. Any
  // of them that equals item must be dropped before the item is freed, or accessors such as
  // ItemFocused would return a dangling pointer.
  void itemDeleting(TListItem* item);
  // Where the caption's editor goes: the caption's part of the item.
  TRect captionRect(const TListItem* item) const;
  void itemSelected(TListItem* item, bool selected);
  void selectOnly(TListItem* item);
  void selectRange(int from, int to);
  void scrollTo(TListItem* item);
  void updateScrollBar();
  void sortIfWanted();
  int compareItems(TListItem* a, TListItem* b);
  void paintHeader();
  void paintItem(TListItem* item, int index, const TLayout& l);

  // Members are destroyed in reverse order, so columns_ goes before items_ if both are left to the
  // automatic cleanup. Code that runs while items are being freed must then not touch the columns.
  std::unique_ptr<TListItems> items_;
  std::unique_ptr<TListColumns> columns_;
  TListItem* focused_ = nullptr;
  TListItem* lastSelected_ = nullptr;
  TInPlaceEditor* editor_ = nullptr;
  // The item whose caption editor_ is editing; the two are to be set and cleared together.
  TListItem* editing_ = nullptr;
  TListItem* dropTarget_ = nullptr;
  // An index, unlike the item pointers above: after an insertion or deletion before it, the same
  // number names another item. -1 means there is no anchor.
  int anchor_ = -1;  // where a shift-click range starts
  int firstLine_ = 0;
  TViewStyle viewStyle_ = vsList;
  TSortType sortType_ = stNone;
  // Column 0 is the caption, so sub-item indexes are one behind: column 2 is sub-item 1.
  int sortColumn_ = 0;
  bool checkboxes_ = false, multiSelect_ = false, rowSelect_ = false, readOnly_ = false, hideSelection_ = true;
  bool gridLines_ = false, showColumnHeaders_ = true, hotTrack_ = false, flatScrollBars_ = false, fullDrag_ = false;
  TBorderStyle borderStyle_ = bsSingle;
  TCustomImageList* largeImages_ = nullptr;
  TCustomImageList* smallImages_ = nullptr;
  TCustomImageList* stateImages_ = nullptr;
  // One link per image list, so that replacing one list leaves the connections to the other two
  // alone.
  TChangeLink largeImagesLink_, smallImagesLink_, stateImagesLink_;
};

// Adds a class of its own and inherits the constructors; the behaviour all comes from
// TCustomListView.
class TListView : public TCustomListView {
  VELKO_CLASS_DECLARE(TListView)
 public:
  using TCustomListView::TCustomListView;
};
