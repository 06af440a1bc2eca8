// The importer of the data-aware controls: the classes, the navigator's button
// types, the grid's click event, and the read-only Field of every control
// bound to one field (and of a grid column); everything else is reached
// through their published properties.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TDCImport)
