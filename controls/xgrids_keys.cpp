// The grid and the keyboard: moving the current cell by keys, Tab with the
// automatic advance, opening the editor by keys and characters, the focus and
// the wheel.
#include <algorithm>

#include "controls/xgrids.h"
#include "controls/xgrids_impl.h"
#include "platform/gui/form.h"
#include "platform/gui/keys.h"
#include "platform/rtl/scoped_value.h"

namespace {
// Turns key presses, typed characters, focus changes and wheel turns into moves of the current
// cell or into calls to the cell editor. KeyDown picks the action; moveByKey carries out a move
// and sets the key to 0 to mark it as used. KeyFromEditor tells that a key came from the editor,
// and several branches then leave it alone. Methods that call out to handlers take an alive token
// first and test it before they touch impl_ again, because a handler may destroy the grid.
constexpr Word VK_C = 'C', VK_V = 'V', VK_X = 'X';
}

// Tab is wanted only while xgoTabs is set; every other key is wanted whatever the shift state.
bool TCustomXGrid::WantsKey(Word Key, TShiftState Shift) {
  (void)Shift;
  return Key != VK_TAB || impl_->Options.Contains(xgoTabs);
}

// Moving by a key: scroll offsets go, the range is extended while Shift is
// held, and the control's click notification tells of the move.
void TCustomXGrid::moveByKey(bool Relative, int DCol, int DRow, bool Extend, Word& Key) {
  std::weak_ptr<bool> alive = AliveToken();
  resetOffset(true, true);
  SetSelectActive(Extend);
  impl_->GridFlags.Include(gfxEditingDone);
  bool moved = false;
  // This guard does its work only when the move throws; after a normal return it is dismissed and
  // the flag is cleared below. It tests the token too, so that a destroyed grid is not touched
  // while unwinding.
  TScopeExit endEditingDone([&] {
    if (!alive.expired()) impl_->GridFlags.Exclude(gfxEditingDone);
  });
  moved = MoveNextSelectable(Relative, DCol, DRow);
  endEditingDone.Dismiss();
  if (alive.expired()) return;
  impl_->GridFlags.Exclude(gfxEditingDone);
  if (moved) Click();
  // Set even when the cell did not move, so a key pressed at the edge of the grid is still used
  // up. Key belongs to the caller, so no alive test is needed after Click.
  Key = 0;
}

void TCustomXGrid::tabKey(Word& Key, TShiftState Shift) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  bool back = Shift.Contains(ssShift);
  if (impl_->Options.Contains(xgoTabs)) {
    int dCol = 0, dRow = 0;
    if (GetDeltaMoveNext(back, dCol, dRow)) {
      moveByKey(true, dCol, dRow, false, Key);
      return;
    }
    if (AutoAdvance != aaNone) {
      // Rows and columns of size 0 at the ends do not count: with 6 rows and row 5 at height 0,
      // the last row is 4.
      int lastRow = geo.RowCount() - 1;
      while (lastRow > geo.FixedRows && geo.RowSizes.Size(lastRow) == 0) --lastRow;
      int firstCol = geo.FixedCols, lastCol = geo.ColCount() - 1;
      while (firstCol < lastCol && geo.ColGeometry.Size(firstCol) == 0) ++firstCol;
      while (lastCol > firstCol && geo.ColGeometry.Size(lastCol) == 0) --lastCol;
      bool rowOk = AutoAdvance != aaDown || sel.Row < lastRow;
      bool colOk = back ? sel.Col > firstCol : sel.Col < lastCol;
      // Cells remain in this direction but none can be moved to; Tab is swallowed so that the
      // focus stays in the grid.
      if (rowOk && colOk) {
        Key = 0;
        return;
      }
    }
  }
  // Only the direction is noted here; handOverEditorTab reads the flag and moves the focus.
  if (impl_->Edit.KeyFromEditor) impl_->GridFlags.Include(back ? gfxRevEditorTab : gfxEditorTab);
}

