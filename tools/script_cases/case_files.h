// Where the script cases are: a case is NAME.pas (dialect "PASCAL") or NAME.vp
// ("VPASCAL") with its expected NAME.out and, optionally, NAME.msg beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/core_shared.h"

struct TScriptCase {
  std::filesystem::path Source;
  TZoLanguage Dialect = slPascal;
};

// The cases of a folder (sorted by file name), or the one case a file names.
// Raises std::runtime_error for a path that is neither.
std::vector<TScriptCase> FindScriptCases(const std::filesystem::path& Path);

// The whole file, or nothing when it does not exist; a file that exists but
// cannot be read raises std::runtime_error.
std::optional<std::string> ReadCaseFile(const std::filesystem::path& Path);
