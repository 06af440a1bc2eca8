// A compiler prepared the way a script host prepares it for the core routine
// table, with stand-ins for the types the class-library importers bring
// (TStrings, TFormatSet, TRect, TFontQuality), so the table's declarations
// compile without the GUI and class bindings.
#pragma once

#include "core/vpcompil.h"

void PrepareStandInHost(TVpCompiler& Compiler);
