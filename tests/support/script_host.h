// A compiler wired as a small host for the tests: module texts by name (the
// program under "!"), one routine "procedure Print(V: Variant)", the
// Exception class, and everything the host sees recorded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/compiler.h"

class TScriptHost {
 public:
  explicit TScriptHost(std::string Program = "", TZoLanguage Dialect = slPascal);
  // Compiles, and runs when that succeeded; an exception that leaves the
  // program is kept as "ClassName: Message". Answers whether it compiled.
  bool CompileAndRun();

  TVpCompiler Compiler{nullptr};
  std::map<std::string, std::string> Texts;
  std::vector<std::string> Asked;     // names OnGetUnitSource was asked for
  std::vector<std::string> Messages;  // passed to OnError, one-line form
  std::vector<std::string> Printed;
  std::string Exception;
};
