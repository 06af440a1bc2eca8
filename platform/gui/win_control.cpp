/*
 * Runs a control that owns a native window and a list of child controls. Windows are made lazily
 * from the parent down, and property changes reach the native window only while one exists,
 * because a new window is given the whole state at once. Layout requests meet in ReAlign, which
 * runs the alignment engine or leaves a pending mark when layout is locked, loading or already
 * running. Native events come in through the Widget methods, which offer most mouse and key input
 * to a form designer first and then route it to graphic children, the control itself or its form.
 * Event handlers may free controls, so many paths hold an alive token and test it before touching
 * members again.
 */
#include "platform/gui/win_control.h"

#include <algorithm>

#include "platform/classes/name_compare.h"
#include "platform/classes/publish.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_align.h"
#include "platform/gui/designer_slot.h"
#include "platform/gui/drag.h"
#include "platform/gui/form.h"
#include "platform/gui/hidden_child_windows.h"
#include "platform/gui/list_index_error.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TWinControl, TControl, nullptr)
VELKO_CLASS_DEFINE(TCustomControl, TWinControl, nullptr)
VELKO_PUBLISH(TWinControl) {}
VELKO_PUBLISH(TCustomControl) {}

namespace {
// Whether Child's native window waits until Child is shown.
bool windowWaits(const TWinControl* Parent, const TWinControl* Child) {
  // Both conditions are needed: a visible child gets its window at once, and a hidden one waits
  // only under a parent that defers. VisibleChanged makes the delayed window later.
  return !Child->Visible() && DefersHiddenChildWindows(Parent);
}
}  // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), childSizing_(new TControlChildSizing(this)) {}

TWinControl::~TWinControl() {
  // Children this control does not own live on without a parent.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
  // Within a destructor this virtual call runs TWinControl's own DestroyHandle, so an override in
  // a descendant takes no part here.
  DestroyHandle();
  ForgetHiddenChildWindows(this);
}

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) RaiseListIndexError(Index);
  return controls_[std::size_t(Index)];
}

// Searches depth first: a child's own name is tested, then its whole subtree, before the next
// sibling. With duplicate names the first match in that order wins, and this control's own name is
// not tested.
TControl* TWinControl::FindChildControl(const std::string& ControlName) const {
  for (TControl* c : controls_) {
    if (SameName(c->Name(), ControlName)) return c;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TControl* found = w->FindChildControl(ControlName)) return found;
  }
  return nullptr;
}

// Climbs from Control towards the root, so a control contains itself and a null Control gives
// false.
bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

// Links the child first, then lets it take over what it inherits, records its anchor base and asks
// for layout. The list is not searched for AControl beforehand, so it must have left its former
// parent by now.
void TWinControl::InsertControl(TControl* AControl) {
  controls_.push_back(AControl);
  AControl->parent_ = this;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // A new windowed child goes last in tab order: beside two other windowed siblings it gets 2.
    // While either side is loading the stored value is kept, since the loaded text decides the
    // order.
    if (!IsLoading() && !w->IsLoading()) {
      int windowed = 0;
      for (TControl* c : controls_)
        if (c != AControl && dynamic_cast<TWinControl*>(c)) ++windowed;
      w->tabOrder_ = windowed;
    }
    // A child joins the screen at once only if this control already has a window; otherwise
    // createHandle makes the child's window along with this one.
    if (handle_ && !windowWaits(this, w)) w->createHandle();
  }
  AControl->ParentFontChanged();
  AControl->ParentColorChanged();
  if (AControl->ParentShowHint()) AControl->showHint_ = ShowHint();
  // The anchors of a control placed in a new parent refer to that parent's size.
  if (!AControl->Aligning) {
    // These three fields form one snapshot of the child's bounds and the client size they belong
    // to. It is skipped while the child is being aligned, so the engine's own moves do not become
    // the new anchor reference.
    AControl->BaseBounds = AControl->BoundsRect();
    AControl->BaseParentClientSize = {ClientWidth(), ClientHeight()};
    AControl->BaseBoundsValid = true;
  }
  Invalidate();
  ChildChanged(AControl);
}

