/*
 * Builds a module's path from the folder that Linux's /proc/self/exe link names for the running
 * program.
 */
#include "platform/gui/program_modules.h"

#include <filesystem>
#include <system_error>

std::string ModuleBesideProgram(const char* FileName) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(FileName) : program.parent_path() / FileName).string();
}
