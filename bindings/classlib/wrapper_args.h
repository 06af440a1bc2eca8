// What every native wrapper does with its argument array and its results:
// objects are resolved through the live-object registry (a freed or made-up
// reference raises), records travel as byte values, pointers may stand for a
// script entity.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/classes/publish.h"
#include "platform/rtl/object.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"

class TVpType;

// Raises for an instance As refuses: nil, or an object not of class Wanted.
[[noreturn, gnu::cold]] void RaiseWrongInstance(const TObject* Instance, TClass Wanted);

// The object a wrapper works on, of class T; nil or an object of another class
// raises instead of being used. Every native method call passes here, so the
// class chain is walked in place and the errors are raised out of line.
template <class T>
T* As(TObject* Instance) {
  const TClass wanted = T::StaticClass();
  if (Instance) [[likely]]
    for (TClass c = Instance->ClassType(); c; c = c->parent)
      if (c == wanted) return static_cast<T*>(Instance);
  RaiseWrongInstance(Instance, wanted);
}

// An object argument of class T (nil allowed).
template <class T>
T* ObjectArg(const Variant& Value) {
  return static_cast<T*>(PropObjectFromVariant(Value, T::StaticClass()));
}

inline Variant ObjectResult(const TObject* Obj) { return Variant(static_cast<long long>(LiveObjects::RefOf(Obj))); }

// The descriptor a constructor call builds, from its element of the argument array.
TVpType* ConstructedType(const Variant& Value);
// The published information of the native class that descriptor names, which
// must have the virtual constructor Kind ("component", "collection item") names.
const TPublishedInfo& ConstructedClassInfo(const Variant& Value, bool HasConstructor(const TPublishedInfo&),
                                           const char* Kind);

// A Pointer argument: the current value of the script entity it designates, or
// the plain address it holds.
std::int64_t PointerArg(const Variant& Value);
// The same as a value of any kind: the designated entity's current value, or
// the argument itself.
Variant PointerValue(const Variant& Value);

// Sets: a native set holds the first 32 members of the script's set; a set
// result travels as a value of its own, so two results never share a bitmap.
template <class S>
struct TIsSetOf : std::false_type {};
template <class E>
struct TIsSetOf<TSetOf<E>> : std::true_type {};
template <class S>
S SetOfArg(const Variant& Value) {
  const SetBits bits = Value.toSet();
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(bits.bytes[i]) << (8 * i);
  return S::FromOrdinal(v);
}
template <class E>
Variant SetOfResult(TSetOf<E> Value) {
  SetBits bits;
  for (unsigned n = 0; n < 32; ++n)
    if ((Value.Bits >> n) & 1u) bits.include(n);
  return Variant(bits);
}

// Records: a record value of the right size, copied out; and a record given back.
template <class R>
R RecordArg(const Variant& Value) {
  if (!Value.isRecord() || Value.rawRecord().size() < sizeof(R))
    throw EInvalidCast("Invalid type cast: a record of " + std::to_string(sizeof(R)) + " bytes is expected");
  R r;
  std::memcpy(&r, Value.rawRecord().data(), sizeof(R));
  return r;
}
template <class R>
Variant RecordResult(const R& Record) {
  return Variant::ofRecord(&Record, sizeof(R));
}