// Unlinks the child before its window goes and before the form is told, so code run from those
// calls no longer finds it here. An unknown control is ignored.
void TWinControl::RemoveControl(TControl* AControl) {
  auto it = std::find(controls_.begin(), controls_.end(), AControl);
  if (it == controls_.end()) return;
  controls_.erase(it);
  AControl->parent_ = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) w->DestroyHandle();
  // Capture and hover are plain pointers; left in place, the next mouse event would be sent to a
  // control that is no longer a child.
  if (mouseCapture_ == AControl) mouseCapture_ = nullptr;
  if (mouseHover_ == AControl) mouseHover_ = nullptr;
  if (IsDestroying()) {
    // Children go with their parent silently, but a focused one must not stay
    // the form's active control.
    if (TCustomForm* f = ParentForm(); f && f->ActiveControl() == AControl) f->ControlRemoved(AControl);
    return;
  }
  if (TCustomForm* f = ParentForm()) f->ControlRemoved(AControl);
  Invalidate();
  ReAlign();
}

void TWinControl::SetControlIndex(TControl* AControl, int NewIndex) {
  auto it = std::find(controls_.begin(), controls_.end(), AControl);
  if (it == controls_.end()) return;
  controls_.erase(it);
  // The range is taken after the removal, so the last valid index is the old count minus one: with
  // three children, 5 becomes 2 and -1 becomes 0.
  NewIndex = std::clamp(NewIndex, 0, int(controls_.size()));
  controls_.insert(controls_.begin() + NewIndex, AControl);
  if (auto* w = dynamic_cast<TWinControl*>(AControl); w && w->handle_) {
    // Restack every windowed sibling from the bottom up.
    for (TControl* c : controls_)
      if (auto* cw = dynamic_cast<TWinControl*>(c); cw && cw->handle_) cw->handle_->SetZOrder(true);
  }
  Invalidate();
}

void TWinControl::NotifyButtonPressed(int GroupIndex, TControl* Sender) {
  // A child's reaction may free siblings: walk a copy and skip the ones gone.
  const std::vector<TControl*> children = controls_;
  for (TControl* c : children)
    if (c != Sender && std::find(controls_.begin(), controls_.end(), c) != controls_.end())
      c->ButtonPressed(GroupIndex, Sender);
}

int TWinControl::GetControlIndex(const TControl* AControl) const {
  auto it = std::find(controls_.begin(), controls_.end(), AControl);
  return it == controls_.end() ? -1 : int(it - controls_.begin());
}

TWidgetHandle* TWinControl::Handle() {
  if (!handle_) createHandle();
  return handle_;
}

// Makes the window top down: parent first, then this one, then the children that do not wait.
// handle_ is set before the children are visited, so their request for the parent's window returns
// at once instead of recursing.
void TWinControl::createHandle() {
  if (handle_) return;
  if (parent_) parent_->HandleNeeded();
  if (handle_) return;  // the parent made the children's windows as well
  handle_ = CreateWidget();
  InitializeWidget();
  // Visibility comes last so that the window is shown with its bounds, font and colour already
  // set.
  handle_->SetVisible(Visible());
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && !windowWaits(this, w)) w->createHandle();
  // A window made after its siblings' lies on top of them: the siblings after
  // it in the list go back over it.
  if (parent_ && DefersHiddenChildWindows(parent_)) {
    const std::vector<TControl*>& siblings = parent_->controls_;
    // Starts at this control and walks to the end of the list, raising the later siblings in
    // order. Earlier siblings are left alone, since the new window already lies over them.
    for (auto it = std::find(siblings.begin(), siblings.end(), this); it != siblings.end(); ++it)
      if (auto* w = dynamic_cast<TWinControl*>(*it); w && w != this && w->handle_) w->handle_->SetZOrder(true);
  }
}

TWidgetHandle* TWinControl::CreateWidget() { return WidgetSet().CreateCustom(this); }

TWidgetHandle* TWinControl::ParentHandle() { return parent_ ? parent_->Handle() : nullptr; }

