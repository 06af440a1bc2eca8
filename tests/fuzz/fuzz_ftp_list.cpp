// Parses arbitrary listing lines with the built-in masks; no entry may carry a
// name that leaves the folder it was listed in.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/classes/string_list.h"
#include "platform/net/ftp_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFTPList list;
  list.Lines()->SetText(std::string(reinterpret_cast<const char*>(data), size));
  list.ParseLines();
  for (int i = 0; i < list.Count(); ++i) {
    const std::string& name = list.Items(i)->FileName;
    if (name == "." || name == ".." || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
      std::abort();
  }
  return 0;
}
