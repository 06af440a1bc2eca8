// Operators on Variants. Both operands are first brought to one common kind
// (integer, Int64, float, currency, date, string or Boolean), chosen from the pair
// of their types the way the platform chooses it; the operator then works in
// that kind.
#include <cmath>

#include "platform/rtl/bool_text.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/rounding.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/variant_errors.h"
#include "platform/rtl/variant_float.h"

// Computes binary operators, negation, complement and comparison for Variants, with the result
// type depending on the operand types and sometimes on the value. VarBinaryOp refuses unsupported
// types first, settles Empty and Null next, and only then picks the common kind and hands both
// operands to the worker for that group of operators. The workers rely on that order, because
// kindOf answers None for Empty and Null as well. VarCompare shares the same kind choice but
// handles sets, records and field lists beforehand, and VarEquals is built on it. VarNegate and
// VarNot have one operand, so they switch on its exact type instead. No state is kept between
// calls.
void RaiseFloatInvalidOp() { throw EInvalidOp(SInvalidOp); }
void RaiseFloatZeroDivide() { throw EZeroDivide(SZeroDivide); }

namespace {

enum class Kind { None, Int, Int64, Float, Currency, Date, String, Boolean };

Kind kindOf(VarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: return Kind::Int;
    // An unsigned 32-bit value can reach 4294967295, beyond Integer, so it is worked in 64 bits
    // from the start.
    case varLongWord:
    case varInt64:
    case varQWord: return Kind::Int64;
    case varSingle:
    case varDouble: return Kind::Float;
    case varCurrency: return Kind::Currency;
    case varDate: return Kind::Date;
    case varString:
    case varOleStr:
    case varUString: return Kind::String;
    case varBoolean: return Kind::Boolean;
    default: return Kind::None;
  }
}

// The order of the tests is the precedence: Date wins over Currency, Currency over Boolean, and
// Boolean over String and Float. String comes out only when both sides are texts, so "2" + 3 is
// worked as Float and gives 5. Neither argument may be None; the callers have dealt with such
// operands before.
Kind commonKind(Kind l, Kind r) {
  if (l == r) return l;
  if (l == Kind::Date || r == Kind::Date) return Kind::Date;
  if (l == Kind::Currency || r == Kind::Currency) return Kind::Currency;
  if (l == Kind::Boolean || r == Kind::Boolean) {
    Kind other = l == Kind::Boolean ? r : l;
    if (other == Kind::String) return Kind::Boolean;
    // Boolean with a 32-bit integer: the platform takes the right operand's kind.
    if (other == Kind::Int) return r;
    return other;
  }
  if (l == Kind::String || r == Kind::String || l == Kind::Float || r == Kind::Float) return Kind::Float;
  // Only an Int paired with an Int64 is left here.
  return Kind::Int64;
}

const char* opText(VarOp op) {
  switch (op) {
    case VarOp::Add: return "+";
    case VarOp::Sub: return "-";
    case VarOp::Mul: return "*";
    case VarOp::Divide: return "/";
    case VarOp::IntDiv: return "div";
    case VarOp::Mod: return "mod";
    case VarOp::And: return "and";
    case VarOp::Or: return "or";
    case VarOp::Xor: return "xor";
    case VarOp::Shl: return "shl";
    case VarOp::Shr: return "shr";
  }
  return "?";
}

bool emptyOrNull(const Variant& v) { return v.isEmpty() || v.isNull(); }

// Operands no operator takes: arrays, sets, records and the kinds without arithmetic.
void requireOperands(const Variant& l, const char* op, const Variant& r) {
  // Empty and Null also have kind None, so they are let through explicitly; the callers give them
  // their own results.
  if ((kindOf(l.type()) == Kind::None && !emptyOrNull(l)) || (kindOf(r.type()) == Kind::None && !emptyOrNull(r)))
    RaiseVarInvalidOp(l.type(), op, r.type());
}

// Integer results of the narrow kinds are Integer when they fit, else Int64.
Variant narrowed(std::int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int>(v));
  return Variant(static_cast<long long>(v));
}

// Keeps the Int64 type even for a small value, unlike narrowed, so an operation on Int64 operands
// does not change type with the size of its result.
Variant int64Result(std::int64_t v) { return Variant(static_cast<long long>(v)); }

// Subtracting as unsigned wraps instead of being undefined, so the lowest Int64 value comes back
// unchanged.
std::int64_t negated(std::int64_t v) { return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v)); }