void TWinControl::InitializeWidget() {
  handle_->SetParent(ParentHandle());
  handle_->SetBounds(WidgetBounds());
  handle_->SetClientRect(ClientArea());
  handle_->SetFont(*Font());
  // clDefault is handed on unresolved only when the control itself has that colour and does not
  // follow its parent; in other cases the window gets the resolved background.
  handle_->SetColor(Color() == clDefault && !ParentColor() ? clDefault : BackgroundColor());
  handle_->SetEnabled(Enabled());
  handle_->SetCursor(Cursor());
  handle_->SetHint(ShowHint() ? GetShortHint(Hint()) : "");
  handle_->SetTabStop(tabStop_);
  handle_->SetText(GetText());
}

// Releases the children's windows before this one, and visits them even when this control has no
// window itself.
void TWinControl::DestroyHandle() {
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  if (!handle_) return;
  TWidgetHandle* h = handle_;
  // The member is cleared before Release, so anything called back during the release sees a
  // control without a window.
  handle_ = nullptr;
  h->Release();
}

TRect TWinControl::WidgetBounds() { return BoundsRect(); }

TRect TWinControl::ClientArea() { return Rect(0, 0, Width(), Height()); }

TRect TWinControl::AdjustClientRect(TRect R) {
  int bw = borderWidth_;
  // The max calls keep the rectangle from turning inside out: for a width of 10 and a border of 6,
  // left becomes 6 and right stays at 6 rather than 4.
  return Rect(R.Left + bw, R.Top + bw, std::max(R.Left + bw, R.Right - bw), std::max(R.Top + bw, R.Bottom - bw));
}

// The same size as ClientArea but moved to the origin; ClientOrigin gives the offset that was
// dropped.
TRect TWinControl::ClientRect() {
  TRect a = ClientArea();
  return Rect(0, 0, a.Width(), a.Height());
}

TPoint TWinControl::ClientOrigin() {
  TRect a = ClientArea();
  return {a.Left, a.Top};
}

void TWinControl::ClientAreaChanged() {
  if (handle_) handle_->SetClientRect(ClientArea());
  ReAlign();
}

void TWinControl::SetBorderWidth(int v) {
  if (borderWidth_ == v) return;
  borderWidth_ = std::max(0, v);
  ClientAreaChanged();
}

// Throws EInvalidOperation when CanFocus refuses. Inside a form the change goes through
// SetActiveControl so that the form knows its active control; a form itself, or a control without
// one, focuses its native window directly.
void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (TCustomForm* f = ParentForm(); f && f != this) f->SetActiveControl(this);
  else Handle()->SetFocus();
}

bool TWinControl::Focused() { return handle_ && handle_->Focused(); }

bool TWinControl::CanFocus() const {
  TCustomForm* f = ParentForm();
  return IsVisible() && IsEnabled() && (!f || f->Visible());
}

// Takes this control out of its windowed siblings, puts it back at position v and renumbers them
// all from 0. With A, B, C at 0, 1, 2, moving C to 0 gives C 0, A 1, B 2. While loading, or
// without a parent, the number is only stored.
void TWinControl::SetTabOrder(int v) {
  if (IsLoading() || !parent_) {
    tabOrder_ = v;
    return;
  }
  std::vector<TWinControl*> siblings;
  for (TControl* c : parent_->controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w != this) siblings.push_back(w);
  std::stable_sort(siblings.begin(), siblings.end(),
                   [](TWinControl* a, TWinControl* b) { return a->tabOrder_ < b->tabOrder_; });
  v = std::clamp(v, 0, int(siblings.size()));
  siblings.insert(siblings.begin() + v, this);
  for (std::size_t i = 0; i < siblings.size(); ++i) siblings[i]->tabOrder_ = int(i);
}

void TWinControl::SetTabStop(bool v) {
  if (tabStop_ == v) return;
  tabStop_ = v;
  if (handle_) handle_->SetTabStop(v);
}

// Appends to List without clearing it. Children are sorted by tab order, equal numbers keep their
// list order, and each child is followed directly by its own descendants.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  std::vector<TWinControl*> children;
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) children.push_back(w);
  std::stable_sort(children.begin(), children.end(),
                   [](TWinControl* a, TWinControl* b) { return a->tabOrder_ < b->tabOrder_; });
  for (TWinControl* w : children) {
    List.push_back(w);
    w->GetTabOrderList(List);
  }
}

