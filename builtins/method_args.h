// How the routine handlers read their argument array: argument i sits in
// element i, the declared parameters are followed by the result type's name (or
// the class being built) and one spare element, and var and out parameters go
// back through their own elements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/classes/publish.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/variant_heap.h"

inline const Variant& Arg(const Variant& Params, int Index) { return Params.at(Index); }
// An argument's text, without a copy when it holds a text; Holder keeps one
// converted from another kind of value.
[[gnu::noinline]] inline std::string_view ConvertedText(const Variant& Value, std::string& Holder) {
  Holder = Value.toString();
  return Holder;
}
inline std::string_view TextOf(const Variant& Value, std::string& Holder) {
  if (Value.isString()) return Variant::Heap::TextOf(Value);
  return ConvertedText(Value, Holder);
}
inline std::string TextArg(const Variant& Params, int Index) { return Params.at(Index).toString(); }
// An Integer, the usual case, is read without the general conversion.
inline std::int32_t IntOf(const Variant& Value) {
  return Value.type() == varInteger ? static_cast<std::int32_t>(Value.rawInt()) : Value.toInt32();
}
inline std::int32_t IntArg(const Variant& Params, int Index) { return IntOf(Params.at(Index)); }
inline std::int64_t Int64Arg(const Variant& Params, int Index) { return Params.at(Index).toInt64(); }
inline double FloatArg(const Variant& Params, int Index) { return Params.at(Index).toDouble(); }
inline bool BoolArg(const Variant& Params, int Index) { return Params.at(Index).toBool(); }
// Unsigned 32-bit and 16-bit readings keep the low bits, as a cast would.
inline std::uint32_t CardinalArg(const Variant& Params, int Index) {
  return static_cast<std::uint32_t>(Params.at(Index).toInt64());
}
inline std::uint16_t WordArg(const Variant& Params, int Index) {
  return static_cast<std::uint16_t>(Params.at(Index).toInt64());
}

// The number of parameters the called declaration has: a twin may declare
// fewer than the routine whose handler it shares.
inline int DeclaredParamCount(const Variant& Params) { return Params.highBound() - 1; }

inline void SetArg(Variant& Params, int Index, Variant Value) { Params.put(Index, std::move(Value)); }

// An object argument of class T; nil allowed, a wrong class or a dead
// reference raises.
template <class T>
T* ObjectParam(const Variant& Params, int Index) {
  return static_cast<T*>(PropObjectFromVariant(Params.at(Index), T::StaticClass()));
}

inline Variant DateResult(double Value) { return Variant::ofDate(Value); }
