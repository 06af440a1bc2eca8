/*
 * Keeps a combo box's items, text, chosen index and settings in the control and copies them to the
 * native widget while there is one. Setters store the value first and pass it on if a handle
 * exists; InitializeWidget hands over the whole state when the widget is made and again after the
 * items change. The Widget methods bring the user's actions back, update the stored state and then
 * run the events. The flag settingText_ links both directions: while it is set, TextChanged
 * neither writes to the widget nor runs OnChange.
 */
#include "platform/gui/combo_box.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/item_strings.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_index_error.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/scoped_value.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TCustomComboBox, TWinControl, nullptr)
VELKO_CLASS_DEFINE(TComboBox, TCustomComboBox, nullptr)

VELKO_PUBLISH(TCustomComboBox) {}
// ItemIndex stands before Items here, so an index may be read while the list is still empty;
// SetItemIndex and Loaded deal with that.
VELKO_PUBLISH(TComboBox) {
  using C = TCustomComboBox;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Align, Anchors,
      Field("AutoComplete", &TI_Boolean, &C::AutoComplete).Default(1),
      Field("AutoDropDown", &TI_Boolean, &C::AutoDropDown).Default(0),
      Field("AutoSelect", &TI_Boolean, &C::AutoSelect).Default(1),
      Property("AutoSize", &TI_Boolean, &TControl::AutoSize, &TControl::SetAutoSize).Default(1),
      BiDiMode, BorderSpacing,
      Field("CharCase", &TI_TEditCharCase, &C::CharCase).Default(ecNormal),
      Color, Constraints, DragCursor, DragKind, DragMode,
      Property("DropDownCount", &TI_LongInt, &C::DropDownCount, &C::SetDropDownCount).Default(8),
      Enabled, Font,
      Property("ItemHeight", &TI_LongInt, &C::ItemHeight, &C::SetItemHeight).Default(0),
      Property("ItemIndex", &TI_LongInt, &C::ItemIndex, &C::SetItemIndex).Default(-1),
      Property("Items", ClassTypeInfo(TStrings::StaticClass()), &C::Items, &C::SetItems),
      Property("MaxLength", &TI_LongInt, &C::MaxLength, &C::SetMaxLength).Default(0),
      Event("OnChange", &C::OnChange),
      OnChangeBounds, OnClick,
      Event("OnCloseUp", &C::OnCloseUp),
      OnContextPopup, OnDblClick, OnDragDrop, OnDragOver,
      Event("OnDrawItem", &C::OnDrawItem),
      OnEndDrag,
      Event("OnDropDown", &C::OnDropDown),
      OnEditingDone, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave,
      OnMouseMove, OnMouseUp, OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp,
      Event("OnSelect", &C::OnSelect),
      OnStartDrag, OnUTF8KeyPress, ParentBiDiMode, ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Field("ReadOnly", &TI_Boolean, &C::ReadOnly).Default(0),
      ShowHint,
      Property("Sorted", &TI_Boolean, &C::Sorted, &C::SetSorted).Default(0),
      Property("Style", &TI_TComboBoxStyle, &C::Style, &C::SetStyle).Default(csDropDown),
      TabOrder, TabStop,
      Property("Text", &TI_TCaption, &C::Text, &C::SetText),
      Field("TextHint", &TI_TTranslateString, &C::TextHint),
      Visible,
  });
  // clang-format on
}

// The item list calls itemsChanged through this lambda, which holds a bare this; the list is owned
// by the box and goes with it.
TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), items_(new TItemStrings([this] { itemsChanged(); })), canvas_(new TControlCanvas(this)) {
  SetTabStop(true);
  SetParentColor(false);
  SetBounds(0, 0, 100, 23);
  SetAutoSize(true);
}

// Defined here because destroying items_ needs the complete TItemStrings type.
TCustomComboBox::~TCustomComboBox() = default;

TWidgetHandle* TCustomComboBox::CreateWidget() { return WidgetSet().CreateComboBox(this); }

