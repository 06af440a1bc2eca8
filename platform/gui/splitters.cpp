/*
 * Lets the user divide an area by dragging, either with a splitter that resizes its aligned
 * neighbour or with a container that lays out two sides around a bar. In the first, mouse moves
 * become offsets for MoveSplitter, which finds the neighbour, works out its size and asks before
 * applying it. In the second, the setters, a resize and a drag all end in placeSides, which limits
 * the position and sets the bounds of both sides. Sides enter and leave their slots through their
 * own SetParent and destructor.
 */
#include "platform/gui/splitters.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The names must stay in the order of the enum's values.
constexpr const char* pairSplitterTypeNames[] = {"pstHorizontal", "pstVertical"};
// The width of a pair splitter's bar between its sides.
constexpr int barWidth = 5;
}  // namespace

constinit const TTypeInfo TI_TPairSplitterType = EnumTypeInfo("TPairSplitterType", pairSplitterTypeNames);

VELKO_CLASS_DEFINE(TCustomSplitter, TGraphicControl, nullptr)
VELKO_CLASS_DEFINE(TSplitter, TCustomSplitter, nullptr)
VELKO_CLASS_DEFINE(TPairSplitterSide, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TCustomPairSplitter, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TPairSplitter, TCustomPairSplitter, nullptr)

VELKO_PUBLISH(TCustomSplitter) {}
// Align is published with this class's own SetAlign and the alLeft that the constructor sets. The
// other defaults repeat the initial values of the fields, so change them together.
VELKO_PUBLISH(TSplitter) {
  using S = TCustomSplitter;
  // clang-format off
  P.List({
      Property<S>("Align", &TI_TAlign, &S::Align, &S::SetAlign).Default(alLeft),
      Anchors,
      Field("AutoSnap", &TI_Boolean, &S::AutoSnap).Default(1),
      Field("Beveled", &TI_Boolean, &S::Beveled).Default(0),
      Color, Constraints,
      Field("MinSize", &TI_LongInt, &S::MinSize).Default(30),
      ParentColor, ParentShowHint, PopupMenu, ShowHint, Visible,
      Event("OnCanResize", &S::OnCanResize),
      OnChangeBounds,
      Event("OnMoved", &S::OnMoved),
  });
  // clang-format on
}
VELKO_PUBLISH(TPairSplitterSide) {
  // clang-format off
  P.List({
      ChildSizing, ClientWidth, ClientHeight, Constraints, Enabled, Visible,
      OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnMouseWheelDown,
      OnMouseWheelUp, OnResize,
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomPairSplitter) {}
VELKO_PUBLISH(TPairSplitter) {
  using S = TCustomPairSplitter;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Constraints, Color, Enabled, ParentShowHint, PopupMenu,
      Property("Position", &TI_LongInt, &S::Position, &S::SetPosition).Default(45),
      ShowHint,
      Property("SplitterType", &TI_TPairSplitterType, &S::SplitterType, &S::SetSplitterType).Default(pstHorizontal),
      Visible,
      OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnResize, OnChangeBounds,
  });
  // clang-format on
}

// ---------------------------------------------------------------------------
// TSplitter

TCustomSplitter::TCustomSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 5, 100);
  SetAlign(alLeft);
  // Set by hand, because SetAlign turns the cursor only when the direction changes, and alLeft is
  // no change from the start.
  SetCursor(crHSplit);
}

void TCustomSplitter::SetAlign(TAlign v) {
  const bool wasHorizontal = horizontal();
  // The size before the new alignment stretches it across the parent.
  const int width = Width(), height = Height();
  TGraphicControl::SetAlign(v);
  // Moving from left to right, or from top to bottom, keeps the size as it is.
  if (horizontal() == wasHorizontal || ComponentState().Contains(csLoading)) return;
  // A splitter 5 wide and 100 high that goes from alLeft to alTop is set to 100 wide and 5 high.
  SetBounds(Left(), Top(), height, width);
  // Only the standard cursor of the old direction is exchanged; one chosen by the program stays.
  if (Cursor() == (wasHorizontal ? crVSplit : crHSplit)) SetCursor(horizontal() ? crVSplit : crHSplit);
}

