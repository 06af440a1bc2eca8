// The importer of the dataset layer: its enumeration and set types, the
// classes of datasets, fields, definitions, parameters, connections and data
// sources, the resync constants, the dataset event bridges, and the members
// their published properties do not already give scripts.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TDataImport)
