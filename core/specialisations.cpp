#include "core/specialisations.h"

#include <cstdlib>
#include <cstring>

bool SpecialisationsOn() {
  static const bool on = [] {
    const char* general = std::getenv("VELKO_GENERAL_EXECUTOR");
    return general == nullptr || std::strcmp(general, "1") != 0;
  }();
  return on;
}
