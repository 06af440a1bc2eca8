/*
 * Lets the user edit a form, frame or data module shown on a host form: picking, dragging,
 * resizing, inserting, deleting and pasting its components. Messages enter through IsDesignMsg,
 * which turns mouse points into host coordinates and passes them on. A mouse gesture spans several
 * calls: mouseDown records what was grabbed, mouseMove applies the movement in small steps, and
 * mouseUp finishes and resets the shared state. The selection holds what is seen on screen, so
 * componentOf and itemFor translate between those items and the designed components. SetHost has
 * to come before SetRoot, and both before StartDesigning.
 */
#include "studio/designer/designer_hook.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "platform/classes/clipboard.h"
#include "platform/classes/data_module.h"
#include "platform/classes/name_compare.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/timers.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/hint_window.h"
#include "platform/gui/keys.h"
#include "platform/gui/label.h"
#include "platform/gui/tool_bar.h"
#include "platform/gui/widget_set.h"
#include "project/designed_frame.h"
#include "studio/designer/component_editors.h"
#include "studio/designer/design_info.h"
#include "studio/designer/designer_manager.h"
#include "studio/designer/event_placeholders.h"
#include "studio/designer/non_visual.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TDesignerSelections, TObject, nullptr)
VELKO_CLASS_DEFINE(TDesignerHook, TComponent, nullptr)

// ---------------------------------------------------------------------------
// The selection.

int TDesignerSelections::Add(TComponent* Item) {
  // With several items selected, adding one of them again takes it out: from {A, B, C}, Add(C)
  // leaves {A, B} and returns -2, the negated old index. A new item goes to the end and its index
  // is returned.
  auto it = std::find(items_.begin(), items_.end(), Item);
  if (it != items_.end() && items_.size() > 1) {
    int index = int(it - items_.begin());
    items_.erase(it);
    return -index;
  }
  items_.push_back(Item);
  return int(items_.size()) - 1;
}

bool TDesignerSelections::IsSelected(TComponent* Item) const {
  return std::find(items_.begin(), items_.end(), Item) != items_.end();
}

// Clearing comes first, so Other has to be a different object. The order of the items is kept,
// which matters because the first one serves as the reference for shift-clicks and pasting.
void TDesignerSelections::Assign(const TDesignerSelections& Other) {
  Clear();
  for (TComponent* item : Other.items_) Add(item);
}

// Takes out every occurrence of Item; an item that is not selected changes nothing.
void TDesignerSelections::Remove(TComponent* Item) { std::erase(items_, Item); }

// ---------------------------------------------------------------------------
// Helpers.

namespace {
// Containers the designer drops controls into and searches for controls at a point.
bool acceptsControls(TControl* Control) {
  static const char* const containers[] = {"TCustomForm", "TCustomFrame", "TCustomPanel", "TCustomGroupBox",
                                           "TScrollBox",  "TTabSheet",    "TCustomPage"};
  // The whole ancestor chain is compared by class name, so a descendant of a listed class counts
  // as a container too.
  for (TClass c = Control->ClassType(); c; c = c->parent)
    for (const char* name : containers)
      if (c->ClassNameIs(name)) return true;
  return false;
}

bool isSubComponent(TComponent* c) { return c->ComponentStyle().Contains(csSubComponent); }

// Indexed by handle number in the order HandleRects lays them out; entry 0 is the cursor for no
// handle.
constexpr TCursor handleCursors[9] = {crDefault, -23, -6, -25, -30, -9, -7, -7, -9};
// HandleRects has offsets of 5 and 2 written out that go with this size, so they have to change
// together.
constexpr int handleSize = 5;
}  // namespace

TDesignerHook::TDesignerHook(TDesignerManager* Manager, TJITMethods* Methods)
    : TComponent(nullptr), manager_(Manager), jitMethods_(Methods ? Methods : new TJITMethods) {
  // The timer starts switched off. mouseMove restarts it, so the hint comes up after half a second
  // without movement, and ShowDesignHint stops it again, which makes each start a single shot.
  hintTimer_ = new TTimer(this);
  hintTimer_->SetEnabled(false);
  hintTimer_->SetInterval(500);
  hintTimer_->SetOnTimer(TNotifyEvent::Of<&TDesignerHook::hintTimerFired>(this));
  if (TPropertyEditorHook* hook = manager_->GetDesignHook())
    renamedHandlerId_ = hook->AddHandlerComponentRenamed([this](TComponent* c) { HookComponentRenamed(c); });
}

// The manager frees the root and the host before their designer.
TDesignerHook::~TDesignerHook() {
  // The handler registered in the constructor captured this object, so it has to be removed before
  // the object is gone.
  if (TPropertyEditorHook* hook = manager_->GetDesignHook()) hook->RemoveHandlerComponentRenamed(renamedHandlerId_);
}

// A null form or the present host is ignored. A designer already set on the form is left in place
// here; StartDesigning replaces it regardless.
void TDesignerHook::SetHost(TCustomForm* Form) {
  if (Form == host_ || !Form) return;
  host_ = Form;
  if (!host_->Designer()) host_->SetDesigner(this);
  host_->SetDesigning(true);
}

// For a data module or frame, Root becomes the lookup root directly. Otherwise Root has to be the
// host itself, which is why SetHost must have run; a different component leaves lookupRoot_ null.
void TDesignerHook::SetRoot(TComponent* Root) {
  dataModule_ = dynamic_cast<TDataModule*>(Root);
  frame_ = dynamic_cast<TFrame*>(Root);
  if (dataModule_ || frame_) {
    Root->SetDesigning(true);
    lookupRoot_ = Root;
    if (auto* zo = dynamic_cast<TZoFrame*>(frame_)) zo->Designer = this;
  } else {
    lookupRoot_ = Root == host_ ? host_ : nullptr;
  }
}

// A plain form is its own host, so the host is the answer when neither a data module nor a frame
// is being designed.
TComponent* TDesignerHook::GetRoot() const {
  if (dataModule_) return dataModule_;
  if (frame_) return frame_;
  return host_;
}

// A data module has no window of its own, so the tiles of its components sit on the host.
TWinControl* TDesignerHook::baseContainer() const {
  if (frame_) return frame_;
  return host_;
}

// Needs the host to be set. Placing the root and creating its tiles happens once; starting again
// after StopDesigning just puts the designer and the designing flags back.
void TDesignerHook::StartDesigning() {
  host_->SetDesigner(this);
  host_->SetDesigning(true);
  TComponent* root = GetRoot();
  if (root != host_) {
    root->SetDesigning(true);
    if (!tilesCreated_) {
      manager_->PlaceRootOnHost(root, host_);
      CreateNonVisualTiles();
    }
  }
  // For a root on a separate host the block above has set tilesCreated_, so this selects nothing
  // but a root that is its own host.
  if (!tilesCreated_) selection_.Add(root);
}

void TDesignerHook::StopDesigning() {
  host_->SetDesigner(nullptr);
  host_->SetDesigning(false);
  // With true as second argument the cursor passed is not used: each window gets its own Cursor
  // back.
  showCursor(crDefault, true);
  // The published selection is cleared only if the design hook is looking at this root; otherwise
  // stopping here would blank what another designer has published.
  if (GetRoot() == (manager_->GetDesignHook() ? manager_->GetDesignHook()->LookupRoot() : nullptr))
    manager_->PublishSelection(nullptr, nullptr, nullptr);
}

