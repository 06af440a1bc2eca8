#include "platform/editor/syn_edit.h"

#include <algorithm>

#include "platform/editor/line_chars.h"
#include "platform/classes/clipboard.h"
#include "platform/gui/canvas.h"
#include "platform/gui/image_list.h"
#include "platform/gui/keys.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TCustomSynEdit, TWinControl, nullptr)
VELKO_CLASS_DEFINE(TSynEdit, TCustomSynEdit, nullptr)

namespace {
bool before(TTextPoint a, TTextPoint b) { return a.Y < b.Y || (a.Y == b.Y && a.X < b.X); }

int charCount(const std::string& s) { return int(UTF8Length(s)); }

// The first Count characters of S, padded with blanks when S is shorter.
std::string leftPadded(const std::string& s, int count) {
  std::string head = UTF8Copy(s, 1, std::max(count, 0));
  int missing = count - charCount(head);
  if (missing > 0) head.append(std::size_t(missing), ' ');
  return head;
}

// S from the 1-based character X on.
std::string fromChar(const std::string& s, int x) {
  return s.substr(UTF8CharToByteIndex(s, std::size_t(std::max(x, 1))));
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

int leadingBlanks(const std::string& s) {
  int n = 0;
  while (n < int(s.size()) && (s[std::size_t(n)] == ' ' || s[std::size_t(n)] == '\t')) ++n;
  return n;
}
}  // namespace

bool TSynEditMouseAction::Matches(TMouseButton AButton, TSynMAClickCount ACount, TSynMAClickDir ADir,
                                  TShiftState AShift) const {
  if (AButton != Button || ADir != ClickDir) return false;
  if (ClickCount != ccAny && ClickCount != ACount) return false;
  TShiftState keys{ssShift, ssCtrl, ssAlt, ssMeta};
  TShiftState held = AShift * keys * ShiftMask;
  return held == (Shift * ShiftMask);
}

TCustomSynEdit::TCustomSynEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  // Text is edited on the window colour, as in every edit control.
  SetColor(clWindow);
  changedLines_.assign(1, 0);
  hidden_.assign(1, 0);
  Font()->SetName("Monospace");
  Font()->SetSize(10);
  MouseActions.push_back({mbLeft, ccAny, cdDown, {}, {}, emcStartSelections, 0});
}

TCustomSynEdit::~TCustomSynEdit() {
  if (highlighter_) highlighter_->RemoveChangeHook(highlighterHook_);
}

TWidgetHandle* TCustomSynEdit::CreateWidget() { return WidgetSet().CreateCodeEdit(this, this); }

void TCustomSynEdit::InitializeWidget() {
  TWinControl::InitializeWidget();
  TCodeEditHandle* h = codeHandle();
  h->SetTabWidth(tabWidth_);
  h->SetLines(lines_);
  for (int i = 0; i < LineCount(); ++i)
    if (hidden_[std::size_t(i)]) h->SetLineHidden(i, true);
  h->UpdateGutter();
  updateView();
}

void TCustomSynEdit::FontChanged() {
  TWinControl::FontChanged();
  if (handle_) {
    codeHandle()->SetTabWidth(tabWidth_);
    codeHandle()->UpdateGutter();
  }
}

void TCustomSynEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == bookmarkImages_) bookmarkImages_ = nullptr;
  if (AComponent == highlighter_) {
    highlighter_ = nullptr;
    highlighted_.reset();
    if (handle_) codeHandle()->RestyleLines(0, LineCount());
  }
  for (auto& m : marks_)
    if (m->ImageList == AComponent) m->ImageList = nullptr;
}

// ---- text ----

std::string TCustomSynEdit::Line(int Y) const { return Y >= 1 && Y <= LineCount() ? lines_[std::size_t(Y - 1)] : ""; }

std::string TCustomSynEdit::Text() const {
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) text += '\n';
    text += lines_[i];
  }
  return text;
}

void TCustomSynEdit::SetText(const std::string& Value) {
  lines_ = splitLines(Value);
  changedLines_.assign(lines_.size(), 0);
  hidden_.assign(lines_.size(), 0);
  foldedLines_.clear();
  undo_.clear();
  redo_.clear();
  caret_ = anchor_ = {1, 1};
  selecting_ = false;
  if (highlighted_) highlighted_->SetText(lines_);
  if (handle_) {
    codeHandle()->SetLines(lines_);
    codeHandle()->UpdateGutter();
    updateView();
  }
  statusChanged({scCaretX, scCaretY, scSelection});
}

void TCustomSynEdit::replaceLines(int First, int RemoveCount, std::vector<std::string> NewLines, bool ForUndo) {
  if (RemoveCount == LineCount() && NewLines.empty()) NewLines.push_back("");
  if (ForUndo) {
    TUndoStep step;
    step.First = First;
    step.Removed.assign(lines_.begin() + First, lines_.begin() + First + RemoveCount);
    step.InsertedCount = int(NewLines.size());
    step.CaretBefore = step.CaretAfter = caret_;
    step.Group = undoGroup_ ? undoGroup_ : nextGroup_++;
    undo_.push_back(std::move(step));
    redo_.clear();
  }
  // A fold that the edit touches opens again.
  for (int line : std::vector<int>(foldedLines_))
    if (auto fold = FoldAt(line); fold && fold->Line <= First + RemoveCount + 1 && fold->EndLine >= First + 1)
      UnfoldLine(line);
  const int inserted = int(NewLines.size());
  if (inserted == RemoveCount) {
    // Typing inside lines: nothing behind them moves.
    std::copy(NewLines.begin(), NewLines.end(), lines_.begin() + First);
    std::fill_n(changedLines_.begin() + First, inserted, 1);
  } else {
    lines_.erase(lines_.begin() + First, lines_.begin() + First + RemoveCount);
    lines_.insert(lines_.begin() + First, NewLines.begin(), NewLines.end());
    changedLines_.erase(changedLines_.begin() + First, changedLines_.begin() + First + RemoveCount);
    changedLines_.insert(changedLines_.begin() + First, std::size_t(inserted), 1);
    hidden_.erase(hidden_.begin() + First, hidden_.begin() + First + RemoveCount);
    hidden_.insert(hidden_.begin() + First, std::size_t(inserted), 0);
  }
  for (int& line : foldedLines_)
    if (line > First + RemoveCount) line += inserted - RemoveCount;
  moveMarks(First, RemoveCount, inserted);
  int scanned = inserted;
  if (highlighted_) scanned = highlighted_->Replace(First, RemoveCount, NewLines);
  if (handle_) {
    codeHandle()->ReplaceLines(First, RemoveCount, NewLines);
    if (scanned > inserted) codeHandle()->RestyleLines(First + inserted, scanned - inserted);
    if (inserted != RemoveCount) codeHandle()->UpdateGutter();
  }
  bool wasModified = modified_;
  modified_ = true;
  if (!wasModified) statusChanged({scModified});
}

void TCustomSynEdit::moveMarks(int First, int RemoveCount, int InsertCount) {
  int delta = InsertCount - RemoveCount;
  if (!delta) return;
  bool moved = false;
  for (auto& m : marks_) {
    const int line0 = m->Line - 1, old = m->Line;
    if (line0 >= First + RemoveCount) m->Line += delta;
    else if (line0 >= First + InsertCount) m->Line = First + std::max(InsertCount, 1);
    moved = moved || m->Line != old;
  }
  if (moved) MarksMoved();
}

