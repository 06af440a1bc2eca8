/*
 * Keeps the items, selection, item index and top index in the control itself, so they can be set
 * before a widget exists, and mirrors them to the widget once there is one. InitializeWidget()
 * pushes the stored state; after that the selection getters ask the widget, and setters update
 * both sides. The user's changes come back through WidgetSelectionChanged(), which refreshes the
 * fields and raises the events. A callback from the item list leads to itemsChanged(), which keeps
 * selected_ as long as the list. Rows that the widget wants painted go to DrawOwnerItem().
 */
#include "platform/gui/list_box.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/item_strings.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_index_error.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The entries follow the order in which SelectionChange() passes its arguments, the sender and
// then User.
constexpr TParamInfo selectionChangeParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                                {0, "User", "Boolean", &TI_Boolean}};
// ARect has only its type name; its type info is null, so code that walks these entries must allow
// for that.
constexpr TParamInfo drawItemParams[] = {{0, "Control", "TWinControl", &TI_ClassParameter},
                                         {0, "Index", "LongInt", &TI_LongInt},
                                         {0, "ARect", "TRect", nullptr},
                                         {0, "State", "TOwnerDrawState", &TI_TOwnerDrawState}};
}  // namespace

constinit const TTypeInfo TI_TSelectionChangeEvent =
    MethodTypeInfo("TSelectionChangeEvent", mkProcedure, selectionChangeParams);
constinit const TTypeInfo TI_TDrawItemEvent = MethodTypeInfo("TDrawItemEvent", mkProcedure, drawItemParams);

VELKO_CLASS_DEFINE(TCustomListBox, TWinControl, nullptr)
VELKO_CLASS_DEFINE(TListBox, TCustomListBox, nullptr)

VELKO_PUBLISH(TCustomListBox) {}
VELKO_PUBLISH(TListBox) {
  using L = TCustomListBox;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Align, Anchors, BiDiMode, BorderSpacing,
      Field("BorderStyle", &TI_TBorderStyle, &L::BorderStyle).Default(bsSingle),
      Field("ClickOnSelChange", &TI_Boolean, &L::ClickOnSelChange).Default(1),
      Color,
      Property("Columns", &TI_LongInt, &L::Columns, &L::SetColumns).Default(0),
      Constraints, DragCursor, DragKind, DragMode,
      Property("ExtendedSelect", &TI_Boolean, &L::ExtendedSelect, &L::SetExtendedSelect).Default(1),
      Enabled, Font,
      Property("IntegralHeight", &TI_Boolean, &L::IntegralHeight, &L::SetIntegralHeight).Default(0),
      Property("Items", ClassTypeInfo(TStrings::StaticClass()), &L::Items, &L::SetItems),
      Property("ItemHeight", &TI_LongInt, &L::ItemHeight, &L::SetItemHeight).Default(0),
      Property("ItemIndex", &TI_LongInt, &L::ItemIndex, &L::SetItemIndex).Default(-1),
      Property("MultiSelect", &TI_Boolean, &L::MultiSelect, &L::SetMultiSelect).Default(0),
      OnChangeBounds, OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver,
      Event("OnDrawItem", &L::OnDrawItem),
      OnEnter, OnEndDrag, OnExit, OnKeyPress, OnKeyDown, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove,
      OnMouseUp, OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp, OnResize,
      Event("OnSelectionChange", &L::OnSelectionChange),
      OnStartDrag, OnUTF8KeyPress,
      Field("Options", &TI_TListBoxOptions, &L::Options).Default(TListBoxOptions{lboDrawFocusRect}.Bits),
      ParentBiDiMode, ParentColor, ParentShowHint, ParentFont, PopupMenu, ShowHint,
      Property("Sorted", &TI_Boolean, &L::Sorted, &L::SetSorted).Default(0),
      Property("Style", &TI_TListBoxStyle, &L::Style, &L::SetStyle).Default(lbStandard),
      TabOrder, TabStop,
      Property("TopIndex", &TI_LongInt, &L::TopIndex, &L::SetTopIndex).Default(0),
      Visible,
  });
  // clang-format on
}

// The callback holds a bare this, which works because the list box owns items_ and the callback
// goes away with it.
TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), items_(new TItemStrings([this] { itemsChanged(); })), canvas_(new TControlCanvas(this)) {
  SetTabStop(true);
  SetParentColor(false);
  SetBounds(0, 0, 100, 80);
}

TCustomListBox::~TCustomListBox() = default;

TWidgetHandle* TCustomListBox::CreateWidget() { return WidgetSet().CreateListBox(this); }

// The cast is unchecked and relies on handle_ coming from CreateWidget(). Without a widget the
// result is null, hence the handle_ tests around its uses.
TListHandle* TCustomListBox::listHandle() const { return static_cast<TListHandle*>(handle_); }