void TDesignerHook::SelectHost() {
  selection_.Add(host_);
  if (Application) Application->ProcessMessages();
  DrawGrabHandles();
  publish();
}

void TDesignerHook::SelectOnlyThisComponent(TComponent* Component) {
  selection_.Clear();
  selection_.Add(itemFor(Component));
  publish();
}

// The manager is given the address of the live selection, so the selection has to be up to date
// before this is called.
void TDesignerHook::publish() { manager_->PublishSelection(GetRoot(), &selection_, host_); }

void TDesignerHook::refreshInspector() {
  if (manager_->ObjInspector()) manager_->ObjInspector()->RefreshPropertyValues();
}

bool TDesignerHook::readOnly() { return manager_->IsReadOnly(); }

void TDesignerHook::ValidateRename(TComponent*, const std::string&, const std::string&) {}

// A root shown on a separate host lends its name to the host's caption. A component that is not a
// control has its name drawn by its tile, if it has one. Other controls need nothing.
void TDesignerHook::HookComponentRenamed(TComponent* Component) {
  if (Component == GetRoot() && Component != host_) host_->SetCaption(Component->Name());
  else if (!dynamic_cast<TControl*>(Component))
    if (TNonVisual* tile = TNonVisual::TileOf(Component)) tile->UpdateCaption();
}

// Takes the lowest free number, so gaps are filled: with a base of Button and Button1 and Button3
// in use, the result is Button2. When 1 to 1000 are all taken, the base comes back without a
// number.
std::string TDesignerHook::UniqueName(const std::string& BaseName) {
  std::string base = ClassNameToComponentName(BaseName);
  TComponent* root = GetRoot();
  for (int i = 1; i <= 1000; ++i) {
    std::string candidate = base + std::to_string(i);
    if (!root->FindComponent(candidate)) return candidate;
  }
  return base;
}

void TDesignerHook::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Every pointer the designer keeps between messages is dropped here, before any early return
  // below, so a component freed in the middle of a gesture is not touched by the next mouse
  // message.
  selection_.Remove(AComponent);
  if (AComponent == pressedControl_) pressedControl_ = nullptr;
  if (AComponent == resizedControl_) resizedControl_ = nullptr;
  if (AComponent == doubleClickComponent_) doubleClickComponent_ = nullptr;
  if (AComponent == rubberParent_) rubberParent_ = nullptr;
  // A component without an owner counts as its own owner, so the root itself passes the next test.
  // Components owned by something else, and tiles, are not reported to the manager.
  TComponent* owner = AComponent->Owner() ? AComponent->Owner() : AComponent;
  if (owner != GetRoot() || dynamic_cast<TNonVisual*>(AComponent)) return;
  // A deletion the designer made itself was reported already.
  if (deleting_.count(AComponent)) return;
  manager_->DoDeleteComponent(AComponent, GetRoot());
  Modified();
  // A component being freed may reach the designer again (through the host's
  // or the designer's free notification and through its owner): those roads
  // are closed now, so it is reported once.
  if (!AComponent->ComponentState().Contains(csDestroying)) return;
  // The entry has to be in place before RemoveComponent, which can lead back into this method for
  // the same component; the deleting_ test above then ends that second pass.
  deleting_.insert(AComponent);
  AComponent->RemoveFreeNotification(host_);
  AComponent->RemoveFreeNotification(this);
  if (TComponent* owner = AComponent->Owner()) owner->RemoveComponent(AComponent);
  deleting_.erase(AComponent);
}

// ---------------------------------------------------------------------------
// Tiles.

void TDesignerHook::CreateNonVisualTiles() {
  TComponent* root = GetRoot();
  for (int i = 0; i < root->ComponentCount(); ++i) {
    TComponent* c = root->Components(i);
    if (dynamic_cast<TControl*>(c)) continue;
    // When the manager supplies IsVisualComponent, its answer replaces wantsTile altogether; the
    // two are not combined.
    if (manager_->IsVisualComponent ? !manager_->IsVisualComponent(c) : !wantsTile(c)) continue;
    // Keeps a repeated call from giving a component a second tile.
    if (TNonVisual::TileOf(c)) continue;
    makeTile(c);
  }
  tilesCreated_ = true;
}

// Menu items, actions and fields get no tile, and neither do their descendants, since the whole
// ancestor chain is checked.
bool TDesignerHook::wantsTile(TComponent* Component) {
  for (TClass c = Component->ClassType(); c; c = c->parent)
    if (c->ClassNameIs("TMenuItem") || c->ClassNameIs("TCustomAction") || c->ClassNameIs("TField")) return false;
  return true;
}

TNonVisual* TDesignerHook::makeTile(TComponent* Component) {
  auto* tile = new TNonVisual(Component, manager_);
  tile->SetComponent(Component);
  tile->SetParent(baseContainer());
  // The position comes from the component's DesignInfo, which packs left and top into one value.
  tile->SetBounds(LeftFromDesignInfo(Component->DesignInfo()), TopFromDesignInfo(Component->DesignInfo()), 32, 32);
  tile->BringToFront();
  // Notification cuts this link again with RemoveFreeNotification when the component is destroyed.
  host_->FreeNotification(Component);
  return tile;
}

// Puts each tile back at its DesignInfo position and above the other controls. It runs after a
// window has been inserted or the z-order has changed, since either may have covered the tiles.
void TDesignerHook::RefreshTiles() {
  TWinControl* base = baseContainer();
  for (int i = 0; base && i < base->ControlCount(); ++i) {
    auto* tile = dynamic_cast<TNonVisual*>(base->Controls(i));
    if (!tile || !tile->Component()) continue;
    tile->SetTabOrder(host_->ComponentCount() - 1);
    int info = tile->Component()->DesignInfo();
    tile->SetBounds(LeftFromDesignInfo(info), TopFromDesignInfo(info), 32, 32);
    tile->BringToFront();
  }
}

// Maps a selected item to the component it stands for: a tile to its non-visual component, the
// host to the root, and a control to itself. The result is null for a null item.
TComponent* TDesignerHook::componentOf(TComponent* Item) {
  if (auto* tile = dynamic_cast<TNonVisual*>(Item)) return tile->Component();
  if (Item == host_) return GetRoot();
  return Item;
}

// The reverse of componentOf. A non-visual component that has no tile is returned unchanged.
TComponent* TDesignerHook::itemFor(TComponent* Component) {
  if (Component == GetRoot()) return host_;
  if (!dynamic_cast<TControl*>(Component))
    if (TNonVisual* tile = TNonVisual::TileOf(Component)) return tile;
  return Component;
}

// ---------------------------------------------------------------------------
// Geometry.

TPoint TDesignerHook::toHost(TControl* Control, TPoint P) {
  // Climbs the parent chain, shifting the point at each level, and stops at the host. A chain that
  // never meets the host ends at its topmost control, and the point is then relative to that one's
  // parent.
  for (TControl* c = Control; c && c != host_; c = c->Parent()) P = c->ClientToParent(P);
  return P;
}

// The way to the host is a plain shift, so taking off the control's origin reverses it: with the
// origin at (40, 30), host point (100, 50) becomes (60, 20).
TPoint TDesignerHook::fromHost(TControl* Control, TPoint P) {
  TPoint origin = toHost(Control, TPoint{0, 0});
  return TPoint{P.X - origin.X, P.Y - origin.Y};
}

