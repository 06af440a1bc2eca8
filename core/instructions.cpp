#include "core/instructions.h"

#include <memory>
#include <new>
#include <typeinfo>

#include "core/access_nodes.h"
#include "core/binding.h"
#include "core/call_nodes.h"
#include "core/expressions.h"
#include "core/member_nodes.h"
#include "core/pending_exception.h"
#include "core/run_state.h"
#include "core/specialisations.h"
#include "core/value_objects.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant_heap.h"

namespace {

// The flag rule every loop applies after an iteration: true when the loop
// goes on. A pending exit stops it untouched; break stops it; continue goes on.
bool loopGoesOn(TVpCustomProc* p) {
  if (p->ExitFlag) return false;
  if (p->BreakFlag) {
    p->BreakFlag = false;
    if (!p->ContinueFlag) return false;
    p->ContinueFlag = false;
  }
  return true;
}

std::unique_ptr<TStatementBlock> ownedBlock(TVpCode* parent) {
  return std::make_unique<TStatementBlock>(parent->OwnerProc, parent->Col, parent->Row);
}

[[gnu::noinline]] void runStatements(TVpCustomProc* p, std::span<TVpCode* const> part) {
  for (TVpCode* statement : part) {
    if (p->BreakFlag || p->ExitFlag) return;
    statement->Execute();
  }
}

// Runs the statements of a part as a block does; one statement alone is a
// tail call.
[[gnu::always_inline]] inline void runPart(TVpCustomProc* p, std::span<TVpCode* const> part) {
  if (part.size() != 1) return runStatements(p, part);
  if (p->BreakFlag || p->ExitFlag) return;
  part.front()->Execute();
}

}  // namespace

// --- if and case -------------------------------------------------------------

TIfInstruction::TIfInstruction(TVpCustomProc* AOwnerProc, std::int32_t ACol, std::int32_t ARow)
    : TVpCode(AOwnerProc, ACol, ARow), ElseBlock(ownedBlock(this)) {}

bool TConditionTest::chooseAndAsk(TIdentObject* Condition) {
  chosen_ = true;
  const std::type_info& kind = typeid(*Condition);
  // Each comparison's answer for a < b, a = b and a > b, which is how it
  // answers two integers.
  const std::uint8_t outcomes = kind == typeid(TLessExpression)         ? 0b001
                                : kind == typeid(TLessEqualExpression)  ? 0b011
                                : kind == typeid(TEqualExpression)      ? 0b010
                                : kind == typeid(TNotEqualExpression)   ? 0b101
                                : kind == typeid(TGreatEqualExpression) ? 0b110
                                : kind == typeid(TGreatExpression)      ? 0b100
                                                                        : 0;
  if (SpecialisationsOn() && outcomes) {
    auto* comparison = static_cast<TExpression*>(Condition);
    if (HoldsPlainValue(comparison->Left) && HoldsPlainValue(comparison->Right)) {
      outcomes_ = outcomes;
      left_ = &comparison->Left->Value;
      right_ = &comparison->Right->Value;
    }
  }
  return Condition->GetBool();
}

void TIfInstruction::Execute() {
  bool holds;
  if (Tracing() || !test_.Answers(holds)) [[unlikely]]
    return runAsked();
  runPart(OwnerProc, holds ? Children() : ElseBlock->Statements());
}

void TIfInstruction::runAsked() {
  if (Tracing()) Trace();
  runPart(OwnerProc, test_.Holds(Condition) ? Children() : ElseBlock->Statements());
}

TCaseInstruction::TCaseInstruction(TVpCustomProc* AOwnerProc, std::int32_t ACol, std::int32_t ARow)
    : TVpCode(AOwnerProc, ACol, ARow), ElseBlock(ownedBlock(this)) {}

void TCaseInstruction::Execute() {
  if (Tracing()) Trace();
  Variant selector;
  Selector->GetValue(selector);
  for (TVpCode* child : Children()) {
    auto* branch = static_cast<TCaseCode*>(child);
    for (const Variant& label : branch->Labels)
      if (VarEquals(label, selector)) {
        branch->Execute();
        return;
      }
  }
  ElseBlock->RunChildren();
}

