/*
 * Looks a fixture up anew on each call, taking an empty VELKO_FIXTURES as unset and a failed check
 * as absent.
 */
#include "tests/support/fixtures.h"

#include <cstdlib>
#include <filesystem>

std::string FixtureFile(const std::string& Name) {
  const char* configured = std::getenv("VELKO_FIXTURES");
  const std::string folder = configured && *configured ? configured : VELKO_FIXTURES;
  const std::string path = folder + "/" + Name;
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored) ? path : std::string();
}
