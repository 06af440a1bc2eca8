#include "platform/sheet/xls_read.h"

#include <freexl.h>

#include <cstdio>

#include "platform/rtl/date_time.h"
#include "platform/rtl/runtime_library.h"
#include "platform/sheet/number_format.h"
#include "platform/sheet/workbook.h"

namespace {

// libfreexl is opened at the first .xls file read: a program that reads none
// starts without it.
// clang-format off
#define FREEXL_FUNCTIONS(X)                                                                                          \
  X(freexl_open) X(freexl_close) X(freexl_get_info) X(freexl_get_worksheet_name) X(freexl_select_active_worksheet)   \
  X(freexl_worksheet_dimensions) X(freexl_get_cell_value)
// clang-format on
VELKO_RUNTIME_API(TFreeXlApi, FREEXL_FUNCTIONS)

const TFreeXlApi& freeXl() { return RuntimeApi<TFreeXlApi, EFPSpreadsheet>("libfreexl.so.1"); }

struct TFreeXlHandle {
  const void* Handle = nullptr;
  ~TFreeXlHandle() {
    if (Handle) freeXl().freexl_close(Handle);
  }
};

[[noreturn]] void fail(const std::string& AFileName, int ACode) {
  throw EFPSpreadsheet("Файл Excel \"" + AFileName + "\" не читается (код ошибки libfreexl " + std::to_string(ACode) +
                       ")");
}

// "HH:MM:SS" as a fraction of a day.
double timeOfDay(const char* AText) {
  int h = 0, m = 0;
  double s = 0;
  std::sscanf(AText, "%d:%d:%lf", &h, &m, &s);
  return (h * 3600 + m * 60 + s) / 86400.0;
}

}  // namespace

void ReadXls(TsWorkbook& ABook, const std::string& AFileName) {
  TFreeXlHandle xls;
  if (const int rc = freeXl().freexl_open(AFileName.c_str(), &xls.Handle); rc != FREEXL_OK) fail(AFileName, rc);
  unsigned int sheets = 0;
  if (const int rc = freeXl().freexl_get_info(xls.Handle, FREEXL_BIFF_SHEET_COUNT, &sheets); rc != FREEXL_OK)
    fail(AFileName, rc);
  for (unsigned short s = 0; s < sheets; ++s) {
    const char* name = nullptr;
    if (freeXl().freexl_get_worksheet_name(xls.Handle, s, &name) != FREEXL_OK || !name) name = "Sheet";
    TsWorksheet* sheet = ABook.AddWorksheet(TsWorkbook::ValidWorksheetName(name) ? name : "Sheet", true);
    if (const int rc = freeXl().freexl_select_active_worksheet(xls.Handle, s); rc != FREEXL_OK) fail(AFileName, rc);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (const int rc = freeXl().freexl_worksheet_dimensions(xls.Handle, &rows, &cols); rc != FREEXL_OK)
      fail(AFileName, rc);
    for (unsigned int r = 0; r < rows; ++r)
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        if (freeXl().freexl_get_cell_value(xls.Handle, r, c, &v) != FREEXL_OK) continue;
        double date;
        switch (v.type) {
          case FREEXL_CELL_INT: sheet->WriteNumber(r, c, v.value.int_value); break;
          case FREEXL_CELL_DOUBLE: sheet->WriteNumber(r, c, v.value.double_value); break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT: sheet->WriteUTF8Text(r, c, v.value.text_value); break;
          case FREEXL_CELL_DATE:
            if (ParseIsoDateTime(v.value.text_value, date)) sheet->WriteDateTime(r, c, date);
            break;
          case FREEXL_CELL_DATETIME: {
            std::string iso = v.value.text_value;
            if (iso.size() > 10) iso[10] = 'T';
            if (ParseIsoDateTime(iso, date)) sheet->WriteDateTime(r, c, date);
            break;
          }
          case FREEXL_CELL_TIME: sheet->WriteDateTime(r, c, timeOfDay(v.value.text_value)); break;
          default: break;
        }
      }
  }
}
