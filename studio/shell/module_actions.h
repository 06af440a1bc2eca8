// What the main bar's module commands generate: the source text of a new
// module, with or without a designed root, in either dialect.
#pragma once

#include <string>

class TComponent;

// The unit header, the interface section ("PASCAL" only), the class and
// variable of the designed root when there is one, the implementation section
// and the end; keywords in the keyword language, lines ending with CR LF.
std::string BuildModuleText(const std::string& ModuleName, TComponent* Root, const std::string& Dialect);
