/*
 * Takes the base folder from XDG_CONFIG_HOME, else from HOME, and ignores a failure to create it,
 * so the path comes back regardless.
 */
#include "project/user_settings.h"

#include <filesystem>

#include "platform/rtl/file_names.h"
#include "builtins/process_environment.h"

std::string UserSettingsFolder() {
  std::string config = GetEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.empty()) config = GetEnvironmentVariable("HOME") + "/.config";
  std::error_code ignored;
  std::filesystem::create_directories(config, ignored);
  return IncludeTrailingPathDelimiter(config) + "VelkoPascal/";
}