void TCustomSynEdit::SetTextBetweenPoints(TTextPoint Start, TTextPoint End, const std::string& NewText) {
  if (before(End, Start)) std::swap(Start, End);
  Start.X = std::max(Start.X, 1);
  End.X = std::max(End.X, 1);
  TTextUpdate update(*this);
  if (End.Y > LineCount())
    replaceLines(LineCount(), 0, std::vector<std::string>(std::size_t(End.Y - LineCount()), ""));
  std::vector<std::string> parts = splitLines(NewText);
  std::string suffix = fromChar(Line(End.Y), End.X);
  parts.front() = leftPadded(Line(Start.Y), Start.X - 1) + parts.front();
  parts.back() += suffix;
  // A line whose text stays is not touched, so its look and marks stay too.
  if (Start.Y == End.Y && parts.size() == 1 && parts[0] == Line(Start.Y)) return;
  replaceLines(Start.Y - 1, End.Y - Start.Y + 1, std::move(parts));
}

void TCustomSynEdit::BeginUpdate() {
  if (updateDepth_++ > 0) return;
  undoGroup_ = joinGroup_ ? joinGroup_ : nextGroup_++;
  joinGroup_ = 0;
}

void TCustomSynEdit::EndUpdate() {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  // The caret after the group is what undo puts back on redo.
  for (auto it = undo_.rbegin(); it != undo_.rend() && it->Group == undoGroup_; ++it) it->CaretAfter = caret_;
  undoGroup_ = 0;
  updateView();
  if (scrollPending_) EnsureCursorPosVisible();
}

void TCustomSynEdit::SetModified(bool Value) {
  if (modified_ == Value) return;
  modified_ = Value;
  if (!Value)
    for (char& c : changedLines_)
      if (c == 1) c = 2;
  InvalidateGutter();
  statusChanged({scModified});
}

void TCustomSynEdit::SetReadOnly(bool Value) {
  if (readOnly_ == Value) return;
  readOnly_ = Value;
  statusChanged({scReadOnly});
}

void TCustomSynEdit::SetInsertMode(bool Value) {
  if (insertMode_ == Value) return;
  insertMode_ = Value;
  updateView();
  statusChanged({scInsertMode});
}

void TCustomSynEdit::SetTabWidth(int Value) {
  tabWidth_ = std::max(Value, 1);
  if (handle_) codeHandle()->SetTabWidth(tabWidth_);
}

// ---- undo ----

void TCustomSynEdit::applyStep(TUndoStep& Step, std::vector<TUndoStep>& Opposite) {
  TUndoStep back;
  back.First = Step.First;
  back.Removed.assign(lines_.begin() + Step.First, lines_.begin() + Step.First + Step.InsertedCount);
  back.InsertedCount = int(Step.Removed.size());
  back.CaretBefore = Step.CaretBefore;
  back.CaretAfter = Step.CaretAfter;
  back.Group = Step.Group;
  replaceLines(Step.First, Step.InsertedCount, Step.Removed, false);
  Opposite.push_back(std::move(back));
}

void TCustomSynEdit::Undo() { replayGroup(undo_, redo_, false); }

void TCustomSynEdit::Redo() { replayGroup(redo_, undo_, true); }

void TCustomSynEdit::replayGroup(std::vector<TUndoStep>& From, std::vector<TUndoStep>& To, bool Forward) {
  if (From.empty() || IsReadOnly()) return;
  const int group = From.back().Group;
  TTextPoint caret = caret_;
  while (!From.empty() && From.back().Group == group) {
    TUndoStep step = std::move(From.back());
    From.pop_back();
    caret = Forward ? step.CaretAfter : step.CaretBefore;
    applyStep(step, To);
  }
  SetCaretXY(caret);
  updateView();
  runKind_ = erNone;
  EnsureCursorPosVisible();
}

// ---- caret and selection ----

void TCustomSynEdit::setCaretNoStatus(TTextPoint Caret) {
  Caret.Y = std::clamp(Caret.Y, 1, LineCount());
  Caret.X = std::max(Caret.X, 1);
  if (!options_.Contains(eoScrollPastEol)) Caret.X = std::min(Caret.X, charCount(Line(Caret.Y)) + 1);
  caret_ = Caret;
}

void TCustomSynEdit::SetCaretXY(TTextPoint Caret) {
  bool hadSelection = selecting_;
  selecting_ = false;
  placeCaret(Caret);
  if (hadSelection) statusChanged({scSelection});
}

void TCustomSynEdit::placeCaret(TTextPoint Caret) {
  TTextPoint old = caret_;
  setCaretNoStatus(Caret);
  if (!selecting_) anchor_ = caret_;
  updateView();
  TSynStatusChanges changes;
  if (old.X != caret_.X) changes.Include(scCaretX);
  if (old.Y != caret_.Y) changes.Include(scCaretY);
  if (!changes.Empty()) statusChanged(changes);
}

void TCustomSynEdit::moveCaret(TTextPoint To, bool Select) {
  if (Select) {
    if (!selecting_) {
      anchor_ = caret_;
      selecting_ = true;
      activeMode_ = selectionMode_ == smCurrent ? smNormal : selectionMode_;
    }
  } else {
    selecting_ = false;
  }
  placeCaret(To);
  if (Select) statusChanged({scSelection});
  EnsureCursorPosVisible();
}

TTextPoint TCustomSynEdit::BlockBegin() const {
  if (!selecting_) return caret_;
  return before(anchor_, caret_) ? anchor_ : caret_;
}

TTextPoint TCustomSynEdit::BlockEnd() const {
  if (!selecting_) return caret_;
  return before(anchor_, caret_) ? caret_ : anchor_;
}

void TCustomSynEdit::SetSelection(TTextPoint Start, TTextPoint End) {
  setCaretNoStatus(End);
  TTextPoint end = caret_;
  setCaretNoStatus(Start);
  anchor_ = caret_;
  selecting_ = !(anchor_ == end);
  activeMode_ = selectionMode_ == smCurrent ? smNormal : selectionMode_;
  placeCaret(end);
  statusChanged({scSelection});
}

void TCustomSynEdit::SetBlockBegin(TTextPoint Value) { SetSelection(Value, selecting_ ? BlockEnd() : Value); }

void TCustomSynEdit::SetBlockEnd(TTextPoint Value) { SetSelection(BlockBegin(), Value); }

void TCustomSynEdit::SetSelectionMode(TSynSelectionMode Value) {
  selectionMode_ = Value;
  if (Value != smCurrent) activeMode_ = Value;
  updateView();
}

void TCustomSynEdit::SelectAll() { SetSelection({1, 1}, {charCount(Line(LineCount())) + 1, LineCount()}); }

std::string TCustomSynEdit::textBetween(TTextPoint Start, TTextPoint End) const {
  if (Start.Y == End.Y) return UTF8Copy(Line(Start.Y), Start.X, End.X - Start.X);
  std::string text = fromChar(Line(Start.Y), Start.X);
  for (int y = Start.Y + 1; y < End.Y; ++y) text += "\n" + Line(y);
  return text + "\n" + UTF8Copy(Line(End.Y), 1, End.X - 1);
}

