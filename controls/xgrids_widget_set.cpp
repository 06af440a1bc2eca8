/*
 * Offers a typed character to the editor through grid messages first, sending the value only once
 * a query has yielded a grid, and otherwise sets an edit's or combo box's text; other controls
 * stay untouched.
 */
#include "controls/xgrids_widget_set.h"

#include "controls/xgrids.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/rtl/utf8.h"

void TWSCustomXGrid::SendCharToEditor(TWinControl* AEditor, const std::string& Ch) {
  if (!AEditor) return;
  std::string value = Ch == "\b" ? std::string() : Ch;
  TxGridMessage ask;
  ask.LclMsg = GM_GETGRID;
  if (SendGridMessage(AEditor, ask) && (ask.Options & EO_IMPLEMENTED) && ask.Grid) {
    TxGridMessage set;
    set.LclMsg = GM_SETVALUE;
    set.Grid = ask.Grid;
    set.Value = value;
    SendGridMessage(AEditor, set);
    return;
  }
  // Counted in characters, not bytes: "é" is two bytes but gives 1, putting the caret just after
  // it.
  int end = int(UTF8Length(value));
  if (auto* edit = dynamic_cast<TCustomEdit*>(AEditor)) {
    edit->SetText(value);
    edit->SetSelStart(end);
    edit->SetSelLength(0);
  } else if (auto* combo = dynamic_cast<TCustomComboBox*>(AEditor)) {
    combo->SetText(value);
    combo->SetSelStart(end);
    combo->SetSelLength(0);
  }
}

// FixedHeight has no effect: 20 and 35 give 35.
int TWSCustomXGrid::InvalidateStartY(int FixedHeight, int RowOffset) {
  (void)FixedHeight;
  return RowOffset;
}
