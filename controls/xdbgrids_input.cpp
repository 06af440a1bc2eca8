// The data grid's input: keys, typed characters (incremental search), the
// mouse and its wheel, moving through records and through the two lines of
// two-line columns, marking records, the four actions, and editing a cell
// through the engine's editors with the text written back into the field.
#include <algorithm>

#include "controls/xdbgrids.h"
#include "controls/xdbgrids_impl.h"
#include "controls/xgrids_editors.h"
#include "platform/classes/clipboard.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/lookup_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/edit.h"
#include "platform/gui/keys.h"
#include "platform/gui/panel.h"
#include "platform/rtl/codepages.h"
#include "platform/rtl/scoped_value.h"
#include "platform/rtl/utf8.h"

// Marks a field being written from the editor and holds the editor's lock
// for as long as it lives.
class TCustomXDBGrid::TFieldWrite {
 public:
  explicit TFieldWrite(TCustomXDBGrid& AGrid);
  ~TFieldWrite();
  TFieldWrite(const TFieldWrite&) = delete;
  TFieldWrite& operator=(const TFieldWrite&) = delete;

 private:
  TCustomXDBGrid& grid_;
  std::weak_ptr<bool> alive_;
};

namespace {
void dropLastUTF8Char(std::string& Text) {
  while (!Text.empty() && (static_cast<unsigned char>(Text.back()) & 0xC0) == 0x80) Text.pop_back();
  if (!Text.empty()) Text.pop_back();
}

template <class E>
bool allSelected(E* Editor) {
  return Editor->SelLength() > 0 && Editor->SelLength() == int(UTF8Length(Editor->Text()));
}

// Whether the editor (the text part of a composite one) has its whole text selected.
bool editorTextAllSelected(TWinControl* Editor) {
  if (auto* composite = dynamic_cast<TxCompositeCellEditor*>(Editor)) Editor = composite->GetActiveControl();
  if (auto* edit = dynamic_cast<TCustomEdit*>(Editor)) return allSelected(edit);
  if (auto* combo = dynamic_cast<TCustomComboBox*>(Editor)) return allSelected(combo);
  return false;
}
}  // namespace

// Checks --------------------------------------------------------------------

bool TCustomXDBGrid::hasDataSet() { return impl_->DataLink->Active() && impl_->DataLink->DataSet(); }

bool TCustomXDBGrid::canModify() {
  return !impl_->ReadOnly && impl_->Options.Contains(xdgEditing) && impl_->DataLink->Active() &&
         !impl_->DataLink->ReadOnly() && impl_->DataLink->DataSet()->CanModify();
}

bool TCustomXDBGrid::canDelete() {
  return !impl_->ReadOnly && !impl_->Options.Contains(xdgDisableDelete) && impl_->DataLink->Active() &&
         !impl_->DataLink->ReadOnly() && impl_->DataLink->DataSet()->CanModify() &&
         !impl_->DataLink->DataSet()->IsEmpty();
}

bool TCustomXDBGrid::pristineInsert() {
  TDataSet* ds = hasDataSet() ? impl_->DataLink->DataSet() : nullptr;
  return ds && ds->State() == dsInsert && !ds->Modified() && !impl_->DataLink->Modified();
}

bool TCustomXDBGrid::currentColumnHasxField() {
  TxColumn* column = SelectedColumn();
  return column && !column->xFieldName().empty();
}

// Data operations -----------------------------------------------------------

void TCustomXDBGrid::moveBy(int Distance) { impl_->DataLink->MoveBy(Distance); }

void TCustomXDBGrid::cancelCellEdit() {
  EditingColumn = -1;
  if (!EditorMode()) return;
  EditorHide();
  if (impl_->Options.Contains(xdgAlwaysShowEditor)) EditorShow(false);
}

void TCustomXDBGrid::cancelRecord() {
  if (EditorMode()) cancelCellEdit();
  impl_->DataLink->DataSet()->Cancel();
}

void TCustomXDBGrid::deleteRecord() {
  if (DeleteAction()) {
    runAction(DeleteAction());
    return;
  }
  if (impl_->Options.Contains(xdgConfirmDelete) &&
      MessageDlg("Delete record?", mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}, 0) != mrOk)
    return;
  impl_->DataLink->DataSet()->Delete();
}

bool TCustomXDBGrid::runAction(TBasicAction* Action) {
  if (!Action) return false;
  Action->Execute();
  return true;
}

// Marking records -----------------------------------------------------------

void TCustomXDBGrid::markCurrent(bool Value) {
  if (impl_->Options.Contains(xdgMultiselect)) impl_->MarkedRows->SetCurrentRowSelected(Value);
}

void TCustomXDBGrid::toggleMark() {
  if (impl_->Options.Contains(xdgMultiselect)) markCurrent(!impl_->MarkedRows->CurrentRowSelected());
}

void TCustomXDBGrid::clearMarks(bool MarkCurrent) {
  if (impl_->Options.Contains(xdgMultiselect) && !impl_->Options.Contains(xdgPersistentMultiSelect)) {
    if (impl_->MarkedRows->Count() > 0) impl_->MarkedRows->Clear();
    if (MarkCurrent) markCurrent(true);
  }
  impl_->SelectionAnchor.clear();
}

