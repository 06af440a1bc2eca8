// The user's settings folder that LumoRun and LumoStudio share:
// $XDG_CONFIG_HOME/VelkoPascal/, by default ~/.config/VelkoPascal/.
#pragma once

#include <string>

// The folder with a trailing "/". The configuration folder around it is made
// when missing, as programs expect to find it; the settings folder itself is
// left to whoever first writes into it.
std::string UserSettingsFolder();
