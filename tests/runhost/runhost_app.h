// The in-process tests' application and dialog record.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/dialogs.h"

// The text of every dialog asked so far, in order.
std::vector<std::string>& DialogTexts();
