// The grid's side of cell editing: choosing and binding an editor, showing,
// placing, feeding, reading and hiding it, validation before the current cell
// moves, and the key hooks the editors' option bits ask for.
#include <algorithm>

#include "controls/wsxgrids.h"
#include "controls/xgrids.h"
#include "controls/xgrids_editors.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/keys.h"
#include "platform/gui/widget_set.h"
#include "platform/rtl/scoped_value.h"
#include <utility>


void TCustomXGrid::createEditors() {
  stringEditor_ = new TxStringCellEditor(this);
  stringEditor_->SetName("StringEditor");
  buttonEditor_ = new TxButtonCellEditor(this);
  buttonEditor_->SetName("ButtonEditor");
  pickListEditor_ = new TxPickListCellEditor(this);
  pickListEditor_->SetName("PickListEditor");
  compositeEditor_ = new TxCompositeCellEditor(this);
  compositeEditor_->SetName("ButtonTextEditor");
  compositeEditor_->AddEditor(stringEditor_, alClient, true);
  compositeEditor_->AddEditor(buttonEditor_, alRight, false);
}

bool TCustomXGrid::SendToEditor(TxGridMessage& Msg) {
  Msg.Grid = this;
  return SendGridMessage(editor_, Msg);
}

// Choosing and binding --------------------------------------------------------

TWinControl* TCustomXGrid::EditorByStyle(TxColumnButtonStyle Style) {
  switch (Style) {
    case cbsxAuto: return stringEditor_;
    case cbsxEllipsis: return compositeEditor_;
    case cbsxPickList: return pickListEditor_;
    case cbsxButton: return buttonEditor_;
    default: return nullptr;
  }
}

bool TCustomXGrid::ColumnCanShowEditor(int aCol) {
  if (!options_.Contains(xgoEditing) || aCol < 0 || aCol >= ColCount()) return false;
  if (!ColumnsEnabled()) return true;
  TxGridColumn* c = ColumnFromGridColumn(aCol);
  return c && c->CanShowEditor();
}

bool TCustomXGrid::CanEditShow() {
  return ColumnCanShowEditor(col_) && !ComponentState().Contains(csDesigning) && CanFocus();
}

bool TCustomXGrid::EditorAlwaysShown() {
  return ColumnCanShowEditor(col_) && options_.Contains(xgoAlwaysShowEditor) && hasDataCells();
}

bool TCustomXGrid::EditorIsReadOnly() { return GetColumnReadonly(col_); }

TWinControl* TCustomXGrid::GetDefaultEditor(int Column) {
  if (!ColumnCanShowEditor(Column)) return nullptr;
  TxGridColumn* c = ColumnFromGridColumn(Column);
  TxColumnButtonStyle style = c ? c->ButtonStyle() : cbsxAuto;
  if (style == cbsxAuto && c && c->PickList()->Count() > 0) style = cbsxPickList;
  TWinControl* e = EditorByStyle(style);
  if (c && e && e == pickListEditor_) {
    pickListEditor_->Items()->Assign(c->PickList());
    pickListEditor_->SetDropDownCount(c->DropDownRows());
  }
  return e;
}

void TCustomXGrid::SelectEditor() {
  TWinControl* e = GetDefaultEditor(col_);
  if (ColumnCanShowEditor(col_) && OnSelectEditor.Assigned()) {
    TObject* chosen = SelectCell(col_, row_) ? e : nullptr;
    std::weak_ptr<bool> alive = AliveToken();
    OnSelectEditor(this, col_, row_, chosen);
    if (alive.expired()) return;
    e = dynamic_cast<TWinControl*>(chosen);
  }
  if (e != editor_) SetEditor(e);
}

void TCustomXGrid::SetEditor(TWinControl* Editor) {
  if (Editor == editor_) return;
  if (editor_ && editor_->Visible()) EditorHide();
  if (editor_ && editor_->Owner() != this) editor_->RemoveFreeNotification(this);
  editor_ = Editor;
  editorOptions_ = 0;
  if (!editor_) return;
  editor_->FreeNotification(this);
  if (!editor_->Parent()) editor_->SetVisible(false);
  editor_->SetParent(this);
  TxGridMessage bind;
  bind.LclMsg = GM_SETGRID;
  if (SendToEditor(bind)) editorOptions_ = bind.Options;
  if (editorOptions_ & EO_HOOKKEYDOWN) editor_->OnKeyDown = TKeyEvent::Of<&TCustomXGrid::EditorKeyDown>(this);
  if (editorOptions_ & EO_HOOKKEYPRESS)
    editor_->OnUTF8KeyPress = TUTF8KeyPressEvent::Of<&TCustomXGrid::EditorUTF8KeyPress>(this);
  if (editorOptions_ & EO_HOOKKEYUP) editor_->OnKeyUp = TKeyEvent::Of<&TCustomXGrid::EditorKeyUp>(this);
}