TRect TDesignerHook::boundsInHost(TControl* Control) {
  if (Control == host_) return host_->ClientRect();
  // Left and Top are relative to the parent's client area, so the conversion starts from the
  // parent and not from the control.
  TPoint topLeft = Control->Parent() ? toHost(Control->Parent(), TPoint{Control->Left(), Control->Top()})
                                     : TPoint{Control->Left(), Control->Top()};
  return Bounds(topLeft.X, topLeft.Y, Control->Width(), Control->Height());
}

// Rounds to the nearest grid line; GridStep must not be zero. With a step of 8, 11 gives 8 and 13
// gives 16. Halves go to the even multiple in the default rounding mode, so 12 and 20 both give
// 16.
int TDesignerHook::snap(int Value) const {
  int step = manager_->GridStep();
  return step * int(std::nearbyint(double(Value) / step));
}

// Tells whether the selection amounts to the root's own surface, which has no grab handles and is
// not moved or deleted.
bool TDesignerHook::onlyHostSelected() const {
  return selection_.Count() == 1 && (selection_.Items(0) == host_ || selection_.Items(0) == frame_);
}

// P is in Container's client coordinates. The result is the deepest control under the point, or
// Container itself when nothing in it matches. A control that is no container is returned without
// looking inside it.
TControl* TDesignerHook::ControlAtPos(TWinControl* Container, TPoint P) {
  if (!acceptsControls(Container)) return Container;
  auto candidate = [&](TControl* c, bool windowed) {
    // Hidden controls and sub-components cannot be picked; the search goes on to whatever lies
    // beneath them.
    if (bool(dynamic_cast<TWinControl*>(c)) != windowed || !c->Visible() || isSubComponent(c)) return false;
    return P.X >= c->Left() && P.Y >= c->Top() && P.X < c->Left() + c->Width() && P.Y < c->Top() + c->Height();
  };
  // Windowed controls are tried first because they show above graphic ones, whatever their index.
  // Within each pass the search runs from the last child, the topmost, down to the first.
  for (bool windowed : {true, false}) {
    for (int i = Container->ControlCount() - 1; i >= 0; --i) {
      TControl* c = Container->Controls(i);
      if (!candidate(c, windowed)) continue;
      // A nested frame is picked as a whole, so its contents cannot be selected from outside. The
      // frame being designed is excepted.
      if (auto* f = dynamic_cast<TFrame*>(c); f && f->Owner() && f != frame_) return c;
      auto* w = dynamic_cast<TWinControl*>(c);
      if (!w) return c;
      return ControlAtPos(w, fromHost(w, toHost(Container, P)));
    }
  }
  return Container;
}

TControl* TDesignerHook::targetAt(TPoint HostPoint) {
  TWinControl* base = baseContainer();
  TControl* target = ControlAtPos(base, fromHost(base, HostPoint));
  // The caption below a tile is a separate control; a click on it has to count as a click on the
  // tile.
  if (auto* caption = dynamic_cast<TComponentCaption*>(target))
    if (auto* tile = dynamic_cast<TNonVisual*>(caption->Owner())) return tile;
  return target;
}

// ---------------------------------------------------------------------------
// Handles.

std::vector<TRect> TDesignerHook::HandleRects(TControl* Control) {
  TRect r = boundsInHost(Control);
  // A lone selection has its frame widened by 2 pixels so that the handles straddle the edges. A
  // control at (10, 10) of 100 by 50 gives 8, 8, 112, 62, and its top middle handle starts at x =
  // 8 + 52 - 2 = 58, centred on the control's middle at 60.
  if (selection_.Count() == 1) r = TRect{r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2};
  int midX = r.Left + (r.Right - r.Left) / 2 - 2, midY = r.Top + (r.Bottom - r.Top) / 2 - 2;
  auto at = [](int x, int y) { return Bounds(x, y, handleSize, handleSize); };
  // Entry 0 is an empty filler so that handle numbers index directly: 1 to 4 are the corners top
  // left, bottom left, top right and bottom right; 5 to 8 are the left, top, bottom and right
  // edges. handleCursors, HandleAt and resizeByHandle rely on this order.
  return {TRect{},
          at(r.Left, r.Top),
          at(r.Left, r.Bottom - 5),
          at(r.Right - 5, r.Top),
          at(r.Right - 5, r.Bottom - 5),
          at(r.Left, midY),
          at(midX, r.Top),
          at(midX, r.Bottom - 5),
          at(r.Right - 5, midY)};
}

int TDesignerHook::HandleAt(TPoint P) {
  // Resizing by handle works on one control at a time, so a group, the host and tiles report no
  // handle.
  if (selection_.Count() != 1) return 0;
  auto* control = dynamic_cast<TControl*>(selection_.Items(0));
  if (!control || control == host_ || dynamic_cast<TNonVisual*>(control)) return 0;
  std::vector<TRect> rects = HandleRects(control);
  // The order decides when handles overlap on a small control. One 4 pixels wide at x = 10 has
  // left handles over 8 to 12 and right ones over 11 to 15, so a press at x = 12 on the top row
  // takes handle 1, not 3.
  for (int h : {1, 5, 2, 6, 7, 3, 8, 4}) {
    const TRect& r = rects[size_t(h)];
    if (P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom) return h;
  }
  return 0;
}

bool TDesignerHook::handlesShown() const {
  return handlesVisible_ && !moving_ && selection_.Count() > 0 && !onlyHostSelected();
}

void TDesignerHook::DrawGrabHandles() { invalidateOverlay(); }

// Visible is the new state: false hides the handles and true shows them again. The selection is
// not affected.
void TDesignerHook::HideGrabHandles(bool Visible) {
  handlesVisible_ = Visible;
  invalidateOverlay();
}

void TDesignerHook::invalidateOverlay() {
  if (host_) host_->InvalidateDesignOverlay();
}

void TDesignerHook::PaintOverlay(TCanvas* Canvas) {
  if (handlesShown()) {
    TColor color = selection_.Count() == 1 ? clLime : clBlue;
    Canvas->Brush()->SetColor(color);
    // With several controls selected just the four corners are drawn, in another colour, as marks
    // of selection; HandleAt does not offer them for resizing.
    int last = selection_.Count() == 1 ? 8 : 4;
    for (int i = 0; i < selection_.Count(); ++i) {
      auto* control = dynamic_cast<TControl*>(selection_.Items(i));
      if (!control || control == host_) continue;
      std::vector<TRect> rects = HandleRects(control);
      for (int h = 1; h <= last; ++h) Canvas->FillRect(rects[size_t(h)]);
    }
  }
  // Outlines and band: grey frames over everything, drawn anew on each paint.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Pen()->SetColor(TColor(0x808080));
  Canvas->Pen()->SetWidth(2);
  for (const TRect& r : outlines_) Canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  if (rubberBand_) {
    Canvas->Pen()->SetWidth(1);
    Canvas->Rectangle(rubberRect_.Left, rubberRect_.Top, rubberRect_.Right, rubberRect_.Bottom);
  }
  // The brush goes back to solid so that later fills on this canvas are not left with the clear
  // style.
  Canvas->Brush()->SetStyle(bsSolid);
}

