#include "studio/shell/projoption.h"

#include "builtins/winapiwrapper.h"

std::string ExpandPathVariables(const std::string& Path) { return ExpandEnvironmentVariables(Path, emExpandDefaults); }
