#include "platform/editor/syn_completion.h"

#include <algorithm>

#include "platform/classes/string_list.h"
#include "platform/editor/line_chars.h"
#include "platform/gui/canvas.h"
#include "platform/gui/form.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_box.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TSynCompletion, TLCLComponent, nullptr)

TSynCompletion::TSynCompletion(TComponent* AOwner) : TLCLComponent(AOwner), font_(std::make_unique<TFont>()) {}

TSynCompletion::~TSynCompletion() {
  if (editor_) editor_->RemoveKeyHook(this);
  delete popup_;  // made here without an owner; Notification forgets it if freed elsewhere
}

void TSynCompletion::SetEditor(TCustomSynEdit* Value) {
  if (editor_ == Value) return;
  if (editor_) {
    editor_->RemoveKeyHook(this);
    editor_->RemoveFreeNotification(this);
  }
  editor_ = Value;
  if (editor_) {
    editor_->AddKeyHook(this);
    editor_->FreeNotification(this);
  }
}

void TSynCompletion::Notification(TComponent* AComponent, TOperation Operation) {
  TLCLComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == editor_) {
    editor_ = nullptr;
    active_ = false;
  }
  if (AComponent == popup_) {
    popup_ = nullptr;
    list_ = nullptr;
  }
}

void TSynCompletion::ensurePopup() {
  if (popup_) return;
  popup_ = new TForm(nullptr);
  popup_->FreeNotification(this);
  popup_->SetBorderStyle(bsNone);
  popup_->SetFormStyle(fsStayOnTop);
  // The editor keeps the keyboard: its key hooks move in the list and accept.
  popup_->SetTakesFocus(false);
  list_ = new TListBox(popup_);
  list_->SetParent(popup_);
  list_->SetAlign(alClient);
  list_->SetStyle(lbOwnerDrawFixed);
  list_->OnDrawItem = TDrawItemEvent::Of<&TSynCompletion::drawItem>(this);
}

void TSynCompletion::drawItem(TObject*, int Index, TRect ARect, TOwnerDrawState State) {
  if (!list_ || Index < 0 || Index >= int(ItemList.size())) return;
  TCanvas* canvas = list_->Canvas();
  bool selected = State.Contains(odSelected);
  canvas->Brush()->SetColor(selected ? SelectedColor : Color);
  canvas->FillRect(ARect);
  canvas->Font()->Assign(font_.get());
  if (OnPaintItem && OnPaintItem(ItemList[std::size_t(Index)], canvas, ARect.Left, ARect.Top, selected, Index)) return;
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(ARect.Left + 2, ARect.Top, ItemList[std::size_t(Index)]);
}

void TSynCompletion::Refresh() {
  if (!active_ || !list_) return;
  list_->Items()->Clear();
  for (const std::string& item : ItemList) list_->Items()->Add(item);
  list_->SetItemIndex(position_);
  if (LongLineHint && position_ >= 0 && position_ < int(ItemList.size()) && list_->Canvas()->HandleAllocated() &&
      list_->Canvas()->TextWidth(ItemList[std::size_t(position_)]) > Width)
    list_->SetHint(ItemList[std::size_t(position_)]);
  else list_->SetHint("");
  list_->SetShowHint(LongLineHint);
}

void TSynCompletion::SetPosition(int Value) {
  position_ = ItemList.empty() ? -1 : std::clamp(Value, -1, int(ItemList.size()) - 1);
  if (list_ && active_ && position_ < list_->Items()->Count()) list_->SetItemIndex(position_);
}

void TSynCompletion::SetCurrentString(const std::string& Value) {
  currentString_ = Value;
  int position = position_;
  if (OnSearchPosition) OnSearchPosition(position);
  position_ = ItemList.empty() ? -1 : std::clamp(position, -1, int(ItemList.size()) - 1);
  Refresh();
}

TTextPoint TSynCompletion::wordStart() const {
  TTextPoint caret = editor_->CaretXY();
  std::u32string line = LineChars(editor_->Line(caret.Y));
  int x = std::min(caret.X - 1, int(line.size()));
  while (x > 0 && IsEditorWordChar(line[std::size_t(x - 1)])) --x;
  return {x + 1, caret.Y};
}

