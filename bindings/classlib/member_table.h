// Registration of one member under its English and Russian names: every text
// or name given is bound to the same wrapper.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "bindings/classlib/wrapper_args.h"
#include "core/routines.h"
#include "core/type_descriptors.h"
#include "platform/rtl/utf8.h"

// A property name and its type name.
using TPropName = std::pair<const char*, const char*>;

void AddMethods(TVpType* AType, std::initializer_list<const char*> Decls, const TCallNativeMethod& CallProc);
void AddProperties(TVpType* AType, std::initializer_list<TPropName> Names, const TPropGetter& Getter,
                   const TPropSetter& Setter = nullptr, const TTypedRead& Typed = {});
void AddIndexedProperties(TVpType* AType, std::initializer_list<TPropName> Names, const char* IndexTypes,
                          const TIndexedPropAccessor& Getter, const TIndexedPropAccessor& Setter = nullptr);

// A member whose handler takes nil for the object parameters named (each
// spelling the declarations use): nil there means something (the top level,
// no object, the default), so the call hands it over instead of refusing it.
template <class F>
TNativeTakingNil TakingNil(std::initializer_list<const char*> Names, F Handler) {
  return {TCallNativeMethod(std::move(Handler)), std::vector<std::string>(Names.begin(), Names.end())};
}

// A procedure without arguments: Fn run on the instance as a T.
template <class T>
TCallNativeMethod Procedure(void (*Fn)(T*)) {
  return [Fn](TObject* i, Variant&) {
    Fn(As<T>(i));
    return Variant();
  };
}

// A procedure with arguments: Fn gets the instance as a T and the argument array.
template <class T, class F>
TCallNativeMethod ArgProcedure(F Fn) {
  return [Fn](TObject* i, Variant& p) {
    Fn(As<T>(i), p);
    return Variant();
  };
}

// A function: Fn gets the instance as a T and the argument array and answers
// the result as a value of a Variant constructor's type.
template <class T, class F>
TCallNativeMethod Function(F Fn) {
  return [Fn](TObject* i, Variant& p) { return Variant(Fn(As<T>(i), p)); };
}

// Native results: objects as references, sets as set values, enumerations by
// ordinal, integers, Booleans and texts as themselves, 32-bit floats as Single,
// 16-bit texts as UTF-8.
template <class V>
Variant ToVariant(const V& Value) {
  if constexpr (std::is_pointer_v<V>) return ObjectResult(Value);
  else if constexpr (TIsSetOf<V>::value) return SetOfResult(Value);
  else if constexpr (std::is_same_v<V, float>) return Variant::ofSingle(Value);
  else if constexpr (std::is_same_v<V, std::u16string>) return Variant(UTF16ToUTF8(Value));
  else if constexpr (std::is_enum_v<V>) return Variant(static_cast<int>(Value));
  else if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool> && sizeof(V) > 4)
    return Variant(static_cast<long long>(Value));
  else return Variant(Value);
}

// Binding a native method from its member pointer: each argument is converted
// from its element of the argument array by the parameter's type, the result
// (if any) by its type, as ArgFromVariant and ToVariant do. T is the class the
// instance must be (the bound member may be declared by an ancestor):
//
//   AType->AddTypeMethod("function IndexOf(S: string): Integer", Native<TStrings>(&TStrings::IndexOf));
//
// A class function (a plain function pointer) ignores the instance.
template <class Sig>
struct TNativeSignature;
template <class R, class... A>
struct TNativeSignature<R(A...)> {
  using Args = std::tuple<std::decay_t<A>...>;
};
template <class R, class... A>
struct TNativeSignature<R(A...) const> : TNativeSignature<R(A...)> {};

// A native argument: objects resolved (of the parameter's class, nil allowed),
// sets from their first 32 members, records copied out, texts (a view gets a text that lives for the call),
// Booleans and floats as themselves, 16-bit texts from the UTF-8 text, other
// ordinals from the integer value.
template <class V>
auto ArgFromVariant(const Variant& Value) {
  if constexpr (std::is_pointer_v<V>) return ObjectArg<std::remove_pointer_t<V>>(Value);
  else if constexpr (std::is_same_v<V, std::u16string>) return UTF8ToUTF16(Value.toString());
  else if constexpr (std::is_same_v<V, bool>) return Value.toBool();
  else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) return Value.toString();
  else if constexpr (std::is_floating_point_v<V>) return static_cast<V>(Value.toDouble());
  else if constexpr (TIsSetOf<V>::value) return SetOfArg<V>(Value);
  else if constexpr (std::is_class_v<V>) return RecordArg<V>(Value);
  else return static_cast<V>(Value.toInt64());
}