// Steps through the flattened tab list and wraps round at the ends, returning the first control
// that passes the tests, or nullptr. CheckTabStop skips controls without a tab stop; CheckParent
// skips those that are not direct children.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = int(list.size());
  int start = int(std::find(list.begin(), list.end(), CurControl) - list.begin());
  // An unknown or null CurControl starts just outside the list. With three entries, forward starts
  // at 2 so the first step gives (2 + 1) % 3 = 0; backward starts at 0 and gives (0 - 1 + 3) % 3 =
  // 2.
  if (start >= n) start = GoForward ? n - 1 : 0;
  for (int step = 1; step <= n; ++step) {
    int i = GoForward ? (start + step) % n : (start - step + n) % n;
    TWinControl* c = list[std::size_t(i)];
    if (c == CurControl) break;
    if (CheckTabStop && !c->tabStop_) continue;
    if (CheckParent && c->parent_ != this) continue;
    if (c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, false)) next->SetFocus();
}

void TWinControl::DisableAlign() { ++alignLock_; }

void TWinControl::EnableAlign() {
  // Locks nest: two DisableAlign calls need two EnableAlign calls, and a surplus one does nothing.
  // Layout runs at the end only if it was asked for in the meantime.
  if (alignLock_ > 0 && --alignLock_ == 0 && alignPending_) ReAlign();
}

void TWinControl::ReAlign() {
  // A request that cannot run now is remembered, not lost: EnableAlign, Loaded or the loop in
  // alignNow picks it up. The inAlign_ test also stops layout from re-entering itself when a
  // child's resize calls back here.
  if (alignLock_ > 0 || IsLoading() || IsDestroying() || inAlign_) {
    alignPending_ = true;
    return;
  }
  alignNow();
}

void TWinControl::alignNow() {
  inAlign_ = true;
  // Aligning may change sizes that ask for another pass; a few settle anything.
  for (int pass = 0; pass < 4; ++pass) {
    // Cleared before the pass, so a mark found afterwards was made by the pass itself and calls
    // for another one. After the fourth pass a remaining request is dropped, which bounds layouts
    // that never settle.
    alignPending_ = false;
    TControlAlign::AlignChildren(this);
    if (!alignPending_) break;
  }
  alignPending_ = false;
  inAlign_ = false;
  ControlsAligned();
}

void TWinControl::ChildChanged(TControl*) {
  ReAlign();
  if (AutoSize()) AdjustSize();
}

// Finds the far right and bottom edges of the visible children, then adds spacing, frame and
// border. For an edge at 100, no spacing, width 200, client width 196 and border 3, the width is
// 100 + 4 + 3 = 107. Without children the base class decides.
void TWinControl::CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) {
  if (controls_.empty()) return TControl::CalculatePreferredSize(PreferredWidth, PreferredHeight);
  int right = 0, bottom = 0;
  for (TControl* c : controls_) {
    if (!c->Visible()) continue;
    right = std::max(right, c->Left() + c->Width() + c->BorderSpacing()->RightTotal());
    bottom = std::max(bottom, c->Top() + c->Height() + c->BorderSpacing()->BottomTotal());
  }
  TRect area = ClientArea();
  TRect inner = AdjustClientRect(ClientRect());
  PreferredWidth = right + ChildSizing()->LeftRightSpacing() + (Width() - area.Width()) + (area.Width() - inner.Right);
  PreferredHeight =
      bottom + ChildSizing()->TopBottomSpacing() + (Height() - area.Height()) + (area.Height() - inner.Bottom);
}

void TWinControl::Invalidate() {
  if (handle_) handle_->Invalidate();
}

void TWinControl::Repaint() {
  Invalidate();
  // A form is only marked for painting; a window inside one paints at once.
  if (Parent()) Update();
}

void TWinControl::Update() {
  if (handle_) handle_->Repaint();
}