std::string TCustomSynEdit::SelText() const {
  if (!HasSelection()) return {};
  TTextPoint b = BlockBegin(), e = BlockEnd();
  switch (activeMode_) {
    case smLine: {
      std::string text;
      for (int y = b.Y; y <= e.Y; ++y) text += Line(y) + "\n";
      return text;
    }
    case smColumn: {
      int left = std::min(b.X, e.X), right = std::max(b.X, e.X);
      std::string text;
      for (int y = b.Y; y <= e.Y; ++y) {
        if (y > b.Y) text += "\n";
        text += UTF8Copy(Line(y), left, right - left);
      }
      return text;
    }
    default: return textBetween(b, e);
  }
}

void TCustomSynEdit::deleteSelection() {
  if (!HasSelection()) return;
  TTextPoint b = BlockBegin(), e = BlockEnd();
  TTextUpdate update(*this);
  switch (activeMode_) {
    case smLine:
      replaceLines(b.Y - 1, std::min(e.Y, LineCount()) - b.Y + 1, {});
      b.X = 1;
      break;
    case smColumn: {
      int left = std::min(b.X, e.X), right = std::max(b.X, e.X);
      for (int y = b.Y; y <= e.Y; ++y) SetTextBetweenPoints({left, y}, {right, y}, "");
      b.X = left;
      break;
    }
    default: SetTextBetweenPoints(b, e, "");
  }
  selecting_ = false;
  SetCaretXY(b);
}

void TCustomSynEdit::ClearSelection() {
  if (IsReadOnly()) return;
  deleteSelection();
}

void TCustomSynEdit::SetSelText(const std::string& Value) {
  if (IsReadOnly()) return;
  TTextUpdate update(*this);
  deleteSelection();
  InsertTextAtCaret(Value);
}

void TCustomSynEdit::InsertTextAtCaret(const std::string& Text) {
  TTextUpdate update(*this);
  TTextPoint at = caret_;
  TTextPoint end = at;
  if (!insertMode_ && Text.find('\n') == std::string::npos)
    end.X = std::min(at.X + charCount(Text), std::max(at.X, charCount(Line(at.Y)) + 1));
  SetTextBetweenPoints(at, end, Text);
  std::vector<std::string> parts = splitLines(Text);
  TTextPoint after = parts.size() == 1 ? TTextPoint{at.X + charCount(parts[0]), at.Y}
                                       : TTextPoint{charCount(parts.back()) + 1, at.Y + int(parts.size()) - 1};
  selecting_ = false;
  SetCaretXY(after);
}

// ---- clipboard ----

bool TCustomSynEdit::CanPaste() const { return !IsReadOnly() && !Clipboard()->AsText().empty(); }

void TCustomSynEdit::CopyToClipboard() {
  if (HasSelection()) Clipboard()->SetAsText(SelText());
}

void TCustomSynEdit::CutToClipboard() {
  if (IsReadOnly() || !HasSelection()) return;
  CopyToClipboard();
  TTextUpdate update(*this);
  deleteSelection();
  EnsureCursorPosVisible();
}

void TCustomSynEdit::PasteFromClipboard() {
  if (IsReadOnly()) return;
  std::string text = Clipboard()->AsText();
  TSynSelectionMode mode = activeMode_;
  TSynCopyPasteAction action = scaContinue;
  if (OnPaste) OnPaste(this, text, mode, caret_, action);
  if (action == scaAbort) return;
  TTextUpdate update(*this);
  deleteSelection();
  if (mode == smColumn) {
    std::vector<std::string> parts = splitLines(text);
    TTextPoint at = caret_;
    for (std::size_t i = 0; i < parts.size(); ++i)
      SetTextBetweenPoints({at.X, at.Y + int(i)}, {at.X, at.Y + int(i)}, parts[i]);
    SetCaretXY({at.X + charCount(parts.back()), at.Y + int(parts.size()) - 1});
  } else if (mode == smLine && !text.empty() && text.back() == '\n') {
    int y = caret_.Y;
    SetTextBetweenPoints({1, y}, {1, y}, text);
    SetCaretXY({caret_.X, y + int(splitLines(text).size()) - 1});
  } else {
    InsertTextAtCaret(text);
  }
  EnsureCursorPosVisible();
}

// ---- commands ----

TSynEditorCommand TCustomSynEdit::CommandOfKey(Word Key, TShiftState Shift) const {
  TShiftState keys{ssShift, ssCtrl, ssAlt, ssMeta};
  TShiftState mods = Shift * keys;
  TShiftState none, ctrl{ssCtrl}, shift{ssShift}, ctrlShift{ssCtrl, ssShift};
  bool plain = mods == none || mods == shift;  // Shift only extends the selection
  bool withCtrl = mods == ctrl || mods == ctrlShift;
  switch (Key) {
    case VK_LEFT: return plain ? ecLeft : withCtrl ? ecWordLeft : ecNone;
    case VK_RIGHT: return plain ? ecRight : withCtrl ? ecWordRight : ecNone;
    case VK_UP: return plain ? ecUp : ecNone;
    case VK_DOWN: return plain ? ecDown : ecNone;
    case VK_HOME: return plain ? ecLineStart : withCtrl ? ecEditorTop : ecNone;
    case VK_END: return plain ? ecLineEnd : withCtrl ? ecEditorBottom : ecNone;
    case VK_PRIOR: return plain ? ecPageUp : ecNone;
    case VK_NEXT: return plain ? ecPageDown : ecNone;
    case VK_BACK: return mods == none || mods == shift ? ecDeleteLastChar : ecNone;
    case VK_DELETE: return mods == none ? ecDeleteChar : mods == shift ? ecCut : ecNone;
    case VK_RETURN: return mods == none || mods == shift ? ecLineBreak : ecNone;
    case VK_TAB: return mods == none ? ecTab : mods == shift ? ecShiftTab : ecNone;
    case VK_INSERT: return mods == none ? ecToggleMode : mods == ctrl ? ecCopy : mods == shift ? ecPaste : ecNone;
    default: break;
  }
  if (Key >= '0' && Key <= '9') {
    if (mods == ctrl) return TSynEditorCommand(ecGotoMarker0 + (Key - '0'));
    if (mods == ctrlShift) return TSynEditorCommand(ecSetMarker0 + (Key - '0'));
    return ecNone;
  }
  if (mods == ctrl) {
    switch (Key) {
      case 'A': return ecSelectAll;
      case 'C': return ecCopy;
      case 'X': return ecCut;
      case 'V': return ecPaste;
      case 'Z': return ecUndo;
      default: return ecNone;
    }
  }
  if (mods == ctrlShift) {
    switch (Key) {
      case 'Z': return ecRedo;
      case 'I': return ecBlockIndent;
      case 'U': return ecBlockUnindent;
      default: return ecNone;
    }
  }
  return ecNone;
}

void TCustomSynEdit::AddKeyHook(TSynEditKeyHook* Hook) { keyHooks_.push_back(Hook); }

void TCustomSynEdit::RemoveKeyHook(TSynEditKeyHook* Hook) {
  keyHooks_.erase(std::remove(keyHooks_.begin(), keyHooks_.end(), Hook), keyHooks_.end());
}

TPoint TCustomSynEdit::CaretScreenPos() {
  if (!handle_) return {0, 0};
  TRect r = codeHandle()->CaretRect();
  return handle_->ClientToScreen({r.Left, r.Bottom});
}

