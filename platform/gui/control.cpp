/*
 * Holds what all controls share: bounds, text, colours, fonts, visibility, actions and input
 * events. Most setters return when nothing changes, store the value and call a virtual hook, which
 * redraws or tells the parent. New bounds go from SetBounds, which applies the constraints,
 * through setBoundsNow to BoundsChanged, and then to the controls placed beside this one. A
 * control without a window has no surface of its own, so it invalidates its parent and draws on
 * the parent's device. Event handlers may destroy the control, so several methods test a weak copy
 * of alive_ before they go on.
 */
#include "platform/gui/control.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/drag.h"
#include "platform/gui/form.h"
#include "platform/gui/menus.h"
#include "platform/gui/win_control.h"
#include "platform/rtl/scoped_value.h"

using namespace Published;

VELKO_CLASS_DEFINE(TLCLComponent, TComponent, nullptr)
VELKO_CLASS_DEFINE(TControl, TLCLComponent, nullptr)
VELKO_CLASS_DEFINE(TGraphicControl, TControl, nullptr)

VELKO_PUBLISH(TLCLComponent) {}
VELKO_PUBLISH(TControl) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("Cursor", &TI_TCursor, &TControl::Cursor, &TControl::SetCursor).Default(crDefault),
      Property("Left", &TI_LongInt, &TControl::Left, &TControl::SetLeft),
      Property("Height", &TI_LongInt, &TControl::Height, &TControl::SetHeight),
      Property("Hint", &TI_TTranslateString, &TControl::Hint, &TControl::SetHint),
      Property("Top", &TI_LongInt, &TControl::Top, &TControl::SetTop),
      Property("Width", &TI_LongInt, &TControl::Width, &TControl::SetWidth),
      Field("HelpType", &TI_THelpType, &TControl::HelpType).Default(htContext),
      Field("HelpKeyword", &TI_AnsiString, &TControl::HelpKeyword),
      Field("HelpContext", &TI_THelpContext, &TControl::HelpContext).Default(0),
  });
  // clang-format on
}
VELKO_PUBLISH(TGraphicControl) {}

TControl::TControl(TComponent* AOwner)
    : TLCLComponent(AOwner),
      alive_(std::make_shared<bool>(true)),
      borderSpacing_(new TControlBorderSpacing(this)),
      constraints_(new TSizeConstraints(this)),
      font_(new TFont) {
  // From here on a change reported by the font object itself arrives in fontChanged, not only one
  // made through a setter.
  font_->OnChange = TNotifyEvent::Of<&TControl::fontChanged>(this);
}

// Undoes each link by which another object could still reach this control: the companion it
// follows, its own followers, a running drag, its action and its parent.
TControl::~TControl() {
  *alive_ = false;
  leaveCompanion();
  // The followers stay where they are and merely lose their companion; their pointers would
  // otherwise outlive it.
  for (TControl* f : companionFollowers_) f->companion_ = nullptr;
  TDragging::ControlGone(this);
  if (action_) static_cast<TBasicAction*>(action_)->UnregisterClient(this);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Negative sizes are raised to 0 before the constraints apply, so a width of -5 is constrained
  // as 0.
  AWidth = constraints_->ConstrainWidth(std::max(0, AWidth));
  AHeight = constraints_->ConstrainHeight(std::max(0, AHeight));
  bool changed = ALeft != left_ || ATop != top_ || AWidth != width_ || AHeight != height_;
  // Done even when the bounds turn out unchanged, because the parent's client size may differ from
  // the one recorded before.
  if (!Aligning) {
    // Bounds set from outside are the new reference for the anchors.
    BaseBounds = Bounds(ALeft, ATop, AWidth, AHeight);
    // The anchors need both halves of the reference, the bounds and the parent size they were set
    // for. Without a parent the size is recorded as 0 by 0.
    BaseParentClientSize = parent_ ? TPoint{parent_->ClientWidth(), parent_->ClientHeight()} : TPoint{};
    BaseBoundsValid = true;
  }
  if (!changed) return;
  setBoundsNow(ALeft, ATop, AWidth, AHeight);
  // Left out while Aligning, so that placing a control during a layout does not set off another
  // layout.
  if (parent_ && !Aligning) parent_->ChildChanged(this);
}