// Calls Target with the arguments converted from Params, the result as a Variant.
template <class Args, class Target>
Variant CallNative(const Target& Call, const Variant& Params) {
  return [&]<std::size_t... K>(std::index_sequence<K...>) {
    if constexpr (std::is_void_v<std::invoke_result_t<Target, std::tuple_element_t<K, Args>...>>) {
      Call(ArgFromVariant<std::tuple_element_t<K, Args>>(Params.at(K))...);
      return Variant();
    } else {
      return ToVariant(Call(ArgFromVariant<std::tuple_element_t<K, Args>>(Params.at(K))...));
    }
  }
  (std::make_index_sequence<std::tuple_size_v<Args>>{});
}

// The typed reader of Get on an instance of class T: Get's value as ToVariant
// gives it, for an object already known to be a T.
template <class T, class Sig, class C>
TTypedRead TypedRead(Sig C::*Get) {
  using Member = Sig C::*;
  static_assert(sizeof(Member) <= sizeof(TTypedRead::Member));
  TTypedRead reader;
  std::memcpy(reader.Member, &Get, sizeof(Member));
  reader.Read = [](const TTypedRead& Reader, TObject* Instance, Variant& Result) {
    Member get;
    std::memcpy(&get, Reader.Member, sizeof(Member));
    Result = ToVariant((static_cast<T*>(Instance)->*get)());
  };
  return reader;
}

template <class T, class Sig, class C>
auto Native(Sig C::*Fn) {
  using Args = typename TNativeSignature<Sig>::Args;
  // Without parameters nothing is read from the argument array: a call on an
  // object is handed the object alone; a function also reads typed.
  if constexpr (std::tuple_size_v<Args> == 0) {
    TNativeWithoutParams bare{[Fn](TObject* i) { return CallNative<Args>([&] { return (As<T>(i)->*Fn)(); }, {}); }};
    if constexpr (!std::is_void_v<std::invoke_result_t<Sig C::*, T*>>) bare.Typed = TypedRead<T>(Fn);
    return bare;
  } else
    return [Fn](TObject* i, const Variant& p) {
      C* self = As<T>(i);
      return CallNative<typename TNativeSignature<Sig>::Args>(
          [self, Fn](auto&&... a) -> decltype(auto) { return (self->*Fn)(std::forward<decltype(a)>(a)...); }, p);
    };
}
template <class Fn>
auto Native(Fn* ClassFunction) {
  return [ClassFunction](TObject*, const Variant& p) {
    return CallNative<typename TNativeSignature<Fn>::Args>(ClassFunction, p);
  };
}

// A routine of the binding's own over an instance of class T: Fn gets the
// instance, and the arguments after it converted as Native converts them.
// For members whose script form differs from the native one (a cell by its
// row and column, a checked value, a default the script does not pass).
template <class T, class R, class... A>
auto NativeOn(R (*Fn)(T*, A...)) {
  return [Fn](TObject* i, const Variant& p) {
    T* self = As<T>(i);
    return CallNative<std::tuple<std::decay_t<A>...>>(
        [self, Fn](auto&&... a) -> decltype(auto) { return Fn(self, std::forward<decltype(a)>(a)...); }, p);
  };
}

// A constructor as a class function to bind with Native:
//   AType->AddTypeMethod("constructor Create(S: string)", Native(&NativeNew<TFoo, std::string>));
template <class T, class... A>
T* NativeNew(A... Args) {
  return new T(Args...);
}

// A global routine bound from a plain function, as a routine table entry needs
// it: the arguments converted as Native does.
template <auto Fn>
Variant NativeRoutine(TObject*, Variant& Params) {
  return CallNative<typename TNativeSignature<std::remove_pointer_t<decltype(Fn)>>::Args>(Fn, Params);
}

// A property read through the member function Get, and one written through Set,
// on an instance of class T.
template <class T, class Sig, class C>
auto NativeGetter(Sig C::*Get) {
  return [Get](TObject* i) { return ToVariant((As<T>(i)->*Get)()); };
}
template <class T, class Sig, class C>
auto NativeSetter(Sig C::*Set) {
  using V = std::tuple_element_t<0, typename TNativeSignature<Sig>::Args>;
  return [Set](TObject* i, const Variant& v) { (As<T>(i)->*Set)(ArgFromVariant<V>(v)); };
}

// A property read through the member function Get and, when Set is given,
// written through Set, under each of Names.
template <auto Get, auto Set = nullptr>
void AddAccessorProperty(TVpType* AType, std::initializer_list<TPropName> Names) {
  TPropSetter setter;
  if constexpr (!std::is_null_pointer_v<decltype(Set)>)
    setter = NativeSetter<typename TMemberClass<decltype(Set)>::Class>(Set);
  using T = typename TMemberClass<decltype(Get)>::Class;
  AddProperties(AType, Names, NativeGetter<T>(Get), setter, TypedRead<T>(Get));
}

// A property read and written straight from a field of an instance of class T.
template <class T, class V, class C>
auto FieldGetter(V C::*Field) {
  return [Field](TObject* i) { return ToVariant(As<T>(i)->*Field); };
}
template <class T, class V, class C>
auto FieldSetter(V C::*Field) {
  return [Field](TObject* i, const Variant& v) { As<T>(i)->*Field = ArgFromVariant<V>(v); };
}
