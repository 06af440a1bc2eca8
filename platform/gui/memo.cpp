/*
 * Keeps a multi-line edit's content in two forms, the edit's own text and the string list lines_,
 * and carries each change from one to the other. A change to the list calls linesChanged, which
 * sets the text; a change to the text reaches TextChanged, which refills the list. The flag
 * syncing_ stops the first path from running into the second. Scroll bar and wrap settings are
 * stored in fields and reach the widget once a handle exists.
 */
#include "platform/gui/memo.h"

#include "platform/classes/publish.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/item_strings.h"
#include "platform/gui/keys.h"
#include "platform/rtl/scoped_value.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TCustomMemo, TCustomEdit, nullptr)
VELKO_CLASS_DEFINE(TMemo, TCustomMemo, nullptr)

VELKO_PUBLISH(TCustomMemo) {}
VELKO_PUBLISH(TMemo) {
  using M = TCustomMemo;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Align,
      Property("Alignment", &TI_TAlignment, &TCustomEdit::Alignment, &TCustomEdit::SetAlignment).Default(taLeftJustify),
      Anchors, BiDiMode, BorderSpacing,
      Property("BorderStyle", &TI_TBorderStyle, &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle)
          .Default(bsSingle),
      Property("CharCase", &TI_TEditCharCase, &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal),
      Color, Constraints, DragCursor, DragKind, DragMode, Enabled, Font,
      Field("HideSelection", &TI_Boolean, &TCustomEdit::HideSelection).Default(1),
      Property("Lines", ClassTypeInfo(TStrings::StaticClass()), &M::Lines, &M::SetLines),
      Property("MaxLength", &TI_LongInt, &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0),
      ParentBiDiMode, ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("ReadOnly", &TI_Boolean, &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(0),
      Property("ScrollBars", &TI_TScrollStyle, &M::ScrollBars, &M::SetScrollBars).Default(ssNone),
      ShowHint, TabOrder, TabStop, Visible,
      Field("WantReturns", &TI_Boolean, &M::WantReturns).Default(1),
      Field("WantTabs", &TI_Boolean, &M::WantTabs).Default(0),
      Property("WordWrap", &TI_Boolean, &M::WordWrap, &M::SetWordWrap).Default(1),
      Event("OnChange", &TCustomEdit::OnChange),
      OnChangeBounds, OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver, OnEditingDone, OnEndDrag, OnEnter,
      OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp,
      OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp, OnResize, OnStartDrag, OnUTF8KeyPress,
  });
  // clang-format on
}

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), lines_(new TItemStrings([this] { linesChanged(); })) {
  // TMemo publishes neither AutoSize nor AutoSelect, so the values given here hold until code
  // changes them.
  SetAutoSize(false);
  AutoSelect = false;
  SetBounds(0, 0, 150, 90);
}

// Defined here because deleting the unique_ptr's TItemStrings needs the complete type, which the
// header only forward declares.
TCustomMemo::~TCustomMemo() = default;

TStrings* TCustomMemo::Lines() const { return lines_.get(); }

// Copies into the existing list instead of replacing it, so the change callback and pointers
// obtained from Lines() stay valid.
void TCustomMemo::SetLines(TStrings* v) { lines_->Assign(v); }

// The text without the line break the last line gets in Lines.Text.
namespace {
// Drops one break only, so an empty last line survives: "a" and "" give "a\n\n", which becomes
// "a\n".
std::string joined(const TStrings& lines) {
  std::string t = lines.Text();
  if (!t.empty() && t.back() == '\n') t.pop_back();
  return t;
}
}  // namespace

void TCustomMemo::linesChanged() {
  // SetText can lead back to TextChanged, which would refill the list while it is still reporting
  // its own change. The scope exit clears the flag even if SetText throws.
  syncing_ = true;
  TScopeExit restoreSyncing([&] { syncing_ = false; });
  TCustomEdit::SetText(joined(*lines_));
}

void TCustomMemo::TextChanged() {
  // The list is refilled before the base call, so code run from there finds Lines matching the
  // text.
  if (!syncing_) lines_->SetTextQuietly(GetText());
  TCustomEdit::TextChanged();
}

void TCustomMemo::InitializeWidget() {
  TCustomEdit::InitializeWidget();
  auto* h = static_cast<TEditHandle*>(handle_);
  h->SetWordWrap(wordWrap_);
  // Relies on the enum order: the automatic styles must come last, starting with ssAutoHorizontal.
  // ssAutoBoth gives true for all three flags, ssVertical only for vert.
  bool auto_ = scrollBars_ >= ssAutoHorizontal;
  bool horz = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth || scrollBars_ == ssAutoHorizontal ||
              scrollBars_ == ssAutoBoth;
  bool vert = scrollBars_ == ssVertical || scrollBars_ == ssBoth || scrollBars_ == ssAutoVertical ||
              scrollBars_ == ssAutoBoth;
  h->SetScrollBars(horz, vert, auto_);
}

void TCustomMemo::SetScrollBars(TScrollStyle v) {
  scrollBars_ = v;
  // Runs the whole widget setup again; without a handle the stored value waits until the setup
  // runs.
  if (handle_) InitializeWidget();
}

void TCustomMemo::SetWordWrap(bool v) {
  wordWrap_ = v;
  if (handle_) static_cast<TEditHandle*>(handle_)->SetWordWrap(v);
}

// Claims the keys the memo handles itself. Return depends on WantReturns, and Ctrl+Tab is left
// alone even with WantTabs set.
bool TCustomMemo::WantsKey(Word Key, TShiftState Shift) {
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: return true;
    case VK_RETURN: return WantReturns;
    case VK_TAB: return WantTabs && !Shift.Contains(ssCtrl);
    default: return TCustomEdit::WantsKey(Key, Shift);
  }
}

void TCustomMemo::CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) {
  // Names TControl directly, bypassing TCustomEdit's version of this calculation.
  TControl::CalculatePreferredSize(PreferredWidth, PreferredHeight);
}
