// The grid's side of cell editing: choosing and binding an editor, showing,
// placing, feeding, reading and hiding it, validation before the current cell
// moves, and the key hooks the editors' option bits ask for.
#include <algorithm>

#include "controls/xgrids_widget_set.h"
#include "controls/xgrids.h"
#include "controls/xgrids_editors.h"
#include "controls/xgrids_impl.h"
#include "platform/gui/form.h"
#include "platform/gui/keys.h"
#include "platform/gui/widget_set.h"
#include "platform/rtl/scoped_value.h"
#include <utility>


// Builds the grid's own cell editors and drives the current one through grid messages.
// SelectEditor picks an editor for the selected cell and SetEditor binds it and collects its
// option bits; EditorShow then places, fills and reveals it, and EditorCommit validates, reads
// back and hides it. An editor must be bound before EditorShow, which otherwise returns without
// effect. The steps share the selection and the editing state in impl_->Edit. Handlers called on
// the way may free the grid, so several methods hold an alive token and test it before touching
// members again.
void TCustomXGrid::createEditors() {
  TxGridEditing& edit = impl_->Edit;
  edit.StringEditor = new TxStringCellEditor(this);
  edit.StringEditor->SetName("StringEditor");
  edit.ButtonEditor = new TxButtonCellEditor(this);
  edit.ButtonEditor->SetName("ButtonEditor");
  edit.PickListEditor = new TxPickListCellEditor(this);
  edit.PickListEditor->SetName("PickListEditor");
  edit.CompositeEditor = new TxCompositeCellEditor(this);
  edit.CompositeEditor->SetName("ButtonTextEditor");
  edit.CompositeEditor->AddEditor(edit.StringEditor, alClient, true);
  edit.CompositeEditor->AddEditor(edit.ButtonEditor, alRight, false);
}

bool TCustomXGrid::SendToEditor(TxGridMessage& Msg) {
  Msg.Grid = this;
  return SendGridMessage(impl_->Edit.Editor, Msg);
}

// Choosing and binding --------------------------------------------------------

TWinControl* TCustomXGrid::EditorByStyle(TxColumnButtonStyle Style) {
  TxGridEditing& edit = impl_->Edit;
  switch (Style) {
    case cbsxAuto: return edit.StringEditor;
    case cbsxEllipsis: return edit.CompositeEditor;
    case cbsxPickList: return edit.PickListEditor;
    case cbsxButton: return edit.ButtonEditor;
    // Checkbox and button columns end up here: they get no editor control.
    default: return nullptr;
  }
}

bool TCustomXGrid::ColumnCanShowEditor(int aCol) {
  if (!impl_->Options.Contains(xgoEditing) || aCol < 0 || aCol >= ColCount()) return false;
  // Without column objects, xgoEditing alone decides for columns in range. With them, a fixed
  // column has no object and is refused below.
  if (!ColumnsEnabled()) return true;
  TxGridColumn* c = ColumnFromGridColumn(aCol);
  return c && c->CanShowEditor();
}

bool TCustomXGrid::CanEditShow() {
  return ColumnCanShowEditor(impl_->Sel.Col) && !ComponentState().Contains(csDesigning) && CanFocus();
}

bool TCustomXGrid::EditorAlwaysShown() {
  return ColumnCanShowEditor(impl_->Sel.Col) && impl_->Options.Contains(xgoAlwaysShowEditor) &&
         impl_->Geo.HasDataCells();
}

bool TCustomXGrid::EditorIsReadOnly() { return GetColumnReadonly(impl_->Sel.Col); }

TWinControl* TCustomXGrid::GetDefaultEditor(int Column) {
  TxGridEditing& edit = impl_->Edit;
  if (!ColumnCanShowEditor(Column)) return nullptr;
  TxGridColumn* c = ColumnFromGridColumn(Column);
  TxColumnButtonStyle style = c ? c->ButtonStyle() : cbsxAuto;
  // An automatic column with a filled pick list gets the drop-down editor; an explicit style is
  // left as chosen.
  if (style == cbsxAuto && c && c->PickList()->Count() > 0) style = cbsxPickList;
  TWinControl* e = EditorByStyle(style);
  // One pick list editor serves all columns, so its items and row count are loaded again for the
  // column at hand.
  if (c && e && e == edit.PickListEditor) {
    edit.PickListEditor->Items()->Assign(c->PickList());
    edit.PickListEditor->SetDropDownCount(c->DropDownRows());
  }
  return e;
}

