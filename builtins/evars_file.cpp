/*
 * Checks that the named file is a regular one, loads it into the caller's list, then applies its
 * lines from top to bottom.
 */
#include "builtins/evars_file.h"

#include <filesystem>

#include "builtins/process_environment.h"
#include "platform/classes/string_list.h"
#include "platform/rtl/utf8.h"

bool ApplyEnvVarsFile(const std::string& FileName, TStrings* Lines) {
  std::error_code ec;
  // With the error_code overload a failed lookup gives false instead of throwing.
  if (!std::filesystem::is_regular_file(FileName, ec)) return false;
  Lines->LoadFromFile(FileName);
  for (int i = 0; i < Lines->Count(); ++i)
    SetEnvironmentVariable(UTF8UpperCase(Lines->Names(i)), Lines->ValueFromIndex(i));
  return true;
}
