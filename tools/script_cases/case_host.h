// Compiles and runs one script as LumoRun's main program, with the one routine
// the cases print through, and records what it printed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/core_shared.h"
#include "project/host_setup.h"
#include "tools/script_cases/case_outcome.h"

// Output: the compile errors in their one-line form, the lines printed by
// "procedure Print(V: Variant)", then "Exception ClassName: Message" when an
// exception escapes. Messages: every compiler message in one-line form.
// OnOutput, when given, also gets each text of Output as it is written (with
// its line feed), so a case that hangs has shown what it printed. A unit the
// script uses is read from UnitFolder, as the unit's name with ".pas" (cases
// share code so); without the folder, or the file, it is not found.
TCaseOutcome RunScriptCase(std::string Source, TZoLanguage Dialect,
                           std::function<void(const std::string& Text)> OnOutput = nullptr,
                           const std::filesystem::path& UnitFolder = {});

// Runs the imports of the case host's world for Dialect's cases once in this
// process (a no-op when they are ready), so that a case run in a child of it
// compiles only its program. The next case of that dialect run in this process
// itself takes the prepared compiler up.
void PrepareCaseHost(TZoLanguage Dialect);

// Routines the host gives the cases besides Print, for the runner's own tests
// (a routine whose quick way is wrong on purpose, say); none by default.
// Compilers prepared before are dropped, so the next case has them.
void SetCaseHostRoutines(std::vector<THostRoutine> Routines);