void TCustomXGrid::SelectEditor() {
  TxGridSelection& sel = impl_->Sel;
  TWinControl* e = GetDefaultEditor(sel.Col);
  if (ColumnCanShowEditor(sel.Col) && OnSelectEditor.Assigned()) {
    // The handler starts from the default editor, or from null if the cell can't be selected, and
    // may replace it. Whatever is left in chosen is used, and anything that is not a window
    // control means no editor.
    TObject* chosen = SelectCell(sel.Col, sel.Row) ? e : nullptr;
    std::weak_ptr<bool> alive = AliveToken();
    OnSelectEditor(this, sel.Col, sel.Row, chosen);
    if (alive.expired()) return;
    e = dynamic_cast<TWinControl*>(chosen);
  }
  if (e != impl_->Edit.Editor) SetEditor(e);
}

void TCustomXGrid::SetEditor(TWinControl* Editor) {
  TxGridEditing& edit = impl_->Edit;
  if (Editor == edit.Editor) return;
  // Hidden before the switch, because EditorHide works on edit.Editor and could no longer reach
  // the old one.
  if (edit.Editor && edit.Editor->Visible()) EditorHide();
  if (edit.Editor && edit.Editor->Owner() != this) edit.Editor->RemoveFreeNotification(this);
  edit.Editor = Editor;
  // Cleared so that the old editor's bits don't carry over if the new one doesn't answer
  // GM_SETGRID.
  edit.Options = 0;
  if (!edit.Editor) return;
  edit.Editor->FreeNotification(this);
  // An editor without a parent is hidden first, so that it doesn't appear in the grid before it
  // has been placed.
  if (!edit.Editor->Parent()) edit.Editor->SetVisible(false);
  edit.Editor->SetParent(this);
  TxGridMessage bind;
  bind.LclMsg = GM_SETGRID;
  if (SendToEditor(bind)) edit.Options = bind.Options;
  // The hooks replace the editor's own key handlers, and are set just for the bits it asked for.
  if (edit.Options & EO_HOOKKEYDOWN) edit.Editor->OnKeyDown = TKeyEvent::Of<&TCustomXGrid::EditorKeyDown>(this);
  if (edit.Options & EO_HOOKKEYPRESS)
    edit.Editor->OnUTF8KeyPress = TUTF8KeyPressEvent::Of<&TCustomXGrid::EditorUTF8KeyPress>(this);
  if (edit.Options & EO_HOOKKEYUP) edit.Editor->OnKeyUp = TKeyEvent::Of<&TCustomXGrid::EditorKeyUp>(this);
}

// Showing, placing and hiding -------------------------------------------------

void TCustomXGrid::SetEditorMode(bool v) {
  if (v) EditorShow(false);
  else EditorHide();
}

void TCustomXGrid::EditorShow(bool SelAll) {
  TxGridSelection& sel = impl_->Sel;
  TxGridEditing& edit = impl_->Edit;
  if (IsLoading() || ComponentState().Contains(csDesigning) || IsDestroying() || impl_->Destroying) return;
  if (!Enabled() || !IsVisible() || !HandleAllocated()) return;
  // The Showing flag stops a second call made while the editor is being shown, for instance from a
  // handler that runs during the scroll.
  if (!ColumnCanShowEditor(sel.Col) || !CanEditShow() || edit.Showing || !edit.Editor || edit.Editor->Visible())
    return;
  std::weak_ptr<bool> alive = AliveToken();
  edit.Mode = true;
  // Kept as the value before editing; EditorCommit hands it to ValidateEntry.
  edit.OldValue = GetCells(sel.Col, sel.Row);
  {
    TScopedValue showing(edit.Showing, true, alive);
    DoEditorShow();
  }
  if (alive.expired()) return;
  if (SelAll) EditorSelectAll();
  impl_->GridState = xgsNormal;
}