TControl* TCustomSplitter::ResizeControl() const {
  TWinControl* parent = Parent();
  if (!parent) return nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    // The edges must meet exactly: for alLeft, a control at 0 with width 150 matches a splitter at
    // 150, but not one at 151. Alignments other than the four sides match nothing.
    const bool touches = Align() == alLeft     ? c->Left() + c->Width() == Left()
                         : Align() == alRight  ? c->Left() == Left() + Width()
                         : Align() == alTop    ? c->Top() + c->Height() == Top()
                         : Align() == alBottom ? c->Top() == Top() + Height()
                                               : false;
    if (touches) return c;
  }
  return nullptr;
}

void TCustomSplitter::MoveSplitter(int Offset) {
  TControl* target = ResizeControl();
  if (!target || Offset == 0) return;
  // With alLeft or alTop the target lies before the splitter, so a positive offset enlarges it.
  // With alRight, a target 200 wide and an offset of 30 give 170.
  const bool grows = Align() == alLeft || Align() == alTop;
  const int old = horizontal() ? target->Height() : target->Width();
  int size = std::max(0, old + (grows ? Offset : -Offset));
  // With MinSize 30 and AutoSnap, a size of 14 collapses to 0, while 15 to 29 become 30. Without
  // AutoSnap, 14 becomes 30 too.
  if (size < MinSize) size = AutoSnap && size < MinSize / 2 ? 0 : MinSize;
  bool accept = true;
  // The handlers called below may free the splitter, so the token is tested before its members are
  // used again.
  std::weak_ptr<bool> alive = AliveToken();
  OnCanResize(this, size, accept);
  if (alive.expired() || !accept || size == old) return;
  if (horizontal()) target->SetHeight(size);
  else target->SetWidth(size);
  if (!alive.expired()) OnMoved(this);
}

void TCustomSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  dragging_ = true;
  // Where the splitter was grabbed, measured within the splitter itself.
  dragStart_ = horizontal() ? Y : X;
}

void TCustomSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  // The splitter follows the control it resizes, so the distance from the grab point is what is
  // still to be moved. Grabbed at 2 and pulled to 12, it moves by 10; the pointer is then at 2
  // again and the next offset is 0.
  if (dragging_) MoveSplitter((horizontal() ? Y : X) - dragStart_);
}

void TCustomSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  dragging_ = false;
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TCustomSplitter::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(Rect(0, 0, Width(), Height()));
  if (Beveled) {
    // FrameRect draws with the brush, not the pen, hence the second brush colour.
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(Rect(0, 0, Width(), Height()));
  }
}

// ---------------------------------------------------------------------------
// TPairSplitter

TPairSplitterSide::TPairSplitterSide(TComponent* AOwner) : TCustomControl(AOwner) {}

TPairSplitterSide::~TPairSplitterSide() {
  // Clears the slot, so the splitter keeps no pointer to a side that is gone.
  if (TPairSplitter* s = Splitter()) s->RemoveSide(this);
}

TPairSplitter* TPairSplitterSide::Splitter() const { return dynamic_cast<TPairSplitter*>(Parent()); }

void TPairSplitterSide::SetParent(TWinControl* NewParent) {
  // Must come before the base call, as Splitter looks at the current Parent. Leaving first also
  // keeps a side that is given the same parent again from filling both slots.
  if (TPairSplitter* old = Splitter()) old->RemoveSide(this);
  TCustomControl::SetParent(NewParent);
  if (auto* s = dynamic_cast<TCustomPairSplitter*>(NewParent)) s->AddSide(this);
}

TCustomPairSplitter::TCustomPairSplitter(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 90, 90);
  SetCursor(crHSplit);
}

