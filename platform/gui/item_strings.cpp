#include "platform/gui/item_strings.h"

void TItemStrings::Changed() {
  TStringList::Changed();
  if (UpdateCount() == 0 && !quiet_ && onItemsChanged_) onItemsChanged_();
}

void TItemStrings::SetTextQuietly(std::string_view Text) {
  quiet_ = true;
  try {
    SetText(Text);
  } catch (...) {
    quiet_ = false;
    throw;
  }
  quiet_ = false;
}
