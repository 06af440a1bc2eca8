// How a call runs, from the call node to the routine it runs: the ways a call
// may take (listed in core/specialisations.h), chosen once, and the entry
// points through which a call hands its arguments to a native routine.
#include "core/call_nodes.h"

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>
#include <memory>
#include <typeinfo>

#include "core/activation.h"
#include "core/expressions.h"
#include "core/pending_exception.h"
#include "core/object_ref.h"
#include "core/routines.h"
#include "core/run_state.h"
#include "core/value_stack.h"
#include "core/value_objects.h"
#include "core/variant_room.h"
#include "platform/classes/events.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// Arguments a native routine with a direct way in takes without going the
// general way.
constexpr std::size_t kDirectRoom = 4;

// One activation of a routine: its locals are reset, after saving them into
// Saved (room for its locals) when the routine is already running; the saved
// values go back when the activation ends, also when an exception ends it.
class Activation {
 public:
  Activation(TVpCustomProc* p, Variant* Saved) : proc_(p), saved_(Saved), restore_(p->EnterLocals(Saved)) {}
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;
  ~Activation() {
    try {
      Restore();
    } catch (...) {
      // Putting back a value that was held before cannot fail; should it, the
      // exception already on its way is the one to report.
    }
  }
  void Restore() {
    if (!restore_) return;
    restore_ = false;
    proc_->LeaveLocals(saved_);
  }

 private:
  TVpCustomProc* proc_;
  Variant* saved_;
  bool restore_;
};

// The room an activation of p needs for saving its locals.
std::size_t savedCount(const TVpCustomProc* p) {
  return p->Depth > 0 ? static_cast<std::size_t>(p->Locals.Count()) : 0;
}

// The same for a routine whose locals are all plain: they are saved only when
// it is already running, and the values they are saved into come back empty.
// A routine with few locals saves them in the activation's own room, so a
// recursive call does not reach for the thread's value stack.
class PlainActivation {
 public:
  explicit PlainActivation(TVpCustomProc* p) : proc_(p->Depth > 0 ? p : nullptr) {
    if (!proc_) return;
    const std::size_t count = p->LocalCount();
    saved_ = count <= kRoom ? reinterpret_cast<Variant*>(room_) : TValueFrame::Take(count, before_);
    p->SaveLocals(saved_);
  }
  // The same for a call whose Count arguments are in Values, for the
  // parameters Params: one walk over the locals saves them and moves into
  // each parameter (in the order the locals declare them) the value it takes
  // as it is, its old value moved into the saved room rather than copied.
  // Answers, one bit each, the parameters left for StoreInto: those whose
  // value converts, and every one when nothing was saved.
  PlainActivation(TVpCustomProc* p, const std::vector<TProcCaller::ParamUse>& Params, Variant* Values,
                  std::size_t Count, std::uint32_t& Left)
      : proc_(p->Depth > 0 ? p : nullptr) {
    Left = (1u << Count) - 1;
    if (!proc_) return;
    const std::span<Variant* const> locals = p->PlainValues();
    saved_ = locals.size() <= kRoom ? reinterpret_cast<Variant*>(room_) : TValueFrame::Take(locals.size(), before_);
    Variant* saved = saved_;
    std::size_t next = 0;
    for (Variant* local : locals) {
      if (next < Count && local == &Params[next].Param->Value) {
        if (StoresAsItIs(Params[next].Store, Values[next])) {
          new (saved) Variant(std::move(*local));
          local->swap(Values[next]);
          Left &= ~(1u << next);
        } else {
          new (saved) Variant(*local);
        }
        ++next;
      } else {
        new (saved) Variant(*local);
      }
      ++saved;
    }
  }
  PlainActivation(const PlainActivation&) = delete;
  PlainActivation& operator=(const PlainActivation&) = delete;
  ~PlainActivation() {
    if (!proc_) return;
    // The values restored leave their room empty: nothing is left to release.
    proc_->RestoreLocals(saved_);
    if (saved_ != reinterpret_cast<Variant*>(room_)) TValueFrame::GiveBack(saved_, before_);
  }

 private:
  static constexpr std::size_t kRoom = 4;
  TVpCustomProc* proc_;
  Variant* saved_ = nullptr;
  TValueTop before_;
  alignas(Variant) unsigned char room_[kRoom * sizeof(Variant)];
};

// An activation with room of its own, for runs that evaluate no arguments.
class OwnActivation {
 public:
  explicit OwnActivation(TVpCustomProc* p) : saved_(savedCount(p)), activation_(p, saved_.data()) {}

 private:
  TValueFrame saved_;
  Activation activation_;
};

}  // namespace

bool SameParameterList(TVpCustomProc* A, TVpCustomProc* B) {
  if (A->ParamCount() != B->ParamCount() || A->IsFunction != B->IsFunction) return false;
  for (std::int32_t i = 0; i < A->ParamCount(); ++i) {
    TIdentObject* a = A->Params(i);
    TIdentObject* b = B->Params(i);
    if (a->ByRef != b->ByRef || typeid(*a) != typeid(*b)) return false;
    if (a->DataType != b->DataType &&
        (!a->DataType || !b->DataType || a->DataType->LowerName != b->DataType->LowerName))
      return false;
  }
  return true;
}

TVpCustomProc* TProcCaller::Callee(const Variant& Object) {
  TDispatch& d = dispatch();
  if (d.TargetKnown != TargetProc) {
    d.TargetKnown = TargetProc;
    d.Procedural = dynamic_cast<TPointerProc*>(TargetProc);
  }
  if (d.Procedural) return d.Procedural->Callee();
  if (IsInherited || !ObjectExpr || !TargetProc->OwnerClass()) return TargetProc;
  return classCallee(ResolveRef(Object));
}

TVpCustomProc* TProcCaller::classCallee(TObject* object) {
  return calleeOfClass(object ? Compiler->ScriptClassOf(object) : nullptr);
}