TCanvasDevice* TWinControl::OffscreenDevice() {
  // Handle() would make a new window for a control that is going away.
  if (IsDestroying()) return nullptr;
  TRect client = ClientArea();
  return Handle()->OffscreenDevice(Rect(0, 0, client.Width(), client.Height()));
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TControl* c : controls_)
    if (c->Owner() == Root) Proc(c);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  if (hasLoadedClientSize_) {
    // The children were placed for the client size the text was written with.
    TPoint size = loadedClientSize_;
    // A zero part of the loaded size counts as not given and is replaced by the current client
    // size, separately for width and height.
    if (size.X == 0) size.X = ClientWidth();
    if (size.Y == 0) size.Y = ClientHeight();
    for (TControl* c : controls_) c->BaseParentClientSize = size;
    hasLoadedClientSize_ = false;
  }
  if (handle_) {
    // A window made during loading was set up from unfinished properties, so the whole state is
    // sent again. ReAlign follows to carry out layout held back while loading.
    InitializeWidget();
    handle_->SetVisible(Visible());
  }
  ReAlign();
}

void TWinControl::BoundsChanged(bool ClientSizeChanged) {
  if (handle_) {
    handle_->SetBounds(WidgetBounds());
    if (ClientSizeChanged) handle_->SetClientRect(ClientArea());
  }
  if (ClientSizeChanged) ReAlign();
  TControl::BoundsChanged(ClientSizeChanged);
}

void TWinControl::TextChanged() {
  if (handle_) handle_->SetText(GetText());
  // A control that paints itself may show its text (a panel's caption): no
  // native window draws it, so it is painted again.
  if (dynamic_cast<TCustomControl*>(this)) Invalidate();
  TControl::TextChanged();
}

void TWinControl::ColorChanged() {
  if (handle_) handle_->SetColor(BackgroundColor());
  for (TControl* c : controls_) c->ParentColorChanged();
  TControl::ColorChanged();
}

void TWinControl::FontChanged() {
  if (handle_) handle_->SetFont(*Font());
  for (TControl* c : controls_) c->ParentFontChanged();
  TControl::FontChanged();
}

void TWinControl::ParentFontChanged() { TControl::ParentFontChanged(); }

void TWinControl::ParentColorChanged() { TControl::ParentColorChanged(); }

void TWinControl::VisibleChanged() {
  // This is where a window held back for a hidden child is finally made, provided the parent
  // already has its own.
  if (handle_) handle_->SetVisible(Visible());
  else if (Visible() && parent_ && parent_->HandleAllocated()) createHandle();
  TControl::VisibleChanged();
}

void TWinControl::EnabledChanged() {
  if (handle_) handle_->SetEnabled(Enabled());
  TControl::EnabledChanged();
}

void TWinControl::CursorChanged() {
  if (handle_) handle_->SetCursor(Cursor());
}

void TWinControl::SetTempCursor(TCursor v) {
  if (handle_) handle_->SetCursor(v);
}

void TWinControl::HintChanged() {
  if (handle_) handle_->SetHint(ShowHint() ? GetShortHint(Hint()) : "");
  // Only children that follow the parent and still differ are updated. Their own HintChanged
  // carries the value further down, and subtrees that already agree are left out.
  for (TControl* c : controls_)
    if (c->ParentShowHint() && c->ShowHint() != ShowHint()) {
      c->showHint_ = ShowHint();
      c->HintChanged();
    }
}

// Painting ---------------------------------------------------------------

void TWinControl::PaintWindow(TCanvas*) {}

