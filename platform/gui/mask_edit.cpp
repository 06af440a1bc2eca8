/*
 * Keeps the text of a masked editor at one character per mask place, so that index p of the text
 * is described by item p of mask_. Positions are therefore counted in code points, and the UTF-8
 * text is converted to UTF-32 before it is indexed. SetEditMask parses the mask and lays the
 * current text out again; typing and deleting then overwrite single places and hand the finished
 * text to TCustomEdit::SetText, so it is not laid out a second time. With no mask items the
 * methods fall back to the plain edit. Leaving the control checks the required places.
 */
#include "platform/gui/mask_edit.h"

#include <algorithm>
#include <string>

#include "platform/classes/publish.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/keys.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/utf8.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(EDBEditError, Exception, nullptr)
VELKO_CLASS_DEFINE(TCustomMaskEdit, TCustomEdit, nullptr)
VELKO_CLASS_DEFINE(TMaskEdit, TCustomMaskEdit, nullptr)

VELKO_PUBLISH(TCustomMaskEdit) {}
VELKO_PUBLISH(TMaskEdit) {
  using E = TCustomEdit;
  using M = TCustomMaskEdit;
  // clang-format off
  P.List({
      Align,
      Property("Alignment", &TI_TAlignment, &E::Alignment, &E::SetAlignment).Default(taLeftJustify),
      Anchors,
      Field("AutoSelect", &TI_Boolean, &E::AutoSelect).Default(1),
      Property("AutoSize", &TI_Boolean, &TControl::AutoSize, &TControl::SetAutoSize).Default(1),
      BorderSpacing,
      Property("BorderStyle", &TI_TBorderStyle, &E::BorderStyle, &E::SetBorderStyle).Default(bsSingle),
      Property("CharCase", &TI_TEditCharCase, &E::CharCase, &E::SetCharCase).Default(ecNormal),
      Color, Constraints, DragCursor, DragKind, DragMode,
      Property("EditMask", &TI_AnsiString, &M::EditMask, &M::SetEditMask),
      Enabled, Font,
      Property("MaxLength", &TI_LongInt, &E::MaxLength, &E::SetMaxLength).Default(0),
      ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("ReadOnly", &TI_Boolean, &E::ReadOnly, &E::SetReadOnly).Default(0),
      ShowHint, TabOrder, TabStop,
      Property("Text", &TI_TCaption, &E::Text, &E::SetText),
      Visible,
      Event("OnChange", &E::OnChange),
      OnClick, OnDblClick, OnDragDrop, OnDragOver, OnEditingDone, OnEndDrag, OnEnter, OnExit, OnKeyDown, OnKeyPress,
      OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnStartDrag,
      OnUTF8KeyPress,
  });
  // clang-format on
}

namespace {
// One element per code point, so an index here is a mask place: "é1" is three bytes but two
// elements. The loop relies on ch.length being at least 1.
std::u32string toChars(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const UTF8Char ch = UTF8Decode(s, i);
    out += ch.code;
    i += ch.length;
  }
  return out;
}

std::string fromChars(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) UTF8Append(out, c);
  return out;
}
}  // namespace

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const std::string& v) {
  editMask_ = v;
  mask_ = ParseEditMask(v, FormatSettings());
  // Both editMask_ and mask_ must be replaced before this call, because SetText formats with the
  // first and finds the input places with the second.
  SetText(GetText());
  // A new mask starts the caret at the first place, ready for typing.
  if (IsMasked()) SetSelStart(0);
}

// A masked text always shows every place: the value laid out through the mask,
// with the blank character in the input places left empty.
void TCustomMaskEdit::SetText(const std::string& v) {
  if (!IsMasked()) return TCustomEdit::SetText(v);
  std::u32string text = toChars(FormatMaskText(editMask_, v));
  const std::u32string blank = toChars(mask_.blank);
  // Only input places are changed, so a space that is itself a literal stays a space. With the
  // blank "_" and literal parentheses, "(  )" becomes "(__)".
  for (std::size_t p = 0; p < text.size() && p < mask_.items.size(); ++p)
    if (mask_.items[p].kind != TMaskCharKind::Literal && text[p] == U' ' && !blank.empty()) text[p] = blank[0];
  TCustomEdit::SetText(fromChars(text));
}