TCustomPairSplitter::~TCustomPairSplitter() {
  // Only forgets the sides; freeing them is left to the component that owns them.
  for (TPairSplitterSide*& s : sides_) s = nullptr;
}

// Takes the first free slot. When both are held by other sides, the new one is not registered and
// placeSides doesn't position it.
void TCustomPairSplitter::AddSide(TPairSplitterSide* Side) {
  for (TPairSplitterSide*& s : sides_)
    if (!s || s == Side) {
      s = Side;
      placeSides();
      return;
    }
}

// The other side keeps its index, so the next side added fills the gap.
void TCustomPairSplitter::RemoveSide(TPairSplitterSide* Side) {
  for (TPairSplitterSide*& s : sides_)
    if (s == Side) s = nullptr;
}

TPairSplitterSide* TCustomPairSplitter::Sides(int Index) {
  if (Index < 0 || Index > 1) return nullptr;
  // Whatever the Index, both empty slots are filled. During loading nothing is made, so the result
  // can be nullptr.
  if (!IsLoading())
    for (TPairSplitterSide* s : sides_)
      if (!s) makeSide();
  return sides_[Index];
}

void TCustomPairSplitter::makeSide() {
  // A splitter without an owner owns its sides itself.
  TComponent* owner = Owner() ? Owner() : this;
  auto* side = new TPairSplitterSide(owner);
  int number = 1;
  while (owner->FindComponent("PairSplitterSide" + std::to_string(number))) ++number;
  side->SetName("PairSplitterSide" + std::to_string(number));
  // This is what puts the side into its slot, through AddSide, and lays it out.
  side->SetParent(this);
}

// A splitter made in the designer or by code shows its sides at once; one
// being read gets them from the text, or in Loaded.
void TCustomPairSplitter::SetParent(TWinControl* NewParent) {
  TCustomControl::SetParent(NewParent);
  // Called for its effect of making both sides; the result isn't needed.
  if (NewParent && !IsLoading()) Sides(0);
}

void TCustomPairSplitter::Loaded() {
  TCustomControl::Loaded();
  // Fills only the slots that reading left empty.
  Sides(0);
}

void TCustomPairSplitter::SetPosition(int v) {
  // Only the lower limit is applied here; the upper one depends on the size and is left to
  // placeSides.
  position_ = std::max(0, v);
  placeSides();
}

void TCustomPairSplitter::SetSplitterType(TPairSplitterType v) {
  splitterType_ = v;
  SetCursor(v == pstHorizontal ? crHSplit : crVSplit);
  placeSides();
}

void TCustomPairSplitter::BoundsChanged(bool ClientSizeChanged) {
  TCustomControl::BoundsChanged(ClientSizeChanged);
  placeSides();
}

// The first side before Position, the bar, the second side after it.
void TCustomPairSplitter::placeSides() {
  const int w = ClientWidth(), h = ClientHeight();
  const bool across = splitterType_ == pstHorizontal;
  const int limit = std::max(0, (across ? w : h) - barWidth);
  // Written back, so Position reports what is shown. A width of 90 allows at most 85, a width of 3
  // only 0.
  position_ = std::min(position_, limit);
  if (sides_[0]) sides_[0]->SetBounds(0, 0, across ? position_ : w, across ? h : position_);
  if (sides_[1]) {
    // At width 90 and position 45, the bar covers 45 to 49 and the second side starts at 50 with a
    // width of 40.
    const int start = position_ + barWidth;
    sides_[1]->SetBounds(across ? start : 0, across ? 0 : start, across ? std::max(0, w - start) : w,
                         across ? h : std::max(0, h - start));
  }
}

void TCustomPairSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  dragging_ = Button == mbLeft;
}

void TCustomPairSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Centres the bar on the pointer: at X 60 the position is 58, and the bar covers 58 to 62.
  if (dragging_) SetPosition((splitterType_ == pstHorizontal ? X : Y) - barWidth / 2);
}

void TCustomPairSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  dragging_ = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}