void TDesignerHook::PaintGrid(TCanvas* Canvas) {
  if (!manager_->ShowGrid()) return;
  const int step = manager_->GridStep();
  const TRect area = Canvas->ClipRect();
  // Rounding down to a multiple of the step keeps the dots on the same grid whichever part is
  // repainted: a clip edge at 37 with a step of 8 starts the row at 32.
  const int left = area.Left / step * step;
  if (area.Right <= left) return;
  // A row of dots drawn once for each grid line: setting the dots one pixel at
  // a time costs as much as the rest of a repaint while controls are dragged.
  TBitmap* row = gridRow(area.Right - left, step);
  for (int y = area.Top / step * step; y < area.Bottom; y += step) Canvas->Draw(left, y, row);
}

TBitmap* TDesignerHook::gridRow(int Width, int Step) {
  // The row is kept between paints and rebuilt when the width or step differs. It belongs to
  // gridRow_, so the returned pointer holds until the next rebuild.
  if (gridRow_ && gridRow_->Width() == Width && gridRowStep_ == Step) return gridRow_.get();
  gridRow_ = std::make_unique<TBitmap>();
  gridRow_->SetSize(Width, 1);
  TCanvas* canvas = gridRow_->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, Width, 1));
  for (int x = 0; x < Width; x += Step) canvas->SetPixels(x, 0, clBlack);
  // White becomes transparent, so drawing the row adds the black dots and leaves the background
  // between them alone.
  gridRow_->Mask(clWhite);
  gridRowStep_ = Step;
  return gridRow_.get();
}

// The designer's cursor is shown over every window of the design without
// touching the designed controls' Cursor; controls without a window show
// their parent's. With OwnCursors each shows its own Cursor again.
void TDesignerHook::showCursor(TCursor Cursor, bool OwnCursors) {
  // A std::function is used because the lambda has to call itself for each child window.
  std::function<void(TWinControl*)> apply = [&](TWinControl* w) {
    w->SetTempCursor(OwnCursors ? w->Cursor() : Cursor);
    for (int i = 0; i < w->ControlCount(); ++i)
      if (auto* child = dynamic_cast<TWinControl*>(w->Controls(i))) apply(child);
  };
  if (host_) apply(host_);
}

// The cursor is remembered because dmSetCursor asks for it again between mouse moves.
void TDesignerHook::applyCursor(TCursor Cursor) {
  currentCursor_ = Cursor;
  showCursor(Cursor, false);
}

// ---------------------------------------------------------------------------
// Message dispatch.

