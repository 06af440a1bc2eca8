// Helpers of the general-classes tests: a temporary folder, whole-file reads
// and writes, and the lines of a string list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class TStrings;

// A fresh folder under the system's temporary folder for one test, removed with
// everything in it when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// Whole-file helpers for checking what the classes wrote.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

std::vector<std::string> Lines(const TStrings& s);
