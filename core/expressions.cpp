#include "core/expressions.h"

#include <memory>
#include <new>
#include <typeinfo>

#include "core/access_nodes.h"
#include "core/call_nodes.h"
#include "core/member_nodes.h"
#include "core/routines.h"
#include "core/run_state.h"
#include "core/specialisations.h"
#include "core/value_objects.h"
#include "core/type_descriptors.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant_errors.h"
#include "platform/rtl/variant_float.h"
#include "platform/rtl/variant_heap.h"

namespace {

bool bothInt(const Variant& a, const Variant& b) { return a.type() == varInteger && b.type() == varInteger; }

bool integral(const Variant& v) { return v.type() == varInteger || v.type() == varInt64; }

std::int32_t int32Of(const Variant& v) {
  return v.type() == varInteger ? static_cast<std::int32_t>(v.rawInt()) : v.toInt32();
}

// The set a node yields; set variables and constants are read without a copy
// of their Variant.
SetBits setOf(TIdentObject* node) {
  if (auto* s = dynamic_cast<TSetObject*>(node)) return s->Bits;
  Variant v;
  node->GetValue(v);
  return v.toSet();
}

bool isSubset(const SetBits& part, const SetBits& whole) {
  for (int i = 0; i < 32; ++i)
    if ((part.bytes[i] & ~whole.bytes[i]) != 0) return false;
  return true;
}

VarCompareResult compare(const Variant& l, const Variant& r) {
  if (integral(l) && integral(r)) {
    const std::int64_t a = l.rawInt(), b = r.rawInt();
    return a < b ? VarCompareResult::Less : a > b ? VarCompareResult::Greater : VarCompareResult::Equal;
  }
  // Two texts (of any of the string kinds: the elements of a String array are
  // wide ones) compare by their bytes, as the Variant comparison compares them.
  if (l.isString() && r.isString()) {
    const std::string& x = Variant::Heap::TextOf(l);
    const std::string& y = Variant::Heap::TextOf(r);
    // Texts mostly differ in their first byte (two characters always do):
    // told apart there, as the byte comparison below would, without its call.
    if (!x.empty() && !y.empty() && x[0] != y[0])
      return static_cast<unsigned char>(x[0]) < static_cast<unsigned char>(y[0]) ? VarCompareResult::Less
                                                                                 : VarCompareResult::Greater;
    const int c = x.compare(y);
    return c < 0 ? VarCompareResult::Less : c > 0 ? VarCompareResult::Greater : VarCompareResult::Equal;
  }
  return VarCompare(l, r);
}

// compare(l, r) == Equal, with texts of different lengths told apart without
// comparing their bytes.
inline bool equal(const Variant& l, const Variant& r) {
  if (integral(l) && integral(r)) return l.rawInt() == r.rawInt();
  if (l.isString() && r.isString()) return Variant::Heap::SameText(l, r);
  return VarCompare(l, r) == VarCompareResult::Equal;
}

// + - * of two Integer or Int64 values as the Variant operators compute them:
// Integer results of two Integers, Int64 results otherwise, and a Double when
// Int64 overflows. False for other operands.
bool int64Arithmetic(VarOp op, const Variant& l, const Variant& r, Variant& Result);
inline bool integerArithmetic(VarOp op, const Variant& l, const Variant& r, Variant& Result) {
  if (!bothInt(l, r)) return int64Arithmetic(op, l, r, Result);
  const std::int64_t a = l.rawInt(), b = r.rawInt();
  PutNarrowed(Result, op == VarOp::Add ? a + b : op == VarOp::Sub ? a - b : a * b);
  return true;
}

// The operator for what the integer path leaves: operands that are not two
// integers, and two integers whose result leaves Int64. The Variant operator
// makes the latter a Double; where the script's types make the operation an
// integer one (Checked), no integer could hold the exact result, and it raises.
Variant otherArithmetic(VarOp op, const Variant& l, const Variant& r, bool Checked) {
  if (Checked && integral(l) && integral(r)) throw EIntOverflow(SIntOverflow);
  return VarBinaryOp(op, l, r);
}

bool integerTyped(const TIdentObject* Node) { return Node->DataType && Node->DataType->BaseType == btInt; }

// The same when not both are Integers.
bool int64Arithmetic(VarOp op, const Variant& l, const Variant& r, Variant& Result) {
  if (!integral(l) || !integral(r)) return false;
  const std::int64_t a = l.rawInt(), b = r.rawInt();
  std::int64_t res;
  const bool overflow = op == VarOp::Add   ? __builtin_add_overflow(a, b, &res)
                        : op == VarOp::Sub ? __builtin_sub_overflow(a, b, &res)
                                           : __builtin_mul_overflow(a, b, &res);
  if (overflow) return false;  // the Variant operator knows the float result
  Result = Variant(static_cast<long long>(res));
  return true;
}

// The operands of float arithmetic taken without the Variant operator: two
// Doubles, or a Double and an Integer (on either side); the operator computes
// those in floats too, with the same checks.
inline bool floatOperands(const Variant& l, const Variant& r, double& a, double& b) {
  const VarType lt = l.type(), rt = r.type();
  if (lt == varDouble) {
    if (rt == varDouble) b = r.rawDouble();
    else if (rt == varInteger) b = static_cast<double>(r.rawInt());
    else return false;
    a = l.rawDouble();
    return true;
  }
  if (lt != varInteger || rt != varDouble) return false;
  a = static_cast<double>(l.rawInt());
  b = r.rawDouble();
  return true;
}

// + - * / of float operands into Result; false for other operands.
inline bool floatArithmetic(VarOp op, const Variant& l, const Variant& r, Variant& Result) {
  double a, b;
  if (!floatOperands(l, r, a, b)) return false;
  const double value = VarFloatArith(op, a, b);
  Result.~Variant();
  new (&Result) Variant(value);
  return true;
}

}  // namespace

