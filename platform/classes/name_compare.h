// Comparing the names the object model looks up (properties, classes, components,
// enumeration values): ASCII letters ignore case, as the platform compares
// identifiers; every other byte compares exactly.
#pragma once

#include <string_view>

bool SameName(std::string_view a, std::string_view b) noexcept;
