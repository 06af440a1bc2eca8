// Declaring published properties. A class source publishes one ordered list:
//
//   using namespace Published;
//
//   VELKO_PUBLISH(TMyComponent) {
//     P.List({
//         Property("Caption", &TI_TCaption, &TMyComponent::Caption, &TMyComponent::SetCaption),
//         Field("Count", &TI_LongInt, &TMyComponent::FCount).Default(0),
//         Event("OnClick", &TMyComponent::FOnClick),
//     });
//   }
//
// (entries that many classes share are constants of type TSharedPublishEntry),
// which also registers the class by name and records its virtual constructor
// (Create(AOwner) of components, Create(ACollection) of collection items).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/classes/class_registry.h"
#include "platform/classes/events.h"
#include "platform/classes/set_of.h"
#include "platform/classes/type_info.h"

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
VELKO_SHARED TObject* PropObjectFromVariant(const Variant& v, TClass expected);
template <class T>
struct TPropConv<T*, std::enable_if_t<std::is_base_of_v<TObject, T>>> {
  static Variant To(T* v) { return Variant((long long)LiveObjects::RefOf(v)); }
  static T* From(const Variant& v) { return static_cast<T*>(PropObjectFromVariant(v, T::StaticClass())); }
};

// The class that declares a member.
template <class M>
struct TMemberClass;
template <class C, class M>
struct TMemberClass<M C::*> {
  using Class = C;
};

namespace PublishedAccess {
// Getter and setter are member functions reached through C; Setter may be
// nullptr (read-only).
template <class C, class G, class S>
void BindProperty(TPropInfo& p, G getter, S setter) {
  using V = std::decay_t<std::invoke_result_t<G, C*>>;
  p.Get = [getter](TObject* o) { return TPropConv<V>::To((static_cast<C*>(o)->*getter)()); };
  if constexpr (!std::is_null_pointer_v<S>)
    p.Set = [setter](TObject* o, const Variant& v) { (static_cast<C*>(o)->*setter)(TPropConv<V>::From(v)); };
}
template <class C, class F>
void BindField(TPropInfo& p, F C::*field) {
  p.Get = [field](TObject* o) { return TPropConv<F>::To(static_cast<C*>(o)->*field); };
  p.Set = [field](TObject* o, const Variant& v) { static_cast<C*>(o)->*field = TPropConv<F>::From(v); };
}
template <class C, class Ev>
void BindEvent(TPropInfo& p, Ev C::*field) {
  p.GetMethod = [field](TObject* o) { return (static_cast<C*>(o)->*field).Method; };
  p.SetMethod = [field](TObject* o, const TMethod& m) { (static_cast<C*>(o)->*field).Method = m; };
}
}  // namespace PublishedAccess

// One entry of a class's published list: adds its property to the class's
// published information.
using TPublishEntry = TCallable<void(TPublishedInfo&)>;

// A property entry with its default and storage rule.
class TPropertyEntry {
 public:
  using TAdd = TCallable<TPropInfo&(TPublishedInfo&)>;
  explicit TPropertyEntry(TAdd add) : add_(std::move(add)) {}

  TPropertyEntry&& Default(std::int64_t value) && {
    default_ = value;
    return std::move(*this);
  }
  // `stored IsXStored`: asked per instance.
  TPropertyEntry&& StoredWhen(TCallable<bool(TObject*)> isStored) && {
    isStored_ = std::move(isStored);
    return std::move(*this);
  }
  void operator()(TPublishedInfo& info) const {
    TPropInfo& p = add_(info);
    if (default_ != NoDefault) p.Default = default_;
    if (isStored_) p.StoredProc = isStored_;
  }

 private:
  TAdd add_;
  std::int64_t default_ = NoDefault;
  TCallable<bool(TObject*)> isStored_;
};

// An entry that many classes publish, constant-initialised so that the lists
// of every translation unit can use it while the program starts.
struct TSharedPublishEntry {
  void (*Publish)(TPublishedInfo&);
  void operator()(TPublishedInfo& info) const { Publish(info); }
};