// --- bases -------------------------------------------------------------------

TSimpleExpression::TSimpleExpression(TVpCompiler* ACompiler) : TIdentObject(ACompiler) {}

void TSimpleExpression::GetValue(Variant& Result) {
  if (auto* address = dynamic_cast<TAdresExpression*>(Operand)) {
    auto* routine = dynamic_cast<TVpCustomProc*>(LiveObjects::Resolve(address->Get().toInt64()));
    if (!routine) throw EInvalidPointer("Invalid routine reference");
    routine->GetValue(Result);
    return;
  }
  Operand->GetValue(Result);
}

void TSimpleExpression::SetValue(const Variant& AValue) { Operand->SetValue(AValue); }

TExpression::TExpression(TVpCompiler* ACompiler) : TIdentObject(ACompiler) {}

void TExpression::SetOperands(TIdentObject* ALeft, TIdentObject* ARight) {
  Left = ALeft;
  Right = ARight;
  leftPlain_ = HoldsPlainValue(Left);
  rightPlain_ = HoldsPlainValue(Right);
  leftPure_ = IsPureExpression(Left);
  rightPure_ = IsPureExpression(Right);
  bothInPlace_ = leftPlain_ && rightPlain_;
  rightLiteral_ = rightPlain_ && Right->IsLiteral;
  leftElement_ = typeid(*Left) == typeid(TArrayExpression);
  rightElement_ = typeid(*Right) == typeid(TArrayExpression);
}

void TExpression::GetValue(Variant& Result) {
  Variant v;
  Right->GetValue(v);
  Left->SetValue(v);
  Left->GetValue(Result);
}

// An operand read first is read where it lives only when evaluating the other
// one changes nothing; an array element read in place also needs an array
// variable indexed by Integer variables or constants (PlacedElement).
void TExpression::RightThenLeft(Values& V) {
  if (rightPlain_ && leftPure_) {
    V.R = &Right->Value;
  } else if (!(rightElement_ && leftPure_ && (V.R = static_cast<TArrayExpression*>(Right)->PlacedElement()))) {
    Right->GetValue(V.rt);
    V.R = &V.rt;
  }
  if (leftPlain_) {
    V.L = &Left->Value;
  } else if (!(leftElement_ && (V.L = static_cast<TArrayExpression*>(Left)->PlacedElement()))) {
    Left->GetValue(V.lt);
    V.L = &V.lt;
  }
}