bool TDesignerHook::IsDesignMsg(TControl* Sender, TDesignMessage& Message) {
  // A false result leaves the message to normal handling. That is so when the manager is inactive
  // or the sender is not in design mode.
  if (!manager_->Active() || !Sender || !Sender->ComponentState().Contains(csDesigning)) return false;
  switch (Message.Kind) {
    case TDesignMessage::dmMove:
      Modified();
      // A data module has no window position or size of its own, so the host's are stored in it,
      // here and under dmSize.
      if (Sender == host_ && dataModule_) dataModule_->DesignOffset = TPoint{host_->Left(), host_->Top()};
      if (Sender == host_ && selection_.IsSelected(host_)) refreshInspector();
      return true;
    case TDesignMessage::dmSize:
      Modified();
      // The frame and the host's client area are kept the same size: resizing either one adjusts
      // the other.
      if (Sender == frame_) host_->SetClientWidth(frame_->Width()), host_->SetClientHeight(frame_->Height());
      if (Sender == host_ && dataModule_) dataModule_->DesignSize = TPoint{host_->Width(), host_->Height()};
      if (Sender == host_ && frame_)
        frame_->SetBounds(frame_->Left(), frame_->Top(), host_->ClientWidth(), host_->ClientHeight());
      if (Sender == host_ && selection_.IsSelected(host_)) refreshInspector();
      return true;
    case TDesignMessage::dmActivate:
      if (Sender != host_) return true;
      if (Message.Active) {
        if (manager_->OnFormActivate) manager_->OnFormActivate(GetRoot(), host_);
        // Publishing on activation is needed only when the design hook is still looking at another
        // root.
        if (!manager_->GetDesignHook() || manager_->GetDesignHook()->LookupRoot() != GetRoot()) publish();
      } else {
        CancelHint();
      }
      return true;
    case TDesignMessage::dmPaint:
      if (Sender == host_ && Message.Canvas) PaintGrid(Message.Canvas);
      return true;
    case TDesignMessage::dmSetCursor: applyCursor(currentCursor_); return true;
    case TDesignMessage::dmMouseMove: mouseMove(Message, toHost(Sender, Message.Pos)); return true;
    case TDesignMessage::dmLButtonDown:
    case TDesignMessage::dmLButtonDblClk:
    case TDesignMessage::dmRButtonDown: mouseDown(Message, toHost(Sender, Message.Pos)); return true;
    case TDesignMessage::dmLButtonUp:
    case TDesignMessage::dmRButtonUp: mouseUp(Message, toHost(Sender, Message.Pos)); return true;
    case TDesignMessage::dmKeyDown:
    case TDesignMessage::dmSysKeyDown:
      // Shortcuts that belong to the IDE are declined, so they are not taken as designer keys.
      if (manager_->IsIdeSysKey && manager_->IsIdeSysKey(Message.Key)) return false;
      keyDown(Message.Key, Message.Shift);
      return true;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Keys.

void TDesignerHook::keyDown(Word Key, TShiftState Shift) {
  if (readOnly()) return;
  // The intersection drops flags other than Shift, Alt and Ctrl, such as mouse buttons, which
  // would spoil the exact comparisons below.
  TShiftState mods = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
  TShiftState move{manager_->ControlKeyMove()}, resize{manager_->ControlKeyResize()};
  int dx = 0, dy = 0;
  switch (Key) {
    case VK_LEFT: dx = -1; break;
    case VK_UP: dy = -1; break;
    case VK_RIGHT: dx = 1; break;
    case VK_DOWN: dy = 1; break;
    case VK_DELETE: DeleteSelection(); return;
    default: break;
  }
  if (dx || dy) {
    // The modifiers must match exactly, so an arrow key with any other combination does nothing.
    // If both settings were the same key, moving would win.
    if (mods == move) stepSelection(dx, dy, false);
    else if (mods == resize) stepSelection(dx, dy, true);
    return;
  }
  if (mods != TShiftState{ssCtrl}) return;
  switch (Key) {
    // Ctrl+S copies like Ctrl+C, and Ctrl+M below pastes like Ctrl+V.
    case 'C':
    case 'S': CopySelection(); return;
    case 'V':
    case 'M': PasteSelection(TPasteFlags{pfFindFreePositions}); return;
    case 'X': CutSelection(); return;
    default: return;
  }
}

// Arrow keys work in single pixels and take no account of the grid. When resizing, the top left
// corner stays put and the width or height changes.
void TDesignerHook::stepSelection(int dx, int dy, bool Resize) {
  if (selection_.Count() == 0 || onlyHostSelected()) return;
  HideGrabHandles(false);
  for (int i = 0; i < selection_.Count(); ++i) {
    auto* c = dynamic_cast<TControl*>(selection_.Items(i));
    if (!c || c == host_) continue;
    if (Resize) c->SetBounds(c->Left(), c->Top(), c->Width() + dx, c->Height() + dy);
    else c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
  Modified();
  // Pending paints are handled while the handles are still hidden, so the controls redraw in their
  // new place before the handles return.
  if (Application) Application->ProcessMessages();
  HideGrabHandles(true);
  refreshInspector();
}

// ---------------------------------------------------------------------------
// Mouse.

void TDesignerHook::mouseDown(TDesignMessage& Message, TPoint P) {
  shiftState_ = Message.Shift;
  lastMouse_ = P;
  bool right = Message.Kind == TDesignMessage::dmRButtonDown;
  hintTimer_->SetEnabled(false);
  CancelHint();
  pressedControl_ = nullptr;
  forceOutline_ = false;
  TPropertyEditorHook* hook = manager_->GetDesignHook();
  // A press in this design makes its root the current one if the hook was looking at another.
  if (!hook || hook->LookupRoot() != GetRoot()) publish();
  TControl* target = targetAt(P);
  // The double click is just noted here; mouseUp runs it, so the component editor does not open
  // while the button is still down.
  if (Message.Kind == TDesignMessage::dmLButtonDblClk) {
    doubleClickPending_ = true;
    doubleClickComponent_ = componentOf(target);
    return;
  }
  // A control cannot be placed on a data module, so the pending insertion is dropped, and the
  // callback gets a null component to tell that nothing was added.
  if (manager_->InsertClass && dataModule_ && manager_->InsertClass->InheritsFrom(TControl::StaticClass())) {
    manager_->InsertClass = nullptr;
    if (manager_->OnAfterAddComponent) manager_->OnAfterAddComponent(nullptr, GetRoot());
  }
  // Insertion takes place in mouseUp, at the point where the button is released.
  if (manager_->InsertClass || !manager_->InsertFrameText.empty()) return;

  grabbedHandle_ = 0;
  if (selection_.Count() == 1 && selection_.Items(0) != host_ && dynamic_cast<TControl*>(selection_.Items(0)) &&
      !dynamic_cast<TNonVisual*>(selection_.Items(0))) {
    grabbedHandle_ = HandleAt(P);
    if (grabbedHandle_) applyCursor(handleCursors[grabbedHandle_]);
  }
  bool shift = Message.Shift.Contains(ssShift), ctrl = Message.Shift.Contains(ssCtrl);
  bool isBase = target == frame_ || target == host_;
  if (!grabbedHandle_ || right) {
    // The right button never resizes, so a handle found under it is let go and the press counts as
    // an ordinary one.
    grabbedHandle_ = right ? 0 : grabbedHandle_;
    if (ctrl && !dynamic_cast<TNonVisual*>(target)) {
      auto* w = dynamic_cast<TWinControl*>(target);
      // The band selects among the children of one window: the one under the mouse, or the parent
      // when a graphic control was hit.
      rubberParent_ = w ? w : target->Parent();
      rubberBand_ = true;
      downPoint_ = P;
      rubberRect_ = TRect{P.X, P.Y, P.X, P.Y};
      return;
    }
    if (selection_.IsSelected(target) && !isBase) {
      // A right click on a selected control has to leave the group as it is, because the context
      // menu shown in mouseUp works on the whole selection.
      if (right || ctrl || shift) return;
      pressedControl_ = target;
      moving_ = true;
    } else {
      // Shift extends the selection only within one parent, judged by the first selected item. A
      // control with a different parent replaces the selection instead.
      bool keep = shift && !isBase && !onlyHostSelected() && selection_.Count() > 0 &&
                  dynamic_cast<TControl*>(selection_.Items(0)) &&
                  static_cast<TControl*>(selection_.Items(0))->Parent() == target->Parent();
      if (!keep) selection_.Clear();
      // The host stands for a designed frame in the selection, as itemFor does for the root.
      selection_.Add(target == frame_ ? host_ : target);
      if (Application) Application->ProcessMessages();
      DrawGrabHandles();
      publish();
      // A control selected by this very press can be dragged at once, unless the manager wants
      // selecting and dragging to be two separate presses.
      if (selection_.Count() == 1 && !manager_->FirstSelectThenDrag() && !right && !shift && !ctrl && !isBase) {
        pressedControl_ = target;
        moving_ = true;
      }
    }
    downPoint_ = P;
    // Tool buttons are dragged as an outline whatever the chosen method, so their bounds are set
    // once, on release. Labels being resized get the same treatment below.
    if (moving_ && dynamic_cast<TToolButton*>(target)) forceOutline_ = true;
  } else {
    // The cast holds because a handle was found only after the selected item had been checked to
    // be a control.
    pressedControl_ = resizedControl_ = static_cast<TControl*>(selection_.Items(0));
    downPoint_ = P;
    if (dynamic_cast<TCustomLabel*>(resizedControl_)) forceOutline_ = true;
  }
  if ((moving_ || grabbedHandle_) && outlineMode()) {
    HideGrabHandles(false);
    // The outlines start at the present bounds, so the first movement just shifts them.
    makeOutlines(0, 0);
  }
}

bool TDesignerHook::outlineMode() const { return manager_->MoveObjectMethod() == movKontur || forceOutline_; }

void TDesignerHook::mouseMove(TDesignMessage& Message, TPoint P) {
  shiftState_ = Message.Shift;
  lastMouse_ = P;
  if (!moving_ && !grabbedHandle_) {
    // Switching the timer off and on restarts its countdown, so each movement puts the hint off
    // again.
    hintTimer_->SetEnabled(false);
    hintTimer_->SetEnabled(true);
    CancelHint();
  }
  if (rubberBand_) {
    // Sorting the corners lets the band be drawn out in any direction from the point of the press.
    rubberRect_ = TRect{std::min(downPoint_.X, P.X), std::min(downPoint_.Y, P.Y), std::max(downPoint_.X, P.X),
                        std::max(downPoint_.Y, P.Y)};
    invalidateOverlay();
    return;
  }
  if (grabbedHandle_ || moving_) {
    int dx = P.X - downPoint_.X, dy = P.Y - downPoint_.Y;
    if (!Message.Shift.Contains(ssAlt)) {
      int step = manager_->GridStep();
      // Without Alt the movement goes in whole grid steps. With a step of 8, a press at x = 13 and
      // a move to 22 snaps to 24; 24 - 13 = 11 is cut to 8. A control lying off the grid therefore
      // keeps its offset to it.
      P = TPoint{snap(P.X), snap(P.Y)};
      dx = (P.X - downPoint_.X) / step * step;
      dy = (P.Y - downPoint_.Y) / step * step;
    }
    if (dx || dy) {
      if (grabbedHandle_) resizeByHandle(dx, dy);
      else moveSelection(dx, dy);
      ShowDesignHint();
    }
    // Each movement is measured from the previous point, not from the press, because moveSelection
    // and resizeByHandle add the difference to bounds already changed.
    downPoint_ = P;
    if (grabbedHandle_) applyCursor(handleCursors[grabbedHandle_]);
    return;
  }
  // With no button held, the cursor shows which handle of a lone selected control lies under the
  // mouse.
  if (selection_.Count() == 1 && selection_.Items(0) != host_ && dynamic_cast<TControl*>(selection_.Items(0)) &&
      !dynamic_cast<TNonVisual*>(selection_.Items(0)))
    applyCursor(handleCursors[HandleAt(P)]);
}

// The rectangles are in host coordinates and follow the order of the selection. applyOutlines
// skips the same items, which is how it pairs each rectangle with its control.
void TDesignerHook::makeOutlines(int dx, int dy) {
  outlines_.clear();
  for (int i = 0; i < selection_.Count(); ++i) {
    auto* c = dynamic_cast<TControl*>(selection_.Items(i));
    if (!c || c == host_) continue;
    TRect r = boundsInHost(c);
    outlines_.push_back(TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy});
  }
  invalidateOverlay();
}

void TDesignerHook::moveSelection(int dx, int dy) {
  if (readOnly()) return;
  if (!outlineMode()) {
    HideGrabHandles(false);
    // Each parent lays its children out once for the whole step rather than
    // once for every control moved: a drag of many controls stays linear.
    std::vector<TWinControl*> parents;
    // The scope exit turns aligning back on for every parent in the list, also when a SetBounds
    // throws.
    TScopeExit enableAlign([&] {
      for (TWinControl* parent : parents) parent->EnableAlign();
    });
    for (int i = 0; i < selection_.Count(); ++i) {
      auto* c = dynamic_cast<TControl*>(selection_.Items(i));
      if (!c || c == host_ || c == frame_) continue;
      if (TWinControl* parent = c->Parent();
          parent && std::find(parents.begin(), parents.end(), parent) == parents.end()) {
        parent->DisableAlign();
        parents.push_back(parent);
      }
      c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
    }
  } else if (outlines_.empty()) {
    makeOutlines(dx, dy);
  } else {
    // In outline mode the controls themselves stay where they are until applyOutlines runs on
    // release.
    for (TRect& r : outlines_) r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    invalidateOverlay();
  }
  Modified();
  refreshInspector();
}

void TDesignerHook::resizeByHandle(int dx, int dy) {
  if (readOnly() || !resizedControl_) return;
  bool outline = outlineMode() && !outlines_.empty();
  // The outline is in host coordinates and the bounds are in the parent's, but a movement has the
  // same size in both, so the switch below serves either.
  TRect r = outline ? outlines_[0] : resizedControl_->BoundsRect();
  switch (grabbedHandle_) {
    case 1: r.Top += dy, r.Left += dx; break;
    case 2: r.Bottom += dy, r.Left += dx; break;
    case 3: r.Top += dy, r.Right += dx; break;
    case 4: r.Bottom += dy, r.Right += dx; break;
    case 5: r.Left += dx; break;
    case 6: r.Top += dy; break;
    case 7: r.Bottom += dy; break;
    case 8: r.Right += dx; break;
    default: return;
  }
  // When an edge is dragged past the one opposite, the drag goes on with the opposite handle. With
  // left 50 and right 60, moving handle 8 by -16 puts right at 44; the swap gives 44 to 50, and
  // handle 5 now pulls the left edge.
  static constexpr int corner[9] = {0, 4, 3, 2, 1, 8, 7, 6, 5};
  bool swapped = false;
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom), swapped = true;
  if (r.Left > r.Right) std::swap(r.Left, r.Right), swapped = true;
  if (swapped) grabbedHandle_ = corner[grabbedHandle_];
  if (outline) {
    outlines_[0] = r;
    invalidateOverlay();
    return;
  }
  HideGrabHandles(false);
  Modified();
  int oldTop = resizedControl_->Top(), oldHeight = resizedControl_->Height();
  resizedControl_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  bool topEdge = grabbedHandle_ == 1 || grabbedHandle_ == 3 || grabbedHandle_ == 6;
  // If the control kept its height although another was asked for, its old top is restored.
  // Otherwise dragging the top edge of a control with a fixed height would push the whole control
  // along.
  if (topEdge && resizedControl_->Height() == oldHeight && r.Height() != oldHeight) resizedControl_->SetTop(oldTop);
  handlesVisible_ = true;
  invalidateOverlay();
  refreshInspector();
}

void TDesignerHook::applyOutlines() {
  Modified();
  size_t k = 0;
  for (int i = 0; i < selection_.Count() && k < outlines_.size(); ++i) {
    auto* c = dynamic_cast<TControl*>(selection_.Items(i));
    if (!c || c == host_) continue;
    // The index advances only for items that own an outline, matching the skips in makeOutlines.
    TRect r = outlines_[k++];
    // The host's direct children already use host coordinates; for deeper ones the corner is
    // converted to their parent's.
    TPoint topLeft = c->Parent() && c->Parent() != host_ ? fromHost(c->Parent(), TPoint{r.Left, r.Top})
                                                         : TPoint{r.Left, r.Top};
    c->SetBounds(topLeft.X, topLeft.Y, r.Width(), r.Height());
  }
  if (manager_->GetDesignHook() && manager_->GetDesignHook()->LookupRoot() == GetRoot()) refreshInspector();
}

void TDesignerHook::mouseUp(TDesignMessage& Message, TPoint P) {
  shiftState_ = Message.Shift;
  lastMouse_ = P;
  bool right = Message.Kind == TDesignMessage::dmRButtonUp;
  // The outlines have to be applied before the lines below clear them together with the flags that
  // tell a drag was under way.
  if ((moving_ || grabbedHandle_) && !outlines_.empty()) applyOutlines();
  outlines_.clear();
  forceOutline_ = false;
  pressedControl_ = nullptr;
  moving_ = false;
  grabbedHandle_ = 0;
  resizedControl_ = nullptr;
  CancelHint();
  handlesVisible_ = true;
  // Just one of these endings runs. A rubber band comes first, then the context menu, the noted
  // double click, and last a pending insertion.
  if (rubberBand_) {
    endRubberBand();
  } else if (right) {
    DrawGrabHandles();
    if (selection_.Count() > 0) manager_->ShowContextMenu(&selection_);
  } else if (doubleClickPending_) {
    doubleClickPending_ = false;
    DrawGrabHandles();
    runDoubleClick();
  } else if (manager_->InsertClass || !manager_->InsertFrameText.empty()) {
    insertComponent(P);
  } else {
    DrawGrabHandles();
  }
  invalidateOverlay();
}

void TDesignerHook::endRubberBand() {
  rubberBand_ = false;
  TWinControl* parent = rubberParent_;
  rubberParent_ = nullptr;
  invalidateOverlay();
  // Notification clears rubberParent_ when that window is freed during the drag, and there is then
  // nothing to select from.
  if (!parent) return;
  TPoint a = fromHost(parent, TPoint{rubberRect_.Left, rubberRect_.Top});
  TPoint b = fromHost(parent, TPoint{rubberRect_.Right, rubberRect_.Bottom});
  TRect band{std::max(a.X, 0), std::max(a.Y, 0), b.X, b.Y};
  auto inside = [&](int x, int y) { return x >= band.Left && x < band.Right && y >= band.Top && y < band.Bottom; };
  std::vector<TControl*> taken;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (dynamic_cast<TComponentCaption*>(c)) continue;
    TRect r = c->BoundsRect();
    // One corner inside the band is enough. For a band from (10, 10) to (50, 50), a control at
    // (40, 40) to (90, 60) is taken, while one at (0, 20) to (100, 30), which crosses it with no
    // corner inside, is not.
    if (inside(r.Left, r.Top) || inside(r.Right, r.Bottom) || inside(r.Left, r.Bottom) || inside(r.Right, r.Top))
      taken.push_back(c);
  }
  // A band that catches nothing leaves the old selection as it was.
  if (taken.empty()) return;
  selection_.Clear();
  for (TControl* c : taken) selection_.Add(c);
  DrawGrabHandles();
  publish();
}

