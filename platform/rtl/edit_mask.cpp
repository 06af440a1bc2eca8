/*
 * Turns a mask text into a list of places and lays a value out through that list. ParseEditMask
 * cuts the text at unescaped semicolons, then walks the first field once, making each character
 * either an item or a change of state for what follows. FormatMaskText parses its mask afresh on
 * every call and works in whole UTF-8 characters, so one value character fills one input place
 * whatever its byte length.
 */
#include "platform/rtl/edit_mask.h"

#include "platform/rtl/utf8.h"

namespace {

// The character after a backslash is skipped, so "\;" does not end a field; the backslash stays in
// the field for ParseEditMask to resolve. Even an empty mask gives one field, which is why
// fields[0] is read there without a check.
std::vector<std::string_view> maskFields(std::string_view editMask) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i < editMask.size(); ++i) {
    if (editMask[i] == '\\') {
      ++i;
    } else if (editMask[i] == ';') {
      fields.push_back(editMask.substr(start, i - start));
      start = i + 1;
    }
  }
  fields.push_back(editMask.substr(start));
  return fields;
}

std::vector<std::string> characters(std::string_view s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = UTF8Decode(s, i).length;
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

bool isLetter(char32_t c) {
  // Setting bit 0x20 folds ASCII capitals onto small letters: 'A' (0x41) becomes 0x61, while '['
  // (0x5B) becomes 0x7B, just past 'z'.
  if (c < 128) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  // Beyond ASCII, a character whose two case forms are equal does not count as a letter.
  return UnicodeToLower(c) != UnicodeToUpper(c);
}

// One value character as it goes into an input place: the blank character
// stands for an empty place.
std::string placed(const TEditMask& mask, const TEditMaskItem& item, const std::string& ch) {
  if (ch == mask.blank) return " ";
  const UTF8Char c = UTF8Decode(ch, 0);
  // Bytes that do not decode are passed on unchanged instead of being re-encoded.
  return c.valid ? UTF8Encode(EditMaskCase(item, c.code)) : ch;
}

}  // namespace

TEditMask ParseEditMask(std::string_view editMask, const TFormatSettings& fs) {
  TEditMask mask;
  const std::vector<std::string_view> fields = maskFields(editMask);
  // A missing or empty field leaves the default of TEditMask in force.
  if (fields.size() > 1 && !fields[1].empty()) mask.saveLiterals = fields[1][0] != '0';
  if (fields.size() > 2 && !fields[2].empty()) mask.blank = characters(fields[2])[0];
  const std::string_view m = fields[0];
  TMaskCase letterCase = TMaskCase::None;
  for (std::size_t i = 0; i < m.size();) {
    const char c = m[i];
    TEditMaskItem item;
    // Each item copies the case in force at its place, so a later ">" or "<" does not alter it.
    item.letterCase = letterCase;
    switch (c) {
      case '!':
        mask.leadingBlanks = true;
        ++i;
        continue;
      case '>':
        letterCase = TMaskCase::Upper;
        ++i;
        continue;
      case '<':
        // "<>" has to be consumed as a pair: if only "<" were taken, the next round would read ">"
        // as a switch to upper case.
        letterCase = i + 1 < m.size() && m[i + 1] == '>' ? TMaskCase::None : TMaskCase::Lower;
        i += letterCase == TMaskCase::None ? 2 : 1;
        continue;
      case 'L':
      case 'l': item.kind = TMaskCharKind::Letter; break;
      case 'A':
      case 'a': item.kind = TMaskCharKind::AlphaNum; break;
      case 'C':
      case 'c': item.kind = TMaskCharKind::AnyChar; break;
      case '0':
      case '9': item.kind = TMaskCharKind::Digit; break;
      case '#': item.kind = TMaskCharKind::DigitOrSign; break;
      case ':': item.literal = std::string(1, fs.TimeSeparator); break;
      case '/': item.literal = std::string(1, fs.DateSeparator); break;
      default: {
        // "\L" gives a literal L; a backslash that ends the mask has nothing to escape and stands
        // for itself.
        const std::size_t at = c == '\\' && i + 1 < m.size() ? i + 1 : i;
        const std::size_t n = UTF8Decode(m, at).length;
        item.literal = std::string(m.substr(at, n));
        mask.items.push_back(item);
        i = at + n;
        continue;
      }
    }
    item.required = c == 'L' || c == 'A' || c == 'C' || c == '0';
    mask.items.push_back(item);
    ++i;
  }
  return mask;
}

bool EditMaskAccepts(const TEditMaskItem& item, char32_t c) {
  const bool digit = c >= '0' && c <= '9';
  switch (item.kind) {
    case TMaskCharKind::Letter: return isLetter(c);
    case TMaskCharKind::AlphaNum: return isLetter(c) || digit;
    case TMaskCharKind::AnyChar: return true;
    case TMaskCharKind::Digit: return digit;
    case TMaskCharKind::DigitOrSign: return digit || c == '+' || c == '-';
    case TMaskCharKind::Literal: return false;
  }
  return false;
}

char32_t EditMaskCase(const TEditMaskItem& item, char32_t c) {
  if (item.letterCase == TMaskCase::Upper) return UnicodeToUpper(c);
  if (item.letterCase == TMaskCase::Lower) return UnicodeToLower(c);
  return c;
}

std::string FormatMaskText(std::string_view editMask, std::string_view value) {
  const TEditMask mask = ParseEditMask(editMask, FormatSettings());
  // Also true of a mask holding only switches, such as "!" or ">", since those add no items.
  if (mask.items.empty()) return std::string(value);
  std::vector<std::string> chars = characters(value);
  std::string out;
  if (!mask.saveLiterals) {
    std::size_t inputs = 0;
    for (const TEditMaskItem& item : mask.items) inputs += item.kind != TMaskCharKind::Literal;
    // With "!(999) 000-0000;0;_" and "1234567" there are 10 input places for 7 characters, so 3
    // blanks go in front and the result is "(   ) 123-4567". Characters beyond the last input
    // place are dropped.
    if (mask.leadingBlanks && chars.size() < inputs) chars.insert(chars.begin(), inputs - chars.size(), mask.blank);
    std::size_t next = 0;
    for (const TEditMaskItem& item : mask.items) {
      if (item.kind == TMaskCharKind::Literal) out += item.literal;
      else out += next < chars.size() ? placed(mask, item, chars[next++]) : " ";
    }
    return out;
  }
  std::size_t next = 0;
  bool matching = true;
  for (const TEditMaskItem& item : mask.items) {
    // Once a literal fails to match, matching stays false and the remaining input places become
    // spaces: "12x34" through "00-00" gives "12-  ".
    const bool have = matching && next < chars.size();
    if (item.kind == TMaskCharKind::Literal) {
      out += item.literal;
      if (have && chars[next] == item.literal) ++next;
      else matching = false;
    } else {
      out += have ? placed(mask, item, chars[next++]) : " ";
    }
  }
  return out;
}