void TExpression::LeftThenRight(Values& V) {
  if (leftPlain_ && rightPure_) {
    V.L = &Left->Value;
  } else if (!(leftElement_ && rightPure_ && (V.L = static_cast<TArrayExpression*>(Left)->PlacedElement()))) {
    Left->GetValue(V.lt);
    V.L = &V.lt;
  }
  if (rightPlain_) {
    V.R = &Right->Value;
  } else if (!(rightElement_ && (V.R = static_cast<TArrayExpression*>(Right)->PlacedElement()))) {
    Right->GetValue(V.rt);
    V.R = &V.rt;
  }
}

// --- arithmetic --------------------------------------------------------------

namespace {

// The sum the integer path leaves: two texts are joined directly, anything
// else goes to the operator.
void addNonIntegers(const Variant& L, const Variant& R, Variant& Result, bool Checked) {
  // Texts of any string kind join into a text, as the Variant operator joins them.
  if (L.isString() && R.isString()) {
    // Made where it ends up, without a text in between.
    Variant joined(L.rawString());
    joined.appendText(R.rawString());
    Result = std::move(joined);
    return;
  }
  Result = otherArithmetic(VarOp::Add, L, R, Checked);
}

}  // namespace

void AddValues(const Variant& L, const Variant& R, Variant& Result, bool Checked) {
  if (!integerArithmetic(VarOp::Add, L, R, Result) && !floatArithmetic(VarOp::Add, L, R, Result))
    addNonIntegers(L, R, Result, Checked);
}

void SubtractValues(const Variant& L, const Variant& R, Variant& Result, bool Checked) {
  if (!integerArithmetic(VarOp::Sub, L, R, Result) && !floatArithmetic(VarOp::Sub, L, R, Result))
    Result = otherArithmetic(VarOp::Sub, L, R, Checked);
}

void TAddExpression::findChain() {
  chain_ = TSumChain::Joining(this);
  chainUse_ = chain_ ? TChainUse::Texts : TChainUse::Pairs;
  if (!chain_ && SpecialisationsOn() && dynamic_cast<TProcCaller*>(Left) && dynamic_cast<TProcCaller*>(Right))
    chainUse_ = TChainUse::Calls;
}

bool TAddExpression::runsChain(Variant& Result) {
  if (chainUse_ == TChainUse::Unknown) findChain();
  if (chainUse_ != TChainUse::Texts) return false;
  if (!runChain(Result, Result)) chainUse_ = TChainUse::Pairs;
  return true;
}

bool TAddExpression::runChain(Variant& Result, Variant& Into) {
  TSumChain::TRun run(*chain_);
  if (chain_->Join(run, Into)) return true;
  chain_->AddPairs(run, Result);
  return false;
}

bool TAddExpression::JoinInto(Variant& Target, Variant& Result) {
  if (chainUse_ == TChainUse::Unknown) findChain();
  if (chainUse_ == TChainUse::Texts) {
    if (runChain(Result, Target)) return true;
    chainUse_ = TChainUse::Pairs;
    return false;
  }
  GetValue(Result);
  return false;
}

void TAddExpression::addPair(Values& v, Variant& Result) {
  if (floatArithmetic(VarOp::Add, *v.L, *v.R, Result) || integerArithmetic(VarOp::Add, *v.L, *v.R, Result)) return;
  // A text computed for this sum alone (the left part of a chain of sums) is
  // extended where it is rather than copied into a new one.
  if (v.L == &v.lt && v.lt.type() == varString && v.R->isString()) {
    v.lt.appendText(Variant::Heap::TextOf(*v.R));
    Result = std::move(v.lt);
    return;
  }
  // So is one computed for it on the right (a routine's result): the left
  // part goes in front of it.
  if (v.R == &v.rt && v.rt.type() == varString && v.L->isString()) {
    Variant::Heap::prependText(v.rt, Variant::Heap::TextOf(*v.L));
    Result = std::move(v.rt);
    return;
  }
  addNonIntegers(*v.L, *v.R, Result, integerTyped(this));
}