TVpCustomProc* TProcCaller::calleeOfClass(TVpType* cls) {
  // A call written as object.method runs the method the object's script class
  // declares under that name, when it takes the same parameters; one that
  // takes others would receive arguments meant for a different list.
  if (!cls || cls == TargetProc->OwnerClass()) return TargetProc;
  TDispatch& d = dispatch();
  for (const TDispatch::TByClass& met : d.ByClass)
    if (met.Class == cls) return met.Callee;
  TDispatch::TByClass& met = d.ByClass[d.NextByClass];
  d.NextByClass = static_cast<std::uint8_t>((d.NextByClass + 1) % TDispatch::kMet);
  met.Class = cls;
  met.Callee = TargetProc;
  TIdentObject* found = cls->FindMember(TargetProc->Name);
  if (auto* routine = dynamic_cast<TVpCustomProc*>(found);
      routine && found->Kind == ikRoutine && SameParameterList(routine, TargetProc))
    met.Callee = routine;
  return met.Callee;
}

void TProcCaller::GetValue(Variant& Result) {
  call(Result);
  if (ExceptionPending() && !PendsUp) [[unlikely]]
    ThrowPendingException();
}

void TProcCaller::call(Variant& Result) {
  // The ways the most calls take come first: the call a recursive routine
  // makes, then the plain calls of script routines. A plain way meets a callee
  // whose locals are not (or not yet known to be) plain: it runs in place.
  const TCallWay way = way_;
  if (way == TCallWay::PlainOne && TargetProc->PlainLocals()) return runPlainOne(Result);
  if (way == TCallWay::Plain || way == TCallWay::PlainOne) {
    if (TargetProc->PlainLocals()) return runPlain(TargetProc, shape_, Result);
    return run<true>(TargetProc, shape_, Result, nullptr);
  }
  if (way == TCallWay::Script) return run<true>(TargetProc, shape_, Result, nullptr);
  if (way == TCallWay::DirectInPlace) return runDirectInPlace(shape_, Result);
  if (way == TCallWay::Direct) {
    runDirect(shape_, Result);
    return;
  }
  if (way == TCallWay::Native) return run<false>(TargetProc, shape_, Result, nullptr);
  if (way == TCallWay::Measured) return runMeasured(Result);
  if (way == TCallWay::BareNative) return runBareNative(Result);
  if (way == TCallWay::OnObject) return runOnObject(Result);
  if (way == TCallWay::Dispatched) return runDispatched(Result);
  if (way == TCallWay::RecordMethod) return runRecordMethod(Result);
  if (way == TCallWay::Raises) return runRaise();
  if (way == TCallWay::Unbound) {
    bind();
    return call(Result);
  }
  runGeneral(Result);
}

void TProcCaller::runBareNative(Variant& Result) {
  if (objectInPlace_) return shape_.Native->CallOn(ObjectExpr->Value, Result);
  Variant object;
  ObjectExpr->GetValue(object);
  shape_.Native->CallOn(object, Result);
}

void TProcCaller::runOnObject(Variant& Result) {
  Variant held;
  const Variant* object = &ObjectExpr->Value;
  if (!objectInPlace_) {
    ObjectExpr->GetValue(held);
    object = &held;
  }
  const std::int64_t ref = RefValue(*object);
  TMetObject<TDispatch::TMetCallee>& met = dispatch().Met;
  if (!met.Holds(ref, Compiler->ClassDataChanges())) {
    const auto before = met.Stamp(Compiler->ClassDataChanges());
    // A live script object of the object pool names its class itself, whose
    // routine the classes met give without a lookup.
    TObject* instance = LiveObjects::PooledLive(static_cast<std::uintptr_t>(ref));
    TVpClassData* data = instance && typeid(*instance) == typeid(TScriptObject) ? Compiler->FindLiveClassData(instance)
                                                                                : nullptr;
    if (!data) instance = LiveObjects::Resolve(ref);
    TVpCustomProc* callee = data ? calleeOfClass(data->ScriptClass) : classCallee(instance);
    met.Meet(ref, before, {instance, callee});
  }
  TVpCustomProc* callee = met.Found().Callee;
  const ParamShape& shape = shape_.Callee == callee ? shape_ : shapeFor(callee);
  if (shape.BareNative) return shape.Native->CallOn(met.Found().Object, Result);
  if (shape.Script && shape.ByValue && callee->PlainLocals()) return runPlain(callee, shape, Result, object);
  run<false>(callee, shape, Result, object);
}

void TProcCaller::runGeneral(Variant& Result) {
  Variant object;
  if (ObjectExpr) ObjectExpr->GetValue(object);
  Invoke(Callee(object), Result, object);
}

void TProcCaller::runDispatched(Variant& Result) {
  if (objectInPlace_) return Invoke(Callee(ObjectExpr->Value), Result, ObjectExpr->Value);
  Variant object;
  if (ObjectExpr) ObjectExpr->GetValue(object);
  Invoke(Callee(object), Result, object);
}

void TProcCaller::runRecordMethod(Variant& Result) {
  // As a var parameter: the record goes back only when the method returns.
  Variant record;
  ObjectExpr->GetValue(record);
  run<false>(TargetProc, shapeFor(TargetProc), Result, &record, &record);
  if (!ExceptionPending()) ObjectExpr->SetValue(record);
}

void TProcCaller::runRaise() {
  // The arguments as the parameters take them, then the exception the
  // routine would throw is left pending.
  const std::size_t count = shape_.Params.size();
  TVariantRoom<kDirectRoom> room(count);
  Variant* const values = room.Values();
  const Variant* given[kDirectRoom];
  for (std::size_t i = 0; i < count; ++i) {
    Args[i]->GetValue(values[i]);
    const ParamUse& use = shape_.Params[i];
    if (!StoresAsItIs(use.Store, values[i])) {
      use.Param->SetValue(values[i]);
      use.Param->GetValue(values[i]);
    }
    given[i] = &values[i];
  }
  PendException(std::unique_ptr<Exception>(shape_.Native->Direct.Raised({given, count})));
}