void TCustomSynEdit::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  for (TSynEditKeyHook* hook : std::vector<TSynEditKeyHook*>(keyHooks_))
    if (hook->HookKeyDown(Key, Shift)) {
      Key = 0;
      return;
    }
  TSynEditorCommand command = CommandOfKey(Key, Shift);
  if (command == ecNone) return;
  bool select = Shift.Contains(ssShift);
  Key = 0;
  switch (command) {
    case ecLeft: moveCaret(caret_.X > 1 ? TTextPoint{caret_.X - 1, caret_.Y} : caret_, select); return;
    case ecRight: moveCaret({caret_.X + 1, caret_.Y}, select); return;
    case ecUp:
    case ecDown: {
      int step = command == ecUp ? -1 : 1;
      int y = caret_.Y + step;
      while (y >= 1 && y <= LineCount() && IsLineHidden(y)) y += step;
      if (y >= 1 && y <= LineCount()) moveCaret({caret_.X, y}, select);
      return;
    }
    case ecWordLeft:
    case ecWordRight: {
      std::u32string line = LineChars(Line(caret_.Y));
      int i = std::min(caret_.X - 1, int(line.size()));
      if (command == ecWordLeft) {
        if (i == 0) {
          if (caret_.Y > 1) moveCaret({charCount(Line(caret_.Y - 1)) + 1, caret_.Y - 1}, select);
          return;
        }
        while (i > 0 && !IsEditorWordChar(line[std::size_t(i - 1)])) --i;
        while (i > 0 && IsEditorWordChar(line[std::size_t(i - 1)])) --i;
      } else {
        if (i >= int(line.size())) {
          if (caret_.Y < LineCount()) moveCaret({1, caret_.Y + 1}, select);
          return;
        }
        while (i < int(line.size()) && IsEditorWordChar(line[std::size_t(i)])) ++i;
        while (i < int(line.size()) && !IsEditorWordChar(line[std::size_t(i)])) ++i;
      }
      moveCaret({i + 1, caret_.Y}, select);
      return;
    }
    case ecLineStart: {
      // Home goes to the first non-blank, again to column 1.
      int first = leadingBlanks(Line(caret_.Y)) + 1;
      moveCaret({caret_.X == first ? 1 : first, caret_.Y}, select);
      return;
    }
    case ecLineEnd: moveCaret({charCount(Line(caret_.Y)) + 1, caret_.Y}, select); return;
    case ecPageUp: moveCaret({caret_.X, caret_.Y - std::max(LinesInWindow(), 1)}, select); return;
    case ecPageDown: moveCaret({caret_.X, caret_.Y + std::max(LinesInWindow(), 1)}, select); return;
    case ecEditorTop: moveCaret({1, 1}, select); return;
    case ecEditorBottom: moveCaret({charCount(Line(LineCount())) + 1, LineCount()}, select); return;
    default: ExecuteCommand(command);
  }
}

void TCustomSynEdit::ExecuteCommand(TSynEditorCommand Command) {
  if (Command >= ecSetMarker0 && Command < ecSetMarker0 + 10) return toggleBookmark(Command - ecSetMarker0);
  if (Command >= ecGotoMarker0 && Command < ecGotoMarker0 + 10) return GotoBookMark(Command - ecGotoMarker0);
  switch (Command) {
    case ecSelectAll: SelectAll(); return;
    case ecCopy: CopyToClipboard(); return;
    case ecCut: CutToClipboard(); return;
    case ecPaste: PasteFromClipboard(); return;
    case ecUndo: Undo(); return;
    case ecRedo: Redo(); return;
    case ecToggleMode: SetInsertMode(!insertMode_); return;
    case ecNormalSelect: SetSelectionMode(smNormal); return;
    case ecLineSelect: SetSelectionMode(smLine); return;
    case ecColumnSelect: SetSelectionMode(smColumn); return;
    case ecFoldCurrent: FoldLine(caret_.Y); return;
    case ecUnfoldCurrent: UnfoldLine(caret_.Y); return;
    default: break;
  }
  if (IsReadOnly()) return;
  const TEditRun run = Command == ecDeleteLastChar ? erDeleteBack : Command == ecDeleteChar ? erDeleteForward : erNone;
  joinEditRun(run);
  int group = 0;
  {
    TTextUpdate update(*this);
    group = undoGroup_;
    switch (Command) {
      case ecDeleteLastChar: deleteChar(true); break;
      case ecDeleteChar: deleteChar(false); break;
      case ecLineBreak: lineBreak(); break;
      case ecTab: insertTab(); break;
      case ecShiftTab: blockIndent(true); break;
      case ecBlockIndent: blockIndent(false); break;
      case ecBlockUnindent: blockIndent(true); break;
      default: break;
    }
    EnsureCursorPosVisible();
  }
  noteEditRun(run, group);
}

void TCustomSynEdit::joinEditRun(TEditRun Run) {
  if (Run != erNone && Run == runKind_ && options_.Contains(eoGroupUndo) && updateDepth_ == 0 && !HasSelection() &&
      caret_ == runCaret_ && !undo_.empty() && undo_.back().Group == runGroup_)
    joinGroup_ = runGroup_;
}

void TCustomSynEdit::noteEditRun(TEditRun Run, int Group) {
  runKind_ = Run;
  runGroup_ = Group;
  runCaret_ = caret_;
}

void TCustomSynEdit::deleteChar(bool Backward) {
  if (HasSelection()) return deleteSelection();
  TTextPoint at = caret_;
  int length = charCount(Line(at.Y));
  if (Backward) {
    if (at.X > length + 1) return SetCaretXY({at.X - 1, at.Y});  // right of the end: only the caret moves
    if (at.X > 1) {
      SetTextBetweenPoints({at.X - 1, at.Y}, at, "");
      SetCaretXY({at.X - 1, at.Y});
    } else if (at.Y > 1) {
      int join = charCount(Line(at.Y - 1)) + 1;
      SetTextBetweenPoints({join, at.Y - 1}, {1, at.Y}, "");
      SetCaretXY({join, at.Y - 1});
    }
    return;
  }
  if (at.X <= length) SetTextBetweenPoints(at, {at.X + 1, at.Y}, "");
  else if (at.Y < LineCount()) SetTextBetweenPoints(at, {1, at.Y + 1}, "");
}

void TCustomSynEdit::lineBreak() {
  deleteSelection();
  TTextPoint at = caret_;
  std::string line = Line(at.Y);
  std::string indent;
  if (options_.Contains(eoAutoIndent)) {
    int blanks = std::min(leadingBlanks(line), std::max(at.X - 1, 0));
    indent = line.substr(0, std::size_t(blanks));
  }
  std::string rest = fromChar(line, at.X);
  // The text behind the caret loses the blanks it started with.
  int restBlanks = leadingBlanks(rest);
  SetTextBetweenPoints(at, {at.X + std::min(restBlanks, charCount(rest)), at.Y}, "\n" + indent);
  SetCaretXY({charCount(indent) + 1, at.Y + 1});
}