void TAddExpression::GetValue(Variant& Result) {
  if (BothIntegers()) return PutNarrowed(Result, LeftInt() + RightInt());
  if (chainUse_ == TChainUse::Calls) return addCalls(Result);
  addOthers(Result);
}

void TAddExpression::addCalls(Variant& Result) {
  // The right-hand call runs first, as RightThenLeft runs it.
  Values v;
  Right->GetValue(v.rt);
  Left->GetValue(v.lt);
  // Two Integers: their sum always fits Int64.
  if (v.lt.type() == varInteger && v.rt.type() == varInteger)
    return PutNarrowed(Result, v.lt.rawInt() + v.rt.rawInt());
  v.R = &v.rt;
  v.L = &v.lt;
  addPair(v, Result);
}

void TAddExpression::addOthers(Variant& Result) {
  if (chainUse_ == TChainUse::Unknown || chainUse_ == TChainUse::Texts)
    if (runsChain(Result)) return;
  // The first run may have found a sum of two calls.
  if (chainUse_ == TChainUse::Calls) return addCalls(Result);
  Values v;
  RightThenLeft(v);
  addPair(v, Result);
}

template <VarOp Op>
void TExpression::OtherArithmetic(Variant& Result) {
  Values v;
  RightThenLeft(v);
  if (!floatArithmetic(Op, *v.L, *v.R, Result) && !integerArithmetic(Op, *v.L, *v.R, Result))
    Result = otherArithmetic(Op, *v.L, *v.R, integerTyped(this));
}

void TSubExpression::GetValue(Variant& Result) {
  if (BothIntegers()) return PutNarrowed(Result, LeftInt() - RightInt());
  OtherArithmetic<VarOp::Sub>(Result);
}

void TMulExpression::GetValue(Variant& Result) {
  if (BothIntegers()) return PutNarrowed(Result, LeftInt() * RightInt());
  OtherArithmetic<VarOp::Mul>(Result);
}

void TDivExpression::GetValue(Variant& Result) {
  Values v;
  RightThenLeft(v);
  // "/" computes in floats whatever its numbers are.
  if (bothInt(*v.L, *v.R)) {
    const double value =
        VarFloatArith(VarOp::Divide, static_cast<double>(v.L->rawInt()), static_cast<double>(v.R->rawInt()));
    Result.~Variant();
    new (&Result) Variant(value);
    return;
  }
  if (!floatArithmetic(VarOp::Divide, *v.L, *v.R, Result)) Result = VarBinaryOp(VarOp::Divide, *v.L, *v.R);
}

void TDivIExpression::GetValue(Variant& Result) {
  if (BothIntegers() && RightInt() > 0) {
    PutNarrowed(Result, LeftInt() / RightInt());
    return;
  }
  Values v;
  RightThenLeft(v);
  if (bothInt(*v.L, *v.R) && v.R->rawInt() > 0) PutNarrowed(Result, v.L->rawInt() / v.R->rawInt());
  else Result = VarBinaryOp(VarOp::IntDiv, *v.L, *v.R);
}

void TModExpression::GetValue(Variant& Result) {
  if (BothIntegers() && RightInt() > 0) {
    PutNarrowed(Result, LeftInt() % RightInt());
    return;
  }
  Values v;
  RightThenLeft(v);
  if (bothInt(*v.L, *v.R) && v.R->rawInt() > 0) PutNarrowed(Result, v.L->rawInt() % v.R->rawInt());
  else Result = VarBinaryOp(VarOp::Mod, *v.L, *v.R);
}

// --- comparisons -------------------------------------------------------------

bool TEqualExpression::GetBool() {
  if (BothInPlace()) return equal(Left->Value, Right->Value);
  // A comparison with nil or another literal, as a walk over linked objects makes.
  if (RightLiteral()) {
    Variant left;
    Left->GetValue(left);
    return equal(left, Right->Value);
  }
  Values v;
  RightThenLeft(v);
  return equal(*v.L, *v.R);
}