void TDesignerHook::runDoubleClick() {
  TComponent* component = doubleClickComponent_;
  // The member is emptied before the editor runs, so the same double click cannot be carried out
  // twice.
  doubleClickComponent_ = nullptr;
  if (!component) return;
  std::unique_ptr<TComponentEditor> editor = GetComponentEditor(component, this);
  // The drag flags are reset before messages are processed, so a waiting mouse move does not drag
  // anything while the editor opens.
  moving_ = false;
  rubberBand_ = false;
  if (Application) Application->ProcessMessages();
  if (editor) editor->Edit();
  if (manager_->OnDobleClickComponent) manager_->OnDobleClickComponent(component, GetRoot());
}

void TDesignerHook::insertComponent(TPoint P) {
  if (readOnly()) return;
  TComponent* root = GetRoot();
  TComponent* component;
  if (!manager_->InsertFrameText.empty()) {
    TZoFrame* frame = nullptr;
    manager_->LoadNestedFrame(manager_->InsertFrameText, frame);
    component = frame;
  } else {
    auto create = PublishedOf(manager_->InsertClass).CreateComponent;
    if (!create)
      throw EDesignerError(std::string("Cannot create a component of class ") + manager_->InsertClass->name);
    component = create(root);
  }
  host_->FreeNotification(component);
  // The name is chosen among the root's components, so it does not clash with one already there.
  component->SetName(UniqueName(component->ClassName()));
  // The pending insertion ends here, so the next click selects again instead of adding another
  // component.
  manager_->InsertClass = nullptr;
  manager_->InsertFrameText.clear();

  auto* control = dynamic_cast<TControl*>(component);
  TControl* item = control;
  TWinControl* parent = baseContainer();
  if (!control) {
    item = makeTile(component);
  } else {
    TControl* at = targetAt(P);
    auto* w = dynamic_cast<TWinControl*>(at);
    // The new control goes into the container under the mouse, or else beside the control found
    // there, in that one's parent. The base container is the last resort.
    parent = w && acceptsControls(w) ? w : at->Parent();
    if (!parent) parent = baseContainer();
  }
  TPoint local = fromHost(parent, P);
  item->SetParent(parent);
  // The corner snaps to the grid in the parent's coordinates; the width and height the component
  // was created with are kept.
  item->SetBounds(snap(local.X), snap(local.Y), item->Width(), item->Height());
  selection_.Clear();
  handlesVisible_ = true;
  // A new window may lie over existing tiles, so they are raised again.
  if (dynamic_cast<TWinControl*>(control)) RefreshTiles();
  manager_->DoAfterAddComponent(component, root);
  Modified();
  selection_.Add(item);
  DrawGrabHandles();
  publish();
}

