// Method pointers and the typed event wrappers. An event value is a pair
// (Code, Data): Code names a native entry together with the method type it was
// made for, Data the object the handler belongs to. A handler is only called while
// its object is alive, so an event left pointing into a freed object (a script that
// was recompiled) is skipped instead of crashing.
#pragma once

#include <string>
#include <type_traits>

#include "platform/classes/type_info.h"

// The native entry of a handler: a plain function taking the handler's object
// first and then the event's arguments (class-typed arguments as TObject*).
struct TMethodCode {
  PTypeInfo Signature;  // the method type the entry implements
  void (*Entry)();      // cast back to the event's entry type before the call
};

struct TMethod {
  const TMethodCode* Code = nullptr;
  TObject* Data = nullptr;
  bool operator==(const TMethod&) const = default;
};

// A handler may run when it has code and its object (if any) is still alive.
VELKO_SHARED bool MethodCallable(const TMethod& m) noexcept;

// The typed wrapper of one event type: E is the event's type record, Fn the
// native signature without the handler's object.
template <const TTypeInfo* E, class Fn>
class TEvent;

template <const TTypeInfo* E, class R, class... A>
class TEvent<E, R(A...)> {
 public:
  using Entry = R (*)(TObject* self, A...);
  static PTypeInfo TypeInfo() { return E; }

  TEvent() = default;
  TEvent(const TMethod& m) : Method(m) {}  // NOLINT: events convert freely from method values

  bool Assigned() const noexcept { return Method.Code != nullptr; }
  void Clear() noexcept { Method = TMethod{}; }
  // Calls the handler when it can run; otherwise does nothing and answers R().
  R operator()(A... args) const {
    if (!MethodCallable(Method)) return R();
    return reinterpret_cast<Entry>(Method.Code->Entry)(Method.Data, args...);
  }

  // The entry record of a member function, one per (event type, member).
  template <auto Member>
  static const TMethodCode* CodeOf() {
    static const TMethodCode code{E, reinterpret_cast<void (*)()>(&Thunk<Member>)};
    return &code;
  }
  // A method value calling obj->*Member.
  template <auto Member, class C>
  static TEvent Of(C* obj) {
    return TEvent(TMethod{CodeOf<Member>(), obj});
  }

  TMethod Method;

 private:
  template <class C, class MR, class... MA>
  static C* ownerOf(MR (C::*)(MA...));
  template <auto Member>
  static R Thunk(TObject* self, A... args) {
    using C = std::remove_pointer_t<decltype(ownerOf(Member))>;
    return (static_cast<C*>(self)->*Member)(args...);
  }
};

// Stands for the type of any class-typed event parameter (the parameter's
// TypeName names the class), so event type records stay constant. A new event
// type is two lines:
//   constexpr TParamInfo closeParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
//                                         {pfVar, "CloseAction", "TCloseAction", &TI_TCloseAction}};
//   constinit const TTypeInfo TI_TCloseEvent = MethodTypeInfo("TCloseEvent", mkProcedure, closeParams);
extern const TTypeInfo TI_ClassParameter;

// The general event types.
extern VELKO_SHARED const TTypeInfo TI_TNotifyEvent;
using TNotifyEvent = TEvent<&TI_TNotifyEvent, void(TObject* Sender)>;

// The zipper's events. Its progress event shares the name "TProgressEvent" with
// the graphics library's event of another signature: two distinct type records.
extern const TTypeInfo TI_TZipProgressEvent, TI_TOnEndOfFileEvent, TI_TOnStartFileEvent, TI_TCustomInputStreamEvent;
using TZipProgressEvent = TEvent<&TI_TZipProgressEvent, void(TObject* Sender, double Pct)>;
using TOnEndOfFileEvent = TEvent<&TI_TOnEndOfFileEvent, void(TObject* Sender, double Ratio)>;
using TOnStartFileEvent = TEvent<&TI_TOnStartFileEvent, void(TObject* Sender, const std::string& AFileName)>;
// AStream is a var parameter: the handler may hand back a stream (a TStream).
using TCustomInputStreamEvent = TEvent<&TI_TCustomInputStreamEvent, void(TObject* Sender, TObject*& AStream)>;