// One step of extending the marks by Shift+Up/Down, run before (Start) and
// after a one-record move: the records passed over away from the anchor are
// marked, those passed over back towards it unmarked.
void TCustomXDBGrid::extendMarks(bool Start, bool Down, TShiftState Shift) {
  if (!impl_->Options.Contains(xdgMultiselect) || impl_->Options.Contains(xdgPersistentMultiSelect)) return;
  if (!Shift.Contains(ssShift)) {
    clearMarks(true);
    return;
  }
  TBookmark current = impl_->DataLink->DataSet()->GetBookmark();
  if (impl_->SelectionAnchor.empty()) impl_->SelectionAnchor = current;
  if (current == impl_->SelectionAnchor) {
    if (Start) {
      markCurrent(true);
      impl_->SelectionAnchorSign = Down ? 1 : -1;
      return;
    }
    impl_->SelectionAnchorSign = 0;
  }
  int step = (impl_->SelectionAnchorSign >= 0 ? 4 : 0) + (Down ? 2 : 0) + (Start ? 1 : 0);
  if (step == 0 || step == 6) markCurrent(true);
  else if (step == 3 || step == 5) markCurrent(false);
}

// Moving by lines -----------------------------------------------------------

void TCustomXDBGrid::toSecondLine() {
  CellCursorPos = ccpBottom;
  InvalidateCell(Col(), Row());
  SelectEditor();
  if (CanFocus()) SetFocus();
}

bool TCustomXDBGrid::lineUp(TShiftState Shift) {
  TDataSet* ds = impl_->DataLink->DataSet();
  if (currentColumnHasxField() && CellCursorPos == ccpBottom) {
    if (!EditorMode() || EditorCommit(true)) {
      CellCursorPos = ccpTop;
      InvalidateCell(Col(), Row());
      SelectEditor();
      if (CanFocus()) SetFocus();
    }
    return ds->Bof();
  }
  if (pristineInsert()) {
    cancelRecord();
  } else {
    extendMarks(true, false, Shift);
    moveBy(-1);
    extendMarks(false, false, Shift);
  }
  CellCursorPos = currentColumnHasxField() ? ccpBottom : ccpTop;
  return ds->Bof();
}

bool TCustomXDBGrid::lineDown(TShiftState Shift) {
  TDataSet* ds = impl_->DataLink->DataSet();
  if (currentColumnHasxField() && CellCursorPos == ccpTop) {
    if (EditorMode() && !EditorCommit(true)) return false;
    toSecondLine();
    return true;
  }
  if (pristineInsert()) {
    if (ds->Eof()) return true;
    cancelRecord();
    return false;
  }
  extendMarks(true, true, Shift);
  moveBy(1);
  if (canModify() && impl_->DataLink->Eof()) {
    if (!impl_->Options.Contains(xdgDisableInsert)) ds->Append();
  } else {
    extendMarks(false, true, Shift);
  }
  CellCursorPos = ccpTop;
  return false;
}

void TCustomXDBGrid::moveByDelta(int DeltaCol, int DeltaRow, bool Reset, TShiftState Shift) {
  if (DeltaRow > 0) lineDown(Shift);
  else if (DeltaRow < 0) lineUp(Shift);
  if (DeltaCol != 0) {
    SetCol(Col() + DeltaCol);
    CellCursorPos = ccpTop;
  }
  if (DeltaRow == 0 && DeltaCol == 0 && Reset && EditorCommit(true) && EditorAlwaysShown()) EditorShow(true);
}

// Keys ----------------------------------------------------------------------

// Fires OnKeyDown for a key the grid handles itself; false when the handler
// took the key.
bool TCustomXDBGrid::fireKeyDown(Word& Key, TShiftState Shift) {
  OnKeyDown(this, Key, Shift);
  return Key != 0;
}

// The data grid's keys as a table of named actions. Before an action runs
// its gate must pass: the user's OnKeyDown is fired first for the keys the
// grid handles itself (and may take the key), and most need a dataset. An
// action answers false where it leaves the key to the grid engine.
enum class TKeyGate { Free, Event, EventAndDataSet, EventAndActiveLink };

struct TCustomXDBGrid::TKeys {
  using TRun = bool (*)(TCustomXDBGrid& Grid, Word& Key, TShiftState Shift);
  struct TAction {
    const char* Name;
    Word Keys[2];  // 0: no second key
    TKeyGate Gate;
    TRun Run;
  };

  static bool passes(TCustomXDBGrid& Grid, TKeyGate Gate, Word& Key, TShiftState Shift) {
    if (Gate == TKeyGate::Free) return true;
    if (!Grid.fireKeyDown(Key, Shift)) return false;
    if (Gate == TKeyGate::EventAndDataSet) return Grid.hasDataSet();
    if (Gate == TKeyGate::EventAndActiveLink) return Grid.impl_->DataLink->Active();
    return true;
  }

  // Backspace takes the last character off the incremental search.
  static bool shortenSearch(TCustomXDBGrid& Grid, Word&, TShiftState) {
    if (Grid.impl_->Options.Contains(xdgAutoLocate) && Grid.impl_->Options.Contains(xdgRowSelect) &&
        !Grid.impl_->LocateStr.empty()) {
      std::string shorter = Grid.impl_->LocateStr;
      dropLastUTF8Char(shorter);
      Grid.SetLocateStr(shorter);
    }
    return true;
  }

  static bool nextCell(TCustomXDBGrid& Grid, Word& Key, TShiftState Shift) {
    if (!Grid.impl_->Options.Contains(xdgTabs)) return true;
    bool back = Shift.Contains(ssShift);
    int dCol = 0, dRow = 0;
    if (!Grid.GetDeltaMoveNext(back, dCol, dRow)) return true;
    // Forward from the last cell: a new record only where one may be added.
    bool lastCell = !back && dRow > 0 && Grid.Col() == Grid.ColCount() - 1 && Grid.Row() == Grid.RowCount() - 1;
    if (lastCell && (Grid.impl_->DataLink->Editing() || !Grid.canModify())) return true;
    Grid.moveByDelta(dCol, dRow, false, Shift);
    Key = 0;
    return true;
  }

