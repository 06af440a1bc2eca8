/*
 * Carries one mouse drag of one control from start to finish, as plain drag and drop or as
 * docking. A single shared state holds it: Begin makes it pending, and it turns active at once or
 * when Move sees enough mouse travel. While active, Move finds the target under the mouse, sends
 * it enter, move and leave events and keeps its latest answer. Drop acts on that answer and tells
 * the source how it ended, whereas Cancel reports an end without a target. Begin has to come
 * first, since Move does nothing without a pending or active drag.
 */
#include "platform/gui/drag.h"

#include <cstdlib>
#include <memory>

#include "platform/classes/publish.h"
#include "platform/gui/form.h"
#include "platform/gui/screen.h"
#include "platform/gui/widget_set.h"

VELKO_CLASS_DEFINE(TDragObject, TObject, [] { return static_cast<TObject*>(new TDragObject); })
VELKO_PUBLISH(TDragObject) {}
VELKO_CLASS_DEFINE(TDragControlObject, TDragObject, [] { return static_cast<TObject*>(new TDragControlObject); })
VELKO_PUBLISH(TDragControlObject) {}
VELKO_CLASS_DEFINE(TDragDockObject, TDragControlObject, [] { return static_cast<TObject*>(new TDragDockObject); })
VELKO_PUBLISH(TDragDockObject) {}

namespace {
// Pending and active exclude each other: activate swaps one for the other and reset clears both.
// The docking flag is meaningful once the drag is active, because activate sets it.
struct DragState {
  TControl* source = nullptr;
  bool pending = false;
  bool active = false;
  bool docking = false;
  int threshold = 5;
  TPoint start;
  // Where the mouse held the source, from its top-left corner.
  TPoint grab;
  TControl* target = nullptr;
  bool accepted = false;
  // Points either to a handler's object or to the one ownObject holds, so it must never be deleted
  // through this pointer.
  TDragControlObject* object = nullptr;
  std::unique_ptr<TDragControlObject> ownObject;
};

DragState& state() {
  static DragState s;
  return s;
}

// Ends the drag without running events, and destroys the drag object if the drag owned it. Callers
// that still need the source, target or object copy them out first.
void reset() {
  DragState& s = state();
  s.source = nullptr;
  s.target = nullptr;
  s.pending = s.active = s.accepted = s.docking = false;
  s.object = nullptr;
  s.ownObject.reset();
}

// The enabled, visible control deepest under screen point P.
TControl* controlAt(TPoint P) {
  if (!Screen) return nullptr;
  // The first visible form whose client area holds the point ends the search, even when none of
  // its children is hit; then the form itself is the answer.
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* f = Screen->CustomForms(i);
    if (!f->Visible() || !f->HandleAllocated()) continue;
    TPoint p = f->ScreenToClient(P);
    if (!f->ClientRect().Contains(p.X, p.Y)) continue;
    TControl* found = f;
    for (auto* w = static_cast<TWinControl*>(f); w;) {
      TWinControl* next = nullptr;
      // Children are tried from the last index down, so of two overlapping siblings the later one
      // wins.
      for (int k = w->ControlCount() - 1; k >= 0; --k) {
        TControl* c = w->Controls(k);
        if (!c->Visible() || !c->Enabled() || !c->BoundsRect().Contains(p.X, p.Y)) continue;
        TPoint origin = c->ClientOrigin();
        // Moves the point from the parent's client area into the child's. With the point at (50,
        // 40), a child at Left 30, Top 10 and a client origin of (2, 2), it becomes (18, 28).
        p = {p.X - c->Left() - origin.X, p.Y - c->Top() - origin.Y};
        found = c;
        // A control without a window has no children to search, so the cast gives null and the
        // descent stops there.
        next = dynamic_cast<TWinControl*>(c);
        break;
      }
      w = next;
    }
    return found;
  }
  return nullptr;
}

void dragOver(TControl* target, TPoint screen, TDragState how) {
  DragState& s = state();
  TPoint p = target->ScreenToClient(screen);
  // Without a handler the answer is no; with one it starts as yes, so a handler that leaves the
  // argument alone accepts.
  bool accept = target->OnDragOver.Assigned();
  target->OnDragOver(target, s.source, p.X, p.Y, how, accept);
  // The answer to a leave event is dropped, since that target is no longer a candidate.
  if (how != dsDragLeave) s.accepted = accept;
}

