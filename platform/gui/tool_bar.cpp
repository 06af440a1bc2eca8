/*
 * Arranges buttons in rows, while each button paints itself and answers the mouse. A button joins
 * and leaves its bar through SetParent and leaves it again in its destructor; its toolBar_ and the
 * bar's buttons_ are two ends of one link and have to change together. Setters that can alter a
 * size or a place end in LayoutButtons, which asks the visible buttons for GetPreferredSize and
 * sets their bounds, while purely visual ones just repaint. Mouse handlers record pressed_ and
 * hot_, Click changes down_, and Paint turns these into theme state flags.
 */
#include "platform/gui/tool_bar.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/actions.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/list_index_error.h"
#include "platform/gui/menus.h"
#include "platform/gui/theme_services.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// Listed in the order of TToolButtonStyle, from tbsButton to tbsButtonDrop; a style added to the
// enum needs its name at the same place here.
constexpr const char* buttonStyleNames[] = {"tbsButton",    "tbsCheck",   "tbsDropDown",
                                            "tbsSeparator", "tbsDivider", "tbsButtonDrop"};
constexpr int arrowWidth = 12;
constexpr int separatorWidth = 8;
}  // namespace

constinit const TTypeInfo TI_TToolButtonStyle = EnumTypeInfo("TToolButtonStyle", buttonStyleNames);

VELKO_CLASS_DEFINE(TToolButton, TGraphicControl, nullptr)
VELKO_CLASS_DEFINE(TToolBar, TCustomControl, nullptr)

VELKO_PUBLISH(TToolButton) {
  using B = TToolButton;
  // clang-format off
  P.List({
      Action,
      Property("AllowAllUp", &TI_Boolean, &B::AllowAllUp, &B::SetAllowAllUp).Default(0),
      Caption, DragCursor, DragKind, DragMode,
      Property("Down", &TI_Boolean, &B::Down, &B::SetDown).Default(0),
      Property("DropdownMenu", ClassTypeInfo(TPopupMenu::StaticClass()), &B::DropdownMenu, &B::SetDropdownMenu),
      Enabled,
      Property("Grouped", &TI_Boolean, &B::Grouped, &B::SetGrouped).Default(0),
      Property("ImageIndex", &TI_LongInt, &B::ImageIndex, &B::SetImageIndex).Default(-1),
      Property("Indeterminate", &TI_Boolean, &B::Indeterminate, &B::SetIndeterminate).Default(0),
      Property("Marked", &TI_Boolean, &B::Marked, &B::SetMarked).Default(0),
      ParentShowHint, PopupMenu, ShowHint,
      Property("Style", &TI_TToolButtonStyle, &B::Style, &B::SetStyle).Default(tbsButton),
      Visible,
      Property("Wrap", &TI_Boolean, &B::Wrap, &B::SetWrap).Default(0),
      Event("OnArrowClick", &B::OnArrowClick),
      OnClick, OnContextPopup, OnDragDrop, OnDragOver, OnEndDrag, OnMouseDown, OnMouseEnter, OnMouseLeave,
      OnMouseMove, OnMouseUp, OnStartDrag,
  });
  // clang-format on
}
VELKO_PUBLISH(TToolBar) {
  using T = TToolBar;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, BorderWidth,
      Property("ButtonHeight", &TI_LongInt, &T::ButtonHeight, &T::SetButtonHeight).Default(22),
      Property("ButtonWidth", &TI_LongInt, &T::ButtonWidth, &T::SetButtonWidth).Default(23),
      Color, Constraints,
      Property("DisabledImages", ClassTypeInfo(TCustomImageList::StaticClass()), &T::DisabledImages,
               &T::SetDisabledImages),
      DragCursor, DragKind, DragMode, Enabled,
      Property("Flat", &TI_Boolean, &T::Flat, &T::SetFlat).Default(1),
      Font,
      Property("HotImages", ClassTypeInfo(TCustomImageList::StaticClass()), &T::HotImages, &T::SetHotImages),
      Property("Images", ClassTypeInfo(TCustomImageList::StaticClass()), &T::Images, &T::SetImages),
      Property("Indent", &TI_LongInt, &T::Indent, &T::SetIndent).Default(1),
      Property("List", &TI_Boolean, &T::List, &T::SetList).Default(0),
      ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("ShowCaptions", &TI_Boolean, &T::ShowCaptions, &T::SetShowCaptions).Default(0),
      ShowHint, TabOrder, TabStop, Visible,
      Property("Wrapable", &TI_Boolean, &T::Wrapable, &T::SetWrapable).Default(1),
      OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver, OnEndDrag, OnEnter, OnExit, OnMouseDown,
      OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnResize, OnStartDrag,
  });
  // clang-format on
}

