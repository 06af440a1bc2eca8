// Conversions of one Variant to a native value or to another type code.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/variant_errors.h"
#include "platform/rtl/variant_heap.h"
#include "platform/rtl/bool_text.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/rounding.h"
#include "platform/rtl/variant_text.h"

// Empty counts as 0, but Null raises. The Raise functions do not return, so no case runs on into
// the next.
std::int64_t Variant::toInt64() const {
  switch (type_) {
    case varEmpty: return 0;
    case varNull: RaiseVarTypeCast(varNull, varInt64);
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varQWord:
    case varBoolean: return u_.i;
    case varSingle:
    case varDouble:
    case varDate: return RoundToInt64(u_.d);
    // Currency is held as a whole number of ten-thousandths: 12.5 is 125000 in u_.i, which
    // therefore cannot be returned as it stands.
    case varCurrency: return RoundCurrencyToInt64(u_.i);
    case varString:
    case varOleStr:
    case varUString: {
      std::int64_t v;
      if (!TryStrToInt64(rawString(), v)) RaiseVarCast();
      return v;
    }
    default: RaiseVarCast();
  }
}

// Keeps the low 32 bits without a range check: 4294967297 gives 1.
std::int32_t Variant::toInt32() const { return static_cast<std::int32_t>(toInt64()); }

std::uint64_t Variant::toQWord() const {
  switch (type_) {
    case varNull: RaiseVarTypeCast(varNull, varQWord);
    case varString:
    case varOleStr:
    case varUString: {
      std::uint64_t v;
      // Texts have their own reader here because toInt64 has no room for numbers above
      // 9223372036854775807.
      if (!ReadQWordText(rawString(), v)) RaiseVarCast();
      return v;
    }
    // A QWord also comes this way: toInt64 returns its 64 bits as signed, and the cast restores
    // them.
    default: return static_cast<std::uint64_t>(toInt64());
  }
}

double Variant::toDouble() const {
  switch (type_) {
    case varEmpty: return 0;
    case varNull: RaiseVarTypeCast(varNull, varDouble);
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varBoolean: return static_cast<double>(u_.i);
    // Read as unsigned, since values from 2^63 up would otherwise come out negative.
    case varQWord: return static_cast<double>(u_.u);
    case varSingle:
    case varDouble:
    case varDate: return u_.d;
    case varCurrency: return static_cast<double>(u_.i) / 10000.0;
    case varString:
    case varOleStr:
    case varUString: {
      double v;
      if (!ReadFloatText(rawString(), v)) RaiseVarCast();
      return v;
    }
    default: RaiseVarCast();
  }
}

// The result is in ten-thousandths, so the integer 3 gives 30000.
std::int64_t Variant::toCurrency() const {
  switch (type_) {
    case varNull: RaiseVarTypeCast(varNull, varCurrency);
    case varCurrency: return u_.i;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varBoolean: {
      std::int64_t scaled;
      // Integers are scaled without going through double, which is exact only up to 2^53.
      // 922337203685477 is the largest that fits; one more overflows and raises.
      if (__builtin_mul_overflow(u_.i, std::int64_t{10000}, &scaled)) RaiseVarCast();
      return scaled;
    }
    case varString:
    case varOleStr:
    case varUString: {
      std::int64_t scaled;
      if (!ReadCurrencyText(rawString(), scaled)) RaiseVarCast();
      return scaled;
    }
    default: {
      std::int64_t scaled;
      if (!TryRoundToInt64(toDouble() * 10000.0, scaled)) RaiseVarCast();
      return scaled;
    }
  }
}

bool Variant::toBool() const {
  switch (type_) {
    case varNull: RaiseVarTypeCast(varNull, varBoolean);
    case varSingle:
    case varDouble:
    // Compared unrounded, so 0.3 is true; going through toInt64 would round it to 0.
    case varDate: return u_.d != 0;
    case varString:
    case varOleStr:
    case varUString: {
      bool v;
      if (!TryStrToBool(rawString(), v)) RaiseVarCast();
      return v;
    }
    default: return toInt64() != 0;
  }
}

std::string Variant::toString() const {
  switch (type_) {
    case varEmpty: return {};
    case varNull: RaiseVarTypeCast(varNull, varString);
    case varBoolean: return u_.i ? "True" : "False";
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return std::to_string(u_.i);
    case varQWord: return std::to_string(u_.u);
    case varSingle: return SingleValueText(u_.d);
    case varDouble: return FloatToStr(u_.d);
    case varCurrency: return CurrToStr(u_.i);
    case varDate: return DateValueText(u_.d);
    case varString:
    case varOleStr:
    case varUString: return rawString();
    default: RaiseVarCast();
  }
}

Variant Variant::castTo(VarType target) const {
  // The order of these tests matters: a value already of the target type is returned as it is,
  // even Null, and a cast to Empty or Null succeeds from any source, so both must come before the
  // Null check.
  if (target == type_) return *this;
  if (target == varEmpty) return {};
  if (target == varNull) return null();
  // Raised here so that the message names the real target: Null to Byte would otherwise fail in
  // toInt64 and be reported as Int64.
  if (type_ == varNull) RaiseVarTypeCast(varNull, target);
  switch (target) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return ofInt(target, toInt64());
    case varQWord: return ofInt(varQWord, static_cast<std::int64_t>(toQWord()));
    case varSingle: {
      double d = toDouble();
      // A finite value beyond the range of float, such as 1e39, raises; infinity and NaN pass
      // through.
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) throw EInvalidOp(SInvalidOp);
      return ofSingle(static_cast<float>(d));
    }
    case varDouble: return Variant(toDouble());
    case varCurrency: return ofCurrency(toCurrency());
    case varDate: {
      if (!isString()) return ofDate(toDouble());
      double d;
      if (!TryStrToDateTime(rawString(), d)) RaiseVarCast();
      return ofDate(d);
    }
    case varBoolean: return Variant(toBool());
    case varString: return Variant(toString());
    case varOleStr: return ofOleStr(toString());
    case varUString: return Variant(varUString, new Heap::Text(toString()));
    // A Variant of type varError cast to varError has already returned at the top, so only other
    // sources reach this.
    case varVariant:
    case varError: RaiseVarBadType();
    default: RaiseVarTypeCast(type_, target);
  }
}

// Null becomes an empty text here, where toString raises.
std::string VarToStr(const Variant& v) { return v.isNull() ? std::string() : v.toString(); }

std::string VarTypeName(VarType t) {
  // Each flag is cleared before the recursive call, so the recursion ends. An array of Double by
  // reference reads "Ref to Array of Double".
  if (t & varByRef) return "Ref to " + VarTypeName(t & ~varByRef);
  if (t & varArray) return "Array of " + VarTypeName(t & ~varArray);
  switch (t) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varDispatch: return "Dispatch";
    case varError: return "Error";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varUnknown: return "Unknown";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "DWord";
    case varInt64: return "Int64";
    case varQWord: return "QWord";
    case varString: return "String";
    case varSet: return "Set";
    case varRecord:
    case varFields: return "Record";
    default: {
      // Room for the dollar sign, the hex digits and the closing zero; snprintf cuts anything
      // longer instead of writing past the end.
      char buf[8];
      std::snprintf(buf, sizeof buf, "$%04X", unsigned(t));
      return buf;
    }
  }
}