// ---------------------------------------------------------------------------
// Hints.

void TDesignerHook::hintTimerFired(TObject*) { ShowDesignHint(); }

void TDesignerHook::ShowDesignHint() {
  // Stopping the timer here makes the hint appear once for each pause of the mouse. During a drag
  // this method is called directly from mouseMove.
  hintTimer_->SetEnabled(false);
  if (!manager_->ShowHints()) return;
  TControl* under = targetAt(lastMouse_);
  // Nothing is shown for a control that belongs to another form than the host.
  if (!under || (under != host_ && under->ParentForm() != host_)) return;
  std::string text;
  // While dragging, the hint follows the position or the size, for instance 75 x 25. In outline
  // mode the control has not changed yet, so the numbers come from the first outline.
  if (moving_) {
    if (!outlineMode() && pressedControl_)
      text = std::to_string(pressedControl_->Left()) + ", " + std::to_string(pressedControl_->Top());
    else if (!outlines_.empty()) text = std::to_string(outlines_[0].Left) + ", " + std::to_string(outlines_[0].Top);
  } else if (grabbedHandle_) {
    if (!outlineMode() && resizedControl_ && !dynamic_cast<TNonVisual*>(resizedControl_))
      text = std::to_string(resizedControl_->Width()) + " x " + std::to_string(resizedControl_->Height());
    else if (!outlines_.empty())
      text = std::to_string(outlines_[0].Width()) + " x " + std::to_string(outlines_[0].Height());
  } else {
    TComponent* component = componentOf(under);
    text = component->Name() + ": " + component->ClassName();
    text += "\r\nPosition: " + std::to_string(HintLeft(component)) + ", " + std::to_string(HintTop(component));
    if (auto* c = dynamic_cast<TControl*>(component)) {
      text += "; Size: " + std::to_string(c->Width()) + " x " + std::to_string(c->Height());
      if (auto* w = dynamic_cast<TWinControl*>(c); w && w != host_ && component != GetRoot())
        text += std::string("\r\nTabStop: ") + (w->TabStop() ? "True" : "False") +
                "; TabOrder: " + std::to_string(w->TabOrder());
    }
    if (auto editor = GetComponentEditor(component, this)) {
      std::string custom = editor->GetCustomHint();
      if (!custom.empty()) text += "\r\n" + custom;
    }
  }
  hintText_ = text;
  // The offset keeps the hint clear of the mouse pointer.
  if (!text.empty()) ShowHintAt(host_, TPoint{lastMouse_.X + 15, lastMouse_.Y + 20}, text);
}

// ---------------------------------------------------------------------------
// Deleting, copying, pasting.

bool TDesignerHook::isRoot(TComponent* Item) const {
  // Covers each form the root can take on screen. A null item equals whichever of these pointers
  // is unset, so it is treated as a root and left alone.
  return Item == host_ || Item == frame_ || Item == dataModule_ || Item == lookupRoot_;
}

void TDesignerHook::collectForDeletion(TComponent* Item, std::vector<TComponent*>& List) {
  // Roots are never deleted; an item reached twice (selected twice, or selected
  // with its container) is listed once, so nothing is freed twice.
  if (isRoot(Item) || std::find(List.begin(), List.end(), Item) != List.end()) return;
  // A container is listed before its children, and DeleteSelection goes through the list
  // backwards, so children are freed ahead of the window that holds them.
  List.push_back(Item);
  auto* w = dynamic_cast<TWinControl*>(Item);
  // The contents of a nested frame are not listed separately; the frame is deleted as one
  // component.
  if (!w || !acceptsControls(w) || dynamic_cast<TFrame*>(w)) return;
  for (int i = 0; i < w->ControlCount(); ++i) {
    TControl* child = w->Controls(i);
    if (dynamic_cast<TComponentCaption*>(child) || isSubComponent(child)) continue;
    collectForDeletion(child, List);
  }
}

bool TDesignerHook::ClearSelection() {
  if (manager_->ControlSelected) invalidateOverlay();
  manager_->ControlSelected = false;
  selection_.Clear();
  return true;
}

bool TDesignerHook::DeleteSelection() {
  if (readOnly() || onlyHostSelected()) return false;
  HideGrabHandles(false);
  std::vector<TComponent*> list;
  for (int i = 0; i < selection_.Count(); ++i) collectForDeletion(selection_.Items(i), list);
  // The host is selected and published before anything is freed, so the published selection no
  // longer holds the components about to go.
  selection_.Clear();
  selection_.Add(host_);
  publish();
  handlesVisible_ = true;
  TComponent* root = GetRoot();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    TComponent* component = componentOf(*it);
    if (!component || !LiveObjects::IsLive(component) || isRoot(component)) continue;
    // Marks the deletion as the designer's own, so Notification does not report it to the manager
    // a second time.
    deleting_.insert(component);
    // The manager is told first, while the component still exists.
    manager_->DoDeleteComponent(component, root);
    delete component;  // deleting in the designer frees the component and its owned ones
    deleting_.erase(component);
  }
  Modified();
  host_->Invalidate();
  invalidateOverlay();
  return true;
}

