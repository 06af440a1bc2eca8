#include "platform/gui/mask_edit.h"

#include "platform/classes/publish.h"
#include "platform/gui/keys.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TCustomMaskEdit, TCustomEdit, nullptr)
VELKO_CLASS_DEFINE(TMaskEdit, TCustomMaskEdit, nullptr)

void TCustomMaskEdit::SetEditMask(const std::string& v) {
  if (v == editMask_) return;
  editMask_ = v;
  mask_ = ParseEditMask(v, FormatSettings());
  if (!IsMasked()) return;
  std::string laid = FormatMaskText(v, Text());
  std::vector<std::string> chars;
  for (std::size_t pos = 0; pos < laid.size();) {
    std::size_t length = UTF8Decode(laid, pos).length;
    chars.push_back(laid.substr(pos, length));
    pos += length;
  }
  chars.resize(mask_.items.size(), " ");
  // Places left empty show the mask's blank.
  for (std::size_t i = 0; i < chars.size(); ++i)
    if (mask_.items[i].kind != TMaskCharKind::Literal && chars[i] == " ") chars[i] = mask_.blank;
  setPlaces(chars, 0);
}

std::vector<std::string> TCustomMaskEdit::places() {
  std::string text = Text();
  std::vector<std::string> chars;
  for (std::size_t pos = 0; pos < text.size() && chars.size() < mask_.items.size();) {
    std::size_t length = UTF8Decode(text, pos).length;
    chars.push_back(text.substr(pos, length));
    pos += length;
  }
  for (std::size_t i = chars.size(); i < mask_.items.size(); ++i) {
    const TEditMaskItem& item = mask_.items[i];
    chars.push_back(item.kind == TMaskCharKind::Literal ? item.literal : mask_.blank);
  }
  return chars;
}

void TCustomMaskEdit::setPlaces(const std::vector<std::string>& Places, int Caret) {
  std::string text;
  for (const std::string& c : Places) text += c;
  SetText(text);
  SetSelStart(Caret);
  SetSelLength(0);
}

void TCustomMaskEdit::UTF8KeyPress(std::string& UTF8Key) {
  TCustomEdit::UTF8KeyPress(UTF8Key);
  if (!IsMasked() || UTF8Key.empty() || static_cast<unsigned char>(UTF8Key[0]) < 32 || ReadOnly()) return;
  char32_t typed = UTF8Decode(UTF8Key, 0).code;
  std::vector<std::string> chars = places();
  std::size_t place = std::size_t(std::max(0, SelStart()));
  while (place < chars.size() && mask_.items[place].kind == TMaskCharKind::Literal) ++place;
  if (place < chars.size() && EditMaskAccepts(mask_.items[place], typed)) {
    chars[place] = UTF8Encode(EditMaskCase(mask_.items[place], typed));
    std::size_t caret = place + 1;
    while (caret < chars.size() && mask_.items[caret].kind == TMaskCharKind::Literal) ++caret;
    setPlaces(chars, int(caret));
  }
  // The window never inserts on its own: the mask decides every character.
  UTF8Key.clear();
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (!IsMasked() || ReadOnly() || (Key != VK_BACK && Key != VK_DELETE) || !Shift.Empty()) return;
  std::vector<std::string> chars = places();
  int place = SelStart();
  if (Key == VK_BACK) {
    do --place;
    while (place >= 0 && mask_.items[std::size_t(place)].kind == TMaskCharKind::Literal);
  } else {
    while (place < int(chars.size()) && mask_.items[std::size_t(place)].kind == TMaskCharKind::Literal) ++place;
  }
  if (place >= 0 && place < int(chars.size())) {
    chars[std::size_t(place)] = mask_.blank;
    setPlaces(chars, Key == VK_BACK ? place : place + 1);
  }
  Key = 0;
}
