// Which component classes the palette offers, on which pages and in which
// order. The same list is what the studio accepts as designable.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/object.h"

using TRegisterPaletteProc = std::function<void(const std::string& Page, TClass AClass)>;

// Calls Proc(Page, Class) for every class of the palette, page by page.
void RegisterPaletteComponents(const TRegisterPaletteProc& Proc);