// Showing, placing and hiding -------------------------------------------------

void TCustomXGrid::SetEditorMode(bool v) {
  if (v) EditorShow(false);
  else EditorHide();
}

void TCustomXGrid::EditorShow(bool SelAll) {
  if (IsLoading() || ComponentState().Contains(csDesigning) || IsDestroying() || destroying_) return;
  if (!Enabled() || !IsVisible() || !HandleAllocated()) return;
  if (!ColumnCanShowEditor(col_) || !CanEditShow() || editorShowing_ || !editor_ || editor_->Visible()) return;
  std::weak_ptr<bool> alive = AliveToken();
  editorMode_ = true;
  oldValue_ = GetCells(col_, row_);
  {
    TScopedValue showing(editorShowing_, true, alive);
    DoEditorShow();
  }
  if (alive.expired()) return;
  if (SelAll) EditorSelectAll();
  gridState_ = xgsNormal;
}

void TCustomXGrid::DoEditorShow() {
  ScrollToCell(col_, row_, true);
  if (!editor_) return;
  if (editor_->Parent() != this) editor_->SetParent(this);
  EditorPos();
  if (!ComponentState().Contains(csDesigning)) EditorDoSetValue();
  if (!editor_) return;
  editor_->SetVisible(true);
  if (Focused() && editor_->CanFocus()) editor_->SetFocus();
  InvalidateCell(col_, row_);
}

void TCustomXGrid::EditorPos() {
  if (!editor_) return;
  TxGridMessage pos;
  pos.LclMsg = GM_SETPOS;
  pos.Col = col_;
  pos.Row = row_;
  SendToEditor(pos);
  TRect r = EditorCellRect(col_, row_);
  int b = BorderWidthOfGrid();
  int logicalLeft = UseRightToLeftAlignment() ? clientRect_.Right - r.Right : r.Left;
  // A cell partly under the fixed rows or columns puts the editor out of sight.
  if (r.Top < b + fixedHeight_ || logicalLeft < b + fixedWidth_) r = Rect(-r.Right, -r.Bottom, -r.Left, -r.Top);
  if (editorOptions_ & EO_AUTOSIZE) {
    if (editor_ == stringEditor_ || editor_ == pickListEditor_)
      r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    editor_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  } else {
    TxGridMessage bounds;
    bounds.LclMsg = GM_SETBOUNDS;
    bounds.CellRect = r;
    SendToEditor(bounds);
  }
}

void TCustomXGrid::EditorDoSetValue() {
  TxGridMessage mask;
  mask.LclMsg = GM_SETMASK;
  mask.Value = GetEditMask(col_, row_);
  SendToEditor(mask);
  TxGridMessage value;
  value.LclMsg = GM_SETVALUE;
  value.Value = GetEditText(col_, row_);
  SendToEditor(value);
}

void TCustomXGrid::EditorDoGetValue() {
  if (!editor_ || !editor_->Visible()) return;
  TxGridMessage value;
  value.LclMsg = GM_GETVALUE;
  value.Col = col_;
  value.Row = row_;
  value.Value = GetCells(col_, row_);
  SendToEditor(value);
  SetEditText(value.Col, value.Row, value.Value);
}

void TCustomXGrid::EditorSelectAll() {
  if (!(editorOptions_ & EO_SELECTALL)) return;
  TxGridMessage all;
  all.LclMsg = GM_SELECTALL;
  SendToEditor(all);
}