void TCustomComboBox::InitializeWidget() {
  TWinControl::InitializeWidget();
  TComboHandle* h = comboHandle();
  h->SetEditable(editable());
  std::vector<std::string> items;
  for (int i = 0; i < items_->Count(); ++i) items.push_back(items_->Get(i));
  // The items go before the index that refers to them. The text follows the index, so that an
  // editable box ends up with its own text, which need not be that of an item.
  h->SetItems(items);
  h->SetItemIndex(itemIndex_);
  h->SetText(TWinControl::GetText());
  h->SetDropDownCount(dropDownCount_);
  h->SetMaxLength(maxLength_);
  h->SetOwnerDraw(ownerDraw(), itemHeight_);
}

TStrings* TCustomComboBox::Items() const { return items_.get(); }

void TCustomComboBox::SetItems(TStrings* v) { items_->Assign(v); }

void TCustomComboBox::itemsChanged() {
  // An index past the new end is dropped: with index 2, a list cut to two items gives -1, while
  // index 1 would stay.
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  if (handle_) InitializeWidget();
}

// While a widget exists its own index is the one that counts; the stored one answers before that.
int TCustomComboBox::ItemIndex() const { return handle_ ? comboHandle()->ItemIndex() : itemIndex_; }

// Choosing an item shows its text; it runs no event, as with the platform.
void TCustomComboBox::SetItemIndex(int v) {
  // During loading the items may not be there yet, so the index is put aside unchecked and Loaded
  // applies it.
  if (IsLoading()) {
    loadedItemIndex_ = v;
    return;
  }
  // -1 is valid and means no item, which also empties the text. Any other index outside the list
  // raises before anything has changed.
  if (v < -1 || v >= items_->Count()) RaiseListIndexError(v);
  itemIndex_ = v;
  if (handle_) comboHandle()->SetItemIndex(v);
  settingText_ = true;
  // The flag is reset even when SetText throws; left set, it would silence all later text changes.
  TScopeExit restoreSettingText([&] { settingText_ = false; });
  TWinControl::SetText(v >= 0 ? items_->Get(v) : std::string());
}

std::string TCustomComboBox::GetText() const { return TWinControl::GetText(); }

void TCustomComboBox::SetText(const std::string& v) {
  int i = items_->IndexOf(v);
  // A box without an editor takes only the text of an item or an empty one and ignores the rest.
  // An editable box takes any text, with index -1 if no item matches.
  if (!editable() && i < 0 && !v.empty()) return;
  TWinControl::SetText(v);
  itemIndex_ = i;
  if (handle_) comboHandle()->SetItemIndex(i);
}

void TCustomComboBox::TextChanged() {
  if (handle_ && !settingText_) comboHandle()->SetText(TWinControl::GetText());
  TControl::TextChanged();
  if (!settingText_ && !IsLoading()) OnChange(this);
}

// The user chose an item. An editable box has reported the new text already.
void TCustomComboBox::WidgetSelectionChanged() {
  itemIndex_ = comboHandle()->ItemIndex();
  std::string text = itemIndex_ >= 0 ? items_->Get(itemIndex_) : std::string();
  // A handler of OnChange may destroy the box, so the token is taken before it runs and checked
  // before OnSelect.
  std::weak_ptr<bool> alive = AliveToken();
  if (text != TWinControl::GetText()) {
    settingText_ = true;
    {
      // The inner block ends the flag before OnChange runs, so a handler that sets Text gets the
      // normal treatment.
      TScopeExit restoreSettingText([&] { settingText_ = false; });
      TWinControl::SetText(text);
    }
    OnChange(this);
  }
  if (!alive.expired()) OnSelect(this);
}

void TCustomComboBox::WidgetTextChanged() {
  std::string typed = comboHandle()->GetText();
  // A report of text the control already has runs no event, so text that the program has set does
  // not come back as a change.
  if (typed == TWinControl::GetText()) return;
  settingText_ = true;
  {
    TScopeExit restoreSettingText([&] { settingText_ = false; });
    TWinControl::SetText(typed);
  }
  // Typing the exact text of an item chooses it; other text gives -1.
  itemIndex_ = items_->IndexOf(typed);
  OnChange(this);
}