// ---------------------------------------------------------------------------
// TToolButton

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 23, 22); }

// toolBar_ cannot point to a bar that is gone, since a bar sets it to null in its buttons when it
// is destroyed.
TToolButton::~TToolButton() {
  if (toolBar_) toolBar_->removeButton(this);
}

// The button leaves the old bar before the base class changes the parent and joins the new one
// after that, so a bar does not lay out a button that belongs elsewhere. With a parent that is no
// tool bar, toolBar_ stays null and the button uses its own size and font.
void TToolButton::SetParent(TWinControl* NewParent) {
  if (NewParent == Parent()) return;
  if (toolBar_) toolBar_->removeButton(this);
  TGraphicControl::SetParent(NewParent);
  if (auto* bar = dynamic_cast<TToolBar*>(NewParent)) bar->addButton(this);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == dropdownMenu_) dropdownMenu_ = nullptr;
}

// The button does not own the menu. The free notification asked for here lets Notification clear
// the pointer when the menu goes, so dropDown finds null and does nothing.
void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (dropdownMenu_) dropdownMenu_->RemoveFreeNotification(this);
  dropdownMenu_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (style_ == Value) return;
  style_ = Value;
  if (toolBar_) toolBar_->LayoutButtons();
  Invalidate();
}

// Going down is what touches the group: groupClicked releases the neighbours by writing their
// down_ directly, so this method is not entered for them. With an unchanged value nothing happens,
// not even a repaint.
void TToolButton::SetDown(bool Value) {
  if (down_ == Value) return;
  down_ = Value;
  if (Value && grouped_ && toolBar_) toolBar_->groupClicked(this);
  Invalidate();
}

void TToolButton::SetImageIndex(int Value) {
  imageIndex_ = Value;
  if (toolBar_) toolBar_->LayoutButtons();
  Invalidate();
}

void TToolButton::ActionChanged() {
  TGraphicControl::ActionChanged();
  if (auto* action = dynamic_cast<TCustomAction*>(Action()); action && action->ImageIndex() != imageIndex_)
    SetImageIndex(action->ImageIndex());
}

void TToolButton::SetWrap(bool Value) {
  wrap_ = Value;
  if (toolBar_) toolBar_->LayoutButtons();
}

void TToolButton::SetIndeterminate(bool Value) {
  indeterminate_ = Value;
  Invalidate();
}

void TToolButton::SetMarked(bool Value) {
  marked_ = Value;
  Invalidate();
}

void TToolButton::TextChanged() {
  TGraphicControl::TextChanged();
  if (toolBar_ && toolBar_->showCaptions_) toolBar_->LayoutButtons();
  Invalidate();
}

int TToolButton::Index() const {
  if (!toolBar_) return -1;
  const auto& buttons = toolBar_->buttons_;
  return int(std::find(buttons.begin(), buttons.end(), this) - buttons.begin());
}

// In the button's own coordinates, and empty for the other styles. A button 35 wide and 22 high
// gives x 23 to 35 over the full height.
TRect TToolButton::DropDownRect() const {
  auto* self = const_cast<TToolButton*>(this);
  if (style_ != tbsDropDown) return {};
  return Rect(self->Width() - arrowWidth, 0, self->Width(), self->Height());
}