void TCustomSynEdit::insertTab() {
  if (HasSelection() && options_.Contains(eoTabIndent)) return blockIndent(false);
  deleteSelection();
  int column = caret_.X;
  int target = 0;
  if (options_.Contains(eoSmartTabs)) {
    // To the start of the next word of the line above that lies right of the caret.
    for (int y = caret_.Y - 1; y >= 1 && !target; --y) {
      std::u32string above = LineChars(Line(y));
      if (above.empty()) continue;
      int i = column - 1;
      if (i >= int(above.size())) break;
      while (i < int(above.size()) && above[std::size_t(i)] != ' ' && above[std::size_t(i)] != '\t') ++i;
      while (i < int(above.size()) && (above[std::size_t(i)] == ' ' || above[std::size_t(i)] == '\t')) ++i;
      if (i < int(above.size())) target = i + 1;
      break;
    }
  }
  if (!target) target = ((column - 1) / tabWidth_ + 1) * tabWidth_ + 1;
  std::string text = options_.Contains(eoTabsToSpaces) ? std::string(std::size_t(target - column), ' ') : "\t";
  InsertTextAtCaret(text);
}

void TCustomSynEdit::blockIndent(bool Unindent) {
  TTextPoint b = BlockBegin(), e = BlockEnd();
  int last = e.Y;
  if (HasSelection() && e.X == 1 && e.Y > b.Y) --last;  // a selection ending at column 1 leaves that line alone
  TTextPoint anchor = anchor_, caret = caret_;
  bool selected = selecting_;
  int firstDelta = 0, lastDelta = 0;
  for (int y = b.Y; y <= last; ++y) {
    std::string line = Line(y);
    int delta = 0;
    if (Unindent) {
      int blanks = 0;
      while (blanks < BlockIndent && blanks < int(line.size()) && line[std::size_t(blanks)] == ' ') ++blanks;
      if (blanks == 0 && !line.empty() && line[0] == '\t') blanks = 1;
      if (!blanks) continue;
      SetTextBetweenPoints({1, y}, {blanks + 1, y}, "");
      delta = -blanks;
    } else {
      if (line.empty() && HasSelection()) continue;
      SetTextBetweenPoints({1, y}, {1, y}, std::string(std::size_t(BlockIndent), ' '));
      delta = BlockIndent;
    }
    if (y == anchor.Y) firstDelta = delta;
    if (y == caret.Y) lastDelta = delta;
  }
  auto shifted = [](TTextPoint p, int d) { return p.X > 1 || d > 0 ? TTextPoint{std::max(p.X + d, 1), p.Y} : p; };
  anchor_ = shifted(anchor, firstDelta);
  selecting_ = selected;
  placeCaret(shifted(caret, lastDelta));
}

void TCustomSynEdit::UTF8KeyPress(std::string& UTF8Key) {
  TWinControl::UTF8KeyPress(UTF8Key);
  if (UTF8Key.empty()) return;
  for (TSynEditKeyHook* hook : std::vector<TSynEditKeyHook*>(keyHooks_))
    if (hook->HookKeyPress(UTF8Key)) {
      UTF8Key.clear();
      return;
    }
  unsigned char first = static_cast<unsigned char>(UTF8Key[0]);
  bool control = first < 0x20 || first == 0x7F;
  if (!control && !IsReadOnly()) {
    joinEditRun(erTyping);
    int group = 0;
    {
      TTextUpdate update(*this);
      group = undoGroup_;
      if (HasSelection() && !options2_.Contains(eoPersistentBlock)) deleteSelection();
      InsertTextAtCaret(UTF8Key);
      EnsureCursorPosVisible();
    }
    noteEditRun(erTyping, group);
  }
  UTF8Key.clear();
}

// ---- view ----

void TCustomSynEdit::statusChanged(TSynStatusChanges Changes) {
  if (OnStatusChange) OnStatusChange(this, Changes);
}

void TCustomSynEdit::updateView() {
  if (!handle_ || updateDepth_ > 0) return;
  codeHandle()->SetCaret(caret_.Y - 1, caret_.X - 1, !insertMode_);
  updateAreas();
}

void TCustomSynEdit::updateAreas() {
  if (!handle_) return;
  std::vector<TCodeEditArea> areas;
  if (LineHighlightColor != clNone) areas.push_back({caret_.Y - 1, 0, -1, LineHighlightColor, clNone});
  if (HasSelection()) {
    TTextPoint b = BlockBegin(), e = BlockEnd();
    for (int y = b.Y; y <= e.Y; ++y) {
      TCodeEditArea a{y - 1, 0, charCount(Line(y)), SelectedColor.Background, SelectedColor.Foreground};
      if (activeMode_ == smColumn) {
        a.StartCol = std::min(b.X, e.X) - 1;
        a.EndCol = std::max(b.X, e.X) - 1;
      } else if (activeMode_ != smLine) {
        if (y == b.Y) a.StartCol = b.X - 1;
        if (y == e.Y) a.EndCol = e.X - 1;
      }
      if (a.EndCol > a.StartCol) areas.push_back(a);
    }
  }
  if (wordGroup_.Enabled && wordGroup_.MarkupInfo.Background != clNone && !HasSelection()) {
    if (auto pair = WordGroupPairAt(caret_)) {
      int startX = 0, endX = 0;
      if (WordBoundsAt(caret_, startX, endX))
        areas.push_back(
            {caret_.Y - 1, startX - 1, endX - 1, wordGroup_.MarkupInfo.Background, wordGroup_.MarkupInfo.Foreground});
      areas.push_back({pair->Start.Y - 1, pair->Start.X - 1, pair->EndX - 1, wordGroup_.MarkupInfo.Background,
                       wordGroup_.MarkupInfo.Foreground});
    }
  }
  codeHandle()->SetAreas(areas);
}

void TCustomSynEdit::restyleLines(int First, int Count) {
  if (handle_) codeHandle()->RestyleLines(First, Count);
}

int TCustomSynEdit::TopLine() { return handle_ ? codeHandle()->TopLine() + 1 : 1; }

void TCustomSynEdit::SetTopLine(int Value) {
  if (handle_) codeHandle()->SetTopLine(std::clamp(Value, 1, LineCount()) - 1);
  statusChanged({scTopLine});
}

int TCustomSynEdit::LinesInWindow() { return handle_ ? codeHandle()->LinesInWindow() : 0; }

void TCustomSynEdit::EnsureCursorPosVisible() {
  // Inside an update the view is not yet where the text is: the caret is
  // brought into view once, when the outermost update ends.
  scrollPending_ = updateDepth_ > 0;
  if (handle_ && updateDepth_ == 0) codeHandle()->ScrollCaretIntoView();
}

void TCustomSynEdit::FocusEditor() {
  if (CanFocus()) SetFocus();
}

void TCustomSynEdit::CenterCaretLine() { SetTopLine(std::max(caret_.Y - LinesInWindow() / 2, 1)); }

TTextPoint TCustomSynEdit::PixelsToLogicalPos(int X, int Y) {
  if (!handle_) return caret_;
  TPoint p = codeHandle()->PositionAt(X, Y);
  return {p.X + 1, p.Y + 1};
}

void TCustomSynEdit::CodeViewChanged() { statusChanged({scTopLine}); }

// ---- highlighting ----