void TCustomXGrid::DoEditorShow() {
  TxGridSelection& sel = impl_->Sel;
  TxGridEditing& edit = impl_->Edit;
  // Scrolling comes first, since EditorPos takes the cell's rectangle as it is on screen at that
  // moment.
  ScrollToCell(sel.Col, sel.Row, true);
  if (!edit.Editor) return;
  if (edit.Editor->Parent() != this) edit.Editor->SetParent(this);
  EditorPos();
  if (!ComponentState().Contains(csDesigning)) EditorDoSetValue();
  // Tested again because filling the editor can run handlers that unbind it.
  if (!edit.Editor) return;
  edit.Editor->SetVisible(true);
  // The editor takes the focus just when the grid had it, so showing it doesn't pull the focus
  // from another control.
  if (Focused() && edit.Editor->CanFocus()) edit.Editor->SetFocus();
  InvalidateCell(sel.Col, sel.Row);
}

// Out of sight means mirrored to negative coordinates with the size kept: a cell from (30,10) to
// (90,30) goes to (-90,-30) to (-30,-10).
void TCustomXGrid::EditorPos() {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  TxGridEditing& edit = impl_->Edit;
  if (!edit.Editor) return;
  TxGridMessage pos;
  pos.LclMsg = GM_SETPOS;
  pos.Col = sel.Col;
  pos.Row = sel.Row;
  SendToEditor(pos);
  TRect r = EditorCellRect(sel.Col, sel.Row);
  int b = BorderWidthOfGrid();
  // In right-to-left layout the distance counts from the right edge: with a client right of 400
  // and a cell right of 380 it is 20.
  int logicalLeft = UseRightToLeftAlignment() ? geo.ClientRect.Right - r.Right : r.Left;
  // A cell partly under the fixed rows or columns puts the editor out of sight.
  if (r.Top < b + geo.FixedHeight || logicalLeft < b + geo.FixedWidth) r = Rect(-r.Right, -r.Bottom, -r.Left, -r.Top);
  // With EO_AUTOSIZE the grid sets the bounds, and text and pick list editors sit one pixel inside
  // the cell on each side, so 80 by 20 becomes 78 by 18. Other editors receive the rectangle and
  // place themselves.
  if (edit.Options & EO_AUTOSIZE) {
    if (edit.Editor == edit.StringEditor || edit.Editor == edit.PickListEditor)
      r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    edit.Editor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  } else {
    TxGridMessage bounds;
    bounds.LclMsg = GM_SETBOUNDS;
    bounds.CellRect = r;
    SendToEditor(bounds);
  }
}

void TCustomXGrid::EditorDoSetValue() {
  TxGridSelection& sel = impl_->Sel;
  TxGridMessage mask;
  // The mask goes before the value, so that the text arrives with its mask already in place.
  mask.LclMsg = GM_SETMASK;
  mask.Value = GetEditMask(sel.Col, sel.Row);
  SendToEditor(mask);
  TxGridMessage value;
  value.LclMsg = GM_SETVALUE;
  value.Value = GetEditText(sel.Col, sel.Row);
  SendToEditor(value);
}

void TCustomXGrid::EditorDoGetValue() {
  TxGridSelection& sel = impl_->Sel;
  if (!impl_->Edit.Editor || !impl_->Edit.Editor->Visible()) return;
  TxGridMessage value;
  value.LclMsg = GM_GETVALUE;
  value.Col = sel.Col;
  value.Row = sel.Row;
  // Preloaded with the cell's text, so an editor that doesn't answer writes the same text back.
  value.Value = GetCells(sel.Col, sel.Row);
  SendToEditor(value);
  SetEditText(value.Col, value.Row, value.Value);
}

void TCustomXGrid::EditorSelectAll() {
  if (!(impl_->Edit.Options & EO_SELECTALL)) return;
  TxGridMessage all;
  all.LclMsg = GM_SELECTALL;
  SendToEditor(all);
}