bool ChangesNothing(TIdentObject* Node) {
  if (IsPureExpression(Node)) return true;
  if (typeid(*Node) == typeid(TProcCaller)) {
    auto& call = *static_cast<TProcCaller*>(Node);
    if (call.way_ == TCallWay::Unbound) call.bind();
    const TCallWay way = call.way_;
    return (way == TCallWay::DirectInPlace || way == TCallWay::Direct || way == TCallWay::Measured) &&
           std::all_of(call.Args.begin(), call.Args.end(), ChangesNothing);
  }
  // A bare TExpression stores into its left operand.
  if (auto* e = dynamic_cast<TExpression*>(Node))
    return typeid(*e) != typeid(TExpression) && ChangesNothing(e->Left) && ChangesNothing(e->Right);
  return false;
}

void TProcCaller::bind() {
  // A routine named without an object runs the routine named, with no Self
  // to give: its shape is worked out once, here.
  const std::type_info& target = typeid(*TargetProc);
  const bool plain = !ObjectExpr && (target == typeid(TZoProc) || target == typeid(TExternalMethod));
  // A call on an object of a method (not of a procedural variable) looks up
  // the method of the object's class.
  const bool onObject = ObjectExpr && !IsInherited && TargetProc->OwnerClass() &&
                        !dynamic_cast<TPointerProc*>(TargetProc);
  // A record's method has one way: its record goes back where it is kept.
  if (onObject && TargetProc->OwnerClass()->IsRecord) {
    way_ = TCallWay::RecordMethod;
    return;
  }
  way_ = TCallWay::General;
  if (!SpecialisationsOn()) return;
  if (plain) shapeFor(TargetProc);
  pureArgument_ = Args.size() == 1 && IsPureExpression(Args[0]);
  argumentWritesLast_ = pureArgument_ && WritesResultLast(Args[0]);
  argumentPlain_ = Args.size() == 1 && HoldsPlainValue(Args[0]);
  const bool pureArguments = std::all_of(Args.begin(), Args.end(), ChangesNothing);
  objectInPlace_ = ObjectExpr && HoldsPlainValue(ObjectExpr) && ObjectExpr->Kind == ikVariable &&
                   dynamic_cast<TUnitProc*>(ObjectExpr->Owner) && pureArguments;
  const std::size_t count = shape_.Params.size();
  if (plain && target == typeid(TZoProc)) {
    const bool one = count == 1 && argumentWritesLast_ && shape_.Params[0].Store != TDirectStore::None;
    way_ = !shape_.ByValue ? TCallWay::Script : one ? TCallWay::PlainOne : TCallWay::Plain;
    return;
  }
  if (plain) {
    way_ = TCallWay::Native;
    if (!shape_.Direct) return;
    directInPlace_ = directCalls_ = 0;
    spelledArgument_ = count == 1 && Args.size() == 1 && shape_.Native->Direct.FromBytes && SpellsText(Args[0]);
    for (std::size_t i = 0; i < Args.size() && i < 8; ++i) {
      const TIdentObject& arg = *Args[i];
      const std::type_info& node = typeid(arg);
      // Nodes whose value is the one they hold.
      if (pureArguments &&
          (node == typeid(TIdentObject) || node == typeid(TIntegerObject) || node == typeid(TStringObject)))
        directInPlace_ |= static_cast<std::uint8_t>(1u << i);
      if (node == typeid(TProcCaller)) {
        auto& inner = static_cast<TProcCaller&>(*Args[i]);
        if (inner.way_ == TCallWay::Unbound) inner.bind();
        if (inner.way_ == TCallWay::DirectInPlace) directCalls_ |= static_cast<std::uint8_t>(1u << i);
      }
    }
    const bool allInPlace = count <= kDirectRoom && (directInPlace_ & ((1u << count) - 1)) == (1u << count) - 1;
    way_ = allInPlace ? TCallWay::DirectInPlace : TCallWay::Direct;
    if (shape_.Native->Direct.CountsCharacters) bindMeasured();
    if (way_ != TCallWay::Measured && shape_.Native->Direct.Raised && PendsUp && count <= kDirectRoom)
      way_ = TCallWay::Raises;
    return;
  }
  if (onObject) {
    way_ = TCallWay::OnObject;
    return;
  }
  way_ = TCallWay::Dispatched;
  // A native class's method called on an object runs as it is named (Callee
  // finds no other routine for it); one without parameters finds its object
  // before anything runs: a local variable or parameter serves where it lives
  // as well.
  if (ObjectExpr && !IsInherited && !TargetProc->OwnerClass() && target == typeid(TExternalMethod) &&
      &shapeFor(TargetProc) == &shape_ && shape_.BareNative) {
    way_ = TCallWay::BareNative;
    objectInPlace_ = HoldsPlainValue(ObjectExpr);
  }
}

void TProcCaller::BindSelf(TVpCustomProc* Callee, const Variant& Object) {
  if (Callee->Self && ObjectExpr) Callee->Self->SetValue(Object);
}