void TCustomSynEdit::SetHighlighter(TSynCustomHighlighter* Value) {
  if (highlighter_ == Value) return;
  if (highlighter_) {
    highlighter_->RemoveChangeHook(highlighterHook_);
    highlighter_->RemoveFreeNotification(this);
  }
  highlighter_ = Value;
  highlighted_.reset();
  if (highlighter_) {
    highlighter_->FreeNotification(this);
    highlighterHook_ = highlighter_->AddChangeHook([this](TSynCustomHighlighter*) { highlighterChanged(); });
  }
  highlighterChanged();
}

void TCustomSynEdit::highlighterChanged() {
  if (highlighter_) {
    highlighted_ = std::make_unique<TSynHighlightedLines>(*highlighter_);
    highlighted_->SetText(lines_);
  }
  restyleLines(0, LineCount());
  if (handle_) codeHandle()->UpdateGutter();
}

std::vector<TCodeEditRun> TCustomSynEdit::CodeLineRuns(int Line0) {
  std::vector<TCodeEditRun> runs;
  if (Line0 < 0 || Line0 >= LineCount()) return runs;
  const std::string& line = lines_[std::size_t(Line0)];
  if (highlighted_) {
    // In a line of ASCII alone bytes are characters; otherwise each token is
    // counted from where the one before it ended, so a long line costs one pass.
    const bool ascii =
        std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::size_t countedBytes = 0;
    int countedChars = 0;
    auto charsBefore = [&](std::size_t byte) {
      if (ascii) return int(byte);
      if (byte < countedBytes) countedBytes = 0, countedChars = 0;
      while (countedBytes < line.size()) {
        const std::size_t next = countedBytes + std::max<std::size_t>(UTF8Decode(line, countedBytes).length, 1);
        if (next > byte) break;
        countedBytes = next;
        ++countedChars;
      }
      return countedChars;
    };
    for (const TSynHighlightToken& token : highlighted_->Tokens(Line0)) {
      if (!token.Attribute || token.Length <= 0) continue;
      TCodeEditRun run;
      run.Start = charsBefore(std::size_t(token.Pos));
      run.Length = charsBefore(std::size_t(token.Pos) + std::size_t(token.Length)) - run.Start;
      run.Foreground = token.Attribute->Foreground;
      run.Background = token.Attribute->Background;
      run.Style = token.Attribute->Style;
      if (run.Foreground == clNone && run.Background == clNone && run.Style.Empty()) continue;
      runs.push_back(run);
    }
  }
  if (linkEndX_ > 0 && linkStart_.Y == Line0 + 1) {
    // The link replaces the look of what it covers.
    TCodeEditRun link{linkStart_.X - 1, linkEndX_ - linkStart_.X, mouseLinkMarkup_.MarkupInfo.Foreground,
                      mouseLinkMarkup_.MarkupInfo.Background, mouseLinkMarkup_.MarkupInfo.Style};
    std::vector<TCodeEditRun> merged;
    for (const TCodeEditRun& r : runs) {
      int end = r.Start + r.Length;
      if (end <= link.Start || r.Start >= link.Start + link.Length) {
        merged.push_back(r);
        continue;
      }
      if (r.Start < link.Start) merged.push_back({r.Start, link.Start - r.Start, r.Foreground, r.Background, r.Style});
      if (end > link.Start + link.Length)
        merged.push_back(
            {link.Start + link.Length, end - link.Start - link.Length, r.Foreground, r.Background, r.Style});
    }
    merged.push_back(link);
    std::sort(merged.begin(), merged.end(),
              [](const TCodeEditRun& a, const TCodeEditRun& b) { return a.Start < b.Start; });
    runs = std::move(merged);
  }
  return runs;
}

TColor TCustomSynEdit::CodeLineDivider(int Line0) {
  auto* folding = dynamic_cast<TSynCustomFoldHighlighter*>(highlighter_);
  if (!highlighted_ || !folding || Line0 < 0 || Line0 >= LineCount()) return clNone;
  return folding->DividerColor(highlighted_->FoldNodes(Line0), highlighted_->StartRange(Line0));
}

// ---- words ----

bool TCustomSynEdit::WordBoundsAt(TTextPoint XY, int& StartX, int& EndX) const {
  std::u32string line = LineChars(Line(XY.Y));
  int i = XY.X - 1;
  if (i > int(line.size()) || i < 0) return false;
  // A caret right behind a word still stands on it.
  if ((i == int(line.size()) || !IsEditorWordChar(line[std::size_t(i)])) && i > 0 &&
      IsEditorWordChar(line[std::size_t(i - 1)]))
    --i;
  if (i >= int(line.size()) || !IsEditorWordChar(line[std::size_t(i)])) return false;
  int s = i, e = i;
  while (s > 0 && IsEditorWordChar(line[std::size_t(s - 1)])) --s;
  while (e < int(line.size()) && IsEditorWordChar(line[std::size_t(e)])) ++e;
  StartX = s + 1;
  EndX = e + 1;
  return true;
}

std::string TCustomSynEdit::GetWordAtRowCol(TTextPoint XY) const {
  int s = 0, e = 0;
  if (!WordBoundsAt(XY, s, e)) return {};
  return UTF8Copy(Line(XY.Y), s, e - s);
}

// ---- marks ----

int TCustomSynEdit::AddMark(std::unique_ptr<TSynEditMark> Mark) {
  marks_.push_back(std::move(Mark));
  InvalidateGutter();
  return int(marks_.size()) - 1;
}

std::unique_ptr<TSynEditMark> TCustomSynEdit::RemoveMark(TSynEditMark* Mark) {
  for (auto it = marks_.begin(); it != marks_.end(); ++it)
    if (it->get() == Mark) {
      std::unique_ptr<TSynEditMark> taken = std::move(*it);
      marks_.erase(it);
      InvalidateGutter();
      return taken;
    }
  return nullptr;
}

std::vector<TSynEditMark*> TCustomSynEdit::MarksOfLine(int Line) const {
  std::vector<TSynEditMark*> found;
  for (const auto& m : marks_)
    if (m->Line == Line) found.push_back(m.get());
  return found;
}

void TCustomSynEdit::SetBookMark(int BookMark, int X, int Y) {
  if (BookMark < 0 || BookMark > 9 || Y < 1 || Y > LineCount()) return;
  ClearBookMark(BookMark);
  auto mark = std::make_unique<TSynEditMark>();
  mark->BookmarkNumber = BookMark;
  mark->ImageIndex = BookMark;
  mark->Line = Y;
  mark->Column = X;
  AddMark(std::move(mark));
}

void TCustomSynEdit::ClearBookMark(int BookMark) {
  for (auto& m : marks_)
    if (m->BookmarkNumber == BookMark) {
      RemoveMark(m.get());
      return;
    }
}

bool TCustomSynEdit::GetBookMark(int BookMark, int& X, int& Y) const {
  for (const auto& m : marks_)
    if (m->BookmarkNumber == BookMark) {
      X = m->Column;
      Y = m->Line;
      return true;
    }
  return false;
}

bool TCustomSynEdit::IsBookmarkSet(int BookMark) const {
  int x = 0, y = 0;
  return GetBookMark(BookMark, x, y);
}

void TCustomSynEdit::GotoBookMark(int BookMark) {
  int x = 0, y = 0;
  if (!GetBookMark(BookMark, x, y)) return;
  if (IsLineHidden(y)) UnfoldAll();
  selecting_ = false;
  SetCaretXY({x, y});
  EnsureCursorPosVisible();
}