void TCustomXGrid::KeyDown(Word& Key, TShiftState Shift) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  std::weak_ptr<bool> alive = AliveToken();
  // The inherited handling goes first and may set Key to 0, which ends the work here.
  TCustomControl::KeyDown(Key, Shift);
  if (alive.expired() || Key == 0) return;
  if (!CanGridAcceptKey(Key, Shift)) {
    Key = 0;
    return;
  }
  bool fromEditor = impl_->Edit.KeyFromEditor;
  if (fromEditor) sel.RowAutoInserted = false;
  // True when keys may move by column. With strict row selection Home, End, Left and Right move by
  // rows instead.
  bool relaxed = !impl_->Options.Contains(xgoRowSelect) || impl_->Options.Contains(xgoRelaxedRowSelect);
  bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_BACK:
      if (fromEditor) break;
      if (ColumnCanShowEditor(sel.Col)) EditorShowChar("\b");
      Key = 0;
      break;
    case VK_TAB: tabKey(Key, Shift); break;
    case VK_RETURN:
      if (fromEditor) break;
      if (ColumnCanShowEditor(sel.Col)) {
        SelectEditor();
        EditorShow(true);
      }
      Key = 0;
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // With rows 3 to 12 fully visible the step is 9, so Page Down from row 3 lands on row 12.
      // The lower bound of 0 keeps an empty view from reversing the direction.
      int page = std::max(0, geo.FullVisibleGrid.Bottom - geo.FullVisibleGrid.Top);
      moveByKey(true, 0, Key == VK_PRIOR ? -page : page, shift, Key);
      break;
    }
    case VK_END:
      if (ctrl || !relaxed) moveByKey(false, sel.Col, geo.RowCount() - 1, shift, Key);
      else moveByKey(false, geo.ColCount() - 1, sel.Row, shift, Key);
      break;
    case VK_HOME:
      if (ctrl || !relaxed) moveByKey(false, sel.Col, geo.FixedRows, shift, Key);
      else moveByKey(false, geo.FixedCols, sel.Row, shift, Key);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (relaxed) {
        // Right gives 1, but -1 in a right-to-left layout, where the two keys change places.
        int step = (Key == VK_RIGHT) != UseRightToLeftAlignment() ? 1 : -1;
        moveByKey(true, step, 0, shift, Key);
      } else {
        moveByKey(true, 0, Key == VK_RIGHT ? 1 : -1, shift, Key);
      }
      break;
    case VK_UP:
    case VK_DOWN: moveByKey(true, 0, Key == VK_DOWN ? 1 : -1, shift, Key); break;
    case VK_C:
    case VK_V:
    case VK_X:
      if (!ctrl || fromEditor) break;
      if (Key == VK_C) CopyToClipboard();
      else if (Key == VK_V) PasteFromClipboard();
      else CutToClipboard();
      break;
    case VK_F4:
      if (fromEditor) break;
      if (ColumnCanShowEditor(sel.Col)) {
        SelectEditor();
        EditorShow(false);
      }
      Key = 0;
      break;
    default: break;
  }
}

void TCustomXGrid::KeyUp(Word& Key, TShiftState Shift) { TCustomControl::KeyUp(Key, Shift); }

void TCustomXGrid::UTF8KeyPress(std::string& UTF8Key) {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::UTF8KeyPress(UTF8Key);
  if (alive.expired() || UTF8Key.empty() || impl_->Edit.KeyFromEditor) return;
  unsigned char first = static_cast<unsigned char>(UTF8Key[0]);
  // Accepts multi-byte characters, anything from the space up, and backspace (8). Control
  // characters such as Enter (13) or Escape (27) do not open the editor.
  bool typed = UTF8Key.size() > 1 || first >= 32 || first == 8;
  if (typed && ColumnCanShowEditor(impl_->Sel.Col)) {
    EditorShowChar(UTF8Key);
    UTF8Key.clear();
  }
}

void TCustomXGrid::invalidateFocused() {
  TxGridSelection& sel = impl_->Sel;
  if (impl_->Options.Contains(xgoRowSelect)) InvalidateRow(sel.Row);
  else InvalidateCell(sel.Col, sel.Row);
}

void TCustomXGrid::DoEnter() {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::DoEnter();
  if (alive.expired() || impl_->Edit.Locked()) return;
  if (!EditorAlwaysShown()) {
    invalidateFocused();
  } else if (IsCellVisible(impl_->Sel.Col, impl_->Sel.Row)) {
    SelectEditor();
    EditorShow(true);
  }
}

void TCustomXGrid::DoExit() {
  std::weak_ptr<bool> alive = AliveToken();
  TCustomControl::DoExit();
  if (alive.expired() || impl_->Edit.Showing || IsDestroying() || impl_->Destroying) return;
  if (!EditorAlwaysShown()) invalidateFocused();
  // The commit can run handlers, so the token is tested again before the editor is brought back.
  if (EditorCommit(true) && !alive.expired() && EditorAlwaysShown()) {
    SelectEditor();
    EditorShow(true);
  }
  if (alive.expired()) return;
  // Losing the focus in the middle of a selection ends it, so the grid does not stay in the
  // selecting state.
  if (impl_->GridState == xgsSelecting) {
    impl_->Sel.SetExtending(false);
    impl_->GridState = xgsNormal;
  }
}

// Tab in the editor without a cell to move to hands the focus on to the
// form's control after the grid (before it with Shift).
void TCustomXGrid::handOverEditorTab() {
  // The direction must be read before both flags are cleared.
  bool back = impl_->GridFlags.Contains(gfxRevEditorTab);
  impl_->GridFlags.Exclude(gfxEditorTab);
  impl_->GridFlags.Exclude(gfxRevEditorTab);
  TCustomForm* form = ParentForm();
  if (!form) return;
  // The loop below passes over controls inside the grid and stops when the search finds none or
  // comes round to the grid itself.
  TWinControl* next = form->FindNextControl(this, !back, true, false);
  while (next && next != this && ContainsControl(next)) next = form->FindNextControl(next, !back, true, false);
  if (next && next != this && next != impl_->Edit.Editor) next->SetFocus();
}

bool TCustomXGrid::GridMouseWheel(TShiftState Shift, int Delta) {
  if (Shift.Contains(ssCtrl)) return MoveNextSelectable(true, Delta, 0);
  return MoveNextSelectable(true, 0, Delta);
}

bool TCustomXGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  std::weak_ptr<bool> alive = AliveToken();
  SetSelectActive(false);
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos) || alive.expired()) return true;
  // One step per call whatever the size of WheelDelta: a negative delta goes to the next row, or
  // to the next column with Ctrl.
  GridMouseWheel(Shift, WheelDelta < 0 ? 1 : -1);
  return true;
}
