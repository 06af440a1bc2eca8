/*
 * Checks that python3 can be executed, runs a script through the shell and splits its output into
 * lines. The two dbfread functions differ only in the script they name.
 */
#include "tests/support/dbf_reader.h"

#include <unistd.h>

#include "tests/support/run_command.h"

std::vector<std::string> RunPythonReader(const std::string& Script, const std::vector<std::string>& Arguments,
                                         std::string& Error) {
  if (::access("/usr/bin/python3", X_OK) != 0) {
    Error = "reader missing: /usr/bin/python3";
    return {};
  }
  // Single quotes keep blanks in paths together; the script name and arguments must not contain a
  // single quote themselves.
  std::string command = "/usr/bin/python3 '" + Script + "'";
  for (const std::string& a : Arguments) command += " '" + a + "'";
  int exitCode = 0;
  // Standard error is merged in, so a Python traceback ends up in Error.
  const std::string out = RunCommand(command + " 2>&1", &exitCode);
  if (exitCode != 0) {
    Error = out.empty() ? "reader failed" : out;
    return {};
  }
  return SplitLines(out);
}

// The prefix must stay the same as the message set in RunPythonReader.
bool ReaderMissing(const std::string& Error) { return Error.starts_with("reader missing"); }

std::vector<std::string> ReadWithDbfread(const std::string& FileName, const std::string& Encoding,
                                         std::string& Error) {
  return RunPythonReader(VELKO_SUPPORT_DATA "/dbfread_records.py", {FileName, Encoding}, Error);
}

std::vector<std::string> ReadLevel7WithDbfread(const std::string& FileName, const std::string& Encoding,
                                               std::string& Error) {
  return RunPythonReader(VELKO_SUPPORT_DATA "/dbfread_level7.py", {FileName, Encoding}, Error);
}
