/*
 * Frames child controls with a caption, and builds radio and check groups that make one button for
 * each string in their item list. A change to the strings ends in itemsChanged, which brings the
 * buttons into line, lets the group restore its own state, and then asks for a realign; the
 * groups' ControlsAligned override places the buttons through Layout. The radio group holds the
 * selection as an index and pushes it onto the buttons, while the check group keeps its state in
 * the boxes themselves. An index that arrives during loading is held back until Loaded.
 */
#include "platform/gui/group_box.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/check_box.h"
#include "platform/gui/control_align.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/item_strings.h"
#include "platform/gui/list_index_error.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// Names and types must stay in step, in order, with the signature of TCheckGroupClicked: the
// sender first, then the item index.
constexpr TParamInfo checkGroupClickedParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                                  {0, "Index", "LongInt", &TI_LongInt}};

// The group box kinds all begin with these.
TPublishEntry groupBoxLeadingEntries() {
  // An ordered list, kept packed as written.
  // clang-format off
  return Published::Group({
      Align, Anchors, AutoSize, BiDiMode, BorderSpacing, Caption, ChildSizing, ClientHeight, ClientWidth, Color,
  });
  // clang-format on
}

// Radio and check groups lay out their items in columns.
template <class TColumnGroup>
TPublishEntry columnEntries() {
  // An ordered list, kept packed as written.
  // clang-format off
  return Published::Group({
      Property("ColumnLayout", &TI_TColumnLayout, &TColumnGroup::ColumnLayout, &TColumnGroup::SetColumnLayout)
          .Default(clHorizontalThenVertical),
      Property("Columns", &TI_LongInt, &TColumnGroup::Columns, &TColumnGroup::SetColumns).Default(1),
      Constraints, DragCursor, DragMode, Enabled, Font,
  });
  // clang-format on
}
}  // namespace

constinit const TTypeInfo TI_TCheckGroupClicked =
    MethodTypeInfo("TCheckGroupClicked", mkProcedure, checkGroupClickedParams);

// TButtonGroupBase sits between TCustomGroupBox and the two custom groups in C++, but is not named
// here: both give TCustomGroupBox as their parent.
VELKO_CLASS_DEFINE(TCustomGroupBox, TWinControl, nullptr)
VELKO_CLASS_DEFINE(TGroupBox, TCustomGroupBox, nullptr)
VELKO_CLASS_DEFINE(TCustomRadioGroup, TCustomGroupBox, nullptr)
VELKO_CLASS_DEFINE(TRadioGroup, TCustomRadioGroup, nullptr)
VELKO_CLASS_DEFINE(TCustomCheckGroup, TCustomGroupBox, nullptr)
VELKO_CLASS_DEFINE(TCheckGroup, TCustomCheckGroup, nullptr)

VELKO_PUBLISH(TCustomGroupBox) {}
VELKO_PUBLISH(TGroupBox) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      groupBoxLeadingEntries(),
      Constraints, DockSite, DragCursor, DragKind, DragMode, Enabled, Font, ParentBiDiMode, ParentColor, ParentFont,
      ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop, Visible, OnChangeBounds, OnClick, OnContextPopup,
      OnDblClick, OnDragDrop, OnDockDrop, OnDockOver, OnDragOver, OnEndDock, OnEndDrag, OnEnter, OnExit, OnGetSiteInfo,
      OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel,
      OnMouseWheelDown, OnMouseWheelUp, OnResize, OnStartDock, OnStartDrag, OnUnDock, OnUTF8KeyPress,
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomRadioGroup) {}
// The accessors come from the custom class, which itself publishes nothing. ItemIndex stands ahead
// of Items, so an index read in this order would meet an empty list; SetItemIndex therefore parks
// it while loading.
VELKO_PUBLISH(TRadioGroup) {
  using TRadio = TCustomRadioGroup;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      groupBoxLeadingEntries(),
      columnEntries<TRadio>(),
      Property("ItemIndex", &TI_LongInt, &TRadio::ItemIndex, &TRadio::SetItemIndex).Default(-1),
      Property("Items", ClassTypeInfo(TStrings::StaticClass()), &TRadio::Items, &TRadio::SetItems),
      OnChangeBounds, OnClick, OnDblClick, OnDragDrop, OnDragOver, OnEndDrag, OnEnter, OnExit, OnKeyDown, OnKeyPress,
      OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnMouseWheelDown,
      OnMouseWheelUp, OnResize,
      Event("OnSelectionChanged", &TRadio::OnSelectionChanged),
      OnStartDrag, OnUTF8KeyPress, ParentBiDiMode, ParentFont, ParentColor, ParentShowHint, PopupMenu, ShowHint,
      TabOrder, TabStop, Visible,
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomCheckGroup) {}
// Of the items, only the strings are listed. Whether a box is checked or enabled is reached by
// index in code.
VELKO_PUBLISH(TCheckGroup) {
  using TCheck = TCustomCheckGroup;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      groupBoxLeadingEntries(),
      columnEntries<TCheck>(),
      Property("Items", ClassTypeInfo(TStrings::StaticClass()), &TCheck::Items, &TCheck::SetItems),
      OnChangeBounds, OnClick, OnDblClick, OnDragDrop, OnDragOver, OnEndDrag, OnEnter, OnExit,
      Event("OnItemClick", &TCheck::OnItemClick),
      OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel,
      OnMouseWheelDown, OnMouseWheelUp, OnResize, OnStartDrag, OnUTF8KeyPress, ParentBiDiMode, ParentFont, ParentColor,
      ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop, Visible,
  });
  // clang-format on
}

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 105); }

