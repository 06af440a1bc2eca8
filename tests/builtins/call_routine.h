// Calls the core table's handlers the way the compiler does: the arguments in a
// Variant array, followed by the result type's name and a spare element, with
// var parameters read back from their elements.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/variant.h"

// Declarations of the core table in registration order.
std::vector<std::string> CoreDeclarations();

// Calls the routine declared under Name (English or Russian); Args receives the
// elements of var parameters after the call.
Variant CallRoutine(const std::string& Name, std::vector<Variant>& Args);
Variant CallRoutine(const std::string& Name, std::vector<Variant>&& Args = {});