void TSynCompletion::ExecuteAtCaret() {
  if (!editor_) return;
  TTextPoint start = wordStart();
  std::string typed = UTF8Copy(editor_->Line(start.Y), start.X, editor_->CaretX() - start.X);
  TPoint at = editor_->CaretScreenPos();
  Execute(typed, at.X, at.Y);
}

void TSynCompletion::Execute(const std::string& S, int X, int Y) {
  currentString_ = S;
  position_ = -1;
  if (OnExecute) OnExecute(this);
  position_ = ItemList.empty() ? -1 : 0;
  active_ = true;
  ensurePopup();
  popup_->Font()->Assign(font_.get());
  popup_->SetBounds(X, Y, Width, std::max(list_->ItemHeight(), 16) * LinesInWindow + 4);
  popup_->Show();
  SetCurrentString(S);
}

void TSynCompletion::Deactivate() {
  active_ = false;
  if (popup_) popup_->Hide();
}

void TSynCompletion::Accept(const std::string& KeyChar) {
  if (!active_ || !editor_) return;
  if (position_ < 0 || position_ >= int(ItemList.size())) return Deactivate();
  std::string value = ItemList[std::size_t(position_)];
  TTextPoint start = wordStart();
  TTextPoint end = editor_->CaretXY();
  std::u32string line = LineChars(editor_->Line(end.Y));
  while (end.X - 1 < int(line.size()) && IsEditorWordChar(line[std::size_t(end.X - 1)])) ++end.X;
  if (OnCodeCompletion) OnCodeCompletion(value, currentString_, start, end, KeyChar, {});
  Deactivate();
  TTextUpdate update(*editor_);
  editor_->SetTextBetweenPoints(start, end, value);
  int lastLength = int(UTF8Length(value.substr(value.rfind('\n') == std::string::npos ? 0 : value.rfind('\n') + 1)));
  int breaks = int(std::count(value.begin(), value.end(), '\n'));
  editor_->SetCaretXY(breaks ? TTextPoint{lastLength + 1, start.Y + breaks}
                             : TTextPoint{start.X + lastLength, start.Y});
}

bool TSynCompletion::HookKeyDown(Word& Key, TShiftState Shift) {
  TShiftState mods = Shift * TShiftState{ssShift, ssCtrl, ssAlt, ssMeta};
  if (!active_) {
    // The completion's own shortcut opens it.
    TShortCut pressed = TShortCut(Key | (mods.Contains(ssShift) ? 0x2000 : 0) | (mods.Contains(ssCtrl) ? 0x4000 : 0) |
                                  (mods.Contains(ssAlt) ? 0x8000 : 0));
    if (!editor_ || pressed != ShortCut) return false;
    ExecuteAtCaret();
    return true;
  }
  int page = std::max(LinesInWindow, 1);
  switch (Key) {
    case VK_UP: SetPosition(std::max(position_ - 1, 0)); return true;
    case VK_DOWN: SetPosition(position_ + 1); return true;
    case VK_PRIOR: SetPosition(std::max(position_ - page, 0)); return true;
    case VK_NEXT: SetPosition(position_ + page); return true;
    case VK_RETURN:
    case VK_TAB: Accept(); return true;
    case VK_ESCAPE: Deactivate(); return true;
    case VK_LEFT:
    case VK_RIGHT: {
      auto& handler = Key == VK_LEFT ? OnKeyPrevChar : OnKeyNextChar;
      if (handler) handler(this);
      else Deactivate();
      return handler != nullptr;
    }
    case VK_BACK: {
      if (currentString_.empty()) {
        Deactivate();
        return false;
      }
      editor_->ExecuteCommand(ecDeleteLastChar);
      std::u32string typed = LineChars(currentString_);
      typed.pop_back();
      std::string shorter;
      for (char32_t c : typed) UTF8Append(shorter, c);
      SetCurrentString(shorter);
      return true;
    }
    default: return false;
  }
}

bool TSynCompletion::HookKeyPress(std::string& UTF8Key) {
  if (!active_ || !editor_) return false;
  if (OnUTF8KeyPress) {
    OnUTF8KeyPress(this, UTF8Key);
    if (UTF8Key.empty()) return true;
  }
  UTF8Char ch = UTF8Decode(UTF8Key, 0);
  if (!IsEditorWordChar(ch.code)) {
    Deactivate();
    return false;
  }
  editor_->InsertTextAtCaret(UTF8Key);
  SetCurrentString(currentString_ + UTF8Key);
  return true;
}
