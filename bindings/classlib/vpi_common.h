// The importer of the common controls: image lists and the tree view with its
// nodes, their value types and event bridges, and the members their published
// properties do not already give scripts.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TCommonImport)