  // Enter starts editing, runs the select action, commits and moves on, or
  // with Ctrl presses the cell's button.
  static bool enter(TCustomXDBGrid& Grid, Word& Key, TShiftState Shift) {
    Key = 0;
    if (Grid.impl_->Options.Contains(xdgEditing) && !Grid.EditorMode()) {
      Grid.SelectEditor();
      Grid.EditorShow(true);
    } else if (!Shift.Contains(ssCtrl)) {
      TBasicAction* select = Grid.SelectAction();
      if (select && select->OnExecute.Assigned() && !Grid.impl_->DataLink->DataSet()->IsEmpty()) {
        Grid.runAction(select);
      } else if (Grid.EditorMode()) {
        if (Grid.currentColumnHasxField() && Grid.CellCursorPos == ccpTop) {
          if (Grid.EditorCommit(true)) Grid.toSecondLine();
        } else {
          int dCol = 0, dRow = 0;
          Grid.GetDeltaMoveNext(Shift.Contains(ssShift), dCol, dRow);
          Grid.moveByDelta(dCol, dRow, true, Shift);
        }
      }
    } else if (TxColumn* column = Grid.SelectedColumn()) {
      if (column->ButtonStyle() == cbsxEllipsis || column->ButtonStyle() == cbsxButton)
        Grid.DoEditButtonClick(Grid.Col(), Grid.Row());
    }
    return true;
  }

  // Escape drops the cell's edit, or else the record's.
  static bool cancel(TCustomXDBGrid& Grid, Word& Key, TShiftState) {
    TxComponentDataLink& link = *Grid.impl_->DataLink;
    if (Grid.EditorMode()) {
      Grid.cancelCellEdit();
      if (!link.DataSet()->Modified()) link.SetModified(false);
      Key = 0;
    } else if (link.Active()) {
      Grid.cancelRecord();
    }
    return true;
  }

  static bool toggleCheckBox(TCustomXDBGrid& Grid, Word& Key, TShiftState) {
    if (Grid.hasDataSet() && Grid.canModify() &&
        Grid.ColumnEditorStyle(Grid.Col(), Grid.SelectedField()) == cbsxCheckboxColumn) {
      Grid.toggleCheckBox();
      Key = 0;
    }
    return true;
  }

  static bool page(TCustomXDBGrid& Grid, Word& Key, TShiftState) {
    Grid.moveBy(Key == VK_PRIOR ? -Grid.VisibleRowCount() : Grid.VisibleRowCount());
    Grid.clearMarks(true);
    Key = 0;
    return true;
  }

  // Home and End go to the first or last column, with Ctrl to the first or last record.
  static bool ends(TCustomXDBGrid& Grid, Word& Key, TShiftState Shift) {
    if (Shift.Contains(ssCtrl)) {
      if (Key == VK_HOME) Grid.impl_->DataLink->DataSet()->First();
      else Grid.impl_->DataLink->DataSet()->Last();
    } else {
      Grid.SetCol(Key == VK_HOME ? Grid.FixedCols() : Grid.ColCount() - 1);
    }
    Grid.clearMarks(true);
    Key = 0;
    return true;
  }

  // Left and right move between cells (the engine's way) while no cell is edited.
  static bool across(TCustomXDBGrid& Grid, Word& Key, TShiftState Shift) {
    Grid.CellCursorPos = ccpTop;
    if (!Grid.EditorMode()) Grid.TCustomXGrid::KeyDown(Key, Shift);
    return true;
  }

  static bool line(TCustomXDBGrid& Grid, Word& Key, TShiftState Shift) {
    if (Key == VK_UP) Grid.lineUp(Shift);
    else Grid.lineDown(Shift);
    Key = 0;
    return true;
  }

  static bool insertRecord(TCustomXDBGrid& Grid, Word& Key, TShiftState Shift) {
    if (!Shift.Empty()) return true;
    if (Grid.InsertAction() && Grid.hasDataSet()) {
      Key = 0;
      Grid.runAction(Grid.InsertAction());
    } else if (!Grid.impl_->Options.Contains(xdgDisableInsert) && Grid.canModify()) {
      Grid.impl_->DataLink->DataSet()->Insert();
      Key = 0;
    }
    return true;
  }

  static bool deleteRecord(TCustomXDBGrid& Grid, Word& Key, TShiftState Shift) {
    if (Shift.Contains(ssCtrl) && Grid.canDelete()) {
      Grid.deleteRecord();
      Key = 0;
    }
    return true;
  }

  static bool ctrlAlone(TShiftState Shift) { return Shift == TShiftState{ssCtrl}; }

  static bool filter(TCustomXDBGrid& Grid, Word& Key, TShiftState Shift) {
    if (!ctrlAlone(Shift) || !Grid.UserAutoFilter || Grid.EditorMode()) return false;
    Grid.ShowFilterForm(nullptr, "", "");
    Key = 0;
    return true;
  }

  static bool copyField(TCustomXDBGrid& Grid, Word& Key, TShiftState Shift) {
    if (!ctrlAlone(Shift) || Grid.EditorMode()) return false;
    Grid.copySelectedField();
    Key = 0;
    return true;
  }

  static bool toggleMark(TCustomXDBGrid& Grid, Word&, TShiftState Shift) {
    if (Grid.hasDataSet() && Shift.Contains(ssCtrl)) Grid.toggleMark();
    return true;
  }