void TControl::setBoundsNow(int ALeft, int ATop, int AWidth, int AHeight) {
  bool sizeChanged = AWidth != width_ || AHeight != height_;
  // Invalidates while the old bounds still hold; BoundsChanged does it again for the new ones.
  // Controls with a window of their own are left out.
  if (parent_ && !dynamic_cast<TWinControl*>(this) && IsVisible()) parent_->Invalidate();
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
  BoundsChanged(sizeChanged);
  // Puts a control that follows a companion back beside it, even if it was just moved by hand.
  // Those that follow this control come after, when its position is settled.
  placeBesideCompanion();
  placeCompanionFollowers();
}

void TControl::BoundsChanged(bool ClientSizeChanged) {
  if (parent_ && !dynamic_cast<TWinControl*>(this) && IsVisible()) parent_->Invalidate();
  // No events while loading or destroying, when handlers would meet a half-built control.
  if (IsLoading() || IsDestroying()) return;
  std::weak_ptr<bool> alive = alive_;
  if (ClientSizeChanged) Resize();
  // The OnResize handler may have destroyed the control, so the token is tested before another
  // member is used.
  if (!alive.expired()) OnChangeBounds(this);
}

void TControl::Resize() { OnResize(this); }

TRect TControl::ClientRect() { return Rect(0, 0, width_, height_); }

TPoint TControl::ClientOrigin() { return {0, 0}; }

void TControl::SetClientWidth(int v) {
  // While a windowed control loads, the wanted client size is only noted, instead of being turned
  // into a width now.
  if (auto* w = dynamic_cast<TWinControl*>(this); w && IsLoading()) {
    w->loadedClientSize_.X = v;
    w->hasLoadedClientSize_ = true;
    return;
  }
  // Adds whatever the frame takes: with a width of 200 and a client width of 190, asking for 300
  // sets 310.
  SetWidth(v + (width_ - ClientWidth()));
}

void TControl::SetClientHeight(int v) {
  if (auto* w = dynamic_cast<TWinControl*>(this); w && IsLoading()) {
    w->loadedClientSize_.Y = v;
    w->hasLoadedClientSize_ = true;
    return;
  }
  SetHeight(v + (height_ - ClientHeight()));
}

TPoint TControl::ClientToParent(TPoint P) {
  TPoint o = ClientOrigin();
  return {P.X + left_ + o.X, P.Y + top_ + o.Y};
}

TPoint TControl::ClientToScreen(TPoint P) {
  TControl* c = this;
  // Windowed controls ask their native window; the others go through the parent.
  while (c) {
    // The first control on the way up that has a native window converts the rest. P has by then
    // been moved into that control's client coordinates.
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated()) return w->handle_->ClientToScreen(P);
    // A topmost control without a window ends the climb, so the result is relative to whatever its
    // own position is measured from.
    if (!c->parent_) return c->ClientToParent(P);
    P = c->ClientToParent(P);
    c = c->parent_;
  }
  return P;
}

// The two systems differ only by a shift, so finding the client corner on the screen is enough.
// With the corner at (100, 50), the point (130, 70) becomes (30, 20).
TPoint TControl::ScreenToClient(TPoint P) {
  TPoint origin = ClientToScreen({0, 0});
  return {P.X - origin.X, P.Y - origin.Y};
}

void TControl::SetAlign(TAlign v) {
  if (align_ == v) return;
  align_ = v;
  if (parent_) parent_->ChildChanged(this);
}

void TControl::SetAnchors(TAnchors v) {
  if (anchors_ == v) return;
  anchors_ = v;
  if (parent_) parent_->ChildChanged(this);
}

void TControl::SetAutoSize(bool v) {
  if (autoSize_ == v) return;
  autoSize_ = v;
  if (v) AdjustSize();
}

// With no content to measure, the base prefers the size it has, which makes AdjustSize keep it.
// Derived controls override this.
void TControl::CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) {
  PreferredWidth = width_;
  PreferredHeight = height_;
}

void TControl::AdjustSize() {
  if (!autoSize_ || IsLoading() || IsDestroying()) return;
  int w = width_, h = height_;
  CalculatePreferredSize(w, h);
  // An aligned control keeps the size its alignment gives it across.
  if (align_ == alTop || align_ == alBottom || align_ == alClient) w = width_;
  // With alTop only the height follows the content, with alLeft only the width, and with alClient
  // neither.
  if (align_ == alLeft || align_ == alRight || align_ == alClient) h = height_;
  SetBounds(left_, top_, w, h);
}

