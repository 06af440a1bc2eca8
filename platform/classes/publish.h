// Declaring published properties. A class source publishes with
//
//   VELKO_PUBLISH(TMyComponent) {
//     P.Property("Caption", &TI_TCaption, &TMyComponent::Caption, &TMyComponent::SetCaption);
//     P.Field("Count", &TI_LongInt, &TMyComponent::FCount).Default = 0;
//     P.Event("OnClick", &TMyComponent::FOnClick);
//   }
//
// which also registers the class by name and records its virtual constructor
// (Create(AOwner) of components, Create(ACollection) of collection items).
#pragma once

#include <string>
#include <type_traits>

#include "platform/classes/class_registry.h"
#include "platform/classes/events.h"
#include "platform/classes/set_of.h"
#include "platform/classes/typinfo.h"

// Native property values to and from Variant.
template <class T, class = void>
struct TPropConv;

template <class T>
struct TPropConv<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static Variant To(T v) {
    if constexpr (sizeof(T) < 8) return Variant(int(v));
    else if constexpr (std::is_signed_v<T>) return Variant((long long)v);
    else return Variant((unsigned long long)v);
  }
  static T From(const Variant& v) {
    if constexpr (std::is_same_v<T, std::uint64_t>) return T(v.toQWord());
    else return T(v.toInt64());
  }
};
template <>
struct TPropConv<bool> {
  static Variant To(bool v) { return Variant(v ? 1 : 0); }  // the ordinal, as the platform reads it
  static bool From(const Variant& v) { return v.toBool(); }
};
template <class T>
struct TPropConv<T, std::enable_if_t<std::is_enum_v<T>>> {
  static Variant To(T v) { return Variant(int(v)); }
  static T From(const Variant& v) { return T(v.toInt64()); }
};
template <class T>
struct TPropConv<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static Variant To(T v) { return Variant(double(v)); }
  static T From(const Variant& v) { return T(v.toDouble()); }
};
template <>
struct TPropConv<std::string> {
  static Variant To(const std::string& v) { return Variant(v); }
  static std::string From(const Variant& v) { return v.toString(); }
};
template <class E>
struct TPropConv<TSetOf<E>> {
  static Variant To(TSetOf<E> v) { return Variant(int(v.Bits)); }
  static TSetOf<E> From(const Variant& v) { return TSetOf<E>::FromOrdinal(std::uint32_t(v.toInt64())); }
};
// Objects travel as references; the value is resolved through the live-object
// registry and must be of the property's class (or nil).
TObject* PropObjectFromVariant(const Variant& v, TClass expected);
template <class T>
struct TPropConv<T*, std::enable_if_t<std::is_base_of_v<TObject, T>>> {
  static Variant To(T* v) { return Variant((long long)LiveObjects::RefOf(v)); }
  static T* From(const Variant& v) { return static_cast<T*>(PropObjectFromVariant(v, T::StaticClass())); }
};

template <class C>
class TPublisher {
 public:
  explicit TPublisher(TPublishedInfo& info) : Info(info) {}

  // Getter and setter are member functions; Setter may be nullptr (read-only).
  template <class G, class S = std::nullptr_t>
  TPropInfo& Property(std::string name, PTypeInfo type, G getter, S setter = nullptr) {
    using V = std::decay_t<std::invoke_result_t<G, C*>>;
    TPropInfo& p = Info.Add(std::move(name), type);
    p.Get = [getter](TObject* o) { return TPropConv<V>::To((static_cast<C*>(o)->*getter)()); };
    if constexpr (!std::is_null_pointer_v<S>)
      p.Set = [setter](TObject* o, const Variant& v) { (static_cast<C*>(o)->*setter)(TPropConv<V>::From(v)); };
    return p;
  }
  // A property read and written straight from a field.
  template <class F>
  TPropInfo& Field(std::string name, PTypeInfo type, F C::*field) {
    TPropInfo& p = Info.Add(std::move(name), type);
    p.Get = [field](TObject* o) { return TPropConv<F>::To(static_cast<C*>(o)->*field); };
    p.Set = [field](TObject* o, const Variant& v) { static_cast<C*>(o)->*field = TPropConv<F>::From(v); };
    return p;
  }
  // An event property over a TEvent field; its type record is the event's.
  template <class Ev>
  TPropInfo& Event(std::string name, Ev C::*field) {
    TPropInfo& p = Info.Add(std::move(name), Ev::TypeInfo());
    p.GetMethod = [field](TObject* o) { return (static_cast<C*>(o)->*field).Method; };
    p.SetMethod = [field](TObject* o, const TMethod& m) { (static_cast<C*>(o)->*field).Method = m; };
    return p;
  }
  // A published method (handler code) under a name.
  void Method(std::string name, const TMethodCode* code) { Info.AddMethod(std::move(name), code); }

  TPublishedInfo& Info;
};

// Runs a class's publishing function once at start-up and registers the class.
struct TClassRegistration {
  template <class C>
  static TClassRegistration Make(void (*publish)(TPublisher<C>&)) {
    TPublishedInfo& info = PublishedOf(C::StaticClass());
    if constexpr (std::is_base_of_v<TComponent, C> && std::is_constructible_v<C, TComponent*>)
      info.CreateComponent = [](TComponent* owner) -> TComponent* { return new C(owner); };
    if constexpr (std::is_base_of_v<TCollectionItem, C> && std::is_constructible_v<C, TCollection*>)
      info.CreateItem = [](TCollection* c) -> TCollectionItem* { return new C(c); };
    TPublisher<C> p(info);
    publish(p);
    RegisterClass(C::StaticClass());
    return {};
  }
};

#define VELKO_PUBLISH(Cls)                                                                    \
  static void velkoPublish_##Cls(TPublisher<Cls>& P);                                         \
  [[maybe_unused]] static const TClassRegistration velkoRegistration_##Cls =                  \
      TClassRegistration::Make<Cls>(&velkoPublish_##Cls);                                     \
  static void velkoPublish_##Cls([[maybe_unused]] TPublisher<Cls>& P)

// Type records for enumerations and sets, usable in constant initialisation:
//   constexpr const char* TAlignNames[] = {"alNone", ...};
//   constinit const TTypeInfo TI_TAlign = EnumTypeInfo("TAlign", TAlignNames);
template <std::size_t N>
constexpr TTypeInfo EnumTypeInfo(const char* name, const char* const (&names)[N]) {
  TTypeInfo t{tkEnumeration, name};
  t.OrdType = N <= 256 ? otUByte : otUWord;
  t.MaxValue = std::int64_t(N) - 1;
  t.EnumNames = names;
  return t;
}
// A sub-range of an enumeration (its names stay with the base type).
constexpr TTypeInfo EnumSubrangeTypeInfo(const char* name, PTypeInfo base, std::int64_t min, std::int64_t max) {
  TTypeInfo t{tkEnumeration, name};
  t.OrdType = base->OrdType;
  t.MinValue = min;
  t.MaxValue = max;
  t.EnumNames = base->EnumNames;
  t.BaseType = base;
  return t;
}
constexpr TTypeInfo SetTypeInfo(const char* name, PTypeInfo element) {
  TTypeInfo t{tkSet, name};
  t.OrdType = otULong;
  t.CompType = element;
  return t;
}
template <std::size_t N>
constexpr TTypeInfo MethodTypeInfo(const char* name, TMethodKind kind, const TParamInfo (&params)[N],
                                   const char* resultType = nullptr) {
  TTypeInfo t{tkMethod, name};
  t.MethodKind = kind;
  t.Params = params;
  t.ParamCount = int(N);
  t.ResultTypeName = resultType;
  return t;
}