// Tells the two failures apart: 5 / 0 raises EZeroDivide, while 0 / 0 and NaN / 0 raise
// EInvalidOp. It returns normally for a nonzero divisor.
void checkDivisor(double dividend, double divisor) {
  if (divisor != 0) return;
  if (dividend == 0 || std::isnan(dividend)) RaiseFloatInvalidOp();
  RaiseFloatZeroDivide();
}

double floatArith(VarOp op, double a, double b) { return VarFloatArith(op, a, b); }

// A date operand: a text is read as a date-time, anything else as its number.
double dateOperand(const Variant& v) { return v.castTo(varDate).rawDouble(); }

// Both operands and the result are whole numbers of ten-thousandths, so sums and differences need
// no rescaling. A result outside the Int64 range raises EOverflow rather than turning into a float
// as Int64 arithmetic does.
Variant currencyArith(VarOp op, std::int64_t a, std::int64_t b) {
  std::int64_t r;
  bool ok;
  switch (op) {
    case VarOp::Add: ok = !__builtin_add_overflow(a, b, &r); break;
    case VarOp::Sub: ok = !__builtin_sub_overflow(a, b, &r); break;
    // The product carries the scale twice, so one factor is divided out: 1.5 * 2 is 15000 * 20000
    // / 10000 = 30000, which is 3. The 128-bit intermediate holds any product of two Int64 values.
    case VarOp::Mul: ok = TryRoundedQuotient(static_cast<__int128>(a) * b, 10000, r); break;
    // Division cancels the scale, so the dividend is scaled up first: 1.5 / 2 is 15000 * 10000 /
    // 20000 = 7500, which is 0.75. The divisor check must come before the quotient is formed.
    default: checkDivisor(double(a), double(b)); ok = TryRoundedQuotient(static_cast<__int128>(a) * 10000, b, r);
  }
  if (!ok) throw EOverflow(SOverflow);
  return Variant::ofCurrency(r);
}

Variant arithmetic(VarOp op, Kind k, const Variant& l, const Variant& r) {
  switch (k) {
    case Kind::Int: {
      // 32-bit operands cannot overflow in 64 bits.
      std::int64_t a = l.toInt64(), b = r.toInt64();
      // 2147483647 + 1 comes out as the Int64 2147483648, while 2 + 3 stays an Integer.
      return narrowed(op == VarOp::Add ? a + b : op == VarOp::Sub ? a - b : a * b);
    }
    case Kind::Int64: {
      std::int64_t a = l.toInt64(), b = r.toInt64(), res;
      bool overflow = op == VarOp::Add   ? __builtin_add_overflow(a, b, &res)
                      : op == VarOp::Sub ? __builtin_sub_overflow(a, b, &res)
                                         : __builtin_mul_overflow(a, b, &res);
      if (!overflow) return int64Result(res);
      // On overflow the operation is repeated on the original operands as doubles; the wrapped res
      // is not used. The result is then a float and may lose its low digits.
      return Variant(floatArith(op, double(a), double(b)));
    }
    case Kind::Currency: return currencyArith(op, l.toCurrency(), r.toCurrency());
    case Kind::Date: {
      double res = floatArith(op, dateOperand(l), dateOperand(r));
      // A product, and the distance between two dates, are plain numbers.
      if (op == VarOp::Mul || (op == VarOp::Sub && l.type() == varDate && r.type() == varDate)) return Variant(res);
      return Variant::ofDate(res);
    }
    case Kind::String:
      // Two texts are joined, so "2" + "3" is "23"; for the other operators they are read as
      // numbers, so "2" * "3" is 6.
      if (op == VarOp::Add) return Variant(l.rawString() + r.rawString());
      [[fallthrough]];
    default: return Variant(floatArith(op, l.toDouble(), r.toDouble()));
  }
}

Variant divide(Kind k, const Variant& l, const Variant& r) {
  switch (k) {
    case Kind::Boolean: RaiseVarInvalidOp(l.type(), "/", r.type());
    case Kind::Currency: return currencyArith(VarOp::Divide, l.toCurrency(), r.toCurrency());
    case Kind::Date: return Variant(floatArith(VarOp::Divide, dateOperand(l), dateOperand(r)));
    default: return Variant(floatArith(VarOp::Divide, l.toDouble(), r.toDouble()));
  }
}

