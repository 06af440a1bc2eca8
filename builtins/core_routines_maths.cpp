// The core table's arithmetic and the shared random generator. Results that
// leave the domain raise the platform's float errors instead of travelling on
// as NaN or infinity.
#include <cmath>
#include <cstdint>

#include "builtins/method_args.h"
#include "builtins/core_routines.h"
#include "platform/rtl/random.h"
#include "platform/rtl/rounding.h"

namespace {

// Computes the script's numeric functions. For the one-argument float functions two entries lead
// to one helper: the Call_ form takes its value from the Params array, the Direct_ form from a
// span of Variant pointers, and both pass a double to the same ...Of function, so a change to the
// calculation belongs there. Conversions to Int64 are range-checked, and the helpers that use
// Checked raise an error for NaN or infinity. Inc and Dec differ in that they write their result
// back into their first parameter.
std::int64_t TruncToInt64(double X) {
  const double whole = std::trunc(X);
  // Written as a negated range so that NaN, which fails every comparison, is refused too. The
  // lower bound is itself a valid Int64 but the upper one, 2^63, is not, hence the strict test.
  // Casting a value outside the range would be undefined behaviour.
  if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) throw EInvalidOp(SInvalidOp);
  return static_cast<std::int64_t>(whole);
}

// The square root of -1 is NaN and raises EInvalidOp; exp(1000) is infinite and raises EOverflow.
// An infinite argument that yields an infinite result is reported as an overflow as well.
double Checked(double Result) {
  if (std::isnan(Result)) throw EInvalidOp(SInvalidOp);
  if (std::isinf(Result)) throw EOverflow(SOverflow);
  return Result;
}

// 32-bit arithmetic that wraps around as the processor's does.
std::int32_t Wrapped(std::int64_t Value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Value)); }

}  // namespace

// 64-bit, although declared Integer.
// The one-argument functions of a float: the array handlers and the direct
// ways in give the same value for the value the parameter holds.
namespace {

Variant truncOf(double x) { return static_cast<long long>(TruncToInt64(x)); }
// The result stays a float, so unlike truncOf it has no Int64 limit and raises nothing for large
// values.
Variant intOf(double x) { return std::trunc(x); }
// The fraction keeps the sign of x: -2.75 gives -0.75.
Variant fracOf(double x) { return x - std::trunc(x); }
Variant sqrtOf(double x) { return Checked(std::sqrt(x)); }
Variant absOf(double x) {
  return std::fabs(x);  // a float, although declared Integer: the fraction stays
}
Variant cosOf(double x) { return std::cos(x); }
Variant sinOf(double x) { return std::sin(x); }
Variant arcTanOf(double x) { return std::atan(x); }
Variant tanOf(double x) { return std::sin(x) / std::cos(x); }
// A large negative x underflows towards 0, which passes the check.
Variant expOf(double x) { return Checked(std::exp(x)); }
Variant lnOf(double x) {
  // Tested first because log(0) is minus infinity, which Checked would report as an overflow. A
  // negative x gives NaN and ends as EInvalidOp.
  if (x == 0) throw EZeroDivide(SZeroDivide);
  return Checked(std::log(x));
}
Variant sqrOf(double x) { return x * x; }
Variant roundOf(double x) { return static_cast<long long>(RoundToInt64(x)); }
Variant ceilOf(double x) { return static_cast<long long>(TruncToInt64(std::ceil(x))); }

}  // namespace