bool TCustomXGrid::EditorCommit(bool Validate) {
  if (ComponentState().Contains(csDesigning) || !editor_ || !editor_->Visible()) return true;
  bool valid = true;
  if (Validate) {
    std::string started = GetCells(col_, row_), value = started;
    valid = ValidateEntry(col_, row_, oldValue_, value);
    if (value != started) {
      SetEditText(col_, row_, value);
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
  if (editorLock_ > 0 || !editor_ || !editor_->HandleAllocated() || !editor_->Visible()) return;
  editorMode_ = false;
  std::weak_ptr<bool> alive = AliveToken();
  std::weak_ptr<bool> editorAlive = editor_->AliveToken();
  auto* focused = dynamic_cast<TControl*>(WidgetSet().FocusedControl());
  bool editorHadFocus = focused && (focused == editor_ || editor_->ContainsControl(focused));
  ++editorLock_;
  TScopeExit unlockEditor([&] {
    if (!alive.expired()) --editorLock_;
  });
  DoEditorHide();
  // The editor's own notifications of losing the focus run now.
  if (Application) Application->ProcessMessages();
  unlockEditor.Dismiss();
  // A grid freed meanwhile is not touched again.
  if (alive.expired()) return;
  if (editorHadFocus && !editorAlive.expired() && CanFocus()) SetFocus();
  if (!alive.expired()) --editorLock_;
}

void TCustomXGrid::DoEditorHide() {
  if (gridFlags_.Contains(gfxEditingDone)) {
    std::weak_ptr<bool> alive = AliveToken();
    TCustomForm* form = ParentForm();
    if (form && CanFocus()) form->SetActiveControl(this);
    if (alive.expired()) return;
  }
  if (editor_) editor_->SetVisible(false);
}

void TCustomXGrid::EditorShowInCell(int aCol, int aRow) {
  TPoint old{col_, row_};
  EditorCommit(false);
  col_ = aCol;
  row_ = aRow;
  SelectEditor();
  EditorShow(true);
  if (col_ == aCol && row_ == aRow) {
    col_ = old.X;
    row_ = old.Y;
  }
}

void TCustomXGrid::EditorShowChar(const std::string& Ch) {
  SelectEditor();
  if (!editor_ || !EditorCanAcceptKey(Ch) || EditorIsReadOnly()) return;
  EditorShow(true);
  if (editor_) TWSCustomXGrid::SendCharToEditor(editor_, Ch);
}

void TCustomXGrid::EditorWidthChanged(int aCol, int aWidth) {
  (void)aCol, (void)aWidth;
  EditorPos();
}

void TCustomXGrid::EditorTextChanged(int aCol, int aRow, const std::string& aText) { SetEditText(aCol, aRow, aText); }

void TCustomXGrid::DoEditButtonClick(int aCol, int aRow) {
  TPoint old{col_, row_};
  col_ = aCol;
  row_ = aRow;
  std::weak_ptr<bool> alive = AliveToken();
  TScopeExit cleanup([&] {
    if (!alive.expired() && col_ == aCol && row_ == aRow) {
      col_ = old.X;
      row_ = old.Y;
    }
  });
  OnEditButtonClick(this, aCol, aRow);
}

// The editor's keys -----------------------------------------------------------

void TCustomXGrid::EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  (void)Sender;
  std::weak_ptr<bool> alive = AliveToken();
  TScopedValue fromEditor(editorKey_, true, alive);
  KeyDown(Key, Shift);
  if (alive.expired()) return;
  if (Key == VK_RETURN) {
    Key = 0;
    gridFlags_.Include(gfxEditingDone);
    int dCol = 0, dRow = 0;
    if (GetDeltaMoveNext(Shift.Contains(ssShift), dCol, dRow)) {
      resetOffset(true, true);
      MoveNextSelectable(true, dCol, dRow);
    } else if (EditorCommit(true) && !alive.expired() && EditorAlwaysShown()) {
      SelectEditor();
      EditorShow(true);
    }
    if (!alive.expired()) gridFlags_.Exclude(gfxEditingDone);
  } else if (Key == VK_TAB && (gridFlags_.Contains(gfxEditorTab) || gridFlags_.Contains(gfxRevEditorTab))) {
    Key = 0;
    handOverEditorTab();
  }
}

void TCustomXGrid::EditorUTF8KeyPress(TObject* Sender, std::string& UTF8Key) {
  (void)Sender;
  std::weak_ptr<bool> alive = AliveToken();
  TScopedValue fromEditor(editorKey_, true, alive);
  UTF8KeyPress(UTF8Key);
  if (alive.expired() || UTF8Key.empty()) return;
  // Copy, paste and cut pass; Enter and Escape belong to the key-down hook.
  if (UTF8Key == "\x03" || UTF8Key == "\x16" || UTF8Key == "\x18") return;
  if (UTF8Key == "\r" || UTF8Key == "\x1b" || !EditorCanAcceptKey(UTF8Key) || EditorIsReadOnly()) UTF8Key.clear();
}

void TCustomXGrid::EditorKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  (void)Sender;
  std::weak_ptr<bool> alive = AliveToken();
  TScopedValue fromEditor(editorKey_, true, alive);
  KeyUp(Key, Shift);
}
