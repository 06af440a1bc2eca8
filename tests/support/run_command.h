// Running another program from a test: independent readers of the files our
// code writes, archivers, dump tools.
#pragma once

#include <string>
#include <vector>

// Runs CommandLine through /bin/sh and answers what it wrote to its standard
// output. ExitCode, when given, receives its exit status: the code it exited
// with, 128 + the signal that ended it, or -1 when it could not be run.
std::string RunCommand(const std::string& CommandLine, int* ExitCode = nullptr);

// Text cut at line feeds; a last line without one counts, a last line feed
// starts no empty line.
std::vector<std::string> SplitLines(const std::string& Text);
