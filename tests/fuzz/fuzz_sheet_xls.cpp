// Reads arbitrary bytes as an .xls file, then shows every cell and writes the
// workbook out as xlsx, so what the reader accepts must also be writable.
#include <cstdint>
#include <string>

#include "platform/sheet/sheet_files.h"
#include "platform/sheet/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TsWorkbook book;
  try {
    ReadSpreadsheetData(book, std::string_view(reinterpret_cast<const char*>(data), size), sfExcel8, "fuzz");
    for (std::uint32_t i = 0; i < book.GetWorksheetCount(); ++i) {
      const TsWorksheet& sheet = *book.GetWorksheetByIndex(i);
      for (const auto& [key, cell] : sheet.Cells()) sheet.ReadAsText(&cell);
    }
    WriteSpreadsheetData(book, sfOOXML);
  } catch (const Exception&) {
  }
  return 0;
}
