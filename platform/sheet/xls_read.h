// Reading the binary Excel formats (Excel 2 to 8, .xls): sheet names and cell
// values through libfreexl, and the values it passes over from the
// workbook's own records: the results formula cells keep (numbers, dates,
// texts, Booleans and errors) and Boolean and error cells. Formats and the
// formulas themselves are not read.
#pragma once

#include <string>
#include <string_view>

class TsWorkbook;

// AData is the file's bytes; ASource names the file in error messages.
void ReadXls(TsWorkbook& ABook, std::string_view AData, const std::string& ASource);
