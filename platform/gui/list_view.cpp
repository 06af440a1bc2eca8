/*
 * Implements a list view that does its own layout, hit testing, sorting, in-place editing and
 * painting. Items unlink themselves from their list when destroyed, and changes to items or
 * columns flow back to the view, which recomputes the layout, clamps the scroll position and
 * repaints. The layout is not stored but worked out on demand from the view style, font, images
 * and client size, so hit tests and painting agree. Event handlers may delete items in the middle
 * of an operation, hence the copied item vectors and the LiveObjects checks. BeginUpdate and
 * EndUpdate must be paired, since sorting and layout wait for the outermost EndUpdate.
 */
#include "platform/gui/list_view.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/in_place_editor.h"
#include "platform/gui/item_bytes.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_index_error.h"
#include "platform/gui/theme_services.h"
#include "platform/gui/widget_set.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/utf8.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The arrays carry no ordinals, so the position of a name is what ties it to its enum value;
// reordering one would change the names that the type infos below report.
constexpr const char* viewStyleNames[] = {"vsIcon", "vsSmallIcon", "vsList", "vsReport"};
constexpr const char* itemChangeNames[] = {"ctText", "ctImage", "ctState"};
constexpr const char* searchDirectionNames[] = {"sdLeft", "sdRight", "sdAbove", "sdBelow", "sdAll"};
constexpr const char* itemStateNames[] = {"lisCut", "lisDropTarget", "lisFocused", "lisSelected"};

// Shared by the deletion event and the checked-item event, which have the same signature.
constexpr TParamInfo itemParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                     {0, "Item", "TListItem", &TI_ClassParameter}};
constexpr TParamInfo changeParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                       {0, "Item", "TListItem", &TI_ClassParameter},
                                       {0, "Change", "TItemChange", &TI_TItemChange}};
constexpr TParamInfo columnParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                       {0, "Column", "TListColumn", &TI_ClassParameter}};
constexpr TParamInfo columnRClickParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                             {0, "Column", "TListColumn", &TI_ClassParameter},
                                             {0, "Point", "TPoint", nullptr}};
// Compare is a var parameter: compareItems starts it at 0 and returns what the handler left there,
// so a handler that does not set it reports the two items as equal.
constexpr TParamInfo compareParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                        {0, "Item1", "TListItem", &TI_ClassParameter},
                                        {0, "Item2", "TListItem", &TI_ClassParameter},
                                        {0, "Data", "LongInt", &TI_LongInt},
                                        {pfVar, "Compare", "LongInt", &TI_LongInt}};
// AllowEdit is a var parameter that BeginEditing sets to true beforehand, so a handler has to act
// only to refuse the edit.
constexpr TParamInfo editingParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                        {0, "Item", "TListItem", &TI_ClassParameter},
                                        {pfVar, "AllowEdit", "Boolean", &TI_Boolean}};
// AValue is a var parameter: the handler may rewrite the typed text, and EndEditing stores the
// rewritten version as the caption.
constexpr TParamInfo editedParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                       {0, "Item", "TListItem", &TI_ClassParameter},
                                       {pfVar, "AValue", "AnsiString", &TI_AnsiString}};
constexpr TParamInfo selectParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                       {0, "Item", "TListItem", &TI_ClassParameter},
                                       {0, "Selected", "Boolean", &TI_Boolean}};

// The message of the EReadError for a block without the VLI1 signature, also handed to the
// GetItemInt and GetItemText calls that read the rest.
constexpr const char* badData = "Wrong list item data";
// Side of the check box square in pixels. Row height, cell width, hit test, caption position and
// painting use it together, mostly as checkSize + 4 to include a gap, so they must change
// together.
constexpr int checkSize = 13;
}  // namespace

constinit const TTypeInfo TI_TViewStyle = EnumTypeInfo("TViewStyle", viewStyleNames);
constinit const TTypeInfo TI_TItemChange = EnumTypeInfo("TItemChange", itemChangeNames);
constinit const TTypeInfo TI_TSearchDirection = EnumTypeInfo("TSearchDirection", searchDirectionNames);
constinit const TTypeInfo TI_TListItemState = EnumTypeInfo("TListItemState", itemStateNames);
constinit const TTypeInfo TI_TListItemStates = SetTypeInfo("TListItemStates", &TI_TListItemState);
constinit const TTypeInfo TI_TLVDeletedEvent = MethodTypeInfo("TLVDeletedEvent", mkProcedure, itemParams);
constinit const TTypeInfo TI_TLVChangeEvent = MethodTypeInfo("TLVChangeEvent", mkProcedure, changeParams);
constinit const TTypeInfo TI_TLVColumnClickEvent = MethodTypeInfo("TLVColumnClickEvent", mkProcedure, columnParams);
constinit const TTypeInfo TI_TLVColumnRClickEvent =
    MethodTypeInfo("TLVColumnRClickEvent", mkProcedure, columnRClickParams);
constinit const TTypeInfo TI_TLVCompareEvent = MethodTypeInfo("TLVCompareEvent", mkProcedure, compareParams);
constinit const TTypeInfo TI_TLVEditingEvent = MethodTypeInfo("TLVEditingEvent", mkProcedure, editingParams);
constinit const TTypeInfo TI_TLVEditedEvent = MethodTypeInfo("TLVEditedEvent", mkProcedure, editedParams);
constinit const TTypeInfo TI_TLVSelectItemEvent = MethodTypeInfo("TLVSelectItemEvent", mkProcedure, selectParams);
constinit const TTypeInfo TI_TLVCheckedItemEvent = MethodTypeInfo("TLVCheckedItemEvent", mkProcedure, itemParams);

VELKO_CLASS_DEFINE(TListColumn, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TListColumns, TCollection, nullptr)
VELKO_CLASS_DEFINE(TListItem, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TListItems, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TCustomListView, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TListView, TCustomListView, nullptr)

VELKO_PUBLISH(TListColumn) {
  using C = TListColumn;
  // clang-format off
  P.List({
      Property("Alignment", &TI_TAlignment, &C::Alignment, &C::SetAlignment).Default(taLeftJustify),
      Property("Caption", &TI_AnsiString, &C::Caption, &C::SetCaption),
      Property("ImageIndex", &TI_LongInt, &C::ImageIndex, &C::SetImageIndex).Default(-1),
      Field("Tag", &TI_PtrInt, &C::Tag).Default(0),
      Property("Visible", &TI_Boolean, &C::Visible, &C::SetVisible).Default(1),
      Property("Width", &TI_LongInt, &C::Width, &C::SetWidth).Default(50),
  });
  // clang-format on
}
VELKO_PUBLISH(TListColumns) {}
VELKO_PUBLISH(TListItem) {}
// Nothing is published here because the items are streamed as one binary block through
// DefineProperties.
VELKO_PUBLISH(TListItems) {}
// The custom class publishes nothing itself; TListView below publishes these members through
// pointers to TCustomListView.
VELKO_PUBLISH(TCustomListView) {}
VELKO_PUBLISH(TListView) {
  using V = TCustomListView;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing,
      Property("BorderStyle", &TI_TBorderStyle, &V::BorderStyle, &V::SetBorderStyle).Default(bsSingle),
      BorderWidth,
      Property("Checkboxes", &TI_Boolean, &V::Checkboxes, &V::SetCheckboxes).Default(0),
      Color,
      Property("Columns", ClassTypeInfo(TListColumns::StaticClass()), &V::Columns, &V::SetColumns),
      Constraints, DragCursor, DragKind, DragMode, Enabled, Font,
      Property("GridLines", &TI_Boolean, &V::GridLines, &V::SetGridLines).Default(0),
      Property("HideSelection", &TI_Boolean, &V::HideSelection, &V::SetHideSelection).Default(1),
      Property("Items", ClassTypeInfo(TListItems::StaticClass()), &V::Items, &V::SetItems),
      Property("LargeImages", ClassTypeInfo(TCustomImageList::StaticClass()), &V::LargeImages, &V::SetLargeImages),
      Property("MultiSelect", &TI_Boolean, &V::MultiSelect, &V::SetMultiSelect).Default(0),
      ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("ReadOnly", &TI_Boolean, &V::ReadOnly, &V::SetReadOnly).Default(0),
      Property("RowSelect", &TI_Boolean, &V::RowSelect, &V::SetRowSelect).Default(0),
      Property("ShowColumnHeaders", &TI_Boolean, &V::ShowColumnHeaders, &V::SetShowColumnHeaders).Default(1),
      ShowHint,
      Property("SmallImages", ClassTypeInfo(TCustomImageList::StaticClass()), &V::SmallImages, &V::SetSmallImages),
      Property("SortColumn", &TI_LongInt, &V::SortColumn, &V::SetSortColumn).Default(0),
      Property("SortType", &TI_TSortType, &V::SortType, &V::SetSortType).Default(stNone),
      Property("StateImages", ClassTypeInfo(TCustomImageList::StaticClass()), &V::StateImages, &V::SetStateImages),
      TabStop, TabOrder,
      Property("ViewStyle", &TI_TViewStyle, &V::ViewStyle, &V::SetViewStyle).Default(vsList),
      Visible,
      Event("OnChange", &V::OnChange),
      OnClick,
      Event("OnColumnClick", &V::OnColumnClick),
      Event("OnColumnRClick", &V::OnColumnRClick),
      Event("OnCompare", &V::OnCompare),
      OnContextPopup, OnDblClick,
      Event("OnDeletion", &V::OnDeletion),
      Event("OnEdited", &V::OnEdited),
      Event("OnEditing", &V::OnEditing),
      OnDragDrop, OnDragOver, OnEndDrag, OnEnter, OnExit,
      Event("OnInsert", &V::OnInsert),
      Event("OnItemChecked", &V::OnItemChecked),
      OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel,
      OnResize,
      Event("OnSelectItem", &V::OnSelectItem),
      OnStartDrag,
  });
  // clang-format on
}

