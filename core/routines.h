// Routines: the base of every callable (script routines, native routines, the
// main program and units) and the statement block a routine runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "core/arg_array.h"
#include "core/ident_object.h"
#include "core/type_descriptors.h"
#include "platform/rtl/core_shared.h"

class TVpCustomProc;
class TVpEventHandler;
class TTokensList;

// A statement block and the base of every instruction: its items are child
// instructions, which it owns, run in order until the owner routine's break or
// exit flag is set. A compiled program holds one for every statement, so it
// keeps only what running and tracing it need.
class TVpCode : public TObject {
 public:
  VELKO_NODE_MEMORY
  TVpCode(TVpCustomProc* AOwnerProc, std::int32_t ACol, std::int32_t ARow);
  TVpCode(const TVpCode&) = delete;
  TVpCode& operator=(const TVpCode&) = delete;
  ~TVpCode() override;
  // Takes Item as the last child.
  void Add(TVpCode* Item);
  std::int32_t Count() const { return static_cast<std::int32_t>(count_); }
  virtual void Execute();
  // Runs the children; instructions with a body of their own call it. Inline
  // in them (defined below TVpCustomProc).
  [[gnu::always_inline]] inline void RunChildren();
  // Tells the host's debugger that this instruction is about to run.
  void Trace();
  bool Tracing() const { return *tracing_; }

  TVpCustomProc* OwnerProc;
  // 0-based position of the instruction's first token.
  std::int32_t Col;
  std::int32_t Row;

 protected:
  std::span<TVpCode* const> Children() const { return {children_, count_}; }

 private:
  // The children, owned, in an array of capacity_ (most instructions have none).
  TVpCode** children_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
  const bool* tracing_;  // the compiler's switch, read before every instruction
};

class TVpCustomProc : public TIdentObject {
 public:
  explicit TVpCustomProc(TVpCompiler* ACompiler);
  ~TVpCustomProc() override;
  TVpCustomProc* AsRoutine() const override { return const_cast<TVpCustomProc*>(this); }

  virtual std::int32_t ParamCount() { return static_cast<std::int32_t>(FParams.size()); }
  virtual TIdentObject* Params(std::int32_t Index) { return FParams.at(static_cast<std::size_t>(Index)); }
  // The first bridge made for the routine (see EventHandlerFor), or nullptr.
  virtual TVpEventHandler* GetEventHandler() {
    return more_ && !more_->Bridges.empty() ? more_->Bridges.front().get() : nullptr;
  }
  // Runs the routine and drops its result.
  virtual void Call();
  // Runs the routine once; Result receives the Result variable's value. An
  // exception its body raises leaves it natively.
  void GetValue(Variant& Result) override;
  // The same run, inline where a call names a script routine (defined in
  // core/activation.h); an exception the body leaves pending stays pending,
  // for the call to hand on.
  inline void RunActivation(Variant& Result);

