// The importer of the extra controls: spin and float-spin edits, the edits
// with a button for files, folders, dates and calculations, the calendar,
// arrow, colour button, file list and filter combo boxes, the button panel and
// the shell views. Scripts reach them through their published properties; the
// date edit's Date is added here.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TZoMiscImport)
