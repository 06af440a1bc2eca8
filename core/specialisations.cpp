/*
 * Keeps one process-wide switch, seeded from the environment on first use and then overwritable.
 */
#include "core/specialisations.h"

#include <cstdlib>
#include <cstring>

namespace {

// Only exactly "1" gives false; unset or "0" gives true.
bool& specialisationsOn() {
  static bool on = [] {
    const char* general = std::getenv("VELKO_GENERAL_EXECUTOR");
    return general == nullptr || std::strcmp(general, "1") != 0;
  }();
  return on;
}

}  // namespace

bool SpecialisationsOn() { return specialisationsOn(); }

void SetSpecialisationsOn(bool On) { specialisationsOn() = On; }
