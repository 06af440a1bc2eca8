// The core table's arithmetic and the shared random generator. Results that
// leave the domain raise the platform's float errors instead of travelling on
// as NaN or infinity.
#include <cmath>
#include <cstdint>

#include "builtins/method_args.h"
#include "builtins/vpi_methods.h"
#include "platform/rtl/random.h"
#include "platform/rtl/rounding.h"

namespace {

std::int64_t TruncToInt64(double X) {
  const double whole = std::trunc(X);
  if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) throw EInvalidOp(SInvalidOp);
  return static_cast<std::int64_t>(whole);
}

double Checked(double Result) {
  if (std::isnan(Result)) throw EInvalidOp(SInvalidOp);
  if (std::isinf(Result)) throw EOverflow(SOverflow);
  return Result;
}

// 32-bit arithmetic that wraps around as the processor's does.
std::int32_t Wrapped(std::int64_t Value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Value)); }

}  // namespace

// 64-bit, although declared Integer.
Variant TMethods::Call_Trunc(TObject*, Variant& Params) {
  return static_cast<long long>(TruncToInt64(FloatArg(Params, 0)));
}
Variant TMethods::Call_Int(TObject*, Variant& Params) { return std::trunc(FloatArg(Params, 0)); }
Variant TMethods::Call_Frac(TObject*, Variant& Params) {
  const double x = FloatArg(Params, 0);
  return x - std::trunc(x);
}
Variant TMethods::Call_Sqrt(TObject*, Variant& Params) { return Checked(std::sqrt(FloatArg(Params, 0))); }
// A float, although declared Integer: the fraction stays.
Variant TMethods::Call_Abs(TObject*, Variant& Params) { return std::fabs(FloatArg(Params, 0)); }
Variant TMethods::Call_Cos(TObject*, Variant& Params) { return std::cos(FloatArg(Params, 0)); }
Variant TMethods::Call_Sin(TObject*, Variant& Params) { return std::sin(FloatArg(Params, 0)); }
Variant TMethods::Call_ArcTan(TObject*, Variant& Params) { return std::atan(FloatArg(Params, 0)); }
Variant TMethods::Call_Tan(TObject*, Variant& Params) {
  const double x = FloatArg(Params, 0);
  return std::sin(x) / std::cos(x);
}
Variant TMethods::Call_Exp(TObject*, Variant& Params) { return Checked(std::exp(FloatArg(Params, 0))); }
Variant TMethods::Call_Ln(TObject*, Variant& Params) {
  const double x = FloatArg(Params, 0);
  if (x == 0) throw EZeroDivide(SZeroDivide);
  return Checked(std::log(x));
}
Variant TMethods::Call_Sqr(TObject*, Variant& Params) {
  const double x = FloatArg(Params, 0);
  return x * x;
}
Variant TMethods::Call_Round(TObject*, Variant& Params) {
  return static_cast<long long>(RoundToInt64(FloatArg(Params, 0)));
}
Variant TMethods::Call_Ceil(TObject*, Variant& Params) {
  return static_cast<long long>(TruncToInt64(std::ceil(FloatArg(Params, 0))));
}

// The unit is 10 to the power ADigit; the quotient rounds halves to even.
Variant TMethods::Call_RoundTo(TObject*, Variant& Params) {
  const double unit = std::pow(10.0, IntArg(Params, 1));
  return std::nearbyint(FloatArg(Params, 0) / unit) * unit;
}

Variant TMethods::Call_Random(TObject*, Variant&) { return Random(); }
Variant TMethods::Call_IRandom(TObject*, Variant& Params) { return Random(IntArg(Params, 0)); }
Variant TMethods::Call_Randomize(TObject*, Variant&) {
  Randomize();
  return Variant();
}

Variant TMethods::Call_Inc(TObject*, Variant& Params) {
  SetArg(Params, 0, Wrapped(std::int64_t(IntArg(Params, 0)) + IntArg(Params, 1)));
  return Variant();
}
Variant TMethods::Call_Dec(TObject*, Variant& Params) {
  SetArg(Params, 0, Wrapped(std::int64_t(IntArg(Params, 0)) - IntArg(Params, 1)));
  return Variant();
}