const TProcCaller::ParamShape& TProcCaller::shapeFor(TVpCustomProc* callee) {
  if (shape_.Callee == callee) return shape_;
  if (dispatch_)
    for (ParamShape& more : dispatch_->Shapes)
      if (more.Callee == callee) return more;
  ParamShape& shape = nextShape_ == 0 ? shape_ : dispatch().Shapes[nextShape_ - 1];
  nextShape_ = static_cast<std::uint8_t>((nextShape_ + 1) % TDispatch::kMet);
  shape.Params.clear();
  shape.AnyByRef = shape.AnyEntity = false;
  shape.PassesValues = shape.ByValue = false;
  shape.Direct = nullptr;
  shape.Callee = callee;
  shape.Script = typeid(*callee) == typeid(TZoProc);
  shape.SelfStore = callee->Self ? DirectStoreOf(callee->Self) : TDirectStore::None;
  shape.Native = dynamic_cast<TExternalMethod*>(callee);
  shape.BareNative = shape.Native && callee->Self && !shape.Native->IsConstructor && callee->ParamCount() == 0;
  const std::size_t count = std::min(Args.size(), static_cast<std::size_t>(callee->ParamCount()));
  for (std::size_t i = 0; i < count; ++i) {
    TIdentObject* param = callee->Params(static_cast<std::int32_t>(i));
    TIdentObject* arg = Args[i];
    const bool entity = dynamic_cast<TAdresExpression*>(param) &&
                        !(arg->DataType && arg->DataType->BaseType == btPointer);
    auto* address = dynamic_cast<TAdresExpression*>(arg);
    const bool binds = dynamic_cast<TPointerProc*>(param) && address && address->ObjectExpr;
    shape.Params.push_back({param, entity, binds, DirectStoreOf(param)});
    shape.AnyByRef = shape.AnyByRef || param->ByRef;
    shape.AnyEntity = shape.AnyEntity || entity || binds;
  }
  shape.ByValue = !shape.AnyByRef && !shape.AnyEntity;
  shape.PassesValues = shape.Native && !shape.AnyByRef && !shape.AnyEntity &&
                       std::all_of(shape.Params.begin(), shape.Params.end(),
                                   [](const ParamUse& p) { return HoldsPlainValue(p.Param); });
  if (shape.PassesValues && !callee->Self && !shape.Native->IsConstructor && shape.Native->Direct.Call &&
      shape.Native->Direct.Arity == count && count == static_cast<std::size_t>(callee->ParamCount()))
    shape.Direct = shape.Native->Direct.Call;
  return shape;
}

// Every call on an object passes here: kept inline in the callers.
[[gnu::always_inline]] inline void TProcCaller::Invoke(TVpCustomProc* callee, Variant& Result, const Variant& Object) {
  const ParamShape& shape = shape_.Callee == callee ? shape_ : shapeFor(callee);
  // The general way takes none of the quick ways below.
  if (way_ == TCallWay::General) return run<false>(callee, shape, Result, &Object);
  if (shape.BareNative && ObjectExpr) return shape.Native->CallOn(Object, Result);
  // A script routine whose locals all hold plain values, called with
  // arguments for value parameters only (a constructor, as a rule).
  if (shape.Script && shape.ByValue && callee->PlainLocals()) {
    Compiler->CheckStack();
    return runPlainValues(callee, shape, Result, &Object, true);
  }
  run<false>(callee, shape, Result, &Object);
}

namespace {

// Self takes the object once the arguments are in, as BindSelf gives it.
inline void bindPlainSelf(TVpCustomProc* callee, TDirectStore store, const Variant* object) {
  if (!object || !callee->Self) return;
  if (StoresAsItIs(store, *object)) callee->Self->Value = *object;
  else callee->Self->SetValue(*object);
}

// Computes Argument straight into Param (stored the Store way), which the
// node writes only once it has the value; one Param converts is handed over.
inline void computeInto(TIdentObject* Argument, TIdentObject* Param, TDirectStore Store) {
  Variant& value = Param->Value;
  Argument->GetValue(value);
  if (!StoresAsItIs(Store, value)) {
    const Variant given(std::move(value));
    Param->SetValue(given);
  }
}

}  // namespace

void TProcCaller::runPlain(TVpCustomProc* callee, const ParamShape& shape, Variant& Result, const Variant* Object) {
  Compiler->CheckStack();
  const std::size_t count = shape.Params.size();
  if (count > 1 || (count == 1 && !pureArgument_)) return runPlainValues(callee, shape, Result, Object);
  // An argument that changes nothing reads the same values before and after
  // the locals are saved, so it is evaluated straight for its parameter.
  PlainActivation activation(callee);
  if (count == 1) {
    const ParamUse& use = shape.Params[0];
    if (argumentWritesLast_ && use.Store != TDirectStore::None) {
      computeInto(Args[0], use.Param, use.Store);
    } else if (argumentPlain_ && StoresAsItIs(use.Store, Args[0]->Value)) {
      // A variable or constant its parameter holds as it is: copied across.
      use.Param->Value = Args[0]->Value;
    } else {
      Variant argument;
      Args[0]->GetValue(argument);
      StoreInto(use.Param, use.Store, std::move(argument));
    }
  }
  bindPlainSelf(callee, shape.SelfStore, Object);
  callee->RunActivation(Result);
}

void TProcCaller::runPlainOne(Variant& Result) {
  Compiler->CheckStack();
  PlainActivation activation(TargetProc);
  const ParamUse& use = shape_.Params[0];
  computeInto(Args[0], use.Param, use.Store);
  TargetProc->RunActivation(Result);
}

void TProcCaller::runPlainValues(TVpCustomProc* callee, const ParamShape& shape, Variant& Result,
                                 const Variant* Object, bool BindsSelf) {
  // The arguments are evaluated before the callee's locals are touched. A
  // call of a few arguments (a recursive one, as a rule) keeps them on the
  // native stack, the others on the thread's value stack; the few are moved
  // into their parameters by the walk that saves the locals.
  const std::size_t count = shape.Params.size();
  const auto bindSelf = [&] {
    if (BindsSelf) BindSelf(callee, *Object);
    else bindPlainSelf(callee, shape.SelfStore, Object);
  };
  constexpr std::size_t kFew = 4;
  if (count <= kFew) {
    TVariantRoom<kFew> room(count);
    Variant* const values = room.Values();
    for (std::size_t i = 0; i < count; ++i) Args[i]->GetValue(values[i]);
    std::uint32_t left;
    PlainActivation activation(callee, shape.Params, values, count, left);
    for (; left; left &= left - 1) {
      const auto i = static_cast<std::size_t>(std::countr_zero(left));
      StoreInto(shape.Params[i].Param, shape.Params[i].Store, std::move(values[i]));
    }
    bindSelf();
    return callee->RunActivation(Result);
  }
  TValueFrame values(count);
  for (std::size_t i = 0; i < count; ++i) Args[i]->GetValue(values[i]);
  PlainActivation activation(callee);
  for (std::size_t i = 0; i < count; ++i)
    StoreInto(shape.Params[i].Param, shape.Params[i].Store, std::move(values[i]));
  bindSelf();
  callee->RunActivation(Result);
}

