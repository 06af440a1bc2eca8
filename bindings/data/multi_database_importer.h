// The importer of the multi-database layer: its connection and dataset classes
// with the members scripts call, the update and where modes, and the bridge
// of the update-record event.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TZEOSImport)