TWidgetHandle* TCustomGroupBox::CreateWidget() { return WidgetSet().CreateGroupBox(this); }

// Inside the frame, below the caption.
TRect TCustomGroupBox::ClientArea() {
  // The caption's height depends on the font, so it is measured with the control's own. With the
  // default 185 by 105 bounds and a text height of 15, the result is (2, 19, 183, 103).
  TCanvas c;
  c.Font()->Assign(Font());
  int top = std::min(c.TextHeight("Wg") + 4, Height());
  // The max calls keep a tiny box from giving an inverted rectangle: at width 3 both left and
  // right are 2.
  return Rect(2, top, std::max(2, Width() - 2), std::max(top, Height() - 2));
}

// The client area starts below the caption, so a new font moves its top edge and the children have
// to follow.
void TCustomGroupBox::FontChanged() {
  TWinControl::FontChanged();
  ClientAreaChanged();
}

// The string list's callback holds this. The unique_ptr member and the declared destructor leave
// the class neither copyable nor movable, so that pointer stays good.
TGroupButtons::TGroupButtons(TCustomGroupBox* Group, std::function<TCustomCheckBox*()> MakeButton,
                             std::function<void()> ButtonsMade)
    : group_(Group),
      makeButton_(std::move(MakeButton)),
      buttonsMade_(std::move(ButtonsMade)),
      items_(new TItemStrings([this] { itemsChanged(); })) {}

// The buttons belong to the group, which frees them.
TGroupButtons::~TGroupButtons() = default;

TStrings* TGroupButtons::Items() const { return items_.get(); }

// Fills the existing list instead of replacing it, so a pointer obtained from Items() remains
// valid.
void TGroupButtons::SetItems(TStrings* v) { items_->Assign(v); }

// The stored count may exceed the number of items; Rows and Layout cut it down when they use it,
// so it takes effect again once items are added.
void TGroupButtons::SetColumns(int v) {
  columns_ = std::max(1, v);
  group_->ReAlign();
}

void TGroupButtons::SetColumnLayout(TColumnLayout v) {
  columnLayout_ = v;
  group_->ReAlign();
}

// Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows. Layout repeats this arithmetic, so
// change both together.
int TGroupButtons::Rows() const {
  int n = int(buttons_.size());
  int cols = std::max(1, std::min(columns_, n));
  return n == 0 ? 0 : (n + cols - 1) / cols;
}

// The -1 for an unknown object lets the event handlers ignore senders that are not in the list.
int TGroupButtons::IndexOf(const TObject* Button) const {
  auto it = std::find(buttons_.begin(), buttons_.end(), Button);
  return it == buttons_.end() ? -1 : int(it - buttons_.begin());
}