// Operands of every kind are converted to Int64 first, floats and texts included, so a divisor
// that becomes 0 in that conversion raises EDivByZero too.
Variant integerDivide(VarOp op, Kind k, const Variant& l, const Variant& r) {
  std::int64_t a = l.toInt64(), b = r.toInt64(), res;
  if (b == 0) throw EDivByZero(SDivByZero);
  if (b == -1) {
    // The one quotient that leaves the Int64 range is an overflow, not a trap.
    if (op == VarOp::IntDiv && a == INT64_MIN) throw EIntOverflow(SIntOverflow);
    // The remainder by -1 is written as 0 directly, because computing INT64_MIN % -1 is undefined
    // in C++ and can trap.
    res = op == VarOp::IntDiv ? -a : 0;
  } else {
    res = op == VarOp::IntDiv ? a / b : a % b;
  }
  return k == Kind::Int64 ? int64Result(res) : narrowed(res);
}

// The common kind decides between truth values and bits. As that kind can depend on operand order,
// 6 and True gives a Boolean, while True and 6 gives an integer.
Variant logical(VarOp op, Kind k, const Variant& l, const Variant& r) {
  if (k == Kind::Boolean) {
    bool a = l.toBool(), b = r.toBool();
    return Variant(op == VarOp::And ? a && b : op == VarOp::Or ? a || b : a != b);
  }
  std::int64_t a = l.toInt64(), b = r.toInt64();
  std::int64_t res = op == VarOp::And ? a & b : op == VarOp::Or ? a | b : a ^ b;
  return k == Kind::Int64 ? int64Result(res) : narrowed(res);
}

// Integers and Booleans shift in 32 bits, everything else in 64; the count is taken
// modulo the width.
Variant shift(VarOp op, Kind k, const Variant& l, const Variant& r) {
  std::int64_t a = l.toInt64(), n = r.toInt64();
  if (k == Kind::Int || k == Kind::Boolean) {
    std::uint32_t x = static_cast<std::uint32_t>(a);
    unsigned count = static_cast<unsigned>(n) & 31;
    // Shifting the unsigned value fills with zeros from the left, so -1 shr 1 is 2147483647. A
    // count of 33 shifts by 1.
    return Variant(static_cast<std::int32_t>(op == VarOp::Shl ? x << count : x >> count));
  }
  std::uint64_t x = static_cast<std::uint64_t>(a);
  unsigned count = static_cast<unsigned>(n) & 63;
  auto res = static_cast<std::int64_t>(op == VarOp::Shl ? x << count : x >> count);
  return k == Kind::Int64 ? int64Result(res) : narrowed(res);
}

// NaN fails all three tests, which is how NotEqual arises for floats and dates.
template <class T>
VarCompareResult order(T a, T b) {
  if (a < b) return VarCompareResult::Less;
  if (b < a) return VarCompareResult::Greater;
  if (a == b) return VarCompareResult::Equal;
  return VarCompareResult::NotEqual;  // NaN
}

// Empty sorts before everything, Null right after it.
int rankOf(const Variant& v) { return v.isEmpty() ? 0 : v.isNull() ? 1 : 2; }

}  // namespace

Variant VarBinaryOp(VarOp op, const Variant& l, const Variant& r) {
  requireOperands(l, opText(op), r);
  // Empty is tested before Null, so Empty + Null is Empty. For the three division operators an
  // Empty on either side raises, even when the other side is Null.
  if (l.isEmpty() || r.isEmpty()) {
    if (op == VarOp::Divide || op == VarOp::IntDiv || op == VarOp::Mod) throw EDivByZero(SDivByZero);
    return Variant();
  }
  if (l.isNull() || r.isNull()) return Variant::null();
  Kind k = commonKind(kindOf(l.type()), kindOf(r.type()));
  switch (op) {
    case VarOp::Add:
    case VarOp::Sub:
    case VarOp::Mul: return arithmetic(op, k, l, r);
    case VarOp::Divide: return divide(k, l, r);
    case VarOp::IntDiv:
    case VarOp::Mod: return integerDivide(op, k, l, r);
    case VarOp::And:
    case VarOp::Or:
    case VarOp::Xor: return logical(op, k, l, r);
    case VarOp::Shl:
    case VarOp::Shr: return shift(op, k, l, r);
  }
  return Variant();
}