// ---------------------------------------------------------------------------
// TListColumn, TListColumns

void TListColumn::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TListColumn*>(Source);
  // A source that is not a column is left to the base class.
  if (!other) return TCollectionItem::Assign(Source);
  caption_ = other->caption_;
  width_ = other->width_;
  alignment_ = other->alignment_;
  imageIndex_ = other->imageIndex_;
  visible_ = other->visible_;
  Tag = other->Tag;
  // The fields are copied directly instead of through the setters, so the view hears of the whole
  // copy once and not once per field.
  Changed(false);
}

void TListColumn::SetCaption(const std::string& Value) {
  caption_ = Value;
  Changed(false);
}

void TListColumn::SetWidth(int Value) {
  // A negative width becomes 0, which keeps the running left edges in ColumnAtHeader and the
  // painting code from moving backwards.
  width_ = std::max(0, Value);
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Changed(false);
}

void TListColumn::SetImageIndex(int Value) {
  imageIndex_ = Value;
  Changed(false);
}

void TListColumn::SetVisible(bool Value) {
  visible_ = Value;
  Changed(false);
}

TListColumns::TListColumns(TCustomListView* AOwner) : TCollection(TListColumn::StaticClass()), owner_(AOwner) {}

TPersistent* TListColumns::GetOwner() { return owner_; }

// The changed column is ignored: a width or visibility change shifts the columns after it and can
// alter the width of the rows, so the view is laid out as a whole.
void TListColumns::Update(TCollectionItem*) {
  if (owner_) owner_->itemsChanged();
}

// ---------------------------------------------------------------------------
// TListItem

TListItem::TListItem(TListItems* AOwner) : owner_(AOwner), subItems_(new TStringList) {}

// The destructor body runs before the members are destroyed, so an OnDeletion handler reached
// through detach can still read the caption and sub-items. deleting_ is set first so that a Delete
// call from that handler does not free the item twice.
TListItem::~TListItem() {
  deleting_ = true;
  if (owner_) owner_->detach(this);
}

// Copies the content but not the state tied to a view: selection, focus, cut mark and hand-set
// position stay as they were. The view gets a single ctText change for the whole copy.
void TListItem::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TListItem*>(Source);
  if (!other) return TPersistent::Assign(Source);
  caption_ = other->caption_;
  subItems_->Assign(other->subItems_.get());
  subItemImages_ = other->subItemImages_;
  data_ = other->data_;
  imageIndex_ = other->imageIndex_;
  stateIndex_ = other->stateIndex_;
  checked_ = other->checked_;
  changed(ctText);
}

TCustomListView* TListItem::ListView() const { return owner_ ? owner_->owner_ : nullptr; }

// Found by a linear search, so it costs more the longer the list is. An item without a list has
// index -1.
int TListItem::Index() const { return owner_ ? owner_->IndexOf(this) : -1; }

void TListItem::changed(TItemChange change) {
  if (TCustomListView* lv = ListView()) lv->itemChanged(this, change);
}

void TListItem::SetCaption(const std::string& Value) {
  caption_ = Value;
  changed(ctText);
}

TStrings* TListItem::SubItems() const { return subItems_.get(); }

void TListItem::SetSubItems(TStrings* Value) {
  subItems_->Assign(Value);
  changed(ctText);
}

// The image vector may be shorter than the sub-item list, because it grows only when an image is
// set. An existing sub-item without an entry reads as -1, while an index outside the sub-items
// raises.
int TListItem::SubItemImages(int Index) const {
  if (Index < 0 || Index >= subItems_->Count()) RaiseListIndexError(Index);
  return std::size_t(Index) < subItemImages_.size() ? subItemImages_[std::size_t(Index)] : -1;
}

void TListItem::SetSubItemImages(int Index, int Value) {
  if (Index < 0 || Index >= subItems_->Count()) RaiseListIndexError(Index);
  // Skipped places are filled with -1: setting image 7 for sub-item 2 on an empty vector gives -1,
  // -1, 7.
  if (std::size_t(Index) >= subItemImages_.size()) subItemImages_.resize(std::size_t(Index) + 1, -1);
  subItemImages_[std::size_t(Index)] = Value;
  changed(ctImage);
}

void TListItem::SetImageIndex(int Value) {
  imageIndex_ = Value;
  changed(ctImage);
}

void TListItem::SetStateIndex(int Value) {
  stateIndex_ = Value;
  changed(ctImage);
}

void TListItem::SetChecked(bool Value) {
  // Setting the same value again raises no OnChange.
  if (checked_ == Value) return;
  checked_ = Value;
  changed(ctState);
}

// In a single-select view, selecting goes through selectOnly, which first deselects the others and
// also moves the focus. The direct path below, used for deselecting and for multi-select, leaves
// the focus alone.
void TListItem::SetSelected(bool Value) {
  if (selected_ == Value) return;
  TCustomListView* lv = ListView();
  if (Value && lv && !lv->multiSelect_) {
    lv->selectOnly(this);
    return;
  }
  selected_ = Value;
  if (lv) lv->itemSelected(this, Value);
}

bool TListItem::Focused() const {
  TCustomListView* lv = ListView();
  return lv && lv->focused_ == this;
}

// Clearing the focus takes effect only if this item holds it, so one item cannot take the focus
// away from another by setting false.
void TListItem::SetFocused(bool Value) {
  if (TCustomListView* lv = ListView()) {
    if (Value) lv->SetItemFocused(this);
    else if (lv->focused_ == this) lv->SetItemFocused(nullptr);
  }
}

void TListItem::SetCut(bool Value) {
  cut_ = Value;
  changed(ctState);
}

bool TListItem::DropTarget() const {
  TCustomListView* lv = ListView();
  return lv && lv->dropTarget_ == this;
}

// As with the focus, setting false clears the drop target only when it is this item.
void TListItem::SetDropTarget(bool Value) {
  if (TCustomListView* lv = ListView()) {
    if (Value) lv->SetDropTarget(this);
    else if (lv->dropTarget_ == this) lv->SetDropTarget(nullptr);
  }
}

TRect TListItem::DisplayRect() const {
  TCustomListView* lv = ListView();
  return lv ? lv->ItemRect(this) : TRect{};
}

