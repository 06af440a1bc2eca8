// The classes of the palette pages whose headers cannot share one source
// file with the others (their names clash), each page in button order.
#pragma once

#include <vector>

#include "platform/rtl/object.h"

std::vector<TClass> ZeosAccessPaletteClasses();
std::vector<TClass> SpreadsheetPaletteClasses();