  void AddVariable(TIdentObject* Ident);
  void AddParam(TIdentObject* Ident);
  void AddLocalConst(TIdentObject* Ident);
  void AddRoutine(TIdentObject* Ident);
  // "Self" or "Result": a local of kind parameter that is not in the parameter
  // list; Holder is the object to use (a plain one when nullptr).
  TIdentObject* AddHiddenParameter(std::string_view AName, TVpType* AType, TIdentObject* Holder = nullptr);
  void ResetLocals();
  // Gives a routine made without one (a native one) a statement block, before
  // a script text supplies a body for it.
  void EnsureBody();
  // The locals changed (a default taken over): the activation plan is rebuilt.
  void LocalsChanged() { invalidatePlan(); }
  // An activation starts: the locals are saved into Saved (room for
  // Locals.Count() values) when the routine is already running, then those
  // with an initial value are reset. Answers whether anything was saved.
  bool EnterLocals(Variant* Saved) {
    // Most activations find nothing to save or reset; a recursive one usually
    // saves plain values only. The value stack's free values are empty, so a
    // copy is made over them without first releasing what they hold.
    if (planReady_ && !anyInitialised_) {
      if (Depth == 0) return false;
      if (allPlain_) {
        for (const Variant* value : plainValues_) new (Saved++) Variant(*value);
        return true;
      }
    }
    return enterLocals(Saved);
  }
  // The saved values go back into the locals when the activation ends. The
  // inner run's values are swapped out rather than released here: the stack
  // the saved values came from empties its values as it gives them back.
  void LeaveLocals(Variant* Saved) {
    if (!allPlain_) return leaveLocals(Saved);
    for (Variant* value : plainValues_) value->swap(*Saved++);
  }
  // Every local holds its value plainly and none has an initial value (known
  // once the first activation has looked at the locals): an activation then
  // only saves and restores values, and only when the routine is running.
  bool PlainLocals() const { return plainLocals_; }
  // For such a routine: how many values saving its locals takes, copying them
  // into empty values at Saved, and putting them back, leaving Saved empty.
  std::size_t LocalCount() const { return plainValues_.size(); }
  // Where such a routine's locals hold their values, in the order they are
  // declared (its parameters first).
  std::span<Variant* const> PlainValues() const { return plainValues_; }
  void SaveLocals(Variant* Saved) const {
    for (const Variant* value : plainValues_) new (Saved++) Variant(*value);
  }
  void RestoreLocals(Variant* Saved) const noexcept {
    // Releasing the inner run's value and moving the saved one in is cheaper
    // than an assignment, which first checks for moving a value onto itself.
    for (Variant* value : plainValues_) {
      value->~Variant();
      new (value) Variant(std::move(*Saved++));
    }
  }
  // The bridge that runs this routine for events of type ATypeInfo: one per
  // routine and bridge class, made when first asked for; nullptr when no
  // bridge class serves that type.
  TVpEventHandler* EventHandlerFor(PTypeInfo ATypeInfo);
  // That bridge's native entry (nullptr without one); it raises when the
  // routine takes fewer parameters than the event passes.
  const TMethodCode* GetEventCode(PTypeInfo ATypeInfo);

  TIdentTable Locals;
  std::vector<TIdentObject*> FParams;
  // The first of the routines and procedural variables the scope declares of
  // that name. They are found among all its declarations: a program of many
  // routines keeps one index of their names, not two.
  TIdentObject* FindRoutine(std::string_view AName, std::uint32_t AHash) const {
    return Declarations.Find(AName, AHash, [](const TIdentObject* Ident) { return Ident->DeclaredAsRoutine; });
  }
  // The routines and controls the parser made for names used before they were
  // declared.
  TIdentTable& Placeholders() { return more().Placeholders; }
  TIdentObject* FindPlaceholder(std::string_view AName) const {
    return more_ ? more_->Placeholders.Find(AName) : nullptr;
  }
  // Everything the scope declares, in order, found by name through its index.
  TIdentTable Declarations{true};
  std::unique_ptr<TVpCode> Body;
  // The types the routine declares; nullptr until it declares one (most never do).
  TTypeTable* DeclaredTypes() const { return more_ ? more_->Types.get() : nullptr; }
  // That table, made when first needed.
  TTypeTable& OwnTypes();
  TIdentObject* Result = nullptr;
  TIdentObject* Self = nullptr;
  std::int32_t Depth = 0;
  bool BreakFlag = false;
  bool ContinueFlag = false;
  bool ExitFlag = false;
  // The units named in the scope's `uses`.
  const std::vector<TVpCustomProc*>& UsedUnits() const;
  void AddUsedUnit(TVpCustomProc* Unit) { more().UsedUnits.push_back(Unit); }
  bool Implemented = false;
  bool IsConstructor = false;
  bool IsFunction = false;
  bool BuildsSelf = false;  // a constructor whose body calls an inherited one

 protected:
  // A routine without statements of its own (a native one).
  struct TNoBody {};
  TVpCustomProc(TVpCompiler* ACompiler, TNoBody);

