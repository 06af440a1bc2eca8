/*
 * Reports list changes to the owning control, except during updates or quiet text replacement.
 */
#include "platform/gui/item_strings.h"
#include "platform/rtl/scoped_value.h"

void TItemStrings::Changed() {
  TStringList::Changed();
  if (UpdateCount() == 0 && !quiet_ && onItemsChanged_) onItemsChanged_();
}

void TItemStrings::SetTextQuietly(std::string_view Text) {
  quiet_ = true;
  // Clears the flag even if SetText throws.
  TScopeExit restoreQuiet([&] { quiet_ = false; });
  SetText(Text);
}

void TItemStrings::Move(int CurIndex, int NewIndex) {
  // A sorted list refuses the move, and bad indexes raise, as for any list.
  if (Sorted() || CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count()) {
    TStringList::Move(CurIndex, NewIndex);
    return;
  }
  BeginUpdate();
  TScopeExit endUpdate([&] { EndUpdate(); });
  // Steps through neighbours so the lines between keep their order: moving 0 to 2 turns A, B, C
  // into B, A, C, then B, C, A.
  for (int i = CurIndex; i < NewIndex; ++i) Exchange(i, i + 1);
  for (int i = CurIndex; i > NewIndex; --i) Exchange(i, i - 1);
}
