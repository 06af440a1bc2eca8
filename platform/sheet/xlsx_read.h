// Reading an xlsx file (Office Open XML spreadsheet) into a workbook.
#pragma once

#include <string>
#include <string_view>

class TsWorkbook;

// Adds the file's sheets to the (empty) workbook; a broken or hostile file
// raises EFPSpreadsheet naming ASource.
void ReadXlsx(TsWorkbook& ABook, std::string_view AData, const std::string& ASource);