// The dock site the mouse is over: the nearest windowed control holding the
// point that is a dock site, is not the dragged control or inside it, and does
// not refuse through OnGetSiteInfo.
TWinControl* dockSiteAt(TPoint P) {
  DragState& s = state();
  for (TControl* c = controlAt(P); c; c = c->Parent()) {
    auto* site = dynamic_cast<TWinControl*>(c);
    if (!site || !site->DockSite) continue;
    // Docking a control into itself or into something it contains would make a loop of parents, so
    // both are passed over and the search goes on outward.
    if (auto* w = dynamic_cast<TWinControl*>(s.source); w && w->ContainsControl(site)) continue;
    if (site == s.source) continue;
    TPoint origin = site->ClientToScreen({0, 0});
    TRect influence = Bounds(origin.X, origin.Y, site->ClientWidth(), site->ClientHeight());
    bool canDock = true;
    site->OnGetSiteInfo(site, s.source, influence, site->ScreenToClient(P), canDock);
    if (canDock) return site;
  }
  return nullptr;
}

// A dock site accepts what it is offered unless OnDockOver refuses.
void dockOver(TWinControl* site, TPoint screen, TDragState how) {
  DragState& s = state();
  TPoint p = site->ScreenToClient(screen);
  auto* dockObject = static_cast<TDragDockObject*>(s.object);
  // Keeps the held spot under the mouse. With a grab of (10, 8) and the mouse at (200, 100), the
  // rectangle starts at (190, 92) and has the source's size.
  dockObject->DockRect = Bounds(screen.X - s.grab.X, screen.Y - s.grab.Y, s.source->Width(), s.source->Height());
  bool accept = true;
  site->OnDockOver(site, dockObject, p.X, p.Y, how, accept);
  if (how != dsDragLeave) s.accepted = accept;
}

void over(TControl* target, TPoint screen, TDragState how) {
  // The cast holds because targets of a docking drag come from dockSiteAt, which returns windowed
  // controls. The docking flag must therefore not change during an active drag.
  if (state().docking) dockOver(static_cast<TWinControl*>(target), screen, how);
  else dragOver(target, screen, how);
}

TControl* targetAt(TPoint P) { return state().docking ? dockSiteAt(P) : controlAt(P); }

void activate() {
  DragState& s = state();
  s.pending = false;
  s.active = true;
  // The kind of drag is read here, not in Begin, so DragKind may still change while the drag is
  // pending.
  s.docking = s.source->DragKind == dkDock;
  TObject* obj = nullptr;
  if (s.docking) s.source->OnStartDock(s.source, obj);
  else s.source->OnStartDrag(s.source, obj);
  // A drag object the handler made is used as it is, and stays the handler's.
  auto* given = dynamic_cast<TDragControlObject*>(obj);
  // A docking drag takes a handler's object only if it is a TDragDockObject, because dockOver
  // casts to that type without a check. Anything unsuitable is replaced by an object the drag
  // owns.
  if (given && (!s.docking || dynamic_cast<TDragDockObject*>(given))) {
    s.object = given;
  } else {
    s.ownObject.reset(s.docking ? new TDragDockObject : new TDragControlObject);
    s.object = s.ownObject.get();
  }
  s.object->Control = s.source;
}

// Moves the source into the site at the drop point, after its old site has let
// it go; answers false when the old site keeps it.
bool dock(TControl* source, TWinControl* site, TPoint screen, TPoint grab) {
  if (TWinControl* host = source->HostDockSite()) {
    bool allow = true;
    host->OnUnDock(host, source, site, allow);
    // The handler may have freed either control, so both are looked up again before the move.
    if (!allow || !LiveObjects::IsLive(source) || !LiveObjects::IsLive(site)) return false;
  }
  TPoint p = site->ScreenToClient(screen);
  // The parent changes first because the new bounds are in the new site's client coordinates.
  source->SetParent(site);
  source->SetBounds(p.X - grab.X, p.Y - grab.Y, source->Width(), source->Height());
  source->SetDocked(true);
  return true;
}
}  // namespace

