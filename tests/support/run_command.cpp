/*
 * Collects a shell command's output through popen and cuts text into lines.
 */
#include "tests/support/run_command.h"

#include <sys/wait.h>

#include <cstdio>

std::string RunCommand(const std::string& CommandLine, int* ExitCode) {
  std::string out;
  FILE* pipe = ::popen(CommandLine.c_str(), "r");
  if (!pipe) {
    if (ExitCode) *ExitCode = -1;
    return out;
  }
  char chunk[4096];
  // Reading to end of file before pclose keeps the command from blocking on a full pipe; appending
  // by count preserves zero bytes.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  const int status = ::pclose(pipe);
  if (ExitCode) {
    if (status == -1) *ExitCode = -1;
    else if (WIFEXITED(status)) *ExitCode = WEXITSTATUS(status);
    else *ExitCode = 128 + WTERMSIG(status);
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\n\nb\n" gives "a", "" and "b": start then equals the size, 5, and the loop ends.
  while (start < Text.size()) {
    std::size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    lines.push_back(Text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
