// + - * / on two floats as the Variant operators compute them, for the
// operators themselves and for the executor's float arithmetic, which takes
// them without building a Variant for each operand.
#pragma once

#include <cmath>

#include "platform/rtl/variant.h"

[[noreturn]] void RaiseFloatInvalidOp();
[[noreturn]] void RaiseFloatZeroDivide();

// A float result that turned into NaN or infinity out of ordinary operands is
// the platform's invalid operation; so is 0 / 0, and any other division by
// zero is the division error.
inline double VarFloatArith(VarOp op, double a, double b) {
  double result;
  switch (op) {
    case VarOp::Add: result = a + b; break;
    case VarOp::Sub: result = a - b; break;
    case VarOp::Mul: result = a * b; break;
    default:
      if (b == 0) {
        if (a == 0 || std::isnan(a)) RaiseFloatInvalidOp();
        RaiseFloatZeroDivide();
      }
      result = a / b;
  }
  if (std::isfinite(result)) [[likely]]
    return result;
  if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) RaiseFloatInvalidOp();
  if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) RaiseFloatInvalidOp();
  return result;
}
