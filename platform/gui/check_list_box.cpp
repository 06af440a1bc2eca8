/*
 * Adds a check box, an enabled flag and a header flag to every row of a list box. These live in
 * checks_, a vector parallel to the item strings, which followLines keeps aligned by repeating
 * each edit of the lines. Mouse and keyboard both end in clickCheck, which toggles the row and
 * raises the events, while the setters, Toggle and CheckAll change data and repaint without
 * raising them. Drawing leaves the text to the inherited list box and paints the box in a strip to
 * its left.
 */
#include "platform/gui/check_list_box.h"

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_index_error.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
constexpr TParamInfo checkListClickedParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                                 {0, "Index", "Integer", &TI_LongInt}};
// The side of the check box and the room it takes before the text.
constexpr int boxSize = 13, boxRoom = boxSize + 6;
}  // namespace

// Describes a handler that receives the sender and a row index. With constinit the record is
// complete before any dynamic initialisation can read it.
constinit const TTypeInfo TI_TCheckListClicked =
    MethodTypeInfo("TCheckListClicked", mkProcedure, checkListClickedParams);

VELKO_CLASS_DEFINE(TCheckListBox, TCustomListBox, nullptr)

VELKO_PUBLISH(TCheckListBox) {
  using L = TCustomListBox;
  using C = TCheckListBox;
  // clang-format off
  P.List({
      Align,
      Field("AllowGrayed", &TI_Boolean, &C::AllowGrayed).Default(0),
      Anchors, BorderSpacing,
      Field("BorderStyle", &TI_TBorderStyle, &L::BorderStyle).Default(bsSingle),
      Color,
      Property("Columns", &TI_LongInt, &L::Columns, &L::SetColumns).Default(0),
      Constraints, DragCursor, DragMode,
      Property("ExtendedSelect", &TI_Boolean, &L::ExtendedSelect, &L::SetExtendedSelect).Default(1),
      Enabled, Font,
      Property("Items", ClassTypeInfo(TStrings::StaticClass()), &L::Items, &L::SetItems),
      Property("ItemHeight", &TI_LongInt, &L::ItemHeight, &L::SetItemHeight).Default(0),
      Property("ItemIndex", &TI_LongInt, &L::ItemIndex, &L::SetItemIndex).Default(-1),
      Property("MultiSelect", &TI_Boolean, &L::MultiSelect, &L::SetMultiSelect).Default(0),
      OnChangeBounds, OnClick,
      Event("OnClickCheck", &C::OnClickCheck),
      OnContextPopup, OnDblClick, OnDragDrop, OnDragOver,
      Event("OnDrawItem", &L::OnDrawItem),
      OnEnter, OnEndDrag, OnExit,
      Event("OnItemClick", &C::OnItemClick),
      OnKeyPress, OnKeyDown, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel,
      OnResize,
      Event("OnSelectionChange", &L::OnSelectionChange),
      OnStartDrag, OnUTF8KeyPress, ParentColor, ParentShowHint, ParentFont, PopupMenu, ShowHint,
      Property("Sorted", &TI_Boolean, &L::Sorted, &L::SetSorted).Default(0),
      TabOrder, TabStop,
      Property("TopIndex", &TI_LongInt, &L::TopIndex, &L::SetTopIndex).Default(0),
      Visible,
  });
  // clang-format on
}

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  // Rows are owner-drawn so that WidgetDrawItem can make room for the box.
  SetStyle(lbOwnerDrawFixed);
  // Must be in place before the first line is added, since a line that followLines misses would
  // leave checks_ shorter than the list.
  ItemStrings()->OnLineEdit = [this](const TLineEdit& Edit) { followLines(Edit); };
}

void TCheckListBox::followLines(const TLineEdit& Edit) {
  switch (Edit.Kind) {
    case TLineEdit::Inserted: checks_.insert(checks_.begin() + Edit.Index, TItemCheck()); break;
    case TLineEdit::Deleted: checks_.erase(checks_.begin() + Edit.Index); break;
    case TLineEdit::Exchanged: std::swap(checks_[std::size_t(Edit.Index)], checks_[std::size_t(Edit.Other)]); break;
    case TLineEdit::Cleared: checks_.clear(); break;
  }
}

// The range is tested against Count(), which equals the size of checks_ as long as followLines
// sees every edit. The vector access itself is unchecked. The reference lasts only until lines are
// next inserted or deleted.
TCheckListBox::TItemCheck& TCheckListBox::check(int Index) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return checks_[std::size_t(Index)];
}

// Borrows the non-const version to share its range check; the result is const again for the
// caller.
const TCheckListBox::TItemCheck& TCheckListBox::check(int Index) const {
  return const_cast<TCheckListBox*>(this)->check(Index);
}

TCheckBoxState TCheckListBox::State(int Index) const { return check(Index).State; }

void TCheckListBox::SetState(int Index, TCheckBoxState v) {
  check(Index).State = v;
  Invalidate();
}

bool TCheckListBox::ItemEnabled(int Index) const { return check(Index).Enabled; }