bool TNotEqualExpression::GetBool() {
  if (BothInPlace()) return !equal(Left->Value, Right->Value);
  if (RightLiteral()) {
    Variant left;
    Left->GetValue(left);
    return !equal(left, Right->Value);
  }
  Values v;
  RightThenLeft(v);
  return !equal(*v.L, *v.R);
}

VarCompareResult TExpression::OtherComparison() {
  if (BothInPlace()) return compare(Left->Value, Right->Value);
  Values v;
  RightThenLeft(v);
  return compare(*v.L, *v.R);
}

bool TGreatExpression::GetBool() {
  if (BothIntegers()) return LeftInt() > RightInt();
  return OtherComparison() == VarCompareResult::Greater;
}

bool TLessExpression::GetBool() {
  if (BothIntegers()) return LeftInt() < RightInt();
  return OtherComparison() == VarCompareResult::Less;
}

bool TGreatEqualExpression::GetBool() {
  if (BothIntegers()) return LeftInt() >= RightInt();
  const VarCompareResult c = OtherComparison();
  return c == VarCompareResult::Greater || c == VarCompareResult::Equal;
}

bool TLessEqualExpression::GetBool() {
  if (BothIntegers()) return LeftInt() <= RightInt();
  const VarCompareResult c = OtherComparison();
  return c == VarCompareResult::Less || c == VarCompareResult::Equal;
}

// --- sets --------------------------------------------------------------------

bool TSetEqualExpression::GetBool() {
  const SetBits r = setOf(Right);
  return setOf(Left) == r;
}

bool TSetNotEqualExpression::GetBool() {
  const SetBits r = setOf(Right);
  return !(setOf(Left) == r);
}

bool TSetGreatEqualExpression::GetBool() {
  const SetBits l = setOf(Left);
  return isSubset(setOf(Right), l);
}

bool TSetLessEqualExpression::GetBool() {
  const SetBits r = setOf(Right);
  return isSubset(setOf(Left), r);
}

void TSetAddExpression::GetValue(Variant& Result) {
  const SetBits r = setOf(Right);
  SetBits l = setOf(Left);
  for (int i = 0; i < 32; ++i) l.bytes[i] |= r.bytes[i];
  Result = Variant(l);
}

void TSetSubExpression::GetValue(Variant& Result) {
  const SetBits r = setOf(Right);
  SetBits l = setOf(Left);
  for (int i = 0; i < 32; ++i) l.bytes[i] &= static_cast<std::uint8_t>(~r.bytes[i]);
  Result = Variant(l);
}

void TSetMulExpression::GetValue(Variant& Result) {
  const SetBits r = setOf(Right);
  SetBits l = setOf(Left);
  for (int i = 0; i < 32; ++i) l.bytes[i] &= r.bytes[i];
  Result = Variant(l);
}

bool TInExpression::GetBool() {
  Variant element;
  Left->GetValue(element);
  std::int64_t n;
  if (Left->DataType && Left->DataType->BaseType == btChar) {
    const std::string text = element.toString();
    n = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  } else {
    n = element.type() == varInteger ? element.rawInt() : element.toInt64();
  }
  return setOf(Right).has(static_cast<unsigned>(n & 0xFF));
}

bool TIsExpression::GetBool() {
  TVpType* tested = Right->DataType;
  Variant ref;
  Left->GetValue(ref);
  TObject* object = LiveObjects::Resolve(ref.isEmpty() ? 0 : ref.toInt64());
  if (!object || !tested) return false;
  // A script object answers by its own class, whatever the operand was declared as.
  if (tested->IsScriptClass) {
    for (TVpType* t = Compiler->ScriptClassOf(object); t && t->IsScriptClass; t = t->Parent)
      if (t == tested) return true;
    return false;
  }
  return tested->NativeClass && object->InheritsFrom(tested->NativeClass);
}

// --- logic and bits ----------------------------------------------------------

bool TLogicAndExpression::GetBool() { return Left->GetBool() && Right->GetBool(); }

bool TLogicOrExpression::GetBool() { return Left->GetBool() || Right->GetBool(); }

bool TLogicXorExpression::GetBool() {
  const bool l = Left->GetBool();
  return l != Right->GetBool();
}

