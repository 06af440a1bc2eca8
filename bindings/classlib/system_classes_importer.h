// The importer of child processes with their pipe streams, the two timers and
// ini files. Scripts set a process's command line, options and folder and a
// timer's interval and OnTimer through their published properties; this
// importer adds what those do not cover.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TZoSystemImport)
