// The built-in cell editors and how they answer the grid's messages.
#include "controls/xgrids_editors.h"

#include "controls/xgrids_widget_set.h"
#include "platform/gui/form.h"
#include "platform/gui/keys.h"
#include "platform/rtl/utf8.h"

// Connects a grid with the controls that edit its cells. The grid passes a TxGridMessage through
// SendGridMessage, and the editor it reaches stores the grid and cell, places itself, or takes or
// gives its text. In the other direction, keys, text changes, clicks and loss of focus go from the
// editor to the stored grid. Text and pick-list editors share their key and message handling
// through two templates, while the composite forwards messages to its parts and merges their
// answers. The grid must be set before anything can be reported, and overrides check a life token
// after the inherited call, which may have destroyed the editor.
VELKO_CLASS_DEFINE(TxStringCellEditor, TCustomMaskEdit, nullptr)
VELKO_CLASS_DEFINE(TxButtonCellEditor, TCustomButton, nullptr)
VELKO_CLASS_DEFINE(TxPickListCellEditor, TCustomComboBox, nullptr)
VELKO_CLASS_DEFINE(TxCompositeCellEditor, TWinControl, nullptr)

bool SendGridMessage(TWinControl* Editor, TxGridMessage& Msg) {
  // This casts across to a sibling base class, so any control can be passed; null or a control
  // without the link gives false. True means only that the control received the message, even if
  // it ignored it.
  auto* link = dynamic_cast<TxGridEditorLink*>(Editor);
  if (!link) return false;
  link->GridMessage(Msg);
  return true;
}

namespace {
constexpr Word VK_V = 'V', VK_X = 'X';

// Cutting and pasting change the text, which a read-only cell refuses.
bool changesText(Word Key, TShiftState Shift) {
  // Shift+Delete is not listed because routeEditorKey refuses Delete in a read-only cell whatever
  // the shift state.
  return (Shift.Contains(ssCtrl) && (Key == VK_X || Key == VK_V)) || (Shift.Contains(ssShift) && Key == VK_INSERT);
}

void placeAt(TWinControl* Control, const TRect& R) { Control->SetBounds(R.Left, R.Top, R.Width(), R.Height()); }

// The focus went from a shown editor to a control outside its grid: the grid
// is left, as when it loses the focus itself (the editor's text is taken).
void focusLeftEditor(TWinControl* Editor, TCustomXGrid* Grid) {
  // A hidden editor never reports a loss of focus, so its text is not taken this way.
  if (!Grid || !Editor->Visible()) return;
  TCustomForm* form = Editor->ParentForm();
  TWinControl* now = form ? form->ActiveControl() : nullptr;
  // Focus that stays on the grid or one of its child controls does not count as leaving. No form
  // or no active control does count.
  if (now && (now == Grid || Grid->ContainsControl(now))) return;
  Grid->EditorFocusLeft();
}

// The keys the text and pick-list editors treat alike, after their own
// handling: the grid gets the moves it wants and every key the editor leaves.
template <class E>
void routeEditorKey(E* Editor, TCustomXGrid* Grid, Word& Key, TShiftState Shift) {
  // The length is in code points, not bytes, to match SelStart and SelLength: "né" takes three
  // bytes but counts as 2.
  int length = int(UTF8Length(Editor->Text()));
  // Empty text never counts as fully selected.
  bool allSelected = Editor->SelLength() > 0 && Editor->SelLength() == length;
  // Asked only for keys that change the text: asking starts an edit of the record.
  auto readOnly = [Grid] { return !Grid || Grid->EditorIsReadOnly(); };
  switch (Key) {
    case VK_F2:
      // With everything selected, F2 drops the selection and puts the caret at the end; otherwise
      // the key changes nothing here.
      if (allSelected) {
        Editor->SetSelLength(0);
        Editor->SetSelStart(length);
      }
      break;
    case VK_DELETE:
    case VK_BACK:
      // Setting the key to 0 marks it as handled, so the text stays as it is. Without a grid the
      // cell counts as read-only.
      if (readOnly()) Key = 0;
      break;
    case VK_UP:
    case VK_DOWN:
      if (Grid) Grid->KeyDown(Key, Shift);
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      // For "abc" the caret is at the end from SelStart 3 on: 3 + 1 > 3, while 2 + 1 is not.
      bool caretAtEnd = Editor->SelStart() + 1 > length;
      // A full selection starts at 0, so Left is already at its edge; Right needs allSelected to
      // count as one. Away from an edge the key stays with the editor to move the caret.
      bool atEdge = Key == VK_LEFT ? Editor->SelStart() == 0 : caretAtEnd || allSelected;
      if (Grid && Grid->FastEditing && atEdge) Grid->KeyDown(Key, Shift);
      break;
    }
    case VK_END:
    case VK_HOME: break;
    default:
      // The order of the test matters: readOnly() runs only for a key that would change the text,
      // so plain keys start no edit. A refused key does not reach the grid.
      if (changesText(Key, Shift) && readOnly()) Key = 0;
      else if (Grid) Grid->EditorKeyDown(Editor, Key, Shift);
  }
}

