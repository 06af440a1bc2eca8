// The variables file "evars.cfg" of the program folder: lines name=value that
// LumoRun, LumoStudio and Kestal set in their own environment at start, so that
// scripts and child processes see them.
#pragma once

#include <string>

class TStrings;

// When FileName exists: loads its lines into Lines and sets, for each line, the
// environment variable named by the text before the first "=" (upper-cased,
// UTF-8 aware) to the text after it. Lines without "=" set nothing; an empty
// value removes the variable. False, with Lines left alone, when there is no file.
bool ApplyEnvVarsFile(const std::string& FileName, TStrings* Lines);
