// Calls: the expression node that runs a routine with arguments. Locals live in
// the routine's identifier objects, so a routine entered again while it runs
// has its locals saved first and put back when the inner run ends, however it
// ends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ident_object.h"
#include "core/met_object.h"
#include "core/specialisations.h"

class TAdresExpression;
class TExternalMethod;
class TVpCustomProc;
class TZoProc;
class TPointerProc;

// Whether evaluating Node changes nothing a variable holds: a pure
// expression, an operation on such values, or a call a native routine's
// direct way in runs with them (it only computes its value). Asked once a
// program runs, when a call can choose its way.
bool ChangesNothing(TIdentObject* Node);

class TProcCaller : public TIdentObject {
 public:
  explicit TProcCaller(TVpCompiler* ACompiler) : TIdentObject(ACompiler) {}
  void GetValue(Variant& Result) override;

  TVpCustomProc* TargetProc = nullptr;
  std::vector<TIdentObject*> Args;
  TIdentObject* ObjectExpr = nullptr;  // the object of a call written as object.method
  bool IsInherited = false;
  // The statement that runs the call looks for an exception pending after it
  // (a call statement, an assignment of the call's value): the call leaves
  // one pending rather than throwing it. Any other call throws it natively.
  bool PendsUp = false;

  // For a text sum: writes the text this call gives into Into (room for
  // TDirectNative::kSpellRoom bytes) and returns its length, when the call
  // runs a native routine that spells its result from arguments read where
  // they live; TDirectNative::kNotSpelled when the call has to run. Given
  // Otherwise, a call that computes its arguments first spells from them
  // too, and one that then cannot spell leaves its value there and answers
  // kComputed: it has run.
  std::size_t SpellInto(char* Into, Variant* Otherwise = nullptr);
  static constexpr std::size_t kComputed = ~std::size_t(1);

  // What a callee's parameter list asks of the arguments, so a call that keeps
  // meeting the same routines does not work it out again.
  struct ParamUse {
    TIdentObject* Param;
    bool TakesEntity;  // a pointer parameter: it receives the argument object itself
    bool BindsMethod;  // a procedural parameter given @Object.Method
    TDirectStore Store;
  };

 protected:
  // The routine that runs: the target of a procedural variable, or the method
  // of the same name and parameter list in the script class of Object (the
  // value of ObjectExpr).
  TVpCustomProc* Callee(const Variant& Object);
  // Runs Callee with the arguments; Object is the value of ObjectExpr.
  void Invoke(TVpCustomProc* Callee, Variant& Result, const Variant& Object);
  // Gives the callee its Self once its activation has begun.
  virtual void BindSelf(TVpCustomProc* Callee, const Variant& Object);
  // The way the call runs (core/specialisations.h), chosen on its first run.
  TCallWay way_ = TCallWay::Unbound;

