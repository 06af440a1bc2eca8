/*
 * Compares a required version with the constants built into the engine and words the message for a
 * requirement that is too high.
 */
#include "project/engine_version.h"

#include <tuple>

bool CheckEngineVersion(std::int32_t Major, std::int32_t Minor, std::int32_t Revision) {
  // Tuples compare from left to right: 1.9.99 passes against 2.0.26 on the major number alone,
  // while 2.0.27 fails on the revision.
  return std::tie(Major, Minor, Revision) <= std::make_tuple(EngineVMajor, EngineVMinor, EngineVRevision);
}

std::string EngineUpdateMessage(std::int32_t Major, std::int32_t Minor, std::int32_t Revision) {
  return "Программа не может работать с этой версией машины Велко-Паксаль.\r\n\r\n"
         "Требуется обновление до версии: " +
         std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Revision) +
         "\r\nТекущая версия: " + std::to_string(EngineVMajor) + "." + std::to_string(EngineVMinor) + "." +
         std::to_string(EngineVRevision);
}