// --- assignments -------------------------------------------------------------

namespace {

// Whether identifiers of this class hold their value plainly and take a sum
// where it lives.
bool addsInPlace(const std::type_info& Kind) {
  return Kind == typeid(TIdentObject) || Kind == typeid(TStringObject) || Kind == typeid(TIntegerObject);
}

// Whether every operand of a chain is read where it lives, running nothing.
bool addsPlainValues(const TSumChain& Chain) {
  for (std::size_t i = 0; i < Chain.Count(); ++i)
    if (!HoldsPlainValue(Chain.Operand(i))) return false;
  return true;
}

// Whether A and B read the same field of the same object variable.
bool sameField(const TFindClassVar* A, const TIdentObject* B) {
  auto* other = dynamic_cast<const TFindClassVar*>(B);
  return other && other->Field == A->Field && other->Operand == A->Operand && HoldsPlainValue(A->Operand);
}

// Target += Operand on two integers, computed where the value lives; false
// for other operands and when Int64 overflows (the Variant operator decides).
// Narrows: the target stores Integer whenever the sum fits 32 bits.
inline bool addIntegerInPlace(Variant& Target, const Variant& Operand, bool Narrows) {
  const VarType left = Target.type(), right = Operand.type();
  if ((left != varInteger && left != varInt64) || (right != varInteger && right != varInt64)) return false;
  std::int64_t sum;
  if (__builtin_add_overflow(Target.rawInt(), Operand.rawInt(), &sum)) return false;
  // Two Integers add up to an Integer when it fits, as the Variant operator answers.
  // Target holds an integer, which has nothing to release.
  if ((Narrows || (left == varInteger && right == varInteger)) && sum >= INT32_MIN && sum <= INT32_MAX)
    new (&Target) Variant(static_cast<int>(sum));
  else new (&Target) Variant(static_cast<long long>(sum));
  return true;
}

// Whether what is stored in Target is an integer: a sum for it that leaves
// Int64 raises rather than turning into a Double.
bool integerTarget(const TIdentObject* Target) { return Target->DataType && Target->DataType->BaseType == btInt; }

}  // namespace

void TAssignInstruction::Bind() {
  targetStore_ = DirectStoreOf(Target);
  // A call's value is stored once the call is known to have raised nothing
  // (the assignment kinds that derive from this one store without looking).
  if (auto* call = dynamic_cast<TProcCaller*>(Source); call && typeid(*this) == typeid(TAssignInstruction)) {
    call->PendsUp = true;
    sourceCalls_ = true;
  }
  // The general way alone (core/specialisations.h): assign() reads and stores.
  if (!SpecialisationsOn()) return;
  const bool plain = HoldsPlainValue(Source);
  if (plain && typeid(*Target) == typeid(TArrayExpression) && static_cast<TArrayExpression*>(Target)->WritesInPlace())
    element_ = static_cast<TArrayExpression*>(Target);
  sourcePlain_ = plain && targetStore_ != TDirectStore::None;
  path_ = element_ ? TPath::Element : sourcePlain_ ? TPath::Copy : TPath::General;
  // A field takes the value where the variable holds it: storing runs no code
  // that could change the variable meanwhile.
  if (plain && typeid(*Target) == typeid(TFindClassVar)) path_ = TPath::Field;
  if (auto* sum = dynamic_cast<TAddExpression*>(Source)) {
    // Target + R1 + ... + Rk: the sums nest to the left, so the innermost left
    // operand is the one that may be the target itself.
    TIdentObject* first = nullptr;
    std::unique_ptr<TSumChain> added = TSumChain::Adding(sum, first);
    auto* field = dynamic_cast<TFindClassVar*>(Target);
    const bool ofField = added && field && field->Field && addsInPlace(typeid(*field->Field)) &&
                         sameField(field, first);
    if (added && (ofField || (first == Target && addsInPlace(typeid(*Target))))) {
      field_ = ofField ? field : nullptr;
      narrowsSum_ = typeid(*(ofField ? field->Field : Target)) == typeid(TIntegerObject);
      if (added->Count() > 1 || added->Spells()) {
        chain_ = std::move(added);
        if (!field_ && narrowsSum_ && addsPlainValues(*chain_)) path_ = TPath::Integers;
        else if (!field_ && chain_->Count() == 1) path_ = TPath::Spelled;
        return;
      }
      appended_ = added->Operand(0);
      appendedPlain_ = HoldsPlainValue(appended_);
      addsToVariable_ = appendedPlain_ && !field_;
      if (addsToVariable_) path_ = TPath::Added;
      else if (!appendedPlain_ && !field_) path_ = TPath::AddedRead;
      return;
    }
  }
  // A variable that takes every value as it is: no conversion can fail once
  // the value is written.
  if (WritesResultLast(Source) && targetStore_ == TDirectStore::Any) path_ = TPath::Computed;
  if (typeid(*Source) == typeid(TAddExpression) && targetStore_ == TDirectStore::String) path_ = TPath::Joined;
  // A character of a text is always a text, which a text variable takes as it is.
  if (typeid(*Source) == typeid(TCharArrayExpression) &&
      (targetStore_ == TDirectStore::Any || targetStore_ == TDirectStore::String))
    path_ = TPath::Computed;
  if (typeid(*Target) == typeid(TCharArrayExpression) && !sourceCalls_) path_ = TPath::Character;
  // A variable that takes a text as it is, given a call that spells its text.
  if (path_ == TPath::General && sourceCalls_ && SpellsText(Source) &&
      (targetStore_ == TDirectStore::String || targetStore_ == TDirectStore::Any))
    path_ = TPath::Spelt;
}