void TProcCaller::runDirectInPlace(const ParamShape& shape, Variant& Result) {
  const std::size_t count = shape.Params.size();
  const Variant* given[kDirectRoom];
  for (std::size_t i = 0; i < count; ++i) {
    given[i] = &Args[i]->Value;
    if (!StoresAsItIs(shape.Params[i].Store, *given[i])) {
      runDirect(shape, Result);
      return;
    }
  }
  shape.Direct({given, count}, Result);
}

template <std::size_t N>
[[gnu::always_inline]] inline std::size_t TProcCaller::runDirectOf(const ParamShape& shape, Variant& Result,
                                                                   char* Spelled) {
  constexpr std::size_t kNotSpelled = TDirectNative::kNotSpelled;
  // Room for the values computed here: only those are made, and they are
  // dropped when the call ends, however it ends.
  struct TRoom {
    alignas(Variant) unsigned char Bytes[N * sizeof(Variant)];
    std::uint32_t Made = 0;
    Variant* At(std::size_t I) { return std::launder(reinterpret_cast<Variant*>(Bytes)) + I; }
    Variant* Make(std::size_t I) {
      Made |= 1u << I;
      return new (At(I)) Variant();
    }
    ~TRoom() {
      for (std::uint32_t made = Made; made; made &= made - 1) At(std::countr_zero(made))->~Variant();
    }
  } room;
  const Variant* given[N];
  const ParamUse* const params = shape.Params.data();
  bool asTheyAre = true;
#pragma GCC unroll 4
  for (std::size_t i = 0; i < N; ++i) {
    if (directInPlace_ & (1u << i)) {
      given[i] = &Args[i]->Value;
    } else {
      Variant* value = room.Make(i);
      directArgument(i, *value);
      given[i] = value;
    }
    asTheyAre = asTheyAre && StoresAsItIs(params[i].Store, *given[i]);
  }
  if (asTheyAre) [[likely]] {
    if (Spelled)
      if (const std::size_t size = shape.Native->Direct.Spell({given, N}, Spelled); size != kNotSpelled) return size;
    shape.Direct({given, N}, Result);
    return kNotSpelled;
  }
  for (std::size_t i = 0; i < N; ++i)
    if (!(room.Made & (1u << i))) *room.Make(i) = *given[i];
  runConverting(shape, room.At(0), N, Result);
  return kNotSpelled;
}

std::size_t TProcCaller::runDirect(const ParamShape& shape, Variant& Result, char* Spelled) {
  constexpr std::size_t kRoom = kDirectRoom;
  constexpr std::size_t kNotSpelled = TDirectNative::kNotSpelled;
  const std::size_t count = shape.Params.size();
  if (count > kRoom) {
    run<false>(TargetProc, shape, Result, nullptr);
    return kNotSpelled;
  }
  if (count == 1 && !(directInPlace_ & 1u)) {
    // One argument to compute, as in Length(Copy(S, 2, 3)): no room to lay out.
    Variant value;
    if (spelledArgument_) {
      // StrToInt(Copy(S, 1, P - 1)): the part is spelled here and read as it is.
      char spelled[TDirectNative::kSpellRoom];
      const std::size_t size = static_cast<TProcCaller*>(Args[0])->SpellInto(spelled, &value);
      if (size != kNotSpelled && size != kComputed) {
        shape.Native->Direct.FromBytes({spelled, size}, Result);
        return kNotSpelled;
      }
      if (size == kNotSpelled) directArgument(0, value);
    } else {
      directArgument(0, value);
    }
    if (!StoresAsItIs(shape.Params[0].Store, value)) {
      runConverting(shape, &value, 1, Result);
      return kNotSpelled;
    }
    const Variant* given = &value;
    shape.Direct({&given, 1}, Result);
    return kNotSpelled;
  }
  switch (count) {
    case 0:
      if (Spelled)
        if (const std::size_t size = shape.Native->Direct.Spell({}, Spelled); size != kNotSpelled) return size;
      shape.Direct({}, Result);
      return kNotSpelled;
    case 1: return runDirectOf<1>(shape, Result, Spelled);
    case 2: return runDirectOf<2>(shape, Result, Spelled);
    case 3: return runDirectOf<3>(shape, Result, Spelled);
    default: static_assert(kRoom == 4); return runDirectOf<4>(shape, Result, Spelled);
  }
}

inline void TProcCaller::directArgument(std::size_t I, Variant& Value) {
  if (!(directCalls_ & (1u << I))) return Args[I]->GetValue(Value);
  // As its GetValue runs it, without choosing its way again.
  auto& inner = *static_cast<TProcCaller*>(Args[I]);
  inner.runDirectInPlace(inner.shape_, Value);
  if (ExceptionPending() && !inner.PendsUp) [[unlikely]]
    ThrowPendingException();
}

void TProcCaller::runConverting(const ParamShape& shape, Variant* values, std::size_t count, Variant& Result) {
  // A value its parameter converts: the routine runs the general way, with
  // the values already evaluated.
  TValueFrame saved(savedCount(TargetProc));
  Activation activation(TargetProc, saved.data());
  shape.Native->CallWithArguments({values, count}, Result);
}

