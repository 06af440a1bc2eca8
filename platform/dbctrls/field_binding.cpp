/*
 * Lets user input through only when the link can enter edit state, and otherwise restores the
 * field's value or swallows the key.
 */
#include "platform/dbctrls/field_binding.h"

void TFieldBinding::userChanged() {
  if (showingData_) return;
  if (dataLink_->Edit()) dataLink_->Modified();
  else if (dataLink_->Field()) dataLink_->Reset();
}

void TFieldBinding::startTyping(std::string& UTF8Key) {
  if (UTF8Key.empty() || !dataLink_->Field()) return;
  const auto first = static_cast<unsigned char>(UTF8Key[0]);
  // Other control characters pass untouched. Bytes from 128 up start a multibyte UTF-8 character
  // and count as typing.
  if ((first >= 32 || first == 8) && first != 127 && !dataLink_->Edit()) UTF8Key.clear();
}