 private:
  struct ParamShape {
    TVpCustomProc* Callee = nullptr;
    TExternalMethod* Native = nullptr;  // the callee, when native code runs it
    std::vector<ParamUse> Params;       // the ones that receive arguments
    // A direct way in that takes every parameter's value, for native code
    // that PassesValues: when each value is one its parameter holds as it
    // is, the values go to it.
    void (*Direct)(std::span<const Variant* const> Args, Variant& Result) = nullptr;
    bool AnyByRef = false;
    bool AnyEntity = false;  // some parameter takes an argument object or binds a method
    // Native code without parameters called on an object: it is handed the
    // object straight away, as a property's getter is.
    bool BareNative = false;
    // Native code whose arguments are all values for plain value parameters:
    // they go to it without being stored into the parameters.
    bool PassesValues = false;
    // Every parameter takes its argument's value and none is read back.
    bool ByValue = false;
    // The callee is a script routine run in place.
    bool Script = false;
    TDirectStore SelfStore = TDirectStore::None;  // how its Self takes the object
  };
  const ParamShape& shapeFor(TVpCustomProc* Callee);
  // Callee for a call on the live object Object (or nil) that names a method.
  TVpCustomProc* classCallee(TObject* Object);
  // The same for an object of the script class Class (nullptr: none).
  TVpCustomProc* calleeOfClass(TVpType* Class);
  // Chooses on the first run how the call runs (way_): the one place a call's
  // quick ways are chosen, listed in core/specialisations.h.
  void bind();
  friend bool ChangesNothing(TIdentObject* Node);
  // The general way: the object, the callee and its parameter list found as
  // the call runs.
  void runGeneral(Variant& Result);
  // The same with Invoke's quick ways for the callee found.
  void runDispatched(Variant& Result);
  // A call written as object.method: the routine the object's class runs is
  // remembered for the object.
  void runOnObject(Variant& Result);
  // A native class's method without parameters called on an object: no
  // script class stands in for it, so it is handed the object straight away.
  void runBareNative(Variant& Result);
  // Runs Callee with the arguments; Object is the value of ObjectExpr, or
  // nullptr for a routine named without one (it gets no Self). Script: Callee
  // is known to be a script routine, run in place.
  // Kept out of line, so the callers that only choose the path stay small.
  // SelfBack, when given, receives the callee's Self as it ends, before the
  // callee's saved locals come back.
  template <bool Script>
  [[gnu::noinline]] void run(TVpCustomProc* Callee, const ParamShape& Shape, Variant& Result, const Variant* Object,
                             Variant* SelfBack = nullptr);
  // A native routine with a direct way in, run the general way because a
  // parameter converts one of the Count values already evaluated at Values.
  [[gnu::noinline]] void runConverting(const ParamShape& Shape, Variant* Values, std::size_t Count, Variant& Result);
  // A plain call of a native routine with a direct way in: its arguments are
  // evaluated into room of its own and handed over when each is a value its
  // parameter holds as it is, else the routine runs the general way. Given
  // Spelled, a routine that spells its text writes it there instead and its
  // length is answered; else TDirectNative::kNotSpelled.
  // Out of line: the ways that fall back on it stay small.
  [[gnu::noinline]] std::size_t runDirect(const ParamShape& Shape, Variant& Result, char* Spelled = nullptr);
  // Its part for N arguments, N known as it is compiled, so its loops over the
  // arguments and their room unroll.
  template <std::size_t N>
  std::size_t runDirectOf(const ParamShape& Shape, Variant& Result, char* Spelled);
  // The same when every argument is read where it lives: no room to make or
  // drop; an argument its parameter would convert takes the way above.
  void runDirectInPlace(const ParamShape& Shape, Variant& Result);
  // The same for a script routine whose locals all hold plain values, called
  // with arguments for value parameters only; Object, when given, is its Self.
  [[gnu::noinline]] void runPlain(TVpCustomProc* Callee, const ParamShape& Shape, Variant& Result,
                                  const Variant* Object = nullptr);
  // The same for a call taking the PlainOne way, with nothing left to choose.
  [[gnu::noinline]] void runPlainOne(Variant& Result);
  // Its part for calls that evaluate their arguments before the callee's
  // locals are saved (more than one, or one that may change them). BindsSelf:
  // the callee gets its Self from BindSelf, as a call through Invoke does.
  [[gnu::noinline]] void runPlainValues(TVpCustomProc* Callee, const ParamShape& Shape, Variant& Result,
                                        const Variant* Object, bool BindsSelf = false);
  void runRecordMethod(Variant& Result);
  void runRaise();
  // The call, by the way bind() chose.
  void call(Variant& Result);
  // Binds a native call that counts characters as Measured when it can.
  void bindMeasured();
  // Length(Copy(...)): the inner call's characters counted without the text.
  void runMeasured(Variant& Result);
  // The object is a global variable no argument can change, so neither the
  // arguments nor the callee's activation touch it: it is read where it lives.
  bool objectInPlace_ = false;
  // The call has one argument, and evaluating it changes nothing: it may be
  // evaluated after the callee's locals are saved, straight for its parameter.
  bool pureArgument_ = false;
  // That argument is an operation that writes its value only once it has it.
  bool argumentWritesLast_ = false;
  // That argument is a variable or constant, read where it lives.
  bool argumentPlain_ = false;
  // For a native routine with a direct way in: the arguments (one bit each)
  // that are variables or constants read where their values live, because
  // nothing the other arguments compute can change them.
  std::uint8_t directInPlace_ = 0;
  // For the same routine: the arguments (one bit each) that are calls taking
  // the DirectInPlace way, run straight from here (Length(S) in Copy).
  std::uint8_t directCalls_ = 0;
  // For a routine that reads its one text from bytes (TDirectNative::FromBytes):
  // the argument is a call that spells its text (Copy), spelled for it.
  bool spelledArgument_ = false;
  // Argument I of a native routine's direct way, computed into Value.
  void directArgument(std::size_t I, Variant& Value);
  // The shape slot shapeFor fills next: 0 is shape_, 1 on those of TDispatch.
  std::uint8_t nextShape_ = 0;
  // The shape of the routine the call runs, or of the first it met: the one
  // every call that names its routine uses.
  ParamShape shape_;
  // What only calls that find their callee as they run need: a program holds
  // a call node for every call written, and most name their routine.
  struct TDispatch {
    // A call that dispatches by name meets a few routines: their shapes,
    // besides shape_, the oldest given up for a new one.
    static constexpr std::size_t kMet = 4;
    ParamShape Shapes[kMet - 1];
    // TargetProc as a procedural variable, worked out once.
    TVpCustomProc* TargetKnown = nullptr;
    TPointerProc* Procedural = nullptr;
    // The dispatches by name met last: the script class and the routine it
    // gave, the oldest given up for a new one.
    struct TByClass {
      TVpType* Class = nullptr;
      TVpCustomProc* Callee = nullptr;
    } ByClass[kMet];
    std::uint8_t NextByClass = 0;
    // The last object a call on an object met: what it is and the routine its
    // class runs.
    struct TMetCallee {
      TObject* Object = nullptr;
      TVpCustomProc* Callee = nullptr;  // nullptr: nothing met yet
      explicit operator bool() const { return Callee; }
    };
    TMetObject<TMetCallee> Met;
  };
  TDispatch& dispatch() {
    if (!dispatch_) dispatch_ = std::make_unique<TDispatch>();
    return *dispatch_;
  }
  std::unique_ptr<TDispatch> dispatch_;
};