Variant VarNegate(const Variant& v) {
  switch (v.type()) {
    case varEmpty: return Variant::ofInt(varSmallint, 0);
    case varNull: return v;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varInt64: return Variant::ofInt(v.type(), negated(v.rawInt()));
    // The unsigned types cannot hold the negative result, so they move to a signed one: a Byte 255
    // becomes the Smallint -255.
    case varByte: return Variant::ofInt(varSmallint, -v.rawInt());
    case varWord:
    case varLongWord: return narrowed(-v.rawInt());
    case varQWord: return int64Result(negated(v.rawInt()));
    case varSingle: return Variant::ofSingle(static_cast<float>(-v.rawDouble()));
    case varDouble: return Variant(-v.rawDouble());
    // The raw value is the scaled integer, so changing its sign is exact.
    case varCurrency: return Variant::ofCurrency(negated(v.rawInt()));
    case varDate: return Variant::ofDate(-v.rawDouble());
    // The platform negates True to -1, as if True were 1.
    case varBoolean: return Variant::ofInt(varSmallint, v.rawInt() ? -1 : 0);
    case varString:
    case varOleStr:
    case varUString: return Variant(-v.toDouble());
    default: RaiseVarInvalidOp("-", v.type());
  }
}

Variant VarNot(const Variant& v) {
  switch (v.type()) {
    case varEmpty: return Variant::ofInt(varShortInt, -1);
    case varNull: return v;
    case varBoolean: return Variant(!v.toBool());
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varQWord: return Variant::ofInt(v.type(), ~v.rawInt());
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate: return narrowed(~v.toInt64());
    case varString:
    case varOleStr:
    case varUString: {
      // An integer text is complemented, a Boolean or float text negated.
      std::int64_t i;
      // The integer reading must be tried first: "5" gives -6, and a text that could also pass as
      // a Boolean is still complemented.
      if (TryStrToInt64(v.rawString(), i)) return narrowed(~i);
      bool b;
      if (TryStrToBool(v.rawString(), b)) return Variant(!b);
      RaiseVarInvalidOp("not", v.type());
    }
    default: RaiseVarInvalidOp("not", v.type());
  }
}

VarCompareResult VarCompare(const Variant& l, const Variant& r) {
  // Sets and records only know whether they are equal.
  if (l.isSet() && r.isSet()) return l.rawSet() == r.rawSet() ? VarCompareResult::Equal : VarCompareResult::NotEqual;
  if (l.isRecord() && r.isRecord())
    return l.rawRecord() == r.rawRecord() ? VarCompareResult::Equal : VarCompareResult::NotEqual;
  if (l.isFields() && r.isFields()) {
    const std::span<const Variant> a = l.fields(), b = r.fields();
    bool same = l.fieldsType() == r.fieldsType() && a.size() == b.size();
    // Fields are compared recursively and the loop stops at the first difference. A NaN field
    // makes the whole unequal, even against itself.
    for (std::size_t i = 0; same && i < a.size(); ++i) same = VarEquals(a[i], b[i]);
    return same ? VarCompareResult::Equal : VarCompareResult::NotEqual;
  }
  requireOperands(l, "=", r);
  int lr = rankOf(l), rr = rankOf(r);
  // If either side is Empty or Null, the ranks alone decide: two Nulls are equal, and Null is less
  // than any value. Past this line both kinds are real ones.
  if (lr != 2 || rr != 2) return order(lr, rr);
  Kind lk = kindOf(l.type()), rk = kindOf(r.type());
  Kind k = commonKind(lk, rk);
  // A Boolean meets a string as its text "True" or "False".
  if ((lk == Kind::String && rk == Kind::Boolean) || (lk == Kind::Boolean && rk == Kind::String)) k = Kind::String;
  switch (k) {
    case Kind::Int:
    case Kind::Int64: return order(l.toInt64(), r.toInt64());
    case Kind::Currency: return order(l.toCurrency(), r.toCurrency());
    case Kind::Date: return order(dateOperand(l), dateOperand(r));
    case Kind::Boolean: return order(int(l.toBool()), int(r.toBool()));
    case Kind::String: {
      // These own the converted text, so that the references below stay valid until the
      // comparison.
      std::string lt, rt;
      const std::string& a = l.isString() ? l.rawString() : (lt = l.toString());
      const std::string& b = r.isString() ? r.rawString() : (rt = r.toString());
      return order(a.compare(b), 0);  // byte order
    }
    default: return order(l.toDouble(), r.toDouble());
  }
}

bool VarEquals(const Variant& l, const Variant& r) { return VarCompare(l, r) == VarCompareResult::Equal; }