bool TDesignerHook::CopySelectionToText(std::string& Text) {
  // A true result does not promise any text: when just roots are selected the text stays empty,
  // which CopySelection checks for.
  Text.clear();
  if (selection_.Count() == 0) return false;
  TObjectTextWriter writer;
  writer.OnWriteMethodProperty = [this](TObject* i, PPropInfo p, const TMethod& v, std::string& n, bool& h) {
    manager_->WriteMethodProperty(i, p, v, n, h);
  };
  // A control inside another selected one is written with it already.
  auto insideSelected = [this](TComponent* c) {
    auto* control = dynamic_cast<TControl*>(c);
    // Roots are left out of the test, because otherwise a selected host would make every control
    // on it count as already written.
    for (TControl* p = control ? control->Parent() : nullptr; p; p = p->Parent())
      if (selection_.IsSelected(p) && !isRoot(p)) return true;
    return false;
  };
  std::vector<TComponent*> written;
  for (int i = 0; i < selection_.Count(); ++i) {
    TComponent* component = componentOf(selection_.Items(i));
    if (!component || isRoot(component) || insideSelected(component) ||
        std::find(written.begin(), written.end(), component) != written.end())
      continue;
    written.push_back(component);
    Text += writer.WriteComponent(component, GetRoot());
  }
  return true;
}

bool TDesignerHook::CopySelection() {
  // When the first selected item stands for the root, nothing is copied and the clipboard keeps
  // its contents.
  if (selection_.Count() == 0 || componentOf(selection_.Items(0)) == GetRoot()) return false;
  std::string text;
  if (!CopySelectionToText(text) || text.empty()) return false;
  Clipboard()->SetAsText(text);
  return true;
}

// Nothing is deleted unless the copy succeeded. In a read-only design the text does reach the
// clipboard, but the deletion is refused and the result is false.
bool TDesignerHook::CutSelection() {
  if (!CopySelection()) return false;
  return DeleteSelection();
}

bool TDesignerHook::CanPaste() { return host_ && GetRoot() && !GetRoot()->ComponentState().Contains(csDestroying); }

bool TDesignerHook::PasteSelection(TPasteFlags Flags) {
  if (!CanPaste() || readOnly()) return false;
  std::string text = Clipboard()->AsText();
  if (text.empty()) return false;
  // The clipboard text was read and checked before this, so an empty clipboard does not cost the
  // user the selection that was to be replaced.
  if (Flags.Contains(pfReplace) && !DeleteSelection()) return false;

  TWinControl* parent = baseContainer();
  // A lone selected container receives the pasted controls. Any other lone control passes them to
  // its parent, so they land beside it. Tiles and groups lead to the base container.
  if (selection_.Count() == 1) {
    auto* c = dynamic_cast<TControl*>(selection_.Items(0));
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w && acceptsControls(w) && !dynamic_cast<TNonVisual*>(w)) parent = w;
    else if (c && c->Parent() && !dynamic_cast<TNonVisual*>(c)) parent = c->Parent();
  }
  TComponent* root = GetRoot();
  TObjectTextReader reader;
  reader.OnSetMethodProperty = [this](TObject* instance, PPropInfo prop, const std::string& name, bool& handled) {
    // Event handlers are bound by name through jitMethods_, which makes a method for a name it
    // does not have yet, so pasted events keep their handler names.
    handled = true;
    SetMethodProp(instance, prop, jitMethods_->FindOrCreate(name, prop->PropType)->Method());
  };
  reader.OnNameComponent = [this, root](TComponent* component, std::string& name) {
    // A name already used in the root is replaced by a new unique one; free names are kept as they
    // stand in the text.
    if (root->FindComponent(name)) name = UniqueName(component->ClassName());
  };
  // Emptied before reading, so after a paste that yields nothing the list does not still show the
  // previous batch.
  PastedComponents.clear();
  std::vector<TComponent*> pasted = reader.ReadComponents(text, root, parent);
  if (pasted.empty()) return false;
  PastedComponents = pasted;

  // The new selection is gathered separately, because the present one has to stay as it is until
  // every component is in place.
  TDesignerSelections fresh;
  // The parent lays out its children once, after the whole batch, instead of after each component.
  parent->DisableAlign();
  for (TComponent* component : pasted) {
    host_->FreeNotification(component);
    // The text carries the original's tab order; a copy comes last instead.
    if (auto* w = dynamic_cast<TWinControl*>(component); w && w->Parent() == parent)
      w->SetTabOrder(parent->ControlCount());
    TControl* item = dynamic_cast<TControl*>(component);
    if (!item) item = makeTile(component);
    fresh.Add(item);
    if (Flags.Contains(pfFindFreePositions) && dynamic_cast<TControl*>(component)) findFreePosition(item, pasted);
    manager_->DoAfterAddComponent(component, root);
    Modified();
  }
  parent->EnableAlign();
  selection_.Assign(fresh);
  DrawGrabHandles();
  publish();
  return true;
}

void TDesignerHook::findFreePosition(TControl* Control, const std::vector<TComponent*>& Batch) {
  TWinControl* parent = Control->Parent();
  if (!parent) return;
  auto occupied = [&] {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* other = parent->Controls(i);
      // Other members of the batch are ignored, so a group pasted together is checked only against
      // the controls that were there before it.
      if (other == Control || std::find(Batch.begin(), Batch.end(), other) != Batch.end()) continue;
      if (other->Left() == Control->Left() && other->Top() == Control->Top()) return true;
    }
    return false;
  };
  TRect client = parent->ClientRect();
  // Moves on by 32 pixels right and down while another control has exactly the same corner and the
  // next step still fits. In a 200 by 200 client area, a 75 by 25 control at (50, 50) can go to 82
  // and then 114, since 114 + 75 = 189; a step to 146 would reach 221, so it stops.
  while (occupied() && Control->Left() + 32 + Control->Width() <= client.Right &&
         Control->Top() + 32 + Control->Height() <= client.Bottom)
    Control->SetBounds(Control->Left() + 32, Control->Top() + 32, Control->Width(), Control->Height());
  // Pulls the control back inside the client area. One larger than the area ends at 0, since the
  // outer max wins.
  Control->SetBounds(std::max(0, std::min(Control->Left(), client.Right - Control->Width())),
                     std::max(0, std::min(Control->Top(), client.Bottom - Control->Height())), Control->Width(),
                     Control->Height());
}

// Controls are raised in selection order, so the one selected last ends on top. The tiles are
// raised afterwards to stay above all of them.
void TDesignerHook::BringSelectionToFront() {
  for (int i = 0; i < selection_.Count(); ++i)
    if (auto* c = dynamic_cast<TControl*>(selection_.Items(i)); c && c != host_) c->BringToFront();
  RefreshTiles();
  DrawGrabHandles();
}

// Controls are lowered in selection order, so the one selected last ends at the very back.
void TDesignerHook::SendSelectionToBack() {
  for (int i = 0; i < selection_.Count(); ++i)
    if (auto* c = dynamic_cast<TControl*>(selection_.Items(i)); c && c != host_) c->SendToBack();
  RefreshTiles();
  DrawGrabHandles();
}
