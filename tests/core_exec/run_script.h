// Compiles and runs a module text with one host routine, "procedure
// Print(V: Variant)", and collects what a host would see.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/vputils.h"

struct TScriptRun {
  bool Compiled = false;
  // Compiler messages passed to OnError (errors and hints), one-line form.
  std::vector<std::string> Messages;
  std::vector<std::string> Printed;
  // "ClassName: Message" of an exception that left the program, else empty.
  std::string Exception;
};

TScriptRun RunScript(const std::string& Source, TZoLanguage Dialect = slPascal);