void TCustomComboBox::WidgetDropDown(bool Open) {
  if (Open) OnDropDown(this);
  else OnCloseUp(this);
}

void TCustomComboBox::SetStyle(TComboBoxStyle v) {
  style_ = v;
  if (!handle_) return;
  comboHandle()->SetEditable(editable());
  comboHandle()->SetOwnerDraw(ownerDraw(), itemHeight_);
}

void TCustomComboBox::SetItemHeight(int v) {
  itemHeight_ = std::max(0, v);
  if (handle_) comboHandle()->SetOwnerDraw(ownerDraw(), itemHeight_);
}

void TCustomComboBox::WidgetDrawItem(TCanvasDevice* Device, int Index, const TRect& ARect, TOwnerDrawState State) {
  // An index that is no item draws nothing and never reaches Get.
  if (Index >= 0 && Index < items_->Count())
    DrawOwnerItem(this, canvas_.get(), Device, OnDrawItem, Index, ARect, State, items_->Get(Index));
}

bool TCustomComboBox::DroppedDown() const { return handle_ && comboHandle()->DroppedDown(); }

void TCustomComboBox::SetDroppedDown(bool v) {
  // Opening needs a widget, so one is made; closing without one has nothing to do.
  if (v) HandleNeeded();
  if (handle_) comboHandle()->SetDroppedDown(v);
}

void TCustomComboBox::SetDropDownCount(int v) {
  dropDownCount_ = v;
  if (handle_) comboHandle()->SetDropDownCount(v);
}

void TCustomComboBox::SetMaxLength(int v) {
  maxLength_ = std::max(0, v);
  if (handle_) comboHandle()->SetMaxLength(maxLength_);
}

bool TCustomComboBox::Sorted() const { return items_->Sorted(); }

void TCustomComboBox::SetSorted(bool v) { items_->SetSorted(v); }

int TCustomComboBox::SelStart() const { return handle_ ? comboHandle()->SelStart() : 0; }

void TCustomComboBox::SetSelStart(int v) {
  // Setting the start collapses the selection to length 0, so set SelStart before SelLength.
  if (handle_) comboHandle()->SetSelection(v, 0);
}

int TCustomComboBox::SelLength() const { return handle_ ? comboHandle()->SelLength() : 0; }

void TCustomComboBox::SetSelLength(int v) {
  if (handle_) comboHandle()->SetSelection(SelStart(), v);
}

void TCustomComboBox::SelectAll() {
  // The length is in characters, not bytes: "é" takes two bytes in UTF-8 but counts as 1.
  if (handle_) comboHandle()->SetSelection(0, int(UTF8Length(GetText())));
}

void TCustomComboBox::Clear() {
  items_->Clear();
  // Empty text passes the check in SetText for every style, and with the items gone the index
  // becomes -1.
  SetText("");
}

void TCustomComboBox::AddItem(const std::string& Item, TObject* AnObject) { items_->AddObject(Item, AnObject); }

void TCustomComboBox::Loaded() {
  TWinControl::Loaded();
  // This relies on loading being over after the base call, as SetItemIndex would otherwise only
  // put the value aside again. An index outside the loaded list is dropped without an error.
  if (loadedItemIndex_ >= 0 && loadedItemIndex_ < items_->Count()) SetItemIndex(loadedItemIndex_);
  loadedItemIndex_ = -1;
}

bool TCustomComboBox::WantsKey(Word Key, TShiftState) {
  return Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_HOME || Key == VK_END ||
         Key == VK_DELETE || Key == VK_BACK;
}

void TCustomComboBox::CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) {
  TCanvas c;
  c.Font()->Assign(Font());
  PreferredWidth = Width();
  // A text height of 14 gives 23, the height the constructor starts with. The width is left as it
  // is.
  PreferredHeight = c.TextHeight("Wg") + 9;
}