namespace {
// The designer of the form a designed control sits on; nullptr for a control
// that is not designed.
TIDesigner* designerOf(TWinControl* Control) {
  if (!Control->ComponentState().Contains(csDesigning)) return nullptr;
  TCustomForm* form = Control->ParentForm();
  return form ? form->Designer() : nullptr;
}

// Returns true when the designer used the message up. Without a designer it returns false, so
// callers go on with normal handling.
bool toDesigner(TWinControl* Control, TDesignMessage::TKind Kind, TShiftState Shift, int X, int Y, Word Key = 0) {
  TIDesigner* designer = designerOf(Control);
  if (!designer) return false;
  TDesignMessage message;
  message.Kind = Kind;
  message.Shift = Shift;
  message.Pos = TPoint{X, Y};
  message.Key = Key;
  return designer->IsDesignMsg(Control, message);
}

TDesignMessage::TKind buttonDown(TMouseButton Button, TShiftState Shift) {
  // Only the left button has a double-click message; a right double click is reported as another
  // right press.
  if (Button == mbRight) return TDesignMessage::dmRButtonDown;
  return Shift.Contains(ssDouble) ? TDesignMessage::dmLButtonDblClk : TDesignMessage::dmLButtonDown;
}
}  // namespace

void TWinControl::WidgetPaint(TCanvasDevice* Device) {
  std::weak_ptr<bool> alive = AliveToken();
  painting_ = true;
  // Covers an exception leaving paintAll, so painting_ does not stay set. On the normal path the
  // guard is dismissed and the flag is cleared by hand, before the designer draws over the result.
  TScopeExit endPainting([&] {
    if (!alive.expired()) painting_ = false;
  });
  paintAll(Device);
  endPainting.Dismiss();
  if (alive.expired()) return;
  painting_ = false;
  if (TIDesigner* designer = designerOf(this)) {
    TCanvas canvas;
    canvas.SetDevice(Device);
    TDesignMessage message;
    message.Kind = TDesignMessage::dmPaint;
    message.Canvas = &canvas;
    designer->IsDesignMsg(this, message);
  }
}

// Paints the control itself, then its visible graphic children in list order, so later ones cover
// earlier ones. Windowed children are not painted here.
void TWinControl::paintAll(TCanvasDevice* Device) {
  std::weak_ptr<bool> alive = AliveToken();
  TCanvas temp;
  auto* custom = dynamic_cast<TCustomControl*>(this);
  TCanvas* canvas = custom ? custom->Canvas() : &temp;
  // A paint starts with the control's font and colour on the canvas.
  canvas->SetDevice(Device);
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(BackgroundColor());
  PaintWindow(canvas);
  // For a custom control the canvas belongs to the control, so it must not be touched once a paint
  // handler has freed it.
  if (alive.expired()) return;
  canvas->SetDevice(nullptr);
  // Goes by index and rereads the size on each turn, because a child's Paint may change controls_
  // and would invalidate an iterator.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    auto* g = dynamic_cast<TGraphicControl*>(controls_[i]);
    if (!g || !g->Visible()) continue;
    TCanvas* gc = g->Canvas();
    gc->SetDevice(Device);
    gc->SaveHandleState();
    // Shifts the origin and clips to the child's rectangle, so it paints from (0, 0) and cannot
    // draw over its neighbours. The saved state undoes both afterwards, if the child still exists.
    gc->MoveOrigin(g->Left(), g->Top());
    gc->IntersectClipRect(Rect(0, 0, g->Width(), g->Height()));
    gc->Font()->Assign(g->Font());
    std::weak_ptr<bool> galive = g->AliveToken();
    g->Paint();
    if (alive.expired()) return;
    if (!galive.expired()) {
      gc->RestoreHandleState();
      gc->SetDevice(nullptr);
    }
  }
}

// Mouse --------------------------------------------------------------------

TControl* TWinControl::graphicChildAt(int X, int Y) {
  // Searches from the back because later children lie on top. Hidden and disabled ones are passed
  // over, so the mouse reaches whatever lies beneath them.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->Visible() || !c->Enabled()) continue;
    if (c->BoundsRect().Contains(X, Y)) return c;
  }
  return nullptr;
}

// The control the mouse acts on: the captured one, else the graphic child under
// the pointer, else this control; X and Y become its client coordinates.
TControl* TWinControl::mouseTarget(int& X, int& Y) {
  TControl* t = mouseCapture_ ? mouseCapture_ : graphicChildAt(X, Y);
  if (!t) return this;
  // For a child at (10, 20), a pointer at (15, 27) becomes (5, 7). A captured child may get
  // negative values or values beyond its size.
  X -= t->Left();
  Y -= t->Top();
  return t;
}