int TListItem::Left() const { return DisplayRect().Left; }
int TListItem::Top() const { return DisplayRect().Top; }

// The position is stored as a pair, so the first assignment also freezes the other coordinate at
// its present place. An item laid out at (96, 57) whose Left is set to 10 stays at (10, 57).
// cellRect honours this in the icon and small icon styles and ignores it in the others.
void TListItem::SetLeft(int Value) {
  placed_ = TPoint{Value, Top()};
  changed(ctState);
}

void TListItem::SetTop(int Value) {
  placed_ = TPoint{Left(), Value};
  changed(ctState);
}

// Built on each call: drop target and focus are pointers held by the view, so at most one item
// reports them, whereas cut and selected are flags of the item itself.
TListItemStates TListItem::States() const {
  TListItemStates s;
  if (cut_) s.Include(lisCut);
  if (DropTarget()) s.Include(lisDropTarget);
  if (Focused()) s.Include(lisFocused);
  if (selected_) s.Include(lisSelected);
  return s;
}

void TListItem::Delete() {
  // Deleting an item from its own OnDeletion handler is already under way.
  if (!deleting_) delete this;  // an item is freed by its own Delete and leaves its list as it goes
}

void TListItem::MakeVisible(bool PartialOK) {
  (void)PartialOK;
  if (TCustomListView* lv = ListView()) lv->scrollTo(this);
}

// ---------------------------------------------------------------------------
// TListItems

TListItems::TListItems(TCustomListView* AOwner) : owner_(AOwner) {}

TListItems::~TListItems() {
  // The items go without telling the view, which is going too.
  owner_ = nullptr;
  // Iterates over a copy because each deleted item erases itself from items_ through detach.
  for (TListItem* item : std::vector<TListItem*>(items_)) delete item;  // the list owns its items
}

void TListItems::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TListItems*>(Source);
  if (!other) return TPersistent::Assign(Source);
  // The update bracket turns the clear and the many additions into one sort and one layout at the
  // end.
  BeginUpdate();
  Clear();
  for (TListItem* item : other->items_) Add()->Assign(item);
  EndUpdate();
}

TListItem* TListItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return items_[std::size_t(Index)];
}

// Shrinking deletes from the end and growing appends empty items: going from 5 to 3 deletes index
// 4 and then 3. The events for single items still fire, but sorting and layout happen once.
void TListItems::SetCount(int Value) {
  if (Value < 0) RaiseListIndexError(Value);
  BeginUpdate();
  while (Count() > Value) Delete(Count() - 1);
  while (Count() < Value) Add();
  EndUpdate();
}

void TListItems::changed() {
  if (owner_ && !IsUpdating()) owner_->itemsChanged();
}

TListItem* TListItems::Add() { return Insert(Count()); }

void TListItems::AddItem(TListItem* AItem) { InsertItem(AItem, Count()); }

// The new item already names this list as its owner but is not yet in items_; InsertItem tells the
// two cases apart with IndexOf.
TListItem* TListItems::Insert(int AIndex) {
  auto* item = new TListItem(this);
  InsertItem(item, AIndex);
  return item;
}

// Takes over an item at a position from 0 up to and including Count. Null is ignored, an item
// already in this list keeps its place, and one from another list is detached there first, which
// raises OnDeletion in that list's view.
void TListItems::InsertItem(TListItem* AItem, int AIndex) {
  if (!AItem) return;
  if (AIndex < 0 || AIndex > Count()) RaiseListIndexError(AIndex);
  if (AItem->owner_ && AItem->owner_ != this) AItem->owner_->detach(AItem);
  else if (AItem->owner_ == this && IndexOf(AItem) >= 0) return;
  AItem->owner_ = this;
  items_.insert(items_.begin() + AIndex, AItem);
  if (owner_) owner_->OnInsert(owner_, AItem);
  // The OnInsert handler may have deleted the item, in which case detach has already updated the
  // list and there is nothing new to sort.
  if (owner_ && LiveObjects::IsLive(AItem)) owner_->sortIfWanted();
  changed();
}

void TListItems::detach(TListItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  // An item that was created for this list but never inserted ends here, without an OnDeletion.
  if (it == items_.end()) return;
  // The view is told while the item is still in the list, so the OnDeletion handler can ask for
  // its index.
  if (owner_) owner_->itemDeleting(item);
  // The search is repeated because the handler may have added, moved or removed items, which
  // invalidates the earlier iterator.
  it = std::find(items_.begin(), items_.end(), item);
  if (it != items_.end()) items_.erase(it);
  item->owner_ = nullptr;
  changed();
}

// The item leaves the list as it goes.
void TListItems::Delete(int AIndex) { delete Item(AIndex); }

// Deleting from the back means that erasing an item moves no others. The loop ends because each
// destructor takes its own item out of items_.
void TListItems::Clear() {
  BeginUpdate();
  while (!items_.empty()) delete items_.back();  // each item unlinks itself
  EndUpdate();
}

void TListItems::Exchange(int AIndex1, int AIndex2) {
  // Called for the range check alone: both indexes are verified before anything is swapped.
  Item(AIndex1);
  Item(AIndex2);
  std::swap(items_[std::size_t(AIndex1)], items_[std::size_t(AIndex2)]);
  changed();
}

// AToIndex is the index the item has afterwards. Moving index 0 to 2 in A, B, C, D first leaves B,
// C, D and then gives B, C, A, D. The target is checked before the erase, so a bad index raises
// with the list unchanged.
void TListItems::Move(int AFromIndex, int AToIndex) {
  TListItem* item = Item(AFromIndex);
  Item(AToIndex);
  items_.erase(items_.begin() + AFromIndex);
  items_.insert(items_.begin() + AToIndex, item);
  changed();
}

void TListItems::BeginUpdate() { ++updateCount_; }

// Nested brackets count, and the work is done when the count returns to 0; an EndUpdate without a
// BeginUpdate does nothing. Sorting comes before the layout so that the scroll position and
// repaint reflect the final order.
void TListItems::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0 && owner_) {
    owner_->sortIfWanted();
    owner_->itemsChanged();
  }
}

