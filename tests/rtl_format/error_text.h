// The message an expected exception carries, for comparing error texts in tables.
#pragma once

#include <string>

#include "platform/rtl/sysutils_exceptions.h"

// The message of the E that call raises; "(no exception)" when it returns.
template <class E = EConvertError, class F>
std::string ErrorText(F&& call) {
  try {
    call();
  } catch (const E& e) {
    return e.Message;
  }
  return "(no exception)";
}