bool TWinControl::WidgetDesigning() { return designerOf(this) != nullptr; }

void TWinControl::WidgetMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if ((Button == mbLeft || Button == mbRight) && toDesigner(this, buttonDown(Button, Shift), Shift, X, Y)) return;
  if (Application) Application->UserInput();
  TControl* t = mouseTarget(X, Y);
  // Capturing the graphic child sends later moves and the release to it even when the pointer
  // leaves its rectangle.
  if (t != this) mouseCapture_ = t;
  std::weak_ptr<bool> alive = t->AliveToken();
  t->MouseDown(Button, Shift, X, Y);
  if (Shift.Contains(ssDouble) && Button == mbLeft && !alive.expired()) t->DblClick();
}

void TWinControl::WidgetMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if ((Button == mbLeft || Button == mbRight) &&
      toDesigner(this, Button == mbRight ? TDesignMessage::dmRButtonUp : TDesignMessage::dmLButtonUp, Shift, X, Y))
    return;
  // The target must be found before the capture is cleared, or a release outside the pressed child
  // would go to another control.
  TControl* t = mouseTarget(X, Y);
  mouseCapture_ = nullptr;
  std::weak_ptr<bool> alive = t->AliveToken();
  if (TDragging::Active()) {
    TDragging::Drop(t->ClientToScreen({X, Y}));
    if (alive.expired()) return;
  }
  t->MouseUp(Button, Shift, X, Y);
  if (alive.expired() || Button != mbLeft || !t->ClickOnMouseUp()) return;
  // A click needs the release inside the target: at a width of 50, X = 49 clicks and X = 50 does
  // not.
  if (X >= 0 && Y >= 0 && X < t->Width() && Y < t->Height()) t->Click();
}

void TWinControl::WidgetMouseMove(TShiftState Shift, int X, int Y) {
  if (toDesigner(this, TDesignMessage::dmMouseMove, Shift, X, Y)) return;
  int cx = X, cy = Y;
  // Unlike mouseTarget this gives nullptr over the control's own surface, so its own enter and
  // leave come only from the native events.
  TControl* hover = mouseCapture_ ? mouseCapture_ : graphicChildAt(X, Y);
  if (hover != mouseHover_) {
    TControl* old = mouseHover_;
    // The new value is stored before the handlers run, so a nested mouse event does not announce
    // the same change again.
    mouseHover_ = hover;
    if (old) old->MouseLeave();
    if (hover) hover->MouseEnter();
  }
  TControl* t = mouseTarget(cx, cy);
  if (TDragging::Pending() || TDragging::Active()) TDragging::Move(t->ClientToScreen({cx, cy}));
  t->MouseMove(Shift, cx, cy);
}

void TWinControl::WidgetMouseEnter() { MouseEnter(); }

void TWinControl::WidgetMouseLeave() {
  if (TControl* old = mouseHover_) {
    mouseHover_ = nullptr;
    old->MouseLeave();
  }
  MouseLeave();
}

bool TWinControl::WidgetMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) {
  TControl* t = mouseTarget(X, Y);
  TPoint p{X, Y};
  // Unhandled turns go to the parents, as the platform passes them on.
  while (t) {
    if (t->DoMouseWheel(Shift, WheelDelta, p)) return true;
    // The point is converted at every step up, so each parent sees it in its own coordinates.
    p = t->ClientToParent(p);
    t = t->Parent();
  }
  return false;
}

bool TWinControl::WidgetContextPopup(int X, int Y) {
  TControl* t = mouseTarget(X, Y);
  TPoint p{X, Y};
  while (t) {
    if (t->DoContextPopup(p)) return true;
    p = t->ClientToParent(p);
    t = t->Parent();
  }
  return false;
}

// Keys -------------------------------------------------------------------

