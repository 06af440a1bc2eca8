// The importer of the Firebird layer: its databases, transactions, statements
// with their parameters and columns, datasets, exceptions and the routine that
// shapes error texts.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TIBXImport)