  static bool zoomIn(TCustomXDBGrid& Grid, Word&, TShiftState Shift) {
    if (!Shift.Contains(ssCtrl)) return false;
    Grid.ZoomFont(1);
    return true;
  }

  static bool zoomOut(TCustomXDBGrid& Grid, Word&, TShiftState Shift) {
    if (!Shift.Contains(ssCtrl) || Grid.Font()->Size() <= 0) return false;
    Grid.ZoomFont(-1);
    return true;
  }

  static bool editAction(TCustomXDBGrid& Grid, Word&, TShiftState Shift) {
    if (Shift.Empty() && Grid.EditAction() && Grid.hasDataSet()) Grid.runAction(Grid.EditAction());
    return true;
  }

  static constexpr TAction Table[] = {
      {"shorten search", {VK_BACK, 0}, TKeyGate::Event, shortenSearch},
      {"next cell", {VK_TAB, 0}, TKeyGate::EventAndDataSet, nextCell},
      {"enter", {VK_RETURN, 0}, TKeyGate::EventAndDataSet, enter},
      {"cancel", {VK_ESCAPE, 0}, TKeyGate::EventAndDataSet, cancel},
      {"toggle check box", {VK_SPACE, 0}, TKeyGate::Event, toggleCheckBox},
      {"page", {VK_PRIOR, VK_NEXT}, TKeyGate::EventAndDataSet, page},
      {"first or last", {VK_HOME, VK_END}, TKeyGate::EventAndActiveLink, ends},
      {"across", {VK_LEFT, VK_RIGHT}, TKeyGate::Free, across},
      {"line", {VK_UP, VK_DOWN}, TKeyGate::EventAndDataSet, line},
      {"insert record", {VK_INSERT, 0}, TKeyGate::Event, insertRecord},
      {"delete record", {VK_DELETE, 0}, TKeyGate::Event, deleteRecord},
      {"filter", {'A', 'F'}, TKeyGate::Free, filter},
      {"copy field", {'C', 'S'}, TKeyGate::Free, copyField},
      {"toggle mark", {VK_MULTIPLY, 0}, TKeyGate::Event, toggleMark},
      {"zoom in", {VK_ADD, 0}, TKeyGate::Free, zoomIn},
      {"zoom out", {VK_SUBTRACT, 0}, TKeyGate::Free, zoomOut},
      {"edit action", {VK_F4, 0}, TKeyGate::Event, editAction},
  };

  static constexpr const TAction* find(Word Key) {
    for (const TAction& action : Table)
      if (Key != 0 && (action.Keys[0] == Key || action.Keys[1] == Key)) return &action;
    return nullptr;
  }

  // A key with two actions would run only the first.
  static constexpr bool eachKeyOnce() {
    for (const TAction& action : Table)
      for (Word key : action.Keys)
        if (key != 0 && find(key) != &action) return false;
    return true;
  }
};

void TCustomXDBGrid::KeyDown(Word& Key, TShiftState Shift) {
  static_assert(TKeys::eachKeyOnce(), "a key of the data grid has two actions");
  std::weak_ptr<bool> alive = AliveToken();
  if (const TKeys::TAction* action = TKeys::find(Key)) {
    if (!TKeys::passes(*this, action->Gate, Key, Shift) || action->Run(*this, Key, Shift)) return;
  }
  TCustomXGrid::KeyDown(Key, Shift);
  if (alive.expired()) return;
  if (EditorMode() && hasDataSet() && !impl_->ReadOnly) {
    TDataSet* ds = impl_->DataLink->DataSet();
    if (ds->State() != dsBrowse || !EditorIsReadOnly()) impl_->DataLink->Edit();
  }
}

void TCustomXDBGrid::copySelectedField() {
  try {
    if (impl_->DataLink->Active() && SelectedField()) Clipboard()->SetAsText(SelectedField()->Text());
  } catch (const Exception&) {
    ShowMessage("Не удалось скопировать в буфер");
  }
}

void TCustomXDBGrid::ZoomFont(int Step) {
  int size = Font()->Size();
  if (size == 0 && Step == 1) {
    Font()->SetSize(10);
    return;
  }
  int next = size + Step;
  Font()->SetSize(next > 9 ? next : 0);
}

// Incremental search --------------------------------------------------------

void TCustomXDBGrid::SetLocateStr(const std::string& Value) {
  if (Value == impl_->LocateStr) return;
  impl_->LocateStr = Value;
  if (impl_->LocateInfoPanel) impl_->LocateInfoPanel->SetCaption(Value);
  OnChangeLocateStr(this);
}

void TCustomXDBGrid::UTF8KeyPress(std::string& UTF8Key) {
  std::string typed = UTF8Key;
  std::weak_ptr<bool> alive = AliveToken();
  TCustomXGrid::UTF8KeyPress(UTF8Key);
  if (alive.expired() || typed.empty()) return;
  if (!impl_->Options.Contains(xdgAutoLocate) || !impl_->Options.Contains(xdgRowSelect)) return;
  std::string encoded = UTF8ToCodePage(1251, typed);
  if (encoded.empty()) return;
  auto first = static_cast<unsigned char>(encoded[0]);
  if (first < 32 || first == 127) return;
  SetLocateStr(impl_->LocateStr + typed);
  locate();
}