bool TCustomXGrid::EditorCommit(bool Validate) {
  TxGridSelection& sel = impl_->Sel;
  TxGridEditing& edit = impl_->Edit;
  // With no visible editor there is nothing to refuse, so callers may go on.
  if (ComponentState().Contains(csDesigning) || !edit.Editor || !edit.Editor->Visible()) return true;
  bool valid = true;
  if (Validate) {
    std::string started = GetCells(sel.Col, sel.Row), value = started;
    valid = ValidateEntry(sel.Col, sel.Row, edit.OldValue, value);
    if (value != started) {
      // The validator's replacement wins over the editor's text. If it turns "5" into "5.00", that
      // is stored and the method returns early, because EditorDoGetValue would overwrite it.
      SetEditText(sel.Col, sel.Row, value);
      if (valid) EditorHide();
      else EditorDoSetValue();
      return valid;
    }
  }
  if (valid) {
    EditorDoGetValue();
    EditorHide();
  }
  return valid;
}

void TCustomXGrid::EditorHide() {
  TxGridEditing& edit = impl_->Edit;
  // The lock also stops a nested call while messages are processed below.
  if (edit.Locked() || !edit.Editor || !edit.Editor->HandleAllocated() || !edit.Editor->Visible()) return;
  edit.Mode = false;
  std::weak_ptr<bool> alive = AliveToken();
  std::weak_ptr<bool> editorAlive = edit.Editor->AliveToken();
  auto* focused = dynamic_cast<TControl*>(WidgetSet().FocusedControl());
  // The focus may sit in a child, such as the text part of the composite editor.
  bool editorHadFocus = focused && (focused == edit.Editor || edit.Editor->ContainsControl(focused));
  edit.Lock();
  // Covers an exception while hiding or processing messages. On the normal path it is dismissed,
  // because the lock must last until the focus is back in the grid.
  TScopeExit unlockEditor([&] {
    if (!alive.expired()) edit.Unlock();
  });
  DoEditorHide();
  // The editor's own notifications of losing the focus run now; the user's
  // next keys and clicks wait for the key or click being handled.
  WidgetSet().ProcessMessagesKeepingInput();
  unlockEditor.Dismiss();
  // A grid freed meanwhile is not touched again.
  if (alive.expired()) return;
  if (editorHadFocus && !editorAlive.expired() && CanFocus()) SetFocus();
  // Tested once more, since SetFocus can run handlers that free the grid.
  if (!alive.expired()) edit.Unlock();
}

void TCustomXGrid::DoEditorHide() {
  // Set by EditorKeyDown for Enter: the grid becomes the form's active control before the editor
  // disappears.
  if (impl_->GridFlags.Contains(gfxEditingDone)) {
    std::weak_ptr<bool> alive = AliveToken();
    TCustomForm* form = ParentForm();
    if (form && CanFocus()) form->SetActiveControl(this);
    if (alive.expired()) return;
  }
  if (impl_->Edit.Editor) impl_->Edit.Editor->SetVisible(false);
}

void TCustomXGrid::EditorShowInCell(int aCol, int aRow) {
  TxGridSelection& sel = impl_->Sel;
  TPoint old{sel.Col, sel.Row};
  // Must run while the selection still names the old cell, because the text is read back into the
  // selected cell.
  EditorCommit(false);
  sel.Col = aCol;
  sel.Row = aRow;
  SelectEditor();
  EditorShow(true);
  // The selection is put back just when it still names the borrowed cell; a move made meanwhile
  // stands.
  if (sel.Col == aCol && sel.Row == aRow) {
    sel.Col = old.X;
    sel.Row = old.Y;
  }
}

void TCustomXGrid::EditorShowChar(const std::string& Ch) {
  TxGridEditing& edit = impl_->Edit;
  SelectEditor();
  if (!edit.Editor || !EditorCanAcceptKey(Ch) || EditorIsReadOnly()) return;
  // Selecting the whole text first lets the typed character replace it in editors that support
  // EO_SELECTALL.
  EditorShow(true);
  if (edit.Editor) TWSCustomXGrid::SendCharToEditor(edit.Editor, Ch);
}

void TCustomXGrid::EditorWidthChanged(int aCol, int aWidth) {
  (void)aCol, (void)aWidth;
  // Both arguments are ignored: the editor is placed again over the selected cell, whichever
  // column changed.
  EditorPos();
}