// Tries the first input place at or after Place and no later one. Returns the position just behind
// the written character, or -1 when that place refuses it or no input place is left. With a
// literal at 0, typing at Place 0 writes place 1 and returns 2.
int TCustomMaskEdit::typeAt(int Place, char32_t Typed) {
  std::u32string text = toChars(GetText());
  const std::u32string blank = toChars(mask_.blank);
  // Cuts or pads the text to exactly one character per item, so the write below stays in range.
  text.resize(mask_.items.size(), blank.empty() ? U' ' : blank[0]);
  for (int p = Place; p < int(mask_.items.size()); ++p) {
    const TEditMaskItem& item = mask_.items[std::size_t(p)];
    if (item.kind == TMaskCharKind::Literal) continue;
    if (!EditMaskAccepts(item, Typed)) return -1;
    text[std::size_t(p)] = EditMaskCase(item, Typed);
    TCustomEdit::SetText(fromChars(text));
    return p + 1;
  }
  return -1;
}

void TCustomMaskEdit::UTF8KeyPress(std::string& UTF8Key) {
  TCustomEdit::UTF8KeyPress(UTF8Key);
  // The base call may have changed or emptied the key, so it is tested only now. The unsigned cast
  // keeps the lead bytes of multi-byte characters, 128 and up, from counting as control
  // characters.
  if (!IsMasked() || UTF8Key.empty() || std::uint8_t(UTF8Key[0]) < 32 || ReadOnly()) return;
  const int next = typeAt(SelStart(), UTF8Decode(UTF8Key, 0).code);
  // The key is consumed even when the mask refuses it; otherwise the character could still be
  // inserted as in a plain edit.
  UTF8Key.clear();
  if (next < 0) return;
  // The caret steps over the literals that follow, to the next input place.
  int caret = next;
  while (caret < int(mask_.items.size()) && mask_.items[std::size_t(caret)].kind == TMaskCharKind::Literal) ++caret;
  SetSelStart(caret);
}

// Backspace and Delete blank the input place instead of removing it, stepping
// over literals: Backspace to the place before the caret, Delete to the place
// at it (the caret then moves past it).
void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (!IsMasked() || ReadOnly() || (Key != VK_BACK && Key != VK_DELETE) || !Shift.Empty()) return;
  std::u32string text = toChars(GetText());
  const int places = int(std::min(text.size(), mask_.items.size()));
  const auto literal = [&](int p) { return mask_.items[std::size_t(p)].kind == TMaskCharKind::Literal; };
  const bool back = Key == VK_BACK;
  int place = SelStart();
  if (back) {
    // Steps back at least once, since Backspace acts on the place before the caret. With a literal
    // at 3 and the caret at 4, place goes 4, 3, 2; place 2 is blanked and the caret lands there.
    do --place;
    while (place >= 0 && literal(place));
  } else {
    while (place < places && literal(place)) ++place;
  }
  // Cleared before the range check, so a key press at either end is also consumed and cannot
  // remove a character.
  Key = 0;
  if (place < 0 || place >= places) return;
  const std::u32string blank = toChars(mask_.blank);
  text[std::size_t(place)] = blank.empty() ? U' ' : blank[0];
  TCustomEdit::SetText(fromChars(text));
  SetSelStart(back ? place : place + 1);
}

// A required place counts as empty when the text ends before it or when it holds a space or the
// mask's blank. Optional places are never checked, and the first empty required place throws.
void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked()) return;
  const std::u32string text = toChars(GetText());
  const std::u32string blank = toChars(mask_.blank);
  for (std::size_t p = 0; p < mask_.items.size(); ++p) {
    const TEditMaskItem& item = mask_.items[p];
    if (!item.required) continue;
    const char32_t c = p < text.size() ? text[p] : U' ';
    if (c == U' ' || (!blank.empty() && c == blank[0]))
      throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
  }
}

void TCustomMaskEdit::DoExit() {
  // The base exit handling comes first, so it has already run when ValidateEdit throws.
  TCustomEdit::DoExit();
  ValidateEdit();
}