void TAssignInstruction::Execute() {
  if (Tracing()) [[unlikely]]
    return traceAndRun();
  run();
}

void TAssignInstruction::traceAndRun() {
  Trace();
  run();
}

void TAssignInstruction::run() {
  // The paths other than a sum in place and an Integer copied run out of
  // line, so these need no frame of their own.
  switch (path_) {
    case TPath::Added:
      if (addIntegerInPlace(Target->Value, appended_->Value, narrowsSum_)) return;
      return assign();
    case TPath::AddedRead: return addRead();
    case TPath::Computed: return Source->GetValue(Target->Value);
    case TPath::Copy: {
      // An Integer goes as it is into any variable but a text one.
      // The value it holds has nothing to release.
      const Variant& value = Source->Value;
      Variant& target = Target->Value;
      if (value.type() == varInteger && target.type() < varOleStr && targetStore_ != TDirectStore::String) {
        new (&target) Variant(static_cast<int>(value.rawInt()));
        return;
      }
      return copy();
    }
    case TPath::Element: return storeElement();
    case TPath::Joined: return joinText();
    case TPath::Field: return static_cast<TFindClassVar*>(Target)->TFindClassVar::SetValue(Source->Value);
    case TPath::Integers: return addIntegers();
    case TPath::Spelled: return appendSpelled();
    case TPath::Character: return writeCharacter();
    case TPath::Spelt: return spellText();
    case TPath::General: break;
  }
  assign();
}

void TAssignInstruction::spellText() {
  // The call reads its arguments (the variable's own text among them) before
  // anything is written, as the general way does.
  char spelled[TDirectNative::kSpellRoom];
  Variant computed;
  const std::size_t size = static_cast<TProcCaller*>(Source)->SpellInto(spelled, &computed);
  if (size == TDirectNative::kNotSpelled) return assign();
  if (ExceptionPending()) {
    OwnerProc->ExitFlag = true;
    return;
  }
  if (size == TProcCaller::kComputed) return StoreInto(Target, targetStore_, std::move(computed));
  const std::string_view text(spelled, size);
  Variant::Heap::setJoined(Target->Value, {&text, 1}, size, true);
  // Known now for a few bytes; the Pos or Copy that usually follows asks.
  if (IsAsciiBytes(text)) Variant::Heap::KnownAscii(Target->Value);
}

