// The importer of the ActiveX container: the class TActiveXContainer, whose
// published properties scripts reach through type information.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TActiveXImport)
