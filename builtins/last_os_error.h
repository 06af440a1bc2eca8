// The OS error code of the last failure of the routine library's system calls,
// which scripts read with GetLastOsError, and the system's texts for codes.
#pragma once

#include <string>

// Kept per thread, as the system keeps its own last error.
void KeepOsError(int Code);
int LastOsError();

// The system's message for the errno value Code; empty for an unknown code.
std::string OsErrorText(int Code);