void TCustomXDBGrid::locate() {
  if (!hasDataSet()) return;
  std::string fieldName = SortedField();
  if (fieldName.empty()) {
    TxColumn* column = SelectedColumn();
    if (column) fieldName = CellCursorPos == ccpBottom ? column->xFieldName() : column->FieldName();
  }
  if (fieldName.empty() || impl_->LocateStr.empty()) return;
  impl_->DataLink->DataSet()->Locate(fieldName, Variant(impl_->LocateStr),
                                     TLocateOptions{loCaseInsensitive, loPartialKey});
}

// The mouse -----------------------------------------------------------------

void TCustomXDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (ComponentState().Contains(csDesigning) || impl_->WritingField) return;
  impl_->DblClickWaiting = false;
  bool allowed = Button == mbLeft || impl_->Options.Contains(xdgAnyButtonCanSelect);
  TxGridZone zone = MouseToGridZone(X, Y);
  if (!allowed || zone != xgzNormal || !hasDataSet()) {
    TCustomXGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  std::weak_ptr<bool> alive = AliveToken();
  int aCol = 0, aRow = 0;
  MouseToCell(X, Y, aCol, aRow);
  // The text typed into the current cell is written before another cell is
  // taken; a value the field refuses keeps the editor (and its focus) here.
  if ((aCol != Col() || aRow != Row()) && !EditorCommit(true)) return;
  if (alive.expired()) return;
  impl_->SelectionAnchor.clear();
  if (CanFocus()) SetFocus();
  TCellCursorPos line = ccpTop;
  if (Shift.Contains(ssDouble)) impl_->DblClickWaiting = true;
  TxColumn* column = dynamic_cast<TxColumn*>(ColumnFromGridColumn(aCol));
  if (column && !column->xFieldName().empty()) {
    TRect r = CellRect(aCol, aRow);
    line = Y >= r.Top + (r.Bottom - r.Top) / 2 - 1 ? ccpBottom : ccpTop;
    if (aCol == Col() && aRow == Row() && line != CellCursorPos) {
      if (!EditorMode() || EditorCommit(true)) {
        CellCursorPos = line;
        InvalidateCell(aCol, aRow);
        SelectEditor();
      }
      return;
    }
  }
  // An editor the click opens sits on the line clicked.
  if (aRow == Row()) {
    if (Shift.Contains(ssCtrl)) {
      TControl::MouseDown(Button, Shift, X, Y);
      toggleMark();
    } else {
      if (Button == mbLeft) clearMarks(true);
      CellCursorPos = line;
      TCustomXGrid::MouseDown(Button, Shift, X, Y);
    }
  } else {
    // The record moves first; the engine then takes the click on what is now
    // the current row (OnMouseDown and the click that OnCellClick follows).
    if (pristineInsert() && impl_->DataLink->DataSet()->Eof()) cancelRecord();
    moveBy(aRow - Row());
    if (Shift.Contains(ssCtrl)) {
      toggleMark();
    } else if (Button == mbLeft) {
      clearMarks(true);
      SetCol(aCol);
    }
    if (alive.expired()) return;
    CellCursorPos = line;
    TCustomXGrid::MouseDown(Button, Shift, X, Y);
  }
  if (alive.expired()) return;
  CellCursorPos = line;
}

void TCustomXDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomXGrid::MouseUp(Button, Shift, X, Y);
  if (alive.expired() || !impl_->DblClickWaiting) return;
  impl_->DblClickWaiting = false;
  TBasicAction* select = SelectAction();
  if (select && select->OnExecute.Assigned() && hasDataSet() && !impl_->DataLink->DataSet()->IsEmpty())
    runAction(select);
  else if (EditAction() && hasDataSet()) runAction(EditAction());
}

bool TCustomXDBGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (Shift.Contains(ssCtrl)) {
    ZoomFont(WheelDelta < 0 ? -1 : 1);
    return true;
  }
  bool handled = TControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (!handled && impl_->DataLink->Active()) {
    moveBy(WheelDelta < 0 ? 1 : -1);
    handled = true;
  }
  return handled;
}

void TCustomXDBGrid::CellClick(int aCol, int aRow, TPoint Point, TMouseButton Button) {
  if (Button != mbLeft) return;
  std::weak_ptr<bool> alive = AliveToken();
  bool editorHidden = !Editor() || !Editor()->Visible();
  if (aRow >= FixedRows() && editorHidden && ColumnEditorStyle(aCol, SelectedField()) == cbsxCheckboxColumn)
    toggleCheckBox();
  auto* column = dynamic_cast<TxColumn*>(ColumnFromGridColumn(aCol));
  if (alive.expired() || !column || !OnCellClick.Assigned()) return;
  TRect r = CellRect(aCol, aRow);
  bool lower = !column->xFieldName().empty() && Point.Y >= r.Top + (r.Bottom - r.Top) / 2;
  OnCellClick(column, lower ? ccpBottom : ccpTop);
}

// Check boxes ---------------------------------------------------------------

void TCustomXDBGrid::toggleCheckBox() {
  TField* field = SelectedField();
  TxColumn* column = SelectedColumn();
  if (!canModify() || !field || !column || column->ReadOnly() || !impl_->DataLink->Edit()) return;
  if (field->DataType() == ftBoolean) field->SetAsBoolean(!field->AsBoolean());
  else field->SetText(field->Text() == column->ValueChecked() ? column->ValueUnchecked() : column->ValueChecked());
  InvalidateCell(Col(), Row());
}

// A lookup field is edited through its key fields: all must be modifiable.
bool TCustomXDBGrid::lookupKeysModifiable(TField* Field) {
  if (Field->FieldKind() != fkLookup || Field->KeyFields().empty() || !impl_->DataLink->DataSet()) return false;
  std::string names = Field->KeyFields();
  for (std::size_t at = 0; at <= names.size();) {
    std::size_t end = std::min(names.find(';', at), names.size());
    TField* key = impl_->DataLink->DataSet()->FindField(names.substr(at, end - at));
    if (!key || !key->CanModify()) return false;
    at = end + 1;
  }
  return true;
}

