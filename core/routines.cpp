/*
 * Builds and frees instruction trees, saves and resets a routine's locals around each activation,
 * and runs the special callables: procedural variables, bound methods and units. Adding a local
 * drops the activation plan, and the next entry into the routine rebuilds it, so declarations may
 * still grow between runs. enterLocals and leaveLocals walk the same locals in the same order over
 * one Saved array, which is what matches each value to its local. The special callables do their
 * own preparation first, then hand on to the GetValue of a routine or of their base class.
 */
#include "core/routines.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "core/activation.h"
#include "core/binding.h"
#include "core/object_ref.h"
#include "core/compiler.h"
#include "core/scanner.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {
// Stands in for the compiler's switch when an instruction has no compiler, so Tracing() can read
// through its pointer without a null check.
const bool kNeverTracing = false;
}  // namespace


TVpCode::TVpCode(TVpCustomProc* AOwnerProc, std::int32_t ACol, std::int32_t ARow)
    : TObject(TObjectMemory::Either),
      OwnerProc(AOwnerProc),
      Col(ACol),
      Row(ARow),
      tracing_(AOwnerProc && AOwnerProc->Compiler ? &AOwnerProc->Compiler->Tracing : &kNeverTracing) {}

TVpCode::~TVpCode() {
  for (TVpCode* child : Children()) delete child;
  delete[] children_;
}

// The array grows 0, 2, 4, 8, so the fifth child moves four pointers into a new array of eight.
// Until the pointer is stored, the unique_ptr owns Item, so a failed allocation frees it instead
// of leaking it.
void TVpCode::Add(TVpCode* Item) {
  std::unique_ptr<TVpCode> owned(Item);
  if (count_ == capacity_) {
    const std::uint32_t capacity = capacity_ ? capacity_ * 2 : 2;
    auto* grown = new TVpCode*[capacity];
    std::copy_n(children_, count_, grown);
    delete[] children_;
    children_ = grown;
    capacity_ = capacity;
  }
  children_[count_++] = owned.release();
}

void TVpCode::Execute() { RunChildren(); }

// Needs an owner routine with a compiler. Instructions without one read kNeverTracing, so a caller
// that checks Tracing() first does not get here with them.
void TVpCode::Trace() {
  const TRunState* run = OwnerProc->Compiler;
  if (run->OnExecuteInstruction) run->OnExecuteInstruction(OwnerProc->UnitName(), Col, Row);
}

TVpCustomProc::TVpCustomProc(TVpCompiler* ACompiler) : TIdentObject(ACompiler) { Kind = ikRoutine; }

TVpCustomProc::TVpCustomProc(TVpCompiler* ACompiler, TNoBody) : TIdentObject(ACompiler) { Kind = ikRoutine; }

TVpCustomProc::~TVpCustomProc() = default;

void TVpCustomProc::Call() {
  Variant dropped;
  GetValue(dropped);
}

void TVpCustomProc::GetValue(Variant& Result) {
  RunActivation(Result);
  // Whoever runs a routine this way is no call node: an exception its body
  // left pending leaves it natively.
  if (ExceptionPending()) ThrowPendingException();
}

// The plan caches the addresses of the locals' values, so it must go before the list grows. Locals
// drives saving and resetting; Declarations serves lookup by name.
void TVpCustomProc::AddVariable(TIdentObject* Ident) {
  invalidatePlan();
  Ident->SetOwner(this);
  Ident->Kind = ikVariable;
  Locals.Add(Ident);
  Declarations.Add(Ident);
}

void TVpCustomProc::AddParam(TIdentObject* Ident) {
  AddVariable(Ident);
  // Must follow AddVariable, which has just set the kind to ikVariable.
  Ident->Kind = ikParameter;
  FParams.push_back(Ident);
}

void TVpCustomProc::AddLocalConst(TIdentObject* Ident) {
  invalidatePlan();
  Ident->SetOwner(this);
  Ident->Compiler = Compiler;
  Ident->Kind = ikConstant;
  Locals.Add(Ident);
  Declarations.Add(Ident);
}

// A routine is no local, so the plan stays valid. DeclaredAsRoutine is the mark FindRoutine
// filters on.
void TVpCustomProc::AddRoutine(TIdentObject* Ident) {
  Ident->SetOwner(this);
  Ident->Compiler = Compiler;
  Ident->Kind = ikRoutine;
  Ident->DeclaredAsRoutine = true;
  Declarations.Add(Ident);
}

// Being in Locals, the identifier is saved and restored on recursion like a parameter, but
// ParamCount does not count it.
TIdentObject* TVpCustomProc::AddHiddenParameter(std::string_view AName, TVpType* AType, TIdentObject* Holder) {
  TIdentObject* ident = Holder ? Holder : new TIdentObject(Compiler->Owner());
  ident->SetName(AName);
  ident->SetType(AType);
  AddVariable(ident);
  ident->Kind = ikParameter;
  return ident;
}