void TControl::SizingChanged() {
  if (IsDestroying()) return;
  // Sets the same bounds again just to run them through the constraints. If they still fit,
  // SetBounds returns early without telling the parent, so the next line does.
  SetBounds(left_, top_, width_, height_);
  if (parent_) parent_->ChildChanged(this);
}

void TControl::SetParent(TWinControl* NewParent) {
  if (NewParent == parent_) return;
  // Climbs from the new parent to the top. Meeting this control would mean a ring of parents, and
  // loops such as the one in IsVisible would never end.
  for (TWinControl* p = NewParent; p; p = p->parent_)
    if (p == this) throw EInvalidOperation("A control cannot have itself or a child as parent");
  docked_ = false;
  // Leaves the old parent before joining the new one, so the control is not in two child lists at
  // once.
  if (parent_) parent_->RemoveControl(this);
  if (NewParent) NewParent->InsertControl(this);
  // Companions count only among siblings, so a new parent can bring a placement into force in
  // either direction.
  placeBesideCompanion();
  placeCompanionFollowers();
}

// A form without a parent returns itself; a tree whose top is not a form gives null.
TCustomForm* TControl::ParentForm() const {
  TControl* c = const_cast<TControl*>(this);
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TCustomForm*>(c);
}

void TControl::SetText(const std::string& v) {
  if (text_ == v) return;
  text_ = v;
  TextChanged();
}

void TControl::TextChanged() {
  // Text can change the preferred size, so AdjustSize follows for both sorts; only controls
  // without a window are redrawn from here.
  if (!dynamic_cast<TWinControl*>(this)) Invalidate();
  AdjustSize();
}

void TControl::SetColor(TColor v) {
  // Setting the colour it already shows still matters while the colour comes from the parent, as
  // it makes the colour the control's own.
  if (color_ == v && !parentColor_) return;
  color_ = v;
  parentColor_ = false;
  ColorChanged();
}

void TControl::SetParentColor(bool v) {
  if (parentColor_ == v) return;
  parentColor_ = v;
  if (v) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!parentColor_ || !parent_) return;
  color_ = parent_->Color();
  ColorChanged();
}

// Climbs as long as the controls take their parent's colour. clDefault is replaced by DefaultColor
// at the control where the climb stops.
TColor TControl::BackgroundColor() const {
  if (parentColor_ && parent_) return parent_->BackgroundColor();
  return color_ == clDefault ? DefaultColor() : color_;
}

void TControl::ColorChanged() { Invalidate(); }

void TControl::fontChanged(TObject*) {
  // A change made by anyone but ParentFontChanged gives the control its own font.
  if (!settingParentFont_) parentFont_ = false;
  FontChanged();
}

void TControl::FontChanged() {
  Invalidate();
  AdjustSize();
}

void TControl::SetParentFont(bool v) {
  if (parentFont_ == v) return;
  parentFont_ = v;
  if (v) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  // Assign reports a change through fontChanged, which would switch parentFont_ off again without
  // this flag.
  settingParentFont_ = true;
  font_->Assign(parent_->Font());
  settingParentFont_ = false;
}

void TControl::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  VisibleChanged();
  if (v) placeBesideCompanion();
}

void TControl::SetBiDiMode(TBiDiMode v) {
  if (BiDiMode == v) return;
  BiDiMode = v;
  BiDiModeChanged();
}

void TControl::AnchorToCompanion(TAnchorKind Side, int Space, TControl* Sibling, bool /*FreeCompositeSide*/) {
  if (Sibling == this) throw EInvalidOperation("A control cannot be its own companion");
  // Leaves the old companion first, so the control stands in at most one list of followers. A null
  // Sibling ends here with no companion at all.
  leaveCompanion();
  companion_ = Sibling;
  companionSide_ = Side;
  companionSpace_ = Space;
  if (Sibling) Sibling->companionFollowers_.push_back(this);
  placeBesideCompanion();
}

void TControl::leaveCompanion() {
  if (!companion_) return;
  auto& followers = companion_->companionFollowers_;
  followers.erase(std::remove(followers.begin(), followers.end(), this), followers.end());
  companion_ = nullptr;
}

