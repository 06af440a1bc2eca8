// Edit masks of the component library, such as "(999) 000-0000;0;_": the mask
// proper, then ";" and the save-literals flag ("0": the data holds only what was
// typed), then ";" and the blank character shown in empty places. Used by
// FormatMaskText and by the masked edit control.
//
// Mask characters: L letter, l optional letter, A letter or digit, a optional
// one, C any character, c optional one, 0 digit, 9 optional digit, # digit or
// sign (optional), > upper case from here, < lower case, <> no case change,
// ! blanks lead instead of trailing, \ the next character literally, : and /
// the settings' time and date separators; anything else stands for itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/format_settings.h"

enum class TMaskCharKind { Literal, Letter, AlphaNum, AnyChar, Digit, DigitOrSign };
enum class TMaskCase { None, Upper, Lower };

struct TEditMaskItem {
  TMaskCharKind kind = TMaskCharKind::Literal;
  bool required = false;
  TMaskCase letterCase = TMaskCase::None;
  std::string literal;  // the character a Literal place shows (UTF-8)
};

struct TEditMask {
  std::vector<TEditMaskItem> items;  // one per place of the edited text
  bool saveLiterals = true;
  std::string blank = "_";
  bool leadingBlanks = false;
};

TEditMask ParseEditMask(std::string_view editMask, const TFormatSettings& fs);
// Whether c may stand in an input place (never in a Literal one).
bool EditMaskAccepts(const TEditMaskItem& item, char32_t c);
// c in the letter case the place asks for.
char32_t EditMaskCase(const TEditMaskItem& item, char32_t c);

// Value laid out through the mask: literals in their places, Value's characters
// in the input places (in the mask's letter case), blanks where Value runs out.
// With the save-literals flag set, Value holds the literals too and is read up to
// the first literal it does not match. An empty mask leaves Value as it is.
std::string FormatMaskText(std::string_view editMask, std::string_view value);
