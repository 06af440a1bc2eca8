// The importer of the table engines: the TxDbf dataset with its field and index
// definitions and the engine's global settings, and the buffered, fixed-format
// and memory datasets, with the two DBF language-id constants and the routines
// DBFGlobals and dbfLangIDToCodePage.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TDataAccImport)