void TControl::placeBesideCompanion() {
  const TControl* c = companion_;
  // Siblings only: controls of different parents have no common coordinates.
  if (!c || placingBesideCompanion_ || !parent_ || c->parent_ != parent_ || IsDestroying()) return;
  placingBesideCompanion_ = true;
  TRect r = BoundsRect();
  // The side names this control's own edge, so akTop puts it below the companion. With a companion
  // at left 10, top 20, 100 wide and 30 high, and a space of 5, akTop gives left 10, top 55 and
  // width 100, while akLeft gives left 115, top 20 and height 30.
  switch (companionSide_) {
    case akBottom: r = Bounds(c->left_, c->top_ - companionSpace_ - height_, c->width_, height_); break;
    case akTop: r = Bounds(c->left_, c->top_ + c->height_ + companionSpace_, c->width_, height_); break;
    case akRight: r = Bounds(c->left_ - companionSpace_ - width_, c->top_, width_, c->height_); break;
    case akLeft: r = Bounds(c->left_ + c->width_ + companionSpace_, c->top_, width_, c->height_); break;
  }
  // Clears the flag also when setting the bounds throws; otherwise the control would never be
  // placed again.
  TScopeExit restorePlacingBesideCompanion([&] { placingBesideCompanion_ = false; });
  SetBoundsRect(r);
}

void TControl::placeCompanionFollowers() {
  // A follower may drop its companion while it is placed, so walk a copy.
  const std::vector<TControl*> followers = companionFollowers_;
  for (TControl* f : followers) f->placeBesideCompanion();
}

void TControl::VisibleChanged() {
  if (parent_) {
    // Goes to the parent directly, because the control's own Invalidate does nothing once it is
    // hidden and its old picture would stay.
    parent_->Invalidate();
    parent_->ChildChanged(this);
  }
}

// True only if the control and all its ancestors are visible; IsEnabled works the same way.
bool TControl::IsVisible() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  EnabledChanged();
}

void TControl::EnabledChanged() { Invalidate(); }

bool TControl::IsEnabled() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void TControl::SetHint(const std::string& v) {
  if (hint_ == v) return;
  hint_ = v;
  HintChanged();
}

void TControl::SetShowHint(bool v) {
  if (showHint_ == v && !parentShowHint_) return;
  showHint_ = v;
  parentShowHint_ = false;
  HintChanged();
}

void TControl::SetParentShowHint(bool v) {
  if (parentShowHint_ == v) return;
  parentShowHint_ = v;
  // Takes the parent's value at once. Switching the link off keeps the last value taken.
  if (v && parent_) showHint_ = parent_->ShowHint();
  HintChanged();
}

void TControl::HintChanged() {}

void TControl::SetCursor(TCursor v) {
  if (cursor_ == v) return;
  cursor_ = v;
  CursorChanged();
}

void TControl::CursorChanged() {}

void TControl::SetName(const std::string& NewName) {
  auto loading = [](const TComponent* c) { return c && c->ComponentState().Contains(csLoading); };
  // Worked out before the rename, while Name still returns the old name. At design time "Button1"
  // captioned "Button1" takes the new name as its caption, but one captioned "Save" keeps it.
  const bool follow = CaptionFollowsName() && ComponentState().Contains(csDesigning) && !loading(this) &&
                      !loading(Owner()) && GetText() == Name();
  TLCLComponent::SetName(NewName);
  if (follow) SetText(NewName);
}

void TControl::SetTempCursor(TCursor v) {
  if (parent_) parent_->SetTempCursor(v);
}

void TControl::SetPopupMenu(TPopupMenu* v) {
  if (popupMenu_ == v) return;
  // The notification is what lets Notification clear popupMenu_ when the menu is destroyed, so it
  // moves from the old menu to the new one.
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = v;
  if (v) v->FreeNotification(this);
}

void TControl::SetAction(TBasicAction* v) {
  // Taking the action away copies nothing, so caption, hint and state stay as the action left
  // them.
  if (LinkAction(this, action_, v) && v) ActionChanged();
}

// The control shows what its action shows.
void TControl::ActionChanged() {
  auto* a = dynamic_cast<TCustomAction*>(action_);
  if (!a) return;
  SetCaption(a->Caption());
  SetEnabled(a->Enabled());
  SetHint(a->Hint());
  SetVisible(a->Visible());
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TLCLComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == popupMenu_) popupMenu_ = nullptr;
  if (AComponent == action_) action_ = nullptr;
}

