// The importer of the standard dialogs: the file, font, colour, find, replace,
// folder, calendar and calculator dialogs with Execute, and the file dialogs'
// Files and HistoryList; everything else is reached through their published
// properties.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TDialogImport)