int TListItems::IndexOf(const TListItem* AItem) const {
  auto it = std::find(items_.begin(), items_.end(), AItem);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

// Searches forward from StartIndex, clamped into the list, or from the item after it when not
// Inclusive. Partial looks for Value anywhere in the caption, or just at its start with PartStart;
// the comparisons ignore case. Returns null when nothing matches or the list is empty.
TListItem* TListItems::FindCaption(int StartIndex, const std::string& Value, bool Partial, bool Inclusive, bool Wrap,
                                   bool PartStart) const {
  const int n = Count();
  if (n == 0) return nullptr;
  int first = std::clamp(StartIndex, 0, n - 1) + (Inclusive ? 0 : 1);
  auto matches = [&](const std::string& caption) {
    if (!Partial) return AnsiSameText(caption, Value);
    if (PartStart) return caption.size() >= Value.size() && AnsiSameText(caption.substr(0, Value.size()), Value);
    return UTF8LowerCase(caption).find(UTF8LowerCase(Value)) != std::string::npos;
  };
  // With five items, StartIndex 3 and Inclusive false, first is 4. Without Wrap that leaves one
  // step, item 4; with Wrap it takes five, visiting 4, 0, 1, 2, 3, so the starting item is tried
  // last.
  const int steps = Wrap ? n : n - std::min(first, n);
  for (int k = 0; k < steps; ++k) {
    TListItem* item = items_[std::size_t((first + k) % n)];
    if (matches(item->caption_)) return item;
  }
  return nullptr;
}

TListItem* TListItems::FindData(PtrInt AData) const {
  for (TListItem* item : items_)
    if (item->data_ == AData) return item;
  return nullptr;
}

// The items in object text: "VLI1", the item count, then per item its image
// and state index (int32 each), Data (int64), flags (bit 0 checked), caption,
// the sub-item count (int32) and each sub-item's text and image (int32);
// texts as an int32 length and UTF-8 bytes, integers little-endian.
std::string TListItems::saveItemsData() const {
  // An item with the caption "ab" and no sub-items takes 4 + 4 + 8 + 1 + (4 + 2) + 4 = 27 bytes
  // after the 8-byte header. loadItemsData reads the fields in exactly this order, so the two must
  // change together.
  std::string out = "VLI1";
  PutItemInt(out, items_.size(), 4);
  for (TListItem* item : items_) {
    // The cast through 32 unsigned bits keeps -1, the value for no image, intact: it is written as
    // four FF bytes, and the int32 cast on loading turns it back into -1.
    PutItemInt(out, std::uint32_t(item->imageIndex_), 4);
    PutItemInt(out, std::uint32_t(item->stateIndex_), 4);
    PutItemInt(out, std::uint64_t(item->data_), 8);
    PutItemInt(out, item->checked_ ? 1 : 0, 1);
    PutItemText(out, item->caption_);
    int subCount = item->subItems_->Count();
    PutItemInt(out, std::uint32_t(subCount), 4);
    for (int i = 0; i < subCount; ++i) {
      PutItemText(out, item->subItems_->Get(i));
      // Goes through the checked getter and not the vector, which may be shorter, so a sub-item
      // without an image is written as -1.
      PutItemInt(out, std::uint32_t(item->SubItemImages(i)), 4);
    }
  }
  return out;
}

void TListItems::loadItemsData(const std::string& bytes) {
  // The signature is checked before Clear, so a block of another kind raises and leaves the
  // present items in place.
  if (bytes.compare(0, 4, "VLI1") != 0) throw EReadError(badData);
  std::size_t at = 4;
  auto count = std::uint32_t(GetItemInt(bytes, at, 4, badData));
  BeginUpdate();
  Clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    TListItem* item = Add();
    // The fields are written directly, so loading raises OnInsert for an item but no OnChange for
    // its contents. OnInsert comes from Add, when the item is still empty.
    item->imageIndex_ = std::int32_t(GetItemInt(bytes, at, 4, badData));
    item->stateIndex_ = std::int32_t(GetItemInt(bytes, at, 4, badData));
    item->data_ = PtrInt(GetItemInt(bytes, at, 8, badData));
    // Just bit 0 is looked at; the other bits of the flags byte are ignored.
    item->checked_ = GetItemInt(bytes, at, 1, badData) & 1;
    item->caption_ = GetItemText(bytes, at, badData);
    auto subCount = std::uint32_t(GetItemInt(bytes, at, 4, badData));
    for (std::uint32_t k = 0; k < subCount; ++k) {
      item->subItems_->Add(GetItemText(bytes, at, badData));
      item->subItemImages_.push_back(std::int32_t(GetItemInt(bytes, at, 4, badData)));
    }
  }
  EndUpdate();
}

void TListItems::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // The last argument tells whether there is something to write, which is the case when the list
  // has items.
  Filer->DefineBinaryProperty(
      "Data", [this](const std::string& bytes) { loadItemsData(bytes); }, [this] { return saveItemsData(); },
      !items_.empty());
}

// ---------------------------------------------------------------------------
// TCustomListView: state

TCustomListView::TCustomListView(TComponent* AOwner)
    : TCustomControl(AOwner), items_(new TListItems(this)), columns_(new TListColumns(this)) {
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  // A change reported by one of the linked image lists repaints the view; assigning a different
  // list also recomputes the layout, through the setters.
  for (TChangeLink* link : {&largeImagesLink_, &smallImagesLink_, &stateImagesLink_})
    link->OnChange = [this](TCustomImageList*) { Invalidate(); };
}

TCustomListView::~TCustomListView() {
  // The editor goes first, while the items and the view's fields that its callback may use still
  // exist.
  delete editor_;  // an editor still open goes with the view
  editor_ = nullptr;
  // Cutting the link before the items are freed keeps their destructors from calling back into
  // this half-destroyed view, so no OnDeletion fires here.
  items_->owner_ = nullptr;
  focused_ = lastSelected_ = dropTarget_ = nullptr;
  items_.reset();
  columns_.reset();
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The lists are not owned by the view, so each pointer is dropped when its component goes; one
  // component may serve in several roles, hence three separate tests.
  if (AComponent == largeImages_) largeImages_ = nullptr;
  if (AComponent == smallImages_) smallImages_ = nullptr;
  if (AComponent == stateImages_) stateImages_ = nullptr;
}

void TCustomListView::SetLargeImages(TCustomImageList* Value) {
  LinkImageList(this, largeImages_, Value, &largeImagesLink_);
  // The image size enters the row height and cell size, so a repaint alone would not be enough.
  itemsChanged();
}

void TCustomListView::SetSmallImages(TCustomImageList* Value) {
  LinkImageList(this, smallImages_, Value, &smallImagesLink_);
  itemsChanged();
}

void TCustomListView::SetStateImages(TCustomImageList* Value) {
  LinkImageList(this, stateImages_, Value, &stateImagesLink_);
  itemsChanged();
}

void TCustomListView::SetViewStyle(TViewStyle Value) {
  viewStyle_ = Value;
  // A line is a column of items in the list style and a row in the others, so an old scroll
  // position has no meaning after the change.
  firstLine_ = 0;
  itemsChanged();
}

void TCustomListView::SetCheckboxes(bool Value) {
  checkboxes_ = Value;
  itemsChanged();
}

void TCustomListView::SetMultiSelect(bool Value) {
  multiSelect_ = Value;
  // Of several selected items, the one with the lowest index stays selected, as Selected returns
  // the first it finds.
  if (!Value && SelCount() > 1) selectOnly(Selected());
}

void TCustomListView::SetRowSelect(bool Value) {
  rowSelect_ = Value;
  Invalidate();
}

void TCustomListView::SetHideSelection(bool Value) {
  hideSelection_ = Value;
  Invalidate();
}

void TCustomListView::SetGridLines(bool Value) {
  gridLines_ = Value;
  Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
  showColumnHeaders_ = Value;
  itemsChanged();
}

void TCustomListView::SetSortType(TSortType Value) {
  sortType_ = Value;
  sortIfWanted();
}

void TCustomListView::SetSortColumn(int Value) {
  sortColumn_ = Value;
  sortIfWanted();
}

void TCustomListView::SetBorderStyle(TBorderStyle Value) {
  borderStyle_ = Value;
  Invalidate();
}

// The central reaction to a change in size, count or style. It does nothing during an update,
// since EndUpdate calls it again. The clamp brings the view back when lines disappear: with 10
// lines left and 6 shown, firstLine_ may be at most 4.
void TCustomListView::itemsChanged() {
  if (items_->IsUpdating()) return;
  TLayout l = layout();
  firstLine_ = std::clamp(firstLine_, 0, std::max(0, lineCount(l) - linesShown(l)));
  updateScrollBar();
  Invalidate();
}

void TCustomListView::itemChanged(TListItem* item, TItemChange change) {
  OnChange(this, item, change);
  Invalidate();
}

// Runs before the item leaves its list, also when it merely moves to another one. The edit is
// cancelled, not accepted, so no text is written to a departing item, and the view's pointers to
// it are cleared before the handler runs, so they cannot dangle afterwards.
void TCustomListView::itemDeleting(TListItem* item) {
  if (item == editing_) EndEditing(true);
  if (item == focused_) focused_ = nullptr;
  if (item == lastSelected_) lastSelected_ = nullptr;
  if (item == dropTarget_) dropTarget_ = nullptr;
  OnDeletion(this, item);
}

void TCustomListView::itemSelected(TListItem* item, bool selected) {
  if (selected) lastSelected_ = item;
  else if (lastSelected_ == item) lastSelected_ = nullptr;
  OnSelectItem(this, item, selected);
  // The OnSelectItem handler may have deleted the item, so OnChange is raised only if it is still
  // there.
  if (LiveObjects::IsLive(item)) OnChange(this, item, ctState);
  Invalidate();
}

