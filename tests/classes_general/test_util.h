// Helpers of the general-classes tests: the temporary folders and whole-file
// reads and writes of the shared support, and the lines of a string list.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

class TStrings;

std::vector<std::string> Lines(const TStrings& s);