void TAssignInstruction::writeCharacter() {
  // What assign() does for a target that converts every value it is given.
  Variant v;
  Source->GetValue(v);
  static_cast<TCharArrayExpression*>(Target)->TCharArrayExpression::SetValue(v);
}

void TAssignInstruction::addIntegers() {
  // Reading the operands runs nothing, so the order the chain reads them in
  // does not matter; the sum is the chain's, link by link.
  Variant& target = Target->Value;
  if (target.type() == varInteger || target.type() == varInt64) {
    std::int64_t sum = target.rawInt();
    const std::size_t count = chain_->Count();
    std::size_t i = 0;
    for (; i < count; ++i) {
      const Variant& value = chain_->Operand(i)->Value;
      if ((value.type() != varInteger && value.type() != varInt64) ||
          __builtin_add_overflow(sum, value.rawInt(), &sum))
        break;
    }
    if (i == count) {
      PutNarrowed(target, sum);
      return;
    }
  }
  appendChain();
}

void TAssignInstruction::appendSpelled() {
  // The call spells its text from values read where they live, so it changes
  // no target, and the target is looked at first.
  Variant& target = Target->Value;
  if (target.type() == varString) {
    char spelled[TDirectNative::kSpellRoom];
    const std::size_t size = static_cast<TProcCaller*>(chain_->Operand(0))->SpellInto(spelled);
    if (size != TDirectNative::kNotSpelled) return target.appendText(std::string_view(spelled, size));
  }
  appendChain();
}

void TAssignInstruction::joinText() {
  Variant v;
  if (!static_cast<TAddExpression*>(Source)->JoinInto(Target->Value, v)) StoreInto(Target, targetStore_, std::move(v));
}

void TAssignInstruction::copy() {
  // A variable assigned to itself keeps its value.
  if (!StoresAsItIs(targetStore_, Source->Value)) return assign();
  if (Target != Source) Target->Value = Source->Value;
}

void TAssignInstruction::storeElement() { element_->TArrayExpression::SetValue(Source->Value); }

void TAssignInstruction::addRead() {
  // The operand first, then the target, as the sum reads them.
  Variant added;
  appended_->GetValue(added);
  Variant& target = Target->Value;
  if (target.type() == varInteger && added.type() == varInteger)
    return PutNarrowed(target, target.rawInt() + added.rawInt());
  addValue(added);
}

// Kept inline in its caller: a separate frame costs the integer chains.
[[gnu::always_inline]] inline void TAssignInstruction::addChain(const Variant* const* values) {
  const std::size_t count = chain_->Count();
  Variant& target = field_ ? *field_->FieldSlot() : Target->Value;
  // An Integer variable given integers whose partial sums stay in Int64: the
  // sum is stored as the variable stores it, with no value in between.
  if (narrowsSum_ && !field_ && (target.type() == varInteger || target.type() == varInt64)) {
    std::int64_t sum = target.rawInt();
    std::size_t i = 0;
    for (; i < count; ++i) {
      const VarType type = values[i]->type();
      if ((type != varInteger && type != varInt64) || __builtin_add_overflow(sum, values[i]->rawInt(), &sum)) break;
    }
    if (i == count) {
      PutNarrowed(target, sum);
      return;
    }
  }
  Variant sum = target;
  std::size_t i = 0;
  // Integers are summed where the sum lives, as the operator sums them, while
  // no partial sum leaves Int64; the rest goes to the operator.
  while (i < count && addIntegerInPlace(sum, *values[i], false)) ++i;
  for (; i < count; ++i) {
    Variant next;
    AddValues(sum, *values[i], next, integerTarget(Target));
    sum = std::move(next);
  }
  if (field_) field_->SetValue(sum);
  else if (narrowsSum_) TIntegerObject::Store(Target->Value, sum);
  else Target->SetValue(sum);
}

void TAssignInstruction::appendChain() {
  // The operands are evaluated first, in the order the sums evaluate them;
  // the target is read after them all, as the innermost sum reads it last.
  TSumChain::TRun run(*chain_);
  Variant& target = field_ ? *field_->FieldSlot() : Target->Value;
  if (!chain_->Append(run, target)) addChain(run.Values());
}