// The bar's button width is the least width, and a shown caption can raise it. With a 40 pixel
// caption, 16 pixel images and button width 23, text is 48 and image 24: a list bar gives max(23,
// 72) = 72, another bar max(23, 48) = 48, and a drop-down adds 12. Separators and dividers return
// 8 before any of that.
void TToolButton::GetPreferredSize(int& W, int& H) const {
  auto* self = const_cast<TToolButton*>(this);
  TToolBar* bar = toolBar_;
  H = bar ? bar->buttonHeight_ : self->Height();
  if (isSeparator()) {
    W = separatorWidth;
    return;
  }
  W = bar ? bar->buttonWidth_ : self->Width();
  if (bar && bar->showCaptions_ && !Caption().empty()) {
    TCanvas* c = bar->Canvas();
    c->Font()->Assign(bar->Font());
    int text = c->TextWidth(Caption()) + 8;
    int image = bar->images_ ? bar->images_->Width() + 8 : 0;
    W = std::max(W, bar->list_ ? text + image : std::max(text, image));
    // An image over a caption needs room for both: 16 pixel images and 13 pixel text make 16 + 13
    // + 8 = 37. The fixed sample text gives the same height whatever the caption is.
    if (!bar->list_ && bar->images_) H = std::max(H, bar->images_->Height() + c->TextHeight("Wg") + 8);
  }
  if (style_ == tbsDropDown) W += arrowWidth;
}

void TToolButton::dropDown() {
  if (!dropdownMenu_) return;
  TPoint at = ClientToScreen({0, Height()});
  dropdownMenu_->PopupComponent = this;
  dropdownMenu_->Popup(at.X, at.Y);
}

// A handler run by the base class may free the button, so the token is tested before any member is
// used, and again after OnArrowClick. A press on the arrow leaves pressed_ alone, so the face does
// not look pushed while the menu is open.
void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::weak_ptr<bool> alive = AliveToken();
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (alive.expired() || Button != mbLeft || !IsEnabled() || isSeparator()) return;
  if (style_ == tbsDropDown && DropDownRect().Contains(X, Y)) {
    OnArrowClick(this);
    if (!alive.expired()) dropDown();
    return;
  }
  pressed_ = true;
  Invalidate();
}

// The state is cleared before the base class is called, because a handler run from there may free
// the button and nothing of it is used afterwards. MouseEnter and MouseLeave keep the same order.
void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  pressed_ = false;
  Invalidate();
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::MouseEnter() {
  hot_ = true;
  Invalidate();
  TGraphicControl::MouseEnter();
}

void TToolButton::MouseLeave() {
  hot_ = false;
  Invalidate();
  TGraphicControl::MouseLeave();
}

