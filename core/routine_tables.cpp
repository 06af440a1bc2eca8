#include "core/routine_tables.h"

std::vector<TMethodsDef*>& MethodsDefList() {
  // Built on first use, so tables may register from any unit's start-up.
  static std::vector<TMethodsDef*> list;
  return list;
}
