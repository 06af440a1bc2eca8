// The project options of an application, and the expansion of environment
// references in the folder lists they hold.
#pragma once

#include <string>

// Path with environment-variable references expanded in all four notations
// (%NAME%, !NAME!, $NAME and ${NAME}).
std::string ExpandPathVariables(const std::string& Path);
