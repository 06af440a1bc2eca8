// Reading the binary Excel formats (Excel 2 to 8, .xls) through libfreexl:
// sheet names and cell values; formats and formulas are not read.
#pragma once

#include <string>

class TsWorkbook;

void ReadXls(TsWorkbook& ABook, const std::string& AFileName);