void TAssignInstruction::addValue(const Variant& Added) {
  // A field is found after the operand, as the sum reads it.
  Variant& target = field_ ? *field_->FieldSlot() : Target->Value;
  if (addIntegerInPlace(target, Added, narrowsSum_)) return;
  if (target.type() == varString && Added.isString()) {
    target.appendText(Variant::Heap::TextOf(Added));
    return;
  }
  // A variable that takes every value as it is gets the sum where it lives
  // (the sum is worked out before anything is written).
  if (!field_ && targetStore_ == TDirectStore::Any) {
    AddValues(target, Added, target, integerTarget(Target));
    return;
  }
  Variant sum;
  AddValues(target, Added, sum, integerTarget(Target));
  if (field_) field_->SetValue(sum);
  else Target->SetValue(sum);
}

void TAssignInstruction::assign() {
  if (chain_) return appendChain();
  Variant v;
  if (appended_) {
    // Target := Target + X, right operand first as always.
    // Another variable's value is read where it lives; the target's own is
    // copied, as appending to it would change the text appended.
    if (appendedPlain_ && appended_ != Target) return addValue(appended_->Value);
    if (appendedPlain_) v = appended_->Value;
    else appended_->GetValue(v);
    return addValue(v);
  }
  // A variable or constant the target takes as it is is copied across (a
  // variable assigned to itself keeps its value).
  if (sourcePlain_ && StoresAsItIs(targetStore_, Source->Value)) {
    if (Target != Source) Target->Value = Source->Value;
    return;
  }
  Source->GetValue(v);
  if (sourceCalls_ && ExceptionPending()) {
    OwnerProc->ExitFlag = true;
    return;
  }
  StoreInto(Target, targetStore_, std::move(v));
}

void TSetAdresInstruction::Execute() {
  if (Tracing()) Trace();
  Variant v;
  if (dynamic_cast<TAdresExpression*>(Source) || (Source->DataType && Source->DataType->BaseType == btPointer))
    Source->GetValue(v);
  else v = Variant(static_cast<long long>(LiveObjects::RefOf(Source)));
  Target->SetValue(v);
}

void TMethodAssignInstruction::Execute() {
  if (Tracing()) Trace();
  auto* event = dynamic_cast<TClassPropObject*>(Target);
  if (!event || event->PropInfo->PropType->Kind != tkMethod) {
    // A variable of an event type holds a routine's reference: a routine named
    // is stored as itself, anything else (nil, an address) as its value.
    if (dynamic_cast<TVpCustomProc*>(Source))
      Target->SetValue(Variant(static_cast<long long>(LiveObjects::RefOf(Source))));
    else Target->SetValue(Source->Get());
    return;
  }
  if (auto* other = dynamic_cast<TClassPropObject*>(Source); other && other->PropInfo->PropType->Kind == tkMethod)
    return event->SetMethod(other->GetMethod());
  TVpCustomProc* routine = nullptr;
  if (auto* address = dynamic_cast<TAdresExpression*>(Source)) {
    routine = dynamic_cast<TVpCustomProc*>(LiveObjects::Resolve(address->Get().toInt64()));
    // A method given with its object runs for that object.
    if (routine && address->ObjectExpr && routine->Self) routine->Self->SetValue(address->ObjectExpr->Get());
  } else if (auto* direct = dynamic_cast<TZoProc*>(Source)) {
    routine = direct;
  } else {
    // nil, or a value naming a routine.
    const Variant v = Source->Get();
    if (!v.isEmpty() && v.toInt64() != 0) routine = dynamic_cast<TVpCustomProc*>(LiveObjects::Resolve(v.toInt64()));
  }
  TMethod handler;
  if (routine) {
    // The bridge for this event's signature; it refuses a routine with too few parameters.
    handler.Code = routine->GetEventCode(event->PropInfo->PropType);
    handler.Data = handler.Code ? routine->EventHandlerFor(event->PropInfo->PropType) : nullptr;
  }
  event->SetMethod(handler);
}

