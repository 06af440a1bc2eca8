// The importer of the standard controls, menus, actions and drag objects:
// their value types, the classes with their Russian names, and the members
// their published properties do not already give scripts.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TStdImport)
