// The routines LumoRun adds for its scripts on top of the shared routine
// tables: amounts in words, the engine version and its check, and the value
// output to the development environment.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "project/host_setup.h"

// Sends a value's text to the development environment; empty when the program
// runs without the debug link, and then DebugValue does nothing.
using TDebugValueSink = std::function<void(const std::string& Text)>;

std::vector<THostRoutine> LumoHostRoutines(TDebugValueSink DebugValue);