Variant TMethods::Call_Trunc(TObject*, Variant& Params) { return truncOf(FloatArg(Params, 0)); }
// Args must hold at least one valid pointer, as its size is not tested here. The value is computed
// before Result is assigned, so an error raised on the way leaves Result as it was; the other
// direct forms below work alike.
void TMethods::Direct_Trunc(std::span<const Variant* const> Args, Variant& Result) {
  Result = truncOf(Args[0]->toDouble());
}
Variant TMethods::Call_Int(TObject*, Variant& Params) { return intOf(FloatArg(Params, 0)); }
void TMethods::Direct_Int(std::span<const Variant* const> Args, Variant& Result) {
  Result = intOf(Args[0]->toDouble());
}
Variant TMethods::Call_Frac(TObject*, Variant& Params) { return fracOf(FloatArg(Params, 0)); }
void TMethods::Direct_Frac(std::span<const Variant* const> Args, Variant& Result) {
  Result = fracOf(Args[0]->toDouble());
}
Variant TMethods::Call_Sqrt(TObject*, Variant& Params) { return sqrtOf(FloatArg(Params, 0)); }
void TMethods::Direct_Sqrt(std::span<const Variant* const> Args, Variant& Result) {
  Result = sqrtOf(Args[0]->toDouble());
}
Variant TMethods::Call_Abs(TObject*, Variant& Params) { return absOf(FloatArg(Params, 0)); }
void TMethods::Direct_Abs(std::span<const Variant* const> Args, Variant& Result) {
  Result = absOf(Args[0]->toDouble());
}
Variant TMethods::Call_Cos(TObject*, Variant& Params) { return cosOf(FloatArg(Params, 0)); }
void TMethods::Direct_Cos(std::span<const Variant* const> Args, Variant& Result) {
  Result = cosOf(Args[0]->toDouble());
}
Variant TMethods::Call_Sin(TObject*, Variant& Params) { return sinOf(FloatArg(Params, 0)); }
void TMethods::Direct_Sin(std::span<const Variant* const> Args, Variant& Result) {
  Result = sinOf(Args[0]->toDouble());
}
Variant TMethods::Call_ArcTan(TObject*, Variant& Params) { return arcTanOf(FloatArg(Params, 0)); }
void TMethods::Direct_ArcTan(std::span<const Variant* const> Args, Variant& Result) {
  Result = arcTanOf(Args[0]->toDouble());
}
Variant TMethods::Call_Tan(TObject*, Variant& Params) { return tanOf(FloatArg(Params, 0)); }
void TMethods::Direct_Tan(std::span<const Variant* const> Args, Variant& Result) {
  Result = tanOf(Args[0]->toDouble());
}
Variant TMethods::Call_Exp(TObject*, Variant& Params) { return expOf(FloatArg(Params, 0)); }
void TMethods::Direct_Exp(std::span<const Variant* const> Args, Variant& Result) {
  Result = expOf(Args[0]->toDouble());
}
Variant TMethods::Call_Ln(TObject*, Variant& Params) { return lnOf(FloatArg(Params, 0)); }
void TMethods::Direct_Ln(std::span<const Variant* const> Args, Variant& Result) { Result = lnOf(Args[0]->toDouble()); }
Variant TMethods::Call_Sqr(TObject*, Variant& Params) { return sqrOf(FloatArg(Params, 0)); }
void TMethods::Direct_Sqr(std::span<const Variant* const> Args, Variant& Result) {
  Result = sqrOf(Args[0]->toDouble());
}
Variant TMethods::Call_Round(TObject*, Variant& Params) { return roundOf(FloatArg(Params, 0)); }
void TMethods::Direct_Round(std::span<const Variant* const> Args, Variant& Result) {
  Result = roundOf(Args[0]->toDouble());
}
Variant TMethods::Call_Ceil(TObject*, Variant& Params) { return ceilOf(FloatArg(Params, 0)); }
void TMethods::Direct_Ceil(std::span<const Variant* const> Args, Variant& Result) {
  Result = ceilOf(Args[0]->toDouble());
}

// The unit is 10 to the power ADigit; the quotient rounds halves to even.
Variant TMethods::Call_RoundTo(TObject*, Variant& Params) {
  // A positive digit rounds to the left of the decimal point: with 2 the unit is 100, so 1250
  // becomes 12.5, then 12, then 1200, while 1350 becomes 1400. With -2 the unit is 0.01. The
  // rounding follows the current floating-point mode, which is halves to even by default.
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
  // Added in 64 bits because signed 32-bit overflow is undefined in C++. 2147483647 plus 1 is
  // 2147483648 there, and Wrapped turns it into -2147483648.
  SetArg(Params, 0, Wrapped(std::int64_t(IntArg(Params, 0)) + IntArg(Params, 1)));
  return Variant();
}
Variant TMethods::Call_Dec(TObject*, Variant& Params) {
  // Wraps the other way: -2147483648 minus 1 becomes 2147483647.
  SetArg(Params, 0, Wrapped(std::int64_t(IntArg(Params, 0)) - IntArg(Params, 1)));
  return Variant();
}
