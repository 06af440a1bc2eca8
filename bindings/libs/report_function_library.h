// TvpFunctionLibrary: the report functions SUMPROP (a sum of money in words),
// INTPROPIS (an integer in words) and CEIL, registered with the report engine
// once per process so every report's expressions can call them.
#pragma once

#include "platform/report/report_functions.h"

class TvpFunctionLibrary : public TfrFunctionLibrary {
 public:
  TvpFunctionLibrary();
  void DoFunction(int FNo, const std::string& p1, const std::string& p2, const std::string& p3, Variant& val) override;
  void UpdateDescriptions() override;
};

// Registers TvpFunctionLibrary with the engine; later calls do nothing.
void RegisterVpFunctionLibrary();