template <bool Script>
void TProcCaller::run(TVpCustomProc* callee, const ParamShape& shape, Variant& Result, const Variant* Object,
                      Variant* SelfBack) {
  Compiler->CheckStack();
  const std::size_t count = shape.Params.size();
  // Arguments are evaluated before the callee's locals are touched, so an
  // argument that reads the callee's own locals (a recursive call) sees the
  // caller's values. The arguments' calls leave the callee's depth as it was,
  // so the room for its saved locals is known before them.
  TValueFrame values(count + savedCount(callee));
  for (std::size_t i = 0; i < count; ++i) {
    if (!shape.AnyEntity) Args[i]->GetValue(values[i]);
    else if (shape.Params[i].TakesEntity) values[i] = Variant(static_cast<long long>(LiveObjects::RefOf(Args[i])));
    else if (shape.Params[i].BindsMethod)
      values[i] = Variant(
          static_cast<long long>(LiveObjects::RefOf(BoundMethod(Compiler, static_cast<TAdresExpression*>(Args[i])))));
    else Args[i]->GetValue(values[i]);
  }
  {
    Activation activation(callee, values.data() + count);
    if constexpr (!Script)
      if (shape.PassesValues) {
        if (Object) BindSelf(callee, *Object);
        return shape.Native->CallWithArguments({values.data(), count}, Result);
      }
    // The values are not needed again: var parameters are read back from the callee.
    for (std::size_t i = 0; i < count; ++i)
      StoreInto(shape.Params[i].Param, shape.Params[i].Store, std::move(values[i]));
    if constexpr (Script) {
      callee->RunActivation(Result);
    } else {
      if (Object) BindSelf(callee, *Object);
      if (shape.Native) shape.Native->CallWithStoredArguments(Result);
      else if (shape.Script) callee->RunActivation(Result);
      else callee->GetValue(Result);
    }
    // An exception leaves the call without writing anything back.
    if (ExceptionPending()) return;
    if (SelfBack && callee->Self) callee->Self->GetValue(*SelfBack);
    if (!shape.AnyByRef) return;
    // var and out parameters go back to their arguments once the callee's
    // saved locals are back, so an argument that is one of them keeps the result.
    for (std::size_t i = 0; i < count; ++i)
      if (shape.Params[i].Param->ByRef) shape.Params[i].Param->GetValue(values[i]);
    activation.Restore();
  }
  for (std::size_t i = 0; i < count; ++i)
    if (shape.Params[i].Param->ByRef) Args[i]->SetValue(values[i]);
}

TVpCustomProc* BoundMethod(TRunState* Compiler, TAdresExpression* Address) {
  auto* method = dynamic_cast<TVpCustomProc*>(LiveObjects::Resolve(Address->Get().toInt64()));
  TObject* object = LiveObjects::Resolve(Address->ObjectExpr->Get().toInt64());
  TVpClassData* data = object ? Compiler->FindClassData(object) : nullptr;
  if (!method || !data) return method;
  if (auto* bound = dynamic_cast<TRefProc*>(data->FindField(method->Name)); bound && bound->Target() == method)
    return bound;
  // The record owns the bound routine and the holder of its object.
  auto* holder = new TIdentObject(Compiler->Owner());
  holder->Value = Variant(static_cast<long long>(LiveObjects::RefOf(object)));
  auto* bound = new TRefProc(Compiler->Owner());
  bound->SetOwner(method);
  bound->SelfHolder = holder;
  data->AddField(holder);
  data->AddField(bound);
  return bound;
}

void RunMethod(TVpCustomProc* Method, const Variant& Self, const Variant* Argument, Variant& Result,
               Variant* SelfBack) {
  if (Method->Compiler) Method->Compiler->CheckStack();
  OwnActivation activation(Method);
  if (Argument && Method->ParamCount() > 0) Method->Params(0)->SetValue(*Argument);
  if (Method->Self) Method->Self->SetValue(Self);
  Method->GetValue(Result);
  if (SelfBack && Method->Self) Method->Self->GetValue(*SelfBack);
}

// --- the quick ways of calls to native routines that give texts ---------------
// A text sum has the routine spell its result into the sum's own room, and
// Length of such a call counts the characters of the text without the text
// being made.

bool SpellsText(const TIdentObject* Node) {
  if (typeid(*Node) != typeid(TProcCaller)) return false;
  const auto* call = static_cast<const TProcCaller*>(Node);
  const auto* native = dynamic_cast<const TExternalMethod*>(call->TargetProc);
  return native && !call->ObjectExpr && native->Direct.Spell;
}

std::size_t TProcCaller::SpellInto(char* Into, Variant* Otherwise) {
  if (way_ == TCallWay::Unbound) bind();
  if (way_ == TCallWay::Direct && Otherwise && shape_.Native->Direct.Spell) {
    // Copy(S, I + 1, N), as a rule: its three arguments laid out here.
    const std::size_t size = shape_.Params.size() == 3 ? runDirectOf<3>(shape_, *Otherwise, Into)
                                                       : runDirect(shape_, *Otherwise, Into);
    if (size != TDirectNative::kNotSpelled) return size;
    if (ExceptionPending() && !PendsUp) [[unlikely]]
      ThrowPendingException();
    return kComputed;
  }
  if (way_ != TCallWay::DirectInPlace || !shape_.Native->Direct.Spell) return TDirectNative::kNotSpelled;
  const std::size_t count = shape_.Params.size();
  const Variant* given[kDirectRoom];
  for (std::size_t i = 0; i < count; ++i) {
    given[i] = &Args[i]->Value;
    if (!StoresAsItIs(shape_.Params[i].Store, *given[i])) return TDirectNative::kNotSpelled;
  }
  return shape_.Native->Direct.Spell({given, count}, Into);
}

void TProcCaller::bindMeasured() {
  if (Args.size() != 1 || typeid(*Args[0]) != typeid(TProcCaller)) return;
  auto& inner = *static_cast<TProcCaller*>(Args[0]);
  if (inner.way_ == TCallWay::Unbound) inner.bind();
  // The inner routine's arguments are read where they live, so nothing is
  // evaluated for it: asking it for the count does what calling it would.
  if (inner.way_ == TCallWay::DirectInPlace && inner.shape_.Native->Direct.Characters) way_ = TCallWay::Measured;
}

void TProcCaller::runMeasured(Variant& Result) {
  auto& inner = *static_cast<TProcCaller*>(Args[0]);
  const ParamShape& shape = inner.shape_;
  const std::size_t count = shape.Params.size();
  const Variant* given[kDirectRoom];
  for (std::size_t i = 0; i < count; ++i) {
    given[i] = &inner.Args[i]->Value;
    // A value its parameter would convert: the calls run as they are written.
    if (!StoresAsItIs(shape.Params[i].Store, *given[i])) {
      runDirect(shape_, Result);
      return;
    }
  }
  const std::int64_t characters = shape.Native->Direct.Characters({given, count});
  if (characters < 0) {
    runDirect(shape_, Result);
    return;
  }
  Result = Variant(static_cast<std::int32_t>(characters));
}

