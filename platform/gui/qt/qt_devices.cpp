#include "platform/gui/qt/qt_devices.h"

#include <filesystem>
#include <string>
#include <system_error>

const char* QtDevicesModulePath() {
  static const std::string path = [] {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path("libvelko_qt_devices.so") : program.parent_path() / "libvelko_qt_devices.so")
        .string();
  }();
  return path.c_str();
}