// Editing -------------------------------------------------------------------

// The field the editor of the current cell edits: the second-line field on the
// second line of a two-line column.
TField* TCustomXDBGrid::editedField() {
  TxColumn* column = SelectedColumn();
  if (column && !column->xFieldName().empty() && CellCursorPos == ccpBottom) return column->xField();
  return FieldOfGridColumn(Col());
}

bool TCustomXDBGrid::EditorIsReadOnly() {
  bool readOnly = TCustomXGrid::EditorIsReadOnly();
  if (!readOnly) {
    TField* field = editedField();
    readOnly = !field || !(field->CanModify() || lookupKeysModifiable(field));
    if (!readOnly && !impl_->DataLink->Editing()) {
      {
        TScopedValue starting(impl_->StartingEdit, true);
        readOnly = !impl_->DataLink->Edit();
      }
      if (!readOnly) showStoredText();
    }
  }
  EditingColumn = readOnly ? -1 : Col();
  if (!readOnly) impl_->DataLink->SetModified(true);
  return readOnly;
}

// Starting an edit reads the record again as it is stored now (another
// program may have changed it since it was shown): an editor the user has not
// typed into yet takes that text before the key that started the edit applies,
// so that the key changes what is stored and not what was shown.
void TCustomXDBGrid::showStoredText() {
  if (impl_->CellTyped || !EditorMode() || GetEditText(Col(), Row()) == impl_->EditorGivenText) return;
  const bool wholeTextSelected = editorTextAllSelected(Editor());
  EditorDoSetValue();
  if (wholeTextSelected) EditorSelectAll();
}

void TCustomXDBGrid::SelectEditor() {
  TWinControl* editor = nullptr;
  if (impl_->DataLink->Active()) {
    TCustomXGrid::SelectEditor();
    editor = Editor();
    // The shared text editor takes the length of a text field and no limit elsewhere.
    TField* field = editedField();
    bool text = field && (field->DataType() == ftString || field->DataType() == ftFixedChar ||
                          field->DataType() == ftWideString);
    int maxLength = text ? field->Size() : 0;
    if (auto* edit = dynamic_cast<TCustomEdit*>(editor)) edit->SetMaxLength(maxLength);
    else if (auto* composite = dynamic_cast<TxCompositeCellEditor*>(editor)) composite->SetMaxLength(maxLength);
    if (OnSelectEditor.Assigned()) {
      std::weak_ptr<bool> alive = AliveToken();
      TObject* chosen = editor;
      OnSelectEditor(this, SelectedColumn(), chosen);
      if (alive.expired()) return;
      editor = dynamic_cast<TWinControl*>(chosen);
    }
  }
  if (editor != Editor()) SetEditor(editor);
}

void TCustomXDBGrid::EditorShow(bool SelAll) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomXGrid::EditorShow(SelAll);
  if (alive.expired() || !EditorMode()) return;
  TField* field = SelectedField();
  TxColumn* column = SelectedColumn();
  bool readOnly = (field && field->ReadOnly()) || (column && column->ReadOnly());
  if (auto* edit = dynamic_cast<TCustomEdit*>(Editor())) edit->SetReadOnly(readOnly);
  else if (auto* composite = dynamic_cast<TxCompositeCellEditor*>(Editor())) composite->SetReadOnly(readOnly);
}

// The active line of a two-line column; the first pixel column belongs to the
// data grid's own cell line.
TRect TCustomXDBGrid::EditorCellRect(int aCol, int aRow) {
  TRect r = TCustomXGrid::EditorCellRect(aCol, aRow);
  if (impl_->XStyle == TxGridStyle::xgsNormal) r.Left += 1;
  auto* column = dynamic_cast<TxColumn*>(ColumnFromGridColumn(aCol));
  if (column && !column->xFieldName().empty()) {
    if (CellCursorPos == ccpBottom) r.Top = r.Top + (r.Bottom - r.Top) / 2 - 1;
    else r.Bottom = r.Top + (r.Bottom - r.Top) / 2 + 1;
  }
  if (column && column->ButtonStyle() == cbsxEllipsis) r.Bottom -= 1;
  return r;
}

// The editor starts from the field's text; only what the user changes from
// there is written back.
void TCustomXDBGrid::EditorDoSetValue() {
  impl_->EditorGivenText = GetEditText(Col(), Row());
  PendingCellText = impl_->EditorGivenText;
  impl_->CellTyped = false;
  TScopedValue setting(impl_->SettingEditorValue, true);
  TCustomXGrid::EditorDoSetValue();
}

// A text the editor reports: kept when the user changed it, which also puts
// the field into edit state when nothing has yet.
bool TCustomXDBGrid::takeEditorText(const std::string& Text) {
  if (impl_->SettingEditorValue || (!impl_->CellTyped && Text == impl_->EditorGivenText)) return false;
  if (EditingColumn < 0) {
    const std::string shown = impl_->EditorGivenText;
    if (EditorIsReadOnly()) return false;
    // The record read again holds another text, which the editor shows now:
    // a change made to the old text is not taken.
    if (impl_->EditorGivenText != shown) return false;
  }
  impl_->CellTyped = true;
  PendingCellText = Text;
  return true;
}