// --- native routines: where a call hands over to native code ------------------

bool NativeNeedsObject(const TExternalMethod* Routine, const TIdentObject* Param) {
  if (Routine->TakesNil || Param->ByRef || Param->HasInitialValue || !Param->DataType) return false;
  const TVpType* type = Param->DataType->AliasOf ? Param->DataType->AliasOf : Param->DataType;
  if (type->BaseType != btClass || type->IsRecord) return false;
  // A component's constructor takes its owner, and a component may be made
  // without one.
  if (Routine->IsConstructor)
    for (TClass c = type->NativeClass; c; c = c->parent)
      if (std::string_view(c->name) == "TComponent") return false;
  const std::string lower = LowerName(Param->Name);
  for (const std::string& name : Routine->TakesNilFor)
    if (NameFoldsTo(name, lower)) return false;
  return true;
}

[[gnu::always_inline]] inline void TExternalMethod::nameResult(Variant& Slot) {
  if (typeName_.isEmpty()) typeName_ = Variant(DataType ? DataType->Name : std::string("Variant"));
  // The array is reused, so the name is usually still there from the last call.
  if (!Slot.samePayload(typeName_)) Slot = typeName_;
}

void TExternalMethod::GetValue(Variant& Result) {
  if (OnCallMethod) call(selfInstance(), Result, false);
}

void TExternalMethod::CallWithStoredArguments(Variant& Result) {
  if (OnCallMethod) call(selfInstance(), Result, true);
}

void TExternalMethod::CallWithArguments(std::span<Variant> Given, Variant& Result) {
  if (OnCallMethod) call(selfInstance(), Result, true, Given);
}

void TExternalMethod::CallOn(const Variant& Object, Variant& Result) {
  if (OnCallMethod) CallOn(ResolveRef(Object), Result);
}

void TExternalMethod::CallOn(TObject* instance, Variant& Result) {
  if (WithoutParams) {
    Result = WithoutParams(instance);
    return;
  }
  if (!OnCallMethod) return;
  // Without parameters the array holds only the result type's name and the
  // spare element, and nothing is read back.
  TArgArray::Lease lease(args_, 1);
  const std::span<Variant> slots = lease.Slots();
  nameResult(slots[0]);
  slots[1].clear();
  Result = OnCallMethod(instance, lease.Array());
}

TObject* TExternalMethod::selfInstance() { return Self ? ResolveRef(Self->Get()) : nullptr; }

void TExternalMethod::call(TObject* instance, Variant& Result, bool MoveArguments, std::span<Variant> Given) {
  if (!OnCallMethod) return;
  // A native routine's parameter list is fixed: it is read directly, not
  // through the overridable accessors.
  const int n = static_cast<int>(FParams.size());
  TArgArray::Lease lease(args_, n + 1);
  Variant& params = lease.Array();
  // The arguments go straight into the array.
  const std::span<Variant> slots = lease.Slots();
  if (handsOver_.size() != FParams.size()) {
    handsOver_.clear();
    anyByRef_ = false;
    needsObject_.clear();
    for (TIdentObject* param : FParams) {
      const bool handsOver = !param->ByRef && HoldsPlainValue(param);
      handsOver_.push_back(handsOver ? static_cast<std::uint8_t>(DirectStoreOf(param)) + 1 : 0);
      anyByRef_ = anyByRef_ || param->ByRef;
      if (NativeNeedsObject(this, param)) needsObject_.push_back(handsOver_.size() - 1);
    }
  }
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (at < Given.size()) {
      // What the parameter would hold: the value itself, or its conversion.
      if (StoresAsItIs(static_cast<TDirectStore>(handsOver_[at] - 1), Given[at])) {
        slots[at] = std::move(Given[at]);
        continue;
      }
      FParams[at]->SetValue(Given[at]);
    }
    if (MoveArguments && handsOver_[at]) slots[at] = std::move(FParams[at]->Value);
    else FParams[at]->GetValue(slots[at]);
  }
  Variant& last = slots[static_cast<std::size_t>(n)];
  if (IsConstructor) {
    last = Variant(static_cast<long long>(LiveObjects::RefOf(ConstructedType)));
  } else {
    nameResult(last);
  }
  slots[static_cast<std::size_t>(n) + 1].clear();
  for (const std::size_t at : needsObject_)
    if (RefValue(slots[at]) == 0)
      throw EAccessViolation("Access violation: " + (Self && Self->DataType ? Self->DataType->Name + "." : "") + Name +
                             " was given nil for " + FParams[at]->Name);
  Result = OnCallMethod(instance, params);
  if (!anyByRef_) return;
  for (int i = 0; i < n; ++i)
    if (FParams[static_cast<std::size_t>(i)]->ByRef) FParams[static_cast<std::size_t>(i)]->SetValue(params.at(i));
}

// --- constructors ------------------------------------------------------------