// A constructor call: the class being built is the node's type. A script
// constructor starts with Self cleared; one that never calls an inherited
// constructor gets its object built by its nearest native constructor before
// its body runs. The object built for a script class gets that class's fields.
class TConstrCaller : public TProcCaller {
 public:
  using TProcCaller::TProcCaller;
  void GetValue(Variant& Result) override;
  TVpType* DeclaringClass = nullptr;  // the class the constructor was found in

 protected:
  void BindSelf(TVpCustomProc* Callee, const Variant& Object) override;

 private:
  // The last callee BindSelf met, as a constructor (nullptr: not one), and
  // whether it builds its object from a native constructor before its body.
  TVpCustomProc* metCallee_ = nullptr;
  TZoProc* metConstructor_ = nullptr;
  bool metBuildsNative_ = false;
  // A script constructor of a script class over TObject that calls no
  // inherited one and takes value parameters only (of the plain classes) has
  // a way of its own: the object is made here, straight for its Self, and the
  // constructor runs as a plain call once its locals are known to be plain.
  bool ownPath();
  void runOwn(Variant& Result);
  // What a call does with the object a constructor answered: a script class's
  // fields for it, its OnCreate handler.
  void finishMade(const Variant& Result);
  TVpCustomProc* ownKnown_ = nullptr;  // the callee ownPath decided for
  bool own_ = false;
  TDirectStore ownSelfStore_ = TDirectStore::None;
  std::vector<TDirectStore> ownStores_;  // how each parameter takes its argument
};

// The routine that runs Method for the object Address's object part names:
// one per object and method, kept in the object's class data.
TVpCustomProc* BoundMethod(TRunState* Compiler, TAdresExpression* Address);

// Runs a method for the object Self with at most one argument (a property's
// reader or writer, a destructor), as a call does: a method already running
// gets its locals back afterwards. SelfBack, when given, receives the value
// of the method's Self as the method ends (a record's method changes its
// record there).
void RunMethod(TVpCustomProc* Method, const Variant& Self, const Variant* Argument, Variant& Result,
               Variant* SelfBack = nullptr);

// Whether Node is a call of a native routine that can spell its text result
// (TProcCaller::SpellInto).
bool SpellsText(const TIdentObject* Node);

// Whether a routine may stand in for another in a call by name: the same
// number of parameters, passed the same way, of the same types, and the same
// kind (function or procedure).
bool SameParameterList(TVpCustomProc* A, TVpCustomProc* B);
