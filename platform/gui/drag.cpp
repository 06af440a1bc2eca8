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
struct DragState {
  TControl* source = nullptr;
  bool pending = false;
  bool active = false;
  int threshold = 5;
  TPoint start;
  TControl* target = nullptr;
  bool accepted = false;
  std::unique_ptr<TDragControlObject> object;
};

DragState& state() {
  static DragState s;
  return s;
}

void reset() {
  DragState& s = state();
  s.source = nullptr;
  s.target = nullptr;
  s.pending = s.active = s.accepted = false;
  s.object.reset();
}

// The enabled, visible control deepest under screen point P.
TControl* controlAt(TPoint P) {
  if (!Screen) return nullptr;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* f = Screen->CustomForms(i);
    if (!f->Visible() || !f->HandleAllocated()) continue;
    TPoint p = f->ScreenToClient(P);
    if (!f->ClientRect().Contains(p.X, p.Y)) continue;
    TControl* found = f;
    for (auto* w = static_cast<TWinControl*>(f); w;) {
      TWinControl* next = nullptr;
      for (int k = w->ControlCount() - 1; k >= 0; --k) {
        TControl* c = w->Controls(k);
        if (!c->Visible() || !c->Enabled() || !c->BoundsRect().Contains(p.X, p.Y)) continue;
        TPoint origin = c->ClientOrigin();
        p = {p.X - c->Left() - origin.X, p.Y - c->Top() - origin.Y};
        found = c;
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
  bool accept = target->OnDragOver.Assigned();
  target->OnDragOver(target, s.source, p.X, p.Y, how, accept);
  if (how != dsDragLeave) s.accepted = accept;
}

void activate() {
  DragState& s = state();
  s.pending = false;
  s.active = true;
  TObject* obj = nullptr;
  s.source->OnStartDrag(s.source, obj);
  s.object = std::make_unique<TDragControlObject>();
  s.object->Control = s.source;
}
}  // namespace

void TDragging::Begin(TControl* Control, bool Immediate, int Threshold, TPoint Start) {
  if (state().source) Cancel();
  DragState& s = state();
  s.source = Control;
  s.start = Start;
  s.threshold = Threshold < 0 ? 5 : Threshold;
  s.pending = true;
  if (Immediate) activate();
}

bool TDragging::Pending() { return state().pending; }
bool TDragging::Active() { return state().active; }
TControl* TDragging::Source() { return state().source; }

void TDragging::Move(TPoint P) {
  DragState& s = state();
  if (s.pending && std::abs(P.X - s.start.X) + std::abs(P.Y - s.start.Y) >= s.threshold) activate();
  if (!s.active) return;
  s.object->DragPos = P;
  TControl* target = controlAt(P);
  if (target != s.target) {
    if (s.target) dragOver(s.target, P, dsDragLeave);
    s.target = target;
    s.accepted = false;
    if (target) dragOver(target, P, dsDragEnter);
  }
  if (s.target) dragOver(s.target, P, dsDragMove);
}

void TDragging::Drop(TPoint P) {
  DragState& s = state();
  if (!s.active) return reset();
  TControl* source = s.source;
  TControl* target = controlAt(P);
  if (target != s.target) {
    s.target = target;
    s.accepted = false;
    if (target) dragOver(target, P, dsDragMove);
  }
  TControl* dropped = s.accepted ? s.target : nullptr;
  TPoint p = dropped ? dropped->ScreenToClient(P) : TPoint{};
  reset();
  std::weak_ptr<bool> sourceAlive = source->AliveToken();
  if (dropped) dropped->OnDragDrop(dropped, source, p.X, p.Y);
  if (!sourceAlive.expired()) source->OnEndDrag(source, dropped, p.X, p.Y);
}

void TDragging::Cancel() {
  DragState& s = state();
  TControl* source = s.source;
  bool wasActive = s.active;
  reset();
  if (source && wasActive) source->OnEndDrag(source, nullptr, 0, 0);
}

void TDragging::ControlGone(TControl* Control) {
  DragState& s = state();
  if (s.source == Control) reset();
  if (s.target == Control) s.target = nullptr;
}

void TControl::BeginDrag(bool Immediate, int Threshold) {
  TDragging::Begin(this, Immediate, Threshold, WidgetSet().CursorPos());
}

bool TControl::Dragging() const { return TDragging::Source() == this && (TDragging::Active() || TDragging::Pending()); }

void TControl::EndDrag(bool Drop) {
  if (TDragging::Source() != this) return;
  if (Drop) TDragging::Drop(WidgetSet().CursorPos());
  else TDragging::Cancel();
}