std::string TCustomXDBGrid::GetEditText(int aCol, int aRow) {
  (void)aRow;
  TxColumn* column = dynamic_cast<TxColumn*>(ColumnFromGridColumn(aCol));
  if (DoubleRowHeight() && CellCursorPos == ccpBottom && column) {
    TField* second = column->xField();
    return second ? second->Text() : std::string();
  }
  TField* field = impl_->DataLink->Active() ? FieldOfGridColumn(aCol) : nullptr;
  return field ? field->Text() : std::string();
}

void TCustomXDBGrid::EditorTextChanged(int aCol, int aRow, const std::string& aText) {
  (void)aCol, (void)aRow;
  takeEditorText(aText);
}

void TCustomXDBGrid::SetEditText(int aCol, int aRow, const std::string& Value) {
  (void)aCol, (void)aRow;
  takeEditorText(Value);
}

// The text is written once, when the engine takes the editor's value as the
// cell is left; a value the field refuses raises here and keeps the editor.
void TCustomXDBGrid::EditorDoGetValue() {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomXGrid::EditorDoGetValue();
  if (!alive.expired()) UpdateData();
}

// A character goes into the editor only when the field could hold it.
bool TCustomXDBGrid::EditorCanAcceptKey(const std::string& ch) {
  if (!impl_->DataLink->Active()) return false;
  if (ch == "\b") return true;
  TField* field = SelectedField();
  if (!field || ch.empty() || field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup ||
      field->DataType() == ftAutoInc || field->IsBlob())
    return false;
  // A character of several bytes is judged by its byte in the system's code page.
  std::string single = ch.size() > 1 ? UTF8ToCodePage(1251, ch) : ch;
  return !single.empty() && field->IsValidChar(single[0]);
}

// Check-box cells of a column of automatic style have no editor: a click or
// Space toggles them.
TWinControl* TCustomXDBGrid::EditorByStyle(TxColumnButtonStyle Style) {
  if (Style == cbsxAuto) Style = ColumnEditorStyle(Col(), SelectedField());
  return TCustomXGrid::EditorByStyle(Style);
}

void TCustomXDBGrid::UpdateData() {
  if (impl_->WritingField || EditingColumn < 0 || !impl_->DataLink->Editing() || !impl_->CellTyped) return;
  TField* target = nullptr;
  TxColumn* current = SelectedColumn();
  if (current && !current->xFieldName().empty() && CellCursorPos == ccpBottom) {
    auto* edited = dynamic_cast<TxColumn*>(ColumnFromGridColumn(EditingColumn));
    if (edited && edited->xField() == current->xField()) target = current->xField();
  } else if (SelectedField() == FieldOfGridColumn(EditingColumn)) {
    target = SelectedField();
  }
  if (!target) return;
  if (target->FieldKind() != fkLookup && target->Text() == PendingCellText) {
    EditingColumn = -1;
    return;
  }
  {
    TFieldWrite writing(*this);
    if (target->FieldKind() == fkLookup) writeLookupKeys(target, PendingCellText);
    else target->SetText(PendingCellText);
  }
  EditingColumn = -1;
}

// While a field is written its handlers may move the focus or hide the editor;
// the editor stays and keeps the focus, also when a handler raises. A grid
// freed by a handler is not touched again.
TCustomXDBGrid::TFieldWrite::TFieldWrite(TCustomXDBGrid& AGrid) : grid_(AGrid), alive_(AGrid.AliveToken()) {
  grid_.impl_->WritingField = true;
  grid_.LockEditor();
}

TCustomXDBGrid::TFieldWrite::~TFieldWrite() {
  if (alive_.expired()) return;
  grid_.impl_->WritingField = false;
  grid_.UnlockEditor();
}

void TCustomXDBGrid::DoEnter() {
  TWinControl* editor = Editor();
  if (impl_->WritingField && editor && editor->Visible() && editor->CanFocus()) {
    editor->SetFocus();
    if (auto* edit = dynamic_cast<TCustomEdit*>(editor)) edit->SelectAll();
    return;
  }
  TCustomXGrid::DoEnter();
}

// A lookup cell writes the key of the lookup record whose result field shows
// the text (null keys when none does): from the field's cache of lookup pairs
// when it keeps one and knows the text, else from the lookup dataset.
void TCustomXDBGrid::writeLookupKeys(TField* Field, const std::string& Text) {
  TDataSet* lookup = Field->LookupDataSet();
  Variant keys;
  bool cached = false;
  if (Field->LookupCache()) {
    keys = Field->LookupList()->FirstKeyByValue(Variant(Text));
    cached = !keys.isNull();
  }
  if (lookup && !cached) {
    auto* column = dynamic_cast<TxColumn*>(ColumnFromGridColumn(EditingColumn));
    if (column) column->SaveLookupPosition(Field);
    TScopeExit cleanup([&] {
      if (column) column->RestoreLookupPosition(Field);
    });
    if (lookup->Locate(Field->LookupResultField(), Variant(Text), TLocateOptions{}))
      keys = lookup->FieldValues(Field->LookupKeyFields());
  }
  impl_->DataLink->DataSet()->SetFieldValues(Field->KeyFields(), keys);
}

void TCustomXDBGrid::DoExit() {
  if (hasDataSet() && impl_->Options.Contains(xdgCancelOnExit) && pristineInsert()) {
    impl_->DataLink->DataSet()->Cancel();
    EditingColumn = -1;
  }
  TCustomXGrid::DoExit();
}

// The record scroll bar -------------------------------------------------------

