// The integer constants of the general classes: message-box flags, dialog
// results, virtual keys (the Windows values) and the zip host systems.
#pragma once

#include <vector>

struct TIntegerConst {
  const char* Name;
  int Value;
};

// In registration order.
const std::vector<TIntegerConst>& ClassesConsts();
