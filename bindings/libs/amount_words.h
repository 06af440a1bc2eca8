// Numbers in Russian words for reports and scripts: a sum of money with roubles
// spelled out and kopecks as digits, and the integer part of a number. Both read
// the value's text as the platform converts it, so either decimal separator
// works. Integer parts up to twelve digits (hundreds of billions) are spelled; a
// longer one raises EConvertError rather than dropping its leading digits.
#pragma once

#include <string>

#include "platform/rtl/variant.h"

// "одна тысяча двести тридцать четыре рубля 50 копеек"; SmallFormat writes
// "руб." and "коп.", UpperFirst capitalises the first letter.
std::string AmountInWords(const Variant& Value, bool SmallFormat, bool UpperFirst);
// "две тысячи двенадцать " (with the last word's blank); empty for 0.
std::string IntegerInWords(const Variant& Value, bool UpperFirst);