// A dataset that numbers its records shows where the current one lies; any
// other shows its start, its end or somewhere between.
void TCustomXDBGrid::recordScrollParams(int& Range, int& Page, int& Position) {
  Range = Page = Position = 0;
  if (!impl_->DataLink->Active()) return;
  TDataSet* ds = impl_->DataLink->DataSet();
  if (ds->IsSequenced()) {
    int visible = VisibleRowCount();
    Range = ds->RecordCount() + visible - 1;
    Page = std::max(visible, 1);
    if (ds->Bof()) Position = 0;
    else if (ds->Eof()) Position = Range;
    else Position = std::max(ds->RecNo() - 1, 0);
  } else {
    Range = 6;
    Page = 2;
    if (ds->Eof()) Position = 4;
    else if (ds->Bof()) Position = 0;
    else Position = 2;
  }
}

void TCustomXDBGrid::UpdateVertScrollBar(bool aVisible, int aRange, int aPage, int aPos) {
  (void)aRange, (void)aPage, (void)aPos;
  int range = 0, page = 0, position = 0;
  recordScrollParams(range, page, position);
  impl_->LastVertScrollPos = position;
  TCustomXGrid::UpdateVertScrollBar(aVisible, range, page, std::max(0, std::min(position, range - page)));
}

void TCustomXDBGrid::updateRecordScrollBar() { UpdateVertScrollBar(ScrollBarInfo(sbVertical).Visible, 0, 0, 0); }

void TCustomXDBGrid::WidgetControlScrollCode(TScrollBarKind Kind, TScrollCode Code, int& Position) {
  if (Kind == sbHorizontal) {
    TCustomXGrid::WidgetControlScrollCode(Kind, Code, Position);
    return;
  }
  if (ComponentState().Contains(csDesigning) || !impl_->DataLink->Active()) return;
  TDataSet* ds = impl_->DataLink->DataSet();
  int visible = VisibleRowCount();
  switch (Code) {
    case scLineUp: moveBy(-1); break;
    case scLineDown: moveBy(1); break;
    case scPageUp: moveBy(-visible); break;
    case scPageDown: moveBy(visible); break;
    case scTop: ds->First(); break;
    case scBottom: ds->Last(); break;
    case scTrack:
      if (!ThumbTrack) return;
      [[fallthrough]];
    case scPosition: {
      int p = Position;
      if (p == impl_->LastVertScrollPos) return;
      bool sequenced = ds->IsSequenced();
      int last = sequenced ? ds->RecordCount() - 1 : 4;
      if (p >= last) {
        ds->Last();
      } else if (p < 1) {
        ds->First();
      } else if (sequenced) {
        ds->SetRecNo(p + 1);
      } else {
        int d = p - impl_->LastVertScrollPos;
        moveBy(d == 1 || d == -1 ? d : (d > 1 ? visible : -visible));
      }
      break;
    }
    default: return;
  }
  updateRecordScrollBar();
  if (EditorMode()) {
    EditorHide();
    EditorShow(false);
  }
}

// Cell hints ------------------------------------------------------------------

void TCustomXDBGrid::PrepareCellHints(int aCol, int aRow) {
  (void)aCol;
  if (!impl_->DataLink->Active() || aRow < FixedRows()) return;
  impl_->HintSavedActiveRecord = impl_->DataLink->ActiveRecord();
  impl_->DataLink->SetActiveRecord(aRow - FixedRows());
}

void TCustomXDBGrid::UnprepareCellHints() {
  if (impl_->HintSavedActiveRecord < 0) return;
  if (impl_->DataLink->Active()) impl_->DataLink->SetActiveRecord(impl_->HintSavedActiveRecord);
  impl_->HintSavedActiveRecord = -1;
}

std::string TCustomXDBGrid::GetCellHintText(int aCol, int aRow) {
  std::string text;
  if (aRow >= FixedRows() && OnGetCellHint.Assigned())
    OnGetCellHint(this, dynamic_cast<TxColumn*>(ColumnFromGridColumn(aCol)), text);
  return text;
}

std::string TCustomXDBGrid::GetTruncCellHintText(int aCol, int aRow) {
  if (aRow < FixedRows()) return {};
  TField* field = impl_->DataLink->Active() ? FieldOfGridColumn(aCol) : nullptr;
  if (!field) return {};
  return field->DataType() == ftBlob ? "(blob)" : field->DisplayText();
}

// Cell changes and column moves ------------------------------------------------

void TCustomXDBGrid::BeforeMoveSelection(int DCol, int DRow) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomXGrid::BeforeMoveSelection(DCol, DRow);
  if (alive.expired() || DCol == Col()) return;
  OnColExit(this);
  impl_->ColEnterPending = true;
}

void TCustomXDBGrid::MoveSelection() {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomXGrid::MoveSelection();
  if (alive.expired()) return;
  if (impl_->ColEnterPending) {
    impl_->ColEnterPending = false;
    OnColEnter(this);
    if (alive.expired()) return;
  }
  UpdateActive();
}

bool TCustomXDBGrid::SelectCell(int aCol, int aRow) { return ColWidths(aCol) > 0 && RowHeights(aRow) > 0; }

void TCustomXDBGrid::ColRowMoved(bool IsColumn, int FromIndex, int ToIndex) {
  TCustomXGrid::ColRowMoved(IsColumn, FromIndex, ToIndex);
  if (IsColumn) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomXDBGrid::DoEditButtonClick(int aCol, int aRow) {
  std::weak_ptr<bool> alive = AliveToken();
  OnEditButtonClick(this, SelectedColumn(), CellCursorPos);
  if (alive.expired()) return;
  TCustomXGrid::DoEditButtonClick(aCol, aRow);
  if (!alive.expired() && EditorMode()) EditorDoSetValue();
}