void TCustomSynEdit::toggleBookmark(int BookMark) {
  int x = 0, y = 0;
  if (GetBookMark(BookMark, x, y) && y == caret_.Y) ClearBookMark(BookMark);
  else SetBookMark(BookMark, caret_.X, caret_.Y);
}

void TCustomSynEdit::SetBookmarkImages(TCustomImageList* Value) {
  if (bookmarkImages_) bookmarkImages_->RemoveFreeNotification(this);
  bookmarkImages_ = Value;
  if (Value) Value->FreeNotification(this);
  InvalidateGutter();
}

void TCustomSynEdit::InvalidateGutter() {
  if (handle_) codeHandle()->UpdateGutter();
}

// ---- folding ----

std::optional<TSynFoldRange> TCustomSynEdit::FoldAt(int Line) {
  if (!opensFold(Line)) return std::nullopt;
  auto* fold = static_cast<TSynCustomFoldHighlighter*>(highlighter_);
  int minLevel = fold->FoldMinLevel(highlighted_->EndRange(Line - 1), 1);
  for (int y = Line + 1; y <= LineCount(); ++y)
    if (fold->FoldMinLevel(highlighted_->EndRange(y - 1), 1) <= minLevel) return TSynFoldRange{Line, y};
  return TSynFoldRange{Line, LineCount()};
}

bool TCustomSynEdit::opensFold(int Line) const {
  auto* fold = dynamic_cast<TSynCustomFoldHighlighter*>(highlighter_);
  if (!fold || !highlighted_ || Line < 1 || Line > LineCount()) return false;
  TSynRange end = highlighted_->EndRange(Line - 1);
  return fold->FoldEndLevel(end, 1) > fold->FoldMinLevel(end, 1);
}

std::vector<TSynFoldRange> TCustomSynEdit::FoldRanges() {
  std::vector<TSynFoldRange> ranges;
  for (int y = 1; y <= LineCount(); ++y)
    if (auto r = FoldAt(y)) ranges.push_back(*r);
  return ranges;
}

bool TCustomSynEdit::IsLineFolded(int Line) const {
  return std::find(foldedLines_.begin(), foldedLines_.end(), Line) != foldedLines_.end();
}

bool TCustomSynEdit::IsLineHidden(int Line) const {
  return Line >= 1 && Line <= LineCount() && hidden_[std::size_t(Line - 1)];
}

bool TCustomSynEdit::FoldLine(int Line) {
  auto fold = FoldAt(Line);
  if (!fold || IsLineFolded(Line) || fold->EndLine <= Line) return false;
  foldedLines_.push_back(Line);
  // The lines inside the block go; the closer stays so the block still reads whole.
  int last = fold->EndLine - 1 > Line ? fold->EndLine - 1 : fold->EndLine;
  for (int y = Line + 1; y <= last; ++y) {
    hidden_[std::size_t(y - 1)] = 1;
    if (handle_) codeHandle()->SetLineHidden(y - 1, true);
  }
  if (caret_.Y > Line && caret_.Y <= last) SetCaretXY({caret_.X, Line});
  InvalidateGutter();
  return true;
}

bool TCustomSynEdit::UnfoldLine(int Line) {
  auto it = std::find(foldedLines_.begin(), foldedLines_.end(), Line);
  if (it == foldedLines_.end()) return false;
  foldedLines_.erase(it);
  // Rebuilt from the folds that stay, so nested folds keep their lines hidden.
  std::vector<char> hidden(lines_.size(), 0);
  for (int folded : foldedLines_)
    if (auto fold = FoldAt(folded)) {
      int last = fold->EndLine - 1 > folded ? fold->EndLine - 1 : fold->EndLine;
      for (int y = folded + 1; y <= last; ++y) hidden[std::size_t(y - 1)] = 1;
    }
  for (std::size_t i = 0; i < hidden.size(); ++i)
    if (hidden[i] != hidden_[i]) {
      hidden_[i] = hidden[i];
      if (handle_) codeHandle()->SetLineHidden(int(i), hidden[i] != 0);
    }
  InvalidateGutter();
  return true;
}

void TCustomSynEdit::UnfoldAll() {
  while (!foldedLines_.empty()) UnfoldLine(foldedLines_.back());
}

std::optional<TCustomSynEdit::TWordPair> TCustomSynEdit::WordGroupPairAt(TTextPoint XY) {
  if (!highlighted_ || !dynamic_cast<TSynCustomFoldHighlighter*>(highlighter_)) return std::nullopt;
  int startX = 0, endX = 0;
  if (!WordBoundsAt(XY, startX, endX)) return std::nullopt;
  const std::string line = Line(XY.Y);
  int byteStart = int(UTF8CharToByteIndex(line, std::size_t(startX)));
  // Openers say whether they take part in the markup; closers follow them.
  auto isPairNode = [](const TSynFoldNodeInfo& n) {
    return (n.FoldAction.Contains(sfaOpen) && n.FoldAction.Contains(sfaMarkup)) || n.FoldAction.Contains(sfaClose);
  };
  auto nodeAt = [&](const std::vector<TSynFoldNodeInfo>& nodes) -> const TSynFoldNodeInfo* {
    for (const TSynFoldNodeInfo& n : nodes)
      if (n.LogXStart == byteStart && isPairNode(n)) return &n;
    return nullptr;
  };
  std::vector<TSynFoldNodeInfo> here = highlighted_->FoldNodes(XY.Y - 1);
  const TSynFoldNodeInfo* node = nodeAt(here);
  if (!node) return std::nullopt;
  bool opens = node->FoldAction.Contains(sfaOpen);
  // The partner sits at the same nesting level: an opener ends at the first close
  // back to its level, a closer starts at the last open from its level.
  int level = opens ? node->NestLvlStart : node->NestLvlEnd;
  int type = node->FoldType;
  auto partnerIn = [&](int y0, const std::vector<TSynFoldNodeInfo>& nodes, int afterByte,
                       int beforeByte) -> std::optional<TWordPair> {
    std::optional<TWordPair> found;
    for (const TSynFoldNodeInfo& n : nodes) {
      if (n.LogXStart <= afterByte || n.LogXStart >= beforeByte) continue;
      if (n.FoldType != type || !isPairNode(n)) continue;
      const std::string& l = lines_[std::size_t(y0)];
      TWordPair pair{{int(UTF8ByteToCharIndex(l, std::size_t(n.LogXStart))), y0 + 1},
                     int(UTF8ByteToCharIndex(l, std::size_t(n.LogXEnd)))};
      if (opens && n.FoldAction.Contains(sfaClose) && n.NestLvlEnd == level) return pair;
      if (!opens && n.FoldAction.Contains(sfaOpen) && n.NestLvlStart == level) found = pair;
    }
    return found;
  };
  if (opens) {
    if (auto p = partnerIn(XY.Y - 1, here, byteStart, 1 << 30)) return p;
    for (int y0 = XY.Y; y0 < LineCount(); ++y0)
      if (auto p = partnerIn(y0, highlighted_->FoldNodes(y0), -1, 1 << 30)) return p;
  } else {
    if (auto p = partnerIn(XY.Y - 1, here, -1, byteStart)) return p;
    for (int y0 = XY.Y - 2; y0 >= 0; --y0)
      if (auto p = partnerIn(y0, highlighted_->FoldNodes(y0), -1, 1 << 30)) return p;
  }
  return std::nullopt;
}