void TCustomListBox::InitializeWidget() {
  TWinControl::InitializeWidget();
  TListHandle* h = listHandle();
  // The selection mode goes first and the items next, because rows must exist before they can be
  // selected, made current or scrolled to.
  h->SetMultiSelect(multiSelect_, extendedSelect_);
  std::vector<std::string> items;
  for (int i = 0; i < items_->Count(); ++i) items.push_back(items_->Get(i));
  h->SetItems(items);
  for (std::size_t i = 0; i < selected_.size(); ++i)
    if (selected_[i]) h->SetSelected(int(i), true);
  h->SetItemIndex(itemIndex_);
  h->SetTopIndex(topIndex_);
  applyLook();
}

// Pushes all four look settings whichever one changed. Without a widget it does nothing, since
// InitializeWidget() calls it again later.
void TCustomListBox::applyLook() {
  if (!handle_) return;
  TListHandle* h = listHandle();
  h->SetItemHeight(itemHeight_);
  h->SetOwnerDraw(style_ == lbOwnerDrawFixed || style_ == lbOwnerDrawVariable);
  h->SetColumns(columns_);
  h->SetIntegralHeight(integralHeight_);
}

void TCustomListBox::SetItemHeight(int v) {
  itemHeight_ = std::max(0, v);
  applyLook();
}

void TCustomListBox::SetColumns(int v) {
  columns_ = std::max(0, v);
  applyLook();
}

void TCustomListBox::SetIntegralHeight(bool v) {
  integralHeight_ = v;
  applyLook();
}

void TCustomListBox::SetStyle(TListBoxStyle v) {
  style_ = v;
  applyLook();
}

void TCustomListBox::WidgetDrawItem(TCanvasDevice* Device, int Index, const TRect& ARect, TOwnerDrawState State) {
  // A row index from the widget that no longer fits the items is ignored, so items_->Get() is not
  // asked for a missing row.
  if (Index >= 0 && Index < Count())
    DrawOwnerItem(this, canvas_.get(), Device, OnDrawItem, Index, ARect, State, items_->Get(Index));
}

void DrawOwnerItem(TWinControl* Control, TCanvas* Canvas, TCanvasDevice* Device, const TDrawItemEvent& OnDrawItem,
                   int Index, const TRect& ARect, TOwnerDrawState State, const std::string& Text) {
  // The handler may free the control, and a list box's canvas goes with it. The token lets the
  // last line skip the canvas in that case.
  std::weak_ptr<bool> alive = Control->AliveToken();
  Canvas->SetDevice(Device);
  Canvas->Font()->Assign(Control->Font());
  bool selected = State.Contains(odSelected);
  Canvas->Brush()->SetColor(selected ? clHighlight : Control->BackgroundColor());
  if (selected) Canvas->Font()->SetColor(clHighlightText);
  // The colours are set beforehand, so a handler starts with those that suit the row's state. It
  // replaces the drawing below completely, background included, and has to fill ARect itself.
  if (OnDrawItem.Assigned()) {
    OnDrawItem(Control, Index, ARect, State);
  } else {
    Canvas->FillRect(ARect);
    Canvas->TextRect(ARect, ARect.Left + 2, ARect.Top, Text);
  }
  if (!alive.expired()) Canvas->SetDevice(nullptr);
}

TStrings* TCustomListBox::Items() const { return items_.get(); }

void TCustomListBox::SetItems(TStrings* v) { items_->Assign(v); }

int TCustomListBox::Count() const { return items_->Count(); }

// New items start unselected; the item index stays while it points at an item.
void TCustomListBox::itemsChanged() {
  // Any change to the items drops the earlier selection, even if one row was merely added; only
  // the item index is marked again. With index 3 and a list cut to three items, the index becomes
  // -1 and nothing is selected.
  selected_.assign(std::size_t(items_->Count()), false);
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  if (itemIndex_ >= 0) selected_[std::size_t(itemIndex_)] = true;
  // The widget is refilled from the fields as a whole instead of being patched row by row.
  if (handle_) InitializeWidget();
}

int TCustomListBox::ItemIndex() const { return handle_ ? listHandle()->ItemIndex() : itemIndex_; }

void TCustomListBox::SetItemIndex(int v) {
  // While loading, the items may not be there yet and the range check would raise, so the value
  // waits for Loaded().
  if (IsLoading()) {
    loadedItemIndex_ = v;
    return;
  }
  if (v < -1 || v >= Count()) RaiseListIndexError(v);
  if (v == ItemIndex()) return;
  itemIndex_ = v;
  // In single selection the previous row is cleared here. With MultiSelect the new row joins those
  // already selected.
  if (!multiSelect_) selected_.assign(selected_.size(), false);
  if (v >= 0) selected_[std::size_t(v)] = true;
  if (handle_) listHandle()->SetItemIndex(v);
  SelectionChange(false);
}

