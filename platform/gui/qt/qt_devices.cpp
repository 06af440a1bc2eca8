/*
 * Builds the module's path once; the static string keeps the returned pointer valid.
 */
#include "platform/gui/qt/qt_devices.h"

#include <string>

#include "platform/gui/program_modules.h"

const char* QtDevicesModulePath() {
  static const std::string path = ModuleBesideProgram("libvelko_qt_devices.so");
  return path.c_str();
}