// ---- mouse ----

void TCustomSynEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWinControl::MouseDown(Button, Shift, X, Y);
  if (CanFocus() && !Focused()) SetFocus();
  TSynMAClickCount count = Shift.Contains(ssDouble) ? ccDouble : ccSingle;
  for (const TSynEditMouseAction& action : MouseActions) {
    if (!action.Matches(Button, count, cdDown, Shift)) continue;
    if (action.Command == emcStartSelections) {
      TTextPoint at = PixelsToLogicalPos(X, Y);
      if (count == ccDouble) {
        int s = 0, e = 0;
        if (WordBoundsAt(at, s, e)) SetSelection({s, at.Y}, {e, at.Y});
        return;
      }
      moveCaret(at, Shift.Contains(ssShift));
      mouseSelecting_ = true;
    }
    return;
  }
}

void TCustomSynEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TWinControl::MouseMove(Shift, X, Y);
  if (mouseSelecting_ && Shift.Contains(ssLeft)) {
    moveCaret(PixelsToLogicalPos(X, Y), true);
    return;
  }
  TShiftState keys{ssShift, ssCtrl, ssAlt, ssMeta};
  bool ctrlOnly = Shift * keys == TShiftState{ssCtrl};
  if (!ctrlOnly || !MouseOptions.Contains(emShowCtrlMouseLinks)) return setLink({0, 0}, 0);
  TTextPoint at = PixelsToLogicalPos(X, Y);
  int s = 0, e = 0;
  bool allow = WordBoundsAt(at, s, e) && at.X < e;
  if (allow && OnMouseLink) OnMouseLink(this, at.X, at.Y, allow);
  if (allow) setLink({s, at.Y}, e);
  else setLink({0, 0}, 0);
}

void TCustomSynEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWinControl::MouseUp(Button, Shift, X, Y);
  mouseSelecting_ = false;
  for (const TSynEditMouseAction& action : MouseActions) {
    if (!action.Matches(Button, ccSingle, cdUp, Shift)) continue;
    if (action.Command == emcMouseLink && linkEndX_ > 0 && OnClickLink) {
      TTextPoint at = PixelsToLogicalPos(X, Y);
      OnClickLink(this, Button, Shift, at.X, at.Y);
    }
    return;
  }
}

void TCustomSynEdit::setLink(TTextPoint Start, int EndX) {
  if (Start == linkStart_ && EndX == linkEndX_) return;
  int oldLine = linkEndX_ > 0 ? linkStart_.Y : 0;
  linkStart_ = Start;
  linkEndX_ = EndX;
  if (oldLine) restyleLines(oldLine - 1, 1);
  if (EndX > 0 && Start.Y != oldLine) restyleLines(Start.Y - 1, 1);
}

// ---- gutter ----

int TCustomSynEdit::CodeGutterWidth() {
  if (!gutter_.Visible) return 0;
  if (!gutter_.AutoSize) return gutter_.Width;
  int width = 0;
  if (gutter_.Marks.Visible) width += gutter_.Marks.Width;
  if (gutter_.LineNumber.Visible) {
    int digits = std::max(gutter_.LineNumber.DigitCount, int(std::to_string(LineCount()).size()));
    TCanvas& canvas = gutterCanvas();
    int digitWidth = std::max(canvas.HandleAllocated() ? canvas.TextWidth("0") : 0, Font()->Size());
    width += digits * digitWidth + 4;
  }
  if (gutter_.Changes.Visible) width += 4;
  if (gutter_.CodeFolding.Visible) width += 12;
  return width;
}

TCanvas& TCustomSynEdit::gutterCanvas() {
  if (!gutterCanvas_) gutterCanvas_ = std::make_unique<TCanvas>();
  return *gutterCanvas_;
}

void TCustomSynEdit::CodeGutterPaint(TCanvasDevice* Device, const std::vector<TCodeEditGutterRow>& Rows) {
  TCanvas& canvas = gutterCanvas();
  canvas.SetDevice(Device);
  canvas.Font()->Assign(Font());
  canvas.Brush()->SetColor(gutter_.Color);
  canvas.FillRect(TRect{0, 0, CodeGutterWidth(), 1 << 20});
  int numbersWidth = 0;
  if (gutter_.LineNumber.Visible) {
    int digits = std::max(gutter_.LineNumber.DigitCount, int(std::to_string(LineCount()).size()));
    numbersWidth = digits * std::max(canvas.TextWidth("0"), 1) + 4;
  }
  int marksLeft = 0, numbersLeft = gutter_.Marks.Visible ? gutter_.Marks.Width : 0;
  int changesLeft = numbersLeft + numbersWidth, foldLeft = changesLeft + (gutter_.Changes.Visible ? 4 : 0);
  canvas.Brush()->SetStyle(bsClear);
  canvas.Font()->SetColor(clGrayText);
  for (const TCodeEditGutterRow& row : Rows) {
    int line = row.Line + 1;
    if (gutter_.Marks.Visible) {
      int x = marksLeft;
      for (TSynEditMark* m : MarksOfLine(line)) {
        if (!m->Visible || m->ImageIndex < 0) continue;
        TCustomImageList* images = m->ImageList ? m->ImageList : bookmarkImages_;
        if (!images || m->ImageIndex >= images->Count()) continue;
        images->Draw(&canvas, x, row.Top + (row.Height - images->Height()) / 2, m->ImageIndex);
        x += images->Width() / 2;
      }
    }
    if (numbersWidth) {
      std::string number = std::to_string(line);
      canvas.TextOut(numbersLeft + numbersWidth - 2 - canvas.TextWidth(number), row.Top, number);
    }
    if (gutter_.Changes.Visible && changedLines_[std::size_t(row.Line)]) {
      canvas.Brush()->SetStyle(bsSolid);
      canvas.Brush()->SetColor(changedLines_[std::size_t(row.Line)] == 1 ? gutter_.Changes.ModifiedColor
                                                                         : gutter_.Changes.SavedColor);
      canvas.FillRect(TRect{changesLeft, row.Top, changesLeft + 3, row.Top + row.Height});
      canvas.Brush()->SetStyle(bsClear);
    }
    if (gutter_.CodeFolding.Visible && opensFold(line)) {
      int size = 8, x = foldLeft + 1, y = row.Top + (row.Height - size) / 2;
      canvas.Pen()->SetColor(clGrayText);
      canvas.Rectangle(x, y, x + size + 1, y + size + 1);
      canvas.MoveTo(x + 2, y + size / 2);
      canvas.LineTo(x + size - 1, y + size / 2);
      if (IsLineFolded(line)) {
        canvas.MoveTo(x + size / 2, y + 2);
        canvas.LineTo(x + size / 2, y + size - 1);
      }
    }
  }
  canvas.SetDevice(nullptr);
}

void TCustomSynEdit::CodeGutterClick(TMouseButton Button, TShiftState Shift, int X, int Line0) {
  int line = Line0 + 1;
  if (OnGutterClick) OnGutterClick(this, Button, Shift, X, line);
  if (Button != mbLeft || !gutter_.CodeFolding.Visible) return;
  if (X >= CodeGutterWidth() - 12) {
    if (IsLineFolded(line)) UnfoldLine(line);
    else FoldLine(line);
  }
}