// A check button toggles (a grouped one that is down stays down unless the
// group allows all up); a button-drop button opens its menu.
void TToolButton::Click() {
  if (isSeparator()) return;
  std::weak_ptr<bool> alive = AliveToken();
  // down_ changes before the base class handles the click, so a click handler reads the new state
  // and finds the rest of the group already released.
  if (isCheck()) {
    if (!down_) SetDown(true);
    else if (!grouped_ || allowAllUp_) SetDown(false);
  }
  TGraphicControl::Click();
  if (!alive.expired() && style_ == tbsButtonDrop) dropDown();
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = Rect(0, 0, Width(), Height());
  if (style_ == tbsDivider) {
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(Width() / 2, 2);
    c->LineTo(Width() / 2, Height() - 2);
    return;
  }
  if (style_ == tbsSeparator) return;
  std::uint32_t state = tstNormal;
  if (!IsEnabled()) state |= tstDisabled;
  if (pressed_) state |= tstPressed;
  if (down_ || marked_) state |= tstChecked;
  if (hot_) state |= tstHot;
  bool flat = toolBar_ && toolBar_->flat_;
  TRect face = style_ == tbsDropDown ? Rect(0, 0, Width() - arrowWidth, Height()) : r;
  // A flat button shows no face at rest; any state flag, such as hot, down or disabled, brings it
  // out. A drop-down paints its face and its arrow part as two elements.
  if (!flat || state != tstNormal) {
    ThemeServices().DrawElement(c, {TThemedPart::ToolButton, state}, face);
    if (style_ == tbsDropDown) ThemeServices().DrawElement(c, {TThemedPart::ToolButton, state}, DropDownRect());
  }
  if (style_ == tbsDropDown || style_ == tbsButtonDrop) {
    // A small arrow pointing down.
    TRect a = style_ == tbsDropDown ? DropDownRect() : Rect(Width() - arrowWidth, 0, Width(), Height());
    int cx = (a.Left + a.Right) / 2, cy = (a.Top + a.Bottom) / 2;
    c->Pen()->SetColor(IsEnabled() ? clBtnText : clGrayText);
    // Three horizontal lines, each starting one pixel further in and ending one earlier: spans of
    // 5, 3 and 1 pixels make the triangle.
    for (int i = 0; i < 3; ++i) {
      c->MoveTo(cx - 2 + i, cy - 1 + i);
      c->LineTo(cx + 3 - i, cy - 1 + i);
    }
    // The arrow of a button-drop lies on its own face, so the face is narrowed after it has been
    // drawn, to keep image and caption clear of the arrow.
    if (style_ == tbsButtonDrop) face.Right -= arrowWidth;
  }
  TCustomImageList* images = nullptr;
  if (toolBar_) {
    images = toolBar_->images_;
    if (!IsEnabled() && toolBar_->disabledImages_) images = toolBar_->disabledImages_;
    else if (hot_ && toolBar_->hotImages_) images = toolBar_->hotImages_;
  }
  bool captions = toolBar_ && toolBar_->showCaptions_ && !Caption().empty();
  bool list = toolBar_ && toolBar_->list_;
  c->Font()->Assign(toolBar_ ? toolBar_->Font() : Font());
  int textHeight = captions ? c->TextHeight(Caption()) : 0;
  int x = face.Left + 4, y = face.Top + 3;
  if (images && imageIndex_ >= 0) {
    // Beside the caption in a list, above it otherwise, centred alone.
    int ix = captions && list ? x : face.Left + (face.Width() - images->Width()) / 2;
    int iy = captions && !list ? y : face.Top + (face.Height() - images->Height()) / 2;
    images->Draw(c, ix, iy, imageIndex_, IsEnabled());
    if (list) x += images->Width() + 4;
    else y += images->Height() + 2;
  }
  if (captions) {
    TRect text = list ? Rect(x, face.Top, face.Right, face.Bottom)
                      : Rect(face.Left, images ? y : (face.Height() - textHeight) / 2, face.Right, face.Bottom);
    // Centres the caption by moving the left edge. A caption wider than the face gives a negative
    // rest, which max turns into 0, so its beginning stays in view.
    if (!list) text.Left += std::max(0, (text.Width() - c->TextWidth(Caption())) / 2);
    ThemeServices().DrawText(c, {TThemedPart::ToolButton, state}, Caption(), text, 0);
  }
}

// ---------------------------------------------------------------------------
// TToolBar

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 150, 26);
  SetAlign(alTop);
  for (TChangeLink* link : {&imagesLink_, &disabledImagesLink_, &hotImagesLink_})
    link->OnChange = [this](TCustomImageList*) { LayoutButtons(); };
}

// Buttons may be destroyed after this point; with toolBar_ null their destructors do not call back
// into a bar that is half gone.
TToolBar::~TToolBar() {
  for (TToolButton* button : buttons_) button->toolBar_ = nullptr;
  buttons_.clear();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == images_) images_ = nullptr;
  if (AComponent == disabledImages_) disabledImages_ = nullptr;
  if (AComponent == hotImages_) hotImages_ = nullptr;
}

TToolButton* TToolBar::Buttons(int Index) const {
  if (Index < 0 || Index >= ButtonCount()) RaiseListIndexError(Index);
  return buttons_[std::size_t(Index)];
}

void TToolBar::addButton(TToolButton* button) {
  button->toolBar_ = this;
  buttons_.push_back(button);
  LayoutButtons();
}

// Also called from the button's destructor: the button is out of the list before the layout runs,
// so the layout does not call into it.
void TToolBar::removeButton(TToolButton* button) {
  std::erase(buttons_, button);
  button->toolBar_ = nullptr;
  LayoutButtons();
}