// The messages the text and pick-list editors answer alike; false for others.
template <class E>
bool answerEditMessage(E* Editor, TxGridMessage& Msg, TCustomXGrid*& Grid, int& Col, int& Row) {
  switch (Msg.LclMsg) {
    case GM_SETGRID:
      // Grid, Col and Row are references to the calling editor's own fields, so the binding made
      // here outlasts the message.
      Grid = Msg.Grid;
      Msg.Options = EO_AUTOSIZE | EO_HOOKKEYPRESS | EO_HOOKKEYUP | EO_SELECTALL;
      return true;
    case GM_SETVALUE:
      Editor->SetText(Msg.Value);
      // The new text starts with the caret behind its last character and nothing selected, until
      // GM_SELECTALL asks for a selection.
      Editor->SetSelStart(int(UTF8Length(Msg.Value)));
      Editor->SetSelLength(0);
      return true;
    case GM_GETVALUE:
      Msg.Col = Col;
      Msg.Row = Row;
      Msg.Value = Editor->Text();
      return true;
    case GM_SELECTALL: Editor->SelectAll(); return true;
    case GM_SETPOS:
      Col = Msg.Col;
      Row = Msg.Row;
      return true;
    case GM_SETBOUNDS: placeAt(Editor, Msg.CellRect); return true;
    case GM_GETGRID:
      Msg.Grid = Grid;
      Msg.Options = EO_IMPLEMENTED;
      return true;
    default: return false;
  }
}
}  // namespace

// The text editor -------------------------------------------------------------

TxStringCellEditor::TxStringCellEditor(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  SetVisible(false);
  SetBorderStyle(bsNone);
  SetAutoSize(false);
  // Selecting is the grid's to ask for (GM_SELECTALL), not the focus's.
  AutoSelect = false;
}

void TxStringCellEditor::KeyDown(Word& Key, TShiftState Shift) {
  // The token is taken before the inherited call because that call may end with this editor
  // destroyed; afterwards no member may be touched until the token is checked.
  std::weak_ptr<bool> alive = AliveToken();
  TCustomMaskEdit::KeyDown(Key, Shift);
  if (!alive.expired() && Key != 0) routeEditorKey(this, grid_, Key, Shift);
}

void TxStringCellEditor::DoExit() {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomMaskEdit::DoExit();
  if (!alive.expired()) focusLeftEditor(this, grid_);
}

void TxStringCellEditor::Change() {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomMaskEdit::Change();
  // Changes made while the editor is hidden are not written to the cell.
  if (!alive.expired() && grid_ && Visible()) grid_->SetEditText(col_, row_, Text());
}

void TxStringCellEditor::GridMessage(TxGridMessage& Msg) {
  // Only this editor uses the mask; the shared handler has no case for it.
  if (Msg.LclMsg == GM_SETMASK) SetEditMask(Msg.Value);
  else answerEditMessage(this, Msg, grid_, col_, row_);
}

// The button editor -----------------------------------------------------------

TxButtonCellEditor::TxButtonCellEditor(TComponent* AOwner) : TCustomButton(AOwner) {
  SetVisible(false);
  SetCaption("...");
  SetWidth(ButtonWidth);
}

void TxButtonCellEditor::Click() {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomButton::Click();
  // The grid hears of the click after the button's own handling, and with the cell from the last
  // GM_SETPOS, so the position must be sent before the click.
  if (!alive.expired() && grid_) grid_->DoEditButtonClick(col_, row_);
}

