// 1-D barcode symbols drawn by the report's barcode views: the text is
// encoded into a row of modules, '1' a dark one and '0' a light one, without
// the quiet zones around the symbol.
#pragma once

#include <string>

#include "platform/report/report_model.h"

struct TfrBarcodeSymbol {
  std::string Modules;
  // What is printed under the bars: the text with the check digit the
  // symbology shows (EAN, and Code 39 or 2 of 5 with CheckSum).
  std::string Text;
};

// Raises EReportError naming what the symbology cannot encode: no text, a
// character outside its set, the wrong number of digits, or a wrong EAN check
// digit.
TfrBarcodeSymbol frEncodeBarcode(TfrBarcodeType Type, const std::string& Text, bool CheckSum);