void TCheckListBox::SetItemEnabled(int Index, bool v) {
  check(Index).Enabled = v;
  Invalidate();
}

bool TCheckListBox::Header(int Index) const { return check(Index).Header; }

void TCheckListBox::SetHeader(int Index, bool v) {
  check(Index).Header = v;
  Invalidate();
}

// A false flag protects rows: with both false, grayed and disabled rows keep their state and the
// rest take AState. Header rows are not excluded, though their state is not drawn.
void TCheckListBox::CheckAll(TCheckBoxState AState, bool aAllowGrayed, bool aAllowDisabled) {
  for (int i = 0; i < Count(); ++i) {
    TItemCheck& c = check(i);
    if ((aAllowGrayed || c.State != cbGrayed) && (aAllowDisabled || c.Enabled)) c.State = AState;
  }
  Invalidate();
}

// With AllowGrayed the cycle is unchecked, checked, grayed, unchecked; without it, grayed is
// skipped, but a row the program made grayed still moves on to unchecked. Disabled and header rows
// are not refused here; clickCheck does that for user input.
void TCheckListBox::Toggle(int AIndex) {
  TItemCheck& c = check(AIndex);
  switch (c.State) {
    case cbUnchecked: c.State = cbChecked; break;
    case cbChecked: c.State = AllowGrayed ? cbGrayed : cbUnchecked; break;
    case cbGrayed: c.State = cbUnchecked; break;
  }
  Invalidate();
}

void TCheckListBox::clickCheck(int Index) {
  if (!check(Index).Enabled || check(Index).Header) return;
  Toggle(Index);
  // OnItemClick may destroy the list, so OnClickCheck is raised only while the token lives. Both
  // handlers already see the toggled state.
  std::weak_ptr<bool> alive = AliveToken();
  OnItemClick(this, Index);
  if (!alive.expired()) OnClickCheck(this);
}

// The whole strip before the text reacts, not just the box: X from 0 to 18 toggles, 19 and beyond
// only does what the inherited handler does. The row is looked up after that handler, which may
// have changed the list or destroyed it.
void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  if (alive.expired() || Button != mbLeft || X >= boxRoom) return;
  const int index = GetIndexAtXY(X, Y);
  if (index >= 0) clickCheck(index);
}

void TCheckListBox::KeyDown(Word& Key, TShiftState Shift) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomListBox::KeyDown(Key, Shift);
  // Key is tested after the inherited call, so a handler that sets it to 0 keeps the space bar
  // from toggling.
  if (alive.expired() || Key != VK_SPACE || ItemIndex() < 0) return;
  // Tells the caller that the key is used up, even when the row is a header or disabled and
  // clickCheck does nothing.
  Key = 0;
  clickCheck(ItemIndex());
}

void TCheckListBox::WidgetDrawItem(TCanvasDevice* Device, int Index, const TRect& ARect, TOwnerDrawState State) {
  if (Index < 0 || Index >= Count()) return;
  const TRect text = Rect(ARect.Left + boxRoom, ARect.Top, ARect.Right, ARect.Bottom);
  // The inherited drawing gets the narrowed rectangle, so text starts 19 pixels in and the strip
  // to its left is left for the code below.
  TCustomListBox::WidgetDrawItem(Device, Index, text, State);
  TCanvas* c = Canvas();
  c->SetDevice(Device);
  // SetColor turns only a clear brush solid; a pattern left on this canvas by earlier drawing
  // would otherwise show in the fills.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(Rect(ARect.Left, ARect.Top, text.Left, ARect.Bottom));
  const TItemCheck& item = check(Index);
  if (!item.Header) {
    // Centres the box vertically: in a row from 0 to 20, top is (20 - 13) / 2 = 3, so the box
    // covers 3 to 16 and leaves 3 pixels before the text.
    const int top = ARect.Top + (ARect.Bottom - ARect.Top - boxSize) / 2, left = ARect.Left + 3;
    const TRect box = Rect(left, top, left + boxSize, top + boxSize);
    c->Brush()->SetColor(item.Enabled ? clWindow : clBtnFace);
    c->FillRect(box);
    // The frame is drawn with the brush, so the brush changes colour between the fill and the
    // frame.
    c->Brush()->SetColor(clWindowText);
    c->FrameRect(box);
    if (item.State != cbUnchecked) {
      // A tick of two strokes; grayed items get it in the gray text colour.
      c->Pen()->SetColor(item.State == cbGrayed || !item.Enabled ? clGrayText : clWindowText);
      c->Pen()->SetWidth(2);
      // The strokes share the point (left + 5, top + 9). LineTo leaves out its last pixel, and the
      // second stroke begins there and fills it.
      c->MoveTo(left + 3, top + 6);
      c->LineTo(left + 5, top + 9);
      c->LineTo(left + 10, top + 3);
    }
  }
  // Device was passed in for this drawing, so the canvas must not keep pointing to it afterwards.
  c->SetDevice(nullptr);
}
