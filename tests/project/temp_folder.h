// A fresh folder under the system's temporary folder, removed with the object.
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
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Writes Bytes to the file Name in the folder (sub-folders made as needed).
  void Write(const std::string& Name, const std::string& Bytes) const;

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::string& FileName);
