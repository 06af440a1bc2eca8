// A compiler prepared the way a script host prepares it for the core routine
// table: the general classes' importer (linked in) brings TStrings, TFormatSet
// and TRect, and a stand-in stands for the graphics importer's TFontQuality.
#pragma once

#include "core/vpcompil.h"

void PrepareStandInHost(TVpCompiler& Compiler);
