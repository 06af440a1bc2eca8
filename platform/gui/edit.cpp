/*
 * Implements the text edit on top of a native edit window that may not exist yet. Settings are
 * kept in fields and passed on to the window when there is one; InitializeWidget replays them when
 * it is created. Text set by the program goes through SetText, which applies the letter case, and
 * TextChanged passes it to the window. Text changed in the window comes back through
 * WidgetTextChanged, which stores it with a flag set so that it is not written out again.
 * Selection is read from the window while it exists and from fields before that.
 */
#include "platform/gui/edit.h"

#include "platform/classes/clipboard.h"
#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/keys.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/scoped_value.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TCustomEdit, TWinControl, nullptr)
VELKO_CLASS_DEFINE(TEdit, TCustomEdit, nullptr)

VELKO_PUBLISH(TCustomEdit) {}
// Each default here equals the starting value from the constructor or the field initialiser, so
// the two have to be changed together.
VELKO_PUBLISH(TEdit) {
  using E = TCustomEdit;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Align,
      Property("Alignment", &TI_TAlignment, &E::Alignment, &E::SetAlignment).Default(taLeftJustify),
      Anchors,
      Field("AutoSelect", &TI_Boolean, &E::AutoSelect).Default(1),
      Property("AutoSize", &TI_Boolean, &TControl::AutoSize, &TControl::SetAutoSize).Default(1),
      BiDiMode, BorderSpacing,
      Property("BorderStyle", &TI_TBorderStyle, &E::BorderStyle, &E::SetBorderStyle).Default(bsSingle),
      Property("CharCase", &TI_TEditCharCase, &E::CharCase, &E::SetCharCase).Default(ecNormal),
      Color, Constraints, DragCursor, DragKind, DragMode,
      Property("EchoMode", &TI_TEchoMode, &E::EchoMode, &E::SetEchoMode).Default(emNormal),
      Enabled, Font,
      Field("HideSelection", &TI_Boolean, &E::HideSelection).Default(1),
      Property("MaxLength", &TI_LongInt, &E::MaxLength, &E::SetMaxLength).Default(0),
      Field("NumbersOnly", &TI_Boolean, &E::NumbersOnly).Default(0),
      ParentBiDiMode, ParentColor, ParentFont, ParentShowHint,
      Property("PasswordChar", &TI_Char, &E::PasswordChar, &E::SetPasswordChar).Default(0),
      PopupMenu,
      Property("ReadOnly", &TI_Boolean, &E::ReadOnly, &E::SetReadOnly).Default(0),
      ShowHint, TabStop, TabOrder,
      Property("Text", &TI_TCaption, &E::Text, &E::SetText),
      Property("TextHint", &TI_TTranslateString, &E::TextHint, &E::SetTextHint),
      Visible,
      Event("OnChange", &E::OnChange),
      OnChangeBounds, OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver, OnEditingDone, OnEndDrag, OnEnter,
      OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp,
      OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp, OnResize, OnStartDrag, OnUTF8KeyPress,
  });
  // clang-format on
}

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetParentColor(false);
  SetBounds(0, 0, 80, 23);
  SetAutoSize(true);
}

// MultiLine is virtual, so a descendant picks the kind of native window by overriding it.
TWidgetHandle* TCustomEdit::CreateWidget() { return WidgetSet().CreateEdit(this, MultiLine()); }

// The cast relies on CreateWidget making the handle with CreateEdit. It is null before the window
// exists, so callers test handle_ first.
TEditHandle* TCustomEdit::editHandle() const { return static_cast<TEditHandle*>(handle_); }

void TCustomEdit::InitializeWidget() {
  TWinControl::InitializeWidget();
  TEditHandle* h = editHandle();
  h->SetReadOnly(readOnly_);
  h->SetMaxLength(maxLength_);
  h->SetAlignment(alignment_);
  h->SetTextHint(textHint_);
  h->SetBorder(borderStyle_ != bsNone);
  pushPassword();
  h->SetSelection(selStart_, selLength_);
}

std::string TCustomEdit::GetText() const { return TWinControl::GetText(); }

std::string TCustomEdit::applyCharCase(const std::string& s) const {
  switch (charCase_) {
    case ecUppercase: return UTF8UpperCase(s);
    case ecLowerCase: return UTF8LowerCase(s);
    default: return s;
  }
}

// The case is applied before storing, so Clear, SetSelText and loading through Text all follow it:
// with ecUppercase, "abc" is stored as "ABC".
void TCustomEdit::SetText(const std::string& v) { TWinControl::SetText(applyCharCase(v)); }

// The text changed from the program: the native window shows it, OnChange runs.
void TCustomEdit::TextChanged() {
  // While WidgetTextChanged is storing, the window is the source of the text and needs no copy
  // back.
  if (!settingText_ && handle_) editHandle()->SetText(GetText());
  TControl::TextChanged();
  Change();
}

void TCustomEdit::WidgetTextChanged() {
  std::string typed = editHandle()->GetText();
  std::string cased = applyCharCase(typed);
  // Keys are already cased in UTF8KeyPress; this catches text that reached the window another way.
  // The window is rewritten only if the case really changed.
  if (cased != typed) editHandle()->SetText(cased);
  settingText_ = true;
  // Clears the flag on an exception too; left set, it would keep later program changes out of the
  // window.
  TScopeExit restoreSettingText([&] { settingText_ = false; });
  TWinControl::SetText(cased);
}