// Deselects the others first and then selects item; with null it simply clears the selection and
// leaves the focus where it is. Events go out just for items whose state really changes, yet the
// focus moves to item even if it was already selected.
void TCustomListView::selectOnly(TListItem* item) {
  // The handlers called below may free item; resolving the reference shows whether it survived
  // before it is touched again.
  std::int64_t ref = LiveObjects::RefOf(item);
  for (TListItem* other : std::vector<TListItem*>(items_->items_))
    if (other != item && LiveObjects::IsLive(other) && other->selected_) {
      other->selected_ = false;
      itemSelected(other, false);
    }
  if (item && LiveObjects::Resolve(ref) && !item->selected_) {
    item->selected_ = true;
    itemSelected(item, true);
  }
  if (item && LiveObjects::Resolve(ref)) focused_ = item;
}

// Makes the selection exactly the inclusive range, so items outside it are deselected. The bounds
// may come in either order: 5 and 2 select items 2 to 5. Working from a copy keeps the indexes
// steady while handlers change the list.
void TCustomListView::selectRange(int from, int to) {
  if (from > to) std::swap(from, to);
  std::vector<TListItem*> all(items_->items_);
  for (int i = 0; i < int(all.size()); ++i) {
    bool inside = i >= from && i <= to;
    if (LiveObjects::IsLive(all[std::size_t(i)]) && all[std::size_t(i)]->selected_ != inside) {
      all[std::size_t(i)]->selected_ = inside;
      itemSelected(all[std::size_t(i)], inside);
    }
  }
}

TListItem* TCustomListView::Selected() const {
  for (TListItem* item : items_->items_)
    if (item->selected_) return item;
  return nullptr;
}

void TCustomListView::SetSelected(TListItem* Value) {
  if (Value) {
    ClearSelection();
    // ClearSelection raises events, and a handler may delete Value, so it is checked again before
    // each use.
    if (LiveObjects::IsLive(Value)) Value->SetSelected(true);
    if (LiveObjects::IsLive(Value)) focused_ = Value;
  } else {
    ClearSelection();
  }
}

int TCustomListView::SelCount() const {
  return int(std::count_if(items_->items_.begin(), items_->items_.end(), [](TListItem* i) { return i->selected_; }));
}

int TCustomListView::ItemIndex() const {
  TListItem* s = Selected();
  return s ? s->Index() : -1;
}

void TCustomListView::SetItemIndex(int Value) {
  // A negative index means no selection, while one past the end raises in Item.
  if (Value < 0) ClearSelection();
  else SetSelected(items_->Item(Value));
}

void TCustomListView::SetItemFocused(TListItem* Value) {
  focused_ = Value;
  Invalidate();
}

void TCustomListView::SetDropTarget(TListItem* Value) {
  dropTarget_ = Value;
  Invalidate();
}

void TCustomListView::ClearSelection() { selectOnly(nullptr); }

void TCustomListView::SelectAll() {
  if (!multiSelect_) return;
  if (!items_->items_.empty()) selectRange(0, items_->Count() - 1);
}

void TCustomListView::AddItem(const std::string& Item, TObject* AObject) {
  TListItem* item = items_->Add();
  item->caption_ = Item;
  // Data holds the LiveObjects reference of the object and not its address. Caption and Data are
  // set without the setters, so no OnChange fires, and itemsChanged follows because the caption
  // may widen the cells.
  item->data_ = PtrInt(LiveObjects::RefOf(AObject));
  itemsChanged();
}

// ---------------------------------------------------------------------------
// Sorting

int TCustomListView::compareItems(TListItem* a, TListItem* b) {
  // An assigned OnCompare takes precedence over the sort type, and the result it leaves decides.
  if (OnCompare.Assigned()) {
    std::int32_t result = 0;
    OnCompare(this, a, b, sortColumn_, result);
    return result;
  }
  // Compared and not subtracted, because the difference of two PtrInt values may not fit in an
  // int.
  if (sortType_ == stData) return a->data_ < b->data_ ? -1 : a->data_ > b->data_ ? 1 : 0;
  auto key = [this](TListItem* i) {
    // Column 0 is the caption and column k is sub-item k - 1, so sort column 2 reads sub-item 1.
    // An item without that sub-item compares as an empty text.
    if (sortColumn_ <= 0) return i->caption_;
    return sortColumn_ - 1 < i->subItems_->Count() ? i->subItems_->Get(sortColumn_ - 1) : std::string();
  };
  return AnsiCompareText(key(a), key(b));
}

bool TCustomListView::CustomSort(const std::function<int(TListItem*, TListItem*)>& Compare) {
  // Sorted as a copy, so an item deleted by a compare routine leaves no hole.
  std::vector<TListItem*> order(items_->items_);
  // A stable sort, so items that compare equal keep their previous order.
  std::stable_sort(order.begin(), order.end(), [&](TListItem* a, TListItem* b) { return Compare(a, b) < 0; });
  std::erase_if(order, [this](TListItem* i) { return items_->IndexOf(i) < 0; });
  // The sorted order is taken over only if it still covers the whole list. Items deleted by a
  // compare routine are gone from both vectors, but one that was added is missing from the copy,
  // and then the list keeps its old order.
  if (order.size() == items_->items_.size()) items_->items_ = std::move(order);
  itemsChanged();
  return true;
}

bool TCustomListView::AlphaSort() {
  return CustomSort([this](TListItem* a, TListItem* b) { return compareItems(a, b); });
}

void TCustomListView::Sort() { AlphaSort(); }

void TCustomListView::sortIfWanted() {
  // During an update the sort is put off; EndUpdate calls this again once the count is 0.
  if (sortType_ == stNone || items_->IsUpdating()) return;
  AlphaSort();
}

// ---------------------------------------------------------------------------
// Layout and hit tests

TCustomImageList* TCustomListView::imagesOfStyle() const {
  return viewStyle_ == vsIcon ? shownLargeImages() : shownSmallImages();
}

int TCustomListView::RowHeight() const {
  TCanvas* c = const_cast<TCustomListView*>(this)->Canvas();
  // The font is assigned before measuring because painting may have left other settings on the
  // shared canvas.
  c->Font()->Assign(Font());
  int h = c->TextHeight("Wg") + 4;
  // With a text height of 15 the row is 19 pixels; a small image 24 high raises it to 26, and
  // check boxes alone need at least 17.
  if (TCustomImageList* small = shownSmallImages()) h = std::max(h, small->Height() + 2);
  if (checkboxes_) h = std::max(h, checkSize + 4);
  return h;
}

// Zero outside the report style or with headers switched off. Callers rely on this: ColumnAtHeader
// then finds no column and GetItemAt gives up no space at the top.
int TCustomListView::HeaderHeight() const {
  return viewStyle_ == vsReport && showColumnHeaders_ ? RowHeight() + 4 : 0;
}

// The columns that are visible, in collection order. Row width, header hits, header painting and
// sub-item painting all walk this list, so a hidden column takes no room in any of them.
std::vector<TListColumn*> TCustomListView::shownColumns() const {
  std::vector<TListColumn*> shown;
  // A column being made tells its collection before it is one: it is skipped.
  for (int i = 0; i < columns_->Count(); ++i)
    if (auto* column = dynamic_cast<TListColumn*>(columns_->TCollection::Items(i)); column && column->Visible())
      shown.push_back(column);
  return shown;
}

int TCustomListView::reportWidth() const {
  int width = 0;
  for (TListColumn* column : shownColumns()) width += column->Width();
  return width;
}

