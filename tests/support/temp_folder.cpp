/*
 * Creates a uniquely named folder, fills it on request and deletes it on destruction, with plain
 * binary file helpers beside it.
 */
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

TTempFolder::TTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velko-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
  path_ = pattern;
}

TTempFolder::~TTempFolder() {
  // With an error code remove_all reports failure without throwing, which in a destructor would
  // end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TTempFolder::Write(const std::string& Name, const std::string& Bytes) const {
  const std::filesystem::path file = path_ / Name;
  std::filesystem::create_directories(file.parent_path());
  WriteFileBytes(file.string(), Bytes);
}

std::string ReadFileBytes(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& FileName, const std::string& Bytes) {
  std::ofstream(FileName, std::ios::binary) << Bytes;
}