void TVpCustomProc::ResetLocals() {
  for (std::int32_t i = 0; i < Locals.Count(); ++i) Locals.GetItem(i)->ResetToInitial();
}

void TVpCustomProc::EnsureBody() {
  if (!Body) Body = std::make_unique<TVpCode>(this, 0, 0);
}

TVpCustomProc::TMore& TVpCustomProc::more() {
  if (!more_) more_ = std::make_unique<TMore>();
  return *more_;
}

// Reads without calling more(), so asking a routine that uses no units allocates nothing.
const std::vector<TVpCustomProc*>& TVpCustomProc::UsedUnits() const {
  static const std::vector<TVpCustomProc*> none;
  return more_ ? more_->UsedUnits : none;
}

// Works out how the locals are to be saved. With two plain locals and one that is not, allPlain_
// ends false and Slots takes all three, since each local's place in Saved is its place in Locals.
void TVpCustomProc::buildPlan() {
  plainValues_.clear();
  if (more_) {
    more_->Slots.clear();
    more_->Initialised.clear();
  }
  allPlain_ = true;
  for (TIdentObject* l : Locals.Items()) {
    plainValues_.push_back(&l->Value);
    allPlain_ = allPlain_ && HoldsPlainValue(l);
    if (l->HasInitialValue) more().Initialised.push_back(l);
  }
  if (!allPlain_)
    for (TIdentObject* l : Locals.Items()) more().Slots.push_back({l, HoldsPlainValue(l)});
  anyInitialised_ = more_ && !more_->Initialised.empty();
  resultPlain_ = Result && HoldsPlainValue(Result);
  plainLocals_ = allPlain_ && !anyInitialised_;
  planReady_ = true;
}

// Depth above 0 means an outer run still needs its values. Saving therefore comes before the reset
// to initial values; the other way round the outer run would get the initial values back.
bool TVpCustomProc::enterLocals(Variant* Saved) {
  if (!planReady_) buildPlan();
  const bool save = Depth > 0;
  if (save && allPlain_)
    for (const Variant* value : plainValues_) new (Saved++) Variant(*value);
  else if (save)
    for (const LocalSlot& slot : more_->Slots) {
      if (slot.Plain) *Saved = slot.Ident->Value;
      else slot.Ident->SaveState(*Saved);
      ++Saved;
    }
  if (anyInitialised_)
    for (TIdentObject* l : more_->Initialised) l->ResetToInitial();
  return save;
}

TTypeTable& TVpCustomProc::OwnTypes() {
  TMore& m = more();
  if (!m.Types) m.Types = std::make_unique<TTypeTable>(Compiler->Owner());
  return *m.Types;
}

// Undoes the slot branch of enterLocals. Without the extra record there are no slots, hence
// nothing to put back.
void TVpCustomProc::leaveLocals(Variant* Saved) {
  if (!more_) return;
  for (const LocalSlot& slot : more_->Slots) {
    if (slot.Plain) slot.Ident->Value.swap(*Saved);
    else slot.Ident->RestoreState(*Saved);
    ++Saved;
  }
}

TVpEventHandler* TVpCustomProc::EventHandlerFor(PTypeInfo ATypeInfo) {
  TVpEventHandlerClass cls = Compiler->Owner()->FindEventHandlerClass(ATypeInfo);
  if (!cls || !cls->createPlain) return nullptr;
  // Bridges are matched by class, not by event type, so two event types served by the same class
  // share one bridge.
  if (more_)
    for (const auto& b : more_->Bridges)
      if (b->ClassType() == cls) return b.get();
  std::unique_ptr<TVpEventHandler> bridge(dynamic_cast<TVpEventHandler*>(cls->createPlain()));
  if (!bridge) return nullptr;
  bridge->Proc = this;
  return more().Bridges.emplace_back(std::move(bridge)).get();
}

const TMethodCode* TVpCustomProc::GetEventCode(PTypeInfo ATypeInfo) {
  TVpEventHandler* bridge = EventHandlerFor(ATypeInfo);
  return bridge ? bridge->GetHandlerCode() : nullptr;
}

TVpCustomProc* EnclosingScope(TVpCustomProc* Scope) { return Scope->Owner ? Scope->Owner->AsRoutine() : nullptr; }

// The walk goes on to the top and each later find replaces the earlier one. If a routine's scope
// and the program around it both name units, the program's list is returned.
const std::vector<TVpCustomProc*>* UsedUnitsOf(TVpCustomProc* Scope) {
  const std::vector<TVpCustomProc*>* units = nullptr;
  for (TVpCustomProc* s = Scope; s; s = EnclosingScope(s))
    if (!s->UsedUnits().empty()) units = &s->UsedUnits();
  return units;
}