// The entries of a published list, declared inline.
namespace Published {
// The accessors are reached through C, by default the class that declares the getter.
template <class C = void, class G, class S = std::nullptr_t>
TPropertyEntry Property(const char* name, PTypeInfo type, G getter, S setter = nullptr) {
  using Holder = std::conditional_t<std::is_void_v<C>, typename TMemberClass<G>::Class, C>;
  return TPropertyEntry([=](TPublishedInfo& info) -> TPropInfo& {
    TPropInfo& p = info.Add(name, type);
    PublishedAccess::BindProperty<Holder>(p, getter, setter);
    return p;
  });
}
template <class C, class F>
TPropertyEntry Field(const char* name, PTypeInfo type, F C::*field) {
  return TPropertyEntry([=](TPublishedInfo& info) -> TPropInfo& {
    TPropInfo& p = info.Add(name, type);
    PublishedAccess::BindField(p, field);
    return p;
  });
}
template <class C, class Ev>
TPropertyEntry Event(const char* name, Ev C::*field) {
  return TPropertyEntry([=](TPublishedInfo& info) -> TPropInfo& {
    TPropInfo& p = info.Add(name, Ev::TypeInfo());
    PublishedAccess::BindEvent(p, field);
    return p;
  });
}
// Entries that several lists publish together, in their order.
inline TPublishEntry Group(std::initializer_list<TPublishEntry> entries) {
  return [list = std::vector<TPublishEntry>(entries)](TPublishedInfo& info) {
    for (const TPublishEntry& entry : list) entry(info);
  };
}
}  // namespace Published

template <class C>
class TPublisher {
 public:
  explicit TPublisher(TPublishedInfo& info) : Info(info) {}

  // Publishes the entries in their order.
  void List(std::initializer_list<TPublishEntry> entries) {
    for (const TPublishEntry& entry : entries) entry(Info);
  }

  // Getter and setter are member functions; Setter may be nullptr (read-only).
  template <class G, class S = std::nullptr_t>
  TPropInfo& Property(std::string name, PTypeInfo type, G getter, S setter = nullptr) {
    TPropInfo& p = Info.Add(std::move(name), type);
    PublishedAccess::BindProperty<C>(p, getter, setter);
    return p;
  }
  // A property read and written straight from a field.
  template <class F>
  TPropInfo& Field(std::string name, PTypeInfo type, F C::*field) {
    TPropInfo& p = Info.Add(std::move(name), type);
    PublishedAccess::BindField(p, field);
    return p;
  }
  // An event property over a TEvent field; its type record is the event's.
  template <class Ev>
  TPropInfo& Event(std::string name, Ev C::*field) {
    TPropInfo& p = Info.Add(std::move(name), Ev::TypeInfo());
    PublishedAccess::BindEvent(p, field);
    return p;
  }
  // A published method (handler code) under a name.
  void Method(std::string name, const TMethodCode* code) { Info.AddMethod(std::move(name), code); }

  TPublishedInfo& Info;
};

// Registers a class by name at start-up; its publishing function runs (and its
// virtual constructor is recorded) the first time its published part is read.
struct TClassRegistration {
  template <class C, void (*Publish)(TPublisher<C>&)>
  static void Fill(TPublishedInfo& info) {
    if constexpr (std::is_base_of_v<TComponent, C> && std::is_constructible_v<C, TComponent*>)
      info.CreateComponent = [](TComponent* owner) -> TComponent* { return new C(owner); };
    if constexpr (std::is_base_of_v<TCollectionItem, C> && std::is_constructible_v<C, TCollection*>)
      info.CreateItem = [](TCollection* c) -> TCollectionItem* { return new C(c); };
    TPublisher<C> p(info);
    Publish(p);
  }
  template <class C, void (*Publish)(TPublisher<C>&)>
  static TClassRegistration Make() {
    TClass cls = C::StaticClass();
    const_cast<TClassRec*>(cls)->published.setPending([] { PublishedOf(C::StaticClass()); }, &Fill<C, Publish>);
    RegisterClass(cls);
    return {};
  }
};

#define VELKO_PUBLISH(Cls)                                                   \
  static void velkoPublish_##Cls(TPublisher<Cls>& P);                        \
  [[maybe_unused]] static const TClassRegistration velkoRegistration_##Cls = \
      TClassRegistration::Make<Cls, &velkoPublish_##Cls>();                  \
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
