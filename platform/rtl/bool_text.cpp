/*
 * Writes and reads Booleans as text; both StrToBool and StrToBoolDef rest on TryStrToBool and
 * differ only in how they answer text it refuses.
 */
#include "platform/rtl/bool_text.h"

#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/sysutils_exceptions.h"

std::string BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? "True" : "False";
  return value ? "-1" : "0";
}

std::string BoolToStr(bool value, std::string_view trueText, std::string_view falseText) {
  return std::string(value ? trueText : falseText);
}

// Sets value only when it returns true, so callers must not read it after a failure.
bool TryStrToBool(std::string_view text, bool& value) {
  if (AnsiSameText(text, "true") || AnsiSameText(text, "false")) {
    value = AnsiSameText(text, "true");
    return true;
  }
  // A number, with blanks allowed in front only.
  double number;
  // The empty test comes first because back() needs a character. A trailing tab or line break is
  // refused like a blank.
  if (text.empty() || static_cast<unsigned char>(text.back()) <= ' ' || !TryStrToFloat(text, number)) return false;
  value = number != 0;
  return true;
}

bool StrToBool(std::string_view text) {
  bool v;
  if (!TryStrToBool(text, v)) throw EConvertError("\"" + std::string(text) + "\" is not a valid boolean.");
  return v;
}

bool StrToBoolDef(std::string_view text, bool fallback) {
  bool v;
  return TryStrToBool(text, v) ? v : fallback;
}
