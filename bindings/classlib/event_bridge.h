// The shape of every event bridge: a handler with the native event's exact
// signature that stores the event's arguments into the script routine's
// parameters (in order, from the first), runs the routine and copies the
// arguments named in the back mask (bit k: argument k) back to the event.
// A bridge refuses a routine with fewer parameters than its event passes when
// it is assigned, so a handler never reaches past the routine's parameters.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "bindings/classlib/wrapper_args.h"
#include "core/binding.h"
#include "core/routines.h"
#include "platform/classes/events.h"
#include "platform/classes/geometry.h"
#include "platform/classes/set_of.h"

// One native argument kind: Store puts it into a parameter, Back reads the
// parameter into the native variable.
template <class T, class = void>
struct TBridgeArg;

template <>
struct TBridgeArg<TObject*> {
  static void Store(TIdentObject* P, TObject* V) { P->SetValue(ObjectResult(V)); }
  static void Back(TIdentObject* P, TObject*& V) { V = LiveObjects::Resolve(P->Get().toInt64()); }
};
template <class T>
struct TBridgeArg<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>>> {
  static void Store(TIdentObject* P, T V) { P->SetValue(Variant(static_cast<int>(V))); }
  static void Back(TIdentObject* P, T& V) { V = static_cast<T>(P->Get().toInt64()); }
};
template <class T>
struct TBridgeArg<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Store(TIdentObject* P, T V) { P->SetValue(Variant(static_cast<int>(V))); }
  static void Back(TIdentObject* P, T& V) { V = static_cast<T>(P->Get().toInt32()); }
};
template <>
struct TBridgeArg<bool> {
  static void Store(TIdentObject* P, bool V) { P->SetValue(Variant(V)); }
  static void Back(TIdentObject* P, bool& V) { V = P->Get().toBool(); }
};
template <>
struct TBridgeArg<double> {
  static void Store(TIdentObject* P, double V) { P->SetValue(Variant(V)); }
};
template <>
struct TBridgeArg<std::string> {
  static void Store(TIdentObject* P, const std::string& V) { P->SetValue(Variant(V)); }
  static void Back(TIdentObject* P, std::string& V) { V = P->Get().toString(); }
};
template <>
struct TBridgeArg<Variant> {
  static void Store(TIdentObject* P, const Variant& V) { P->SetValue(V); }
  static void Back(TIdentObject* P, Variant& V) { V = P->Get(); }
};
// A character travels as a one-character text; an emptied text gives character 0.
template <>
struct TBridgeArg<char> {
  static void Store(TIdentObject* P, char V) { P->SetValue(Variant(std::string(1, V))); }
  static void Back(TIdentObject* P, char& V) {
    const std::string s = P->Get().toString();
    V = s.empty() ? '\0' : s[0];
  }
};
// A native set's four bytes replace the first four bytes of the parameter's set;
// the rest of that set stays as it was.
template <class E>
struct TBridgeArg<TSetOf<E>> {
  static void Store(TIdentObject* P, TSetOf<E> V) {
    SetBits bits = P->Get().toSet();
    const std::uint32_t native = V.Bits;
    for (int i = 0; i < 4; ++i) bits.bytes[i] = static_cast<std::uint8_t>(native >> (8 * i));
    P->SetValue(Variant(bits));
  }
};
// Records travel as values of their bytes.
template <class T>
struct TBridgeRecordArg {
  static void Store(TIdentObject* P, const T& V) { P->SetValue(RecordResult(V)); }
  static void Back(TIdentObject* P, T& V) { V = RecordArg<T>(P->Get()); }
};
template <>
struct TBridgeArg<TPoint> : TBridgeRecordArg<TPoint> {};
template <>
struct TBridgeArg<TRect> : TBridgeRecordArg<TRect> {};

// Raises when Proc has fewer parameters than the event type passes.
void RequireEventParams(TVpCustomProc* Proc, PTypeInfo EventType);

template <class Ev, unsigned BackMask>
class TVpBridge;

template <const TTypeInfo* E, class R, class... A, unsigned BackMask>
class TVpBridge<TEvent<E, R(A...)>, BackMask> : public TVpEventHandler {
 public:
  using Event = TEvent<E, R(A...)>;

  const TMethodCode* GetHandlerCode() override {
    RequireEventParams(Proc, E);
    return Event::template CodeOf<&TVpBridge::CallHandler>();
  }

  R CallHandler(A... Args) {
    TVpCustomProc* proc = Proc;
    if (!proc) return R();
    [[maybe_unused]] int k = 0;
    (TBridgeArg<std::decay_t<A>>::Store(proc->Params(k++), Args), ...);
    if constexpr (std::is_void_v<R>) {
      proc->Call();
      copyBack(proc, Args...);
    } else {
      Variant result;
      proc->GetValue(result);
      copyBack(proc, Args...);
      return result.toBool();
    }
  }

 private:
  template <class... T>
  static void copyBack([[maybe_unused]] TVpCustomProc* Proc, T&&... Args) {
    [[maybe_unused]] int k = 0;
    (backOne<A>(Proc, k++, Args), ...);
  }
  template <class T, class V>
  static void backOne(TVpCustomProc* Proc, int K, V& Arg) {
    if constexpr (std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>) {
      if ((BackMask >> K) & 1u) TBridgeArg<std::decay_t<T>>::Back(Proc->Params(K), Arg);
    }
  }
};

// Declares a bridge class; VELKO_BRIDGE_DEFINE gives its class record.
#define VELKO_BRIDGE(Name, EventType, BackMask)        \
  class Name : public TVpBridge<EventType, BackMask> { \
    VELKO_CLASS_DECLARE(Name)                          \
  };
#define VELKO_BRIDGE_DEFINE(Name) \
  VELKO_CLASS_DEFINE(Name, TVpEventHandler, [] { return static_cast<TObject*>(new Name); })
