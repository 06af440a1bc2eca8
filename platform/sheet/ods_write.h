// Writing a workbook as an OpenDocument spreadsheet (ods).
#pragma once

#include <string>

class TsWorkbook;

// The file's bytes. A workbook without sheets raises EFPSpreadsheet.
std::string WriteOds(const TsWorkbook& ABook);