void TDispInstruction::Execute() {
  if (Tracing()) Trace();
  Variant dropped;
  DispExpr->GetValue(dropped);
}

void TWithInstruction::Execute() {
  for (const THeld& h : Held) h.Variable->SetValue(h.Object->Get());
  RunChildren();
}

void TCallInstrcution::Execute() {
  if (Tracing()) Trace();
  Variant dropped;
  try {
    CallExpr->GetValue(dropped);
  } catch (const Exception& e) {
    PendException(std::unique_ptr<Exception>(e.Clone()));
  }
  // The routine's blocks stop as for an exit, up to a try or the routine's end.
  if (ExceptionPending()) OwnerProc->ExitFlag = true;
}

void TIncInstruction::Execute() {
  if (Tracing()) Trace();
  Variant v, sum;
  Target->GetValue(v);
  AddValues(v, Delta, sum, integerTarget(Target));
  Target->SetValue(sum);
}

void TIncAssignInstruction::Execute() {
  if (Tracing()) Trace();
  Variant operand, target;
  Operand->GetValue(operand);
  if (Target->DataType && Target->DataType->BaseType == btSet) {
    Target->GetValue(target);
    SetBits bits = target.toSet();
    const SetBits other = operand.toSet();
    for (int i = 0; i < 32; ++i)
      bits.bytes[i] = IsAdd ? bits.bytes[i] | other.bytes[i]
                            : bits.bytes[i] & static_cast<std::uint8_t>(~other.bytes[i]);
    Target->SetValue(Variant(bits));
    return;
  }
  if (IsAdd && HoldsPlainValue(Target) && Target->Value.type() == varString && operand.isString()) {
    Target->Value.appendText(operand.rawString());
    return;
  }
  Target->GetValue(target);
  Variant result;
  if (IsAdd) AddValues(target, operand, result, integerTarget(Target));
  else SubtractValues(target, operand, result, integerTarget(Target));
  Target->SetValue(result);
}

// --- loops -------------------------------------------------------------------

void TWhileInstruction::Execute() {
  for (;;) {
    if (Tracing()) Trace();
    if (!test_.Holds(Condition)) return;
    RunChildren();
    if (!loopGoesOn(OwnerProc)) return;
  }
}

void TRepeatInstruction::Execute() {
  for (;;) {
    RunChildren();
    TVpCustomProc* p = OwnerProc;
    if (p->ExitFlag) return;
    const bool continued = p->BreakFlag && p->ContinueFlag;
    if (!loopGoesOn(p)) return;
    if (!continued && Tracing()) Trace();
    if (test_.Holds(UntilCondition)) return;
  }
}

void TForInstruction::countOver(Variant& Counter, TVpCode* Single, std::int64_t I, std::int64_t Limit,
                                std::int64_t Step) {
  TVpCustomProc* const p = OwnerProc;
  for (;; I += Step) {
    PutNarrowed(Counter, static_cast<int>(I));
    Single->Execute();
    if (!loopGoesOn(p) || I == Limit) return;
  }
}

void TForInstruction::countOverBlock(Variant& Counter, std::int64_t I, std::int64_t Limit, std::int64_t Step) {
  TVpCustomProc* const p = OwnerProc;
  const std::span<TVpCode* const> body = Children();
  // No flag is set as an iteration starts, so the first statement runs
  // without the block's checks.
  TVpCode* const first = body.front();
  const std::span<TVpCode* const> rest = body.subspan(1);
  for (;; I += Step) {
    PutNarrowed(Counter, static_cast<int>(I));
    first->Execute();
    for (TVpCode* statement : rest) {
      if (p->BreakFlag || p->ExitFlag) break;
      statement->Execute();
    }
    if (!loopGoesOn(p) || I == Limit) return;
  }
}