namespace {

Variant refOf(const TObject* o) { return Variant(static_cast<long long>(LiveObjects::RefOf(o))); }

// The nearest native constructor of AType or its ancestors.
TExternalMethod* nativeCreateOf(TVpType* AType) {
  for (TVpType* t = AType; t; t = t->Parent) {
    if (t->IsScriptClass) continue;
    auto* create = dynamic_cast<TExternalMethod*>(t->FindMember("Create"));
    if (create && create->IsConstructor) return create;
  }
  return nullptr;
}

TVpType* rootOf(TVpType* AType) {
  while (AType->Parent) AType = AType->Parent;
  return AType;
}

// How the script class AType's objects are built, worked out once.
TFieldLayout::TLifetime& lifetimeOf(TVpType* AType) {
  TFieldLayout::TLifetime& life = FieldLayoutOf(AType).Lifetime;
  if (!life.BuilderKnown) {
    life.NativeCreate = nativeCreateOf(AType);
    // An object of a script class over TObject is its own record: TObject's
    // constructor (the root class's, without parameters) makes nothing else.
    life.BuildsOwn = AType->NativeClass == TObject::StaticClass() && life.NativeCreate &&
                     life.NativeCreate->ParamCount() == 0 && rootOf(AType)->FindMember("Create") == life.NativeCreate;
    life.BuilderKnown = true;
  }
  return life;
}

// The object the nearest native constructor without arguments builds for
// AType (its parameters take their defaults, nil or empty).
TObject* buildNative(TRunState& Run, TVpType* AType) {
  TExternalMethod* create;
  if (AType->IsScriptClass) {
    TFieldLayout::TLifetime& life = lifetimeOf(AType);
    if (life.BuildsOwn) return Run.CreateScriptObject(AType);
    create = life.NativeCreate;
  } else {
    create = nativeCreateOf(AType);
  }
  if (create) {
    OwnActivation activation(create);
    for (std::int32_t i = 0; i < create->ParamCount(); ++i) {
      TIdentObject* p = create->Params(i);
      p->SetValue(p->HasInitialValue ? p->InitialValue() : Variant());
    }
    if (create->Self) create->Self->SetValue(Variant(0));
    create->ConstructedType = AType;
    Variant made;
    create->GetValue(made);
    return LiveObjects::Resolve(made.isEmpty() ? 0 : made.toInt64());
  }
  return nullptr;
}

// Calls the OnCreate handler of a form or data module a script built.
void runOnCreate(TObject* object) {
  if (object->ClassType() == TObject::StaticClass()) return;  // a plain object, as a script class's own is
  bool root = false;
  for (TClass c = object->ClassType(); c && !root; c = c->parent)
    root = c->ClassNameIs("TForm") || c->ClassNameIs("TDataModule");
  if (!root) return;
  PPropInfo prop = GetPropInfo(object, "OnCreate");
  if (!prop || prop->PropType->Kind != tkMethod) return;
  TNotifyEvent(GetMethodProp(object, prop))(object);
}

}  // namespace

void TConstrCaller::BindSelf(TVpCustomProc* Callee, const Variant&) {
  // A record's constructor fills a record that starts empty: no object is built.
  if (DataType && DataType->IsRecord) {
    if (Callee->Self) Callee->Self->SetValue(Variant());
    return;
  }
  if (Callee != metCallee_) {
    metConstructor_ = dynamic_cast<TZoProc*>(Callee);
    // A script constructor that never calls an inherited one still builds its
    // object, before its body reaches the fields.
    metBuildsNative_ = metConstructor_ && !dynamic_cast<TExternalMethod*>(metConstructor_) &&
                       !metConstructor_->BuildsSelf;
    metCallee_ = Callee;
  }
  if (metConstructor_) metConstructor_->ConstructedType = DataType;
  if (!Callee->Self) return;
  Callee->Self->SetValue(Variant(0));
  if (!metBuildsNative_) return;
  if (TObject* made = buildNative(*Compiler, DataType)) {
    if (DataType->IsScriptClass) Compiler->SetClassData(made, DataType);
    Callee->Self->SetValue(refOf(made));
  }
}

bool TConstrCaller::ownPath() {
  if (ownKnown_ == TargetProc) return own_;
  ownKnown_ = TargetProc;
  own_ = false;
  ownStores_.clear();
  // Any other constructor call runs through Invoke, with its quick ways or
  // (the specialisations off) without.
  way_ = SpecialisationsOn() ? TCallWay::Dispatched : TCallWay::General;
  TVpCustomProc* callee = TargetProc;
  if (way_ == TCallWay::General || IsInherited || !DataType || !DataType->IsScriptClass || DataType->IsRecord ||
      typeid(*callee) != typeid(TZoProc) || !callee->IsConstructor || callee->BuildsSelf || !callee->Self ||
      Args.size() != static_cast<std::size_t>(callee->ParamCount()) || !lifetimeOf(DataType).BuildsOwn)
    return false;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    TIdentObject* param = callee->Params(static_cast<std::int32_t>(i));
    // A pointer parameter may take the argument object itself: the general way.
    if (param->ByRef || !HoldsPlainValue(param) || typeid(*param) == typeid(TAdresExpression)) return false;
    ownStores_.push_back(DirectStoreOf(param));
  }
  ownSelfStore_ = DirectStoreOf(callee->Self);
  own_ = true;
  return true;
}

void TConstrCaller::runOwn(Variant& Result) {
  TVpCustomProc* callee = TargetProc;
  Compiler->CheckStack();
  // As any call: the arguments first, then the callee's locals are saved,
  // then the parameters take the arguments and Self the object.
  const std::size_t count = ownStores_.size();
  TValueFrame values(count);
  for (std::size_t i = 0; i < count; ++i) Args[i]->GetValue(values[i]);
  PlainActivation activation(callee);
  for (std::size_t i = 0; i < count; ++i)
    StoreInto(callee->Params(static_cast<std::int32_t>(i)), ownStores_[i], std::move(values[i]));
  static_cast<TZoProc*>(callee)->ConstructedType = DataType;
  TScriptObject* made = Compiler->CreateScriptObject(DataType);
  const std::int64_t ref = LiveObjects::RefOf(made);
  StoreInto(callee->Self, ownSelfStore_, Variant(static_cast<long long>(ref)));
  callee->RunActivation(Result);
  // A body that gave Self another object is followed as a general call is.
  if (!ExceptionPending() && (Result.type() != varInt64 || Result.rawInt() != ref)) finishMade(Result);
}

void TConstrCaller::finishMade(const Variant& Result) {
  if (DataType && DataType->IsRecord) return;  // a record is a value, not an object
  TObject* made = LiveObjects::Resolve(Result.isEmpty() ? 0 : Result.toInt64());
  if (!made) return;
  if (DataType && DataType->IsScriptClass && DataType != DeclaringClass) Compiler->SetClassData(made, DataType);
  if (!IsInherited) runOnCreate(made);
}

void TConstrCaller::GetValue(Variant& Result) {
  if (ownPath() && TargetProc->PlainLocals()) runOwn(Result);
  else {
    Invoke(TargetProc, Result, Variant());
    if (!ExceptionPending()) finishMade(Result);
  }
  if (ExceptionPending() && !PendsUp) [[unlikely]]
    ThrowPendingException();
}