// Works out the cell size and how many items share a line. It measures each caption in the styles
// other than report, so callers take the result once and pass it on.
TCustomListView::TLayout TCustomListView::layout() const {
  TLayout l;
  auto* self = const_cast<TCustomListView*>(this);
  int clientWidth = std::max(1, self->ClientWidth()), clientHeight = std::max(1, self->ClientHeight());
  l.cellHeight = RowHeight();
  if (viewStyle_ == vsReport) {
    // A row is at least as wide as the client area, so clicks to the right of the last column
    // still hit it. perLine and columnMajor keep the defaults of TLayout.
    l.cellWidth = std::max(reportWidth(), clientWidth);
    return l;
  }
  TCanvas* c = self->Canvas();
  c->Font()->Assign(Font());
  int widest = 0;
  for (TListItem* item : items_->items_) widest = std::max(widest, c->TextWidth(item->caption_));
  if (viewStyle_ == vsIcon) {
    TCustomImageList* large = shownLargeImages();
    int imageWidth = large ? large->Width() : 32, imageHeight = large ? large->Height() : 32;
    // The caption may widen an icon cell up to a limit: with 32-pixel images and a 200-pixel
    // caption, min(200, 80) gives 80, and the cell becomes 96 wide.
    l.cellWidth = std::max(imageWidth, std::min(widest, 2 * imageWidth + 16)) + 16;
    l.cellHeight = imageHeight + l.cellHeight + 6;
  } else {
    TCustomImageList* small = shownSmallImages();
    l.cellWidth = widest + 8 + (small ? small->Width() + 2 : 0) + (checkboxes_ ? checkSize + 4 : 0);
  }
  l.columnMajor = viewStyle_ == vsList;
  // At least one item per line, even in a tiny window, because lineCount and cellRect divide by
  // perLine. In the list style, a height of 150 with 19-pixel cells gives 7 items per column.
  l.perLine = l.columnMajor ? std::max(1, clientHeight / l.cellHeight) : std::max(1, clientWidth / l.cellWidth);
  return l;
}

// Rounds up, so a partly filled last line counts: 10 items at 4 per line make (10 + 3) / 4 = 3
// lines.
int TCustomListView::lineCount(const TLayout& l) const { return (items_->Count() + l.perLine - 1) / l.perLine; }

// Counts lines that fit completely, but at least one; Paint adds one more for a line that is cut
// off at the edge.
int TCustomListView::linesShown(const TLayout& l) const {
  auto* self = const_cast<TCustomListView*>(this);
  if (l.columnMajor) return std::max(1, self->ClientWidth() / l.cellWidth);
  return std::max(1, (self->ClientHeight() - HeaderHeight()) / l.cellHeight);
}

TRect TCustomListView::cellRect(int index, const TLayout& l) const {
  TListItem* item = items_->items_[std::size_t(index)];
  if (item->placed_ && (viewStyle_ == vsIcon || viewStyle_ == vsSmallIcon))
    return Bounds(item->placed_->X, item->placed_->Y, l.cellWidth, l.cellHeight);
  int line = index / l.perLine - firstLine_, place = index % l.perLine;
  if (l.columnMajor) return Bounds(line * l.cellWidth, place * l.cellHeight, l.cellWidth, l.cellHeight);
  return Bounds(place * l.cellWidth, HeaderHeight() + line * l.cellHeight, l.cellWidth, l.cellHeight);
}

TRect TCustomListView::ItemRect(const TListItem* Item) const {
  int index = items_->IndexOf(Item);
  return index < 0 ? TRect{} : cellRect(index, layout());
}

TRect TCustomListView::checkRect(const TRect& cell) const {
  int top = cell.Top + (cell.Height() - checkSize) / 2;
  return Bounds(cell.Left + 2, viewStyle_ == vsIcon ? cell.Top + 2 : top, checkSize, checkSize);
}

TListItem* TCustomListView::GetItemAt(int x, int y) const {
  // Rows scrolled out of view have rectangles that reach into the header area, so a point there is
  // ruled out before the search.
  if (y < HeaderHeight()) return nullptr;
  TLayout l = layout();
  for (int i = 0; i < items_->Count(); ++i)
    if (cellRect(i, l).Contains(x, y)) return items_->items_[std::size_t(i)];
  return nullptr;
}

TListItem* TCustomListView::GetNearestItem(int X, int Y, TSearchDirection Direction) const {
  TLayout l = layout();
  TListItem* best = nullptr;
  long long bestDistance = 0;
  for (int i = 0; i < items_->Count(); ++i) {
    TRect r = cellRect(i, l);
    int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // An item counts as ahead when its centre lies strictly on that side of the point, however far
    // it is off to the other axis.
    bool ahead = Direction == sdAll || (Direction == sdLeft && cx < X) || (Direction == sdRight && cx > X) ||
                 (Direction == sdAbove && cy < Y) || (Direction == sdBelow && cy > Y);
    if (!ahead) continue;
    long long distance = (long long)(cx - X) * (cx - X) + (long long)(cy - Y) * (cy - Y);
    // On equal distance the item with the lower index wins, as only a smaller distance replaces
    // the best.
    if (!best || distance < bestDistance) {
      best = items_->items_[std::size_t(i)];
      bestDistance = distance;
    }
  }
  return best;
}

TListItem* TCustomListView::GetNextItem(TListItem* StartItem, TSearchDirection Direction,
                                        TListItemStates States) const {
  const int n = items_->Count();
  int start = StartItem ? items_->IndexOf(StartItem) : -1;
  // The item must have at least the wanted states; an empty set accepts any item.
  auto wanted = [&](TListItem* item) { return (item->States().Bits & States.Bits) == States.Bits; };
  if (Direction == sdAll) {
    for (int k = 1; k <= n; ++k) {
      // Goes round the list once, beginning after the start: from index 2 of 5 it visits 3, 4, 0,
      // 1 and then 2, which the next test skips. Without a start item the first index is (-1 + 1 +
      // 5) % 5 = 0.
      TListItem* item = items_->items_[std::size_t(((start < 0 ? -1 : start) + k + n) % n)];
      if (item != StartItem && wanted(item)) return item;
    }
    return nullptr;
  }
  if (!StartItem || start < 0) return nullptr;
  // The nearest item in that direction whose states match.
  TLayout l = layout();
  TRect from = cellRect(start, l);
  TListItem* best = nullptr;
  long long bestDistance = 0;
  for (int i = 0; i < n; ++i) {
    if (i == start) continue;
    TRect r = cellRect(i, l);
    // Unlike GetNearestItem, this requires the same row or column: the edges must match exactly,
    // so an item moved by hand is found only if it lines up.
    bool ahead = (Direction == sdLeft && r.Right <= from.Left && r.Top == from.Top) ||
                 (Direction == sdRight && r.Left >= from.Right && r.Top == from.Top) ||
                 (Direction == sdAbove && r.Bottom <= from.Top && r.Left == from.Left) ||
                 (Direction == sdBelow && r.Top >= from.Bottom && r.Left == from.Left);
    if (!ahead || !wanted(items_->items_[std::size_t(i)])) continue;
    long long distance = std::abs(r.Left - from.Left) + std::abs(r.Top - from.Top);
    if (!best || distance < bestDistance) {
      best = items_->items_[std::size_t(i)];
      bestDistance = distance;
    }
  }
  return best;
}

int TCustomListView::ColumnAtHeader(int X, int Y) const {
  if (Y < 0 || Y >= HeaderHeight()) return -1;
  int left = 0;
  for (TListColumn* column : shownColumns()) {
    // Returns the index in the collection, not the place among the shown columns. With widths 50
    // and 80 around a hidden column, X = 60 gives 2.
    if (X >= left && X < left + column->Width()) return column->Index();
    left += column->Width();
  }
  return -1;
}

TListItem* TCustomListView::TopItem() const {
  if (viewStyle_ != vsReport && viewStyle_ != vsList) return items_->items_.empty() ? nullptr : items_->items_[0];
  std::size_t index = std::size_t(firstLine_ * layout().perLine);
  return index < items_->items_.size() ? items_->items_[index] : nullptr;
}

void TCustomListView::scrollTo(TListItem* item) {
  int index = items_->IndexOf(item);
  if (index < 0) return;
  TLayout l = layout();
  int line = index / l.perLine;
  if (line < firstLine_) firstLine_ = line;
  else if (line >= firstLine_ + linesShown(l)) firstLine_ = line - linesShown(l) + 1;
  else return;
  updateScrollBar();
  Invalidate();
}

