// The alignment engine: edges in the platform's order, spacing, anchors,
// constraints and automatic size.
#include <gtest/gtest.h>

#include <limits>

#include "platform/gui/button.h"
#include "platform/gui/canvas.h"
#include "platform/gui/label.h"
#include "platform/gui/panel.h"
#include "tests/gui/gui_test_support.h"

namespace {
// A container without bevels, so its client area is its whole size.
std::unique_ptr<TPanel> container(int w, int h) {
  // Made without an owner, so the returned pointer alone frees it, along with the children it
  // owns.
  auto p = std::make_unique<TPanel>(nullptr);
  p->SetBevelOuter(bvNone);
  p->SetBounds(0, 0, w, h);
  return p;
}

// The parent is set last, so the child is first aligned with its size and edge already known. The
// parent is also the owner, so the plain pointer stays valid as long as the container lives.
TPanel* child(TPanel* parent, TAlign align, int w, int h) {
  auto* c = new TPanel(parent);
  c->SetBounds(0, 0, w, h);
  c->SetAlign(align);
  c->SetParent(parent);
  return c;
}
}  // namespace

// Sizes, spacings and anchors at the ends of the integer range pin controls to
// those ends instead of wrapping around.
TEST(Align, ExtremeGeometrySaturates) {
  constexpr int big = std::numeric_limits<int>::max(), low = std::numeric_limits<int>::min();
  // The right edge would be big + 10 and the bottom low - 10, so each stops at its end of the
  // range. Widths saturate the same way: big - low does not fit in an int and gives big.
  EXPECT_EQ(Bounds(big, low, 10, -10), Rect(big, low, big, low));
  EXPECT_EQ(Bounds(10, 20, 30, 40), Rect(10, 20, 40, 60));
  EXPECT_EQ(Rect(low, low, big, big).Width(), big);
  EXPECT_EQ(Rect(big, big, low, low).Height(), low);

  auto p = container(big, big);
  TPanel* top = child(p.get(), alTop, 10, big);
  top->BorderSpacing()->SetAround(big);
  top->BorderSpacing()->SetBottom(big);
  TPanel* right = child(p.get(), alRight, big, 10);
  right->BorderSpacing()->SetLeft(low);
  TPanel* client = child(p.get(), alClient, 10, 10);
  client->BorderSpacing()->SetAround(big);
  EXPECT_EQ(top->BoundsRect(), Rect(big, big, big, big));
  EXPECT_GE(right->Width(), 0);
  EXPECT_GE(client->Height(), 0);

  auto q = container(100, 100);
  TPanel* anchored = child(q.get(), alNone, big, big);
  anchored->SetBounds(big - 5, low, big, big);
  anchored->SetAnchors(TAnchors{akRight, akBottom});
  // Growing from 100 to big would push the left edge from big - 5 far out of range, so it stops at
  // big.
  q->SetBounds(0, 0, big, big);
  EXPECT_EQ(anchored->Left(), big);
  EXPECT_EQ(anchored->BoundsRect().Right, big);
  q->SetBounds(0, 0, 0, 0);
  EXPECT_EQ(anchored->Top(), low);
}

TEST(Align, EdgesTakeTheirSidesInOrderAndTheClientGetsTheRest) {
  auto p = container(200, 100);
  // Children are added in an order unlike the one they are placed in. Top and bottom take the full
  // width first, left and right share the height between them from 20 to 90, and the client gets x
  // 30 to 160.
  TPanel* client = child(p.get(), alClient, 10, 10);
  TPanel* right = child(p.get(), alRight, 40, 10);
  TPanel* left = child(p.get(), alLeft, 30, 10);
  TPanel* bottom = child(p.get(), alBottom, 10, 10);
  TPanel* top = child(p.get(), alTop, 10, 20);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 90, 200, 100));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 20, 30, 90));
  EXPECT_EQ(right->BoundsRect(), Rect(160, 20, 200, 90));
  EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 160, 90));
  // The edge panels keep their thickness and the client takes the growth: its right edge moves
  // from 160 to 300 - 40 = 260.
  p->SetBounds(0, 0, 300, 150);
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 140, 300, 150));
  EXPECT_EQ(right->BoundsRect(), Rect(260, 20, 300, 140));
  EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 260, 140));
}

TEST(Align, ControlsOnOneEdgeStackByPositionAndHiddenOnesLeaveNoGap) {
  auto p = container(100, 100);
  TPanel* a = child(p.get(), alTop, 10, 10);
  TPanel* b = child(p.get(), alTop, 10, 15);
  EXPECT_EQ(a->Top(), 0);
  EXPECT_EQ(b->Top(), 10);
  // Moved above the first one, the second one goes first.
  b->SetTop(-1);
  // The position of -1 only decides the order, sorting it before the one at 0. Alignment then puts
  // it at 0 and the other below it, at its height of 15.
  EXPECT_EQ(b->Top(), 0);
  EXPECT_EQ(a->Top(), 15);
  b->SetVisible(false);
  EXPECT_EQ(a->Top(), 0);
}

