// A fresh folder under the system's temporary folder for one test, removed with
// everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of Name inside the folder.
  std::string File(const std::string& Name) const { return (path_ / Name).string(); }
  // Writes Bytes to the file Name in the folder (sub-folders made as needed).
  void Write(const std::string& Name, const std::string& Bytes) const;

 private:
  std::filesystem::path path_;
};

// Whole-file reads and writes, for checking what the code under test wrote.
std::string ReadFileBytes(const std::string& FileName);
void WriteFileBytes(const std::string& FileName, const std::string& Bytes);