void TCustomEdit::Change() {
  // Text set while the component is loading is not reported as a change.
  if (!IsLoading()) OnChange(this);
}

int TCustomEdit::SelStart() { return handle_ ? editHandle()->SelStart() : selStart_; }

void TCustomEdit::SetSelStart(int v) {
  selStart_ = std::max(0, v);
  // Setting the start drops the selection, so a caller that wants a range sets the start first and
  // the length second.
  selLength_ = 0;
  if (handle_) editHandle()->SetSelection(selStart_, 0);
}

int TCustomEdit::SelLength() { return handle_ ? editHandle()->SelLength() : selLength_; }

void TCustomEdit::SetSelLength(int v) {
  // The user may have moved the caret since the field was written, so the start is fetched from
  // the window again.
  selStart_ = SelStart();
  selLength_ = std::max(0, v);
  if (handle_) editHandle()->SetSelection(selStart_, selLength_);
}

std::string TCustomEdit::SelText() {
  if (handle_) return editHandle()->SelText();
  // Selection starts count from 0 and UTF8Copy from 1: start 2 and length 3 copy characters 3 to
  // 5.
  return UTF8Copy(GetText(), selStart_ + 1, selLength_);
}

void TCustomEdit::SetSelText(const std::string& v) {
  std::string text = GetText();
  // Both are read before SetText, which replaces the window's text and may disturb its selection.
  int start = SelStart(), length = SelLength();
  // The huge count means up to the end. For "abcdef" with start 2, length 3 and v "X", the parts
  // are "ab", "X" and "f"; the caret then goes to 3, just after the inserted text.
  std::string result = UTF8Copy(text, 1, start) + v + UTF8Copy(text, start + length + 1, 1 << 30);
  SetText(result);
  SetSelStart(start + int(UTF8Length(v)));
}

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  // Counted in characters, not bytes, like the other selection values.
  selLength_ = int(UTF8Length(GetText()));
  if (handle_) editHandle()->SetSelection(selStart_, selLength_);
}

void TCustomEdit::Undo() {
  if (!handle_) return;
  editHandle()->Undo();
  // The undo happens inside the window, so the result is fetched here to keep the stored text in
  // step.
  WidgetTextChanged();
}

void TCustomEdit::CopyToClipboard() {
  // An empty selection leaves the clipboard as it was.
  if (SelLength() > 0) Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (readOnly_) return;
  // Copying comes first because clearing removes the text to be copied.
  CopyToClipboard();
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (!readOnly_) SetSelText(Clipboard()->AsText());
}

void TCustomEdit::SetAlignment(TAlignment v) {
  alignment_ = v;
  if (handle_) editHandle()->SetAlignment(v);
}

void TCustomEdit::SetBorderStyle(TBorderStyle v) {
  borderStyle_ = v;
  if (handle_) editHandle()->SetBorder(v != bsNone);
}

void TCustomEdit::SetCharCase(TEditCharCase v) {
  if (charCase_ == v) return;
  charCase_ = v;
  // Sends the present text through the new case. Returning to ecNormal does not bring back the
  // letters as they were first typed.
  SetText(GetText());
}

void TCustomEdit::pushPassword() {
  if (!handle_) return;
  // Normal echo sends the character as set, 0 included. Other modes need a mask, so 0 becomes '*'
  // there, while a chosen character is kept.
  char32_t c = echoMode_ == emNormal ? passwordChar_ : passwordChar_ ? passwordChar_ : U'*';
  editHandle()->SetPasswordChar(c);
}

void TCustomEdit::SetEchoMode(TEchoMode v) {
  echoMode_ = v;
  pushPassword();
}

void TCustomEdit::SetPasswordChar(char v) {
  passwordChar_ = v;
  pushPassword();
}

void TCustomEdit::SetMaxLength(int v) {
  maxLength_ = std::max(0, v);
  if (handle_) editHandle()->SetMaxLength(maxLength_);
}

void TCustomEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (handle_) editHandle()->SetReadOnly(v);
}

void TCustomEdit::SetTextHint(const std::string& v) {
  textHint_ = v;
  if (handle_) editHandle()->SetTextHint(v);
}

void TCustomEdit::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  // Runs after the base so that a key changed there is checked too. Control codes below 32, such
  // as backspace, pass; '7' passes, while 'a', '-' and '.' become 0. The unsigned cast makes bytes
  // from 128 up count as characters rather than as negative codes.
  if (NumbersOnly && std::uint8_t(Key) >= 32 && (Key < '0' || Key > '9')) Key = 0;
}

void TCustomEdit::UTF8KeyPress(std::string& UTF8Key) {
  TWinControl::UTF8KeyPress(UTF8Key);
  // A key replaced by the base is cased as well; empty keys and control codes are left alone.
  if (!UTF8Key.empty() && std::uint8_t(UTF8Key[0]) >= 32) UTF8Key = applyCharCase(UTF8Key);
}

bool TCustomEdit::WantsKey(Word Key, TShiftState) {
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
    case VK_BACK: return true;
    default: return false;
  }
}

void TCustomEdit::DoEnter() {
  // Selecting before the base runs leaves it free to set another selection afterwards.
  if (AutoSelect && !MultiLine()) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) {
  TCanvas c;
  c.Font()->Assign(Font());
  PreferredWidth = Width();
  // "Wg" gives a line with a tall letter and a descender. A text height of 14 gives 23, the height
  // set in the constructor; the width stays as it is.
  PreferredHeight = c.TextHeight("Wg") + 9;
}