void TCustomListView::updateScrollBar() {
  if (!handle_) return;
  TLayout l = layout();
  TScrollBarInfo info;
  info.Visible = lineCount(l) > linesShown(l);
  info.Range = lineCount(l);
  info.Page = linesShown(l);
  info.Position = firstLine_;
  info.Tracking = true;
  // The list style scrolls sideways and the others up and down. The bar for the other direction
  // gets a default info, so that settings made for an earlier view style do not linger on it.
  handle_->SetScrollBar(l.columnMajor ? sbHorizontal : sbVertical, info);
  TScrollBarInfo none;
  handle_->SetScrollBar(l.columnMajor ? sbVertical : sbHorizontal, none);
}

void TCustomListView::WidgetControlScrolled(TScrollBarKind Kind, int Position) {
  TLayout l = layout();
  // Messages from the bar that the present style does not use are ignored.
  if ((Kind == sbHorizontal) != l.columnMajor) return;
  firstLine_ = std::clamp(Position, 0, std::max(0, lineCount(l) - linesShown(l)));
  Invalidate();
}

void TCustomListView::BoundsChanged(bool ClientSizeChanged) {
  TCustomControl::BoundsChanged(ClientSizeChanged);
  // The number of items per line and of lines shown depends on the client size, so the scroll
  // limits must be worked out again.
  if (ClientSizeChanged) itemsChanged();
}

bool TCustomListView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TLayout l = layout();
  // One line per 40 units, so a delta of 120 scrolls three lines towards the start and a delta
  // below 40 in size moves nothing.
  firstLine_ = std::clamp(firstLine_ - WheelDelta / 40, 0, std::max(0, lineCount(l) - linesShown(l)));
  updateScrollBar();
  Invalidate();
  return true;
}

// ---------------------------------------------------------------------------
// Editing in place

TRect TCustomListView::captionRect(const TListItem* item) const {
  TRect cell = ItemRect(item);
  TCustomImageList* images = imagesOfStyle();
  if (viewStyle_ == vsIcon)
    return Rect(cell.Left, cell.Top + (images ? images->Height() : 32) + 4, cell.Right, cell.Bottom);
  int x = cell.Left + 2;
  if (checkboxes_) x += checkSize + 4;
  if (stateImages_ && item->stateIndex_ >= 0) x += stateImages_->Width() + 2;
  if (images) x += images->Width() + 2;
  int right = cell.Right;
  std::vector<TListColumn*> shown = shownColumns();
  if (viewStyle_ == vsReport && !shown.empty()) right = std::min(right, shown.front()->Width());
  return Rect(x, cell.Top, right, cell.Bottom);
}

bool TCustomListView::BeginEditing(TListItem* Item) {
  // One edit at a time: a call while an editor is open is refused, as is an item belonging to
  // another view.
  if (!Item || readOnly_ || editor_ || Item->owner_ != items_.get()) return false;
  bool allow = true;
  OnEditing(this, Item, allow);
  // The OnEditing handler may refuse the edit, but it may also have deleted the item or the view
  // itself.
  if (!allow || !LiveObjects::IsLive(Item) || !LiveObjects::IsLive(this)) return false;
  // Scrolling comes before captionRect, since the editor is placed at the position the item has
  // after it.
  scrollTo(Item);
  editing_ = Item;
  editor_ = new TInPlaceEditor(this, [this](bool Cancel) { EndEditing(Cancel); });
  TRect r = captionRect(Item);
  editor_->SetBounds(r.Left, r.Top, std::max(60, r.Width()), r.Height());
  editor_->SetText(Item->caption_);
  editor_->SelectAll();
  if (CanFocus()) editor_->SetFocus();
  return true;
}

// Closes the editor, whether called by the editor's callback or because the item is being deleted.
// Unless cancelled, OnEdited sees the text first and may change it, and SetCaption then stores the
// result.
void TCustomListView::EndEditing(bool Cancel) {
  if (!editor_) return;
  TInPlaceEditor* editor = editor_;
  TListItem* item = editing_;
  // Both fields are cleared before anything else happens, so a second call caused by the closing
  // editor or by a handler returns at once.
  editor_ = nullptr;
  editing_ = nullptr;
  std::string text = editor->Text();
  editor->Release();
  if (Cancel || !LiveObjects::IsLive(item)) return;
  OnEdited(this, item, text);
  if (LiveObjects::IsLive(item)) item->SetCaption(text);
  if (CanFocus()) SetFocus();
}

// ---------------------------------------------------------------------------
// Input

void TCustomListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus() && !Focused()) SetFocus();
  // The base call may run a handler that frees this view, so the reference is resolved before the
  // members are used again.
  std::int64_t self = LiveObjects::RefOf(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!LiveObjects::Resolve(self)) return;
  int column = ColumnAtHeader(X, Y);
  if (column >= 0) {
    if (Button == mbLeft) OnColumnClick(this, columns_->Items(column));
    else if (Button == mbRight) OnColumnRClick(this, columns_->Items(column), TPoint{X, Y});
    return;
  }
  TListItem* item = GetItemAt(X, Y);
  if (!item) {
    if (Button == mbLeft && !Shift.Contains(ssCtrl)) ClearSelection();
    return;
  }
  if (checkboxes_ && Button == mbLeft && checkRect(ItemRect(item)).Contains(X, Y)) {
    item->SetChecked(!item->checked_);
    // Raised for toggles by mouse or space bar. Setting Checked from the program raises OnChange
    // alone.
    if (LiveObjects::IsLive(item)) OnItemChecked(this, item);
    return;
  }
  // A left click on the caption of the item that is already selected and focused starts an edit.
  // The first click therefore selects and the second edits, while a double click is left out so
  // that it does not open the editor.
  if (Button == mbLeft && item == focused_ && item->selected_ && !multiSelect_ && !Shift.Contains(ssDouble) &&
      !readOnly_ && captionRect(item).Contains(X, Y)) {
    BeginEditing(item);
    return;
  }
  int index = item->Index();
  // Shift extends from the anchor without moving it: after a click on 2, Shift-click on 5 selects
  // 2 to 5, and Shift-click on 0 then selects 0 to 2. A Ctrl or plain click sets a new anchor.
  if (multiSelect_ && Shift.Contains(ssShift) && anchor_ >= 0) {
    selectRange(anchor_, index);
    focused_ = LiveObjects::IsLive(item) ? item : nullptr;
  } else if (multiSelect_ && Shift.Contains(ssCtrl)) {
    item->SetSelected(!item->selected_);
    if (LiveObjects::IsLive(item)) focused_ = item;
    anchor_ = index;
  } else {
    // Not limited to the left button, so a right click on an item selects it too.
    selectOnly(item);
    anchor_ = index;
  }
  Invalidate();
}

bool TCustomListView::WantsKey(Word Key, TShiftState Shift) {
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_SPACE: return true;
    default: return TCustomControl::WantsKey(Key, Shift);
  }
}

void TCustomListView::KeyDown(Word& Key, TShiftState Shift) {
  std::int64_t self = LiveObjects::RefOf(this);
  TCustomControl::KeyDown(Key, Shift);
  // A handler called by the base may have freed the view, or set Key to 0 to show that the key is
  // dealt with.
  if (!LiveObjects::Resolve(self) || Key == 0 || items_->items_.empty()) return;
  TLayout l = layout();
  const int n = items_->Count();
  // Without a focused item the position is -1, so Down in a report goes to item 0.
  int at = focused_ ? focused_->Index() : -1;
  // Keys along the lines move one place; across them, one line.
  int along = l.columnMajor ? 1 : l.perLine, across = l.columnMajor ? l.perLine : 1;
  // A report has no sideways neighbours: an across of 0 makes Left and Right stay on the item.
  if (viewStyle_ == vsReport) along = 1, across = 0;
  int to;
  switch (Key) {
    case VK_DOWN: to = at + along; break;
    case VK_UP: to = at - along; break;
    case VK_RIGHT: to = across ? at + across : at; break;
    case VK_LEFT: to = across ? at - across : at; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_NEXT: to = at + linesShown(l) * l.perLine; break;
    case VK_PRIOR: to = at - linesShown(l) * l.perLine; break;
    case VK_SPACE:
      if (checkboxes_ && focused_) {
        TListItem* item = focused_;
        item->SetChecked(!item->checked_);
        if (LiveObjects::IsLive(item)) OnItemChecked(this, item);
      }
      Key = 0;
      return;
    case VK_F2:
      // BeginEditing refuses null, so no focused item is needed here.
      BeginEditing(focused_);
      Key = 0;
      return;
    default: return;
  }
  Key = 0;
  // Moves past either end stop there. In the list style with 7 per column, Right from item 3 aims
  // at 10, which in a list of 9 becomes 8.
  to = std::clamp(to, 0, n - 1);
  TListItem* item = items_->items_[std::size_t(to)];
  if (multiSelect_ && Shift.Contains(ssShift)) {
    // Without an anchor, the range starts at the item focused before the key, or at the first one
    // if there was none.
    if (anchor_ < 0) anchor_ = std::max(at, 0);
    selectRange(anchor_, to);
  } else {
    selectOnly(item);
    anchor_ = to;
  }
  if (LiveObjects::IsLive(item)) {
    // selectRange does not move the focus, so it is set here, and only if no handler has deleted
    // the item.
    focused_ = item;
    scrollTo(item);
  }
}

