// Compiles and runs one script as LumoRun's main program, with the one routine
// the cases print through, and records what it printed.
#pragma once

#include <string>

#include "platform/rtl/vputils.h"
#include "tools/script_cases/case_outcome.h"

// Output: the compile errors in their one-line form, the lines printed by
// "procedure Print(V: Variant)", then "Exception ClassName: Message" when an
// exception escapes. Messages: every compiler message in one-line form.
TCaseOutcome RunScriptCase(const std::string& Source, TZoLanguage Dialect);

// Reads the native declarations of the case host's world once in this process
// (an import-only compile in each dialect), so that cases run in children of it
// build their routines from what was read instead of reading every text again.
void ReadCaseHostDeclarations();
