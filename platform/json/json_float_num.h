// TJSONFloatNum: a float value whose text is the plain decimal form with at
// least one digit after the point ("2.0", "1.5", "0.3333333333333333"), always
// with ".", whatever the program's decimal separator is.
#pragma once

#include "platform/json/json_data.h"

class TJSONFloatNum : public TJSONFloatNumber {
  VELKO_CLASS_DECLARE(TJSONFloatNum)
 public:
  using TJSONFloatNumber::TJSONFloatNumber;
  std::string FloatText() const override;
};

// Makes every float the library creates from now on a TJSONFloatNum.
void UseJSONFloatNum();