 private:
  // Which locals hold their value plainly (saved and restored without a
  // virtual call) and which have an initial value; built on the first call,
  // when the declarations are complete.
  struct LocalSlot {
    TIdentObject* Ident;
    bool Plain;
  };
  void buildPlan();
  void invalidatePlan() {
    planReady_ = false;
    plainLocals_ = false;
  }
  bool enterLocals(Variant* Saved);
  void leaveLocals(Variant* Saved);
  // Declared together with the flags above, so that they share one word.
  bool planReady_ = false;
  bool resultPlain_ = false;
  bool allPlain_ = false;
  bool plainLocals_ = false;
  bool anyInitialised_ = false;  // some local has an initial value
  // Where the locals hold their values, when every one holds it plainly (the
  // usual case): saving and restoring them is then a run of copies and swaps.
  std::vector<Variant*> plainValues_;
  // What few routines need: a program holds a routine object for every
  // routine, and most use no unit, hold plain locals without initial values
  // and handle no event.
  struct TMore {
    std::unique_ptr<TTypeTable> Types;
    std::vector<TVpCustomProc*> UsedUnits;
    TIdentTable Placeholders;
    // Every local, when some local does not hold its value plainly.
    std::vector<LocalSlot> Slots;
    std::vector<TIdentObject*> Initialised;
    // The bridges made for the routine, the first first.
    std::vector<std::unique_ptr<TVpEventHandler>> Bridges;
  };
  TMore& more();
  std::unique_ptr<TMore> more_;
};

void TVpCode::RunChildren() {
  // The position is local to this run, so a routine re-entered from inside one
  // of its own statements runs its blocks independently.
  for (TVpCode* child : Children()) {
    if (OwnerProc->BreakFlag || OwnerProc->ExitFlag) return;
    child->Execute();
  }
}

// The scope that declares Scope (routines are owned by routines), or nullptr.
TVpCustomProc* EnclosingScope(TVpCustomProc* Scope);
// The units named in `uses` by the outermost scope around Scope that has any.
const std::vector<TVpCustomProc*>* UsedUnitsOf(TVpCustomProc* Scope);

// A routine with a body.
class TZoProc : public TVpCustomProc {
 public:
  explicit TZoProc(TVpCompiler* ACompiler);
  TVpType* ConstructedType = nullptr;  // the class a constructor call builds

 protected:
  TZoProc(TVpCompiler* ACompiler, TNoBody) : TVpCustomProc(ACompiler, TNoBody{}) {}
};

// Whether a native routine's parameter needs a live object: a value parameter
// of a class, without a default, that neither the routine's handler (by
// TNativeTakingNil) nor the rule for owners lets be nil. Nil for one raises at
// the call, naming the routine and the parameter, before native code runs.
// The owner a component's constructor takes (a parameter of a component
// class) may always be nil.
bool NativeNeedsObject(const TExternalMethod* Routine, const TIdentObject* Param);

// A routine handler that looks at object arguments itself and takes nil for
// them (a missing list meaning "no list", a nil parent meaning "top level"):
// for every object parameter, or only for those NilParams names. The call hands
// nil over for them instead of refusing it.
struct TNativeTakingNil {
  static constexpr int kCallableTag = 3;
  TCallNativeMethod Handler;
  std::vector<std::string> NilParams;  // empty: every object parameter
  Variant operator()(TObject* Instance, Variant& Params) const { return Handler(Instance, Params); }
};