void TBitwiseAndExpression::GetValue(Variant& Result) {
  Values v;
  LeftThenRight(v);
  Result = Variant(int32Of(*v.L) & int32Of(*v.R));
}

void TBitwiseOrExpression::GetValue(Variant& Result) {
  Values v;
  LeftThenRight(v);
  Result = Variant(int32Of(*v.L) | int32Of(*v.R));
}

void TBitwiseXorExpression::GetValue(Variant& Result) {
  Values v;
  LeftThenRight(v);
  Result = Variant(int32Of(*v.L) ^ int32Of(*v.R));
}

void TShlExpression::GetValue(Variant& Result) {
  Values v;
  LeftThenRight(v);
  const auto x = static_cast<std::uint32_t>(int32Of(*v.L));
  Result = Variant(static_cast<std::int32_t>(x << (static_cast<std::uint32_t>(int32Of(*v.R)) & 31)));
}

void TShrExpression::GetValue(Variant& Result) {
  Values v;
  LeftThenRight(v);
  const auto x = static_cast<std::uint32_t>(int32Of(*v.L));
  Result = Variant(static_cast<std::int32_t>(x >> (static_cast<std::uint32_t>(int32Of(*v.R)) & 31)));
}

void TBitwiseNotExpression::GetValue(Variant& Result) {
  Variant v;
  Operand->GetValue(v);
  Result = Variant(~int32Of(v));
}

void TAdaptiveMinusExpression::GetValue(Variant& Result) {
  Variant v;
  Operand->GetValue(v);
  if (v.type() == varInteger && v.rawInt() != INT32_MIN) Result = Variant(static_cast<int>(-v.rawInt()));
  // An integer is negated as 0 - v is: the Integer minimum widens to Int64
  // (the Variant operator would give it back unchanged).
  else if (integral(v)) SubtractValues(Variant(0), v, Result, integerTyped(this));
  else Result = VarNegate(v);
}

// --- purity ------------------------------------------------------------------

bool WritesResultLast(const TIdentObject* Node) {
  const std::type_info& kind = typeid(*Node);
  // A field read finds the object first and copies the field's value last.
  return kind == typeid(TFindClassVar) || kind == typeid(TScriptRecordField) || kind == typeid(TAddExpression) ||
         kind == typeid(TSubExpression) || kind == typeid(TMulExpression) || kind == typeid(TDivIExpression) ||
         kind == typeid(TModExpression) || kind == typeid(TEqualExpression) || kind == typeid(TNotEqualExpression) ||
         kind == typeid(TLessExpression) || kind == typeid(TGreatExpression) || kind == typeid(TLessEqualExpression) ||
         kind == typeid(TGreatEqualExpression);
}

bool IsPureExpression(const TIdentObject* Node) {
  if (!Node) return true;
  // A script object's or record's field runs no code when read: only its
  // object or record matters.
  if (typeid(*Node) == typeid(TFindClassVar) || typeid(*Node) == typeid(TScriptRecordField))
    return IsPureExpression(static_cast<const TMemberExpression*>(Node)->Operand);
  if (dynamic_cast<const TMemberExpression*>(Node) || dynamic_cast<const TRecFieldObject*>(Node)) return false;
  if (HoldsPlainValue(Node) || dynamic_cast<const TSetObject*>(Node)) return true;
  // A bare TExpression stores into its left operand.
  if (auto* e = dynamic_cast<const TExpression*>(Node))
    return typeid(*e) != typeid(TExpression) && IsPureExpression(e->Left) && IsPureExpression(e->Right);
  if (auto* a = dynamic_cast<const TArrayExpression*>(Node)) {
    for (const TIdentObject* i : a->Indices)
      if (!IsPureExpression(i)) return false;
    return IsPureExpression(a->ArrayObject);
  }
  if (auto* c = dynamic_cast<const TCharArrayExpression*>(Node))
    return IsPureExpression(c->Operand) && IsPureExpression(c->Indices.empty() ? nullptr : c->Indices[0]);
  if (auto* s = dynamic_cast<const TSimpleExpression*>(Node))
    return !dynamic_cast<const TAdresExpression*>(s->Operand) && IsPureExpression(s->Operand);
  return false;
}