void TControl::Loaded() {
  // The base goes first, because AdjustSize does nothing while the control still counts as
  // loading. Parent font and colour are taken again here, now that the parent's own values have
  // been read.
  TLCLComponent::Loaded();
  if (parentFont_) ParentFontChanged();
  if (parentColor_) ParentColorChanged();
  AdjustSize();
}

void TControl::Invalidate() {
  if (parent_ && IsVisible()) parent_->Invalidate();
}

void TControl::Repaint() {
  Invalidate();
  if (parent_) parent_->Update();
}

void TControl::BringToFront() {
  // The last index is the front and index 0 the back.
  if (parent_) parent_->SetControlIndex(this, parent_->ControlCount() - 1);
}

void TControl::SendToBack() {
  if (parent_) parent_->SetControlIndex(this, 0);
}

void TControl::Click() {
  if (action_ && !ComponentState().Contains(csDesigning)) {
    auto* a = dynamic_cast<TBasicAction*>(action_);
    // The action runs when there is no click handler, or when the handler is the action's own,
    // which would otherwise be bypassed or run twice. A different handler takes precedence and the
    // action is not executed.
    if (!OnClick.Assigned() || OnClick.Method == a->OnExecute.Method) {
      a->Execute();
      return;
    }
  }
  OnClick(this);
}

void TControl::DblClick() { OnDblClick(this); }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The second press of a double click does not start a drag.
  if (DragMode == dmAutomatic && Button == mbLeft && !Shift.Contains(ssDouble)) BeginDrag(false);
  OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { OnMouseUp(this, Button, Shift, X, Y); }

void TControl::MouseMove(TShiftState Shift, int X, int Y) { OnMouseMove(this, Shift, X, Y); }

// "Save|Save the file" gives "Save" here and "Save the file" from GetLongHint. A hint without a
// bar serves whole as both.
std::string GetShortHint(const std::string& Hint) { return Hint.substr(0, Hint.find('|')); }

std::string GetLongHint(const std::string& Hint) {
  std::size_t bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(bar + 1);
}

void TControl::MouseEnter() {
  std::weak_ptr<bool> alive = AliveToken();
  if (Application) Application->SetHint(GetLongHint(Hint()));
  // Changing the application's hint can run other code that destroys this control.
  if (!alive.expired()) OnMouseEnter(this);
}

void TControl::MouseLeave() { OnMouseLeave(this); }

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  // The up and down events are a second chance, tried only when OnMouseWheel left the turn
  // unhandled.
  if (!handled) {
    if (WheelDelta < 0) OnMouseWheelDown(this, Shift, MousePos, handled);
    else OnMouseWheelUp(this, Shift, MousePos, handled);
  }
  return handled;
}

bool TControl::DoContextPopup(TPoint MousePos) {
  bool handled = false;
  OnContextPopup(this, MousePos, handled);
  if (handled) return true;
  if (popupMenu_ && popupMenu_->AutoPopup) {
    // The handler gets the point in client coordinates, but the menu opens at a screen position.
    TPoint p = ClientToScreen(MousePos);
    popupMenu_->PopupComponent = this;
    popupMenu_->Popup(p.X, p.Y);
    return true;
  }
  return false;
}

void TControl::SetParentComponent(TComponent* Value) {
  // A parent that is not a windowed control is ignored, since only those hold children.
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

VELKO_CLASS_DEFINE(TControlCanvas, TCanvas, nullptr)
VELKO_PUBLISH(TControlCanvas) {}

void TControlCanvas::CreateHandle() {
  // Without a parent there is no surface, and the canvas is left without a device.
  if (TCanvasDevice* d = Control->OffscreenDevice()) SetDevice(d);
}

// A control without a window draws on its parent's, over its own bounds.
TCanvasDevice* TControl::OffscreenDevice() {
  return parent_ && !IsDestroying() ? parent_->Handle()->OffscreenDevice(BoundsRect()) : nullptr;
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), canvas_(new TControlCanvas(this)) {}

TGraphicControl::~TGraphicControl() = default;

// Outside a paint the canvas draws on the parent's surface over the old bounds;
// the next drawing finds the new ones.
void TGraphicControl::BoundsChanged(bool ClientSizeChanged) {
  // During the parent's paint the device in use is kept, so that the drawing under way is not cut
  // off.
  if (!Parent() || !Parent()->Painting()) canvas_->SetDevice(nullptr);
  TControl::BoundsChanged(ClientSizeChanged);
}
