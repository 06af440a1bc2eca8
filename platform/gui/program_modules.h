// Modules that ship beside the programs and are opened when first needed.
#pragma once

#include <string>

#include "platform/rtl/shared_symbols.h"

// The path of the module file FileName in the running program's folder (the
// bare name when the program's path cannot be read).
VELKO_SHARED std::string ModuleBesideProgram(const char* FileName);
