#include "core/vpi_mettyps.h"

std::vector<TMethodsDef*>& MethodsDefList() {
  // Built on first use, so tables may register from any unit's start-up.
  static std::vector<TMethodsDef*> list;
  return list;
}
