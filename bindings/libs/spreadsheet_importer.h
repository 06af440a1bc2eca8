// The importer of spreadsheets: workbooks, worksheets and their cells, the
// workbook source that links a workbook to the spreadsheet controls, the
// worksheet grid with its range formatting and border operations, the colour
// palette and the cell combobox, with the library's enumeration and set
// types, colour constants and the routine GetColString.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TSpradSheetImport)