void TCustomXGrid::EditorTextChanged(int aCol, int aRow, const std::string& aText) { SetEditText(aCol, aRow, aText); }

void TCustomXGrid::DoEditButtonClick(int aCol, int aRow) {
  TxGridSelection& sel = impl_->Sel;
  TPoint old{sel.Col, sel.Row};
  sel.Col = aCol;
  sel.Row = aRow;
  std::weak_ptr<bool> alive = AliveToken();
  // The handler sees the clicked cell as the selected one. The old selection returns even on an
  // exception, unless the handler moved it or freed the grid.
  TScopeExit cleanup([&] {
    if (!alive.expired() && sel.Col == aCol && sel.Row == aRow) {
      sel.Col = old.X;
      sel.Row = old.Y;
    }
  });
  OnEditButtonClick(this, aCol, aRow);
}

// The editor's keys -----------------------------------------------------------

void TCustomXGrid::EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  (void)Sender;
  std::weak_ptr<bool> alive = AliveToken();
  TScopedValue fromEditor(impl_->Edit.KeyFromEditor, true, alive);
  // The grid handles the key first and may change or clear it; the tests below see what is left.
  KeyDown(Key, Shift);
  if (alive.expired()) return;
  if (Key == VK_RETURN) {
    Key = 0;
    impl_->GridFlags.Include(gfxEditingDone);
    int dCol = 0, dRow = 0;
    // Enter moves on if there is a next cell. Otherwise the edit is committed in place, and the
    // editor comes back if it is meant to stay visible.
    if (GetDeltaMoveNext(Shift.Contains(ssShift), dCol, dRow)) {
      resetOffset(true, true);
      MoveNextSelectable(true, dCol, dRow);
    } else if (EditorCommit(true) && !alive.expired() && EditorAlwaysShown()) {
      SelectEditor();
      EditorShow(true);
    }
    if (!alive.expired()) impl_->GridFlags.Exclude(gfxEditingDone);
  } else if (Key == VK_TAB &&
             (impl_->GridFlags.Contains(gfxEditorTab) || impl_->GridFlags.Contains(gfxRevEditorTab))) {
    Key = 0;
    handOverEditorTab();
  }
}

void TCustomXGrid::EditorUTF8KeyPress(TObject* Sender, std::string& UTF8Key) {
  (void)Sender;
  std::weak_ptr<bool> alive = AliveToken();
  TScopedValue fromEditor(impl_->Edit.KeyFromEditor, true, alive);
  UTF8KeyPress(UTF8Key);
  if (alive.expired() || UTF8Key.empty()) return;
  // Copy, paste and cut pass; Enter and Escape belong to the key-down hook.
  if (UTF8Key == "\x03" || UTF8Key == "\x16" || UTF8Key == "\x18") return;
  // Clearing the string swallows the key, so the editor doesn't receive it.
  if (UTF8Key == "\r" || UTF8Key == "\x1b" || !EditorCanAcceptKey(UTF8Key) || EditorIsReadOnly()) UTF8Key.clear();
}

void TCustomXGrid::EditorKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  (void)Sender;
  std::weak_ptr<bool> alive = AliveToken();
  TScopedValue fromEditor(impl_->Edit.KeyFromEditor, true, alive);
  KeyUp(Key, Shift);
}

void TCustomXGrid::EditorFocusLeft() {
  // While EditorHide holds the lock, the focus is on its way back to the grid, so this is no real
  // exit.
  if (!impl_->Edit.Locked()) DoExit();
}

// Accessors ----------------------------------------------------------------

bool TCustomXGrid::EditorMode() const { return impl_->Edit.Mode; }

TWinControl* TCustomXGrid::Editor() const { return impl_->Edit.Editor; }

int TCustomXGrid::EditorOptions() const { return impl_->Edit.Options; }

// Pair with UnlockEditor: while locked, EditorHide returns at once and EditorFocusLeft reports no
// exit.
void TCustomXGrid::LockEditor() { impl_->Edit.Lock(); }

bool TCustomXGrid::EditorLocked() const { return impl_->Edit.Locked(); }

void TCustomXGrid::UnlockEditor() { impl_->Edit.Unlock(); }