void TForInstruction::Execute() {
  if (Tracing()) Trace();
  // An Integer bound, the usual one, is taken without the general conversion.
  const auto bound = [](const Variant& v) -> std::int64_t {
    return v.type() == varInteger ? static_cast<std::int32_t>(v.rawInt()) : v.toInt32();
  };
  Variant v;
  LimitExpr->GetValue(v);
  const std::int64_t limit = bound(v);
  StartExpr->GetValue(v);
  const std::int64_t start = bound(v);
  TIdentObject* control = static_cast<TExpression*>(StartExpr)->Left;
  // An Integer variable stores the counter as it is: no call is needed.
  const std::type_info& kind = typeid(*control);
  const bool direct = kind == typeid(TIntegerObject) || kind == typeid(TIdentObject);
  const std::int64_t step = IsDownto ? -1 : 1;
  if (IsDownto ? limit > start : limit < start) return;
  // No flag is set as an iteration starts, so a body of one statement runs
  // without the block's checks.
  TVpCode* const single = Children().size() == 1 ? Children().front() : nullptr;
  if (direct && single) return countOver(control->Value, single, start, limit, step);
  if (direct && !Children().empty()) return countOverBlock(control->Value, start, limit, step);
  for (std::int64_t i = start;; i += step) {
    if (direct) control->Value = Variant(static_cast<int>(i));
    else control->SetValue(Variant(static_cast<int>(i)));
    if (single) single->Execute();
    else RunChildren();
    if (!loopGoesOn(OwnerProc) || i == limit) return;
  }
}

void TBreakInstruction::Execute() {
  if (Tracing()) Trace();
  OwnerProc->BreakFlag = true;
}

void TContinueInstruction::Execute() {
  if (Tracing()) Trace();
  OwnerProc->BreakFlag = true;
  OwnerProc->ContinueFlag = true;
}

void TExitInstruction::Execute() {
  if (Tracing()) Trace();
  OwnerProc->ExitFlag = true;
}

// --- try ---------------------------------------------------------------------

TTryInstruction::TTryInstruction(TVpCustomProc* AOwnerProc, std::int32_t ACol, std::int32_t ARow)
    : TVpCode(AOwnerProc, ACol, ARow), HandlerBlock(ownedBlock(this)) {}

void TTryInstruction::Execute() {
  if (IsExcept) {
    try {
      RunChildren();
    } catch (const Exception& e) {
      // The script sees its own copy.
      return runHandler(std::unique_ptr<Exception>(e.Clone()));
    } catch (const std::bad_alloc&) {
      // Memory a step could not get is the platform's EOutOfMemory, so the
      // script's handler sees it and the program goes on.
      return runHandler(std::make_unique<EOutOfMemory>(SOutOfMemory));
    }
    if (!ExceptionPending()) return;
    // The guarded part stopped for it as for an exit, which ends here.
    OwnerProc->ExitFlag = false;
    return runHandler(TakePendingException());
  }
  // Not a scope guard: an exception the finally part raises replaces the pending one.
  try {
    RunChildren();
  } catch (...) {
    runFinally();
    if (ExceptionPending()) return;  // the finally part's own goes on up instead
    throw;
  }
  if (!ExceptionPending()) return runFinally();
  // The finally part runs with the exception set aside; it goes on up after
  // it, as the exit it stopped the guarded part for does.
  std::unique_ptr<Exception> held = TakePendingException();
  runFinally();
  if (!ExceptionPending()) PendException(std::move(held));
}

void TTryInstruction::runHandler(std::unique_ptr<Exception> E) {
  if (ExceptVar) ExceptVar->SetValue(Variant(static_cast<long long>(LiveObjects::RefOf(E.get()))));
  HandlerBlock->Execute();
}

void TTryInstruction::runFinally() {
  // A pending exit, break or continue survives the finally part unless the
  // part sets the flag itself.
  TVpCustomProc* p = OwnerProc;
  const bool breakFlag = p->BreakFlag, continueFlag = p->ContinueFlag, exitFlag = p->ExitFlag;
  p->BreakFlag = p->ContinueFlag = p->ExitFlag = false;
  HandlerBlock->Execute();
  p->BreakFlag = p->BreakFlag || breakFlag;
  p->ContinueFlag = p->ContinueFlag || continueFlag;
  p->ExitFlag = p->ExitFlag || exitFlag;
}