void TDragging::Begin(TControl* Control, bool Immediate, int Threshold, TPoint Start) {
  // A drag still in progress is cancelled first, so its source gets its end event before the state
  // is reused.
  if (state().source) Cancel();
  DragState& s = state();
  s.source = Control;
  s.start = Start;
  TPoint origin = Control->ClientToScreen({0, 0});
  s.grab = {Start.X - origin.X, Start.Y - origin.Y};
  // A negative threshold means the default of 5, while 0 is kept and makes the first Move start
  // the drag.
  s.threshold = Threshold < 0 ? 5 : Threshold;
  s.pending = true;
  if (Immediate) activate();
}

bool TDragging::Pending() { return state().pending; }
bool TDragging::Active() { return state().active; }
TControl* TDragging::Source() { return state().source; }

void TDragging::Move(TPoint P) {
  DragState& s = state();
  // Travel is the sum of both axes, not the straight distance: from (10, 10) to (12, 13) is 2 + 3
  // = 5, which meets a threshold of 5.
  if (s.pending && std::abs(P.X - s.start.X) + std::abs(P.Y - s.start.Y) >= s.threshold) activate();
  if (!s.active) return;
  s.object->DragPos = P;
  TControl* target = targetAt(P);
  if (target != s.target) {
    if (s.target) over(s.target, P, dsDragLeave);
    s.target = target;
    // The old target's answer must not count for the new one, which is asked straight away.
    s.accepted = false;
    if (target) over(target, P, dsDragEnter);
  }
  if (s.target) over(s.target, P, dsDragMove);
}

// Docking runs, in order: OnUnDock of the old site, the move into the new
// site, its OnDockDrop, then the source's OnEndDock.
void TDragging::Drop(TPoint P) {
  DragState& s = state();
  // A release before the threshold was reached ends a pending drag without events.
  if (!s.active) return reset();
  TControl* source = s.source;
  TControl* target = targetAt(P);
  if (target != s.target) {
    s.target = target;
    s.accepted = false;
    // The mouse may be released over a target Move has not seen, so it is asked now, before its
    // answer is read.
    if (target) over(target, P, dsDragMove);
  }
  TControl* dropped = s.accepted ? s.target : nullptr;
  TPoint p = dropped ? dropped->ScreenToClient(P) : TPoint{};
  bool docking = s.docking;
  TPoint grab = s.grab;
  // The drag object lives through the drop events.
  std::unique_ptr<TDragControlObject> own = std::move(s.ownObject);
  TDragControlObject* object = s.object;
  // The state is cleared before the drop events run, so handlers find no drag in progress and may
  // begin another.
  reset();
  std::weak_ptr<bool> sourceAlive = source->AliveToken();
  if (docking) {
    auto* site = static_cast<TWinControl*>(dropped);
    if (site && !dock(source, site, P, grab)) site = nullptr;
    if (site && LiveObjects::IsLive(site)) site->OnDockDrop(site, object, p.X, p.Y);
    // The source learns the outcome even when nothing took it; the site is then null. The token
    // covers a source freed by an earlier handler.
    if (!sourceAlive.expired()) source->OnEndDock(source, site, p.X, p.Y);
    return;
  }
  if (dropped) dropped->OnDragDrop(dropped, source, p.X, p.Y);
  if (!sourceAlive.expired()) source->OnEndDrag(source, dropped, p.X, p.Y);
}

void TDragging::Cancel() {
  DragState& s = state();
  TControl* source = s.source;
  bool wasActive = s.active, docking = s.docking;
  // Clearing first means a handler that calls Cancel again finds no source and returns. A drag
  // that was only pending ends without an event.
  reset();
  if (!source || !wasActive) return;
  if (docking) source->OnEndDock(source, nullptr, 0, 0);
  else source->OnEndDrag(source, nullptr, 0, 0);
}

void TDragging::ControlGone(TControl* Control) {
  DragState& s = state();
  // A vanishing source ends the drag without an end event, as there is no control left to receive
  // it. A vanishing target is just forgotten, so no leave event reaches it later.
  if (s.source == Control) reset();
  if (s.target == Control) s.target = nullptr;
}

void TControl::BeginDrag(bool Immediate, int Threshold) {
  TDragging::Begin(this, Immediate, Threshold, WidgetSet().CursorPos());
}

bool TControl::Dragging() const {
  return TDragging::Source() == this && (TDragging::Active() || TDragging::Pending());
}

void TControl::EndDrag(bool Drop) {
  // A control can end its own drag but not another's.
  if (TDragging::Source() != this) return;
  if (Drop) TDragging::Drop(WidgetSet().CursorPos());
  else TDragging::Cancel();
}