TZoProc::TZoProc(TVpCompiler* ACompiler) : TVpCustomProc(ACompiler) { Body = std::make_unique<TVpCode>(this, 0, 0); }

namespace {

// Empty and 0 both mean nil and give nullptr. A nonzero reference that leads to no routine raises,
// so callers can take nullptr as nil.
TVpCustomProc* routineOf(const Variant& ref) {
  const std::int64_t r = ref.isEmpty() ? 0 : ref.toInt64();
  if (r == 0) return nullptr;
  auto* routine = dynamic_cast<TVpCustomProc*>(LiveObjects::Resolve(r));
  if (!routine) throw EInvalidCast("Invalid routine reference");
  return routine;
}

Variant refOf(const TObject* object) { return Variant(static_cast<long long>(LiveObjects::RefOf(object))); }

}  // namespace

TVpCustomProc* TPointerProc::Callee() const {
  if (!Target) throw EAccessViolation("Access violation");
  return Target;
}

void TPointerProc::GetValue(Variant& Result) { Callee()->GetValue(Result); }

void TPointerProc::SetValue(const Variant& AValue) {
  // Given another procedural variable, it holds what that one holds, so a
  // variable never ends up holding itself.
  TVpCustomProc* routine = routineOf(AValue);
  if (auto* other = dynamic_cast<TPointerProc*>(routine)) routine = other->Target;
  Target = routine;
  // Defaults the procedural type declares hold for whatever it is given.
  if (!Target || !Prototype || Target == Prototype) return;
  // Only positions both lists have are compared: with three parameters in Target and two in
  // Prototype, the third is left alone.
  const std::int32_t n = std::min(Target->ParamCount(), Prototype->ParamCount());
  for (std::int32_t i = 0; i < n; ++i) {
    TIdentObject* declared = Prototype->Params(i);
    if (!declared->HasInitialValue) continue;
    TIdentObject* param = Target->Params(i);
    param->SetInitialValue(declared->InitialValue());
    // A parameter that gains an initial value must be reset on entry, which a plan built earlier
    // does not know.
    Target->LocalsChanged();
  }
}

void TPointerProc::SetType(TVpType* AType) {
  TZoProc::SetType(AType);
  // By convention the type's first member is the routine that describes its parameters. A type
  // without one leaves the prototype as it was.
  if (AType && AType->Members.Count() > 0)
    if (auto* first = dynamic_cast<TVpCustomProc*>(AType->Members.GetItem(0))) {
      Prototype = first;
      IsFunction = first->IsFunction;
    }
}

std::int32_t TPointerProc::ParamCount() {
  // While parsing, calls are checked against the declared list.
  TVpCustomProc* from = Compiler && Compiler->Compiled ? Target : Prototype;
  return from ? from->ParamCount() : 0;
}

// Index must be below ParamCount(), which is 0 when there is no routine to ask.
TIdentObject* TPointerProc::Params(std::int32_t Index) {
  TVpCustomProc* from = Compiler && Compiler->Compiled ? Target : Prototype;
  return from->Params(Index);
}

// What this variable holds lives in Target rather than in Value, so a recursive activation saves
// it as a reference.
void TPointerProc::SaveState(Variant& Saved) { Saved = refOf(Target); }

// Sets Target directly instead of through SetValue, since the prototype's defaults were already
// applied when the routine was first assigned.
void TPointerProc::RestoreState(const Variant& Saved) { Target = routineOf(Saved); }

// The check comes first because Target() casts the owner without looking at its type.
void TRefProc::SetOwner(TIdentObject* AOwner) {
  auto* target = dynamic_cast<TVpCustomProc*>(AOwner);
  if (!target) throw EInvalidCast("A bound method needs a routine to run");
  TZoProc::SetOwner(target);
  SetName(target->Name);
  DataType = target->DataType;
  IsFunction = target->IsFunction;
}

void TRefProc::GetValue(Variant& Result) {
  TVpCustomProc* target = Target();
  if (target->Self && SelfHolder) target->Self->SetValue(SelfHolder->Get());
  // Parameters keep the arguments the caller stored in them. Self is of kind parameter too, so the
  // object set just above survives the reset.
  for (TIdentObject* local : target->Locals.Items())
    if (local->Kind == ikVariable) local->ResetToInitial();
  target->GetValue(Result);
}

void TUnitProc::GetValue(Variant& Result) {
  if (Done) return;
  // Set before the used units run, so units that use each other end the recursion. If A uses B and
  // B uses A, A starts B, B's call to A returns at once, B's body runs, then A's.
  Done = true;
  ResetLocals();
  for (TVpCustomProc* unit : UsedUnits()) {
    Variant ignored;
    unit->GetValue(ignored);
  }
  TZoProc::GetValue(Result);
}
