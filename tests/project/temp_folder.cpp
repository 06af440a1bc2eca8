#include "temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>

TTempFolder::TTempFolder() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("velko-project-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TTempFolder::~TTempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TTempFolder::Write(const std::string& Name, const std::string& Bytes) const {
  std::filesystem::path file = path_ / Name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << Bytes;
}

std::string ReadFileBytes(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