// Walks left and then right from the button and stops at the first one that is not a grouped check
// button. In A, B, separator, C, D a press on B can release A, but not C or D.
void TToolBar::groupClicked(TToolButton* button) {
  // The group: the grouped check buttons next to it, up to a button of another kind.
  int at = button->Index();
  auto inGroup = [](TToolButton* b) { return b->isCheck() && b->grouped_; };
  for (int step : {-1, 1})
    for (int i = at + step; i >= 0 && i < ButtonCount() && inGroup(buttons_[std::size_t(i)]); i += step)
      if (buttons_[std::size_t(i)]->down_) {
        buttons_[std::size_t(i)]->down_ = false;
        buttons_[std::size_t(i)]->Invalidate();
      }
}

// With a client width of 100, indent 1 and three buttons 40 wide, the first two go to x 1 and 41;
// the third would end at 121, so it starts the next row at x 1, y 22. Hidden buttons take no
// place. During loading nothing is done, as Loaded runs the layout at the end, and layingOut_
// stops a second run set off from within.
void TToolBar::LayoutButtons() {
  if (layingOut_ || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  layingOut_ = true;
  const int right = std::max(ClientWidth(), buttonWidth_ + indent_);
  int x = indent_, y = 0, rowHeight = buttonHeight_, rows = 1;
  for (TToolButton* button : buttons_) {
    if (!button->Visible()) continue;
    int w, h;
    button->GetPreferredSize(w, h);
    // The first button of a row is not wrapped, so one wider than the bar still gets its place and
    // leaves no empty row before it.
    if (x > indent_ && wrapable_ && x + w > right) {
      x = indent_;
      y += rowHeight;
      ++rows;
    }
    button->SetBounds(x, y, w, h);
    rowHeight = std::max(rowHeight, h);
    x += w;
    if (button->wrap_) {
      x = indent_;
      y += rowHeight;
      ++rows;
    }
  }
  rowCount_ = rows;
  layingOut_ = false;
  Invalidate();
}

void TToolBar::Loaded() {
  TCustomControl::Loaded();
  LayoutButtons();
}

void TToolBar::BoundsChanged(bool ClientSizeChanged) {
  TCustomControl::BoundsChanged(ClientSizeChanged);
  if (ClientSizeChanged) LayoutButtons();
}

void TToolBar::FontChanged() {
  TCustomControl::FontChanged();
  LayoutButtons();
}

void TToolBar::SetButtonHeight(int Value) {
  buttonHeight_ = std::max(1, Value);
  LayoutButtons();
}

void TToolBar::SetButtonWidth(int Value) {
  buttonWidth_ = std::max(1, Value);
  LayoutButtons();
}

void TToolBar::SetShowCaptions(bool Value) {
  showCaptions_ = Value;
  LayoutButtons();
}

void TToolBar::SetList(bool Value) {
  list_ = Value;
  LayoutButtons();
}

void TToolBar::SetFlat(bool Value) {
  flat_ = Value;
  Invalidate();
}

void TToolBar::SetWrapable(bool Value) {
  wrapable_ = Value;
  LayoutButtons();
}

void TToolBar::SetIndent(int Value) {
  indent_ = std::max(0, Value);
  LayoutButtons();
}

void TToolBar::SetImages(TCustomImageList* Value) {
  LinkImageList(this, images_, Value, &imagesLink_);
  LayoutButtons();
}

// Button sizes depend on the normal images alone, so a repaint is enough here and in SetHotImages.
void TToolBar::SetDisabledImages(TCustomImageList* Value) {
  LinkImageList(this, disabledImages_, Value, &disabledImagesLink_);
  Invalidate();
}

void TToolBar::SetHotImages(TCustomImageList* Value) {
  LinkImageList(this, hotImages_, Value, &hotImagesLink_);
  Invalidate();
}

void TToolBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  ThemeServices().DrawElement(c, {TThemedPart::ToolBar, IsEnabled() ? tstNormal : tstDisabled},
                              Rect(0, 0, ClientWidth(), ClientHeight()));
  TCustomControl::Paint();
}