bool TCustomListBox::Selected(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return handle_ ? listHandle()->Selected(Index) : bool(selected_[std::size_t(Index)]);
}

void TCustomListBox::SetSelected(int Index, bool v) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  // Single selection is governed by the item index alone, so deselecting a row that is not the
  // current one changes nothing.
  if (!multiSelect_) {
    if (v) SetItemIndex(Index);
    else if (ItemIndex() == Index) SetItemIndex(-1);
    return;
  }
  selected_[std::size_t(Index)] = v;
  if (handle_) listHandle()->SetSelected(Index, v);
  SelectionChange(false);
}

int TCustomListBox::SelCount() const {
  // In single selection the result is -1 and not a count of 0 or 1.
  if (!multiSelect_) return -1;
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += Selected(i) ? 1 : 0;
  return n;
}

void TCustomListBox::SetMultiSelect(bool v) {
  multiSelect_ = v;
  // The widget takes both mode flags in one call, so each of the two setters sends the other's
  // stored value along.
  if (handle_) listHandle()->SetMultiSelect(v, extendedSelect_);
}

void TCustomListBox::SetExtendedSelect(bool v) {
  extendedSelect_ = v;
  if (handle_) listHandle()->SetMultiSelect(multiSelect_, v);
}

bool TCustomListBox::Sorted() const { return items_->Sorted(); }

void TCustomListBox::SetSorted(bool v) { items_->SetSorted(v); }

int TCustomListBox::TopIndex() const { return handle_ ? listHandle()->TopIndex() : topIndex_; }

void TCustomListBox::SetTopIndex(int v) {
  topIndex_ = std::max(0, v);
  if (handle_) listHandle()->SetTopIndex(topIndex_);
}

void TCustomListBox::Clear() { items_->Clear(); }

void TCustomListBox::SelectAll() {
  if (!multiSelect_) return;
  for (int i = 0; i < Count(); ++i) {
    selected_[std::size_t(i)] = true;
    if (handle_) listHandle()->SetSelected(i, true);
  }
  // One event is raised after the loop, not one for each row.
  SelectionChange(false);
}

void TCustomListBox::ClearSelection() {
  // SetItemIndex() raises its own event. The loop for multiple selection leaves the item index as
  // it is.
  if (!multiSelect_) return SetItemIndex(-1);
  for (int i = 0; i < Count(); ++i) {
    selected_[std::size_t(i)] = false;
    if (handle_) listHandle()->SetSelected(i, false);
  }
  SelectionChange(false);
}

void TCustomListBox::AddItem(const std::string& Item, TObject* AnObject) { items_->AddObject(Item, AnObject); }

bool TCustomListBox::ItemVisible(int Index) const {
  if (Index < 0 || Index >= Count()) return false;
  TRect r = ItemRect(Index);
  // A partly visible row counts. With Height 80, a row from 70 to 90 is visible and one from 80 to
  // 100 is not.
  return r.Bottom > 0 && r.Top < Height();
}

int TCustomListBox::GetIndexAtXY(int X, int Y) const { return handle_ ? listHandle()->ItemAt(X, Y) : -1; }

TRect TCustomListBox::ItemRect(int Index) const { return handle_ ? listHandle()->ItemRect(Index) : TRect{}; }

void TCustomListBox::UnlockSelectionChange() {
  // The count stops at zero, so a surplus unlock does not cancel a later lock.
  if (selectionLock_ > 0) --selectionLock_;
}

void TCustomListBox::SelectionChange(bool User) {
  // An event that falls in a locked or loading phase is dropped, not raised later.
  if (selectionLock_ > 0 || IsLoading()) return;
  OnSelectionChange(this, User);
}

void TCustomListBox::WidgetSelectionChanged() {
  // The fields are refreshed before the event because a handler may change the items, and
  // itemsChanged() works from itemIndex_.
  itemIndex_ = listHandle()->ItemIndex();
  for (int i = 0; i < Count(); ++i) selected_[std::size_t(i)] = listHandle()->Selected(i);
  std::weak_ptr<bool> alive = AliveToken();
  SelectionChange(true);
  // The handler may have freed the list box, so the token is tested before any member is read.
  // Click() is not held back by the selection lock.
  if (!alive.expired() && ClickOnSelChange) Click();
}

void TCustomListBox::Loaded() {
  TWinControl::Loaded();
  // The base call has to come first: while IsLoading() is true, SetItemIndex() would only store
  // the value again. A loaded index that does not fit, such as 7 with five items, is ignored
  // instead of raising.
  if (loadedItemIndex_ >= 0 && loadedItemIndex_ < Count()) SetItemIndex(loadedItemIndex_);
  loadedItemIndex_ = -1;
}

// Claims the keys that move through the list vertically; for others, Left and Right included, the
// answer is false.
bool TCustomListBox::WantsKey(Word Key, TShiftState) {
  return Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END;
}
