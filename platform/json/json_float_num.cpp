/*
 * Formats a float through a local copy of the format settings, leaving the program's own separator
 * untouched, and installs the factory that creates such values.
 */
#include "platform/json/json_float_num.h"

#include "platform/rtl/float_picture.h"

VELKO_CLASS_DEFINE(TJSONFloatNum, TJSONFloatNumber, [] { return static_cast<TObject*>(new TJSONFloatNum); })

std::string TJSONFloatNum::FloatText() const {
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = '.';
  return FormatFloat("0.0###############", AsFloat(), fs);
}

void UseJSONFloatNum() {
  SetJSONFloatFactory([](TJSONFloat v) -> TJSONFloatNumber* { return new TJSONFloatNum(v); });
}
