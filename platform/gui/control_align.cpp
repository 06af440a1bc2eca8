#include "platform/gui/control_align.h"

#include <algorithm>
#include <vector>

#include "platform/gui/win_control.h"

namespace {
// Positions are summed in 64 bits and saturate when placed, so extreme sizes
// and spacings pin controls to the ends of the range instead of wrapping.
using Coord = std::int64_t;

// The free part of the client area and the spacing owed at each of its edges.
struct Remaining {
  Coord left, top, right, bottom;
  Coord padLeft, padTop, padRight, padBottom;
};

void place(TControl* c, Coord l, Coord t, Coord w, Coord h) {
  TControlAlign::Place(c, SaturateInt32(l), SaturateInt32(t), SaturateInt32(w), SaturateInt32(h));
}

std::vector<TControl*> withAlign(TWinControl* parent, TAlign align) {
  std::vector<TControl*> list;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c->Visible() && c->Align() == align) list.push_back(c);
  }
  // Along the edge they are aligned to, in their current order there; ties keep
  // the order of the children.
  auto key = [align](TControl* c) -> Coord {
    switch (align) {
      case alTop: return c->Top();
      case alBottom: return -(Coord(c->Top()) + c->Height());
      case alLeft: return c->Left();
      case alRight: return -(Coord(c->Left()) + c->Width());
      default: return 0;
    }
  };
  std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) { return key(a) < key(b); });
  return list;
}

void alignEdge(TWinControl* parent, TAlign align, Remaining& r) {
  const TControlChildSizing* cs = parent->ChildSizing();
  for (TControl* c : withAlign(parent, align)) {
    const TControlBorderSpacing* sp = c->BorderSpacing();
    const Coord l = r.left + std::max<Coord>(r.padLeft, sp->LeftTotal());
    const Coord t = r.top + std::max<Coord>(r.padTop, sp->TopTotal());
    const Coord rr = r.right - std::max<Coord>(r.padRight, sp->RightTotal());
    const Coord b = r.bottom - std::max<Coord>(r.padBottom, sp->BottomTotal());
    switch (align) {
      case alTop:
        place(c, l, t, rr - l, c->Height());
        r.top = t + c->Height();
        r.padTop = std::max<Coord>(sp->BottomTotal(), cs->VerticalSpacing());
        break;
      case alBottom:
        place(c, l, b - c->Height(), rr - l, c->Height());
        r.bottom = b - c->Height();
        r.padBottom = std::max<Coord>(sp->TopTotal(), cs->VerticalSpacing());
        break;
      case alLeft:
        place(c, l, t, c->Width(), b - t);
        r.left = l + c->Width();
        r.padLeft = std::max<Coord>(sp->RightTotal(), cs->HorizontalSpacing());
        break;
      case alRight:
        place(c, rr - c->Width(), t, c->Width(), b - t);
        r.right = rr - c->Width();
        r.padRight = std::max<Coord>(sp->LeftTotal(), cs->HorizontalSpacing());
        break;
      case alClient: place(c, l, t, rr - l, b - t); break;
      default: break;
    }
  }
}

// A child that is not aligned keeps its distances to the sides it is anchored
// to; anchored to neither side, it keeps its place relative to the middle.
void applyAnchors(TControl* c, int clientWidth, int clientHeight) {
  if (!c->BaseBoundsValid) return;
  const TRect& base = c->BaseBounds;
  const Coord dx = Coord(clientWidth) - c->BaseParentClientSize.X,
              dy = Coord(clientHeight) - c->BaseParentClientSize.Y;
  TAnchors a = c->Anchors();
  Coord l = base.Left, w = base.Width(), t = base.Top, h = base.Height();
  if (a.Contains(akRight)) {
    if (a.Contains(akLeft)) w += dx;
    else l += dx;
  } else if (!a.Contains(akLeft)) {
    l += dx / 2;
  }
  if (a.Contains(akBottom)) {
    if (a.Contains(akTop)) h += dy;
    else t += dy;
  } else if (!a.Contains(akTop)) {
    t += dy / 2;
  }
  place(c, l, t, w, h);
}
}  // namespace

void TControlAlign::AlignChildren(TWinControl* Parent) {
  TRect full = Parent->ClientRect();
  TRect client = Parent->AdjustClientRect(full);
  const TControlChildSizing* cs = Parent->ChildSizing();
  Remaining r{client.Left,
              client.Top,
              client.Right,
              client.Bottom,
              cs->LeftRightSpacing(),
              cs->TopBottomSpacing(),
              cs->LeftRightSpacing(),
              cs->TopBottomSpacing()};
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) alignEdge(Parent, a, r);
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (c->Align() == alNone) applyAnchors(c, full.Width(), full.Height());
  }
}

void TControlAlign::Place(TControl* Control, int Left, int Top, int Width, int Height) {
  Width = Control->Constraints()->ConstrainWidth(std::max(0, Width));
  Height = Control->Constraints()->ConstrainHeight(std::max(0, Height));
  if (Left == Control->Left() && Top == Control->Top() && Width == Control->Width() && Height == Control->Height())
    return;
  Control->Aligning = true;
  Control->SetBounds(Left, Top, Width, Height);
  Control->Aligning = false;
}