// A routine implemented natively: its handler gets the arguments in a Variant
// array and writes var and out arguments back into it. Its ways in are the
// last steps of a call, defined with the calls (core/call_nodes.cpp).
class TExternalMethod : public TZoProc {
 public:
  // Native code is its body: it gets no statement block or type table (there
  // are thousands of native routines, made again for every compile).
  explicit TExternalMethod(TVpCompiler* ACompiler) : TZoProc(ACompiler, TNoBody{}) {}
  void GetValue(Variant& Result) override;
  // The same for a call that has just stored its arguments into the
  // parameters: value parameters hand theirs over to native code instead of
  // a copy (only var and out parameters are read again afterwards).
  void CallWithStoredArguments(Variant& Result);
  // The same for a call whose arguments are all for value parameters of the
  // plain classes: Given holds the first parameters' values, each converted
  // as its parameter would store it and handed to native code without
  // passing through the parameter.
  void CallWithArguments(std::span<Variant> Given, Variant& Result);
  // Runs a routine without parameters for the object Object names, as a call
  // that bound Self to it would, without binding it.
  void CallOn(const Variant& Object, Variant& Result);
  // The same for the live object (or nil) a call has already resolved.
  void CallOn(TObject* Instance, Variant& Result);
  TCallNativeMethod OnCallMethod;
  // Set when OnCallMethod came with a direct way in (and the declaration has
  // the parameters it takes).
  TDirectNative Direct;
  // Set when OnCallMethod takes nil for every object parameter, or the names
  // of those it takes nil for.
  bool TakesNil = false;
  std::vector<std::string> TakesNilFor;
  // Set when OnCallMethod reads no argument array.
  TCallable<Variant(TObject* Instance)> WithoutParams;
  // Set with WithoutParams when it has a typed reader.
  TTypedRead TypedRead;

 private:
  // The object the call runs for: Self's, when the routine has one.
  TObject* selfInstance();
  void call(TObject* Instance, Variant& Result, bool MoveArguments, std::span<Variant> Given = {});
  // Puts the result type's name into its element of the argument array.
  void nameResult(Variant& Slot);
  TArgArray args_;
  // Per parameter: whether its value may be handed over rather than copied (a
  // value parameter of a plain class): then how it stores a value, plus one;
  // 0 when not. Worked out on the first call.
  std::vector<std::uint8_t> handsOver_;
  // The parameters native code needs a live object in: a nil argument for one
  // raises before the call (worked out with handsOver_).
  std::vector<std::size_t> needsObject_;
  bool anyByRef_ = false;  // some parameter is read back after the call
  Variant typeName_;       // the result type's name, handed over with every call
};

// A method bound to one object: its owner is the method it runs (binding it
// with SetOwner copies the method's name, unit and type), SelfHolder's value
// the object that method runs for. Hosts keep one per object and handler, so
// an event runs the handler for the object it was bound to.
class TRefProc : public TZoProc {
 public:
  using TZoProc::TZoProc;
  void SetOwner(TIdentObject* AOwner) override;
  // Target->Self takes the object, Target's variables their initial values,
  // then Target runs.
  void GetValue(Variant& Result) override;
  void SetValue(const Variant&) override {}
  std::int32_t ParamCount() override { return Target() ? Target()->ParamCount() : 0; }
  TIdentObject* Params(std::int32_t Index) override { return Target()->Params(Index); }
  TVpCustomProc* Target() const { return static_cast<TVpCustomProc*>(Owner); }
  TIdentObject* SelfHolder = nullptr;
};

// A procedural variable or parameter: calling it runs the routine it holds.
// Its value is that routine's reference; nil holds none, and calling it then
// is a script error.
class TPointerProc : public TZoProc {
 public:
  using TZoProc::TZoProc;
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
  // Besides the type, the procedural type's routine becomes the prototype.
  void SetType(TVpType* AType) override;
  std::int32_t ParamCount() override;
  TIdentObject* Params(std::int32_t Index) override;
  TIdentObject* NewOfSameClass() const override { return new TPointerProc(nullptr); }
  void SaveState(Variant& Saved) override;
  void RestoreState(const Variant& Saved) override;
  // The routine a call runs; raises when the variable holds nil.
  TVpCustomProc* Callee() const;

  TVpCustomProc* Target = nullptr;
  TVpCustomProc* Prototype = nullptr;  // the declared parameter list and result
};

// The main program or a unit: runs once, after the units it uses.
class TUnitProc : public TZoProc {
 public:
  using TZoProc::TZoProc;
  void GetValue(Variant& Result) override;
  bool Done = false;
  std::unique_ptr<TTokensList> Tokens;
  bool ImplementationCompiled = false;
};