// ---------------------------------------------------------------------------
// Painting

void TCustomListView::paintHeader() {
  TCanvas* c = Canvas();
  int left = 0, height = HeaderHeight();
  for (TListColumn* column : shownColumns()) {
    TRect r = Bounds(left, 0, column->Width(), height);
    ThemeServices().DrawElement(c, {TThemedPart::HeaderItem, tstNormal}, r);
    c->Font()->Assign(Font());
    ThemeServices().DrawText(c, {TThemedPart::HeaderItem, tstNormal}, column->Caption(),
                             ThemeServices().ContentRect({TThemedPart::HeaderItem, tstNormal}, r), 0);
    left += column->Width();
  }
  // The rest of the bar to the right of the last column is drawn as one empty header cell.
  if (left < ClientWidth())
    ThemeServices().DrawElement(c, {TThemedPart::HeaderItem, tstNormal}, Rect(left, 0, ClientWidth(), height));
}

void TCustomListView::paintItem(TListItem* item, int index, const TLayout& l) {
  (void)index;
  TCanvas* c = Canvas();
  TRect cell = ItemRect(item);
  // With HideSelection, a view without the focus shows no selection; otherwise the selection stays
  // visible in the duller clBtnFace.
  bool selected = item->selected_ && !(hideSelection_ && !Focused());
  int x = cell.Left + 2;
  if (checkboxes_) {
    ThemeServices().DrawElement(c, {TThemedPart::CheckBox, item->checked_ ? tstChecked : tstNormal}, checkRect(cell));
    x += checkSize + 4;
  }
  TCustomImageList* images = imagesOfStyle();
  // Also undoes the highlight or grey colour left on the canvas by the item painted before.
  c->Font()->Assign(Font());
  TRect textRect;
  if (viewStyle_ == vsIcon) {
    int imageWidth = images ? images->Width() : 32, imageHeight = images ? images->Height() : 32;
    if (images) images->Draw(c, cell.Left + (cell.Width() - imageWidth) / 2, cell.Top + 2, item->imageIndex_);
    int textWidth = std::min(cell.Width(), c->TextWidth(item->caption_) + 4);
    textRect = Bounds(cell.Left + (cell.Width() - textWidth) / 2, cell.Top + imageHeight + 4, textWidth,
                      cell.Height() - imageHeight - 4);
  } else {
    if (stateImages_ && item->stateIndex_ >= 0) {
      stateImages_->Draw(c, x, cell.Top + (cell.Height() - stateImages_->Height()) / 2, item->stateIndex_);
      x += stateImages_->Width() + 2;
    }
    if (images) {
      images->Draw(c, x, cell.Top + (cell.Height() - images->Height()) / 2, item->imageIndex_);
      x += images->Width() + 2;
    }
    int right = cell.Right;
    std::vector<TListColumn*> shown = shownColumns();
    if (viewStyle_ == vsReport && !shown.empty()) right = std::min(right, shown.front()->Width());
    // With RowSelect the highlight covers the whole report row. Otherwise it covers the caption
    // alone and is cut off at the end of the first shown column.
    textRect = rowSelect_ && viewStyle_ == vsReport
                   ? Rect(cell.Left, cell.Top, cell.Right, cell.Bottom)
                   : Rect(x, cell.Top, std::min(right, x + c->TextWidth(item->caption_) + 4), cell.Bottom);
  }
  if (selected) {
    c->Brush()->SetColor(Focused() ? clHighlight : clBtnFace);
    c->FillRect(textRect);
    if (Focused()) c->Font()->SetColor(clHighlightText);
  }
  // Set after the highlight colour, so disabled text is grey even on a selected item.
  if (!IsEnabled()) c->Font()->SetColor(clGrayText);
  // A clear brush lets the text stand on the highlight without painting its own background over
  // it. It is set back to solid below, as the next item's FillRect needs it.
  c->Brush()->SetStyle(bsClear);
  // Outside the icon style the text starts from x and not from textRect, whose left edge is that
  // of the whole row when RowSelect is on.
  int textX = viewStyle_ == vsIcon ? textRect.Left + 2 : x + 2;
  std::vector<TListColumn*> shown = shownColumns();
  int firstRight = viewStyle_ == vsReport && !shown.empty() ? shown.front()->Width() : cell.Right;
  c->TextRect(Rect(textX, cell.Top, std::max(textX, firstRight), cell.Bottom), textX,
              textRect.Top + (std::min(textRect.Height(), l.cellHeight) - c->TextHeight("Wg")) / 2, item->caption_);
  if (viewStyle_ == vsReport) {
    // Sub-item k goes in column k + 1.
    int left = 0;
    for (TListColumn* column : shownColumns()) {
      // The sub-item follows from the collection index, so hiding a column does not shift texts
      // into their neighbours. Column 0 is passed over because its text is the caption drawn
      // above.
      int col = column->Index();
      if (col > 0 && col - 1 < item->subItems_->Count()) {
        const std::string text = item->subItems_->Get(col - 1);
        int w = c->TextWidth(text);
        // For a text 30 wide in an 80-pixel column starting at 100, right alignment gives 146,
        // centring 125 and left alignment 104.
        int tx = column->Alignment() == taRightJustify ? left + column->Width() - w - 4
                 : column->Alignment() == taCenter     ? left + (column->Width() - w) / 2
                                                       : left + 4;
        c->TextRect(Rect(left, cell.Top, left + column->Width(), cell.Bottom), tx,
                    cell.Top + (cell.Height() - c->TextHeight(text)) / 2, text);
      }
      left += column->Width();
    }
  }
  c->Brush()->SetStyle(bsSolid);
  if (item == focused_ && Focused()) c->DrawFocusRect(textRect);
  if (gridLines_ && viewStyle_ == vsReport) {
    c->Pen()->SetColor(clBtnFace);
    c->MoveTo(cell.Left, cell.Bottom - 1);
    c->LineTo(cell.Right, cell.Bottom - 1);
  }
}

// Paints from back to front: background, items, header, then the border, so that items cannot
// cover the last two.
void TCustomListView::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  TLayout l = layout();
  int first = firstLine_ * l.perLine;
  int last = std::min(items_->Count(), (firstLine_ + linesShown(l) + 1) * l.perLine);
  bool placed = viewStyle_ == vsIcon || viewStyle_ == vsSmallIcon;
  // In the icon styles an item may have been placed anywhere by hand, so its index does not tell
  // whether it is in view, and all of them are painted.
  for (int i = placed ? 0 : first; i < (placed ? items_->Count() : last); ++i)
    paintItem(items_->items_[std::size_t(i)], i, l);
  if (viewStyle_ == vsReport && showColumnHeaders_) paintHeader();
  if (borderStyle_ == bsSingle)
    ThemeServices().DrawElement(c, {TThemedPart::Frame, IsEnabled() ? tstNormal : tstDisabled},
                                Rect(0, 0, Width(), Height()));
  TCustomControl::Paint();
}
