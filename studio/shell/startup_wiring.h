// Every hook, event and registry that joins LumoStudio's parts (the shell,
// the code editor, the designer, the inspector and the debug link) is
// assigned while the main window is made. Debug builds check that at start
// and name on the error output each one left empty, so a part that was
// never joined shows the first time the program runs.
#pragma once

#include <string>
#include <vector>

class TMainIDEDesForm;

// The names of the hooks, events and registries of Form left unassigned.
std::vector<std::string> UnassignedStartupHooks(TMainIDEDesForm& Form);

// In debug builds: one line on the error output per unassigned one,
// "LumoStudio start-up: NAME is not assigned". Release builds check nothing.
void ReportUnassignedStartupHooks(TMainIDEDesForm& Form);
