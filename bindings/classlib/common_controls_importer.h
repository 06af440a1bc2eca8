// The importer of the common controls: image lists, the tree view with its
// nodes and the list view with its items and columns, their value types and
// event bridges, and the members their published properties do not already
// give scripts.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TCommonImport)