// Buttons are matched to strings by count and position only. Removing the second of three strings
// deletes the third button and recaptions the second.
void TGroupButtons::itemsChanged() {
  while (int(buttons_.size()) > items_->Count()) {
    delete buttons_.back();  // the group owns the buttons it made for its items
    buttons_.pop_back();
  }
  while (int(buttons_.size()) < items_->Count()) {
    TCustomCheckBox* b = makeButton_();
    b->SetAutoSize(false);
    b->SetParent(group_);
    // Until this point IndexOf gives -1 for the button, so the groups' handlers drop any event it
    // sends while being set up.
    buttons_.push_back(b);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->SetCaption(items_->Get(int(i)));
  // Runs only once count and captions agree with the strings, because the radio group then walks
  // the whole set to restore its check marks.
  buttonsMade_();
  group_->ReAlign();
}

// Equal cells over the client area, filled row by row or column by column.
void TGroupButtons::Layout() {
  int n = int(buttons_.size());
  // With no buttons, rows would come out as 0 and the division for cellH would fail.
  if (n == 0) return;
  TRect client = group_->ClientRect();
  int cols = std::max(1, std::min(columns_, n));
  int rows = (n + cols - 1) / cols;
  // Whole pixels only: a client width of 181 in 2 columns gives cells of 90, with one pixel left
  // over at the right.
  int cellW = client.Width() / cols, cellH = client.Height() / rows;
  for (int i = 0; i < n; ++i) {
    // With 5 items in 2 columns there are 3 rows; item 3 lands in row 1, column 1 when filled
    // horizontally, and in row 0, column 1 when filled vertically. Vertical filling can leave a
    // column empty: 4 items in 3 columns need 2 rows and use 2 columns.
    int row = columnLayout_ == clHorizontalThenVertical ? i / cols : i % rows;
    int col = columnLayout_ == clHorizontalThenVertical ? i % cols : i / rows;
    buttons_[std::size_t(i)]->BaseBoundsValid = false;
    TControlAlign::Place(buttons_[std::size_t(i)], col * cellW + 6, row * cellH, cellW - 6, cellH);
  }
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TButtonGroupBase(
          AOwner,
          [this]() -> TCustomCheckBox* {
            auto* b = new TRadioButton(this);
            b->OnChange = TNotifyEvent::Of<&TCustomRadioGroup::buttonChanged>(this);
            return b;
          },
          [this] { buttonsMade(); }) {}

// Makes the buttons show itemIndex_, first dropping an index that no longer exists: 4 becomes -1
// when three items remain. updating_ stops buttonChanged from taking these changes for the user's
// choice. No selection event is raised here.
void TCustomRadioGroup::buttonsMade() {
  if (itemIndex_ >= buttons_.Count()) itemIndex_ = -1;
  updating_ = true;
  for (int i = 0; i < buttons_.Count(); ++i) buttons_.Button(i)->SetChecked(i == itemIndex_);
  updating_ = false;
}

void TCustomRadioGroup::SetItemIndex(int v) {
  if (IsLoading()) {
    loadedItemIndex_ = v;
    return;
  }
  // -1 is valid and clears the selection. A change made through here raises OnSelectionChanged
  // but, unlike a user's choice, does not call Click.
  if (v < -1 || v >= buttons_.Count()) RaiseListIndexError(v);
  if (v == itemIndex_) return;
  itemIndex_ = v;
  buttonsMade();
  OnSelectionChanged(this);
}

// The user checked one of the buttons.
void TCustomRadioGroup::buttonChanged(TObject* Sender) {
  if (updating_) return;
  int i = buttons_.IndexOf(Sender);
  // Moving the selection can change two buttons, the one losing its mark and the one gaining it;
  // only the latter gets past this test.
  if (i < 0 || !buttons_.Button(i)->Checked() || i == itemIndex_) return;
  itemIndex_ = i;
  // The handler may destroy the group, so the token is taken beforehand and tested before Click
  // touches the object.
  std::weak_ptr<bool> alive = AliveToken();
  OnSelectionChanged(this);
  if (!alive.expired()) Click();
}

// Applies the parked index now that the items are in, without raising OnSelectionChanged. An index
// beyond the last item is ignored.
void TCustomRadioGroup::Loaded() {
  TButtonGroupBase::Loaded();
  if (loadedItemIndex_ >= -1 && loadedItemIndex_ < buttons_.Count()) {
    itemIndex_ = loadedItemIndex_;
    buttonsMade();
  }
  loadedItemIndex_ = -1;
}

TCustomCheckGroup::TCustomCheckGroup(TComponent* AOwner)
    : TButtonGroupBase(
          AOwner,
          [this]() -> TCustomCheckBox* {
            auto* b = new TCheckBox(this);
            // Each box keeps its own mark, so this group needs no updating flag and its callback
            // after a rebuild is empty.
            b->OnClick = TNotifyEvent::Of<&TCustomCheckGroup::buttonClicked>(this);
            return b;
          },
          [] {}) {}

// Must come before each use of Button with a caller's index, since Button does not check its
// range.
void TCustomCheckGroup::checkIndex(int Index) const {
  if (Index < 0 || Index >= buttons_.Count()) RaiseListIndexError(Index);
}

bool TCustomCheckGroup::Checked(int Index) const {
  checkIndex(Index);
  return buttons_.Button(Index)->Checked();
}

void TCustomCheckGroup::SetChecked(int Index, bool v) {
  checkIndex(Index);
  buttons_.Button(Index)->SetChecked(v);
}

bool TCustomCheckGroup::CheckEnabled(int Index) const {
  checkIndex(Index);
  return buttons_.Button(Index)->Enabled();
}

void TCustomCheckGroup::SetCheckEnabled(int Index, bool v) {
  checkIndex(Index);
  buttons_.Button(Index)->SetEnabled(v);
}

// Turns the box that was clicked into its item index and reports the group, not the box, as the
// sender.
void TCustomCheckGroup::buttonClicked(TObject* Sender) {
  int i = buttons_.IndexOf(Sender);
  if (i >= 0) OnItemClick(this, i);
}
