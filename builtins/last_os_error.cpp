/*
 * Holds one error code for each thread, zero until one is kept, and words errno values through
 * strerror_r.
 */
#include "builtins/last_os_error.h"

#include <cstring>

namespace {
thread_local int lastOsError = 0;
}

void KeepOsError(int Code) { lastOsError = Code; }
int LastOsError() { return lastOsError; }

std::string OsErrorText(int Code) {
  char buffer[1024];
  const std::string text = ::strerror_r(Code, buffer, sizeof buffer);
  return text.starts_with("Unknown error") ? std::string() : text;
}
