// Writing a workbook as an xlsx file (Office Open XML spreadsheet).
#pragma once

#include <string>

class TsWorkbook;

// The file's bytes. A workbook without sheets raises EFPSpreadsheet.
std::string WriteXlsx(const TsWorkbook& ABook);