void TxButtonCellEditor::GridMessage(TxGridMessage& Msg) {
  switch (Msg.LclMsg) {
    case GM_SETGRID:
      grid_ = Msg.Grid;
      Msg.Options = EO_HOOKKEYDOWN | EO_HOOKKEYPRESS | EO_HOOKKEYUP;
      break;
    case GM_SETBOUNDS: {
      TRect r = Msg.CellRect;
      // The button sits at the right end of a wide cell: a cell from 100 to 180 gives a left edge
      // of 155. A cell of 25 or less is filled completely.
      if (r.Width() > ButtonWidth) r.Left = r.Right - ButtonWidth;
      placeAt(this, r);
      break;
    }
    // As a part of a composite the button gets its width back here, after it has been aligned.
    case GM_READY: SetWidth(ButtonWidth); break;
    case GM_SETPOS:
      col_ = Msg.Col;
      row_ = Msg.Row;
      break;
    case GM_GETGRID:
      Msg.Grid = grid_;
      Msg.Options = EO_IMPLEMENTED;
      break;
    default: break;
  }
}

// The pick-list editor --------------------------------------------------------

TxPickListCellEditor::TxPickListCellEditor(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetVisible(false);
  AutoSelect = false;
}

void TxPickListCellEditor::KeyDown(Word& Key, TShiftState Shift) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomComboBox::KeyDown(Key, Shift);
  if (alive.expired() || Key == 0) return;
  // Return closes an open list and goes to the grid, then is cleared whatever the grid did with
  // it, so it is not handled twice.
  if (Key == VK_RETURN) {
    if (DroppedDown()) SetDroppedDown(false);
    if (grid_) grid_->EditorKeyDown(this, Key, Shift);
    Key = 0;
    return;
  }
  // An open list keeps Up and Down for choosing.
  if ((Key == VK_UP || Key == VK_DOWN) && DroppedDown()) return;
  // With the list closed, Up and Down take this way too and move in the grid.
  routeEditorKey(this, grid_, Key, Shift);
}

void TxPickListCellEditor::DoExit() {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomComboBox::DoExit();
  if (!alive.expired()) focusLeftEditor(this, grid_);
}

void TxPickListCellEditor::WidgetTextChanged() {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomComboBox::WidgetTextChanged();
  if (!alive.expired() && grid_ && Visible()) grid_->EditorTextChanged(col_, row_, Text());
}

void TxPickListCellEditor::WidgetSelectionChanged() {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomComboBox::WidgetSelectionChanged();
  if (alive.expired() || !grid_ || !Visible()) return;
  // The grid is copied to a local and gets its own token, because taking the new text may destroy
  // this editor, the grid or both before the event is raised.
  TCustomXGrid* grid = grid_;
  std::weak_ptr<bool> gridAlive = grid->AliveToken();
  grid->EditorTextChanged(col_, row_, Text());
  if (!gridAlive.expired()) grid->OnPickListSelect(grid);
}

void TxPickListCellEditor::GridMessage(TxGridMessage& Msg) { answerEditMessage(this, Msg, grid_, col_, row_); }

// The composite editor --------------------------------------------------------

TxCompositeCellEditor::TxCompositeCellEditor(TComponent* AOwner) : TWinControl(AOwner) { SetVisible(false); }

void TxCompositeCellEditor::AddEditor(TWinControl* AEditor, TAlign AAlign, bool ActiveCtrl) {
  // The part gets its parent only when the composite is shown. The order of adding matters: the
  // first active part takes the focus, and the first part with a changed value answers
  // GM_GETVALUE.
  editors_.push_back({AEditor, AAlign, ActiveCtrl});
  if (AEditor) AEditor->FreeNotification(this);
}

TWinControl* TxCompositeCellEditor::GetActiveControl() const {
  for (const TxEditorItem& item : editors_)
    if (item.Editor && item.ActiveControl) return item.Editor;
  return nullptr;
}

void TxCompositeCellEditor::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Entries of a destroyed part are emptied rather than erased, so the list keeps its size and
  // order; the loops over it skip empty entries.
  for (TxEditorItem& item : editors_)
    if (item.Editor == AComponent) item.Editor = nullptr;
}

void TxCompositeCellEditor::sendToParts(TxGridMessage& Msg) {
  for (const TxEditorItem& item : editors_)
    if (item.Editor) SendGridMessage(item.Editor, Msg);
}

