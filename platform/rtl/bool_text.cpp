#include "platform/rtl/bool_text.h"

#include <algorithm>

#include "platform/rtl/float_text.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
           return low(x) == low(y);
         });
}

}  // namespace

std::string BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? "True" : "False";
  return value ? "-1" : "0";
}

std::string BoolToStr(bool value, std::string_view trueText, std::string_view falseText) {
  return std::string(value ? trueText : falseText);
}

bool TryStrToBool(std::string_view text, bool& value) {
  if (sameWord(text, "true") || sameWord(text, "false")) {
    value = sameWord(text, "true");
    return true;
  }
  // A number, with blanks allowed in front only.
  double number;
  if (text.empty() || static_cast<unsigned char>(text.back()) <= ' ' || !TryStrToFloat(text, number))
    return false;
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