TEST(Align, BorderSpacingAndChildSizingKeepDistances) {
  auto p = container(100, 100);
  p->ChildSizing()->SetLeftRightSpacing(4);
  TPanel* top = child(p.get(), alTop, 10, 10);
  top->BorderSpacing()->SetAround(2);
  // Around and the side's own spacing add up, giving 2 + 3 = 5 below the panel, so the client
  // starts at 12 + 5 = 17. Between parent and child the larger counts: the left edge is at 4, not
  // 6.
  top->BorderSpacing()->SetBottom(3);
  TPanel* client = child(p.get(), alClient, 10, 10);
  EXPECT_EQ(top->BoundsRect(), Rect(4, 2, 96, 12));
  // The larger of the two spacings separates neighbours.
  EXPECT_EQ(client->BoundsRect(), Rect(4, 17, 96, 100));
}

TEST(Align, AnchorsFollowTheParentsSize) {
  auto p = container(200, 100);
  // The parent grows by 100 and 50. A control anchored only on the far side moves by that much,
  // from 10 to 110 or 60; one anchored on both sides stretches. With no anchors it moves by half,
  // 50 and 25.
  struct Case {
    TAnchors anchors;
    TRect after;
  } cases[] = {
      {{akLeft, akTop}, Rect(10, 10, 60, 30)},           {{akTop, akRight}, Rect(110, 10, 160, 30)},
      {{akLeft, akTop, akRight}, Rect(10, 10, 160, 30)}, {{akLeft, akBottom}, Rect(10, 60, 60, 80)},
      {{akLeft, akTop, akBottom}, Rect(10, 10, 60, 80)}, {{}, Rect(60, 35, 110, 55)},
  };
  std::vector<TPanel*> kids;
  for (const Case& k : cases) {
    TPanel* c = child(p.get(), alNone, 50, 20);
    c->SetBounds(10, 10, 50, 20);
    c->SetAnchors(k.anchors);
    kids.push_back(c);
  }
  p->SetBounds(0, 0, 300, 150);
  for (std::size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kids[i]->BoundsRect(), cases[i].after) << i;
  // Shrinking back must restore the first bounds exactly, with no drift from the stretch.
  p->SetBounds(0, 0, 200, 100);
  EXPECT_EQ(kids[2]->BoundsRect(), Rect(10, 10, 60, 30));
}

TEST(Align, ConstraintsLimitBothSetBoundsAndAlignment) {
  auto p = container(200, 100);
  TPanel* c = child(p.get(), alNone, 10, 10);
  c->Constraints()->SetMinWidth(20);
  c->Constraints()->SetMaxHeight(30);
  // The limit acts as soon as it is set: the width of 10 grows to 20 without a new SetBounds.
  EXPECT_EQ(c->Width(), 20);
  c->SetBounds(0, 0, 5, 50);
  EXPECT_EQ(c->Width(), 20);
  EXPECT_EQ(c->Height(), 30);
  TPanel* client = child(p.get(), alClient, 10, 10);
  client->Constraints()->SetMaxWidth(50);
  EXPECT_EQ(client->Width(), 50);
}

TEST(Align, AutoSizeFollowsTheText) {
  auto p = container(200, 100);
  auto* l = new TLabel(p.get());
  l->SetParent(p.get());
  l->SetCaption("Some &text");
  // Sizes are measured with the label's own font instead of written as numbers, since fonts differ
  // between machines. The "&" marks the shortcut letter and takes no width.
  TCanvas c;
  c.Font()->Assign(l->Font());
  EXPECT_EQ(l->Width(), c.TextWidth("Some text"));
  EXPECT_EQ(l->Height(), c.TextHeight("Wg"));
  l->SetCaption("Some longer text");
  EXPECT_EQ(l->Width(), c.TextWidth("Some longer text"));
  // Aligned to the top, only the height follows the text.
  l->SetAlign(alTop);
  EXPECT_EQ(l->Width(), 200);
}

TEST(Align, PanelBevelsAndBorderWidthShrinkTheAlignedArea) {
  TPanel p(nullptr);
  p.SetBounds(0, 0, 100, 50);
  p.SetBorderWidth(2);
  TPanel* c = child(&p, alClient, 1, 1);
  // The border width of 2 plus 1 for the outer bevel, which this panel keeps, leaves 3 on each
  // side.
  EXPECT_EQ(c->BoundsRect(), Rect(3, 3, 97, 47));
  // A child placed by hand is measured from the panel's own corner.
  TPanel* placed = child(&p, alNone, 10, 10);
  placed->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(placed->BoundsRect(), Rect(0, 0, 10, 10));
}