void TxCompositeCellEditor::GridMessage(TxGridMessage& Msg) {
  switch (Msg.LclMsg) {
    case GM_SETVALUE:
    case GM_SETMASK:
    case GM_SELECTALL: sendToParts(Msg); break;
    // Only the composite is placed by bounds; its parts follow through their alignment.
    case GM_SETBOUNDS: placeAt(this, Msg.CellRect); break;
    case GM_SETPOS:
      col_ = Msg.Col;
      row_ = Msg.Row;
      sendToParts(Msg);
      break;
    case GM_GETVALUE: {
      Msg.Col = col_;
      Msg.Row = row_;
      for (const TxEditorItem& item : editors_) {
        if (!item.Editor) continue;
        // Each part answers on a copy, so one that ignores the message, like the button, leaves
        // the value equal and is passed over. If Msg holds "5" and the text part "7", the answer
        // is "7".
        TxGridMessage part = Msg;
        SendGridMessage(item.Editor, part);
        if (part.Value != Msg.Value) {
          Msg.Value = part.Value;
          break;
        }
      }
      break;
    }
    case GM_SETGRID: {
      grid_ = Msg.Grid;
      constexpr int passed = EO_SELECTALL | EO_HOOKKEYDOWN | EO_HOOKKEYPRESS | EO_HOOKKEYUP;
      int options = Msg.Options;
      for (const TxEditorItem& item : editors_) {
        if (!item.Editor) continue;
        TxGridMessage part = Msg;
        // Starting from 0 shows what the part itself asks for. A text part and a button together
        // add EO_SELECTALL and all three key hooks, while the text's EO_AUTOSIZE is masked out.
        part.Options = 0;
        if (SendGridMessage(item.Editor, part)) options |= part.Options & passed;
      }
      Msg.Options = options;
      break;
    }
    case GM_GETGRID:
      Msg.Grid = grid_;
      Msg.Options = EO_IMPLEMENTED;
      break;
    default: break;
  }
}

void TxCompositeCellEditor::VisibleChanged() {
  TWinControl::VisibleChanged();
  for (const TxEditorItem& item : editors_) {
    if (!item.Editor) continue;
    if (Visible()) {
      // The order counts: the part is parented, shown and aligned before GM_READY, so that the
      // button can restore its width after alignment.
      item.Editor->SetParent(this);
      item.Editor->SetVisible(true);
      item.Editor->SetAlign(item.Align);
      TxGridMessage ready;
      ready.LclMsg = GM_READY;
      ready.Grid = grid_;
      SendGridMessage(item.Editor, ready);
    } else {
      // A part may serve the grid alone next, placed by bounds.
      item.Editor->SetVisible(false);
      item.Editor->SetAlign(alNone);
    }
  }
}

void TxCompositeCellEditor::DoEnter() {
  std::weak_ptr<bool> alive = AliveToken();
  TWinControl::DoEnter();
  if (alive.expired()) return;
  if (TWinControl* main = GetActiveControl()) {
    // The part is made visible before CanFocus is asked.
    main->SetVisible(true);
    if (main->CanFocus()) main->SetFocus();
  }
}

void TxCompositeCellEditor::UTF8KeyPress(std::string& UTF8Key) {
  std::weak_ptr<bool> alive = AliveToken();
  TWinControl::UTF8KeyPress(UTF8Key);
  if (alive.expired() || UTF8Key.empty()) return;
  if (TWinControl* main = GetActiveControl()) {
    // The composite holds no text itself, so the character goes to the active part and is then
    // cleared to keep it from being handled again.
    TWSCustomXGrid::SendCharToEditor(main, UTF8Key);
    UTF8Key.clear();
  }
}

void TxCompositeCellEditor::SetReadOnly(bool Value) {
  for (const TxEditorItem& item : editors_)
    if (auto* edit = dynamic_cast<TCustomEdit*>(item.Editor)) edit->SetReadOnly(Value);
}

void TxCompositeCellEditor::SetMaxLength(int Value) {
  // Only the active part gets the limit; without one, or if it is no text edit, nothing happens.
  if (auto* edit = dynamic_cast<TCustomEdit*>(GetActiveControl())) edit->SetMaxLength(Value);
}