bool TWinControl::DoKeyDown(Word& Key, TShiftState Shift) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomForm* form = ParentForm();
  if (form && form != this && form->KeyPreview) {
    static_cast<TWinControl*>(form)->KeyDown(Key, Shift);
    if (alive.expired() || Key == 0) return true;
  }
  KeyDown(Key, Shift);
  if (alive.expired() || Key == 0) return true;
  // A key the control wants is reported as not used up and skips the shortcut and dialog steps.
  if (WantsKey(Key, Shift) || !form) return false;
  if (form->IsShortCut(Key, Shift) || alive.expired()) return true;
  // The main window's menus and actions answer keys pressed in the program's
  // other windows too (not in a modal one, which keeps the keys to itself).
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (main && main != form && !form->FormState().Contains(fsModal) && main->IsShortCut(Key, Shift)) return true;
  return alive.expired() || form->DialogKey(this, Key, Shift);
}

bool TWinControl::DoKeyUp(Word& Key, TShiftState Shift) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomForm* form = ParentForm();
  if (form && form != this && form->KeyPreview) {
    static_cast<TWinControl*>(form)->KeyUp(Key, Shift);
    if (alive.expired() || Key == 0) return true;
  }
  KeyUp(Key, Shift);
  return alive.expired() || Key == 0;
}

void TWinControl::DoKeyPress(std::string& UTF8Key) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomForm* form = ParentForm();
  auto deliver = [&](TWinControl* c) {
    c->UTF8KeyPress(UTF8Key);
    // KeyPress takes a single char, so text of several bytes, such as an accented letter, goes
    // through UTF8KeyPress only. The alive token is that of the receiving control even while the
    // form previews.
    if (alive.expired() || UTF8Key.size() != 1) return;
    char k = UTF8Key[0];
    c->KeyPress(k);
    if (alive.expired()) return;
    // Writes the handler's change back: replacing 'a' by 'b' yields "b", while 0 yields an empty
    // string, which means the key is used up and ends a preview.
    UTF8Key = k ? std::string(1, k) : std::string();
  };
  if (form && form != this && form->KeyPreview) {
    deliver(form);
    if (alive.expired() || UTF8Key.empty()) return;
  }
  deliver(this);
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) { OnKeyDown(this, Key, Shift); }

void TWinControl::KeyUp(Word& Key, TShiftState Shift) { OnKeyUp(this, Key, Shift); }

void TWinControl::KeyPress(char& Key) { OnKeyPress(this, Key); }

void TWinControl::UTF8KeyPress(std::string& UTF8Key) { OnUTF8KeyPress(this, UTF8Key); }

bool TWinControl::WidgetKeyDown(Word& Key, TShiftState Shift) {
  // In a designed control the key never reaches DoKeyDown, so neither its own key events nor its
  // form's shortcuts run.
  if (designerOf(this)) {
    if (toDesigner(this, Shift.Contains(ssAlt) ? TDesignMessage::dmSysKeyDown : TDesignMessage::dmKeyDown, Shift, 0, 0,
                   Key))
      return true;
    // A key the designer passes on belongs to the program's main window, not
    // to the designed form.
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    return main && main != ParentForm() && main->IsShortCut(Key, Shift);
  }
  if (Application) Application->UserInput();
  return DoKeyDown(Key, Shift);
}

bool TWinControl::WidgetKeyUp(Word& Key, TShiftState Shift) { return DoKeyUp(Key, Shift); }

void TWinControl::WidgetKeyPress(std::string& UTF8Key) { DoKeyPress(UTF8Key); }

void TWinControl::WidgetFocusChanged(bool Focused) {
  TCustomForm* form = ParentForm();
  if (Focused) {
    // Inside a form, gaining focus is handed to the form, and losing it raises nothing here.
    // DoEnter and DoExit are called directly only for the form itself or a control without one.
    if (form && form != this) form->ControlFocused(this);
    else DoEnter();
  } else if (!form || form == this) {
    DoExit();
  }
}

void TWinControl::DoEnter() { OnEnter(this); }

void TWinControl::DoExit() { OnExit(this); }

// TCustomControl -------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), canvas_(new TControlCanvas(this)) {}

TCustomControl::~TCustomControl() = default;

// The parameter can be ignored because paintAll passes this control's own canvas, already attached
// to the device, with font and brush set.
void TCustomControl::PaintWindow(TCanvas*) { Paint(); }

void TCustomControl::Paint() { OnPaint(this); }
